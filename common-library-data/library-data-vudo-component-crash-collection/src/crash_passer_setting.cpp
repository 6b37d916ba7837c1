#include "vudo_crash_collection/crash_passer_setting.hpp"

#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vudo_crash_collection/context_crash_version_info.hpp"

namespace vudo_crash_collection {

std::shared_ptr<ContextSharedElementCrashPasserStruct> once_cell_crash_passer_setting() {
    return vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<
        ContextSharedElementCrashPasserStruct>([] {
        auto argument = vizuzaror_base::ProgramInput::filter_from_input_prefix(
            ContextSharedElementCrashPasserStruct::kConsoleKey);
        if (argument) {
            auto read =
                ContextSharedElementCrashPasserStruct::from_argument_value_string(*argument);
            if (read) return *std::move(read);
        }
        return ContextSharedElementCrashPasserStruct::default_setting(
            vizuzaror_base::ConstValueDirectory::get_log_directory_path(),
            crash_version_info_of_process(), NativeBuildTargetInfo::from_compiled_build_info());
    });
}

}  // namespace vudo_crash_collection
