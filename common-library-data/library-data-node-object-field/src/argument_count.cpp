#include "node_object_field/argument_count.hpp"

#include <fmt/format.h>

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

}  // namespace node_object_field
