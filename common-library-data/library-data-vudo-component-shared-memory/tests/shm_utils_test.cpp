// Raw screen segments written by our code and read by Python's mmap, made by Python and read by
// our code, rewritten while another thread reads them, and never written into another user's
// object of the same name.

#include "vudo_shared_memory/shm_utils.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <sstream>
#include <thread>

namespace shm_utils = vudo_shared_memory::shm_utils;

namespace {

std::string run_segment_script(const std::string& arguments) {
    const std::string command = std::string("python3 ") + RAW_SCREEN_SEGMENT_PY + " " + arguments;
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
        EXPECT_EQ(pclose(pipe), 0) << command;
    }
    return out;
}

std::map<std::string, std::string> read_outside(const std::string& name) {
    std::map<std::string, std::string> facts;
    std::istringstream lines(run_segment_script("read " + name));
    for (std::string key, value; lines >> key;) {
        std::getline(lines, value);
        facts[key] = value.empty() ? value : value.substr(1);
    }
    return facts;
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char pair[3];
    for (const std::uint8_t byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

// A key of this process, so parallel runs never share a segment; every segment is removed after.
class RawScreenSegment : public ::testing::Test {
  protected:
    const std::uint64_t key = 0xABC000000000ULL + static_cast<std::uint64_t>(getpid());

    std::string name(std::uint32_t index) const { return shm_utils::segment_name(key, index); }
    void TearDown() override {
        for (std::uint32_t index = 0; index < 8; ++index) shm_unlink(name(index).c_str());
    }
};

}  // namespace

TEST(RawScreenSegmentName, KeyInLowerHexIndexInDecimal) {
    EXPECT_EQ(shm_utils::segment_name(255, 3), "/veltrano_screen_ff_3");
    EXPECT_EQ(shm_utils::segment_name(0xFFFFFFFFFFFFFFFFULL, 4294967295U),
              "/veltrano_screen_ffffffffffffffff_4294967295");
}

TEST_F(RawScreenSegment, PythonReadsTheWrittenImageAndOurReaderGetsItBack) {
    const std::vector<std::uint8_t> image{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0xFF};
    ASSERT_TRUE(shm_utils::write_frame_to_shm(key, 0, 2, 2, image.data(), image.size()));
    EXPECT_EQ(shm_utils::last_error_message(), "");
    auto facts = read_outside(name(0));
    EXPECT_EQ(facts["size"], "28");
    EXPECT_EQ(facts["mode"], "600");
    EXPECT_EQ(facts["width"], "2");
    EXPECT_EQ(facts["height"], "2");
    EXPECT_EQ(facts["marker"], "A5A5A5A5");
    EXPECT_EQ(facts["pixels"], hex(image));

    std::vector<std::uint8_t> read;
    std::uint32_t width = 0, height = 0;
    ASSERT_TRUE(shm_utils::read_frame_from_shm(key, 0, read, width, height));
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 2u);
    EXPECT_EQ(read, image);

    // The second write replaces the segment; bytes beyond the frame are ignored.
    const std::vector<std::uint8_t> one{9, 8, 7, 6, 5};
    ASSERT_TRUE(shm_utils::write_frame_to_shm(key, 0, 1, 1, one.data(), one.size()));
    facts = read_outside(name(0));
    EXPECT_EQ(facts["size"], "16");
    EXPECT_EQ(facts["pixels"], "09080706");
}

TEST_F(RawScreenSegment, TooFewBytesFailWithTheSizesAndWriteNothing) {
    const std::vector<std::uint8_t> short_image(3'686'399);
    EXPECT_FALSE(
        shm_utils::write_frame_to_shm(key, 1, 1280, 720, short_image.data(), short_image.size()));
    EXPECT_EQ(shm_utils::last_error_message(),
              "insufficient data_size: 3686399 < frame_size: 3686400 (1280x720x4)");
    std::vector<std::uint8_t> read;
    std::uint32_t width = 0, height = 0;
    EXPECT_FALSE(shm_utils::read_frame_from_shm(key, 1, read, width, height));
    // The text is per thread, and the next call empties it.
    std::thread([] { EXPECT_EQ(shm_utils::last_error_message(), ""); }).join();
    const std::uint8_t pixel[4] = {};
    EXPECT_TRUE(shm_utils::write_frame_to_shm(key, 1, 1, 1, pixel, 4));
    EXPECT_EQ(shm_utils::last_error_message(), "");
}

TEST_F(RawScreenSegment, AnotherUsersObjectOfTheNameIsNotWrittenInto) {
    if (geteuid() != 0) GTEST_SKIP() << "acting as two users needs root";
    constexpr uid_t kOther = 65534, kWriter = 4242;
    const int planted = shm_open(name(6).c_str(), O_CREAT | O_EXCL | O_RDWR, 0666);
    ASSERT_GE(planted, 0);
    ASSERT_EQ(fchmod(planted, 0666), 0);
    ASSERT_EQ(fchown(planted, kOther, kOther), 0);
    close(planted);

    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        const std::uint8_t pixel[4] = {1, 2, 3, 4};
        const bool refused =
            setgid(kWriter) == 0 && setuid(kWriter) == 0 &&
            !shm_utils::write_frame_to_shm(key, 6, 1, 1, pixel, 4) &&
            shm_utils::last_error_message() == "shm_open failed, name: " + name(6) + ", errno: 17";
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat facts {};
    ASSERT_EQ(stat(("/dev/shm" + name(6)).c_str(), &facts), 0);
    EXPECT_EQ(facts.st_uid, kOther);
    EXPECT_EQ(facts.st_size, 0);
}

