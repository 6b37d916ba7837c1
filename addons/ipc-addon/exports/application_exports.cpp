// The set-up exports 10_0, 10_1 and 10_2: the work root and the UI-browser role's handle, the
// engine's launch answer, and the start of the UI-browser hub client.
#include <string>

#include "export_guard.hpp"
#include "ipc_addon/application/electron_browser_responder.hpp"
#include "ipc_addon/application/service_console_answer.hpp"
#include "ipc_addon/handles/addon_handles.hpp"
#include "ipc_addon/ipc_addon_exports.h"
#include "vizuzaror_base/settings/context_root_directory.hpp"
#include "vizuzaror_base/texts/pointer_str.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vudo_base/entry_body.hpp"

namespace {

using ipc_addon::AutonomyWasmManager;
using ipc_addon::AutonomyWasmManagerRef;
using ipc_addon::pointer_text;
using vizuzaror_base::CrateResult;
using WasmManagers = ipc_addon::AddonHandles<ipc_addon::AutonomyWasmManagerHandle>;

// The caller's bytes as text: a null pointer with a length fails like bytes that are not UTF-8.
CrateResult<std::string_view> text_view_of(const std::uint8_t* bytes, std::uint64_t length) {
    if (bytes == nullptr && length != 0)
        return std::unexpected(VIZ_ERR("null byte pointer with length " + std::to_string(length)));
    return vizuzaror_base::PointerStr::str_from_buffer_ptr(bytes, length);
}

std::int32_t result_code(const CrateResult<void>& outcome) {
    if (outcome) return 0;
    VIZ_LOG_ERROR("{}", outcome.error().detailed());
    return -1;
}

CrateResult<void*> initialize_application(const std::uint8_t* directory, std::uint64_t size,
                                          ipc_addon_open_browser_closure closure) {
    auto text = text_view_of(directory, size);
    if (!text) return std::unexpected(std::move(text.error()));
    vizuzaror_base::ContextSharedElementRootDirectoryPath::once_cell_element_arc_with_value(*text);
    AutonomyWasmManager manager;
    if (closure)
        manager.m_open_browser_closure =
            std::make_shared<const ipc_addon::AutonomyWasmClosureOpenBrowser>(
                ipc_addon::AutonomyWasmClosureOpenBrowser{closure});
    return WasmManagers::issue(ipc_addon::AutonomyWasmManagerHandle{
        std::make_shared<vizuzaror_base::AsyncRwLock<AutonomyWasmManager>>(std::move(manager))});
}

CrateResult<void> set_service(void* handle, const std::uint8_t* output, std::uint64_t size) {
    auto manager = WasmManagers::look_up_ref(handle);
    if (!manager) return std::unexpected(std::move(manager.error()));
    auto text = text_view_of(output, size);
    if (!text) return std::unexpected(std::move(text.error()));
    auto answer = ipc_addon::parse_service_console_output(*text);
    if (!answer) return std::unexpected(std::move(answer.error()));
    return vudo_base::block_on_task(
        [](AutonomyWasmManagerRef shared, ipc_addon::IpcServiceParameterResponse value)
            -> vizuzaror_base::Task<CrateResult<void>> {
            auto guard = co_await shared->write();
            guard->m_service_response = std::move(value);
            co_return CrateResult<void>{};
        }(manager->get().m_manager, std::move(*answer)));
}

CrateResult<void> register_connected(void* handle) {
    auto manager = WasmManagers::look_up_ref(handle);
    if (!manager) return std::unexpected(std::move(manager.error()));
    return vizuzaror_future_running::ConstRunTime10::base_spawn_result_10(
        ipc_addon::ElectronBrowserResponder::register_connected(manager->get().m_manager));
}

}  // namespace

IPC_ADDON_EXPORT void* application_export_10_0_initialize_necessary_closure(
    const uint8_t* i_super_directory, uint64_t i_super_directory_size,
    ipc_addon_open_browser_closure i_open_browser_closure) {
    constexpr std::string_view name = "application_export_10_0_initialize_necessary_closure";
    return ipc_addon::guarded<void*>(name, nullptr, [&]() -> void* {
        auto handle = initialize_application(i_super_directory, i_super_directory_size,
                                             i_open_browser_closure);
        if (!handle) VIZ_LOG_ERROR("{}", handle.error().detailed());
        void* result = handle ? *handle : nullptr;
        ipc_addon::log_io_debug(
            name,
            "i_super_directory: " + pointer_text(i_super_directory) + ", i_super_directory_size: " +
                std::to_string(i_super_directory_size) + ", i_open_browser_closure: " +
                pointer_text(reinterpret_cast<const void*>(i_open_browser_closure)),
            pointer_text(result));
        return result;
    });
}

IPC_ADDON_EXPORT int32_t application_export_10_1_set_service_via_console_output(
    void* i_autonomy_manager, const uint8_t* i_process_output, uint64_t i_process_output_size) {
    constexpr std::string_view name = "application_export_10_1_set_service_via_console_output";
    return ipc_addon::guarded<int32_t>(name, -1, [&] {
        const std::int32_t result =
            result_code(set_service(i_autonomy_manager, i_process_output, i_process_output_size));
        ipc_addon::log_io_debug(
            name,
            "i_autonomy_manager: " + pointer_text(i_autonomy_manager) +
                ", i_process_output: " + pointer_text(i_process_output) +
                ", i_process_output_size: " + std::to_string(i_process_output_size),
            std::to_string(result));
        return result;
    });
}

IPC_ADDON_EXPORT int32_t application_export_10_2_register_connected(void* i_autonomy_pointer) {
    constexpr std::string_view name = "application_export_10_2_register_connected";
    return ipc_addon::guarded<int32_t>(name, -1, [&] {
        const std::int32_t result = result_code(register_connected(i_autonomy_pointer));
        ipc_addon::log_io_debug(name, "i_autonomy_pointer: " + pointer_text(i_autonomy_pointer),
                                std::to_string(result));
        return result;
    });
}
