// The Vidoz utility exports: the launch parameters and build description for the interface, the
// camera check, the one-at-a-time PNG saver, resource pools and the final wait.
#include <string>

#include "capture_access/authorization_status.hpp"
#include "export_guard.hpp"
#include "ipc_addon/application/addon_build_info.hpp"
#include "ipc_addon/application/log_sinks.hpp"
#include "ipc_addon/application/vidoz_input_parameter.hpp"
#include "ipc_addon/handles/addon_handles.hpp"
#include "ipc_addon/ipc_addon_exports.h"
#include "ipc_addon/vidoz/raw_png_saver.hpp"
#include "ipc_addon/vidoz/resource_manager.hpp"
#include "vizuzaror_base/settings/context_root_directory.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/texts/pointer_str.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vudo_base/entry_body.hpp"

namespace {

using ipc_addon::VidozResourceManager;
using vizuzaror_base::CrateResult;
using Resources = ipc_addon::AddonHandles<VidozResourceManager>;

std::int32_t vidoz_logged_failure(const vizuzaror_base::CrateError& error) {
    VIZ_LOG_ERROR("{}", error.detailed());
    return -1;
}

std::int32_t initialize_vidoz_basic(void* context, ipc_addon_proto_set_closure closure) {
    const auto& found = ipc_addon::once_cell_vidoz_input_parameter();
    if (found)
        vizuzaror_base::ContextSharedElementRootDirectoryPath::once_cell_element_arc_with_value(
            found->service_rooting_directory_path);
    const ipc_addon::IpcServiceParameterRequest effective =
        ipc_addon::once_cell_vidoz_input_parameter_default();
    ipc_addon::install_log_sinks(effective.console_log_output);
    VIZ_LOG_INFO("arg parameter request: {}, {}, {}",
                 found ? "Some(" + found->debug_render(true) + ")" : std::string("None"),
                 static_cast<std::uint64_t>(vizuzaror_base::CrossedTimeString::elapsed_micro_sec()),
                 effective.debug_render(true));
    VIZ_LOG_INFO("{}", ipc_addon::addon_build_info().debug_text());
    if (closure == nullptr) return vidoz_logged_failure(VIZ_ERR("i_proto_set_closure is null"));
    const std::vector<std::uint8_t> bytes = effective.encode_to_vec();
    if (const std::int32_t code = closure(context, bytes.data(), bytes.size()); code != 0)
        return vidoz_logged_failure(
            VIZ_ERR("set_result launch_parameter error: " + std::to_string(code)));
    return 0;
}

std::int32_t save_png(const std::uint8_t* rgba, std::uint64_t size, std::uint64_t width,
                      std::uint64_t height, const std::uint8_t* name, std::uint64_t name_size) {
    auto saved = [&]() -> CrateResult<bool> {
        if ((rgba == nullptr && size != 0) || (name == nullptr && name_size != 0))
            return std::unexpected(VIZ_ERR("null pointer with a length"));
        auto text = vizuzaror_base::PointerStr::str_from_buffer_ptr(name, name_size);
        if (!text) return std::unexpected(std::move(text).error());
        return ipc_addon::save_raw_buffer_to_png_file(std::span<const std::uint8_t>(rgba, size),
                                                      width, height, *text);
    }();
    if (saved) return 0;
    VIZ_LOG_ERROR("vidoz_export_20_save_raw_buffer_to_png_file error: {}",
                  saved.error().detailed());
    return -1;
}

std::int32_t debug_version(void* context, ipc_addon_proto_set_closure closure) {
    if (closure == nullptr) return vidoz_logged_failure(VIZ_ERR("i_proto_set_closure is null"));
    const std::vector<std::uint8_t> bytes = ipc_addon::addon_build_info().encode_to_vec();
    if (const std::int32_t code = closure(context, bytes.data(), bytes.size()); code != 0)
        return vidoz_logged_failure(
            VIZ_ERR("set_result i_set_proto_closure error: " + std::to_string(code)));
    return 0;
}

// A status the platform cannot give (its query raised) is no authorisation.
bool video_capture_access() {
    std::int32_t status = -1;
    try {
        status = capture_access::authorization_status_for_video();
    } catch (const std::exception& raised) {
        VIZ_LOG_ERROR("apple video access status error: {}", raised.what());
    }
    VIZ_LOG_INFO("apple video access status: {}", capture_access::status_name(status));
    return status == capture_access::kAuthorizationAuthorized;
}

}  // namespace

