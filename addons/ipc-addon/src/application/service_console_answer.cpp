#include "ipc_addon/application/service_console_answer.hpp"

#include <string>

#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/texts/message_text.hpp"

namespace ipc_addon {

namespace {

constexpr std::string_view kOpen = "[launch-parameter]";
constexpr std::string_view kClose = "[/launch-parameter]";

}  // namespace

vizuzaror_base::CrateResult<IpcServiceParameterResponse> parse_service_console_output(
    std::string_view text) {
    VIZ_LOG_INFO("parse from bin string: {}", text);
    std::string_view payload = text;
    const std::size_t open = text.find(kOpen);
    const std::size_t close = text.find(kClose);
    if (open != std::string_view::npos && close != std::string_view::npos) {
        const std::size_t start = open + kOpen.size();
        // The tags are ASCII, so both bounds fall on character boundaries of the UTF-8 text.
        if (close < start)
            return std::unexpected(VIZ_ERR("index out: " + std::to_string(start) + ", " +
                                           std::to_string(close) + ", " + std::string(text)));
        payload = text.substr(start, close - start);
        VIZ_LOG_INFO("bin string changed: {}", payload);
    }
    return vizuzaror_base::proto_from_compress_url_safe_string<IpcServiceParameterResponse>(
        payload);
}

}  // namespace ipc_addon
