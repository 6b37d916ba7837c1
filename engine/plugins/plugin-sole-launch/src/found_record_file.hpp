#pragma once
// A file that a listing of the record directory found, handled as itself: read only when it is
// a regular file (a link or a pipe is no record), removed as the entry it is (a link as the
// link), never by a path that a record stores.

#include <string>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/files/file_set.hpp"

namespace sole_launch {

// The text of a regular file; an error for anything else or an unreadable file.
vizuzaror_base::CrateResult<std::string> read_found_file(
    const vizuzaror_base::FileTypeWithPath& entry);

// Removes the entry at the path; a link is removed, not what it leads to.
vizuzaror_base::CrateResult<void> remove_found_file(const std::string& path);

}  // namespace sole_launch
