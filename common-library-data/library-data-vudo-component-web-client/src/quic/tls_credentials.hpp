#pragma once
// The certificate credentials of client sessions: the system's trusted roots plus an optional
// extra PEM CA file, loaded once per CA file and shared by the connections that use it.

#include <gnutls/gnutls.h>

#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "vudo_web_client/quic/quic_error.hpp"

namespace vudo_web_client::detail {

struct TlsCredentials {
    gnutls_certificate_credentials_t credentials = nullptr;

    ~TlsCredentials();

    static std::expected<std::shared_ptr<TlsCredentials>, QuicError> shared(
        const std::optional<std::string>& extra_ca_file);
};

}  // namespace vudo_web_client::detail
