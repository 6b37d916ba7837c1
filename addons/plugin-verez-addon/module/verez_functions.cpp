/*
 * Turns the arguments of JavaScript calls into byte ranges and numbers and hands them to the
 * add-on's C entries. Each function picks one value after another and returns at the first that
 * fails, with the Error already pending, so an entry runs only on a complete set of arguments. A
 * returned nullptr reads as undefined in JavaScript when no Error is pending. Registration also
 * goes through NodeAsyncClosureWrapper, whose slot decides which function receives the frames.
 */
#include "verez_functions.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <optional>

#include "node_object_field/argument_count.hpp"
#include "node_object_field/object_builder.hpp"
#include "node_object_field/object_string_field_picker.hpp"
#include "node_object_field/pending_error.hpp"
#include "node_object_field/string_address_wrapper.hpp"
#include "verez_addon/node_async_closure_wrapper.hpp"
#include "verez_addon/verez_addon_entries.hpp"

namespace verez_module {

using node_object_field::ObjectStringFieldPicker;
using node_object_field::StringAddressWrapper;
using node_object_field::throw_text;

namespace {

// The one argument when it is an object or a function; nothing with the Error pending.
std::optional<napi_value> object_argument(napi_env env, napi_callback_info info) {
    // Both failing checks leave their own Error behind, so a caller that gets nothing just returns
    // and must not throw a second one.
    const auto arguments = node_object_field::exact_arguments(env, info, 1);
    if (!arguments) return std::nullopt;
    if (!ObjectStringFieldPicker::check_argument_object(env, (*arguments)[0])) return std::nullopt;
    return (*arguments)[0];
}

// No copy is made: the pointer holds only while the string lives unchanged, so pass a named string
// and not a temporary.
const std::uint8_t* bytes_of(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

}  // namespace

// The message is converted before the level, so when both are unusable the Error is the message's.
napi_value m_closure_print_log_with_level_string(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::exact_arguments(env, info, 2);
    if (!arguments) return nullptr;
    const auto message = StringAddressWrapper::from_string(env, (*arguments)[0]);
    if (!message) return nullptr;
    const auto level = StringAddressWrapper::from_string(env, (*arguments)[1]);
    if (!level) return nullptr;
    plugin_g_verez_addon_30_0_print_log_with_level_string(message->pointer(), message->length(),
                                                          level->pointer(), level->length());
    return nullptr;
}

napi_value m_closure_create_node_verez_manager(napi_env env, napi_callback_info info) {
    const auto options = object_argument(env, info);
    if (!options) return nullptr;
    const auto directory =
        ObjectStringFieldPicker::pick_object_string_field(env, *options, "i_working_directory");
    if (!directory) return nullptr;
    const auto level =
        ObjectStringFieldPicker::pick_object_string_field(env, *options, "i_log_level");
    if (!level) return nullptr;
    // Kept in a local because bytes_of points into it during the creation call below.
    const std::string versions = ObjectStringFieldPicker::extra_info_generator(env);
    std::uint16_t port = 0;
    const std::int32_t created = plugin_g_verez_addon_10_0_create_node_plugin_once(
        directory->pointer(), directory->length(), level->pointer(), level->length(),
        bytes_of(versions), versions.size(), &port);
    // A failed creation throws and returns before the port is set, so the options object gets no
    // m_listening_port from this call.
    if (created != 0) {
        throw_text(
            env, fmt::format("plugin_g_verez_addon_10_0_create_node_plugin_once err: {}", created));
        return nullptr;
    }
    // The builder wraps the caller's own object and not a new one; the script reads the port from
    // the object it passed in.
    node_object_field::ObjectBuilder(env, *options).number("m_listening_port", port);
    return nullptr;
}

napi_value m_closure_register_audio_data_receiver(napi_env env, napi_callback_info info) {
    const auto registration = object_argument(env, info);
    if (!registration) return nullptr;
    const auto function = ObjectStringFieldPicker::pick_object_function_field(env, *registration,
                                                                              "i_receive_closure");
    if (!function) return nullptr;
    // The receiver becomes current before the relay learns of the callback. In the other order, a
    // frame reported right after a first registration would find the slot empty and be refused
    // with -76.
    if (!verez_addon::NodeAsyncClosureWrapper::replace_current(env, *function)) return nullptr;
    // The relay gets the same static function at every registration. What changes between
    // registrations is the wrapper in the slot, which that function looks up for each frame.
    const std::int32_t registered = plugin_g_verez_addon_10_1_register_receive_audio_data(
        &verez_addon::NodeAsyncClosureWrapper::m_receive_audio_data_closure);
    if (registered != 0)
        throw_text(env, fmt::format("plugin_g_verez_addon_10_1_register_receive_audio_data err: {}",
                                    registered));
    return nullptr;
}

napi_value m_closure_send_audio_data(napi_env env, napi_callback_info info) {
    const auto frame = object_argument(env, info);
    if (!frame) return nullptr;
    const auto user =
        ObjectStringFieldPicker::pick_object_string_field(env, *frame, "i_connection_user_id");
    if (!user) return nullptr;
    const auto audio =
        ObjectStringFieldPicker::pick_object_buffer_field(env, *frame, "i_audio_data");
    // The audio is not copied here: the pointer in m_data goes straight to the entry, which is
    // called before this function returns to JavaScript.
    if (!audio) return nullptr;
    // The numbers in the order of the relay's arguments.
    constexpr const char* kNumberFields[] = {
        "i_capture_time_stamp_milli_sec",
        "i_presentation_milli_sec",
        "i_sample_count_one_channel_in_10_milli_sec",
        "i_byte_count_one_sample_only_2",
        "i_channel_count_default_2",
        "i_sample_rate_larger_than_8000",
    };
    // Sized from the name table, so both keep the same length. The call below picks the values by
    // position, so a name moved in the table needs its index moved there too. With the casts in
    // that call, an i_capture_time_stamp_milli_sec of 4294967301 (2^32 + 5) arrives as 5, and one
    // of -1 as 4294967295.
    std::int64_t numbers[std::size(kNumberFields)] = {};
    // The first field that cannot be read ends the whole call; no partly filled frame is sent.
    for (std::size_t i = 0; i < std::size(kNumberFields); ++i) {
        const auto number =
            ObjectStringFieldPicker::pick_object_i64_field(env, *frame, kNumberFields[i]);
        if (!number) return nullptr;
        numbers[i] = *number;
    }
    // The 32-bit arguments take the low 32 bits, the unsigned 64-bit ones the same bits.
    const std::int32_t sent = plugin_g_verez_addon_11_0_send_connection_user_audio_data(
        user->pointer(), user->length(), static_cast<const std::uint8_t*>(audio->m_data),
        audio->byte_capacity(), static_cast<std::uint32_t>(numbers[0]), numbers[1],
        static_cast<std::size_t>(numbers[2]), static_cast<std::size_t>(numbers[3]),
        static_cast<std::size_t>(numbers[4]), static_cast<std::uint32_t>(numbers[5]));
    if (sent != 0)
        throw_text(
            env, fmt::format(
                     "plugin_g_verez_addon_11_0_send_connection_user_audio_data send data err: {}",
                     sent));
    return nullptr;
}

}  // namespace verez_module
