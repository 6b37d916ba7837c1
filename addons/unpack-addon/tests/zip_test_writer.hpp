#pragma once
// ZIP archives made byte by byte for the tests: entries with the name bytes, flags, method, data
// and extra fields they are given, a central directory and an end record, optionally with ZIP64
// records, data ahead of the archive, central headers that name another entry's local header, or
// wrong values where a test wants them.

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace unpack_test {

using Bytes = std::vector<std::uint8_t>;

inline void put(Bytes& bytes, std::uint64_t value, int size) {
    for (int index = 0; index < size; ++index)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * index)));
}

inline Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline std::uint32_t crc_of(const Bytes& data) {
    return static_cast<std::uint32_t>(::crc32(0, data.data(), static_cast<uInt>(data.size())));
}

// Raw Deflate of the data, as zlib makes it.
inline Bytes deflated(const Bytes& data) {
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&stream, data.size()));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

struct TestEntry {
    Bytes name;
    Bytes data;  // as stored (already compressed for other methods)
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
    std::uint32_t crc = 0;
    std::uint64_t uncompressed_size = 0;
    Bytes central_extra;
    std::uint16_t disk = 0;
    // The offset (from the archive's start) that the central header names in place of a local
    // header of the entry's own: the entry then writes no local header and no data.
    std::optional<std::uint64_t> local_at;
    // The compressed size that both headers state, in place of the data's own.
    std::optional<std::uint64_t> stated_size;

    // A stored entry of the name and content, its checksum right.
    static TestEntry stored(const std::string& name, const std::string& content) {
        TestEntry entry;
        entry.name = bytes_of(name);
        entry.data = bytes_of(content);
        entry.crc = crc_of(entry.data);
        entry.uncompressed_size = entry.data.size();
        return entry;
    }
    // A Deflate entry of the name and content.
    static TestEntry deflate(const std::string& name, const Bytes& content) {
        TestEntry entry;
        entry.name = bytes_of(name);
        entry.data = deflated(content);
        entry.method = 8;
        entry.crc = crc_of(content);
        entry.uncompressed_size = content.size();
        return entry;
    }
};

struct ArchiveShape {
    Bytes prefix;
    bool zip64 = false;
    std::uint16_t end_disk = 0;
    std::int64_t directory_offset_shift = 0;
    bool damage_central_signature = false;
    bool damage_local_signature = false;
};

inline Bytes archive_of(const std::vector<TestEntry>& entries, const ArchiveShape& shape = {}) {
    Bytes archive = shape.prefix;
    std::vector<std::uint64_t> offsets;
    for (const TestEntry& entry : entries) {
        offsets.push_back(entry.local_at.value_or(archive.size() - shape.prefix.size()));
        if (entry.local_at) continue;
        put(archive, shape.damage_local_signature ? 0x04034b51 : 0x04034b50, 4);
        put(archive, 20, 2);
        put(archive, entry.flags, 2);
        put(archive, entry.method, 2);
        put(archive, 0, 4);
        put(archive, entry.crc, 4);
        put(archive, entry.stated_size.value_or(entry.data.size()), 4);
        put(archive, entry.uncompressed_size, 4);
        put(archive, entry.name.size(), 2);
        put(archive, 0, 2);
        archive.insert(archive.end(), entry.name.begin(), entry.name.end());
        archive.insert(archive.end(), entry.data.begin(), entry.data.end());
    }
    const std::uint64_t directory_offset = archive.size() - shape.prefix.size();
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const TestEntry& entry = entries[index];
        Bytes extra = entry.central_extra;
        if (shape.zip64) {
            put(extra, 0x0001, 2);
            put(extra, 24, 2);
            put(extra, entry.uncompressed_size, 8);
            put(extra, entry.stated_size.value_or(entry.data.size()), 8);
            put(extra, offsets[index], 8);
        }
        put(archive, shape.damage_central_signature ? 0x02014b51 : 0x02014b50, 4);
        put(archive, 20, 2);
        put(archive, 20, 2);
        put(archive, entry.flags, 2);
        put(archive, entry.method, 2);
        put(archive, 0, 4);
        put(archive, entry.crc, 4);
        put(archive, shape.zip64 ? 0xFFFFFFFF : entry.stated_size.value_or(entry.data.size()), 4);
        put(archive, shape.zip64 ? 0xFFFFFFFF : entry.uncompressed_size, 4);
        put(archive, entry.name.size(), 2);
        put(archive, extra.size(), 2);
        put(archive, 0, 2);
        put(archive, entry.disk, 2);
        put(archive, 0, 2);
        put(archive, 0, 4);
        put(archive, shape.zip64 ? 0xFFFFFFFF : offsets[index], 4);
        archive.insert(archive.end(), entry.name.begin(), entry.name.end());
        archive.insert(archive.end(), extra.begin(), extra.end());
    }
    const std::uint64_t directory_size = archive.size() - shape.prefix.size() - directory_offset;
    const std::uint64_t stated_offset = static_cast<std::uint64_t>(
        static_cast<std::int64_t>(directory_offset) + shape.directory_offset_shift);
    if (shape.zip64) {
        const std::uint64_t record = archive.size() - shape.prefix.size();
        put(archive, 0x06064b50, 4);
        put(archive, 44, 8);
        put(archive, 45, 2);
        put(archive, 45, 2);
        put(archive, shape.end_disk, 4);
        put(archive, 0, 4);
        put(archive, entries.size(), 8);
        put(archive, entries.size(), 8);
        put(archive, directory_size, 8);
        put(archive, stated_offset, 8);
        put(archive, 0x07064b50, 4);
        put(archive, 0, 4);
        put(archive, record, 8);
        put(archive, 1, 4);
    }
    put(archive, 0x06054b50, 4);
    put(archive, shape.zip64 ? 0xFFFF : shape.end_disk, 2);
    put(archive, shape.zip64 ? 0xFFFF : 0, 2);
    put(archive, shape.zip64 ? 0xFFFF : entries.size(), 2);
    put(archive, shape.zip64 ? 0xFFFF : entries.size(), 2);
    put(archive, shape.zip64 ? 0xFFFFFFFF : directory_size, 4);
    put(archive, shape.zip64 ? 0xFFFFFFFF : stated_offset, 4);
    put(archive, 0, 2);
    return archive;
}

// The Info-ZIP Unicode path field for the stored name bytes.
inline Bytes unicode_path_field(const Bytes& stored_name, const std::string& name,
                                std::uint32_t checksum_change = 0) {
    Bytes field;
    put(field, 0x7075, 2);
    put(field, 5 + name.size(), 2);
    field.push_back(1);
    put(field, crc_of(stored_name) ^ checksum_change, 4);
    field.insert(field.end(), name.begin(), name.end());
    return field;
}

}  // namespace unpack_test
