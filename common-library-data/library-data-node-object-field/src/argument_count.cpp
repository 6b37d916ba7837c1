#include "node_object_field/argument_count.hpp"

#include <fmt/format.h>

#include <string_view>

#include "node_object_field/pending_error.hpp"

namespace node_object_field {

std::optional<std::vector<napi_value>> exact_arguments(napi_env env, napi_callback_info info,
                                                       std::size_t expected) {
    std::vector<napi_value> arguments(expected);
    std::size_t given = expected;
    if (napi_get_cb_info(env, info, &given, arguments.data(), nullptr, nullptr) != napi_ok) {
        throw_last_error(env);
        return std::nullopt;
    }
    if (given != expected) {
        throw_text(env, fmt::format("argument count err: {}, expect: {}", given, expected));
        return std::nullopt;
    }
    return arguments;
}

namespace {

// Whether the value's type is one of the two; otherwise the TypeError with the text is pending.
bool expect_type(napi_env env, napi_value value, napi_valuetype first, napi_valuetype second,
                 std::string_view text) {
    napi_valuetype type = napi_undefined;
    if (napi_typeof(env, value, &type) != napi_ok) {
        throw_last_error(env);
        return false;
    }
    if (type == first || type == second) return true;
    throw_type_error(env, text);
    return false;
}

}  // namespace

bool expect_object(napi_env env, napi_value value) {
    return expect_type(env, value, napi_object, napi_function, "An object was expected");
}

bool expect_function(napi_env env, napi_value value) {
    return expect_type(env, value, napi_function, napi_function, "A function was expected");
}

}  // namespace node_object_field
