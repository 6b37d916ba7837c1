// The add-on's module entry and its JavaScript functions. The C entries beside it are exported
// for this glue and for tests.
#include <fmt/format.h>
#include <node_api.h>

#include <string>
#include <string_view>

#include "frame_reader/frame_reader_entries.hpp"
#include "node_object_field/argument_count.hpp"
#include "node_object_field/object_string_field_picker.hpp"
#include "node_object_field/pending_error.hpp"

namespace {

using node_object_field::ObjectStringFieldPicker;
using node_object_field::StringAddressWrapper;

const std::uint8_t* bytes_of(std::string_view text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// The glue's log lines, through the add-on's log entry with the level's name.
struct LoggerMethod {
    static void print_info(std::string_view text) { print(text, "info"); }
    static void print(std::string_view text, std::string_view level) {
        plugin_g_frame_reader_30_0_print_log_with_level_string(bytes_of(text), text.size(),
                                                               bytes_of(level), level.size());
    }
};

// m_closure_alloc_reader_manager(root, suffix, level, console): registers the add-on's
// settings with the host's version text; a non-zero result is thrown.
napi_value m_closure_alloc_reader_manager(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::exact_arguments(env, info, 4);
    if (!arguments) return nullptr;
    const auto root = StringAddressWrapper::from_string(env, (*arguments)[0]);
    if (!root) return nullptr;
    const auto suffix = StringAddressWrapper::from_string(env, (*arguments)[1]);
    if (!suffix) return nullptr;
    const auto level = StringAddressWrapper::from_string(env, (*arguments)[2]);
    if (!level) return nullptr;
    bool console = true;
    if (napi_get_value_bool(env, (*arguments)[3], &console) != napi_ok) {
        node_object_field::throw_last_error(env);
        return nullptr;
    }
    const std::string extra = ObjectStringFieldPicker::extra_info_generator(env);
    const std::int32_t result = plugin_g_frame_reader_10_0_register_alloc_info(
        root->pointer(), root->length(), suffix->pointer(), suffix->length(), level->pointer(),
        level->length(), console, bytes_of(extra), extra.size());
    // Logged once the settings are registered: a record before would build the logger, and so
    // fix the settings, from their defaults.
    LoggerMethod::print_info(fmt::format(
        "[read_method_wrapper][fn:m_closure_alloc_reader_manager]root_path:{}, log_suffix:{}, "
        "log_level:{}, console:{}",
        root->text(), suffix->text(), level->text(), console));
    if (result != 0)
        node_object_field::throw_text(
            env, fmt::format("plugin_g_frame_reader_10_0_register_alloc_info err: {}", result));
    return nullptr;
}

}  // namespace

NAPI_MODULE_INIT() {
    napi_value function = nullptr;
    if (napi_create_function(env, "m_closure_alloc_reader_manager", NAPI_AUTO_LENGTH,
                             m_closure_alloc_reader_manager, nullptr, &function) != napi_ok ||
        napi_set_named_property(env, exports, "m_closure_alloc_reader_manager", function) !=
            napi_ok)
        return nullptr;
    return exports;
}
