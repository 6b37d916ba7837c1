#pragma once
// A role's packet processing: every packet that the role's client receives is classified by the
// alternative its envelope carries (client_packet_table.def) and handed on. A request goes to the
// member of the row's kind, which serves it when the role does; a response goes to each member of
// its row in turn, and the first failure ends the packet; a query meant for the hub fails. The
// step answers nothing and keeps no state: the members reply and wake the waiting requesters.
// Its failure is the handler task's result, which the runtime's task wrapper logs.

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/client_packet_row.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/process_received_request.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/process_received_response.hpp"

namespace vudo_web_socket {

namespace detail {

// The meta and envelope of a received packet for a trace record, in the redacting debug form:
// an envelope's JSON would carry signatures and tokens in clear.
std::string client_receive_trace_text(std::string_view role, const DataStreamPacketMeta& meta,
                                      const CommandDataToTarget& envelope);

template <class Launcher, class Message, class W, class... Rest>
vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> offer_response(
    const Launcher& launcher, const Message& message, const DataStreamPacketMeta& meta) {
    using Trait = TraitWebSocketSenderReceiver<Launcher>;
    auto member =
        Trait::template process_with_received_response_wrapper<W>(launcher, message, meta);
    auto taken = co_await member;
    if constexpr (sizeof...(Rest) == 0) {
        co_return taken;
    } else {
        if (!taken) co_return taken;
        auto rest = offer_response<Launcher, Message, Rest...>(launcher, message, meta);
        co_return co_await rest;
    }
}

template <class Launcher, class Message, class W>
vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> offer_request(
    const Launcher& launcher, const Message& message, const DataStreamPacketMeta& meta,
    ClientPacketMembers<W>) {
    using Trait = TraitWebSocketSenderReceiver<Launcher>;
    auto member = Trait::template process_with_received_request_wrapper<W>(launcher, message, meta);
    co_return co_await member;
}

template <class Launcher, class Message, class... W>
vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> offer_response_row(
    const Launcher& launcher, const Message& message, const DataStreamPacketMeta& meta,
    ClientPacketMembers<W...>) {
    auto offered = offer_response<Launcher, Message, W...>(launcher, message, meta);
    co_return co_await offered;
}

template <class Launcher, class Alternative>
vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> offer_alternative(
    const Launcher& launcher, const Alternative& alternative, const DataStreamPacketMeta& meta) {
    using Row = ClientPacketRow<Alternative>;
    if constexpr (Row::kKind == ClientPacketKind::Request) {
        auto offered = offer_request(launcher, alternative.value, meta, typename Row::Members{});
        co_return co_await offered;
    } else if constexpr (Row::kKind == ClientPacketKind::Response) {
        auto offered =
            offer_response_row(launcher, alternative.value, meta, typename Row::Members{});
        co_return co_await offered;
    } else if constexpr (Row::kKind == ClientPacketKind::Refused) {
        co_return std::unexpected(
            VIZ_ERR("receive in client: " +
                    vizuzaror_base::BaseString0Method::s_p_0_last_type(Launcher::kFullTypeName) +
                    ", not expect:\n" + alternative.value.debug_text_pretty()));
    } else {
        const auto& choice = Row::choice(alternative.value);
        if (!choice)
            co_return std::unexpected(vizuzaror_base::option_empty_error(
                vizuzaror_base::TraitSourcePath<std::decay_t<decltype(choice)>>::struct_name(),
                std::source_location::current()));
        auto inner = std::visit(
            [&](const auto& held) { return offer_alternative(launcher, held, meta); }, *choice);
        co_return co_await inner;
    }
}

}  // namespace detail

template <class Launcher>
vizuzaror_base::Task<vizuzaror_base::CrateResult<void>>
TraitWebSocketSenderReceiver<Launcher>::process_packet(
    DataStreamPacketClientSideOf<ProtoPacketData> packet, Launcher launcher) {
    static const CommandDataToTarget kNoEnvelope;
    const CommandDataToTarget& envelope =
        packet.m_packet_content_message ? *packet.m_packet_content_message : kNoEnvelope;
    VIZ_LOG_TRACE(
        "{}", detail::client_receive_trace_text(Launcher::kFullTypeName, packet.m_meta, envelope));
    if (!envelope.to_target_either_data)
        co_return std::unexpected(
            VIZ_ERR("to target data empty")
                .str_back(vizuzaror_base::option_empty_text(
                    vizuzaror_base::TraitSourcePath<
                        std::decay_t<decltype(envelope.to_target_either_data)>>::struct_name())));
    auto handed = std::visit(
        [&](const auto& alternative) {
            return detail::offer_alternative(launcher, alternative, packet.m_meta);
        },
        *envelope.to_target_either_data);
    co_return co_await handed;
}

// The roles' packet processing is compiled once, in the library (role_packet_<role>.cpp): a
// file that instantiated it took about 20 CPU-seconds and 0.8 GB more (a test that did, 1.2 GB).
// `kind` is `extern` here and empty there.
#define VUDO_WEB_SOCKET_ROLE_PACKET(kind, Launcher)                       \
    kind template vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> \
    TraitWebSocketSenderReceiver<Launcher>::process_packet(               \
        DataStreamPacketClientSideOf<ProtoPacketData>, Launcher)

VUDO_WEB_SOCKET_ROLE_PACKET(extern, WebSocketLauncherEngineLive);
VUDO_WEB_SOCKET_ROLE_PACKET(extern, WebSocketLauncherRenderWebPage);
VUDO_WEB_SOCKET_ROLE_PACKET(extern, WebSocketLauncherServiceManager);
VUDO_WEB_SOCKET_ROLE_PACKET(extern, WebSocketLauncherUdpClient);

}  // namespace vudo_web_socket
