#include "method_read_center.hpp"

#include <fmt/format.h>

#include <cstring>
#include <optional>

#include "node_object_field/buffer_array_wrapper.hpp"
#include "node_object_field/js_values.hpp"
#include "node_object_field/object_builder.hpp"
#include "node_object_field/pending_error.hpp"
#include "node_object_field/value_of.hpp"

namespace frame_reader_module {

const char* const MethodReadCenter::m_array_buffer_key = "m_array_buffer_data";
const char* const MethodReadCenter::m_read_error = "m_read_error";

namespace {

// What the setter's context names: the object's buffer property, read before the read, and the
// new Buffer made when that holds too few bytes. The object itself is not touched while the read
// holds the frame: its getters, setters and proxy traps are JavaScript, which may call the
// add-on again and wait for the lock that the read holds.
struct FrameTarget {
    napi_env env;
    std::optional<napi_value> held;
    napi_value fresh = nullptr;
};

// The object's value under the buffer key, when it has the key; false when a Node-API step
// failed (its error is then pending).
bool buffer_property(napi_env env, napi_value object, std::optional<napi_value>& held) {
    bool has = false;
    if (napi_has_named_property(env, object, MethodReadCenter::m_array_buffer_key, &has) !=
        napi_ok) {
        node_object_field::throw_last_error(env);
        return false;
    }
    if (!has) return true;
    held = node_object_field::property_of(env, object, MethodReadCenter::m_array_buffer_key);
    return held.has_value();
}

}  // namespace

// Copies the bytes into the object's typed array when it holds enough bytes (the rest keeps its
// old values), else into a new Buffer that the object gets once the read is over; a buffer
// property that is no typed array fails. No JavaScript runs here.
std::int32_t MethodReadCenter::set_object_copied_buffer_center_closure(void* ctx,
                                                                       const std::uint8_t* bytes,
                                                                       std::size_t count) {
    auto* target = static_cast<FrameTarget*>(ctx);
    if (target->held) {
        const auto view =
            node_object_field::BufferArrayWrapper::from_value(target->env, *target->held);
        if (!view) return -1;
        if (view->byte_capacity() >= count) {
            if (count != 0) std::memcpy(view->m_data, bytes, count);
            return 0;
        }
    }
    target->fresh = node_object_field::js_buffer_copy(target->env, {bytes, count});
    return target->fresh ? 0 : -1;
}

bool MethodReadCenter::m_closure_reader_set_data_copied_extern_with_closure(napi_env env,
                                                                            napi_value object,
                                                                            std::int64_t address,
                                                                            ReadFunction read) {
    if (!node_object_field::ObjectBuilder(env, object).remove(m_read_error).ok()) return false;
    std::uint64_t width = 0, height = 0, size = 0, rotation = 0;
    bool is_rgba = false;
    FrameTarget target{env, std::nullopt};
    if (!buffer_property(env, object, target.held)) return false;
    const auto ticket = static_cast<std::uint64_t>(address);
    const std::int32_t read_result = read(ticket, &width, &height, &size, &rotation, &is_rgba,
                                          &target, &set_object_copied_buffer_center_closure);
    // A setter that failed left its Node-API error pending: that is what the caller sees.
    bool pending = false;
    if (napi_is_exception_pending(env, &pending) == napi_ok && pending) return false;
    node_object_field::ObjectBuilder result(env, object);
    if (target.fresh) result.set(m_array_buffer_key, target.fresh);
    if (read_result != 0)
        return result
            .string(m_read_error,
                    fmt::format("i_read_closure err: {}, i_ticket: 0x{:X}", read_result, ticket))
            .ok();
    return result.number("m_width", static_cast<double>(width))
        .number("m_height", static_cast<double>(height))
        .number("m_frame_size_u8_count", static_cast<double>(size))
        .number("m_rotation", static_cast<double>(rotation))
        .boolean("m_is_rgba", is_rgba)
        .ok();
}

}  // namespace frame_reader_module
