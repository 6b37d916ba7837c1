// SHA-256 through libcrypto's digest context; the result is written as the framework's
// upper-case hex text and lowered.

#include "vudo_compress/compress_secret_method.hpp"

#include <openssl/evp.h>

#include <array>
#include <cstdlib>
#include <utility>

#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vizuzaror_base/values/ascii_case.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vudo_compress/gnu_zip_compress_method.hpp"

namespace vudo_compress {

namespace {

// Tested in this order.
constexpr std::array<std::string_view, 4> kExcludedNames = {".DS_Store", "desktop.ini", "Thumbs.db",
                                                            "__MACOSX"};

}  // namespace

void CompressSecretMethod::ContextFree::operator()(evp_md_ctx_st* context) const {
    EVP_MD_CTX_free(context);
}

CompressSecretMethod::CompressSecretMethod() : context_(EVP_MD_CTX_new()) {
    // Only a failed allocation makes these fail; a digest that cannot start cannot answer.
    if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1) std::abort();
}

CompressSecretMethod::CompressSecretMethod(CompressSecretMethod&&) noexcept = default;
CompressSecretMethod& CompressSecretMethod::operator=(CompressSecretMethod&&) noexcept = default;
CompressSecretMethod::~CompressSecretMethod() = default;

void CompressSecretMethod::append_buffer(std::span<const std::uint8_t> bytes) {
    if (!bytes.empty()) EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size());
}

vizuzaror_base::CrateResult<void> CompressSecretMethod::append_read(vizuzaror_base::OpenFile file) {
    return GNUZipCompressMethod::read_with_closure(
        file, [this](std::span<const std::uint8_t> batch) -> vizuzaror_base::CrateResult<void> {
            append_buffer(batch);
            return {};
        });
}

std::string CompressSecretMethod::finalize() && {
    std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_.get(), digest.data(), &length);
    context_.reset();
    return vizuzaror_base::ascii_lower(vizuzaror_base::StringByteShip::from_byte_to_string_url_safe(
        std::span<const std::uint8_t>(digest.data(), length)));
}

std::string CompressSecretMethod::secret_byte(std::span<const std::uint8_t> bytes) {
    CompressSecretMethod digest;
    digest.append_buffer(bytes);
    return std::move(digest).finalize();
}

bool CompressSecretMethod::exist_exclude_prefix_path(std::string_view path) {
    const std::string last =
        vizuzaror_base::ascii_lower(vizuzaror_base::BaseString0Method::s_p_2_last_name(path));
    for (const std::string_view name : kExcludedNames) {
        if (last.starts_with(vizuzaror_base::ascii_lower(name))) return true;
    }
    return false;
}

}  // namespace vudo_compress
