// What the host needs of a bundle, and the clear errors when a bundle does not give it.

#include <cstdlib>

#include "host_fixture.hpp"

using host_test::AudioServerHost;

namespace {

// An Info.plist of the loopback bundle with parts replaced.
std::string info(const std::string& identifier = "com.veltrano.mac.audio.driver",
                 const std::string& executable = "VeltranoAudio",
                 const std::string& type = "443ABAB8-E7B3-491A-B985-BEB9187030DB",
                 const std::string& function = "VeltranoAudio_Create") {
    // The type entry lists the factory's UUID in lower case while the factory entry has it in
    // upper case, so the host must match the two without regard to case. With the defaults the
    // list describes a bundle that opens; each test case replaces the part it is about.
    return "<plist version=\"1.0\"><dict>"
           "<key>CFBundleIdentifier</key><string>" +
           identifier +
           "</string>"
           "<key>CFBundleExecutable</key><string>" +
           executable +
           "</string>"
           "<key>CFPlugInFactories</key><dict><key>2D095A02-0A9E-4C6D-8277-5F6122539DDC</"
           "key><string>" +
           function +
           "</string></dict>"
           "<key>CFPlugInTypes</key><dict><key>" +
           type +
           "</key><array><string>2d095a02-0a9e-4c6d-8277-5f6122539ddc</string></array></dict>"
           "</dict></plist>";
}

}  // namespace

TEST_F(AudioServerHost, ABundleThatDoesNotGiveWhatTheHostNeedsIsRefusedWithTheReason) {
    struct Case {
        const char* name;
        std::string info;
        // A part of the expected error message, searched for in the whole text.
        std::string reason;
    };
    // The cases fail at different stages. The last one has to load properly, because
    // PlugInHost::open calls HostStorage::open only after load_plugin; what remains to refuse is
    // the slash in its identifier.
    for (const Case& c : {
             Case{"NotAList.driver", "<plist><array/></plist>",
                  "missing or no property list dictionary"},
             Case{"NoIdentifier.driver", "<plist><dict/></plist>", "has no CFBundleIdentifier"},
             Case{
                 "OtherType.driver",
                 info("com.example.other", "VeltranoAudio", "00000000-0000-0000-C000-000000000046"),
                 "names no factory of the audio server plug-in type"},
             Case{"NoFunction.driver",
                  info("com.example.none", "VeltranoAudio", "443ABAB8-E7B3-491A-B985-BEB9187030DB",
                       ""),
                  "names no function for its factory"},
             Case{"NoExecutable.driver", info("com.example.noexe", "Missing"), "executable"},
             Case{"WrongFunction.driver",
                  info("com.example.wrong", "VeltranoAudio", "443ABAB8-E7B3-491A-B985-BEB9187030DB",
                       "NoSuchFactory"),
                  "has no factory function NoSuchFactory"},
             Case{"PathIdentifier.driver", info("../escape"), "cannot name a storage file"},
         }) {
        auto host = open(bundle_copy(c.name, c.info));
        ASSERT_FALSE(host) << c.name;
        EXPECT_NE(host.error().message.find(c.reason), std::string::npos)
            << c.name << ": " << host.error().message;
    }
    // This folder is not there at all, which has its own message, apart from that of a bundle with
    // an unusable Info.plist.
    auto missing = open((root_ / "absent.driver").string());
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message.find("no bundle at"), std::string::npos);
}

TEST_F(AudioServerHost, StorageComesFromTheOptionOrTheEnvironment) {
    // NOLINTBEGIN(concurrency-mt-unsafe): the host reads it as it opens, on this thread.
    ::unsetenv("AUDIO_SERVER_HOST_STORAGE");
    // Default options carry no folder and the variable is unset, so this ends before the bundle is
    // loaded.
    auto none = audio_server_host::PlugInHost::open(host_test::kBundle, {});
    ASSERT_FALSE(none);
    EXPECT_NE(none.error().message.find("no storage folder"), std::string::npos);
    ::setenv("AUDIO_SERVER_HOST_STORAGE", storage().c_str(), 1);
    auto host = audio_server_host::PlugInHost::open(host_test::kBundle, {});
    ::unsetenv("AUDIO_SERVER_HOST_STORAGE");
    // NOLINTEND(concurrency-mt-unsafe)
    ASSERT_TRUE(host) << host.error().message;
    // The file is named after the bundle identifier, inside the folder the variable gave.
    EXPECT_EQ((*host)->storage_path(), storage() + "/com.veltrano.mac.audio.driver.plist");
    // Nothing was stored before, so the plug-in's read of this key finds no value.
    EXPECT_TRUE((*host)->calls().wait_for_line("CopyFromStorage box acquired: none",
                                               std::chrono::seconds(1)));
    // This line was logged before open returned; the wait finds it among the lines already there.
    EXPECT_TRUE((*host)->calls().wait_for_line("Initialize: 0", std::chrono::seconds(1)));
}

TEST_F(AudioServerHost, AStorageFileThatIsNoListIsReportedNotOverwritten) {
    std::filesystem::create_directories(storage());
    const std::string file = storage() + "/com.veltrano.mac.audio.driver.plist";
    // A key without a value makes the dictionary malformed. The temporary stream closes at the end
    // of this statement, so the text is on disk before the host reads it.
    std::ofstream(file) << "<plist><dict><key>box acquired</key></dict></plist>";
    auto host = open();
    ASSERT_FALSE(host);
    EXPECT_NE(host.error().message.find("is no property list: line 1"), std::string::npos)
        << host.error().message;
    // A host that started with empty entries instead of failing could replace the user's file at
    // its next write; the text must still be the same.
    std::ifstream kept(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}),
              "<plist><dict><key>box acquired</key></dict></plist>");
}

TEST_F(AudioServerHost, APlugInIsHostedOnceAtATimeAndAgainAfterItsHostCloses) {
    auto first = open();
    ASSERT_TRUE(first) << first.error().message;
    // The first host is still open here, so the same executable is refused.
    auto second = open();
    ASSERT_FALSE(second);
    EXPECT_NE(second.error().message.find("is hosted already in this process"), std::string::npos);
    // Destroys the host, which closes its core and lets the plug-in be hosted again.
    first->reset();
    auto again = open();
    ASSERT_TRUE(again) << again.error().message;
    EXPECT_TRUE((*again)->calls().wait_for_line("Initialize: 0", std::chrono::seconds(1)));
    // Object 2 is the plug-in's box. The caller owns the returned string and releases it below.
    auto name = (*again)->property<CFStringRef>(2, kAudioObjectPropertyName);
    ASSERT_TRUE(name);
    EXPECT_STREQ(CFStringGetCStringPtr(*name, kCFStringEncodingUTF8), "VeltranoAudio Box");
    CFRelease(*name);
    // Zero frames is out of range. That check comes first in PlugInHost::open, so the host still
    // open in again plays no part.
    auto frames = open(host_test::kBundle, {storage(), 0, {}});
    ASSERT_FALSE(frames);
}
