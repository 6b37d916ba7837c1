#pragma once
// Extracting a gzip-compressed tar archive into a directory.

#include <string>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace vudo_compress {

class TraitDirectoryDecompress {
  public:
    virtual ~TraitDirectoryDecompress() = default;
    // Extracts into the target directory, created with its parents when missing. The extractor
    // must outlive the future.
    virtual vizuzaror_base::BoxFuture<vizuzaror_base::CrateResult<void>> decompress_to_directory(
        std::string target_directory) const = 0;
};

}  // namespace vudo_compress
