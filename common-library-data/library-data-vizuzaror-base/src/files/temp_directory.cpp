/*
 * Creates uniquely named directories under a parent and ties each to a shared handle whose
 * destructor removes it from disk. The public makers differ in the name generator they pass to
 * create_exclusive, which wraps the path that s_p_3_create_new_dir returns. Removal happens when
 * the last shared owner lets go, so a handle must be kept for as long as the directory is in use.
 */
#include "vizuzaror_base/files/temp_directory.hpp"

#include "../values/log_seam.hpp"
#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/console_writer.hpp"

namespace vizuzaror_base {

namespace {

using S = BaseString0Method;

// For process 4242 this gives "-4242", so names made by processes running at the same time differ
// in their tails.
std::string process_part() { return "-" + std::to_string(CrossedProcess::process_id()); }

}  // namespace

std::shared_ptr<ContextAutoDropDirectory> ContextAutoDropDirectory::create_exclusive(
    std::string_view parent, const std::function<std::string()>& next_name) {
    return std::shared_ptr<ContextAutoDropDirectory>(
        new ContextAutoDropDirectory(TraitBaseString3::s_p_3_create_new_dir(parent, next_name)));
}

std::shared_ptr<ContextAutoDropDirectory> ContextAutoDropDirectory::short_(
    std::string_view parent) {
    // The random string is drawn inside the lambda, so each call for a name yields a new
    // candidate.
    return create_exclusive(parent, [] {
        return S::s_p_2_valid_file_name("r-" + CrossedTimeString::random_string() + process_part());
    });
}

std::shared_ptr<ContextAutoDropDirectory> ContextAutoDropDirectory::create(
    std::string_view parent) {
    return create_exclusive(parent, [] {
        return "r-" + S::s_p_2_valid_file_name(CrossedTimeString::time_stamp_with_random_string()) +
               process_part();
    });
}

std::shared_ptr<ContextAutoDropDirectory> ContextAutoDropDirectory::suffix(
    std::string_view parent, std::string_view suffix) {
    const std::string text(suffix);
    auto made = create_exclusive(parent, [&text] {
        // With suffix "logs" in process 4242 the pattern is "s-logs-", the cleaned stamp, then
        // "-4242"; the process part is added after cleaning.
        return S::s_p_2_valid_file_name(
                   "s-" + text + "-" +
                   S::s_p_2_valid_file_name(CrossedTimeString::time_stamp_with_random_string())) +
               process_part();
    });
    // The destructor removes whatever path is stored here, so it must keep naming the directory
    // just made.
    made->m_directory_path = TraitBaseString3::s_p_3_and_create_dir(made->m_directory_path);
    return made;
}

ContextAutoDropDirectory::~ContextAutoDropDirectory() {
    // A destructor has no caller to return an error to, so a failed removal is logged and not
    // retried.
    if (auto removed = FileSystem::remove_directory(m_directory_path)) {
        detail::log_record_seam("INFO", kLogTarget, VIZ_POS(),
                                "context drop success: " + m_directory_path);
    } else {
        detail::log_record_seam(
            "ERROR", kLogTarget, VIZ_POS(),
            "context drop failed: " + removed.error().detailed() + ", path: " + m_directory_path);
    }
}

}  // namespace vizuzaror_base
