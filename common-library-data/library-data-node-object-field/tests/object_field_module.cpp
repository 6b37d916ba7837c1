// Hands the field pickers to JavaScript: each function returns what the picker gave, or leaves
// the picker's Error pending.
#include <node_api.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "node_object_field/array_builder.hpp"
#include "node_object_field/js_values.hpp"
#include "node_object_field/object_builder.hpp"
#include "node_object_field/object_string_field_picker.hpp"

namespace {

using node_object_field::BufferArrayWrapper;
using node_object_field::ObjectStringFieldPicker;
using node_object_field::StringAddressWrapper;

// The call's two arguments: an object and a field name (at most 63 bytes).
struct FieldCall {
    napi_value object = nullptr;
    // Zeroed, so it is a terminated string even when nothing is copied into it.
    std::array<char, 64> name{};
};

FieldCall field_call(napi_env env, napi_callback_info info) {
    std::size_t argc = 2;
    // Node-API fills the slots of arguments that were not given with undefined.
    napi_value argv[2] = {};
    napi_get_cb_info(env, info, &argc, argv, nullptr, nullptr);
    FieldCall call{argv[0], {}};
    std::size_t length = 0;
    // Given the full 64 bytes, the copy writes at most 63 and a terminating zero, so a longer name
    // is cut short. An argument that is not a string leaves the name empty.
    napi_get_value_string_utf8(env, argv[1], call.name.data(), call.name.size(), &length);
    return call;
}

// What the picker gives for the call's object and field name.
template <class Picker>
auto picked(napi_env env, napi_callback_info info, Picker picker) {
    const FieldCall call = field_call(env, info);
    // The name lives in this frame, so a picker must not keep the pointer. The ones passed here
    // use it only for the lookup and the error text, which is formatted before they return.
    return picker(env, call.object, call.name.data());
}

// Sets a Number property.
void set_number(napi_env env, napi_value object, const char* name, std::int64_t number) {
    napi_value value = nullptr;
    napi_create_int64(env, number, &value);
    napi_set_named_property(env, object, name, value);
}

// Shows a wrapper to JavaScript as { text, length, isNull }.
napi_value text_result(napi_env env, const StringAddressWrapper& text) {
    napi_value result = nullptr;
    napi_value value = nullptr;
    napi_create_object(env, &result);
    napi_create_string_utf8(env, text.text().data(), text.text().size(), &value);
    napi_set_named_property(env, result, "text", value);
    set_number(env, result, "length", static_cast<std::int64_t>(text.length()));
    // The pointer is null for undefined, so isNull separates undefined from an empty string,
    // although the text is empty for both.
    napi_get_boolean(env, text.pointer() == nullptr, &value);
    napi_set_named_property(env, result, "isNull", value);
    return result;
}

napi_value pick_string(napi_env env, napi_callback_info info) {
    const auto text = picked(env, info, ObjectStringFieldPicker::pick_object_string_field);
    // A null result goes with the picker's pending error, which Node-API throws when the callback
    // returns. The other functions here return null for the same reason.
    return text ? text_result(env, *text) : nullptr;
}

// Shows the picked view as { capacity, first }: a Buffer of the bytes 5 and 6 gives capacity 2 and
// first 5.
napi_value pick_buffer(napi_env env, napi_callback_info info) {
    const auto view = picked(env, info, ObjectStringFieldPicker::pick_object_buffer_field);
    if (!view) return nullptr;
    napi_value result = nullptr;
    napi_create_object(env, &result);
    set_number(env, result, "capacity", static_cast<std::int64_t>(view->byte_capacity()));
    const auto* bytes = static_cast<const std::uint8_t*>(view->m_data);
    // The capacity is tested before the read, because an empty buffer has no first byte and its
    // data may be null; it gives 0.
    set_number(env, result, "first", view->byte_capacity() ? bytes[0] : 0);
    return result;
}

// Gives the picked integer back as a BigInt, so a field of 2.7 comes back as 2n.
napi_value pick_i64(napi_env env, napi_callback_info info) {
    const auto number = picked(env, info, ObjectStringFieldPicker::pick_object_i64_field);
    if (!number) return nullptr;
    napi_value result = nullptr;
    // A BigInt holds the whole int64 range, while a Number is exact only up to 2^53, so what the
    // picker read is shown without rounding.
    napi_create_bigint_int64(env, *number, &result);
    return result;
}

// The function field itself.
napi_value pick_function(napi_env env, napi_callback_info info) {
    const auto function = picked(env, info, ObjectStringFieldPicker::pick_object_function_field);
    return function ? *function : nullptr;
}

// true when the argument passes the object check.
napi_value check_object(napi_env env, napi_callback_info info) {
    std::size_t argc = 1;
    napi_value argv[1] = {};
    napi_get_cb_info(env, info, &argc, argv, nullptr, nullptr);
    // JavaScript sees either true or the thrown "argument is not object"; false is never returned.
    if (!ObjectStringFieldPicker::check_argument_object(env, argv[0])) return nullptr;
    napi_value result = nullptr;
    napi_get_boolean(env, true, &result);
    return result;
}

// The text of any value, as StringAddressWrapper reads it.
napi_value string_of(napi_env env, napi_callback_info info) {
    std::size_t argc = 1;
    napi_value argv[1] = {};
    napi_get_cb_info(env, info, &argc, argv, nullptr, nullptr);
    // Calls from_value directly, without the picker's string check in front, so undefined and
    // values such as 5 reach the wrapper's own branches: neither throws, and undefined comes back
    // with isNull true.
    const auto text = StringAddressWrapper::from_value(env, argv[0]);
    return text ? text_result(env, *text) : nullptr;
}

// The byte capacity of any typed array.
napi_value capacity_of(napi_env env, napi_callback_info info) {
    std::size_t argc = 1;
    napi_value argv[1] = {};
    napi_get_cb_info(env, info, &argc, argv, nullptr, nullptr);
    // Goes straight to the wrapper, without the napi_is_buffer check that pick_buffer passes
    // through.
    const auto view = BufferArrayWrapper::from_value(env, argv[0]);
    if (!view) return nullptr;
    napi_value result = nullptr;
    napi_create_int64(env, static_cast<std::int64_t>(view->byte_capacity()), &result);
    return result;
}

// Takes no arguments, since the generator reads the global process object. Versions that it cannot
// find are left out, so the result can be an empty string but not undefined.
napi_value extra_info(napi_env env, napi_callback_info) {
    const std::string text = ObjectStringFieldPicker::extra_info_generator(env);
    napi_value result = nullptr;
    napi_create_string_utf8(env, text.data(), text.size(), &result);
    return result;
}

// An object of every kind of value the builders make, keys in the order of the steps.
napi_value made_values(napi_env env, napi_callback_info) {
    using node_object_field::js_string_array;
    // Lives in this stack frame, so the arrays and buffers handed to JavaScript must hold copies
    // of it.
    const std::uint8_t bytes[] = {1, 2, 3};
    // Covers an empty element and one whose byte length differs from its character count: "grüße"
    // has 5 characters but takes 7 bytes in UTF-8.
    const std::string texts[] = {"a", "", "grüße"};
    // Values passed to set are made even when an earlier step has failed, as they are arguments;
    // set then ignores them. UINT64_MAX is beyond both int64 and the exact range of a Number, so
    // "big" needs an unsigned BigInt. The "function" property is made_values itself, so calling it
    // builds another such object.
    return node_object_field::ObjectBuilder(env)
        .string("text", "grüße")
        .number("number", 2.5)
        .boolean("flag", true)
        .string("absentText", std::optional<std::string>())
        .number("absentNumber", std::optional<int>())
        .string("someText", std::optional<std::string>("here"))
        .number("someNumber", std::optional<std::uint32_t>(7))
        .set("texts", js_string_array(env, texts))
        .set("bytes", node_object_field::js_uint8_array_copy(env, bytes))
        .set("noBytes", node_object_field::js_uint8_array_copy(env, {}))
        .set("buffer", node_object_field::js_buffer_copy(env, bytes))
        .set("big", node_object_field::js_bigint(env, UINT64_MAX))
        .set("nested", node_object_field::ObjectBuilder(env).number("id", 9).value())
        .set("nothing", node_object_field::js_undefined(env))
        .set("function", node_object_field::js_function(env, "madeValues", made_values))
        .value();
}

// fillObject(target): sets a = 1, b = 2, c = 3 on the target and deletes its d; the target, or
// the first failure thrown.
napi_value fill_object(napi_env env, napi_callback_info info) {
    std::size_t argc = 1;
    napi_value argv[1] = {};
    napi_get_cb_info(env, info, &argc, argv, nullptr, nullptr);
    // Works on the caller's own object, not on a copy, and undoes nothing: if a setter for b
    // throws, a is already set, c is not set and d is not deleted.
    return node_object_field::ObjectBuilder(env, argv[0])
        .number("a", 1)
        .number("b", 2)
        .number("c", 3)
        .remove("d")
        .value();
}

// buildArray(count, make): the array of make(0) .. make(count - 1), or the first failure thrown.
napi_value build_array(napi_env env, napi_callback_info info) {
    std::size_t argc = 2;
    napi_value argv[2] = {};
    napi_get_cb_info(env, info, &argc, argv, nullptr, nullptr);
    // Stays 0 when the first argument is not a Number, so make is then not called.
    std::uint32_t count = 0;
    napi_get_value_uint32(env, argv[0], &count);
    // js_array maps over a range, so the count is spelled out as its indexes: 3 gives 0, 1, 2.
    std::vector<std::uint32_t> indexes(count);
    for (std::uint32_t index = 0; index < count; ++index) indexes[index] = index;
    // The handle of make is captured by value. That is enough because the elements are made before
    // this callback returns, while its handles are still valid.
    return node_object_field::js_array(env, indexes, [env, make = argv[1]](std::uint32_t index) {
        napi_value argument = nullptr;
        napi_value element = nullptr;
        napi_value receiver = node_object_field::js_undefined(env);
        // When make throws, napi_call_function fails and leaves the exception pending; the null
        // element is the sign of that failure.
        if (napi_create_uint32(env, index, &argument) != napi_ok ||
            napi_call_function(env, receiver, make, 1, &argument, &element) != napi_ok)
            return static_cast<napi_value>(nullptr);
        return element;
    });
}

}  // namespace

