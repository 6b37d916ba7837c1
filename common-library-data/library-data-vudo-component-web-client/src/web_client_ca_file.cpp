/*
 * Picks the extra CA file's path once per process: kSettingKey comes before
 * kImageDownloadSettingKey, an unset or empty setting is passed over, and later changes go unseen.
 */
#include "vudo_web_client/web_client_ca_file.hpp"

#include "vizuzaror_base/files/program_input.hpp"

namespace vudo_web_client {

const std::optional<std::string>& WebClientCaFile::from_program_input() {
    static const std::optional<std::string> path = []() -> std::optional<std::string> {
        for (const char* key : {kSettingKey, kImageDownloadSettingKey}) {
            auto set = vizuzaror_base::ProgramInput::filter_from_input_prefix(key);
            if (set && !set->empty()) return *set;
        }
        return std::nullopt;
    }();
    return path;
}

}  // namespace vudo_web_client
