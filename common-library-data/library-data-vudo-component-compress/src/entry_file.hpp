#pragma once
// Opening a listed file of a packed tree for reading: never through a link that took the
// file's place after the listing, and without waiting for a writer when the entry is a named
// pipe, so a tree of odd entries cannot stall a digest pass or a tar step.

#include <string_view>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/files/open_file.hpp"

namespace vudo_compress::detail {

// Read only; fails as the file layer's read does ("read result error: ").
vizuzaror_base::CrateResult<vizuzaror_base::OpenFile> open_entry_file(std::string_view path);

// Creates or truncates the file and writes the text, never through a link in the file's place.
vizuzaror_base::CrateResult<void> write_new_file(std::string_view path, std::string_view text);

}  // namespace vudo_compress::detail
