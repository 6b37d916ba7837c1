// The connection record's creation, its task (close check and loop), and the steps of a pass.

#include "vudo_udp_proto/udp_replacing_client_system/connection_loop_h3_connection.hpp"

#include <fmt/format.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <utility>

#include "connection_udp_socket.hpp"
#include "vizuzaror_base/async/race.hpp"
#include "vizuzaror_base/errors/io_error.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/files/random_tag.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vizuzaror_base/values/utf8_text.hpp"
#include "vizuzaror_future_running/asio_operation.hpp"
#include "vizuzaror_future_running/crossed_async_sleep.hpp"
#include "vudo_web_client/client_web_builder.hpp"
#include "vudo_web_client/web_client_ca_file.hpp"

namespace vudo_udp_proto {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using vizuzaror_base::IoError;
using vizuzaror_base::Task;
using vudo_web_client::H3Connection;
using vudo_web_client::H3Event;
using vudo_web_client::QuicAddress;
using vudo_web_client::QuicConfig;
using vudo_web_client::QuicConnection;
using vudo_web_client::QuicDatagramPump;

namespace {

constexpr std::uint64_t kCloseCheckSec = 6;

CrateError buffer_index_error(std::string position_message) {
    return CrateError::from_str(position_message)
        .str_back(vizuzaror_base::option_empty_text("Option<&mut [u8]>"));
}

std::string states_text(const QuicConnection& quic) {
    return fmt::format(", is server: {}, is_established: {}, is early: {}", quic.is_server(),
                       quic.is_established(), quic.is_in_early_data());
}

// Waits until the socket is writable (true) or fails.
Task<boost::system::error_code> wait_socket(std::shared_ptr<ConnectionUdpSocket> socket,
                                            boost::asio::socket_base::wait_type kind) {
    ConnectionUdpSocket* raw = socket.get();
    co_return co_await vizuzaror_future_running::asio_operation<boost::system::error_code>(
        raw->runtime, socket,
        [raw, kind](auto handler) { raw->socket.async_wait(kind, std::move(handler)); });
}

// Sets the socket's deadline timer to nudge the loop at the deadline, when the pump says it must
// be set (only for an earlier deadline).
void arm_deadline(ConnectionUdpSocket& socket, QuicDatagramPump& pump,
                  std::optional<QuicConnection::Clock::time_point> deadline,
                  QuicConnection::Clock::time_point now,
                  const std::shared_ptr<ConnectionLoopH3Wake>& wake) {
    if (!pump.rearm(deadline, now)) return;
    socket.deadline_timer.expires_at(*deadline);
    socket.deadline_timer.async_wait([wake](const boost::system::error_code& error) {
        if (!error) wake->nudge();
    });
}

// The header list with names and values decoded, sorted by name, the later value of a repeated
// name kept.
std::string header_map_text(const HeaderList& headers) {
    std::map<std::string, std::string> map;
    for (const auto& header : headers)
        map[vizuzaror_base::utf8_lossy(std::string_view(
            reinterpret_cast<const char*>(header.m_name.data()), header.m_name.size()))] =
            vizuzaror_base::utf8_lossy(std::string_view(
                reinterpret_cast<const char*>(header.m_value.data()), header.m_value.size()));
    return vizuzaror_base::debug_text(map, false);
}

bool has_status(const HeaderList& headers) {
    static constexpr std::string_view kStatus = ":status";
    for (const auto& header : headers)
        if (std::string_view(reinterpret_cast<const char*>(header.m_name.data()),
                             header.m_name.size()) == kStatus)
            return true;
    return false;
}

}  // namespace

std::vector<std::uint8_t> ConnectionLoopH3Connection::generate_connection_id() {
    std::vector<std::uint8_t> id(20);
    vizuzaror_base::CrossedTimeDeprecatedString::random_u8_mut_slice(id);
    return id;
}

Task<CrateResult<
    std::pair<SharedConnectionLoopH3Connection, vizuzaror_base::UnboundedSender<H3Request>>>>
ConnectionLoopH3Connection::from_connection_key(ConnectionH3Key key) {
    auto config = QuicConfig::new_version(1);
    if (!config)
        co_return std::unexpected(
            VIZ_ERR("config version error: " + config.error().debug_text(true)));
    if (auto alpn = config->set_application_protos({"h3"}); !alpn)
        co_return std::unexpected(
            VIZ_ERR("application version error: " + alpn.error().debug_text(true)));
    config->m_verify_peer = true;
    config->m_extra_ca_file = vudo_web_client::WebClientCaFile::from_program_input();
    config->m_max_idle_timeout_ms = 16384;
    config->m_max_recv_udp_payload_size = QuicDatagramPump::kDatagramBytes;
    config->m_max_send_udp_payload_size = QuicDatagramPump::kDatagramBytes;
    config->m_initial_max_data = 8'388'608;
    config->m_initial_max_stream_data_bidi_local = 1'048'576;
    config->m_initial_max_stream_data_bidi_remote = 1'048'576;
    config->m_initial_max_stream_data_uni = 1'048'576;
    config->m_initial_max_streams_bidi = 128;
    config->m_initial_max_streams_uni = 128;
    config->m_disable_active_migration = true;

    std::vector<std::uint8_t> scid = generate_connection_id();
    auto socket = co_await key.generate_udp_socket();
    if (!socket) co_return std::unexpected(std::move(socket.error()));
    boost::system::error_code error;
    const auto bound = (*socket)->socket.local_endpoint(error);
    if (error)
        co_return std::unexpected(
            VIZ_ERR("local udp address error: " +
                    IoError::from_raw_os_error(error.value()).debug_text(true)));
    QuicAddress local;
    std::memcpy(&local.m_storage, bound.data(), bound.size());
    local.m_length = static_cast<socklen_t>(bound.size());
    VIZ_LOG_DEBUG("generate new h3 connection, local: {}, key: {}", local.debug_text(),
                  key.debug_text(true));

    std::optional<std::string_view> server_name;
    if (key.m_domain) server_name = *key.m_domain;
    auto quic =
        QuicConnection::connect(server_name, scid, local, key.m_remote_socket_address, *config);
    if (!quic)
        co_return std::unexpected(VIZ_ERR("connect error: " + quic.error().debug_text(true)));

    auto [sender, receiver] = vizuzaror_base::unbounded_channel<H3Request>();
    ConnectionLoopH3Connection record{
        std::move(key),
        std::move(*config),
        std::move(*quic),
        std::move(*socket),
        local,
        std::move(scid),
        QuicDatagramPump(QuicDatagramPump::PeerSocket::unconnected),
        std::move(receiver),
        std::make_shared<vizuzaror_base::AsyncRwLock<ResponseSenderMap>>(),
        std::make_shared<vizuzaror_base::AsyncRwLock<H3ConnectionSlot>>(),
        std::make_shared<ConnectionLoopH3Wake>(),
    };
    auto shared = std::make_shared<vizuzaror_base::AsyncRwLock<ConnectionLoopH3Connection>>(
        std::move(record));
    co_return std::make_pair(std::move(shared), std::move(sender));
}

Task<CrateResult<void>> ConnectionLoopH3Connection::connection_task(
    SharedConnectionLoopH3Connection connection, SharedConnectionLoopH3Pool pool) {
    // Both futures are made before the co_await: GCC 12 destroys the by-value arguments of
    // coroutine calls made inside a co_await operand a second time.
    auto check = vizuzaror_base::box_future(check_should_close(connection, std::move(pool)));
    auto loop = vizuzaror_base::box_future(loop_connect(connection));
    auto ended = co_await vizuzaror_base::race(std::move(check), std::move(loop));
    co_return std::move(ended.first_won() ? ended.first() : ended.second());
}

Task<CrateResult<void>> ConnectionLoopH3Connection::loop_connect(
    SharedConnectionLoopH3Connection connection) {
    for (;;) {
        // The steps after the receive share one hold of the record: they run in their order
        // all the same, and the close check gets the record between passes.
        auto pass = [](SharedConnectionLoopH3Connection shared) -> Task<CrateResult<void>> {
            {
                auto record = co_await shared->write();
                auto sent = co_await record->send_step();
                if (!sent) co_return sent;
            }
            if (auto received = co_await data_receive(shared); !received) co_return received;
            auto record = co_await shared->write();
            if (auto made = co_await record->create_h3_connection(); !made) co_return made;
            if (auto requested = co_await record->send_request(); !requested) co_return requested;
            co_return co_await record->handle_server_response();
        };
        auto step = pass(connection);
        auto outcome = co_await std::move(step);
        if (!outcome) VIZ_LOG_ERROR("{}", outcome.error().compact());
        // Whichever step failed, a closed connection fails its streams and requests now.
        co_await (co_await connection->write())->fail_when_closed();
    }
}

Task<CrateResult<void>> ConnectionLoopH3Connection::check_should_close(
    SharedConnectionLoopH3Connection connection, SharedConnectionLoopH3Pool pool) {
    for (;;) {
        auto slept = co_await vizuzaror_future_running::CrossedAsyncSleep::from_duration(
            vizuzaror_future_running::CrossedDuration::from_secs(kCloseCheckSec));
        if (!slept) co_return slept;
        auto map = co_await pool->write();
        auto record = co_await connection->read();
        VIZ_LOG_TRACE("before check close");
        if (!record->quic_connection->is_closed()) continue;
        if (map->erase(record->connection_key) == 0)
            co_return std::unexpected(
                CrateError::from_str(VIZ_POS_MSG("connection remove failed: " +
                                                 record->connection_key.debug_text(true)))
                    .str_back(vizuzaror_base::option_empty_text(
                        "Option<(Arc<RwLock<ConnectionLoopH3Connection>>, Sender<H3Request>)>")));
        co_return CrateResult<void>();
    }
}

Task<CrateResult<void>> ConnectionLoopH3Connection::send_step() {
    for (;;) {
        const auto flushed = datagram_pump.flush(udp_socket->descriptor(), *quic_connection);
        if (flushed.failed)
            co_return std::unexpected(
                VIZ_ERR("udp data send error: " + flushed.failed->debug_text(false)));
        if (flushed.os_error)
            co_return std::unexpected(VIZ_ERR(
                "send error: " + IoError::from_raw_os_error(flushed.os_error).debug_text(false)));
        if (!datagram_pump.blocked()) co_return CrateResult<void>();
        // A full socket buffer: the datagram goes once the socket can take it.
        auto waited = udp_socket->watch();
        if (!waited)
            waited = co_await wait_socket(udp_socket, boost::asio::socket_base::wait_write);
        if (waited)
            co_return std::unexpected(VIZ_ERR(
                "send error: " + IoError::from_raw_os_error(waited.value()).debug_text(false)));
    }
}

Task<CrateResult<void>> ConnectionLoopH3Connection::data_receive(
    SharedConnectionLoopH3Connection connection) {
    for (;;) {
        std::shared_ptr<ConnectionUdpSocket> socket;
        std::optional<QuicConnection::Clock::time_point> deadline;
        std::shared_ptr<ConnectionLoopH3Wake> wake;
        bool gather = false;
        {
            auto record = co_await connection->write();
            ConnectionLoopH3Connection& self = *record;
            // What has arrived; after a pass that read some, the read waits for the gathering
            // first.
            bool received = false;
            if (!self.udp_socket->gathering) {
                const auto got = self.datagram_pump.receive(
                    self.udp_socket->descriptor(), *self.quic_connection, self.local_address);
                if (got.os_error)
                    co_return std::unexpected(
                        VIZ_ERR("data_receive error: " +
                                IoError::from_raw_os_error(got.os_error).debug_text(false)));
                if (got.oversized)
                    co_return std::unexpected(buffer_index_error(
                        VIZ_POS_MSG(fmt::format("buffer index error: {}", got.oversized))));
                if (got.refused)
                    co_return std::unexpected(
                        VIZ_ERR("receive error: " + got.refused->debug_text(false)));
                VIZ_LOG_TRACE("received datagrams: {}, key: {}{}", got.datagrams,
                              self.connection_key.debug_text(false),
                              states_text(*self.quic_connection));
                received = got.datagrams > 0;
            }
            if (received) {
                self.udp_socket->gathering = true;
                (void)co_await self.release_body_wakes(QuicConnection::Clock::now());
                co_return CrateResult<void>();
            }
            const auto now = QuicConnection::Clock::now();
            const auto expiry = self.quic_connection->timeout_instant();
            if (expiry && *expiry <= now) {
                self.quic_connection->on_timeout();
                co_return CrateResult<void>();
            }
            if (self.wake->take_nudge()) co_return CrateResult<void>();
            deadline = expiry;
            // The wait ends when a held body is due for its reader.
            if (const auto due = co_await self.release_body_wakes(now))
                if (!deadline || *due < *deadline) deadline = due;
            socket = self.udp_socket;
            wake = self.wake;
            gather = std::exchange(socket->gathering, false);
            if (gather) {
                const auto until = now + QuicDatagramPump::kGather;
                if (!deadline || until < *deadline) deadline = until;
                if (!socket->wait_dropped) socket->unwatch();
            } else if (const auto error = socket->watch(); error) {
                co_return std::unexpected(
                    VIZ_ERR("data_receive error: " +
                            IoError::from_raw_os_error(error.value()).debug_text(false)));
            }
            // The deadline nudges the loop, as a request or a reader's credit does.
            arm_deadline(*socket, self.datagram_pump, deadline, now, wake);
        }
        // The waits hold no lock: the close check and the requesters go on meanwhile.
        if (gather) {
            co_await wake->nudged();
            co_return CrateResult<void>();
        }
        auto readable = wait_socket(socket, boost::asio::socket_base::wait_read);
        auto woken = co_await vizuzaror_base::race(std::move(readable), wake->nudged());
        socket->wait_dropped = !woken.first_won();
        if (!woken.first_won()) co_return CrateResult<void>();
        if (const auto& failed = woken.first(); failed)
            co_return std::unexpected(
                VIZ_ERR("data_receive error: " +
                        IoError::from_raw_os_error(failed.value()).debug_text(false)));
    }
}

Task<std::optional<QuicConnection::Clock::time_point>>
ConnectionLoopH3Connection::release_body_wakes(QuicConnection::Clock::time_point now) {
    std::optional<QuicConnection::Clock::time_point> next;
    auto map = co_await response_sender_map->write();
    for (auto& [stream_id, sender] : *map)
        if (const auto due = sender.body_sender->release_wake(now))
            if (!next || *due < *next) next = due;
    co_return next;
}

Task<CrateResult<void>> ConnectionLoopH3Connection::create_h3_connection() {
    if (quic_connection->is_closed() || !quic_connection->is_established())
        co_return CrateResult<void>();
    auto slot = co_await h3_connection->write();
    if (*slot) co_return CrateResult<void>();
    auto made = H3Connection::with_transport(*quic_connection);
    if (!made)
        co_return std::unexpected(
            VIZ_ERR("config transport error: " + made.error().debug_text(false)));
    slot->emplace(std::move(*made));
    co_return CrateResult<void>();
}

Task<CrateResult<void>> ConnectionLoopH3Connection::send_request() {
    for (const auto& [stream_id, bytes] : wake->take_credits())
        quic_connection->credit_stream(stream_id, bytes);
    if (quic_connection->is_closed() || !quic_connection->is_established())
        co_return CrateResult<void>();
    auto slot = co_await h3_connection->write();
    if (!*slot) co_return CrateResult<void>();
    H3Connection& h3 = ***slot;
    std::optional<CrateError> first;
    for (;;) {
        auto taken = request_receiver.try_recv();
        if (!taken) {
            if (taken.error() == vizuzaror_base::TryRecvError::closed && !first)
                first = VIZ_ERR("request receiver disconnected");
            break;
        }
        H3Request request = std::move(*taken);
        const HeaderList headers = {
            vudo_web_client::H3Header::from_text(":method", "GET"),
            vudo_web_client::H3Header::from_text(":scheme", "https"),
            vudo_web_client::H3Header::from_text(":path", request.m_path),
            vudo_web_client::H3Header::from_text(":authority", request.m_key.m_authority),
            vudo_web_client::H3Header::from_text(
                "user-agent", vudo_web_client::ClientWebBuilder::client_extra_agent() +
                                  " at client udp replaced, " +
                                  vudo_web_client::ClientWebBuilder::client_agent()),
        };
        auto stream = h3.send_request(*quic_connection, headers);
        if (!stream) {
            CrateError error = VIZ_ERR("send request error: " + stream.error().debug_text(false));
            if (request.m_response_sender)
                (void)request.m_response_sender->send(std::unexpected(error));
            if (!first) first = std::move(error);
            continue;
        }
        auto [sender, receiver] = ConnectionLoopH3ResponseSender::make_channel(*stream, wake);
        {
            auto map = co_await response_sender_map->write();
            (*map)[*stream] = std::move(sender);
        }
        if (!request.m_response_sender || !request.m_response_sender->send(std::move(receiver))) {
            if (!first) first = VIZ_ERR(fmt::format("stream id send error, id: {}", *stream));
        }
    }
    if (first) co_return std::unexpected(std::move(*first));
    co_return CrateResult<void>();
}

Task<CrateResult<ConnectionLoopH3ResponseSender>> ConnectionLoopH3Connection::pick_response_sender(
    std::uint64_t stream_id) {
    auto map = co_await response_sender_map->write();
    auto found = map->find(stream_id);
    if (found == map->end())
        co_return std::unexpected(
            CrateError::from_str(
                VIZ_POS_MSG(fmt::format("stream response sender not found: {}", stream_id)))
                .str_back(
                    vizuzaror_base::option_empty_text("Option<&ConnectionLoopH3ResponseSender>")));
    co_return found->second;
}

Task<CrateResult<void>> ConnectionLoopH3Connection::handle_server_response() {
    auto slot = co_await h3_connection->write();
    if (!*slot) co_return CrateResult<void>();
    H3Connection& h3 = ***slot;
    std::optional<CrateError> first;
    auto keep = [&first](CrateError error) {
        if (first) {
            VIZ_LOG_ERROR("{}", error.compact());
        } else {
            first = std::move(error);
        }
    };
    auto forget = [this](std::uint64_t stream_id) -> Task<void> {
        auto map = co_await response_sender_map->write();
        map->erase(stream_id);
    };
    while (auto next = h3.poll(*quic_connection)) {
        auto& [stream_id, event] = *next;
        VIZ_LOG_TRACE("receive h3 event: ({}, {})", stream_id, event.debug_text(false));
        switch (event.m_kind) {
            case H3Event::Kind::headers: {
                auto sender = co_await pick_response_sender(stream_id);
                if (!has_status(event.m_headers)) {
                    CrateError error =
                        CrateError::from_str(VIZ_POS_MSG("status not found"))
                            .str_back(vizuzaror_base::option_empty_text("Option<&h3::Header>"));
                    // A stream whose first header block has no status cannot be answered: its
                    // reader learns why. A later block (trailers) changes nothing.
                    bool first_block = false;
                    if (sender)
                        first_block = (co_await sender->header_sender->write())->has_value();
                    if (first_block) {
                        auto failed = sender->send_header(std::unexpected(error));
                        (void)co_await std::move(failed);
                        (void)sender->send_body(std::unexpected(error));
                        co_await forget(stream_id);
                    }
                    keep(std::move(error));
                    break;
                }
                VIZ_LOG_DEBUG("receiver header: {}", header_map_text(event.m_headers));
                if (!sender) {
                    keep(std::move(sender.error()));
                    break;
                }
                auto delivery = sender->send_header(std::move(event.m_headers));
                if (auto sent = co_await std::move(delivery); !sent) keep(std::move(sent.error()));
                break;
            }
            case H3Event::Kind::data: {
                auto sender = co_await pick_response_sender(stream_id);
                bool reader_gone = false;
                for (;;) {
                    std::vector<std::uint8_t> chunk =
                        h3.take_body(*quic_connection, stream_id,
                                     vudo_web_client::BodyQueueSender::kChunkMaxBytes);
                    if (chunk.empty()) break;
                    if (sender && !reader_gone) {
                        if (auto sent = sender->send_body_bytes(chunk); !sent) {
                            reader_gone = true;
                            keep(std::move(sent.error()));
                        }
                    }
                    h3.give_back_body(std::move(chunk));
                }
                if (!sender) keep(std::move(sender.error()));
                break;
            }
            case H3Event::Kind::finished: {
                auto sender = co_await pick_response_sender(stream_id);
                if (!sender) {
                    keep(std::move(sender.error()));
                    break;
                }
                if (auto sent = sender->send_body(vudo_web_client::BodyChunk()); !sent)
                    keep(std::move(sent.error()));
                co_await forget(stream_id);
                break;
            }
            case H3Event::Kind::reset: {
                CrateError error = VIZ_ERR(fmt::format("reset error: {}", event.m_code));
                if (auto sender = co_await pick_response_sender(stream_id)) {
                    auto failed = sender->send_header(std::unexpected(error));
                    (void)co_await std::move(failed);
                    (void)sender->send_body(std::unexpected(error));
                    co_await forget(stream_id);
                }
                keep(std::move(error));
                break;
            }
            case H3Event::Kind::priority_update:
                VIZ_LOG_ERROR("update: {}, PriorityUpdate", stream_id);
                break;
            case H3Event::Kind::goaway:
                VIZ_LOG_ERROR("go away: {}, GoAway", stream_id);
                break;
        }
    }
    if (first) co_return std::unexpected(std::move(*first));
    co_return CrateResult<void>();
}

Task<void> ConnectionLoopH3Connection::fail_when_closed() {
    if (!quic_connection->is_closed()) co_return;
    const CrateError error = VIZ_ERR("connection closed: " + quic_connection->close_reason() +
                                     ", key: " + connection_key.debug_text(false));
    if (!closed_reported) {
        closed_reported = true;
        VIZ_LOG_DEBUG("{}", error.compact());
        auto map = co_await response_sender_map->write();
        for (auto& [stream_id, sender] : *map) {
            auto failed = sender.send_header(std::unexpected(error));
            (void)co_await std::move(failed);
            (void)sender.send_body(std::unexpected(error));
        }
        map->clear();
    }
    while (auto request = request_receiver.try_recv()) {
        if (request->m_response_sender)
            (void)request->m_response_sender->send(std::unexpected(error));
    }
}

}  // namespace vudo_udp_proto
