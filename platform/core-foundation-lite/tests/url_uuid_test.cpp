/*
 * Checks file URLs and UUIDs by taking them from text or bytes to an object and back, and by
 * feeding in malformed input that must give null. The URL tests pin down how paths are normalised
 * and what counts as equal; the UUID tests pin down the text form, the byte order and the sharing
 * of constant UUIDs. One URL test depends on the working directory of the process, which it reads
 * itself.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "cf_owned.hpp"

using cf_test::make_string;
using cf_test::Owned;
using cf_test::text_of;

TEST(CoreFoundationUrl, FilePathsAreAbsoluteAndRoundTrip) {
    Owned<CFURLRef> url(CFURLCreateWithFileSystemPath(nullptr, CFSTR("/tmp/bundle.driver/"),
                                                      kCFURLPOSIXPathStyle, true));
    ASSERT_TRUE(url);
    EXPECT_TRUE(CFURLHasDirectoryPath(url.get()));
    Owned<CFStringRef> path(CFURLCopyFileSystemPath(url.get(), kCFURLPOSIXPathStyle));
    // The trailing slash is dropped from the path; that the URL names a directory is kept apart
    // from the text, as the check above shows.
    EXPECT_EQ(text_of(path.get()), "/tmp/bundle.driver");
    UInt8 room[64];
    ASSERT_TRUE(CFURLGetFileSystemRepresentation(url.get(), true, room, sizeof room));
    EXPECT_STREQ(reinterpret_cast<const char*>(room), "/tmp/bundle.driver");
    // The path has 18 characters, so with its terminator it needs 19 bytes and a room of 18 is one
    // too small.
    EXPECT_FALSE(CFURLGetFileSystemRepresentation(url.get(), true, room, 18));

    char current[4096];
    ASSERT_NE(::getcwd(current, sizeof current), nullptr);
    const char relative[] = "some/file.icns";
    // The length excludes the terminator. A relative path is resolved against the working
    // directory, hence the getcwd prefix expected below.
    Owned<CFURLRef> made(CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(relative), sizeof relative - 1, false));
    Owned<CFStringRef> absolute(CFURLCopyFileSystemPath(made.get(), kCFURLPOSIXPathStyle));
    EXPECT_EQ(text_of(absolute.get()), std::string(current) + "/some/file.icns");
    // The root is the exception to dropping a trailing slash: without it the path would be empty.
    Owned<CFURLRef> root(
        CFURLCreateWithFileSystemPath(nullptr, CFSTR("/"), kCFURLPOSIXPathStyle, true));
    Owned<CFStringRef> root_path(CFURLCopyFileSystemPath(root.get(), kCFURLPOSIXPathStyle));
    EXPECT_EQ(text_of(root_path.get()), "/");
}

TEST(CoreFoundationUrl, EqualsByPathAndKindAndRefusesBadInput) {
    Owned<CFURLRef> a(
        CFURLCreateWithFileSystemPath(nullptr, CFSTR("/a/b"), kCFURLPOSIXPathStyle, false));
    Owned<CFURLRef> b(
        CFURLCreateWithFileSystemPath(nullptr, CFSTR("/a/b/"), kCFURLPOSIXPathStyle, false));
    Owned<CFURLRef> folder(
        CFURLCreateWithFileSystemPath(nullptr, CFSTR("/a/b"), kCFURLPOSIXPathStyle, true));
    // The trailing slash of "/a/b/" does not count when the directory flag is the same, but a
    // different flag makes equal paths unequal.
    EXPECT_TRUE(CFEqual(a.get(), b.get()));
    EXPECT_FALSE(CFEqual(a.get(), folder.get()));
    EXPECT_EQ(CFURLCreateWithFileSystemPath(nullptr, CFSTR(""), kCFURLPOSIXPathStyle, false),
              nullptr);
    EXPECT_EQ(CFURLCreateWithFileSystemPath(nullptr, CFSTR("/a"), 2, false), nullptr);
    EXPECT_EQ(CFURLCreateWithFileSystemPath(nullptr, nullptr, kCFURLPOSIXPathStyle, false),
              nullptr);
    // The length is passed as 4, so the zero byte lies inside the path and must be refused, not
    // taken as its end.
    const UInt8 with_zero[] = {'/', 'a', 0, 'b'};
    EXPECT_EQ(CFURLCreateFromFileSystemRepresentation(nullptr, with_zero, 4, false), nullptr);
}

TEST(CoreFoundationUuid, BytesAndTextRoundTrip) {
    // The plug-in type of audio server plug-ins.
    CFUUIDRef type =
        CFUUIDGetConstantUUIDWithBytes(nullptr, 0x44, 0x3A, 0xBA, 0xB8, 0xE7, 0xB3, 0x49, 0x1A,
                                       0xB9, 0x85, 0xBE, 0xB9, 0x18, 0x70, 0x30, 0xDB);
    // This compares pointers, not values: asking twice for the same constant bytes must give the
    // same object. The test does not own it, so it is not wrapped in Owned.
    EXPECT_EQ(type,
              CFUUIDGetConstantUUIDWithBytes(nullptr, 0x44, 0x3A, 0xBA, 0xB8, 0xE7, 0xB3, 0x49,
                                             0x1A, 0xB9, 0x85, 0xBE, 0xB9, 0x18, 0x70, 0x30, 0xDB));
    Owned<CFStringRef> text(CFUUIDCreateString(nullptr, type));
    EXPECT_EQ(text_of(text.get()), "443ABAB8-E7B3-491A-B985-BEB9187030DB");
    Owned<CFUUIDRef> parsed(
        CFUUIDCreateFromString(nullptr, CFSTR("443abab8-e7b3-491a-b985-beb9187030db")));
    EXPECT_TRUE(CFEqual(parsed.get(), type));
    const CFUUIDBytes bytes = CFUUIDGetUUIDBytes(parsed.get());
    EXPECT_EQ(bytes.byte0, 0x44);
    EXPECT_EQ(bytes.byte15, 0xDB);
    Owned<CFUUIDRef> again(CFUUIDCreateFromUUIDBytes(nullptr, bytes));
    EXPECT_TRUE(CFEqual(again.get(), type));
    EXPECT_EQ(CFHash(again.get()), CFHash(type));
}

TEST(CoreFoundationUuid, RefusesTextsThatAreNoUuid) {
    // In order: empty text, no hyphens, one digit too few, one character too many, '+' where a
    // hyphen belongs, and 'G', which is no hexadecimal digit.
    for (const char* bad :
         {"", "443ABAB8E7B3491AB985BEB9187030DB", "443ABAB8-E7B3-491A-B985-BEB9187030D",
          "443ABAB8-E7B3-491A-B985-BEB9187030DBX", "443ABAB8-E7B3-491A+B985-BEB9187030DB",
          "G43ABAB8-E7B3-491A-B985-BEB9187030DB"}) {
        Owned<CFStringRef> text(make_string(bad));
        EXPECT_EQ(CFUUIDCreateFromString(nullptr, text.get()), nullptr) << bad;
    }
    // An object of another type must yield zeroed bytes; the OR is 0 only if both the first and
    // the last byte are 0.
    const CFUUIDBytes zero = CFUUIDGetUUIDBytes(reinterpret_cast<CFUUIDRef>(CFSTR("x")));
    EXPECT_EQ(zero.byte0 | zero.byte15, 0);
}
