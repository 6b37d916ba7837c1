#include "domain_to_ascii.hpp"

#include <unicode/uidna.h>

#include <cstdint>
#include <limits>

namespace node_url_host {

namespace {

// The rules that the URL standard turns off (CheckHyphens, VerifyDnsLength) report these.
constexpr std::uint32_t kIgnored = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                   UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                   UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// Made once and never freed: an ICU IDNA instance may be used from several threads at once.
const UIDNA* uts46() {
    static const UIDNA* const instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        const UIDNA* made =
            uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                                UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE,
                            &status);
        return U_SUCCESS(status) ? made : nullptr;
    }();
    return instance;
}

}  // namespace

std::optional<std::string> domain_to_ascii(std::string_view domain) {
    const UIDNA* idna = uts46();
    if (idna == nullptr || domain.size() > std::numeric_limits<int32_t>::max() / 4)
        return std::nullopt;
    // Mapping can lengthen a name (each label may gain "xn--" and its encoding): a second call
    // takes the length the first one reported.
    std::string ascii(domain.size() * 2 + 16, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        const int32_t length = uidna_nameToASCII_UTF8(
            idna, domain.data(), static_cast<int32_t>(domain.size()), ascii.data(),
            static_cast<int32_t>(ascii.size()), &info, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            ascii.resize(static_cast<std::size_t>(length));
            continue;
        }
        if (U_FAILURE(status) || (info.errors & ~kIgnored) != 0 || length == 0) return std::nullopt;
        ascii.resize(static_cast<std::size_t>(length));
        return ascii;
    }
    return std::nullopt;
}

}  // namespace node_url_host
