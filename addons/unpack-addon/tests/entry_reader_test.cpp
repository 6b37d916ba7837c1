// Entry data read back through the reader for every library method, whatever the size of the
// reads: stored, Deflate, bzip2, LZMA (with and without an end marker), Zstandard (two frames) and
// XZ; then a checksum that does not match, damaged and truncated data, data longer than the
// entry says, and an LZMA dictionary far larger than its entry.
#include "unpack_addon/entry_reader.hpp"

#include <bzlib.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <lzma.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zstd.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "test_files.hpp"
#include "zip_test_writer.hpp"

namespace {

using namespace unpack_addon;
using namespace unpack_test;

// Text with repeats and random bytes, so that every method has work.
Bytes sample(std::size_t size) {
    std::mt19937 random(7);
    Bytes data;
    while (data.size() < size) {
        if (random() % 3 == 0) {
            for (int index = 0; index < 50; ++index)
                data.push_back(static_cast<std::uint8_t>(random()));
        } else {
            const std::string line = "line " + std::to_string(random() % 1000) + " of the sample\n";
            data.insert(data.end(), line.begin(), line.end());
        }
    }
    data.resize(size);
    return data;
}

Bytes bzip2_of(const Bytes& data) {
    Bytes out(data.size() + data.size() / 100 + 600);
    unsigned size = static_cast<unsigned>(out.size());
    BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &size,
                             reinterpret_cast<char*>(const_cast<std::uint8_t*>(data.data())),
                             static_cast<unsigned>(data.size()), 9, 0, 0);
    out.resize(size);
    return out;
}

// The ZIP LZMA header (version 9.20, 5 bytes of properties) and a raw LZMA1 stream, which
// liblzma's raw encoder always ends with a marker (7z's streams without one are in the node
// tests).
Bytes lzma_of(const Bytes& data) {
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    Bytes out(data.size() + 1024);
    std::size_t size = 0;
    lzma_raw_buffer_encode(filters, nullptr, data.data(), data.size(), out.data(), &size,
                           out.size());
    out.resize(size);
    std::uint32_t properties_size = 0;
    lzma_properties_size(&properties_size, &filters[0]);
    Bytes header = {9, 20, static_cast<std::uint8_t>(properties_size), 0};
    header.resize(4 + properties_size);
    lzma_properties_encode(&filters[0], header.data() + 4);
    header.insert(header.end(), out.begin(), out.end());
    return header;
}

Bytes zstd_of(const Bytes& data) {
    // Two frames of the two halves, one after the other.
    Bytes out;
    const auto middle = data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2);
    for (const auto& half : {Bytes(data.begin(), middle), Bytes(middle, data.end())}) {
        Bytes frame(ZSTD_compressBound(half.size()));
        frame.resize(ZSTD_compress(frame.data(), frame.size(), half.data(), half.size(), 3));
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

Bytes xz_of(const Bytes& data) {
    Bytes out(data.size() + 1024);
    std::size_t size = 0;
    lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, data.data(), data.size(), out.data(),
                            &size, out.size());
    out.resize(size);
    return out;
}

TestEntry entry_of(const std::string& name, std::uint16_t method, Bytes stored, const Bytes& data,
                   std::uint16_t flags = 0) {
    TestEntry entry;
    entry.name = bytes_of(name);
    entry.method = method;
    entry.data = std::move(stored);
    entry.flags = flags;
    entry.crc = crc_of(data);
    entry.uncompressed_size = data.size();
    return entry;
}

// Everything the reader gives for the entry at the index, in reads of the size; its failure's
// text instead when it fails.
std::expected<Bytes, std::string> read_all(const std::string& file, std::size_t index,
                                           std::size_t read_size) {
    const int descriptor = ::open(file.c_str(), O_RDONLY);
    auto archive = ZipArchive::open(descriptor);
    if (!archive) return std::unexpected(archive.error().text());
    auto entry = archive->fetch(index);
    if (!entry) return std::unexpected(entry.error().text());
    auto reader = EntryReader::open(*archive, *entry);
    if (!reader) return std::unexpected(reader.error());
    Bytes data;
    Bytes buffer(read_size);
    for (;;) {
        auto count = reader->read(buffer);
        if (!count) {
            ::close(descriptor);
            return std::unexpected(count.error());
        }
        if (*count == 0) break;
        data.insert(data.end(), buffer.begin(), buffer.begin() + static_cast<long>(*count));
    }
    ::close(descriptor);
    return data;
}

TEST(EntryReader, EveryLibraryMethodReadsBackWhateverTheReadSize) {
    const Bytes data = sample(600 * 1024);
    const std::vector<TestEntry> entries = {
        entry_of("stored", kMethodStored, data, data),
        entry_of("deflate", kMethodDeflate, deflated(data), data),
        entry_of("bzip2", kMethodBzip2, bzip2_of(data), data),
        entry_of("lzma-marked", kMethodLzma, lzma_of(data), data, ZipEntry::kEndMarkerFlag),
        entry_of("zstd", kMethodZstd, zstd_of(data), data),
        entry_of("xz", kMethodXz, xz_of(data), data),
        entry_of("empty", kMethodDeflate, deflated({}), {}),
        // No data at all: the reader's input buffer is never allocated.
        entry_of("empty-stored", kMethodStored, {}, {}),
    };
    TemporaryDirectory directory;
    write_file(directory / "all.zip", archive_of(entries));
    for (std::size_t index = 0; index < entries.size(); ++index) {
        for (const std::size_t read_size :
             {std::size_t{1} << 20, std::size_t{4096}, std::size_t{7}}) {
            if (read_size == 7 && index == 2) continue;  // bzip2 one byte at a time takes long
            const auto read = read_all(directory / "all.zip", index, read_size);
            ASSERT_TRUE(read) << index << ": " << read.error();
            const Bytes& expected = entries[index].uncompressed_size == 0 ? Bytes{} : data;
            EXPECT_TRUE(*read == expected) << index << " in reads of " << read_size;
        }
    }
}

