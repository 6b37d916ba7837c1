/*
 * Reads a file to its end and passes the content on in batches through a callback. Pieces gather
 * in one buffer until it holds more than kBatchBound, then the batch goes out and the buffer fills
 * from its start again; the end of the file sends the rest. The span given to the callback is
 * overwritten or freed afterwards, so it must be used during the call. An empty file causes no
 * call.
 */
#include "vudo_compress/gnu_zip_compress_method.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include "vizuzaror_base/errors/io_error.hpp"
#include "vizuzaror_base/errors/option_result.hpp"

namespace vudo_compress {

namespace {

using vizuzaror_base::CrateResult;

constexpr std::size_t kBatchBound = GNUZipCompressMethod::kReadPieceBytes;
// A batch is handed on once it passes the bound, so it never holds more than two pieces.
constexpr std::size_t kPendingMax = 2 * GNUZipCompressMethod::kReadPieceBytes;
constexpr std::size_t kPendingStart = 64u << 10;

// The pending buffer starts at the file's own size (read to its end in one go), within bounds,
// and grows by doubling: a small file costs no 32 MiB allocation.
std::size_t first_capacity(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < 0) return kPendingStart;
    // The extra byte leaves room for the read that reports the end: a file of 100,000 bytes gets
    // 100,001, so that last read still has a byte to ask for and the buffer need not grow.
    const auto wanted = static_cast<std::size_t>(st.st_size) + 1;
    return std::clamp(wanted, kPendingStart, kPendingMax);
}

}  // namespace

CrateResult<void> GNUZipCompressMethod::read_with_closure(const vizuzaror_base::OpenFile& source,
                                                          const WriteClearClosure& write_clear) {
    std::size_t capacity = first_capacity(source.fd());
    auto pending = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    std::size_t length = 0;
    // Captures by reference, so it sees the current buffer even after growth. The length goes back
    // to 0 whether or not the callback succeeded.
    const auto hand_on = [&]() -> CrateResult<void> {
        auto written = write_clear(std::span<const std::uint8_t>(pending.get(), length));
        length = 0;
        if (!written) {
            return std::unexpected(
                VIZ_ERR("closure_write_clear error: " + written.error().debug_text(true)));
        }
        return {};
    };
    for (;;) {
        // A full buffer would make the next read ask for 0 bytes, and its answer of 0 would pass
        // for the end of the file. Batches above the bound were already handed on, so length is at
        // most one piece here and doubling up to kPendingMax always adds room.
        if (length == capacity) {
            const std::size_t grown = std::min(capacity * 2, kPendingMax);
            auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(grown);
            std::copy_n(pending.get(), length, larger.get());
            pending = std::move(larger);
            capacity = grown;
        }
        const std::size_t asked = std::min(kReadPieceBytes, capacity - length);
        const ssize_t n = ::read(source.fd(), pending.get() + length, asked);
        if (n < 0) {
            return std::unexpected(VIZ_ERR(
                "read error: " + vizuzaror_base::IoError::last_os_error().debug_text(true)));
        }
        if (n == 0) {
            if (length > 0) return hand_on();
            return {};
        }
        const auto got = static_cast<std::size_t>(n);
        if (got > asked) {
            return std::unexpected(
                VIZ_ERR("tmp buffer range out error: " + std::to_string(got))
                    .err_back(vizuzaror_base::value_unwrap_position(std::optional<std::size_t>())
                                  .error()));
        }
        length += got;
        if (length > kBatchBound) {
            if (auto handed = hand_on(); !handed) return handed;
        }
    }
}

}  // namespace vudo_compress
