// Settings, readers, frame reads, log lines and the crash trap from JavaScript.
#include <fmt/format.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame_reader/frame_reader_entries.hpp"
#include "logger_method.hpp"
#include "method_read_center.hpp"
#include "module_functions.hpp"
#include "node_object_field/argument_count.hpp"
#include "node_object_field/js_values.hpp"
#include "node_object_field/object_builder.hpp"
#include "node_object_field/object_string_field_picker.hpp"
#include "node_object_field/pending_error.hpp"
#include "node_object_field/value_of.hpp"

namespace frame_reader_module {

namespace {

using node_object_field::ObjectStringFieldPicker;
using node_object_field::StringAddressWrapper;

const std::uint8_t* bytes_of(std::string_view text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// A non-zero result of `entry` thrown as "<entry> err: <result>".
napi_value throw_if_failed(napi_env env, std::int32_t result, std::string_view entry) {
    if (result != 0) node_object_field::throw_text(env, fmt::format("{} err: {}", entry, result));
    return nullptr;
}

// A new object filled by the read procedure.
napi_value read_into_new_object(napi_env env, std::int64_t address, ReadFunction read) {
    const napi_value object = node_object_field::ObjectBuilder(env).value();
    if (!object) return nullptr;
    return MethodReadCenter::m_closure_reader_set_data_copied_extern_with_closure(env, object,
                                                                                  address, read)
               ? object
               : nullptr;
}

// (address, object): the given object filled by the read procedure; a value that is no object
// throws the TypeError.
napi_value read_into_given_object(napi_env env, napi_callback_info info, ReadFunction read,
                                  std::int64_t* address_read = nullptr) {
    const auto arguments = node_object_field::exact_arguments(env, info, 2);
    if (!arguments) return nullptr;
    const auto address = node_object_field::int64_of(env, (*arguments)[0]);
    if (!address) return nullptr;
    if (!node_object_field::expect_object(env, (*arguments)[1])) return nullptr;
    if (address_read) *address_read = *address;
    MethodReadCenter::m_closure_reader_set_data_copied_extern_with_closure(env, (*arguments)[1],
                                                                           *address, read);
    return nullptr;
}

}  // namespace

// (root, suffix, level, console): registers the add-on's settings with the host's version text.
napi_value m_closure_alloc_reader_manager(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::exact_arguments(env, info, 4);
    if (!arguments) return nullptr;
    const auto root = StringAddressWrapper::from_string(env, (*arguments)[0]);
    if (!root) return nullptr;
    const auto suffix = StringAddressWrapper::from_string(env, (*arguments)[1]);
    if (!suffix) return nullptr;
    const auto level = StringAddressWrapper::from_string(env, (*arguments)[2]);
    if (!level) return nullptr;
    const auto console = node_object_field::boolean_of(env, (*arguments)[3]);
    if (!console) return nullptr;
    const std::string extra = ObjectStringFieldPicker::extra_info_generator(env);
    const std::int32_t result = plugin_g_frame_reader_10_0_register_alloc_info(
        root->pointer(), root->length(), suffix->pointer(), suffix->length(), level->pointer(),
        level->length(), *console, bytes_of(extra), extra.size());
    // Logged once the settings are registered: a record before would build the logger, and so
    // fix the settings, from their defaults.
    LoggerMethod::print_info(fmt::format(
        "[read_method_wrapper][fn:m_closure_alloc_reader_manager]root_path:{}, log_suffix:{}, "
        "log_level:{}, console:{}",
        root->text(), suffix->text(), level->text(), *console));
    return throw_if_failed(env, result, "plugin_g_frame_reader_10_0_register_alloc_info");
}

// (reader information): the reader address as a Number.
napi_value m_closure_create_reader_with_reader_info(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::exact_arguments(env, info, 1);
    if (!arguments) return nullptr;
    const auto text = StringAddressWrapper::from_string(env, (*arguments)[0]);
    if (!text) return nullptr;
    LoggerMethod::print_info(fmt::format(
        "[read_method_wrapper][fn:m_closure_create_reader_with_reader_info]reader_info size:{}",
        text->length()));
    std::uint64_t address = 0;
    const std::int32_t result =
        plugin_g_frame_reader_40_00_alloc_or_get_frame_reader_with_proto_info(
            text->pointer(), text->length(), &address);
    if (result != 0)
        return throw_if_failed(
            env, result, "plugin_g_frame_reader_40_00_alloc_or_get_frame_reader_with_proto_info");
    return node_object_field::js_number(env, static_cast<double>(address));
}

napi_value m_closure_remove_reader(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::exact_arguments(env, info, 1);
    if (!arguments) return nullptr;
    const auto address = node_object_field::int64_of(env, (*arguments)[0]);
    if (!address) return nullptr;
    return throw_if_failed(env,
                           plugin_g_frame_reader_40_01_drop_frame_reader_with_address(
                               static_cast<std::uint64_t>(*address)),
                           "plugin_g_frame_reader_40_01_drop_frame_reader_with_address");
}

napi_value m_closure_reader_read_data_copied(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::exact_arguments(env, info, 1);
    if (!arguments) return nullptr;
    const auto address = node_object_field::int64_of(env, (*arguments)[0]);
    if (!address) return nullptr;
    return read_into_new_object(env, *address, &plugin_g_frame_reader_40_03_read_data_from_address);
}

napi_value m_closure_reader_set_data_copied(napi_env env, napi_callback_info info) {
    static std::atomic<bool> logged_once{false};
    std::int64_t address = 0;
    napi_value done = read_into_given_object(
        env, info, &plugin_g_frame_reader_40_03_read_data_from_address, &address);
    bool pending = false;
    napi_is_exception_pending(env, &pending);
    if (!pending && !logged_once.exchange(true))
        LoggerMethod::print_info(fmt::format(
            "[read_method_wrapper][fn:m_closure_reader_set_data_copied]reader_addr:0x{:X}",
            static_cast<std::uint64_t>(address)));
    return done;
}

// (address): the integer round trip through the C entry, logged on the way; never throws for
// the entry's result.
napi_value m_closure_reader_print_return_integer_data(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::exact_arguments(env, info, 1);
    if (!arguments) return nullptr;
    const auto input = node_object_field::int64_of(env, (*arguments)[0]);
    if (!input) return nullptr;
    const auto value = static_cast<std::uint64_t>(*input);
    LoggerMethod::print_info(fmt::format("input integer value: 0x{:X}", value));
    std::uint64_t output = 0;
    const std::int32_t result =
        plugin_g_frame_reader_41_00_print_address_with_integer(value, &output);
    LoggerMethod::print_info(
        fmt::format("read address output pointer value uint64_t: 0x{:X}", output));
    LoggerMethod::print_info(fmt::format("read address output pointer value int64_t: 0x{:X}",
                                         static_cast<std::int64_t>(output)));
    LoggerMethod::print_info(
        fmt::format("read address output pointer value uint64_t uintptr_t: 0x{:X}",
                    static_cast<std::uintptr_t>(output)));
    if (result != 0)
        LoggerMethod::print_error(
            fmt::format("plugin_g_frame_reader_41_00_print_address_with_integer err: {}, "
                        "i_input_ticket: 0x{:X}",
                        result, value));
    return node_object_field::js_number(env, static_cast<double>(output));
}

// (message, level name).
napi_value m_closure_print_log_with_level_string(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::exact_arguments(env, info, 2);
    if (!arguments) return nullptr;
    const auto text = StringAddressWrapper::from_string(env, (*arguments)[0]);
    if (!text) return nullptr;
    const auto level = StringAddressWrapper::from_string(env, (*arguments)[1]);
    if (!level) return nullptr;
    plugin_g_frame_reader_30_0_print_log_with_level_string(text->pointer(), text->length(),
                                                           level->pointer(), level->length());
    return nullptr;
}

// Raises the argument-count Error for any count, then stops the process with an
// illegal-instruction trap.
napi_value m_closure_must_crash(napi_env env, napi_callback_info info) {
    std::size_t count = 0;
    napi_get_cb_info(env, info, &count, nullptr, nullptr, nullptr);
    node_object_field::throw_text(env, fmt::format("argument count err: {}, expect: {}", count, 0));
    __builtin_trap();
}

// (size, unused): a new object with the command hub's test image of that size.
napi_value m_closure_read_random_data_copied(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::exact_arguments(env, info, 2);
    if (!arguments) return nullptr;
    const auto size = node_object_field::int64_of(env, (*arguments)[0]);
    if (!size) return nullptr;
    return read_into_new_object(env, *size,
                                &plugin_g_frame_reader_40_04_rand_data_from_cached_address);
}

napi_value m_closure_set_random_data_copied(napi_env env, napi_callback_info info) {
    return read_into_given_object(env, info,
                                  &plugin_g_frame_reader_40_04_rand_data_from_cached_address);
}

napi_value m_closure_test_log_readers(napi_env env, napi_callback_info info) {
    if (!node_object_field::exact_arguments(env, info, 0)) return nullptr;
    return throw_if_failed(env, plugin_g_frame_reader_42_00_test_log_all_readers(),
                           "plugin_g_frame_reader_42_00_test_log_all_readers");
}

}  // namespace frame_reader_module
