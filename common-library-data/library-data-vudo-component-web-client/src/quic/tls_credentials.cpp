/*
 * Loads GnuTLS trust credentials on first use and keeps them in a process-wide map keyed by the
 * extra CA file's path, so later connections share them.
 */
#include "tls_credentials.hpp"

#include <fmt/format.h>

#include <map>
#include <mutex>

namespace vudo_web_client::detail {

TlsCredentials::~TlsCredentials() {
    if (credentials) gnutls_certificate_free_credentials(credentials);
}

std::expected<std::shared_ptr<TlsCredentials>, QuicError> TlsCredentials::shared(
    const std::optional<std::string>& extra_ca_file) {
    static std::mutex mutex;
    static auto* loaded = new std::map<std::string, std::shared_ptr<TlsCredentials>>();
    const std::string key = extra_ca_file.value_or("");
    // Held through the load, so two first callers for the same file cannot both load it.
    std::lock_guard lock(mutex);
    if (auto found = loaded->find(key); found != loaded->end()) return found->second;
    // An early return below drops this object, whose destructor frees what was allocated. Failures
    // are not stored, so the next call tries again.
    auto made = std::make_shared<TlsCredentials>();
    if (const int rv = gnutls_certificate_allocate_credentials(&made->credentials); rv != 0)
        return std::unexpected(QuicError{rv, gnutls_strerror(rv)});
    if (const int rv = gnutls_certificate_set_x509_system_trust(made->credentials); rv < 0)
        return std::unexpected(
            QuicError{rv, fmt::format("system trust error: {}", gnutls_strerror(rv))});
    if (extra_ca_file) {
        const int rv = gnutls_certificate_set_x509_trust_file(
            made->credentials, extra_ca_file->c_str(), GNUTLS_X509_FMT_PEM);
        // GnuTLS returns the number of certificates it read, so zero is a failure here too.
        if (rv <= 0)
            return std::unexpected(QuicError{
                rv, fmt::format("ca file error: {}: {}", *extra_ca_file,
                                rv == 0 ? "no certificate in the file" : gnutls_strerror(rv))});
    }
    loaded->emplace(key, made);
    return made;
}

}  // namespace vudo_web_client::detail
