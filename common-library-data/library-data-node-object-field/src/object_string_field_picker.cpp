/*
 * Reads fields of a JavaScript object as C++ values of a required type. The pickers share one
 * path: field_of finds the field, a type check follows, then the conversion; an empty result means
 * that an error is pending, so the caller should return to JavaScript. The version text takes a
 * separate path through object_property, which treats a missing or mistyped property as something
 * to leave out.
 */
#include "node_object_field/object_string_field_picker.hpp"

#include <fmt/format.h>

#include <array>
#include <string_view>

#include "node_object_field/pending_error.hpp"

namespace node_object_field {

namespace {

// The named field, or nothing with "object has no field {}" (or the Node-API error) pending.
std::optional<napi_value> field_of(napi_env env, napi_value object, const char* name) {
    // Presence is asked before the value is read, because a read gives undefined both for a
    // missing field and for one set to undefined. With { a: undefined }, field "a" passes here and
    // then fails the caller's type check, while "b" is reported as missing. Inherited properties
    // count as present.
    bool has = false;
    if (napi_has_named_property(env, object, name, &has) != napi_ok) {
        throw_last_error(env);
        return std::nullopt;
    }
    if (!has) {
        throw_text(env, fmt::format("object has no field {}", name));
        return std::nullopt;
    }
    napi_value field = nullptr;
    // The read can run a getter; if that throws, throw_last_error keeps its exception instead of
    // replacing it.
    if (napi_get_named_property(env, object, name, &field) != napi_ok) {
        throw_last_error(env);
        return std::nullopt;
    }
    return field;
}

bool is_type(napi_env env, napi_value value, napi_valuetype expected) {
    // A failed napi_typeof counts as a mismatch, so callers need no separate error path.
    napi_valuetype type = napi_undefined;
    return napi_typeof(env, value, &type) == napi_ok && type == expected;
}

// The property of `object` when it is an object, else nothing (and nothing pending).
std::optional<napi_value> object_property(napi_env env, napi_value object, const char* name) {
    bool has = false;
    napi_value value = nullptr;
    if (napi_has_named_property(env, object, name, &has) != napi_ok || !has ||
        napi_get_named_property(env, object, name, &value) != napi_ok ||
        !is_type(env, value, napi_object))
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<StringAddressWrapper> ObjectStringFieldPicker::pick_object_string_field(
    napi_env env, napi_value object, const char* name) {
    const auto field = field_of(env, object, name);
    if (!field) return std::nullopt;
    if (!is_type(env, *field, napi_string)) {
        throw_text(env, fmt::format("object field {} is not string", name));
        return std::nullopt;
    }
    return StringAddressWrapper::from_value(env, *field);
}

std::optional<BufferArrayWrapper> ObjectStringFieldPicker::pick_object_buffer_field(
    napi_env env, napi_value object, const char* name) {
    const auto field = field_of(env, object, name);
    if (!field) return std::nullopt;
    // Buffers are objects to napi_typeof, so is_type cannot tell them apart and Node-API's own
    // check is used.
    bool is_buffer = false;
    if (napi_is_buffer(env, *field, &is_buffer) != napi_ok || !is_buffer) {
        throw_text(env, fmt::format("object field {} is not buffer", name));
        return std::nullopt;
    }
    return BufferArrayWrapper::from_value(env, *field);
}

std::optional<std::int64_t> ObjectStringFieldPicker::pick_object_i64_field(napi_env env,
                                                                           napi_value object,
                                                                           const char* name) {
    const auto field = field_of(env, object, name);
    if (!field) return std::nullopt;
    // The type is tested first, which turns away a BigInt or a numeric string. The conversion then
    // drops the fraction and gives 0 for NaN and the infinities: 2.7 becomes 2.
    std::int64_t value = 0;
    if (!is_type(env, *field, napi_number) ||
        napi_get_value_int64(env, *field, &value) != napi_ok) {
        throw_text(env, fmt::format("object field {} is not Number", name));
        return std::nullopt;
    }
    return value;
}

std::optional<napi_value> ObjectStringFieldPicker::pick_object_function_field(napi_env env,
                                                                              napi_value object,
                                                                              const char* name) {
    const auto field = field_of(env, object, name);
    if (!field) return std::nullopt;
    if (!is_type(env, *field, napi_function)) {
        throw_text(env, fmt::format("object field {} is not function", name));
        return std::nullopt;
    }
    return field;
}

bool ObjectStringFieldPicker::check_argument_object(napi_env env, napi_value value) {
    // Functions pass because they carry properties like other objects. Arrays pass as napi_object,
    // but null has a type of its own and is refused.
    napi_valuetype type = napi_undefined;
    if (napi_typeof(env, value, &type) == napi_ok && (type == napi_object || type == napi_function))
        return true;
    throw_text(env, "argument is not object");
    return false;
}

std::string ObjectStringFieldPicker::extra_info_generator(napi_env env) {
    std::string text;
    napi_value global = nullptr;
    if (napi_get_global(env, &global) != napi_ok) return text;
    const auto process = object_property(env, global, "process");
    if (!process) return text;
    const auto versions = object_property(env, *process, "versions");
    if (!versions) return text;
    // The array fixes the order of the parts, and an absent key leaves no gap. With node "20.1.0",
    // chrome "120.0" and no electron, the text is "node:20.1.0;chrome:120.0".
    for (const char* key : std::array{"electron", "node", "chrome"}) {
        bool has = false;
        napi_value value = nullptr;
        if (napi_has_named_property(env, *versions, key, &has) != napi_ok || !has ||
            napi_get_named_property(env, *versions, key, &value) != napi_ok ||
            !is_type(env, value, napi_string))
            continue;
        const auto version = StringAddressWrapper::from_value(env, value);
        if (!version) continue;
        // The separator goes in front of a part, and only when one is already there, so the text
        // neither starts nor ends with a semicolon.
        if (!text.empty()) text += ';';
        text += key;
        text += ':';
        text += version->text();
    }
    return text;
}

}  // namespace node_object_field
