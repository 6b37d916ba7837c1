// SHA-256 through nettle, GnuTLS's own digest library: every deliverable that packs or names data
// links it, among them the add-ons inside Node, which must not bring a second OpenSSL beside
// Node's. The result is written as the framework's upper-case hex text and lowered.

#include "vudo_compress/compress_secret_method.hpp"

#include <nettle/sha2.h>

#include <array>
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

struct CompressSecretMethod::Context {
    sha256_ctx state;
};

CompressSecretMethod::CompressSecretMethod() : context_(std::make_unique<Context>()) {
    sha256_init(&context_->state);
}

CompressSecretMethod::CompressSecretMethod(CompressSecretMethod&&) noexcept = default;
CompressSecretMethod& CompressSecretMethod::operator=(CompressSecretMethod&&) noexcept = default;
CompressSecretMethod::~CompressSecretMethod() = default;

void CompressSecretMethod::append_buffer(std::span<const std::uint8_t> bytes) {
    if (!bytes.empty()) sha256_update(&context_->state, bytes.size(), bytes.data());
}

vizuzaror_base::CrateResult<void> CompressSecretMethod::append_read(vizuzaror_base::OpenFile file) {
    return GNUZipCompressMethod::read_with_closure(
        file, [this](std::span<const std::uint8_t> batch) -> vizuzaror_base::CrateResult<void> {
            append_buffer(batch);
            return {};
        });
}

std::string CompressSecretMethod::finalize() && {
    std::array<std::uint8_t, SHA256_DIGEST_SIZE> digest{};
    sha256_digest(&context_->state, digest.size(), digest.data());
    context_.reset();
    return vizuzaror_base::ascii_lower(
        vizuzaror_base::StringByteShip::from_byte_to_string_url_safe(digest));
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
