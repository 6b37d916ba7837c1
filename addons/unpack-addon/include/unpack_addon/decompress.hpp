#pragma once
// The extraction of one archive into a directory, start to end on the calling thread: every
// entry in central-directory order, its enclosed name (none: skipped), a directory made for a
// name that ends with a slash, a file for any other (its data streamed through one buffer and
// placed by `ExtractionTarget`). It stops at the first failure; the entries before it stay.
// Permissions, times and link flags of the archive are not applied: a link entry becomes a file
// holding its target's text.

#include <cstdint>
#include <string>
#include <variant>

namespace unpack_addon {

struct Extracted {
    std::size_t file_count = 0;
    std::uint64_t elapsed_ms = 0;
};
// The archive cannot be opened (path: the source).
struct OpenFailed {
    std::string path;
    std::string message;
};
// The reader refuses the archive or an entry (path: the source).
struct ArchiveError {
    std::string path;
    std::string message;
};
// An entry cannot be written or read (path: its target).
struct EntryIoError {
    std::string path;
    std::string message;
};
using DecompressResult = std::variant<Extracted, OpenFailed, ArchiveError, EntryIoError>;

// The copy buffer: larger than a page of the file system for speed; entries still stream.
inline constexpr std::size_t kCopyBufferSize = 256 * 1024;

DecompressResult decompress_blocking(const std::string& src, const std::string& dest);

// "Error with file ", the path, ": " and the message, for a result that is no `Extracted`.
std::string failure_text(const DecompressResult& result);

}  // namespace unpack_addon
