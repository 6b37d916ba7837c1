#include "log_file_target.hpp"

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/settings/context_log_settings.hpp"
#include "vizuzaror_base/settings/file_log_path.hpp"
#include "vizuzaror_base/values/base_string.hpp"

namespace vizuzaror_base::detail {

namespace {

struct LogFileTarget {
    std::string directory;
    std::string path;
    // The suffix's replacement count, and its value when `directory` was made from it.
    std::shared_ptr<const std::atomic<std::uint64_t>> suffix_replacements;
    std::uint64_t made_at = 0;
    // The target this one replaced, kept reachable for the writers that may still hold it.
    const LogFileTarget* replaced = nullptr;

    bool outdated() const {
        return suffix_replacements->load(std::memory_order_acquire) != made_at;
    }
};

LogFileTarget* make_target() {
    auto* target = new LogFileTarget;
    // The count is read before the directory, so that a replacement in between is seen by the
    // next write.
    target->suffix_replacements =
        ContextSharedElementLogDirectorySuffix::once_cell_element_arc_default()
            ->m_suffix_replacements;
    target->made_at = target->suffix_replacements->load(std::memory_order_acquire);
    target->directory = ConstValueDirectory::get_log_directory_path();
    target->path = BaseString0Method::s_p_1_push_path(
        target->directory, FileLogPath::once_file_log_path().m_file_name);
    return target;
}

// Targets are never freed: a writer may still hold one while another thread replaces it. A new
// one is made when the log directory suffix was replaced (one load per record tells), and when
// the log directory had to be made again under another path.
std::atomic<LogFileTarget*> g_target{nullptr};
std::mutex& target_lock() {
    static auto* const lock = new std::mutex;
    return *lock;
}

const LogFileTarget& current_target() {
    const LogFileTarget* target = g_target.load(std::memory_order_acquire);
    if (target && !target->outdated()) return *target;
    std::lock_guard lock(target_lock());
    target = g_target.load(std::memory_order_acquire);
    if (target && !target->outdated()) return *target;
    LogFileTarget* made = make_target();
    made->replaced = target;
    g_target.store(made, std::memory_order_release);
    return *made;
}

bool is_directory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes the log directory again; gives the target to write to now.
const LogFileTarget& remake_directory() {
    std::lock_guard lock(target_lock());
    LogFileTarget* current = g_target.load(std::memory_order_acquire);
    LogFileTarget* made = make_target();
    if (made->path == current->path && !current->outdated()) {
        delete made;
        return *current;
    }
    made->replaced = current;
    g_target.store(made, std::memory_order_release);
    return *made;
}

}  // namespace

CrateResult<void> append_line_result(std::string_view text, std::string_view path) {
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text);
    line += '\n';
    return FileSystem::append_to_file_result(path, line);
}

CrateResult<void> append_text_to_log_file(std::string_view text) {
    const LogFileTarget& target = current_target();
    CrateResult<void> written = FileSystem::append_to_file_result(target.path, text);
    if (written || is_directory(target.directory)) return written;
    return FileSystem::append_to_file_result(remake_directory().path, text);
}

CrateResult<void> append_owned_line_to_log_file(std::string text) {
    text += '\n';
    return append_text_to_log_file(text);
}

CrateResult<void> append_line_to_log_file(std::string_view text) {
    return append_owned_line_to_log_file(std::string(text));
}

}  // namespace vizuzaror_base::detail
