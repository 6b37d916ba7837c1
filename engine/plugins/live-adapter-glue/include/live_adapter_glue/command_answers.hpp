#pragma once
// The two answers of every live command response: its Success alternative (first) or its Failed
// alternative (second) with a debug message, each selected through the response's state oneof.

#include <string>
#include <utility>

#include "vudo_google_proto/oneof.hpp"
#include "vudo_google_proto/optional.hpp"

namespace live_adapter_glue {

template <class Response, class Either>
Response answer_failed(vudo_google_proto::Optional<Either> Response::*either, std::string text) {
    Response response;
    (response.*either).emplace(std::in_place_index<1>);
    std::get<1>(*(response.*either)).value.debug_message = std::move(text);
    return response;
}

// The Success alternative of the response, to be filled by the caller.
template <class Response, class Either>
auto& answer_success(Response& response, vudo_google_proto::Optional<Either> Response::*either) {
    (response.*either).emplace(std::in_place_index<0>);
    return std::get<0>(*(response.*either)).value;
}

}  // namespace live_adapter_glue
