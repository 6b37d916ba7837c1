#pragma once
// The two answers of every live command response: its Success alternative (first) or its Failed
// alternative (second) with a debug message, each selected through the response's state oneof.

#include <string>
#include <utility>
#include <variant>

#include "vudo_google_proto/oneof.hpp"
#include "vudo_google_proto/optional.hpp"

namespace live_adapter_glue {

// The Success and Failed alternatives of a state oneof: every live command response's state
// declares Success first and Failed second (the shared-memory hub's answers too).
template <class Either>
using SuccessOf = std::variant_alternative_t<0, Either>;
template <class Either>
using FailedOf = std::variant_alternative_t<1, Either>;

template <class Response, class Either>
Response answer_failed(vudo_google_proto::Optional<Either> Response::*either, std::string text) {
    Response response;
    auto& state = (response.*either).emplace(FailedOf<Either>{});
    std::get<FailedOf<Either>>(state).value.debug_message = std::move(text);
    return response;
}

// The Success alternative of the response, to be filled by the caller.
template <class Response, class Either>
auto& answer_success(Response& response, vudo_google_proto::Optional<Either> Response::*either) {
    auto& state = (response.*either).emplace(SuccessOf<Either>{});
    return std::get<SuccessOf<Either>>(state).value;
}

}  // namespace live_adapter_glue
