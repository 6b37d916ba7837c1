#include "node_object_field/expected_value.hpp"

#include <fmt/format.h>

#include <cmath>

#include "node_object_field/pending_error.hpp"
#include "node_object_field/string_address_wrapper.hpp"

namespace node_object_field {

namespace {

napi_valuetype type_of(napi_env env, napi_value value) {
    napi_valuetype type = napi_undefined;
    if (napi_typeof(env, value, &type) != napi_ok) return napi_undefined;
    return type;
}

// A string value's text; nothing (and nothing pending) when it cannot be read.
std::optional<std::string> text_of(napi_env env, napi_value value) {
    if (!value || type_of(env, value) != napi_string) return std::nullopt;
    auto text = StringAddressWrapper::from_string(env, value);
    if (!text) {
        napi_value ignored = nullptr;
        napi_get_and_clear_last_exception(env, &ignored);
        return std::nullopt;
    }
    return text->text();
}

// JSON.stringify of the value; nothing when it throws (a cycle, a BigInt) or gives no text.
std::optional<std::string> json_of(napi_env env, napi_value value) {
    napi_value global = nullptr;
    napi_value json = nullptr;
    napi_value stringify = nullptr;
    napi_value text = nullptr;
    if (napi_get_global(env, &global) != napi_ok ||
        napi_get_named_property(env, global, "JSON", &json) != napi_ok ||
        type_of(env, json) != napi_object ||
        napi_get_named_property(env, json, "stringify", &stringify) != napi_ok ||
        type_of(env, stringify) != napi_function ||
        napi_call_function(env, json, stringify, 1, &value, &text) != napi_ok) {
        bool pending = false;
        napi_value ignored = nullptr;
        if (napi_is_exception_pending(env, &pending) == napi_ok && pending)
            napi_get_and_clear_last_exception(env, &ignored);
        return std::nullopt;
    }
    return text_of(env, text);
}

// The value's own text as JavaScript writes it (numbers, booleans, BigInts).
std::string coerced_text(napi_env env, napi_value value) {
    napi_value text = nullptr;
    if (napi_coerce_to_string(env, value, &text) != napi_ok) return "";
    return text_of(env, text).value_or("");
}

std::string with_text(const char* kind, const std::optional<std::string>& text) {
    return text ? fmt::format("{} {}", kind, *text) : std::string(kind);
}

// Throws the Error of the expected type for the value; gives nothing for the caller to return.
template <class T>
std::optional<T> unexpected(napi_env env, napi_value value, const char* expected) {
    const std::string message =
        fmt::format("expected {}, got {}", expected, value_description(env, value));
    const std::string code = fmt::format("{}Expected", expected);
    napi_value code_value = nullptr;
    napi_value message_value = nullptr;
    napi_value error = nullptr;
    if (napi_create_string_utf8(env, code.data(), code.size(), &code_value) != napi_ok ||
        napi_create_string_utf8(env, message.data(), message.size(), &message_value) != napi_ok ||
        napi_create_error(env, code_value, message_value, &error) != napi_ok ||
        napi_throw(env, error) != napi_ok)
        throw_last_error(env);
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<napi_value>> call_arguments(napi_env env, napi_callback_info info,
                                                      std::size_t count) {
    std::vector<napi_value> arguments(count, nullptr);
    std::size_t given = count;
    napi_value undefined = nullptr;
    if (napi_get_cb_info(env, info, &given, arguments.data(), nullptr, nullptr) != napi_ok ||
        napi_get_undefined(env, &undefined) != napi_ok) {
        throw_text(env, "Failed to initialize napi function call.");
        return std::nullopt;
    }
    for (napi_value& argument : arguments)
        if (!argument) argument = undefined;
    return arguments;
}

std::string value_description(napi_env env, napi_value value) {
    switch (type_of(env, value)) {
        case napi_undefined:
            return "Undefined";
        case napi_null:
            return "Null";
        case napi_boolean:
            return with_text("Boolean", coerced_text(env, value));
        case napi_number:
            return with_text("Number", coerced_text(env, value));
        case napi_bigint:
            return with_text("BigInt", coerced_text(env, value));
        case napi_string:
            return with_text("String", json_of(env, value));
        case napi_symbol:
            return "Symbol";
        case napi_external:
            return "External";
        case napi_function: {
            napi_value name = nullptr;
            std::optional<std::string> text;
            if (napi_get_named_property(env, value, "name", &name) == napi_ok)
                text = text_of(env, name);
            return with_text("Function", text && !text->empty() ? *text : "(anonymous)");
        }
        case napi_object: {
            bool is_array = false;
            napi_is_array(env, value, &is_array);
            return with_text(is_array ? "Array" : "Object", json_of(env, value));
        }
    }
    return "Unknown";
}

std::optional<std::string> expected_string(napi_env env, napi_value value) {
    if (type_of(env, value) != napi_string) return unexpected<std::string>(env, value, "String");
    auto text = StringAddressWrapper::from_string(env, value);
    if (!text) return std::nullopt;
    return text->text();
}

std::optional<double> expected_number(napi_env env, napi_value value) {
    double number = 0;
    if (type_of(env, value) != napi_number || napi_get_value_double(env, value, &number) != napi_ok)
        return unexpected<double>(env, value, "Number");
    return number;
}

std::optional<bool> expected_boolean(napi_env env, napi_value value) {
    bool flag = false;
    if (type_of(env, value) != napi_boolean || napi_get_value_bool(env, value, &flag) != napi_ok)
        return unexpected<bool>(env, value, "Boolean");
    return flag;
}

std::optional<std::uint64_t> expected_unsigned(napi_env env, napi_value value,
                                               std::uint64_t maximum) {
    const auto number = expected_number(env, value);
    if (!number) return std::nullopt;
    if (std::isnan(*number) || *number <= 0) return 0;
    if (*number >= static_cast<double>(maximum)) return maximum;
    return static_cast<std::uint64_t>(*number);
}

std::optional<std::int32_t> expected_int32(napi_env env, napi_value value) {
    if (!expected_number(env, value)) return std::nullopt;
    std::int32_t number = 0;
    if (napi_get_value_int32(env, value, &number) != napi_ok) {
        throw_last_error(env);
        return std::nullopt;
    }
    return number;
}

std::optional<napi_value> expected_object(napi_env env, napi_value value) {
    if (type_of(env, value) != napi_object) return unexpected<napi_value>(env, value, "Object");
    return value;
}

std::optional<std::vector<napi_value>> expected_array(napi_env env, napi_value value) {
    bool is_array = false;
    std::uint32_t length = 0;
    if (napi_is_array(env, value, &is_array) != napi_ok || !is_array ||
        napi_get_array_length(env, value, &length) != napi_ok)
        return unexpected<std::vector<napi_value>>(env, value, "Array");
    std::vector<napi_value> elements(length, nullptr);
    for (std::uint32_t index = 0; index < length; ++index) {
        if (napi_get_element(env, value, index, &elements[index]) != napi_ok) {
            throw_last_error(env);
            return std::nullopt;
        }
    }
    return elements;
}

std::optional<std::vector<std::string>> expected_string_array(napi_env env, napi_value value) {
    const auto elements = expected_array(env, value);
    if (!elements) return std::nullopt;
    std::vector<std::string> texts;
    texts.reserve(elements->size());
    for (napi_value element : *elements) {
        auto text = expected_string(env, element);
        if (!text) return std::nullopt;
        texts.push_back(std::move(*text));
    }
    return texts;
}

}  // namespace node_object_field