IPC_ADDON_EXPORT int32_t vidoz_basic_export_10_initialize_with_arg(
    void* i_context, ipc_addon_proto_set_closure i_proto_set_closure) {
    return ipc_addon::guarded<int32_t>("vidoz_basic_export_10_initialize_with_arg", -1, [&] {
        return initialize_vidoz_basic(i_context, i_proto_set_closure);
    });
}

IPC_ADDON_EXPORT int32_t vidoz_basic_export_20_save_raw_buffer_to_png_file(
    const uint8_t* i_rgba, uint64_t i_rgba_size, uint64_t i_width, uint64_t i_height,
    const uint8_t* i_name, uint64_t i_name_size) {
    return ipc_addon::guarded<int32_t>(
        "vidoz_basic_export_20_save_raw_buffer_to_png_file", -1,
        [&] { return save_png(i_rgba, i_rgba_size, i_width, i_height, i_name, i_name_size); });
}

IPC_ADDON_EXPORT int32_t vidoz_basic_export_21_set_debug_version_proto(
    void* i_context, ipc_addon_proto_set_closure i_proto_set_closure) {
    return ipc_addon::guarded<int32_t>("vidoz_basic_export_21_set_debug_version_proto", -1, [&] {
        return debug_version(i_context, i_proto_set_closure);
    });
}

IPC_ADDON_EXPORT bool vidoz_basic_export_30_valid_has_video_capture_access(void) {
    constexpr std::string_view name = "vidoz_basic_export_30_valid_has_video_capture_access";
    return ipc_addon::guarded<bool>(name, false, [&] {
        const bool result = video_capture_access();
        ipc_addon::log_io_debug(name, "", result ? "true" : "false");
        return result;
    });
}

IPC_ADDON_EXPORT uint64_t vidoz_basic_export_40_resource_alloc(
    void* i_manager, ipc_addon_resource_alloc_closure i_alloc_closure) {
    return ipc_addon::guarded<uint64_t>(
        "vidoz_basic_export_40_resource_alloc", 0, [&]() -> uint64_t {
            auto manager = Resources::look_up_ref(i_manager);
            auto value =
                !manager ? CrateResult<std::uint64_t>(std::unexpected(manager.error()))
                : i_alloc_closure == nullptr
                    ? CrateResult<std::uint64_t>(
                          std::unexpected(VIZ_ERR("i_alloc_closure is null")))
                    : vudo_base::block_on_task(manager->get().resource_alloc(i_alloc_closure));
            if (value) return *value;
            vidoz_logged_failure(value.error());
            return 0;
        });
}

IPC_ADDON_EXPORT int32_t vidoz_basic_export_41_resource_release(void* i_manager,
                                                                uint64_t i_resource) {
    return ipc_addon::guarded<int32_t>("vidoz_basic_export_41_resource_release", -1, [&] {
        auto manager = Resources::look_up_ref(i_manager);
        if (!manager) return vidoz_logged_failure(manager.error());
        auto released = vudo_base::block_on_task(manager->get().resource_release(i_resource));
        return released ? 0 : vidoz_logged_failure(released.error());
    });
}

IPC_ADDON_EXPORT void* vidoz_basic_export_43_resource_manager(void) {
    return ipc_addon::guarded<void*>("vidoz_basic_export_43_resource_manager", nullptr,
                                     [] { return Resources::issue(VidozResourceManager{}); });
}

IPC_ADDON_EXPORT int32_t vidoz_basic_export_90_pending_wait(void) {
    constexpr std::string_view name = "vidoz_basic_export_90_pending_wait";
    return ipc_addon::guarded<int32_t>(name, -1, [&] {
        auto waited = vizuzaror_future_running::ConstRunTime10::only_wait_on_10();
        const std::int32_t result = waited ? 0 : vidoz_logged_failure(waited.error());
        ipc_addon::log_io_debug(name, "", std::to_string(result));
        return result;
    });
}
