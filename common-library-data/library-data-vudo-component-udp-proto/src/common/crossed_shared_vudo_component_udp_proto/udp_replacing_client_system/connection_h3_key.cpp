#include "vudo_udp_proto/udp_replacing_client_system/connection_h3_key.hpp"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "connection_udp_socket.hpp"
#include "vizuzaror_base/errors/io_error.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vizuzaror_future_running/arc_native_10_run_time.hpp"
#include "vizuzaror_future_running/runtime_context.hpp"
#include "vudo_web_client/quic/quic_datagram_pump.hpp"

namespace vudo_udp_proto {

using vizuzaror_base::CrateResult;
using vizuzaror_base::IoError;
using vudo_web_client::QuicAddress;
using vudo_web_client::WebUrl;

namespace {

// The addresses of the URL's host with its port, in the resolver's order.
std::expected<std::vector<QuicAddress>, IoError> socket_addresses(const WebUrl& url) {
    if (url.m_host.empty())
        return std::unexpected(IoError::simple("InvalidData", "No host name in the URL"));
    if (!url.m_port)
        return std::unexpected(IoError::simple("InvalidData", "No port number in the URL"));
    addrinfo hints{};
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICSERV;
    if (url.m_host_kind != WebUrl::HostKind::domain) hints.ai_flags |= AI_NUMERICHOST;
    addrinfo* found = nullptr;
    int rv = 0;
    {
        const vizuzaror_future_running::WorkerStepOut step_out;
        rv = getaddrinfo(url.bare_host().c_str(), std::to_string(*url.m_port).c_str(), &hints,
                         &found);
    }
    if (rv != 0) {
        if (rv == EAI_SYSTEM) return std::unexpected(IoError::last_os_error());
        return std::unexpected(IoError::simple(
            "Uncategorized",
            std::string("failed to lookup address information: ") + gai_strerror(rv)));
    }
    std::vector<QuicAddress> addresses;
    for (addrinfo* at = found; at; at = at->ai_next) {
        if (at->ai_family != AF_INET && at->ai_family != AF_INET6) continue;
        QuicAddress address;
        std::memcpy(&address.m_storage, at->ai_addr, at->ai_addrlen);
        address.m_length = at->ai_addrlen;
        addresses.push_back(address);
    }
    freeaddrinfo(found);
    return addresses;
}

// IPv4 before IPv6, then the address bytes in network order, the port, then flow and scope.
std::strong_ordering compare_address(const QuicAddress& a, const QuicAddress& b) {
    if (a.is_v6() != b.is_v6())
        return a.is_v6() ? std::strong_ordering::greater : std::strong_ordering::less;
    if (!a.is_v6()) {
        const auto* x = reinterpret_cast<const sockaddr_in*>(a.addr());
        const auto* y = reinterpret_cast<const sockaddr_in*>(b.addr());
        if (auto c = std::memcmp(&x->sin_addr, &y->sin_addr, 4) <=> 0; c != 0) return c;
        return ntohs(x->sin_port) <=> ntohs(y->sin_port);
    }
    const auto* x = reinterpret_cast<const sockaddr_in6*>(a.addr());
    const auto* y = reinterpret_cast<const sockaddr_in6*>(b.addr());
    if (auto c = std::memcmp(&x->sin6_addr, &y->sin6_addr, 16) <=> 0; c != 0) return c;
    if (auto c = ntohs(x->sin6_port) <=> ntohs(y->sin6_port); c != 0) return c;
    if (auto c = x->sin6_flowinfo <=> y->sin6_flowinfo; c != 0) return c;
    return x->sin6_scope_id <=> y->sin6_scope_id;
}

}  // namespace

CrateResult<ConnectionH3Key> ConnectionH3Key::from_web_url(const WebUrl& url) {
    auto addresses = socket_addresses(url);
    if (!addresses)
        return std::unexpected(
            VIZ_ERR("socket address error: " + addresses.error().debug_text(true)));
    if (addresses->empty()) return std::unexpected(VIZ_ERR("to socket address empty"));
    if (url.m_scheme != "https") return std::unexpected(VIZ_ERR("only support https"));
    ConnectionH3Key key;
    key.m_remote_socket_address = addresses->front();
    if (url.m_host_kind == WebUrl::HostKind::domain) key.m_domain = url.m_host;
    key.m_authority = url.m_authority;
    key.m_scheme = url.m_scheme;
    return key;
}

vizuzaror_base::Task<CrateResult<std::shared_ptr<ConnectionUdpSocket>>>
ConnectionH3Key::generate_udp_socket() const {
    vizuzaror_future_running::Runtime* runtime = vizuzaror_future_running::Runtime::current();
    if (!runtime) {
        const auto cell = vizuzaror_future_running::ref_base_run_time_native_10();
        auto guard = cell.read();
        if (!guard) co_return std::unexpected(std::move(guard.error()));
        if (!**guard) co_return std::unexpected((**guard).error());
        runtime = ***guard;
    }
    auto made = std::make_shared<ConnectionUdpSocket>(*runtime);
    const bool v6 = m_remote_socket_address.is_v6();
    const boost::asio::ip::udp::endpoint bind_to(
        v6 ? boost::asio::ip::udp::v6() : boost::asio::ip::udp::v4(), 0);
    boost::system::error_code error;
    // Made close-on-exec (Asio's open is not), so that no child of the process holds it.
    const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error.assign(errno, boost::system::system_category());
    } else {
        made->socket.assign(bind_to.protocol(), fd, error);
        if (error) ::close(fd);
    }
    if (!error) made->socket.bind(bind_to, error);
    if (!error) made->socket.non_blocking(true, error);
    // Room for the datagrams that arrive while the loop gathers or handles a batch.
    if (!error) vudo_web_client::QuicDatagramPump::prepare_socket(fd);
    if (error) {
        const std::string bound = v6 ? "[::]:0" : "0.0.0.0:0";
        co_return std::unexpected(VIZ_ERR(
            "local udp bind error: " + IoError::from_raw_os_error(error.value()).debug_text(true) +
            ", " + vizuzaror_base::debug_quoted(bound)));
    }
    co_return made;
}

std::string ConnectionH3Key::debug_text(bool pretty) const {
    return vizuzaror_base::DebugStruct("ConnectionH3Key", pretty)
        .field_raw("m_remote_socket_address", m_remote_socket_address.debug_text())
        .field("m_domain", m_domain)
        .field("m_authority", m_authority)
        .field("m_scheme", m_scheme)
        .finish();
}

std::strong_ordering operator<=>(const ConnectionH3Key& a, const ConnectionH3Key& b) {
    if (auto c = compare_address(a.m_remote_socket_address, b.m_remote_socket_address); c != 0)
        return c;
    if (auto c = a.m_domain <=> b.m_domain; c != 0) return c;
    if (auto c = a.m_authority <=> b.m_authority; c != 0) return c;
    return a.m_scheme <=> b.m_scheme;
}

}  // namespace vudo_udp_proto
