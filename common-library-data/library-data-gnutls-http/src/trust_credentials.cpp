#include "gnutls_http/trust_credentials.hpp"

#include <fmt/format.h>

#include <map>
#include <mutex>

namespace gnutls_http {

TrustCredentials::~TrustCredentials() {
    if (credentials) gnutls_certificate_free_credentials(credentials);
}

std::expected<std::shared_ptr<TrustCredentials>, TlsFailure> TrustCredentials::shared(
    const std::optional<std::string>& extra_authorities_file) {
    static std::mutex mutex;
    static auto* loaded = new std::map<std::string, std::shared_ptr<TrustCredentials>>();
    const std::string key = extra_authorities_file.value_or("");
    std::lock_guard lock(mutex);
    if (auto found = loaded->find(key); found != loaded->end()) return found->second;
    auto made = std::make_shared<TrustCredentials>();
    if (const int rv = gnutls_certificate_allocate_credentials(&made->credentials); rv != 0)
        return std::unexpected(TlsFailure{rv, gnutls_strerror(rv)});
    if (const int rv = gnutls_certificate_set_x509_system_trust(made->credentials); rv < 0)
        return std::unexpected(
            TlsFailure{rv, fmt::format("system trust error: {}", gnutls_strerror(rv))});
    if (extra_authorities_file) {
        const int rv = gnutls_certificate_set_x509_trust_file(
            made->credentials, extra_authorities_file->c_str(), GNUTLS_X509_FMT_PEM);
        if (rv <= 0)
            return std::unexpected(TlsFailure{
                rv, fmt::format("ca file error: {}: {}", *extra_authorities_file,
                                rv == 0 ? "no certificate in the file" : gnutls_strerror(rv))});
    }
    loaded->emplace(key, made);
    return made;
}

std::string certificate_status_text(unsigned status) {
    gnutls_datum_t text{};
    if (gnutls_certificate_verification_status_print(status, GNUTLS_CRT_X509, &text, 0) != 0)
        return fmt::format("certificate verify error, status: {}", status);
    std::string out = "certificate verify error: " +
                      std::string(reinterpret_cast<const char*>(text.data), text.size);
    gnutls_free(text.data);
    return out;
}

}  // namespace gnutls_http
