#pragma once
// The pool key of one QUIC connection: the server's resolved address, the domain (absent for an
// IP literal), the authority and the scheme. Keys order field by field: IPv4 before IPv6, the
// address bytes, the port; an absent domain first; texts bytewise.

#include <compare>
#include <memory>
#include <optional>
#include <string>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"
#include "vudo_web_client/quic/quic_address.hpp"
#include "vudo_web_client/web_url.hpp"

namespace vudo_udp_proto {

struct ConnectionUdpSocket;

struct ConnectionH3Key {
    vudo_web_client::QuicAddress m_remote_socket_address;
    std::optional<std::string> m_domain;
    std::string m_authority;
    std::string m_scheme;

    // The key of an https URL: its host resolved with its port by the system resolver (the first
    // address counts; the blocking look-up steps out of the worker pool), then the scheme check.
    static vizuzaror_base::CrateResult<ConnectionH3Key> from_web_url(
        const vudo_web_client::WebUrl& url);

    // A UDP socket bound to the unspecified address of the server's family and port 0, on this
    // library's runtime.
    vizuzaror_base::Task<vizuzaror_base::CrateResult<std::shared_ptr<ConnectionUdpSocket>>>
    generate_udp_socket() const;

    std::string debug_text(bool pretty) const;
    friend std::strong_ordering operator<=>(const ConnectionH3Key& a, const ConnectionH3Key& b);
    friend bool operator==(const ConnectionH3Key& a, const ConnectionH3Key& b) {
        return (a <=> b) == std::strong_ordering::equal;
    }
};

}  // namespace vudo_udp_proto
