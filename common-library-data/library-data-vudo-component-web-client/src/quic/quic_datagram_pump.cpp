/*
 * Moves UDP datagrams between a socket and a QuicConnection in bounded batches, and remembers
 * which instant the caller's timer is set for. receive() hands what the socket holds to the
 * connection, and flush() then sends whatever the connection wants out. A datagram that the kernel
 * will not take yet stays in send_buffer_, described by unsent_, and is the first to go on the
 * next flush.
 */
#include "vudo_web_client/quic/quic_datagram_pump.hpp"

#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <span>

namespace vudo_web_client {

// One block serves as kBatchDatagrams slots: datagram i starts at i * kDatagramBytes, the same
// offset in receive()'s two uses of it.
QuicDatagramPump::QuicDatagramPump(PeerSocket socket)
    : socket_(socket),
      receive_buffer_(kDatagramBytes * kBatchDatagrams),
      send_buffer_(kDatagramBytes) {}

// The result is ignored: if the kernel refuses or caps the size, the socket still works with a
// smaller buffer.
void QuicDatagramPump::prepare_socket(int fd) {
    const int bytes = kSocketReceiveBytes;
    (void)::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

QuicDatagramPump::Received QuicDatagramPump::receive(int fd, QuicConnection& quic,
                                                     const QuicAddress& local) {
    Received received;
    std::array<mmsghdr, kBatchDatagrams> messages{};
    std::array<iovec, kBatchDatagrams> vectors{};
    std::array<sockaddr_storage, kBatchDatagrams> sources;
    for (std::size_t i = 0; i < kBatchDatagrams; ++i) {
        vectors[i] = {receive_buffer_.data() + i * kDatagramBytes, kDatagramBytes};
        messages[i].msg_hdr.msg_iov = &vectors[i];
        messages[i].msg_hdr.msg_iovlen = 1;
        messages[i].msg_hdr.msg_name = &sources[i];
    }
    QuicPathInfo path;
    path.m_to = local;
    // Datagrams that come while a batch is handled join this pass instead of the next.
    for (int batch = 0; batch < kBatchesPerPass && !quic.is_closed(); ++batch) {
        // recvmmsg overwrites the name length with the actual address size, so the capacity must
        // be set again before each batch.
        for (auto& message : messages) message.msg_hdr.msg_namelen = sizeof(sockaddr_storage);
        const int count = ::recvmmsg(fd, messages.data(), static_cast<unsigned>(kBatchDatagrams),
                                     MSG_DONTWAIT | MSG_TRUNC, nullptr);
        // An empty socket or an interrupted call ends the pass without an error.
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            received.os_error = errno;
        if (count <= 0) return received;
        received.datagrams += static_cast<std::size_t>(count);
        for (int i = 0; i < count && !quic.is_closed(); ++i) {
            const std::size_t length = messages[i].msg_len;
            // MSG_TRUNC makes msg_len the datagram's real length, so one cut off at the slot's end
            // shows up here and is skipped. Only the first such length is reported.
            if (length > kDatagramBytes) {
                if (!received.oversized) received.oversized = length;
                continue;
            }
            std::memcpy(&path.m_from.m_storage, &sources[i], messages[i].msg_hdr.msg_namelen);
            path.m_from.m_length = messages[i].msg_hdr.msg_namelen;
            auto taken = quic.recv(
                std::span<const std::uint8_t>(receive_buffer_.data() + i * kDatagramBytes, length),
                path);
            if (!taken && !received.refused) received.refused = std::move(taken.error());
        }
        // A batch that is not full means the socket had run dry, which saves a further system
        // call.
        if (static_cast<std::size_t>(count) < kBatchDatagrams) return received;
    }
    return received;
}

QuicDatagramPump::Flushed QuicDatagramPump::flush(int fd, QuicConnection& quic) {
    Flushed flushed;
    for (;;) {
        // While unsent_ is set, send_buffer_ still holds its bytes, so the connection must not
        // write a new packet there.
        if (!unsent_) {
            auto written = quic.send(send_buffer_);
            if (!written) {
                flushed.failed = std::move(written.error());
                return flushed;
            }
            if (!*written) return flushed;
            unsent_ = Unsent{(*written)->first, (*written)->second.m_to};
        }
        const bool addressed = socket_ == PeerSocket::unconnected;
        const ssize_t sent = ::sendto(fd, send_buffer_.data(), unsent_->length, MSG_DONTWAIT,
                                      addressed ? unsent_->to.addr() : nullptr,
                                      addressed ? unsent_->to.m_length : 0);
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return flushed;
        // The failed datagram is dropped and the loop goes on with the next one.
        if (sent < 0) flushed.os_error = errno;
        unsent_.reset();
    }
}

std::optional<QuicDatagramPump::Clock::time_point> QuicDatagramPump::gather_due(
    const Received& received, Clock::time_point now) {
    if (received.datagrams == 0) return std::nullopt;
    return now + kGather;
}

bool QuicDatagramPump::rearm(std::optional<Clock::time_point> due, Clock::time_point now) {
    // An instant that has passed no longer counts as armed. With the timer set for 20 ms and a due
    // time of 50 ms the answer is false, as the earlier wake-up recomputes the due time; a due
    // time of 10 ms gives true.
    if (armed_at_ && *armed_at_ <= now) armed_at_.reset();
    if (!due || (armed_at_ && *armed_at_ <= *due)) return false;
    armed_at_ = due;
    return true;
}

}  // namespace vudo_web_client
