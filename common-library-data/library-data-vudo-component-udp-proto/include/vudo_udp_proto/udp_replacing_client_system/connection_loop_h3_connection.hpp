#pragma once
// One pooled QUIC connection: its record (key, QUIC configuration and connection, UDP socket,
// read buffer, request queue, stream senders, HTTP/3 slot) behind an asynchronous read-write
// lock, and the two halves of its task: the connection loop, whose passes move datagrams, set
// HTTP/3 up, send queued requests and dispatch responses, and the close check, which takes the
// closed connection out of its pool.
//
// A pass: send what the connection has to send; receive what has arrived (the record's
// QuicDatagramPump), or wait, without the record's lock, for a datagram, the connection's expiry,
// a body held for its reader coming due or a nudge (a queued request or body bytes a reader
// took), after a pass that read datagrams for the pump's gathering with the socket unwatched;
// set HTTP/3 up once the handshake is done; give readers' credit and send the queued requests in
// order; dispatch the HTTP/3 events.
// Once the connection is closed every open stream and every queued request fails at once with the
// reason.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "vizuzaror_base/async/async_rw_lock.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/async/unbounded_channel.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_udp_proto/udp_replacing_client_system/connection_h3_key.hpp"
#include "vudo_udp_proto/udp_replacing_client_system/connection_loop_h3_response_sender.hpp"
#include "vudo_udp_proto/udp_replacing_client_system/connection_loop_h3_wake.hpp"
#include "vudo_udp_proto/udp_replacing_client_system/h3_request.hpp"
#include "vudo_web_client/quic/h3_connection.hpp"
#include "vudo_web_client/quic/quic_config.hpp"
#include "vudo_web_client/quic/quic_connection.hpp"
#include "vudo_web_client/quic/quic_datagram_pump.hpp"

namespace vudo_udp_proto {

struct ConnectionLoopH3Connection;
using SharedConnectionLoopH3Connection =
    std::shared_ptr<vizuzaror_base::AsyncRwLock<ConnectionLoopH3Connection>>;

// A pool entry: the record, its queue's sending end and its loop's wake.
struct ConnectionLoopH3PoolEntry {
    SharedConnectionLoopH3Connection connection;
    vizuzaror_base::UnboundedSender<H3Request> request_sender;
    std::shared_ptr<ConnectionLoopH3Wake> wake;
};
using ConnectionLoopH3PoolMap = std::map<ConnectionH3Key, ConnectionLoopH3PoolEntry>;
using SharedConnectionLoopH3Pool =
    std::shared_ptr<vizuzaror_base::AsyncRwLock<ConnectionLoopH3PoolMap>>;

using ResponseSenderMap = std::map<std::uint64_t, ConnectionLoopH3ResponseSender>;
using H3ConnectionSlot = std::optional<std::unique_ptr<vudo_web_client::H3Connection>>;

struct ConnectionLoopH3Connection {
    ConnectionH3Key connection_key;
    vudo_web_client::QuicConfig quic_config;
    std::unique_ptr<vudo_web_client::QuicConnection> quic_connection;
    std::shared_ptr<ConnectionUdpSocket> udp_socket;
    vudo_web_client::QuicAddress local_address;
    std::vector<std::uint8_t> source_connection_id;
    vudo_web_client::QuicDatagramPump datagram_pump;
    vizuzaror_base::UnboundedReceiver<H3Request> request_receiver;
    std::shared_ptr<vizuzaror_base::AsyncRwLock<ResponseSenderMap>> response_sender_map;
    // Declared after quic_connection: the HTTP/3 layer goes first.
    std::shared_ptr<vizuzaror_base::AsyncRwLock<H3ConnectionSlot>> h3_connection;
    std::shared_ptr<ConnectionLoopH3Wake> wake;
    bool closed_reported = false;

    static std::vector<std::uint8_t> generate_connection_id();
    // A new record for the key, and the sending end of its request queue.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<
        std::pair<SharedConnectionLoopH3Connection, vizuzaror_base::UnboundedSender<H3Request>>>>
    from_connection_key(ConnectionH3Key key);

    // The connection task: the close check raced with the loop, the check polled first.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> connection_task(
        SharedConnectionLoopH3Connection connection, SharedConnectionLoopH3Pool pool);
    // Passes for ever; a failed pass is logged and the next one starts.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> loop_connect(
        SharedConnectionLoopH3Connection connection);
    // Every 6 seconds: once the connection is closed, removes its pool entry and ends.
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> check_should_close(
        SharedConnectionLoopH3Connection connection, SharedConnectionLoopH3Pool pool);

    // The steps of a pass; each but data_receive runs on the record locked by the pass.
    vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> send_step();
    static vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> data_receive(
        SharedConnectionLoopH3Connection connection);
    vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> create_h3_connection();
    vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> send_request();
    vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> handle_server_response();
    vizuzaror_base::Task<vizuzaror_base::CrateResult<ConnectionLoopH3ResponseSender>>
    pick_response_sender(std::uint64_t stream_id);
    // Wakes the readers whose held body is due (BodyQueueSender::release_wake); when the next
    // held one is due.
    vizuzaror_base::Task<std::optional<std::chrono::steady_clock::time_point>> release_body_wakes(
        std::chrono::steady_clock::time_point now);
    // Once closed: fails the open streams and the queued requests with the close reason.
    vizuzaror_base::Task<void> fail_when_closed();
};

}  // namespace vudo_udp_proto
