// The host storage file: what it keeps, what it refuses, and a failed write changing nothing.

#include "host_storage.hpp"

#include <sys/stat.h>

#include "host_fixture.hpp"
#include "outside_tool.hpp"

using audio_server_host::HostStorage;
using host_test::AudioServerHost;

// The flag is written twice so that the second value must replace the first rather than stand
// beside it.
TEST_F(AudioServerHost, StorageKeepsPropertyListValuesInItsFile) {
    auto storage = HostStorage::open(this->storage(), "com.example.kept");
    ASSERT_TRUE(storage) << storage.error().message;
    const SInt32 seven = 7;
    CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &seven);
    EXPECT_EQ((*storage)->write(CFSTR("count"), number), 0);
    EXPECT_EQ((*storage)->write(CFSTR("flag"), kCFBooleanTrue), 0);
    EXPECT_EQ((*storage)->write(CFSTR("flag"), kCFBooleanFalse), 0);
    CFRelease(number);
    CFPropertyListRef read = nullptr;
    EXPECT_EQ((*storage)->copy(CFSTR("flag"), &read), 0);
    EXPECT_EQ(read, kCFBooleanFalse);
    // A key that was never written is no error: the status is 0 and the result is null.
    EXPECT_EQ((*storage)->copy(CFSTR("missing"), &read), 0);
    EXPECT_EQ(read, nullptr);

    // A separate property list parser reads the file, so the check doesn't rest on the storage
    // reading back its own output. The dictionary must show one entry for each key, with the
    // flag's later value.
    const auto text = outside_tool::run(
        "python3 -c 'import plistlib,sys; print(plistlib.load(open(sys.argv[1],\"rb\")))' '" +
            (*storage)->path() + "'",
        "");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "{'count': 7, 'flag': False}\n");

    // Read back by a new storage of the same file.
    storage->reset();
    auto again = HostStorage::open(this->storage(), "com.example.kept");
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)->copy(CFSTR("count"), &read), 0);
    SInt32 value = 0;
    EXPECT_TRUE(CFNumberGetValue(static_cast<CFNumberRef>(read), kCFNumberSInt32Type, &value));
    EXPECT_EQ(value, 7);
    // A copied value belongs to the caller, who releases it.
    CFRelease(read);
}

TEST_F(AudioServerHost, StorageRefusesWhatItCannotKeep) {
    auto storage = HostStorage::open(this->storage(), "com.example.refused");
    ASSERT_TRUE(storage);
    CFURLRef url =
        CFURLCreateWithFileSystemPath(nullptr, CFSTR("/tmp"), kCFURLPOSIXPathStyle, true);
    // A URL is a Core Foundation object but not a property list type, so it has no form in the
    // file.
    EXPECT_EQ((*storage)->write(CFSTR("url"), url), kAudioHardwareIllegalOperationError);
    CFRelease(url);
    // The cast passes a boolean where the key belongs, to show that the key's type is checked at
    // run time.
    EXPECT_EQ((*storage)->write(reinterpret_cast<CFStringRef>(kCFBooleanTrue), kCFBooleanTrue),
              kAudioHardwareIllegalOperationError);
    EXPECT_EQ((*storage)->write(CFSTR("none"), nullptr), kAudioHardwareIllegalOperationError);
    // Starting from a non-null value proves that copy itself clears the result for a missing key.
    CFPropertyListRef read = kCFBooleanTrue;
    EXPECT_EQ((*storage)->copy(CFSTR("url"), &read), 0);
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ((*storage)->copy(CFSTR("url"), nullptr), kAudioHardwareIllegalOperationError);

    // A folder that cannot be written: the write fails and the value is not kept.
    if (::geteuid() != 0) {
        ::chmod(this->storage().c_str(), 0500);
        // Mode 0500 takes away write permission on the folder. The superuser bypasses that, hence
        // the check of the user id around this step.
        EXPECT_EQ((*storage)->write(CFSTR("flag"), kCFBooleanTrue), kAudioHardwareUnspecifiedError);
        EXPECT_EQ((*storage)->copy(CFSTR("flag"), &read), 0);
        EXPECT_EQ(read, nullptr);
        ::chmod(this->storage().c_str(), 0700);
    }
    // None of these can name a file of its own directly inside the folder: they are empty, the
    // folder itself, its parent and a nested path.
    for (const char* name : {"", ".", "..", "a/b"})
        EXPECT_FALSE(HostStorage::open(this->storage(), name)) << name;
}
