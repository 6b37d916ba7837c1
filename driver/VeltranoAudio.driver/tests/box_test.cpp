// The box: acquisition kept in host storage across processes, identify, the name, and the icon.

#include <fstream>
#include <sstream>

#include "hosted_driver.hpp"
#include "outside_tool.hpp"
#include "test_process.hpp"

using namespace veltrano_test;

namespace {

// The path of the probe program, fixed by the build through a macro.
const std::string kProbe = VELTRANO_HOST_PROBE;

// What another process hosting the bundle with the storage folder sees.
std::string probe(const std::string& storage) {
    // Just the output is kept, so a probe that fails shows up as a text that does not match.
    return test_support::run_capture({kProbe, kBuiltBundle, storage}).out;
}

// Counts the lines that hold the text anywhere; a line that holds it twice counts once.
std::size_t count_lines(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(),
        [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

}  // namespace

TEST(VeltranoBox, AnEmptyStorageLeavesTheBoxAcquired) {
    test_support::in_fresh_process([&] {
        Scratch scratch;
        // Object 3 is the device and 2 the box. While the box is acquired the plug-in lists the
        // device and owns both, and the box lists the device as its own.
        EXPECT_EQ(probe(scratch / "storage"), "dev# 3\nownd 3 2\nbdv# 3\nbxon 1\n");
    });
}

TEST(VeltranoBox, ReleasingTheBoxIsStoredNotifiedAndSeenByANewProcess) {
    test_support::in_fresh_process([&] {
        Scratch scratch;
        const std::string storage = scratch / "storage";
        {
            // The block ends this hosted driver before the storage file is read and another
            // process hosts the bundle on the same folder.
            HostedDriver hosted(storage);
            ASSERT_TRUE(hosted);
            // Made before the set, so that the notices it causes are recorded.
            NoticeRecord notices(hosted.host());
            EXPECT_EQ(hosted.set<UInt32>(kBox, code("bxon"), 0), 0);
            // The write is waited for, since the set need not have reached the storage by the time
            // it returns.
            EXPECT_TRUE(hosted.host().calls().wait_for_line("WriteToStorage box acquired false: 0",
                                                            std::chrono::seconds(5)));
            auto box = notices.wait_for(kBox, code("bxon"));
            ASSERT_TRUE(box);
            // The box sends one notice that names both of its changed properties, in this order;
            // the plug-in's device list is notified on the plug-in object.
            EXPECT_EQ(box->selectors, (std::vector<UInt32>{code("bxon"), code("bdv#")}));
            EXPECT_TRUE(notices.wait_for(kPlugIn, code("dev#")));

            // 9 is no right answer, so a size of 0 below proves that the driver wrote it.
            UInt32 size = 9;
            EXPECT_EQ(hosted.size(kPlugIn, code("dev#"), &size), 0);
            EXPECT_EQ(size, 0u);
            EXPECT_EQ(hosted.size(kPlugIn, code("ownd"), &size), 0);
            EXPECT_EQ(size, 4u);
            // With the box released the device leaves the owned objects and the box itself, object
            // 2, stays: one id of 4 bytes.
            EXPECT_EQ(hosted.ids(kPlugIn, code("ownd"), 8), (std::vector<AudioObjectID>{2}));
            EXPECT_EQ(hosted.size(kBox, code("bdv#"), &size), 0);
            EXPECT_EQ(size, 0u);
            EXPECT_EQ(hosted.ids(kBox, code("bdv#"), 4), (std::vector<AudioObjectID>{}));
            EXPECT_EQ(hosted.value<UInt32>(kBox, code("bxon")), 0u);
            // The device itself still answers.
            EXPECT_EQ(hosted.value<UInt32>(kDevice, code("livn")), 1u);

            // The same value again: no storage write and no notice.
            const auto writes = count_lines(hosted.host().calls().snapshot(), "WriteToStorage");
            const auto notified = notices.entries().size();
            EXPECT_EQ(hosted.set<UInt32>(kBox, code("bxon"), 0), 0);
            EXPECT_EQ(hosted.set<UInt32>(kBox, code("iden"), 1), 0);  // a later notice to wait for
            EXPECT_TRUE(notices.wait_for(kBox, code("iden")));
            EXPECT_EQ(count_lines(hosted.host().calls().snapshot(), "WriteToStorage"), writes);
            // The one new entry is the identify notice; a notice for the repeated release would
            // make it two.
            EXPECT_EQ(notices.entries().size(), notified + 1);
        }
        // The storage file is a property list another implementation reads.
        std::ifstream file(storage + "/com.veltrano.mac.audio.driver.plist");
        std::stringstream text;
        text << file.rdbuf();
        // Python prints a plist boolean as False and an integer as 0, so the text below also
        // proves that the flag is stored as a boolean.
        const auto read = outside_tool::run(
            "python3 -c 'import plistlib,sys; print(plistlib.load(sys.stdin.buffer))'", text.str());
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, "{'box acquired': False}\n");

        // The new process starts from the stored flag: no device in either list, and the box as
        // the one owned object.
        EXPECT_EQ(probe(storage), "dev# \nownd 2\nbdv# \nbxon 0\n");
    });
}

// Numbers count as false at 0 and true otherwise, so 7 gives 1. The string is not taken as a flag:
// its text is 0, yet the box comes up acquired, as it does with empty storage.
TEST(VeltranoBox, StorageHoldingANumberIsReadAsTheFlag) {
    test_support::in_fresh_process([&] {
        Scratch scratch;
        for (const auto& [stored, expected] :
             {std::pair{"<integer>0</integer>", "bxon 0"},
              std::pair{"<integer>7</integer>", "bxon 1"}, std::pair{"<false/>", "bxon 0"},
              std::pair{"<string>0</string>", "bxon 1"}}) {
            // All cases share this folder; opening the file for writing drops the content of the
            // case before.
            const std::string storage = scratch / "storage";
            std::filesystem::create_directories(storage);
            // The stream is a temporary that closes at the end of this statement, so the whole
            // file is on disk before the probe reads it.
            std::ofstream(storage + "/com.veltrano.mac.audio.driver.plist")
                << "<plist version=\"1.0\"><dict><key>box acquired</key>" << stored
                << "</dict></plist>";
            EXPECT_NE(probe(storage).find(expected), std::string::npos) << stored;
        }
    });
}

TEST(VeltranoBox, IdentifyIsLoggedAndNotifiedTwoSecondsLater) {
    test_support::in_fresh_process([&] {
        Scratch scratch;
        HostedDriver hosted(scratch / "storage");
        ASSERT_TRUE(hosted);
        NoticeRecord notices(hosted.host());
        // Taken before the set, so the span measured below includes the call itself.
        const auto set_at = std::chrono::steady_clock::now();
        EXPECT_EQ(hosted.set<UInt32>(kBox, code("iden"), 1), 0);
        EXPECT_TRUE(hosted.host().calls().wait_for_line(
            "system log 5: The identify property has been set on "
            "the Box implemented by the VeltranoAudio driver.",
            std::chrono::seconds(5)));
        // The long wait leaves room for a slow machine; the check on the time below sets just a
        // lower bound.
        auto identify = notices.wait_for(kBox, code("iden"), std::chrono::seconds(20));
        ASSERT_TRUE(identify);
        EXPECT_GE(identify->at - set_at, std::chrono::seconds(2));
        // A wrong size is still logged, and refused.
        hosted.host().calls().clear();
        // Two bytes where the property takes four.
        EXPECT_EQ(hosted.set<UInt16>(kBox, code("iden"), 1), kAudioHardwareBadPropertySizeError);
        EXPECT_TRUE(hosted.host().calls().wait_for_line("system log 5: The identify property",
                                                        std::chrono::seconds(5)));
    });
}

TEST(VeltranoBox, TheNameIsKeptRetainedAndOnlyAStringIsTaken) {
    test_support::in_fresh_process([&] {
        Scratch scratch;
        HostedDriver hosted(scratch / "storage");
        ASSERT_TRUE(hosted);
        NoticeRecord notices(hosted.host());
        CFStringRef name = CFStringCreateWithCString(nullptr, "Studio loop", kCFStringEncodingUTF8);
        EXPECT_EQ(hosted.set(kBox, code("lnam"), name), 0);
        EXPECT_TRUE(notices.wait_for(kBox, code("lnam")));
        // One reference from the creation above and one that the driver took when it kept the
        // name.
        EXPECT_EQ(CFGetRetainCount(name), 2);
        CFStringRef read = hosted.value<CFStringRef>(kBox, code("lnam"));
        // The same object comes back, not a copy, with a reference added for the caller. That
        // makes three, and the release below brings it back to two.
        EXPECT_EQ(read, name);
        EXPECT_EQ(CFGetRetainCount(name), 3);
        CFRelease(read);

        const SInt32 one = 1;
        CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &one);
        EXPECT_EQ(hosted.set(kBox, code("lnam"), number), kAudioHardwareIllegalOperationError);
        // A null of the right size is refused for its value, while the four-byte number below is
        // refused for its size.
        EXPECT_EQ(hosted.set(kBox, code("lnam"), CFStringRef{nullptr}),
                  kAudioHardwareIllegalOperationError);
        EXPECT_EQ(hosted.set<UInt32>(kBox, code("lnam"), 0), kAudioHardwareBadPropertySizeError);
        // None of the refused sets replaced the name. The reference that comes with this answer
        // has to be given up again for the count of 1 checked below.
        EXPECT_EQ(take_text(hosted.value<CFStringRef>(kBox, code("lnam"))), "Studio loop");
        CFRelease(number);

        CFStringRef second = CFStringCreateWithCString(nullptr, "Second", kCFStringEncodingUTF8);
        EXPECT_EQ(hosted.set(kBox, code("lnam"), second), 0);
        EXPECT_EQ(CFGetRetainCount(name), 1) << "the old name is released";
        // Gives up the test's own reference; the driver still holds the one it took.
        CFRelease(second);
        CFRelease(name);
    });
}

