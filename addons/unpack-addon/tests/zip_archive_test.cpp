// The archive reader on archives made byte by byte: names in UTF-8, code page 437 and the Unicode
// path field, ZIP64 records, data ahead of the archive, and each refusal with its text.
#include "unpack_addon/zip_archive.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "test_files.hpp"
#include "zip_test_writer.hpp"

namespace {

using namespace unpack_addon;
using namespace unpack_test;

// The archive of the bytes, opened from a file; the descriptor stays open with the test.
struct OpenedArchive {
    // Members are destroyed in reverse order, after the destructor's body has closed the
    // descriptor, so the file is deleted last.
    TemporaryDirectory directory;
    int descriptor = -1;
    // A placeholder error, since the archive can be opened only in the constructor's body, once
    // the file is written and the descriptor exists.
    ZipResult<ZipArchive> archive = std::unexpected(ZipError::invalid("unopened"));

    explicit OpenedArchive(const Bytes& bytes) {
        write_file(directory / "archive.zip", bytes);
        descriptor = ::open((directory / "archive.zip").c_str(), O_RDONLY);
        archive = ZipArchive::open(descriptor);
    }
    ~OpenedArchive() { ::close(descriptor); }
};

TEST(ZipArchive, NamesInUtf8CodePage437AndTheUnicodePathField) {
    // The literal is split because a hexadecimal escape takes in each hex digit that follows, and
    // the "e" would become part of it.
    TestEntry utf8 = TestEntry::stored(
        "gr\xC3\xBC\xC3\x9F"
        "e.txt",
        "a");
    utf8.flags = ZipEntry::kUtf8Flag;
    // C3 starts a sequence of two bytes, but "(" cannot continue it. The byte becomes the
    // replacement character U+FFFD and the "(" is kept.
    TestEntry broken = TestEntry::stored("bad\xC3(.txt", "b");
    broken.flags = ZipEntry::kUtf8Flag;
    // Without the UTF-8 flag the bytes are read as code page 437: 81, 9B, E1 and B0 are ü, ¢, ß
    // and ░.
    TestEntry cp437 = TestEntry::stored("\x81\x9B\xE1\xB0.txt", "c");
    TestEntry unicode = TestEntry::stored("fallback.txt", "d");
    // The field carries a checksum of the header's name, which is why that name is passed along.
    // When it matches, the field's name replaces the one in the header.
    unicode.central_extra = unicode_path_field(unicode.name, "\xE2\x82\xAC-name.txt");
    OpenedArchive opened(archive_of({utf8, broken, cp437, unicode}));
    ASSERT_TRUE(opened.archive) << opened.archive.error().text();
    ASSERT_EQ(opened.archive->size(), 4u);
    const std::vector<std::string> names = {
        "gr\xC3\xBC\xC3\x9F"
        "e.txt",
        "bad\xEF\xBF\xBD(.txt", "\xC3\xBC\xC2\xA2\xC3\x9F\xE2\x96\x91.txt",
        "\xE2\x82\xAC-name.txt"};
    for (std::size_t index = 0; index < names.size(); ++index) {
        const auto entry = opened.archive->fetch(index);
        ASSERT_TRUE(entry) << entry.error().text();
        EXPECT_EQ(entry->name, names[index]);
    }
}

TEST(ZipArchive, Zip64RecordsAndDataAheadOfTheArchive) {
    for (const bool zip64 : {false, true}) {
        ArchiveShape shape;
        shape.zip64 = zip64;
        // The offsets expected below count from the start of the file, so they include these 1000
        // bytes, with and without ZIP64 records.
        shape.prefix = Bytes(1000, 'x');
        OpenedArchive opened(archive_of(
            {TestEntry::stored("one.txt", "first"), TestEntry::stored("two.txt", "second")},
            shape));
        ASSERT_TRUE(opened.archive) << opened.archive.error().text();
        ASSERT_EQ(opened.archive->size(), 2u);
        const auto second = opened.archive->fetch(1);
        ASSERT_TRUE(second) << second.error().text();
        EXPECT_EQ(second->name, "two.txt");
        EXPECT_EQ(second->compressed_size, 6u);
        EXPECT_EQ(second->uncompressed_size, 6u);
        // The local header of "one.txt" (30 + 7 bytes) and its 5 bytes, then this header.
        EXPECT_EQ(second->header_offset, 1000u + 42u) << zip64;
        // The data follows the second header's 30 fixed bytes and the 7 bytes of "two.txt", at
        // 1079.
        EXPECT_EQ(second->data_offset, 1000u + 42u + 30u + 7u) << zip64;
        // Indexes run from 0 to size - 1, and the first one past them is refused with an error.
        EXPECT_FALSE(opened.archive->fetch(2));
    }
}

TEST(ZipArchive, RefusedArchivesGiveTheReadersTexts) {
    TestEntry unicode = TestEntry::stored("fallback.txt", "d");
    // The last argument makes the field's checksum disagree with the header's name. The archive is
    // then refused, with no falling back to that name.
    unicode.central_extra = unicode_path_field(unicode.name, "other.txt", 1);
    TestEntry far_disk = TestEntry::stored("a.txt", "a");
    // The disk number is wrong in the entry's own header here, and in the end records of the next
    // two shapes. All three give the same text.
    far_disk.disk = 2;
    ArchiveShape other_disk;
    other_disk.end_disk = 1;
    ArchiveShape other_disk64;
    other_disk64.zip64 = true;
    other_disk64.end_disk = 1;
    ArchiveShape beyond;
    // The one-entry archive is far shorter than 5000 bytes, so the directory's stated place lies
    // past its end.
    beyond.directory_offset_shift = 5000;
    ArchiveShape damaged;
    damaged.damage_central_signature = true;
    const auto one = TestEntry::stored("a.txt", "a");
    const std::vector<std::pair<Bytes, std::string>> cases = {
        {bytes_of("this is no archive at all, only text"),
         "invalid Zip archive: Could not find central directory end"},
        {Bytes{}, "invalid Zip archive: Could not find central directory end"},
        {archive_of({one}, other_disk),
         "unsupported Zip archive: Support for multi-disk files is not implemented"},
        {archive_of({one}, other_disk64),
         "unsupported Zip archive: Support for multi-disk files is not implemented"},
        {archive_of({far_disk}),
         "unsupported Zip archive: Support for multi-disk files is not implemented"},
        {archive_of({one}, beyond),
         "invalid Zip archive: Invalid central directory size or offset"},
        {archive_of({one}, damaged), "invalid Zip archive: Invalid Central Directory header"},
        {archive_of({unicode}),
         "invalid Zip archive: CRC32 checksum failed on Unicode extra field"},
    };
    // These refusals come from opening the archive, before an entry is fetched.
    for (const auto& [bytes, text] : cases) {
        OpenedArchive opened(bytes);
        ASSERT_FALSE(opened.archive) << text;
        EXPECT_EQ(opened.archive.error().text(), text);
    }
}

TEST(ZipArchive, FetchingRefusesWhatCannotBeRead) {
    TestEntry encrypted = TestEntry::stored("secret.txt", "s");
    encrypted.flags = ZipEntry::kEncryptedFlag;
    TestEntry aes = TestEntry::stored("aes.txt", "s");
    // The method alone is enough: no encryption flag is set here, yet the text is the same as for
    // the flagged entry.
    aes.method = kMethodAes;
    TestEntry imploded = TestEntry::stored("old.txt", "s");
    imploded.method = 6;
    OpenedArchive opened(
        archive_of({TestEntry::stored("fine.txt", "f"), encrypted, aes, imploded}));
    // Entries that cannot be read do not keep the archive from opening, and the one beside them
    // can still be fetched.
    ASSERT_TRUE(opened.archive) << opened.archive.error().text();
    EXPECT_TRUE(opened.archive->fetch(0));
    const std::vector<std::string> texts = {
        "unsupported Zip archive: Password required to decrypt file",
        "unsupported Zip archive: Password required to decrypt file",
        "unsupported Zip archive: Compression method not supported"};
    for (std::size_t index = 0; index < texts.size(); ++index) {
        // Entry 0 is the readable one, so the refused entries start at 1.
        const auto entry = opened.archive->fetch(index + 1);
        ASSERT_FALSE(entry);
        EXPECT_EQ(entry.error().text(), texts[index]);
    }
    ArchiveShape damaged;
    damaged.damage_local_signature = true;
    OpenedArchive local(archive_of({TestEntry::stored("fine.txt", "f")}, damaged));
    // Opening does not look at the local headers, so the damage shows only when the entry is
    // fetched.
    ASSERT_TRUE(local.archive);
    const auto entry = local.archive->fetch(0);
    ASSERT_FALSE(entry);
    EXPECT_EQ(entry.error().text(), "invalid Zip archive: Invalid local file header");
}

}  // namespace
