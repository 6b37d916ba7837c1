#include "vizuzaror_base/registry/process_start_facts.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "vizuzaror_base/errors/io_error.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/utf8_text.hpp"

namespace vizuzaror_base {

namespace {

// The arguments as texts: a byte sequence that is not UTF-8 becomes U+FFFD, as in the
// executable's path, so that a setting never carries bytes that the launch parameter, whose
// texts must be UTF-8, cannot take.
std::vector<std::string> read_arguments() {
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string_view all = raw;
    std::vector<std::string> arguments;
    std::size_t start = 0;
    for (std::size_t at; (at = all.find('\0', start)) != std::string_view::npos; start = at + 1)
        arguments.push_back(utf8_lossy(all.substr(start, at - start)));
    if (start < all.size()) arguments.push_back(utf8_lossy(all.substr(start)));
    return arguments;
}

CrateResult<std::string> read_exec_path() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof buffer)
        return std::unexpected(VIZ_ERR(IoError::last_os_error().debug_text(true)));
    return BaseString0Method::s_p_2_spread(
        utf8_lossy(std::string_view(buffer, static_cast<std::size_t>(n))));
}

ProcessStartFacts make_facts() {
    return ProcessStartFacts{read_arguments(), read_exec_path(), {}, {}};
}

}  // namespace

ProcessStartFacts& ProcessStartFacts::once_cell_process_start_facts() {
    // A found element is taken without the miss report that a first lookup would print: the
    // facts are made quietly, so standard output stays what it was without them.
    if (auto found = GlobalRefSync::lookup_ref_sync<ProcessStartFacts>()) return **found;
    GlobalRefSync::set_ref_sync<ProcessStartFacts>(make_facts);
    return *GlobalRefSync::get_ref_sync_or_init<ProcessStartFacts>(make_facts);
}

std::optional<std::string> ProcessStartFacts::made_directory(const std::string& path) {
    std::string resolved;
    {
        const std::lock_guard lock(m_lock);
        const auto found = m_made_directories.find(path);
        if (found == m_made_directories.end()) return std::nullopt;
        resolved = found->second;
    }
    // A directory removed since is made again by the caller.
    struct stat info {};
    if (::stat(resolved.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
    return resolved;
}

void ProcessStartFacts::remember_made_directory(const std::string& path,
                                                const std::string& resolved) {
    const std::lock_guard lock(m_lock);
    m_made_directories.insert_or_assign(path, resolved);
}

}  // namespace vizuzaror_base
