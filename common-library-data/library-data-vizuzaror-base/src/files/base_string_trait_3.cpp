/*
 * Makes directories and gives back their resolved paths. One method accepts a directory that
 * exists already and shares its result through a record of the process; the other uses it for the
 * parent and then tries names until mkdir creates a new directory. A failed creation is logged and
 * the unresolved path is returned, so the return value alone does not show the failure.
 */
#include <sys/stat.h>

#include <cerrno>

#include "vizuzaror_base/errors/io_error.hpp"
#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/registry/process_start_facts.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/console_writer.hpp"

namespace vizuzaror_base {

std::string TraitBaseString3::s_p_3_and_create_dir(std::string_view path) {
    std::string n = BaseString0Method::s_p_1_std_path(path);
    // Another library of the process may have made and resolved the same directory already.
    ProcessStartFacts& facts = ProcessStartFacts::once_cell_process_start_facts();
    if (auto made = facts.made_directory(n)) return *std::move(made);
    auto created = FileOperatorNative::create_directory_ignoring_exist(n);
    if (created) {
        std::string resolved = BaseString0Method::s_p_2_spread(n);
        // Stored under the normalised path, the key of the look-up above, and only after success,
        // so a failed creation is tried again next time.
        facts.remember_made_directory(n, resolved);
        return resolved;
    }
    const CrateError error = std::move(created.error()).str_back(VIZ_POS());
    ConsoleWriter::log_message_to_console(error.detailed() + "\n");
    return n;
}

std::string TraitBaseString3::s_p_3_create_new_dir(std::string_view parent,
                                                   const std::function<std::string()>& next_name) {
    const std::string parent_path = s_p_3_and_create_dir(parent);
    // next_name has to give a different name after a clash, or this loop does not end.
    for (;;) {
        const std::string path = BaseString0Method::s_p_1_push_path(parent_path, next_name());
        // mkdir tests and claims the name in one step: of several processes trying the same name,
        // a single one succeeds.
        if (::mkdir(path.c_str(), 0777) == 0) return BaseString0Method::s_p_2_spread(path);
        const int code = errno;
        // A leftover of an earlier process or a holder that came first: take the next name.
        if (code == EEXIST) continue;
        ConsoleWriter::log_message_to_console(
            VIZ_ERR("create_dir error: " + IoError::from_raw_os_error(code).debug_text(true) +
                    ": " + path)
                .detailed() +
            "\n");
        return path;
    }
}

}  // namespace vizuzaror_base
