#include "catalog_values.hpp"

#include <cstring>
#include <functional>
#include <initializer_list>

namespace window_catalog_module {
namespace {

using Step = std::function<napi_status()>;

// Runs the steps in order, stopping at the first that fails.
napi_status all_ok(std::initializer_list<Step> steps) {
    for (const Step& step : steps)
        if (const napi_status status = step(); status != napi_ok) return status;
    return napi_ok;
}

// Sets the property to the value that `make(&value)` makes.
template <class Make>
napi_status set_made(napi_env env, napi_value object, const char* key, Make make) {
    napi_value value = nullptr;
    const napi_status made = make(&value);
    return made == napi_ok ? napi_set_named_property(env, object, key, value) : made;
}

napi_status set_double(napi_env env, napi_value object, const char* key, double number) {
    return set_made(env, object, key,
                    [&](napi_value* v) { return napi_create_double(env, number, v); });
}

napi_status set_int32(napi_env env, napi_value object, const char* key, std::int32_t number) {
    return set_made(env, object, key,
                    [&](napi_value* v) { return napi_create_int32(env, number, v); });
}

napi_status set_uint32(napi_env env, napi_value object, const char* key, std::uint32_t number) {
    return set_made(env, object, key,
                    [&](napi_value* v) { return napi_create_uint32(env, number, v); });
}

napi_status set_bool(napi_env env, napi_value object, const char* key, bool flag) {
    return set_made(env, object, key,
                    [&](napi_value* v) { return napi_get_boolean(env, flag, v); });
}

napi_status set_string(napi_env env, napi_value object, const char* key, const std::string& text) {
    return set_made(env, object, key, [&](napi_value* v) {
        return napi_create_string_utf8(env, text.data(), text.size(), v);
    });
}

napi_status set_bytes(napi_env env, napi_value object, const char* key,
                      const std::vector<std::uint8_t>& bytes) {
    return set_made(env, object, key, [&](napi_value* v) { return byte_array(env, bytes, v); });
}

// An array of one object per record, made by `fill(object, record, index)`.
template <class Record, class Fill>
napi_status object_array(napi_env env, const std::vector<Record>& records, Fill fill,
                         napi_value* out) {
    napi_value array = nullptr;
    napi_status status = napi_create_array_with_length(env, records.size(), &array);
    for (std::uint32_t index = 0; status == napi_ok && index < records.size(); ++index) {
        napi_value object = nullptr;
        status = napi_create_object(env, &object);
        if (status == napi_ok) status = fill(object, records[index], index);
        if (status == napi_ok) status = napi_set_element(env, array, index, object);
    }
    if (status == napi_ok) *out = array;
    return status;
}

}  // namespace

napi_status byte_array(napi_env env, const std::vector<std::uint8_t>& bytes, napi_value* out) {
    void* data = nullptr;
    napi_value buffer = nullptr;
    napi_status status = napi_create_arraybuffer(env, bytes.size(), &data, &buffer);
    if (status != napi_ok) return status;
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    return napi_create_typedarray(env, napi_uint8_array, bytes.size(), buffer, 0, out);
}

napi_status window_array(napi_env env,
                         const std::vector<window_catalog_binding::WindowEntry>& entries,
                         napi_value* out) {
    return object_array(
        env, entries,
        [env](napi_value object, const window_catalog_binding::WindowEntry& entry, std::uint32_t) {
            return all_ok({
                [&] { return set_int32(env, object, "windowId", entry.window_id); },
                [&] { return set_int32(env, object, "processId", entry.process_id); },
                [&] {
                    return set_uint32(env, object, "currentProcessId", entry.current_process_id);
                },
                [&] { return set_string(env, object, "name", entry.name); },
                [&] { return set_string(env, object, "ownerName", entry.owner_name); },
                [&] { return set_double(env, object, "originWidth", entry.origin_width); },
                [&] { return set_double(env, object, "originHeight", entry.origin_height); },
                [&] { return set_bytes(env, object, "image", entry.image); },
                [&] { return set_double(env, object, "width", entry.width); },
                [&] { return set_double(env, object, "height", entry.height); },
                [&] { return set_double(env, object, "x", entry.x); },
                [&] { return set_double(env, object, "y", entry.y); },
            });
        },
        out);
}

napi_status display_array(napi_env env,
                          const std::vector<window_catalog_binding::DisplayInfo>& displays,
                          napi_value* out) {
    return object_array(
        env, displays,
        [env](napi_value object, const window_catalog_binding::DisplayInfo& display,
              std::uint32_t index) {
            napi_value display_id = nullptr;
            return all_ok({
                [&] { return set_int32(env, object, "x", display.x); },
                [&] { return set_int32(env, object, "y", display.y); },
                [&] { return set_int32(env, object, "width", display.width); },
                [&] { return set_int32(env, object, "height", display.height); },
                [&] { return set_bytes(env, object, "image", display.image); },
                [&] { return napi_create_object(env, &display_id); },
                [&] { return set_uint32(env, display_id, "id", display.display_id); },
                [&] { return napi_set_named_property(env, object, "displayId", display_id); },
                [&] {
                    return set_int32(env, object, "displayIndex", static_cast<std::int32_t>(index));
                },
                [&] { return set_uint32(env, object, "rotation", display.rotation); },
                [&] { return set_uint32(env, object, "scaleFactor", display.scale_factor); },
                [&] { return set_bool(env, object, "isActive", display.is_active); },
                [&] { return set_bool(env, object, "isMain", display.is_main); },
                [&] { return set_bool(env, object, "isBuiltin", display.is_builtin); },
            });
        },
        out);
}

napi_status empty_rectangle(napi_env env, napi_value* out) {
    napi_value object = nullptr;
    const napi_status status = all_ok({
        [&] { return napi_create_object(env, &object); },
        [&] { return set_int32(env, object, "x", 0); },
        [&] { return set_int32(env, object, "y", 0); },
        [&] { return set_int32(env, object, "width", 0); },
        [&] { return set_int32(env, object, "height", 0); },
    });
    if (status == napi_ok) *out = object;
    return status;
}

}  // namespace window_catalog_module
