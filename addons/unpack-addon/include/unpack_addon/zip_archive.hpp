#pragma once
// A ZIP archive read from a file descriptor, after PKWARE's APPNOTE: the end-of-central-directory
// record (and the ZIP64 locator and record), then the central directory as a table of entries.
// Single-disk archives only; data before the archive (a self-extracting stub) is allowed. Names
// are UTF-8 when an entry's language-encoding flag is set, code page 437 otherwise, and an Info-ZIP
// Unicode path field replaces them when its checksum matches the stored name (otherwise the
// archive is refused). Each entry's local header, read when the archive is opened, places its
// data; an archive whose entries share bytes with one another or with the central directory is
// refused then, as Info-ZIP refuses it. Fetching an entry checks what its data needs (no
// password, a method the reader decodes) and that its local header was whole.

#include <cstdint>
#include <string>
#include <vector>

#include "unpack_addon/zip_error.hpp"

namespace unpack_addon {

enum ZipMethod : std::uint16_t {
    kMethodStored = 0,
    kMethodDeflate = 8,
    kMethodDeflate64 = 9,
    kMethodBzip2 = 12,
    kMethodLzma = 14,
    kMethodZstd = 93,
    kMethodXz = 95,
    kMethodAes = 99,
};

struct ZipEntry {
    std::string name;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc32 = 0;
    std::uint64_t compressed_size = 0;
    std::uint64_t uncompressed_size = 0;
    // From the start of the file: the local header, and the entry's data after it (0 when the
    // local header is missing or damaged).
    std::uint64_t header_offset = 0;
    std::uint64_t data_offset = 0;
    bool has_aes_field = false;

    static constexpr std::uint16_t kEncryptedFlag = 1 << 0;
    static constexpr std::uint16_t kEndMarkerFlag = 1 << 1;  // LZMA: the stream ends with a marker
    static constexpr std::uint16_t kUtf8Flag = 1 << 11;
};

class ZipArchive {
  public:
    // The archive on the descriptor (which stays the caller's, open while the archive is used).
    static ZipResult<ZipArchive> open(int descriptor);

    std::size_t size() const { return entries_.size(); }
    int descriptor() const { return descriptor_; }
    std::uint64_t file_size() const { return file_size_; }

    // The entry at the index, its data placed and ready to read: "Password required to decrypt
    // file" for an encrypted one, "Invalid local file header" or "Compression method not
    // supported".
    ZipResult<ZipEntry> fetch(std::size_t index) const;

  private:
    int descriptor_ = -1;
    std::uint64_t file_size_ = 0;
    std::vector<ZipEntry> entries_;
};

// Reads exactly `size` bytes at the offset; the count read short of it at the end of the file,
// or the system's error.
ZipResult<std::size_t> read_at(int descriptor, std::uint64_t offset, std::uint8_t* data,
                               std::size_t size);

}  // namespace unpack_addon
