#pragma once
// The settings of a client QUIC connection: version, application protocols, peer verification
// (the system's trusted roots and an extra CA file) and the transport parameters it announces.
// Values left unset keep the QUIC library's defaults.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "vudo_web_client/quic/quic_error.hpp"

namespace vudo_web_client {

struct QuicConfig {
    std::uint32_t m_version = 1;
    std::vector<std::string> m_application_protos;
    bool m_verify_peer = true;
    std::optional<std::string> m_extra_ca_file;

    std::optional<std::uint64_t> m_max_idle_timeout_ms;
    std::optional<std::uint64_t> m_max_recv_udp_payload_size;
    std::optional<std::uint64_t> m_max_send_udp_payload_size;
    std::optional<std::uint64_t> m_initial_max_data;
    std::optional<std::uint64_t> m_initial_max_stream_data_bidi_local;
    std::optional<std::uint64_t> m_initial_max_stream_data_bidi_remote;
    std::optional<std::uint64_t> m_initial_max_stream_data_uni;
    std::optional<std::uint64_t> m_initial_max_streams_bidi;
    std::optional<std::uint64_t> m_initial_max_streams_uni;
    bool m_disable_active_migration = false;

    // A configuration for the QUIC version; only version 1 is spoken.
    static std::expected<QuicConfig, QuicError> new_version(std::uint32_t version);
    // Each protocol 1 to 255 bytes, at least one.
    std::expected<void, QuicError> set_application_protos(std::vector<std::string> protos);
};

}  // namespace vudo_web_client
