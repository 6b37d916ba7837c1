#pragma once
// The chunked reader under the gzip step and the file digest: it reads a file in pieces of at
// most 16 MiB and hands what it collected to a callback whenever more than 16 MiB are pending,
// and once more at the end when anything is left. So every batch but the last holds more than
// 16 MiB (at most 32 MiB), and a file of 16 MiB or less comes as one batch at its end.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/files/open_file.hpp"

namespace vudo_compress {

// Takes one batch; the reader empties its pending buffer after it.
using WriteClearClosure =
    std::function<vizuzaror_base::CrateResult<void>(std::span<const std::uint8_t>)>;

struct GNUZipCompressMethod {
    // The most one read asks for, and the pending size that a batch must pass.
    static constexpr std::size_t kReadPieceBytes = 16u << 20;

    // Reads the file from its current offset to its end. A failed read gives "read error: ";
    // a failed callback gives "closure_write_clear error: " with the callback's error.
    static vizuzaror_base::CrateResult<void> read_with_closure(
        const vizuzaror_base::OpenFile& source, const WriteClearClosure& write_clear);
};

}  // namespace vudo_compress
