#pragma once
// The steps that every message router shares: one stub call with a reply slot and the reply
// decoder of its type, on a worker that has stepped out of its pool, and the answer wrapped into
// the role's send-response wrapper, or the routing's failure.

#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_future_running/runtime_context.hpp"
#include "vudo_base/plugin_function_forms.hpp"
#include "vudo_proto_helpers/trait_convert_field_data.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/proto_rust_method.hpp"

namespace vudo_proto_socket_bridge {

template <class Reply>
struct StubOutcome {
    std::int32_t result = -1;
    ReplySlot<Reply> slot;
};

// Calls call(context, decoder) with a fresh slot of Reply's default that takes only the
// demanded answer, if any; the worker hands its role to a replacement for the length of the call.
template <class Reply, class Call>
StubOutcome<Reply> call_with_reply_slot(Call&& call, std::optional<AnswerDemand> demand = {}) {
    StubOutcome<Reply> outcome;
    outcome.slot.demand = demand;
    vizuzaror_future_running::WorkerStepOut step_out;
    outcome.result =
        call(static_cast<void*>(&outcome.slot),
             static_cast<PluginReplyCallback>(&ProtoRustMethod::set_rust_proto_closure<Reply>));
    return outcome;
}

// The one-text failure of a routing: position, ", ", the stub's prefix, the detail (its result,
// or why there is no reply), ", request: " and the request's multi-line debug text.
vizuzaror_base::CrateError route_failure(std::source_location where, std::string_view prefix,
                                         std::string_view detail, const std::string& request);

// The bytes of the demanded command's failure answer, whose reason is the position, ", ", the
// stub's prefix and why the entry's reply was not taken (or that it stored none); logged.
std::vector<std::uint8_t> refused_answer(std::source_location where, std::string_view prefix,
                                         const AnswerDemand& demand,
                                         const std::optional<vizuzaror_base::CrateError>& refusal);

// The stub's answer as the role's wrapper: a failure when the stub did not reach its entry, or
// when the entry stored no reply and none was demanded. A demanded answer that the entry did
// not give becomes that command's failure answer.
template <class Wrapper, class Reply, class Request>
vizuzaror_base::CrateResult<Wrapper> wrap_reply(StubOutcome<Reply> outcome, const Request& request,
                                                std::string_view prefix,
                                                std::source_location where) {
    if (outcome.result != 0)
        return std::unexpected(route_failure(where, prefix, std::to_string(outcome.result),
                                             request.debug_render(true)));
    if (!outcome.slot.stored && outcome.slot.demand) {
        auto failed = Reply::decode(
            refused_answer(where, prefix, *outcome.slot.demand, outcome.slot.refusal));
        if (!failed) return std::unexpected(std::move(failed.error()));
        return vudo_proto_helpers::from_data_field_value<Wrapper>(*failed);
    }
    if (!outcome.slot.stored)
        return std::unexpected(
            route_failure(where, prefix, "no reply stored", request.debug_render(true)));
    return vudo_proto_helpers::from_data_field_value<Wrapper>(outcome.slot.value);
}

// "<Wrapper> <what>" and the value's one-line debug text without white space, at debug level.
template <class Wrapper, class Value>
void log_routing(std::string_view what, const Value& value) {
    VIZ_LOG_DEBUG("{}{}{}", Wrapper::kStructName, what,
                  vizuzaror_base::BaseString0Method::s_p_0_drop_white(value.debug_text(false)));
}

}  // namespace vudo_proto_socket_bridge
