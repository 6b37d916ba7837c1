#pragma once
// The self-test of the directory listings: one directory listed once asynchronously and once
// synchronously, with the number of paths and the time of each written as an info record.

#include <string>

#include "vizuzaror_base/errors/crate_error.hpp"

namespace vizuzaror_future_running {

struct FileDirectoryTest {
    // The developer's checkout folder: the home folder, then
    // "shared-file-system/git-project/open-source". Blocks the calling thread on the listing.
    static vizuzaror_base::CrateResult<void> list_file();
    // The same for the given directory. The first failing listing ends it with its error.
    static vizuzaror_base::CrateResult<void> list_file_in(const std::string& directory);
};

}  // namespace vizuzaror_future_running
