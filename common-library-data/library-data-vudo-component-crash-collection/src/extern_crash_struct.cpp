#include "vudo_crash_collection/extern_crash_struct.hpp"

#include <unistd.h>

#include "dump_saver.hpp"

namespace vudo_crash_collection {

using vizuzaror_base::CrateResult;

std::string ExternCrashStructMacos::crash_thread_id() const {
    detail::MmapBuffer out(1024);
    detail::append_context_text(out, *this);
    return std::string(out.view());
}

CrateResult<std::vector<std::uint8_t>> ExternCrashStructMacos::save_dump_to_disk_with_file_path(
    std::string_view path) const {
    detail::DumpSaverBuffers b;
    detail::CrashErrorChain error;
    const std::string file(path);
    detail::DumpSaveRequest request;
    request.record = this;
    if (!detail::write_record_dump(request, b, error) ||
        !detail::write_whole_file(file.c_str(), b.dump.data(), b.dump.size(), error))
        return std::unexpected(error.to_crate_error());
    return std::vector<std::uint8_t>(b.dump.data(), b.dump.data() + b.dump.size());
}

CrateResult<std::pair<std::string, std::vector<std::uint8_t>>>
ExternCrashStructMacos::save_dump_to_disk(std::string_view log_directory) const {
    detail::DumpSaverBuffers b;
    detail::CrashErrorChain error;
    detail::DumpSaveRequest request;
    request.record = this;
    request.log_directory = log_directory;
    std::string_view written;
    if (!detail::save_dump_core(request, b, written, error))
        return std::unexpected(error.to_crate_error());
    return std::pair{std::string(b.path.view()),
                     std::vector<std::uint8_t>(written.begin(), written.end())};
}

std::string TraitCrashContextStorage::file_external_prefix(bool other_process) {
    detail::MmapBuffer out(64);
    detail::append_file_prefix(out, other_process);
    return std::string(out.view());
}

}  // namespace vudo_crash_collection