TEST(EntryReader, AMismatchedChecksumDamagedAndTruncatedData) {
    const Bytes data = sample(100 * 1024);
    TestEntry wrong_sum = entry_of("wrong-sum", kMethodDeflate, deflated(data), data);
    wrong_sum.crc ^= 1;
    Bytes damaged_stream = deflated(data);
    damaged_stream[0] = 0xFF;
    Bytes truncated = deflated(data);
    truncated.resize(truncated.size() / 2);
    Bytes bad_lzma = lzma_of(data);
    bad_lzma[2] = 4;
    const std::vector<std::pair<TestEntry, std::string>> cases = {
        {wrong_sum, "Invalid checksum"},
        {entry_of("damaged", kMethodDeflate, damaged_stream, data),
         "corrupt deflate stream: invalid block type"},
        {entry_of("truncated", kMethodDeflate, truncated, data),
         "unexpected end of compressed data"},
        {entry_of("bad-lzma", kMethodLzma, bad_lzma, data),
         "LZMA header: unsupported properties size"},
        {entry_of("bad-zstd", kMethodZstd, bytes_of("not zstd at all"), data),
         "corrupt Zstandard stream: Unknown frame descriptor"},
    };
    std::vector<TestEntry> entries;
    for (const auto& [entry, text] : cases) entries.push_back(entry);
    TemporaryDirectory directory;
    write_file(directory / "bad.zip", archive_of(entries));
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const auto read = read_all(directory / "bad.zip", index, 65536);
        ASSERT_FALSE(read) << cases[index].second;
        EXPECT_EQ(read.error(), cases[index].second);
    }
}

TEST(EntryReader, DataPastTheDeclaredSizeFailsAndNoByteBeyondItIsGiven) {
    const Bytes data = sample(5000);
    std::vector<TestEntry> entries = {
        entry_of("stored", kMethodStored, data, data),
        entry_of("deflate", kMethodDeflate, deflated(data), data),
        entry_of("bzip2", kMethodBzip2, bzip2_of(data), data),
        entry_of("zstd", kMethodZstd, zstd_of(data), data),
        entry_of("xz", kMethodXz, xz_of(data), data),
    };
    for (TestEntry& entry : entries) entry.uncompressed_size = 1000;
    TemporaryDirectory directory;
    write_file(directory / "long.zip", archive_of(entries));
    const int descriptor = ::open((directory / "long.zip").c_str(), O_RDONLY);
    auto archive = ZipArchive::open(descriptor);
    ASSERT_TRUE(archive) << archive.error().text();
    for (std::size_t index = 0; index < entries.size(); ++index) {
        for (const std::size_t read_size : {std::size_t{1} << 20, std::size_t{7}}) {
            auto entry = archive->fetch(index);
            ASSERT_TRUE(entry) << entry.error().text();
            auto reader = EntryReader::open(*archive, *entry);
            ASSERT_TRUE(reader) << reader.error();
            Bytes buffer(read_size);
            std::size_t given = 0;
            std::expected<std::size_t, std::string> count;
            while ((count = reader->read(buffer)) && *count > 0) given += *count;
            EXPECT_LE(given, 1000u) << index;
            ASSERT_FALSE(count) << index;
            EXPECT_EQ(count.error(), "data runs past the entry's uncompressed size of 1000 bytes");
        }
    }
    ::close(descriptor);
}

// Reads the first entry of the archive with room for 1 GiB more in the address space, and ends
// the process: status 0 when it reads as the data.
[[noreturn]] void read_with_a_gibibyte_more(const std::string& archive, const Bytes& data) {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    const rlim_t room = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{1} << 30);
    const rlimit limit{room, room};
    ::setrlimit(RLIMIT_AS, &limit);
    const auto read = read_all(archive, 0, 4096);
    if (!read) std::fprintf(stderr, "%s\n", read.error().c_str());
    std::_Exit(read && *read == data ? 0 : 1);
}

// The LZMA properties may ask for a dictionary of 4 GiB for a few bytes; none larger than the entry
// is allocated, so the entry reads in a child whose address space has room for 1 GiB more
// (sanitizers reserve far more address space than any such limit would leave).
TEST(EntryReader, AnLzmaDictionaryIsNoLargerThanItsEntry) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' address space takes no limit";
#endif
    const Bytes data = sample(5000);
    Bytes stream = lzma_of(data);
    // The dictionary size: the four bytes after the lc/lp/pb byte of the properties.
    for (std::size_t at = 5; at < 9; ++at) stream[at] = 0xFF;
    TemporaryDirectory directory;
    write_file(directory / "huge-dictionary.zip",
               archive_of({entry_of("lzma", kMethodLzma, stream, data, ZipEntry::kEndMarkerFlag)}));
    EXPECT_EXIT(read_with_a_gibibyte_more(directory / "huge-dictionary.zip", data),
                ::testing::ExitedWithCode(0), "");
}

}  // namespace
