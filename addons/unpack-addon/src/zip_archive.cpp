/*
 * Reads the directory of a zip archive through a file descriptor and checks it before an entry can
 * be fetched. ZipArchive::open finds the end record in the file's tail, prefers a ZIP64 record if
 * there is one, loads the central directory as one block and turns each header into a ZipEntry. It
 * also reads each local header to learn where the data starts, then refuses archives whose parts
 * overlap. ZipArchive::fetch does no reading: it picks an entry by index and refuses those that
 * are encrypted, damaged or packed with an unlisted method. File access goes through read_at, and
 * header fields are parsed with FieldReader.
 */
#include "unpack_addon/zip_archive.hpp"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <span>

#include "unpack_addon/entry_name_text.hpp"

namespace unpack_addon {

namespace {

// Signatures are compared as little-endian numbers, so 0x06054b50 is stored as the bytes 50 4b 05
// 06.
constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
// Sizes of the fixed parts, signature included, without the names, extra fields and comments that
// may follow. They must agree with the fields read below: the end record is 4 + 4 * 2 + 2 * 4 + 2
// = 22 bytes.
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kLocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
// The comment's length is a 16-bit field, so the end record starts at most 22 + 65535 bytes before
// the end of its comment.
constexpr std::size_t kCommentLimit = 0xFFFF;

constexpr const char* kNoEnd = "Could not find central directory end";
constexpr const char* kBadDirectoryPlace = "Invalid central directory size or offset";
constexpr const char* kBadCentralHeader = "Invalid Central Directory header";
constexpr const char* kMultiDisk = "Support for multi-disk files is not implemented";
constexpr const char* kOverlapped = "Overlapped components (possible zip bomb)";

// Little-endian fields of a byte run, never read past its end (a short run reads zeros and
// marks itself).
class FieldReader {
  public:
    explicit FieldReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t take(std::size_t size) {
        // Comparing with what is left, rather than adding size to the position, cannot overflow,
        // because at_ never passes the end.
        if (size > bytes_.size() - at_) {
            short_ = true;
            at_ = bytes_.size();
            return 0;
        }
        std::uint64_t value = 0;
        // The first byte is the lowest: 50 4b read as two bytes gives 0x4b50. A size above 8 would
        // shift past the value's width.
        for (std::size_t index = 0; index < size; ++index)
            value |= std::uint64_t{bytes_[at_ + index]} << (8 * index);
        at_ += size;
        return value;
    }
    std::uint16_t u16() { return static_cast<std::uint16_t>(take(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(take(4)); }
    std::uint64_t u64() { return take(8); }
    // The result points into the reader's bytes and is valid only as long as they are.
    std::span<const std::uint8_t> bytes(std::size_t size) {
        if (size > bytes_.size() - at_) {
            short_ = true;
            at_ = bytes_.size();
            return {};
        }
        const auto part = bytes_.subspan(at_, size);
        at_ += size;
        return part;
    }
    // Once set it stays set, so one check after a run of reads covers them all.
    bool is_short() const { return short_; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool short_ = false;
};

struct DirectoryEnd {
    std::uint64_t position = 0;
    std::uint32_t disk = 0;
    std::uint32_t directory_disk = 0;
    std::uint64_t disk_entries = 0;
    std::uint64_t entries = 0;
    std::uint64_t directory_size = 0;
    std::uint64_t directory_offset = 0;
};

// The block is shorter than asked when the file ends first. Callers must check its size or rely on
// FieldReader giving zeros, which match no signature.
ZipResult<std::vector<std::uint8_t>> read_block(int descriptor, std::uint64_t offset,
                                                std::size_t size) {
    std::vector<std::uint8_t> block(size);
    auto got = read_at(descriptor, offset, block.data(), size);
    if (!got) return std::unexpected(got.error());
    block.resize(*got);
    return block;
}

// The end record: the last signature in the file's tail whose comment fits before the end.
ZipResult<DirectoryEnd> find_end(int descriptor, std::uint64_t file_size) {
    if (file_size < kEndSize) return std::unexpected(ZipError::invalid(kNoEnd));
    const std::uint64_t tail_size = std::min<std::uint64_t>(file_size, kEndSize + kCommentLimit);
    auto tail = read_block(descriptor, file_size - tail_size, tail_size);
    if (!tail) return std::unexpected(tail.error());
    // Walks backwards from the last place where a whole record fits. The decrement happens in the
    // test, so position 0 is tried too: a file of exactly 22 bytes starts at 1 and checks 0.
    for (std::size_t at = tail->size() - kEndSize + 1; at-- > 0;) {
        FieldReader fields(std::span<const std::uint8_t>(*tail).subspan(at));
        if (fields.u32() != kEndSignature) continue;
        DirectoryEnd end;
        end.position = file_size - tail_size + at;
        end.disk = fields.u16();
        end.directory_disk = fields.u16();
        end.disk_entries = fields.u16();
        end.entries = fields.u16();
        end.directory_size = fields.u32();
        end.directory_offset = fields.u32();
        const std::uint16_t comment = fields.u16();
        // A comment running past the file means these four bytes only looked like a signature, so
        // the search goes on. Bytes left over after the comment are allowed.
        if (at + kEndSize + comment > tail->size()) continue;
        return end;
    }
    return std::unexpected(ZipError::invalid(kNoEnd));
}

// The ZIP64 record that the locator before the end record names, in place of the end record's
// values; nothing when there is no locator.
ZipResult<std::optional<DirectoryEnd>> find_zip64_end(int descriptor, const DirectoryEnd& end) {
    // With fewer than 20 bytes ahead of the end record there is no room for a locator, so the
    // plain end record is used.
    if (end.position < kLocatorSize) return std::nullopt;
    auto locator = read_block(descriptor, end.position - kLocatorSize, kLocatorSize);
    if (!locator) return std::unexpected(locator.error());
    FieldReader fields(*locator);
    if (fields.u32() != kZip64LocatorSignature) return std::nullopt;
    const std::uint32_t record_disk = fields.u32();
    std::uint64_t record_offset = fields.u64();
    const std::uint32_t disks = fields.u32();
    // Disks are numbered from 0 but counted from 1, so a single-disk archive has record disk 0 and
    // a count of at most 1.
    if (record_disk != 0 || disks > 1) return std::unexpected(ZipError::unsupported(kMultiDisk));
    const std::uint64_t locator_position = end.position - kLocatorSize;
    // Data before the archive moves the record from where the locator says; it then sits right
    // before the locator.
    if (record_offset + kZip64EndSize > locator_position)
        return std::unexpected(ZipError::invalid(kNoEnd));
    auto record = read_block(descriptor, record_offset, kZip64EndSize);
    if (!record) return std::unexpected(record.error());
    // The stated place is tried first. Only if no record is there is the one right before the
    // locator tried, which fits a record of the fixed size without extra data.
    if (FieldReader(*record).u32() != kZip64EndSignature) {
        record_offset = locator_position - kZip64EndSize;
        record = read_block(descriptor, record_offset, kZip64EndSize);
        if (!record) return std::unexpected(record.error());
        if (FieldReader(*record).u32() != kZip64EndSignature)
            return std::unexpected(ZipError::invalid(kNoEnd));
    }
    // Reads the record again from its start, passing over the signature, the record's own size and
    // two version numbers.
    FieldReader values(*record);
    values.u32();
    values.u64();
    values.u16();
    values.u16();
    DirectoryEnd zip64;
    // The central directory ends where this record starts, not at the plain end record, so open
    // must measure back from here.
    zip64.position = record_offset;
    zip64.disk = values.u32();
    zip64.directory_disk = values.u32();
    zip64.disk_entries = values.u64();
    zip64.entries = values.u64();
    zip64.directory_size = values.u64();
    zip64.directory_offset = values.u64();
    return zip64;
}

// The extra fields of a central header that the reader uses: ZIP64 sizes and offset, the
// Unicode path, the AES marker.
std::optional<ZipError> apply_extra(ZipEntry& entry, std::span<const std::uint8_t> extra,
                                    std::span<const std::uint8_t> raw_name, bool& wide_disk) {
    FieldReader fields(extra);
    // Running out of bytes is the normal end of the loop. A last field that is cut off is ignored,
    // not reported.
    while (!fields.is_short()) {
        const std::uint16_t id = fields.u16();
        const std::uint16_t length = fields.u16();
        if (fields.is_short()) break;
        const auto data = fields.bytes(length);
        if (fields.is_short()) break;
        FieldReader field(data);
        if (id == 0x0001) {
            // The ZIP64 field holds only the values whose 32-bit form is all ones, in this fixed
            // order. If only the header offset is 0xFFFFFFFF, its 8 bytes come first, so reading
            // the sizes regardless would take the wrong bytes.
            if (entry.uncompressed_size == 0xFFFFFFFF) entry.uncompressed_size = field.u64();
            if (entry.compressed_size == 0xFFFFFFFF) entry.compressed_size = field.u64();
            if (entry.header_offset == 0xFFFFFFFF) entry.header_offset = field.u64();
            // On entry the flag says that the header's disk number was 0xFFFF; afterwards it says
            // whether the real number is other than 0. Without a ZIP64 field it stays set, and
            // open refuses the archive.
            if (wide_disk) wide_disk = field.u32() != 0;
        } else if (id == 0x7075 && data.size() >= 5) {
            // One version byte and the four-byte checksum come before the name, hence the minimum
            // of 5.
            field.take(1);
            const std::uint32_t checksum = field.u32();
            const auto name = data.subspan(5);
            // The checksum is of the header's raw name. A mismatch means the name was changed
            // without updating this field, and the whole archive is refused.
            if (checksum != ::crc32(0, raw_name.data(), static_cast<uInt>(raw_name.size())))
                return ZipError::invalid("CRC32 checksum failed on Unicode extra field");
            entry.name = utf8_lossy_text(name);
        } else if (id == 0x9901) {
            entry.has_aes_field = true;
        }
    }
    return std::nullopt;
}

// Where the data of the entry whose local header is at the offset begins, after the header's name
// and extra field; 0 for a header that is missing or damaged.
ZipResult<std::uint64_t> local_data_offset(int descriptor, std::uint64_t header_offset) {
    std::uint8_t header[kLocalSize];
    auto got = read_at(descriptor, header_offset, header, kLocalSize);
    if (!got) return std::unexpected(got.error());
    FieldReader fields(std::span(header, *got));
    if (*got != kLocalSize || fields.u32() != kLocalSignature) return 0;
    // Skips from after the signature to the two lengths at byte 26.
    fields.bytes(22);
    // The lengths come from the local header, as its extra field may differ from the central one.
    // A header at 1000 with a 5-byte name and 28 extra bytes puts the data at 1000 + 30 + 5 + 28 =
    // 1063.
    const std::uint16_t name_length = fields.u16();
    const std::uint16_t extra_length = fields.u16();
    return header_offset + kLocalSize + name_length + extra_length;
}

// Whether any two entries, or an entry and the central directory with the end records, share
// bytes, as no honest archive's do: one local header under many names, or one inside another
// entry's data, makes a small file write without bound. An entry spans its local header and its
// compressed data (a damaged header, which its fetch refuses, only the header's fixed part).
bool overlapped(const std::vector<ZipEntry>& entries, std::uint64_t directory_start,
                std::uint64_t file_size) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
    spans.reserve(entries.size() + 1);
    // One span covers the central directory, the end records and everything after them to the end
    // of the file.
    spans.emplace_back(directory_start, file_size);
    for (const ZipEntry& entry : entries) {
        const std::uint64_t start =
            entry.data_offset != 0 ? entry.data_offset : entry.header_offset + kLocalSize;
        const std::uint64_t size = entry.data_offset != 0 ? entry.compressed_size : 0;
        // The end is capped at the largest value, so a huge compressed size cannot wrap round to a
        // small end and hide an overlap.
        spans.emplace_back(entry.header_offset,
                           size > UINT64_MAX - start ? UINT64_MAX : start + size);
    }
    std::sort(spans.begin(), spans.end());
    std::uint64_t covered = 0;
    for (const auto& [start, end] : spans) {
        // Spans that only touch are fine: 0 to 100 followed by 100 to 180 passes, while a start at
        // 50 does not. Two entries with the same header have equal starts, so the second is
        // caught.
        if (start < covered) return true;
        // No maximum is needed, because a span that gets here starts at or after the previous end.
        covered = end;
    }
    return false;
}

}  // namespace

// Gives fewer bytes than asked only when the file ends first, and that is not an error. pread
// leaves the descriptor's file position alone, so reads do not depend on each other's order.
ZipResult<std::size_t> read_at(int descriptor, std::uint64_t offset, std::uint8_t* data,
                               std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got =
            ::pread(descriptor, data + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(ZipError::io(errno));
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

ZipResult<ZipArchive> ZipArchive::open(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return std::unexpected(ZipError::io(errno));
    ZipArchive archive;
    archive.descriptor_ = descriptor;
    archive.file_size_ = static_cast<std::uint64_t>(status.st_size);
    auto end = find_end(descriptor, archive.file_size_);
    if (!end) return std::unexpected(end.error());
    auto zip64 = find_zip64_end(descriptor, *end);
    if (!zip64) return std::unexpected(zip64.error());
    const DirectoryEnd& directory = *zip64 ? **zip64 : *end;
    // Covers both kinds of end record. An archive on one disk has both disk numbers 0 and as many
    // entries on this disk as in total.
    if (directory.disk != 0 || directory.directory_disk != 0 ||
        directory.disk_entries != directory.entries)
        return std::unexpected(ZipError::unsupported(kMultiDisk));
    // The directory ends where the end records begin; what lies before its stated offset is
    // data ahead of the archive, which shifts every offset.
    if (directory.directory_size > directory.position ||
        directory.directory_offset > directory.position - directory.directory_size)
        return std::unexpected(ZipError::invalid(kBadDirectoryPlace));
    // With the directory ending at 1500, a size of 200 and a stated offset of 1000, it starts at
    // 1300 and the shift is 300. A header stated at 0 is then read at 300. The check above keeps
    // both subtractions from going below zero and the size within the file.
    const std::uint64_t directory_start = directory.position - directory.directory_size;
    const std::uint64_t shift = directory_start - directory.directory_offset;
    auto bytes = read_block(descriptor, directory_start, directory.directory_size);
    if (!bytes) return std::unexpected(bytes.error());
    if (bytes->size() != directory.directory_size)
        return std::unexpected(ZipError::invalid(kBadDirectoryPlace));
    FieldReader fields(*bytes);
    // The count comes from the file and is not yet proven, so the reservation is capped by how
    // many headers the directory's bytes can hold: 460 bytes give at most 10.
    archive.entries_.reserve(
        std::min<std::uint64_t>(directory.entries, directory.directory_size / kCentralSize));
    for (std::uint64_t index = 0; index < directory.entries; ++index) {
        // Also stops a count larger than the directory holds, because reads past the end give 0.
        if (fields.u32() != kCentralSignature)
            return std::unexpected(ZipError::invalid(kBadCentralHeader));
        ZipEntry entry;
        fields.u16();
        fields.u16();
        entry.flags = fields.u16();
        entry.method = fields.u16();
        fields.u32();
        entry.crc32 = fields.u32();
        entry.compressed_size = fields.u32();
        entry.uncompressed_size = fields.u32();
        const std::uint16_t name_length = fields.u16();
        const std::uint16_t extra_length = fields.u16();
        const std::uint16_t comment_length = fields.u16();
        const std::uint16_t disk = fields.u16();
        fields.u16();
        fields.u32();
        entry.header_offset = fields.u32();
        const auto raw_name = fields.bytes(name_length);
        const auto extra = fields.bytes(extra_length);
        fields.bytes(comment_length);
        // Checked before the name and extra field are used, since a short run leaves them empty.
        if (fields.is_short()) return std::unexpected(ZipError::invalid(kBadCentralHeader));
        entry.name =
            entry.flags & ZipEntry::kUtf8Flag ? utf8_lossy_text(raw_name) : cp437_text(raw_name);
        bool wide_disk = disk == 0xFFFF;
        if (auto failure = apply_extra(entry, extra, raw_name, wide_disk))
            return std::unexpected(*failure);
        if ((disk != 0 && disk != 0xFFFF) || wide_disk)
            return std::unexpected(ZipError::unsupported(kMultiDisk));
        // Must come after apply_extra, which may have put in the 64-bit offset. Comparing before
        // adding the shift keeps the sum within the file size, so it cannot wrap.
        if (entry.header_offset > archive.file_size_ - shift)
            return std::unexpected(ZipError::invalid(kBadDirectoryPlace));
        entry.header_offset += shift;
        auto data_offset = local_data_offset(descriptor, entry.header_offset);
        if (!data_offset) return std::unexpected(data_offset.error());
        entry.data_offset = *data_offset;
        archive.entries_.push_back(std::move(entry));
    }
    // Needs the data offsets of all entries, so it runs after the loop.
    if (overlapped(archive.entries_, directory_start, archive.file_size_))
        return std::unexpected(ZipError::invalid(kOverlapped));
    return archive;
}

// Gives a copy of the entry. Encryption is tested first, so an encrypted entry reports the missing
// password even if its header is damaged or its method is not in the list.
ZipResult<ZipEntry> ZipArchive::fetch(std::size_t index) const {
    if (index >= entries_.size())
        return std::unexpected(ZipError{ZipError::Kind::kFileNotFound, {}});
    ZipEntry entry = entries_[index];
    if ((entry.flags & ZipEntry::kEncryptedFlag) || entry.method == kMethodAes ||
        entry.has_aes_field)
        return std::unexpected(ZipError::unsupported("Password required to decrypt file"));
    // The 0 that local_data_offset gave for a damaged header turns into an error only here.
    if (entry.data_offset == 0)
        return std::unexpected(ZipError::invalid("Invalid local file header"));
    switch (entry.method) {
        case kMethodStored:
        case kMethodDeflate:
        case kMethodDeflate64:
        case kMethodBzip2:
        case kMethodLzma:
        case kMethodZstd:
        case kMethodXz:
            return entry;
        default:
            return std::unexpected(ZipError::unsupported("Compression method not supported"));
    }
}

}  // namespace unpack_addon