NAPI_MODULE_INIT() {
    // The 11 must grow with a new row. More rows than that do not compile, and fewer leave a
    // descriptor without name or method. With napi_default the functions can be called but are not
    // listed by Object.keys and cannot be replaced.
    const std::array<napi_property_descriptor, 11> functions{{
        {"madeValues", nullptr, made_values, nullptr, nullptr, nullptr, napi_default, nullptr},
        {"fillObject", nullptr, fill_object, nullptr, nullptr, nullptr, napi_default, nullptr},
        {"buildArray", nullptr, build_array, nullptr, nullptr, nullptr, napi_default, nullptr},
        {"pickString", nullptr, pick_string, nullptr, nullptr, nullptr, napi_default, nullptr},
        {"pickBuffer", nullptr, pick_buffer, nullptr, nullptr, nullptr, napi_default, nullptr},
        {"pickI64", nullptr, pick_i64, nullptr, nullptr, nullptr, napi_default, nullptr},
        {"pickFunction", nullptr, pick_function, nullptr, nullptr, nullptr, napi_default, nullptr},
        {"checkObject", nullptr, check_object, nullptr, nullptr, nullptr, napi_default, nullptr},
        {"stringOf", nullptr, string_of, nullptr, nullptr, nullptr, napi_default, nullptr},
        {"capacityOf", nullptr, capacity_of, nullptr, nullptr, nullptr, napi_default, nullptr},
        {"extraInfo", nullptr, extra_info, nullptr, nullptr, nullptr, napi_default, nullptr},
    }};
    if (napi_define_properties(env, exports, functions.size(), functions.data()) != napi_ok)
        return nullptr;
    return exports;
}
