#pragma once
// The future routers' one path: the request value goes to the room canvas's entry in a request
// slot, the entry puts the future of the answer in the future slot, and the router awaits it.
// Whatever the request slot still holds is released when the routing ends.

#include <source_location>
#include <string>
#include <utility>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/errors/source_path.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/trait_wrapper_received_request.hpp"

namespace vudo_proto_socket_bridge {

using FutureStub = std::int32_t (*)(void* request_slot, void* future_slot);

// where_failed and where_empty: the positions of the two failures in the router's file.
template <class Request, class Response>
RoutingTask<Response> route_future(Request wrapper, FutureStub stub,
                                   std::source_location where_failed,
                                   std::source_location where_empty) {
    RequestSlot<Request> request_slot(std::move(wrapper));
    FutureSlot<Response> future_slot;
    const std::int32_t result = stub(&request_slot, &future_slot);
    if (result != 0) {
        co_return std::unexpected(vizuzaror_base::CrateError::from_str(
            vizuzaror_base::position_text(where_failed.file_name(), where_failed.line()) + ", " +
            std::string(Request::kStructName) + " error: " + std::to_string(result)));
    }
    if (!future_slot) {
        co_return std::unexpected(vizuzaror_base::option_empty_error(
            vizuzaror_base::TraitSourcePath<FutureSlot<Response>>::struct_name(), where_empty));
    }
    auto future = std::move(*future_slot);
    future_slot.reset();
    auto answer = co_await future;
    request_slot.reset();
    co_return answer;
}

}  // namespace vudo_proto_socket_bridge
