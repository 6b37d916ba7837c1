#pragma once
// Directory paths handed to glue code through a path callback: a sub-directory of the log
// directory, and the directory of the library (or executable) holding this code.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vudo_base {

// The caller's context, the path's bytes and its length; the path is valid only during the call.
using ContextPathCallback = std::int32_t (*)(void* context, const std::uint8_t* path,
                                             std::size_t length);

struct ContextPassStruct {
    // The log directory joined with the prefix (white space removed), created if missing.
    static std::string directory_log_path_with_prefix(std::string_view prefix);
    // Calls the callback with that path and gives the callback's result.
    static std::int32_t context_pass_11_1_get_log_directory_path(std::string_view prefix,
                                                                 void* context,
                                                                 ContextPathCallback callback);
    // Calls the callback with the directory of this code's library or executable (not created).
    static std::int32_t context_pass_11_3_get_current_library_or_exec_directory(
        void* context, ContextPathCallback callback);
};

}  // namespace vudo_base

// Define an exported entry that hands the log directory joined with a fixed prefix, e.g.
//   VUDO_EXPORT_GET_LOG_DIRECTORY_PATH(plugin_g_trtc_adapter_80_0_get_log_directory_path,
//                                      "extern-live-custom-tencent")
#define VUDO_EXPORT_GET_LOG_DIRECTORY_PATH(entry, prefix)                                \
    extern "C" __attribute__((visibility("default"))) std::int32_t entry(                \
        void* context, ::vudo_base::ContextPathCallback callback) {                      \
        return ::vudo_base::ContextPassStruct::context_pass_11_1_get_log_directory_path( \
            prefix, context, callback);                                                  \
    }
