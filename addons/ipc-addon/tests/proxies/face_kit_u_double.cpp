// A stand-in of the earlier face-effect plug-in for the proxy tests: its 18 entries (entry 03
// left out when OMIT_ENTRY_03 is defined) record the arguments of the last call as text and
// answer values a caller can recognise (negative, the largest u32, the seventh argument...).
// face_kit_u_double_last_call, face_kit_u_double_loads and face_kit_u_double_hand_overs let the
// test read what arrived.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#define DOUBLE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string last_call;
int loads = 0;

struct CountLoads {
    CountLoads() { ++loads; }
} count_loads;

template <class... A>
void record(const char* entry, A... arguments) {
    last_call = entry;
    ((last_call += " " + std::to_string(arguments)), ...);
}

std::uintptr_t address(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

using Receiver = std::int32_t (*)(void*, const std::uint8_t*, std::size_t);

}  // namespace

DOUBLE_EXPORT const char* face_kit_u_double_last_call() { return last_call.c_str(); }

// The current interface's hand-over entry: the earlier loader must never call it.
int hand_overs = 0;
DOUBLE_EXPORT std::int32_t plugin_c_face_kit_u_09_0_set_env_ref(void*) {
    ++hand_overs;
    return 0;
}
DOUBLE_EXPORT int face_kit_u_double_hand_overs() { return hand_overs; }
DOUBLE_EXPORT int face_kit_u_double_loads() { return loads; }

DOUBLE_EXPORT std::int32_t plugin_c_face_kit_u_00_face_set_log_level(const void* level) {
    record("00", address(level));
    return -7;
}
DOUBLE_EXPORT std::int32_t plugin_c_face_kit_u_01_face_render_format(const void* format) {
    record("01", address(format));
    return 1;
}
DOUBLE_EXPORT std::int32_t plugin_c_face_kit_u_02_face_render(
    std::uint8_t* target, const std::uint8_t* source, std::size_t width, std::size_t height,
    std::size_t stride, const std::uint32_t* items, std::size_t item_count) {
    record("02", address(target), address(source), width, height, stride, address(items),
           item_count);
    return static_cast<std::int32_t>(item_count);
}
#ifndef OMIT_ENTRY_03
DOUBLE_EXPORT std::int32_t plugin_c_face_kit_u_03_face_set_default_matrix() {
    record("03");
    return 3;
}
#endif
DOUBLE_EXPORT std::int32_t plugin_c_face_kit_u_04_face_load_ai_model_human(const std::uint8_t* data,
                                                                           std::size_t length) {
    record("04", address(data), length);
    return 4;
}
DOUBLE_EXPORT std::int32_t plugin_c_face_kit_u_05_face_load_ai_model_face(const std::uint8_t* data,
                                                                          std::size_t length) {
    record("05", address(data), length);
    return 5;
}
DOUBLE_EXPORT std::int32_t plugin_c_face_kit_u_06_face_get_version(void* version) {
    record("06", address(version));
    *static_cast<std::uint32_t*>(version) = 0x01020304;
    return 6;
}
DOUBLE_EXPORT std::int32_t plugin_c_face_kit_u_07_face_set_matrix_input_camera(const void* m) {
    record("07", address(m));
    return 7;
}
DOUBLE_EXPORT std::int32_t plugin_c_face_kit_u_08_face_set_matrix_output(const void* m) {
    record("08", address(m));
    return 8;
}
DOUBLE_EXPORT bool plugin_c_face_kit_u_10_face_open_gl_supported() {
    record("10");
    return true;
}
DOUBLE_EXPORT std::uint32_t plugin_c_face_kit_u_11_face_create_item_from_package_data(
    const std::uint8_t* data, std::size_t length) {
    record("11", address(data), length);
    return 0xFFFFFFFFu;
}
DOUBLE_EXPORT std::int32_t plugin_c_face_kit_u_12_face_item_set_parameter(std::uint32_t item,
                                                                          const std::uint8_t* name,
                                                                          std::size_t length,
                                                                          double value) {
    record("12", item, address(name), length);
    last_call += " " + std::to_string(value);
    return value == 2.5 ? 12 : -12;
}
DOUBLE_EXPORT std::int32_t plugin_c_face_kit_u_13_face_create_texture_for_item(
    std::uint32_t item, const std::uint8_t* name, std::size_t name_length,
    const std::uint8_t* pixels, std::size_t pixels_length, std::size_t width) {
    record("13", item, address(name), name_length, address(pixels), pixels_length, width);
    return 13;
}
DOUBLE_EXPORT std::int32_t plugin_c_face_kit_u_14_face_delete_texture_for_item(
    std::uint32_t item, const std::uint8_t* name, std::size_t name_length) {
    record("14", item, address(name), name_length);
    return 14;
}
DOUBLE_EXPORT std::int32_t plugin_c_face_kit_u_50_set_rooting_directory_path(
    const std::uint8_t* path, std::size_t length) {
    record("50", address(path), length);
    return 50;
}
DOUBLE_EXPORT std::int32_t plugin_c_face_kit_u_60_packed_content_from_name(const char* name,
                                                                           void* context,
                                                                           Receiver receiver) {
    record("60", address(name), address(context), address(reinterpret_cast<const void*>(receiver)));
    const std::string answer = std::string("content of ") + name;
    return receiver(context, reinterpret_cast<const std::uint8_t*>(answer.data()), answer.size());
}
DOUBLE_EXPORT std::int32_t plugin_c_face_kit_u_61_packed_buffer_from_name(const char* name,
                                                                          void* context,
                                                                          Receiver receiver) {
    record("61", address(name), address(context), address(reinterpret_cast<const void*>(receiver)));
    return receiver(context, reinterpret_cast<const std::uint8_t*>(name), 0);
}
DOUBLE_EXPORT std::int32_t plugin_c_face_kit_u_62_packed_name_list(void* context,
                                                                   Receiver receiver) {
    record("62", address(context), address(reinterpret_cast<const void*>(receiver)));
    return receiver(context, nullptr, 0);
}
