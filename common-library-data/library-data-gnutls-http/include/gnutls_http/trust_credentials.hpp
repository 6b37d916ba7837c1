#pragma once
// The certificate credentials of GnuTLS client sessions: the system's trusted roots plus an
// optional extra PEM file of authorities, loaded once per file and shared by every session that
// uses them.

#include <gnutls/gnutls.h>

#include <expected>
#include <memory>
#include <optional>
#include <string>

namespace gnutls_http {

// A GnuTLS failure: its code and a text that says what failed.
struct TlsFailure {
    int code = 0;
    std::string text;
};

struct TrustCredentials {
    gnutls_certificate_credentials_t credentials = nullptr;

    TrustCredentials() = default;
    TrustCredentials(const TrustCredentials&) = delete;
    TrustCredentials& operator=(const TrustCredentials&) = delete;
    ~TrustCredentials();

    // The credentials of the extra file (none: the system's roots only), loaded on first use.
    static std::expected<std::shared_ptr<TrustCredentials>, TlsFailure> shared(
        const std::optional<std::string>& extra_authorities_file);
};

// "certificate verify error: " and GnuTLS's words for the verification status of a session.
std::string certificate_status_text(unsigned status);

}  // namespace gnutls_http
