#pragma once
// The entries that every live plug-in exports alike, declared in one line beside
// VUDO_DECLARE_PLUGIN:
//   VUDO_DECLARE_LIVE_PLUGIN_ENTRIES(trtc_adapter, Tencent, "extern-live-custom-tencent")
// defines the log forwarders 29_0 (level as a number) and 31_0 (throttled), the log directory
// 80_0 below the named folder, the launch facts 40_0 (whether frames are RGBA; false on a
// failure) and 40_1 (the log level, also written through the pointer when there is one; 4 on a
// failure), the build information 40_2 and the storage directory 80_1 of the live engine that
// the LiveIndexEnum member names. 40_2 and 80_1 refuse a null callback and log their failures
// after "plugin_g_<name>_<entry> error: ".

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "proto_google_orrin/business/information/live_index_message.msg.hpp"
#include "vudo_base/context_pass.hpp"
#include "vudo_base/logger_export.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_base/plugin_function_forms.hpp"

namespace vudo_proto_helpers {

// The bodies of the entries, each behind its entry's failure text.
struct LiveEntryBodies {
    static bool video_buffer_format_is_rgba() noexcept;
    static std::size_t log_level_enumerate(std::size_t* out) noexcept;
    static std::int32_t build_info(std::string_view failure, void* ctx, PluginReplyCallback reply);
    static std::int32_t storage_directory_path(
        std::string_view failure,
        ::vudo_google_proto::business::information::live_index_enum::LiveIndexEnum live, void* ctx,
        vudo_base::ContextPathCallback reply);
};

}  // namespace vudo_proto_helpers

#define VUDO_DECLARE_LIVE_PLUGIN_ENTRIES(short_name, live_index, log_directory)             \
    VUDO_EXPORT_PRINT_LOG_WITH_LEVEL_INTEGER(                                               \
        plugin_g_##short_name##_29_0_print_log_with_level_integer)                          \
    VUDO_EXPORT_PRINT_LOG_LIMITED_WITH_CLOSURE(                                             \
        plugin_g_##short_name##_31_0_print_log_limited_with_closure)                        \
    VUDO_EXPORT_GET_LOG_DIRECTORY_PATH(plugin_g_##short_name##_80_0_get_log_directory_path, \
                                       log_directory)                                       \
    extern "C" VUDO_PLUGIN_EXPORT bool                                                      \
        plugin_g_##short_name##_40_0_get_video_buffer_format_is_rgba() {                    \
        return ::vudo_proto_helpers::LiveEntryBodies::video_buffer_format_is_rgba();        \
    }                                                                                       \
    extern "C" VUDO_PLUGIN_EXPORT std::size_t                                               \
        plugin_g_##short_name##_40_1_get_log_level_enumerate(std::size_t* out) {            \
        return ::vudo_proto_helpers::LiveEntryBodies::log_level_enumerate(out);             \
    }                                                                                       \
    extern "C" VUDO_PLUGIN_EXPORT std::int32_t                                              \
        plugin_g_##short_name##_40_2_get_build_info_with_proto(void* ctx,                   \
                                                               PluginReplyCallback reply) { \
        return ::vudo_proto_helpers::LiveEntryBodies::build_info(                           \
            "plugin_g_" #short_name "_40_2_get_build_info_with_proto error: ", ctx, reply); \
    }                                                                                       \
    extern "C" VUDO_PLUGIN_EXPORT std::int32_t                                              \
        plugin_g_##short_name##_80_1_get_storage_directory_path(                            \
            void* ctx, ::vudo_base::ContextPathCallback reply) {                            \
        return ::vudo_proto_helpers::LiveEntryBodies::storage_directory_path(               \
            "plugin_g_" #short_name "_80_1_get_storage_directory_path error: ",             \
            ::vudo_google_proto::business::information::live_index_enum::LiveIndexEnum::    \
                live_index,                                                                 \
            ctx, reply);                                                                    \
    }
