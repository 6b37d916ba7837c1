#include "method_read_center.hpp"

#include <fmt/format.h>

#include <cstring>

#include "js_values.hpp"
#include "node_object_field/buffer_array_wrapper.hpp"
#include "node_object_field/pending_error.hpp"

namespace frame_reader_module {

const char* const MethodReadCenter::m_array_buffer_key = "m_array_buffer_data";
const char* const MethodReadCenter::m_read_error = "m_read_error";

namespace {

// What the setter's context names: the object being filled in its environment.
struct FrameTarget {
    napi_env env;
    napi_value object;
};

// Stores the bytes on the object: into its typed array when that holds enough bytes (the rest
// keeps its old values), else in a new Buffer copy.
bool set_object_copied_buffer_closure(napi_env env, napi_value object, const std::uint8_t* bytes,
                                      std::size_t count) {
    bool has = false;
    if (napi_has_named_property(env, object, MethodReadCenter::m_array_buffer_key, &has) !=
        napi_ok) {
        node_object_field::throw_last_error(env);
        return false;
    }
    if (has) {
        const auto value = property_of(env, object, MethodReadCenter::m_array_buffer_key);
        if (!value) return false;
        const auto view = node_object_field::BufferArrayWrapper::from_value(env, *value);
        if (!view) return false;
        if (view->byte_capacity() >= count) {
            if (count != 0) std::memcpy(view->m_data, bytes, count);
            return true;
        }
    }
    return set_new_copied_buffer(env, object, MethodReadCenter::m_array_buffer_key, bytes, count);
}

}  // namespace

std::int32_t MethodReadCenter::set_object_copied_buffer_center_closure(void* ctx,
                                                                       const std::uint8_t* bytes,
                                                                       std::size_t count) {
    const auto* target = static_cast<const FrameTarget*>(ctx);
    return set_object_copied_buffer_closure(target->env, target->object, bytes, count) ? 0 : -1;
}

bool MethodReadCenter::m_closure_reader_set_data_copied_extern_with_closure(napi_env env,
                                                                            napi_value object,
                                                                            std::int64_t address,
                                                                            ReadFunction read) {
    napi_value key = nullptr;
    bool deleted = false;
    if (napi_create_string_utf8(env, m_read_error, NAPI_AUTO_LENGTH, &key) != napi_ok ||
        napi_delete_property(env, object, key, &deleted) != napi_ok) {
        node_object_field::throw_last_error(env);
        return false;
    }
    std::uint64_t width = 0, height = 0, size = 0, rotation = 0;
    bool is_rgba = false;
    FrameTarget target{env, object};
    const auto ticket = static_cast<std::uint64_t>(address);
    const std::int32_t result = read(ticket, &width, &height, &size, &rotation, &is_rgba, &target,
                                     &set_object_copied_buffer_center_closure);
    // A setter that failed left its Node-API error pending: that is what the caller sees.
    bool pending = false;
    if (napi_is_exception_pending(env, &pending) == napi_ok && pending) return false;
    if (result != 0)
        return set_string(env, object, m_read_error,
                          fmt::format("i_read_closure err: {}, i_ticket: 0x{:X}", result, ticket));
    return set_number(env, object, "m_width", static_cast<double>(width)) &&
           set_number(env, object, "m_height", static_cast<double>(height)) &&
           set_number(env, object, "m_frame_size_u8_count", static_cast<double>(size)) &&
           set_number(env, object, "m_rotation", static_cast<double>(rotation)) &&
           set_boolean(env, object, "m_is_rgba", is_rgba);
}

}  // namespace frame_reader_module
