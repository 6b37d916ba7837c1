#pragma once
// The last step of packing: a finished tar file becomes a gzip file beside it.

#include <string>
#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vudo_compress {

struct CompressShared {
    // Writes the tar file's gzip (see GNUZipCompress) to the tar path followed by ".gz",
    // created or truncated, and returns that path. The tar file is only read. Synchronous; after
    // a failure the output keeps what was written.
    static vizuzaror_base::CrateResult<std::string> generate_gz_file_from_tar_path(
        std::string_view tar_file_path);
};

}  // namespace vudo_compress