TEST_F(RawScreenSegment, SizesPastSixtyFourBitsFailTheWriteWithoutASegment) {
    const std::uint8_t pixel[4] = {};
    EXPECT_FALSE(shm_utils::write_frame_to_shm(key, 5, 0xFFFFFFFFu, 0xFFFFFFFFu, pixel, 4));
    EXPECT_EQ(shm_utils::last_error_message(), "frame_size overflow: (4294967295x4294967295x4)");
    EXPECT_FALSE(shm_utils::write_frame_to_shm(key, 5, 0x80000000u, 0x80000000u, pixel, 4));
    EXPECT_EQ(shm_utils::last_error_message(), "frame_size overflow: (2147483648x2147483648x4)");
    std::vector<std::uint8_t> read;
    std::uint32_t width = 0, height = 0;
    EXPECT_FALSE(shm_utils::read_frame_from_shm(key, 5, read, width, height));
}

TEST_F(RawScreenSegment, AnEmptyImageIsAValidSegmentThatReadsAsNothing) {
    ASSERT_TRUE(shm_utils::write_frame_to_shm(key, 2, 0, 7, nullptr, 0));
    auto facts = read_outside(name(2));
    EXPECT_EQ(facts["size"], "12");
    EXPECT_EQ(facts["marker"], "A5A5A5A5");
    std::vector<std::uint8_t> read;
    std::uint32_t width = 1, height = 1;
    EXPECT_FALSE(shm_utils::read_frame_from_shm(key, 2, read, width, height));
    EXPECT_EQ(width, 0u);
    EXPECT_EQ(height, 7u);
}

TEST_F(RawScreenSegment, SegmentsMadeOutsideThatAreShortOrUnfinishedReadAsNothing) {
    struct Case {
        const char* what;
        std::uint32_t width, height;
        std::uint64_t size;
        std::uint32_t marker;
        bool read;
    };
    const Case cases[] = {
        {"a complete 2 x 1 image", 2, 1, 20, shm_utils::kEndMarker, true},
        {"a header announcing more than the segment holds", 64, 64, 100, 0, false},
        {"a marker that stays unset", 2, 1, 20, 0, false},
        {"a torn marker", 2, 1, 20, 0xA5A5A5A4, false},
        {"a segment below the header size", 0, 0, 8, 0, false},
        {"a header whose frame passes 64 bits", 0xFFFFFFFFu, 0xFFFFFFFFu, 20, 0, false},
        {"a header whose frame with the overhead passes 64 bits", 0x80000000u, 0x80000000u, 20, 0,
         false},
    };
    std::uint32_t index = 3;
    for (const Case& c : cases) {
        run_segment_script("make " + name(index) + " " + std::to_string(c.width) + " " +
                           std::to_string(c.height) + " " + std::to_string(c.size) + " " +
                           std::to_string(c.marker));
        // What the vector held before never passes for a frame.
        std::vector<std::uint8_t> read(3, 0xEE);
        std::uint32_t width = 0, height = 0;
        EXPECT_EQ(shm_utils::read_frame_from_shm(key, index, read, width, height), c.read)
            << c.what;
        EXPECT_EQ(read.size(), c.read ? std::size_t{c.width} * c.height * 4u : 0u) << c.what;
        shm_unlink(name(index).c_str());
    }
}

TEST_F(RawScreenSegment, AReaderDuringRewritesOnlySeesWholeImages) {
    constexpr std::uint32_t width = 320, height = 180;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0}, whole{0};
    std::vector<std::uint8_t> first(width * height * 4, 0);
    ASSERT_TRUE(shm_utils::write_frame_to_shm(key, 7, width, height, first.data(), first.size()));
    std::thread reader([&] {
        while (!done.load()) {
            std::vector<std::uint8_t> read;
            std::uint32_t w = 0, h = 0;
            if (!shm_utils::read_frame_from_shm(key, 7, read, w, h)) continue;
            bool same = read.size() == first.size();
            for (const std::uint8_t byte : read) same = same && byte == read.front();
            (same ? whole : torn)++;
        }
    });
    for (int n = 1; n <= 200; ++n) {
        std::vector<std::uint8_t> image(first.size(), static_cast<std::uint8_t>(n));
        ASSERT_TRUE(
            shm_utils::write_frame_to_shm(key, 7, width, height, image.data(), image.size()));
    }
    // One more read after the last write, then stop.
    while (whole.load() == 0) std::this_thread::yield();
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(whole.load(), 0);
}