TEST(VeltranoBox, TheIconIsTheBundlesResourceUntilItIsRemoved) {
    test_support::in_fresh_process([&] {
        Scratch scratch;
        // The test deletes the icon later, so it works on its own copy of the bundle.
        const std::string bundle = copy_bundle(scratch.path());
        HostedDriver hosted(scratch / "storage", bundle);
        ASSERT_TRUE(hosted);
        CFURLRef icon = hosted.value<CFURLRef>(kDevice, code("icon"));
        ASSERT_EQ(CFGetTypeID(icon), CFURLGetTypeID());
        const std::string path = take_text(CFURLCopyFileSystemPath(icon, kCFURLPOSIXPathStyle));
        CFRelease(icon);
        EXPECT_EQ(path, bundle + "/Contents/Resources/VeltranoAudio.icns");

        // An icns file of our own: its header, and a 128-pixel PNG that pngcheck takes.
        std::ifstream file(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 16u);
        EXPECT_EQ(bytes.substr(0, 4), "icns");
        // Reads a big-endian 32-bit number, as icns lengths are stored. The cast to unsigned keeps
        // a byte above 127 from being sign-extended over the higher bytes.
        auto be32 = [&bytes](std::size_t at) {
            std::size_t value = 0;
            for (std::size_t i = 0; i < 4; ++i)
                value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
            return value;
        };
        // The length at byte 4 covers the whole file, header included.
        EXPECT_EQ(be32(4), bytes.size());
        EXPECT_EQ(bytes.substr(8, 4), "ic07");
        // An element's length counts its own 8 bytes of type and length. The first element starts
        // at byte 8, so its image starts at 16 and is 8 bytes shorter than this value.
        const std::size_t element = be32(12);
        const auto checked =
            outside_tool::run("pngcheck -q /dev/stdin && echo ok", bytes.substr(16, element - 8));
        ASSERT_TRUE(checked.has_value());
        EXPECT_EQ(*checked, "ok\n");

        // Removed while the driver is loaded: the error below shows that the file is looked for
        // again at a later question and not remembered from the first.
        std::filesystem::remove(path);
        CFURLRef gone = nullptr;
        UInt32 written = 0;
        EXPECT_EQ(hosted.get(kDevice, code("icon"), 8, &written, &gone),
                  kAudioHardwareUnspecifiedError);
        // The refused get leaves the caller's variable untouched.
        EXPECT_EQ(gone, nullptr);
    });
}
