/*
 * Fetches shared elements from the registry, each made by a default maker on first request, so
 * libraries on the same registry count in the same objects.
 */
#include "vizuzaror_base/registry/framework_elements.hpp"

#include "vizuzaror_base/registry/global_ref_sync.hpp"

namespace vizuzaror_base {

std::shared_ptr<GlobalLoggerIdent> GlobalLoggerIdent::once_cell_global_logger_ident() {
    return GlobalRefSync::get_ref_sync_or_init<GlobalLoggerIdent>(
        [] { return GlobalLoggerIdent{}; });
}

std::shared_ptr<GlobalVisibleLoggerIdent>
GlobalVisibleLoggerIdent::once_cell_global_visible_logger_ident() {
    return GlobalRefSync::get_ref_sync_or_init<GlobalVisibleLoggerIdent>(
        [] { return GlobalVisibleLoggerIdent{}; });
}

std::shared_ptr<GlobalFileSaveTime> GlobalFileSaver::once_ref_cell_global_file_save_time_sec() {
    // The element only wraps a shared pointer; the caller gets a copy of it, which keeps the time
    // map alive by itself.
    return GlobalRefSync::get_ref_sync_or_init<GlobalFileSaver>(
               [] { return GlobalFileSaver{std::make_shared<GlobalFileSaveTime>()}; })
        ->m_file_save_time;
}

}  // namespace vizuzaror_base
