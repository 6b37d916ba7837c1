#include "vizuzaror_base/settings/file_log_path.hpp"

#include "vizuzaror_base/files/building_option.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/console_writer.hpp"

namespace vizuzaror_base {

namespace {
using S = BaseString0Method;
}  // namespace

FileLogPath FileLogPath::default_value() {
    const std::string exe_path = ConstValueDirectory::get_current_exec_path();
    // Code linked into the program itself has no library part.
    std::string library;
    if (auto path = ConstValueDirectory::get_current_library_path(); path && *path != exe_path)
        library = "." + S::s_p_2_valid_file_name(S::s_p_2_last_name(*path));
    const std::string exe = S::s_p_2_valid_file_name(S::s_p_2_last_name(exe_path));
    const std::string pid = std::to_string(CrossedProcess::process_id());
    const std::string prefix = BuildingOption::get_script_building_target()
                                   ? "build." + BuildingOption::get_building_target() + "." + exe +
                                         "." + pid + library + ".log"
                                   : "exec." + exe + "." + pid + library + ".log";
    std::string date;
    if (auto day = CrossedTimeString::current_time_local_or_utc().to_time_string_year_month_day()) {
        date = std::move(*day);
    } else {
        ConsoleWriter::log_message_to_console(day.error().detailed());
    }
    return FileLogPath{prefix + "." + date + ".txt"};
}

const FileLogPath& FileLogPath::once_file_log_path() {
    static const FileLogPath* const path = new FileLogPath(default_value());
    return *path;
}

}  // namespace vizuzaror_base
