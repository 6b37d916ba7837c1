#pragma once
// The content digest of the packing library: a running SHA-256 that is fed byte buffers and
// whole files and finished into 64 lower-case hexadecimal characters, the one-shot digest that
// names cached data (equal bytes give equal names, in every process), and the rule that leaves
// desktop clutter (".DS_Store", "desktop.ini", "Thumbs.db", "__MACOSX") out of digests and
// archives.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/files/open_file.hpp"

namespace vudo_compress {

class CompressSecretMethod {
  public:
    // A fresh digest, from the standard initial values.
    CompressSecretMethod();
    CompressSecretMethod(CompressSecretMethod&&) noexcept;
    CompressSecretMethod& operator=(CompressSecretMethod&&) noexcept;
    ~CompressSecretMethod();

    // Feeds the bytes.
    void append_buffer(std::span<const std::uint8_t> bytes);
    // Feeds the whole file, read in pieces of at most 16 MiB and fed in batches of just over
    // 16 MiB; the file is closed whether the reading succeeded or not. On a read failure what
    // was fed before stays fed.
    vizuzaror_base::CrateResult<void> append_read(vizuzaror_base::OpenFile file);
    // Ends the message and gives the digest text; the digest is used up.
    std::string finalize() &&;

    // The digest text of the bytes alone.
    static std::string secret_byte(std::span<const std::uint8_t> bytes);
    // Whether the path's last component begins with an excluded name, letter case ignored:
    // only that component is tested, never the directories above it.
    static bool exist_exclude_prefix_path(std::string_view path);

  private:
    struct Context;
    std::unique_ptr<Context> context_;
};

}  // namespace vudo_compress
