// The extraction on archives made byte by byte: what an empty archive leaves (nothing), trees
// with and without directory entries, and what no entry may do: write through a link planted in
// the target, leave a file behind after a failed checksum or past its declared size, keep a
// replaced file's old mode, or share its data with another entry; and thousands of mutated
// archives, none of which writes outside the target.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "test_files.hpp"
#include "unpack_addon/decompress.hpp"
#include "zip_test_writer.hpp"

namespace {

using namespace unpack_addon;
using namespace unpack_test;
namespace fs = std::filesystem;

std::string failure_of(const DecompressResult& result) { return failure_text(result); }

// A failed extraction is recorded with its text and counts as 0 files. EXPECT is used because the
// ASSERT macros return without a value and so cannot stand in a function that returns one.
std::size_t files_of(const DecompressResult& result) {
    const auto* extracted = std::get_if<Extracted>(&result);
    EXPECT_TRUE(extracted) << failure_text(result);
    return extracted ? extracted->file_count : 0;
}

// A directory iterator gives names in no fixed order, so they are sorted before being compared.
// Names with a leading dot are included, so a temporary file left behind would show up.
std::vector<std::string> names_in(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Raw Deflate of `mebibytes` MiB of zeros, and their CRC-32: one mebibyte deflated and fully
// flushed (a byte-aligned run of blocks that needs nothing before it) repeated, then the final
// block.
std::pair<Bytes, std::uint32_t> deflated_zeros(std::size_t mebibytes) {
    const Bytes zeros(1 << 20, 0);
    // The zeroed structure selects zlib's default allocation functions, which must be set before
    // deflateInit2 reads them.
    z_stream stream{};
    // Negative window bits give raw Deflate without the zlib header and trailer, the form in which
    // ZIP entries hold it.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // `run` calls deflate once and does not loop, so the buffer has to hold a whole piece,
    // including the marker that a flush adds.
    Bytes piece(deflateBound(&stream, zeros.size()) + 64);
    const auto run = [&](const Bytes& input, int flush) {
        stream.next_in = const_cast<Bytef*>(input.data());
        stream.avail_in = static_cast<uInt>(input.size());
        stream.next_out = piece.data();
        stream.avail_out = static_cast<uInt>(piece.size());
        deflate(&stream, flush);
        // The result is a copy of what was written, up to where next_out stopped, because the next
        // run writes over the same buffer.
        return Bytes(piece.data(), stream.next_out);
    };
    // The order matters: both runs continue one stream, and finishing ends it. The second run has
    // no input, so it gives only what closes the stream.
    const Bytes flushed = run(zeros, Z_FULL_FLUSH);
    const Bytes last = run({}, Z_FINISH);
    deflateEnd(&stream);
    Bytes out;
    uLong crc = ::crc32(0, nullptr, 0);
    for (std::size_t index = 0; index < mebibytes; ++index) {
        out.insert(out.end(), flushed.begin(), flushed.end());
        // The checksum carries on from the value so far, so after the loop it is that of all the
        // zeros together, without holding them in memory at once.
        crc = ::crc32(crc, zeros.data(), static_cast<uInt>(zeros.size()));
    }
    out.insert(out.end(), last.begin(), last.end());
    return {out, static_cast<std::uint32_t>(crc)};
}

TEST(Extraction, AnEmptyArchiveMakesNothingAndTreesTheirDirectories) {
    TemporaryDirectory directory;
    write_file(directory / "empty.zip", archive_of({}));
    EXPECT_EQ(files_of(decompress_blocking(directory / "empty.zip", directory / "dest")), 0u);
    EXPECT_FALSE(fs::exists(directory / "dest"));
    write_file(
        directory / "tree.zip",
        archive_of({TestEntry::stored("a/b/c.txt", "deep"), TestEntry::stored("only/", ""),
                    TestEntry::stored("data-dir/", "ignored data"),
                    TestEntry::stored("a/../b.txt", "up"), TestEntry::stored("../evil.txt", "x"),
                    TestEntry::stored("link", "target/text")}));
    // Three of the six entries become files: a/b/c.txt, b.txt and link. The two names ending in a
    // slash become directories, even the one with data, and "../evil.txt" is skipped without
    // failing the rest. The missing parent "nested" is made as well.
    EXPECT_EQ(files_of(decompress_blocking(directory / "tree.zip", directory / "nested/dest")), 3u);
    EXPECT_EQ(read_file(directory / "nested/dest/a/b/c.txt"), "deep");
    EXPECT_EQ(read_file(directory / "nested/dest/b.txt"), "up");
    // The entry named link is a plain file that holds the text. Had it become a link, reading it
    // would give nothing, as its target does not exist.
    EXPECT_EQ(read_file(directory / "nested/dest/link"), "target/text");
    EXPECT_TRUE(fs::is_directory(directory / "nested/dest/only"));
    EXPECT_TRUE(fs::is_directory(directory / "nested/dest/data-dir"));
    // This is where "../evil.txt" would land if it were joined to the target.
    EXPECT_FALSE(fs::exists(directory / "nested/evil.txt"));
}

TEST(Extraction, ALinkPlantedInTheTargetIsNeverFollowed) {
    TemporaryDirectory directory;
    fs::create_directories(directory / "dest");
    fs::create_directories(directory / "outside");
    // Two links wait in the target: one where an entry needs a directory on its way, the other at
    // the very name of an entry.
    fs::create_directory_symlink(directory / "outside", directory / "dest/planted");
    fs::create_symlink(directory / "outside/file.txt", directory / "dest/replaced.txt");
    write_file(
        directory / "hostile.zip",
        archive_of({TestEntry::stored("first.txt", "1"), TestEntry::stored("replaced.txt", "2"),
                    TestEntry::stored("planted/inside.txt", "3")}));
    // The planted path comes last, so the two entries before it are already written when the
    // extraction fails, and they stay.
    const auto result = decompress_blocking(directory / "hostile.zip", directory / "dest");
    EXPECT_EQ(failure_of(result), "Error with file " + (directory / "dest/planted/inside.txt") +
                                      ": Too many levels of symbolic links (os error 40)");
    // This covers both links: neither inside.txt nor file.txt was made behind them.
    EXPECT_TRUE(fs::is_empty(directory / "outside"));
    EXPECT_EQ(read_file(directory / "dest/first.txt"), "1");
    // A link at the target's own name is replaced, not written through.
    EXPECT_FALSE(fs::is_symlink(directory / "dest/replaced.txt"));
    EXPECT_EQ(read_file(directory / "dest/replaced.txt"), "2");
    // The target itself may be a link.
    fs::create_directory_symlink(directory / "outside", directory / "linked-dest");
    write_file(directory / "plain.zip", archive_of({TestEntry::stored("x.txt", "through")}));
    EXPECT_EQ(files_of(decompress_blocking(directory / "plain.zip", directory / "linked-dest")),
              1u);
    EXPECT_EQ(read_file(directory / "outside/x.txt"), "through");
}

TEST(Extraction, AFailedChecksumLeavesNoFileAndTheOlderOneAsItWas) {
    TemporaryDirectory directory;
    fs::create_directories(directory / "dest");
    write_file(directory / "dest/kept.txt", bytes_of("older"));
    TestEntry wrong = TestEntry::stored("kept.txt", "newer");
    // Flipping bits of the stated checksum leaves the data readable, so the failure comes only
    // once the data has been read to its end.
    wrong.crc ^= 0xFF;
    TestEntry fresh = TestEntry::stored("fresh.txt", "never");
    fresh.crc ^= 0xFF;
    write_file(directory / "bad.zip", archive_of({TestEntry::stored("good.txt", "ok"), wrong}));
    EXPECT_EQ(failure_of(decompress_blocking(directory / "bad.zip", directory / "dest")),
              "Error with file " + (directory / "dest/kept.txt") + ": Invalid checksum");
    // The old content is still there, so a file is not touched before the checksum of its
    // replacement has matched.
    EXPECT_EQ(read_file(directory / "dest/kept.txt"), "older");
    write_file(directory / "fresh.zip", archive_of({fresh}));
    EXPECT_EQ(failure_of(decompress_blocking(directory / "fresh.zip", directory / "dest")),
              "Error with file " + (directory / "dest/fresh.txt") + ": Invalid checksum");
    EXPECT_FALSE(fs::exists(directory / "dest/fresh.txt"));
    // good.txt came before the failing entry and is not taken back.
    EXPECT_EQ(names_in(directory / "dest"), (std::vector<std::string>{"good.txt", "kept.txt"}))
        << "no temporary file left";
}

TEST(Extraction, EntriesThatShareTheirDataAreRefusedBeforeAnythingIsWritten) {
    // Fifty central headers over the one local header of a mebibyte of zeros.
    std::vector<TestEntry> shared = {TestEntry::deflate("bomb-0.bin", Bytes(1 << 20, 0))};
    for (int index = 1; index < 50; ++index) {
        TestEntry again = shared.front();
        again.name = bytes_of("bomb-" + std::to_string(index) + ".bin");
        // Each copy points at the local header at offset 0, so fifty entries would give 50 MiB out
        // of a single compressed stream.
        again.local_at = 0;
        shared.push_back(again);
    }
    // A local header quoted whole inside the data of the entry before it.
    const TestEntry inner = TestEntry::stored("inner.txt", "quoted");
    Bytes inner_local = archive_of({inner});
    // Only the local header and its data are kept: 30 fixed bytes, 9 of the name and 6 of the data
    // make 45. The central directory and end record after them are cut off.
    inner_local.resize(30 + inner.name.size() + inner.data.size());
    TestEntry outer = TestEntry::stored("outer.txt", "");
    outer.data = inner_local;
    // Checksum and size are set anew for the quoted bytes, so that the outer entry is sound by
    // itself and only the overlap can be refused.
    outer.crc = crc_of(outer.data);
    outer.uncompressed_size = outer.data.size();
    TestEntry quoted = inner;
    // The data of outer.txt begins at 30 + 9 = 39, and the quoted header is the first thing in it.
    quoted.local_at = 30 + outer.name.size();
    // Data said to run on into the central directory.
    TestEntry long_tail = TestEntry::stored("tail.txt", "tail");
    // The data is 4 bytes long, so a stated 40 reaches 36 bytes past its end.
    long_tail.stated_size = 40;
    const std::vector<std::vector<TestEntry>> cases = {
        shared,
        {outer, quoted},
        {TestEntry::stored("first.txt", "1"), long_tail},
    };
    for (std::size_t index = 0; index < cases.size(); ++index) {
        // Each case gets its own directory, so a missing dest speaks for that case alone.
        TemporaryDirectory directory;
        write_file(directory / "overlap.zip", archive_of(cases[index]));
        // The message names the archive and not a target path: the refusal concerns the archive as
        // a whole.
        EXPECT_EQ(failure_of(decompress_blocking(directory / "overlap.zip", directory / "dest")),
                  "Error with file " + (directory / "overlap.zip") +
                      ": invalid Zip archive: Overlapped components (possible zip bomb)")
            << index;
        EXPECT_FALSE(fs::exists(directory / "dest")) << index;
    }
}

TEST(Extraction, AnEntryPastItsDeclaredSizeStopsAndLeavesNoFile) {
    // 200 MiB of zeros that say they are 1,000 bytes, with the checksum of the 200 MiB.
    auto [stream, crc] = deflated_zeros(200);
    // Checked before the stream is moved into the entry below.
    ASSERT_LT(stream.size(), std::size_t{1} << 20);
    TestEntry zeros;
    zeros.name = bytes_of("zeros.bin");
    zeros.method = 8;
    zeros.data = std::move(stream);
    // The checksum is right for the full data, so it could not give the entry away; only the
    // declared size can.
    zeros.crc = crc;
    zeros.uncompressed_size = 1000;
    TemporaryDirectory directory;
    write_file(directory / "lying.zip", archive_of({TestEntry::stored("first.txt", "1"), zeros,
                                                    TestEntry::stored("after.txt", "never")}));
    EXPECT_EQ(failure_of(decompress_blocking(directory / "lying.zip", directory / "dest")),
              "Error with file " + (directory / "dest/zeros.bin") +
                  ": data runs past the entry's uncompressed size of 1000 bytes");
    // The extraction ends at the first failure: first.txt stays, zeros.bin leaves nothing and
    // after.txt is not reached.
    EXPECT_EQ(names_in(directory / "dest"), std::vector<std::string>{"first.txt"});
}

TEST(Extraction, MutatedArchivesWriteNothingOutsideTheTarget) {
    // Names a byte or two away from climbing out ("_" made "." gives ".."), directories, a
    // deflated entry and a link's text.
    const Bytes base = archive_of({
        TestEntry::stored("_./_./up.txt", "up"),
        TestEntry::stored("dir/", ""),
        TestEntry::deflate("dir/deep/file.bin", bytes_of(std::string(300, 'z') + "tail")),
        TestEntry::stored("dir/_./_./_./over.txt", "over"),
        TestEntry::stored("a/_./../b.txt", "b"),
        TestEntry::stored("link", "../../outside"),
    });
    TemporaryDirectory directory("/dev/shm");
    // The target lies two levels below the temporary directory's top. With each "_." turned into
    // "..", the names in the base climb at most two levels above the target, so such a file would
    // land in "a", where the walk at the end finds it.
    const std::string dest = directory / "a/b/dest";
    const std::string source = directory / "mutated.zip";
    // The seed is fixed and the standard defines this generator's output, so each run makes the
    // same archives and a failure can be repeated.
    std::mt19937 random(20240601);
    std::size_t extracted = 0;
    constexpr int kArchives = 3000;
    for (int round = 0; round < kArchives; ++round) {
        Bytes mutated = base;
        // One to four changes for each archive.
        for (unsigned change = random() % 4 + 1; change > 0; --change) {
            const std::size_t at = random() % mutated.size();
            switch (random() % 4) {
                case 0:
                    mutated[at] = static_cast<std::uint8_t>(random());
                    break;
                case 1:
                    // The literal holds five characters that matter in paths or encodings. The
                    // index stops at 4 and so leaves out the terminating NUL.
                    mutated[at] = "./\\\0\xFF"[random() % 5];
                    break;
                case 2:
                    mutated[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                    break;
                default:
                    // Cutting the archive short is kept rare, one time in eight; otherwise this
                    // case changes nothing.
                    if (random() % 8 == 0) mutated.resize(at);
            }
            // A cut at position 0 leaves nothing, and the next change would then take a remainder
            // by zero.
            if (mutated.empty()) break;
        }
        write_file(source, mutated);
        // The target is not emptied between rounds, so later archives also meet the files and
        // directories of earlier ones.
        extracted += std::holds_alternative<Extracted>(decompress_blocking(source, dest));
    }
    // Enough of them get through to extract something, and enough fail.
    EXPECT_GT(extracted, kArchives / 10u);
    // Of 3000 rounds, more than 300 and fewer than 2700 must extract. Outside these bounds the
    // mutations would be too harsh or too mild to show much.
    EXPECT_LT(extracted, kArchives - kArchives / 10u);
    std::vector<std::string> outside;
    // The iterator is written out because leaving out a directory's content needs a call on the
    // iterator itself. Links to directories are not entered by default.
    for (auto walk = fs::recursive_directory_iterator(directory.path());
         walk != fs::recursive_directory_iterator(); ++walk) {
        const std::string path = walk->path().string();
        if (path == dest) {
            // This has to come before the iterator moves on. What lies inside the target is
            // allowed and need not be looked at.
            walk.disable_recursion_pending();
            continue;
        }
        // Besides the archive, only the two directories on the way to the target may exist.
        if (path != source && path != directory / "a" && path != directory / "a/b")
            outside.push_back(path);
    }
    EXPECT_EQ(outside, std::vector<std::string>{});
}

TEST(Extraction, AReplacedFileIsNewWithTheCreationMaskApplied) {
    TemporaryDirectory directory;
    write_file(directory / "one.zip", archive_of({TestEntry::stored("file.txt", "first")}));
    write_file(directory / "two.zip", archive_of({TestEntry::stored("file.txt", "second")}));
    // The mask belongs to the whole process, so the old one is kept and put back after the
    // extractions. A mask of 022 turns 0666 into 0644.
    const mode_t mask = ::umask(022);
    EXPECT_EQ(files_of(decompress_blocking(directory / "one.zip", directory / "dest")), 1u);
    ::chmod((directory / "dest/file.txt").c_str(), 0444);
    // The older file is read-only by now. Writing into it would keep its mode of 0444, while a new
    // file in its place gets 0644.
    EXPECT_EQ(files_of(decompress_blocking(directory / "two.zip", directory / "dest")), 1u);
    ::umask(mask);
    EXPECT_EQ(read_file(directory / "dest/file.txt"), "second");
    struct stat status {};
    ASSERT_EQ(::stat((directory / "dest/file.txt").c_str(), &status), 0);
    // The file type bits are masked off, leaving only the permission bits.
    EXPECT_EQ(status.st_mode & 07777, 0644u);
}

TEST(Extraction, SourceAndTargetFailuresNameTheirPaths) {
    TemporaryDirectory directory;
    EXPECT_EQ(failure_of(decompress_blocking(directory / "missing.zip", directory / "dest")),
              "Error with file " + (directory / "missing.zip") +
                  ": No such file or directory (os error 2)");
    write_file(directory / "text.zip", bytes_of("plain text, no archive"));
    EXPECT_EQ(failure_of(decompress_blocking(directory / "text.zip", directory / "dest")),
              "Error with file " + (directory / "text.zip") +
                  ": invalid Zip archive: Could not find central directory end");
    // A directory already stands where the entry's file should go. It is not replaced, and the
    // message names the target path, where the two failures above name the archive.
    fs::create_directories(directory / "dest/taken");
    write_file(directory / "onto-dir.zip", archive_of({TestEntry::stored("taken", "x")}));
    EXPECT_EQ(failure_of(decompress_blocking(directory / "onto-dir.zip", directory / "dest")),
              "Error with file " + (directory / "dest/taken") + ": Is a directory (os error 21)");
}

}  // namespace
