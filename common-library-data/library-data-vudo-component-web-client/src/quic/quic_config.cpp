/*
 * Holds the connection settings, checking the QUIC version and the protocol names before it stores
 * them.
 */
#include "vudo_web_client/quic/quic_config.hpp"

#include <fmt/format.h>

namespace vudo_web_client {

std::expected<QuicConfig, QuicError> QuicConfig::new_version(std::uint32_t version) {
    if (version != 1)
        return std::unexpected(
            QuicError{-1, fmt::format("unsupported QUIC version: {:#x}", version)});
    QuicConfig config;
    config.m_version = version;
    return config;
}

std::expected<void, QuicError> QuicConfig::set_application_protos(std::vector<std::string> protos) {
    if (protos.empty()) return std::unexpected(QuicError{-1, "no application protocol"});
    // ALPN carries a name's length in one byte, so 1 to 255 bytes are allowed. One bad name
    // rejects the whole list, and the earlier list stays.
    for (const std::string& proto : protos)
        if (proto.empty() || proto.size() > 255)
            return std::unexpected(
                QuicError{-1, fmt::format("application protocol of {} bytes", proto.size())});
    m_application_protos = std::move(protos);
    return {};
}

}  // namespace vudo_web_client
