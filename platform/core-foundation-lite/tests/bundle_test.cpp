/*
 * Tests opening a folder as a bundle, looking it up by identifier and finding files in it, on real
 * folders below the temporary directory. The fixture's make_bundle writes a folder, open takes its
 * path through a string and a URL to a bundle, and path_of turns a returned URL back into text to
 * compare. A bundle is found by its identifier only while a reference to it is held, so the scopes
 * of the Owned objects are part of what is tested.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cf_owned.hpp"

using cf_test::make_string;
using cf_test::Owned;
using cf_test::text_of;

namespace {

namespace fs = std::filesystem;

class CoreFoundationBundle : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process number and the test's name keep tests that run at the same time out of each
        // other's folders.
        root_ = fs::temp_directory_path() /
                ("cf-lite-bundle-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // A bundle folder with the Info.plist text and the files named (relative to Contents).
    std::string make_bundle(const std::string& name, const std::string& info,
                            std::initializer_list<std::string> files = {}) {
        const fs::path bundle = root_ / name;
        fs::create_directories(bundle / "Contents");
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test opens the bundle.
        std::ofstream(bundle / "Contents" / "Info.plist") << info;
        for (const auto& file : files) {
            // A stream creates no folders, so for "Resources/more/Extra" the parent
            // "Resources/more" has to be made first.
            fs::create_directories((bundle / "Contents" / file).parent_path());
            std::ofstream(bundle / "Contents" / file) << "x";
        }
        return bundle.string();
    }

    // The caller owns the result and should put it in an Owned; it is nullptr when the folder is
    // no bundle. The string and the URL are released on return.
    static CFBundleRef open(const std::string& path) {
        Owned<CFStringRef> text(make_string(path));
        Owned<CFURLRef> url(
            CFURLCreateWithFileSystemPath(nullptr, text.get(), kCFURLPOSIXPathStyle, true));
        return CFBundleCreate(nullptr, url.get());
    }

    // The text is copied into the result before `path` releases the string it came from.
    static std::string path_of(CFURLRef url) {
        Owned<CFStringRef> path(CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle));
        return text_of(path.get());
    }

    fs::path root_;
};

const std::string kInfo =
    "<plist version=\"1.0\"><dict><key>CFBundleIdentifier</key><string>com.example.probe</string>"
    "<key>CFBundleExecutable</key><string>Probe</string></dict></plist>";

}  // namespace

TEST_F(CoreFoundationBundle, IsFoundByIdentifierWhileOpenAndGivesItsFiles) {
    const std::string path = make_bundle(
        "Probe.driver", kInfo, {"MacOS/Probe", "Resources/Probe.icns", "Resources/more/Extra"});
    // The folder is already on disk here, so nullptr shows that the lookup knows opened bundles
    // and does not search for folders.
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("com.example.probe")), nullptr);
    {
        Owned<CFBundleRef> bundle(open(path));
        ASSERT_TRUE(bundle);
        // This call lends its reference, so the result is not wrapped in Owned as the results of
        // the Copy calls below are.
        EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("com.example.probe")), bundle.get());
        EXPECT_EQ(text_of(CFBundleGetIdentifier(bundle.get())), "com.example.probe");
        Owned<CFURLRef> url(CFBundleCopyBundleURL(bundle.get()));
        EXPECT_EQ(path_of(url.get()), path);
        Owned<CFURLRef> executable(CFBundleCopyExecutableURL(bundle.get()));
        EXPECT_EQ(path_of(executable.get()), path + "/Contents/MacOS/Probe");
        Owned<CFURLRef> icon(
            CFBundleCopyResourceURL(bundle.get(), CFSTR("Probe"), CFSTR("icns"), nullptr));
        EXPECT_EQ(path_of(icon.get()), path + "/Contents/Resources/Probe.icns");
        // Without a type the name is taken as it stands, and the last argument names a subfolder
        // of Resources.
        Owned<CFURLRef> extra(
            CFBundleCopyResourceURL(bundle.get(), CFSTR("Extra"), nullptr, CFSTR("more")));
        EXPECT_EQ(path_of(extra.get()), path + "/Contents/Resources/more/Extra");
        EXPECT_EQ(CFBundleCopyResourceURL(bundle.get(), CFSTR("Missing"), CFSTR("icns"), nullptr),
                  nullptr);
        EXPECT_EQ(text_of(static_cast<CFStringRef>(CFBundleGetValueForInfoDictionaryKey(
                      bundle.get(), CFSTR("CFBundleExecutable")))),
                  "Probe");
        // The same folder opened again is the same bundle.
        Owned<CFBundleRef> again(open(path + "/"));
        EXPECT_EQ(again.get(), bundle.get());
        // One reference belongs to `bundle` and one to `again`; the lookups by identifier above
        // added none.
        EXPECT_EQ(CFGetRetainCount(bundle.get()), 2);
        // The icon was found a moment ago, so this shows that the disk is asked at each call and
        // no earlier answer is kept.
        fs::remove(path + "/Contents/Resources/Probe.icns");
        EXPECT_EQ(CFBundleCopyResourceURL(bundle.get(), CFSTR("Probe"), CFSTR("icns"), nullptr),
                  nullptr);
    }
    EXPECT_EQ(CFBundleGetBundleWithIdentifier(CFSTR("com.example.probe")), nullptr);
}

TEST_F(CoreFoundationBundle, FolderWithoutAReadableDictionaryIsNoBundle) {
    EXPECT_EQ(open((root_ / "absent").string()), nullptr);
    EXPECT_EQ(open(make_bundle("Array.driver", "<plist><array/></plist>")), nullptr);
    EXPECT_EQ(open(make_bundle("Broken.driver", "<plist><dict>")), nullptr);
    // The list is well formed, but its string alone takes 1 << 20 = 1048576 bytes, so it is the
    // size that gets it refused.
    const std::string large =
        make_bundle("Large.driver", "<plist><dict><key>a</key><string>" +
                                        std::string(1 << 20, 'x') + "</string></dict></plist>");
    EXPECT_EQ(open(large), nullptr);
    // An empty dictionary is enough to open a bundle; what it does not name is then answered with
    // nullptr.
    Owned<CFBundleRef> no_executable(open(make_bundle("Plain.driver", "<plist><dict/></plist>")));
    ASSERT_TRUE(no_executable);
    EXPECT_EQ(CFBundleGetIdentifier(no_executable.get()), nullptr);
    EXPECT_EQ(CFBundleCopyExecutableURL(no_executable.get()), nullptr);
}
