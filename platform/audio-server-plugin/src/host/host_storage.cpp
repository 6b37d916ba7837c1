/*
 * Keeps a plug-in's stored values in memory and in one property list file. open() reads the whole
 * file, copy() answers from memory, and write() saves the complete new list before it changes
 * memory, so a failed save leaves the old entries in both. entries_ owns one reference to each key
 * and value, and lock_ guards it once the storage is in use.
 */
#include "host_storage.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core_foundation_lite/core_foundation.h"

namespace audio_server_host {
namespace {

// 1048576 bytes; a file of exactly this size is still read.
constexpr std::uintmax_t kLargestFile = 1 << 20;

std::string text_of(CFStringRef string) {
    const char* text = CFStringGetCStringPtr(string, kCFStringEncodingUTF8);
    return text ? text : "";
}

// The name becomes part of a path: a slash would lead into another folder, and a NUL would cut the
// path short in the C calls.
bool plain_file_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The file's bytes: nothing for a missing file; false for one that cannot be read or is
// larger than the bound.
bool read_file(const std::string& path, std::string& bytes) {
    std::error_code failed;
    const auto size = std::filesystem::file_size(path, failed);
    // A missing file counts as read, with no bytes, because a plug-in that has stored nothing has
    // no file yet.
    if (failed) return failed == std::errc::no_such_file_or_directory;
    if (size > kLargestFile) return false;
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set and gives false here.
    return file.good() || file.eof();
}

}  // namespace

std::string value_text(CFTypeRef value) {
    const CFTypeID type = CFGetTypeID(value);
    if (type == CFBooleanGetTypeID())
        return CFBooleanGetValue(static_cast<CFBooleanRef>(value)) ? "true" : "false";
    if (type == CFStringGetTypeID()) return text_of(static_cast<CFStringRef>(value));
    if (type == CFNumberGetTypeID()) {
        auto number = static_cast<CFNumberRef>(value);
        if (CFNumberIsFloatType(number)) {
            double real = 0;
            CFNumberGetValue(number, kCFNumberFloat64Type, &real);
            // %g keeps six significant digits, so 0.123456789 is shown as 0.123457.
            char text[32];
            std::snprintf(text, sizeof text, "%g", real);
            return text;
        }
        SInt64 whole = 0;
        CFNumberGetValue(number, kCFNumberSInt64Type, &whole);
        return std::to_string(whole);
    }
    if (type == CFDataGetTypeID()) return "data";
    if (type == CFArrayGetTypeID()) return "array";
    if (type == CFDictionaryGetTypeID()) return "dictionary";
    return value ? "value of another kind" : "none";
}

std::expected<std::unique_ptr<HostStorage>, HostError> HostStorage::open(
    const std::string& folder, const std::string& bundle_identifier) {
    if (!plain_file_name(bundle_identifier))
        return std::unexpected(HostError{"the bundle identifier \"" + bundle_identifier +
                                         "\" cannot name a storage file"});
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    if (failed)
        return std::unexpected(
            HostError{"the storage folder " + folder + " cannot be made: " + failed.message()});
    std::unique_ptr<HostStorage> storage(
        new HostStorage(folder + "/" + bundle_identifier + ".plist"));
    std::string bytes;
    if (!read_file(storage->path_, bytes))
        return std::unexpected(HostError{"the storage file " + storage->path_ + " cannot be read"});
    // No file means a first use and an empty storage. A file that exists but is empty goes on to
    // the parser.
    if (bytes.empty() && !std::filesystem::exists(storage->path_)) return storage;
    CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.data()),
                                  static_cast<CFIndex>(bytes.size()));
    CFErrorRef error = nullptr;
    CFPropertyListRef list =
        CFPropertyListCreateWithData(nullptr, data, kCFPropertyListImmutable, nullptr, &error);
    CFRelease(data);
    // A list that parses but has another type at its top comes without an error object, so the
    // reason stays "no dictionary".
    if (!list || CFGetTypeID(list) != CFDictionaryGetTypeID()) {
        std::string why = "no dictionary";
        if (error) {
            CFStringRef description = CFErrorCopyDescription(error);
            why = text_of(description);
            CFRelease(description);
            CFRelease(error);
        }
        if (list) CFRelease(list);
        return std::unexpected(
            HostError{"the storage file " + storage->path_ + " is no property list: " + why});
    }
    auto dictionary = static_cast<CFDictionaryRef>(list);
    const CFIndex count = CFDictionaryGetCount(dictionary);
    std::vector<const void*> keys(static_cast<std::size_t>(count)),
        values(static_cast<std::size_t>(count));
    CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
    // Each key and value gets a reference of its own, since releasing the list below gives up
    // those the dictionary holds.
    for (CFIndex i = 0; i < count; ++i)
        storage->entries_.emplace_back(
            static_cast<CFStringRef>(CFRetain(keys[static_cast<std::size_t>(i)])),
            CFRetain(values[static_cast<std::size_t>(i)]));
    CFRelease(list);
    return storage;
}

HostStorage::~HostStorage() {
    for (auto& [key, value] : entries_) {
        CFRelease(key);
        CFRelease(value);
    }
}

// The caller owns the reference it receives and has to release it. A key that is not stored is no
// error: the status is success and the value null.
OSStatus HostStorage::copy(CFStringRef key, CFPropertyListRef* value) {
    if (!value || CFGetTypeID(key) != CFStringGetTypeID())
        return kAudioHardwareIllegalOperationError;
    std::lock_guard hold(lock_);
    *value = nullptr;
    for (const auto& [held, stored] : entries_)
        if (CFEqual(held, key)) *value = CFRetain(stored);
    return kAudioHardwareNoError;
}

OSStatus HostStorage::write(CFStringRef key, CFPropertyListRef value) {
    if (CFGetTypeID(key) != CFStringGetTypeID() || !value)
        return kAudioHardwareIllegalOperationError;
    // Tries to serialize the value alone, so one that cannot go into a property list is refused as
    // a bad argument and not reported as a failed save.
    CFDataRef probe =
        CFPropertyListCreateData(nullptr, value, kCFPropertyListXMLFormat_v1_0, 0, nullptr);
    if (!probe) return kAudioHardwareIllegalOperationError;
    CFRelease(probe);
    std::lock_guard hold(lock_);
    // Ends as the index of the key's entry, or as the number of entries if the key is new.
    std::size_t at = 0;
    while (at < entries_.size() && !CFEqual(entries_[at].first, key)) ++at;
    // A copy of the pointers without references of its own; entries_ and the caller keep the
    // objects alive while it is saved.
    auto entries = entries_;
    if (at < entries.size())
        entries[at].second = value;
    else
        entries.emplace_back(key, value);
    if (!save(entries)) return kAudioHardwareUnspecifiedError;
    // Retained before the old value is released: both may be the same object, which the release
    // could otherwise destroy.
    CFRetain(value);
    if (at < entries_.size()) {
        CFRelease(entries_[at].second);
        entries_[at].second = value;
    } else {
        CFRetain(key);
        entries_.emplace_back(key, value);
    }
    return kAudioHardwareNoError;
}

// Touches no entry and takes no lock; write() calls it with lock_ held, which also keeps two saves
// from sharing the temporary file.
bool HostStorage::save(
    const std::vector<std::pair<CFStringRef, CFPropertyListRef>>& entries) const {
    std::vector<const void*> keys, values;
    for (const auto& [key, value] : entries) {
        keys.push_back(key);
        values.push_back(value);
    }
    CFDictionaryRef dictionary =
        CFDictionaryCreate(nullptr, keys.data(), values.data(), static_cast<CFIndex>(keys.size()),
                           &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFDataRef data = dictionary
                         ? CFPropertyListCreateData(nullptr, dictionary,
                                                    kCFPropertyListXMLFormat_v1_0, 0, nullptr)
                         : nullptr;
    if (dictionary) CFRelease(dictionary);
    if (!data) return false;
    // Lies beside the real file because rename() works within one file system. The process id
    // keeps two processes from writing the same temporary file.
    const std::string temporary = path_ + ".new-" + std::to_string(::getpid());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool saved = fd >= 0;
    if (saved) {
        const auto length = static_cast<std::size_t>(CFDataGetLength(data));
        // A short write counts as a failure. The data is flushed before the rename, or a crash
        // could leave the real name on a file whose contents never reached the disk.
        saved = ::write(fd, CFDataGetBytePtr(data), length) == static_cast<ssize_t>(length) &&
                ::fsync(fd) == 0;
        // close() comes first in the condition so that the descriptor is closed after a failed
        // write too.
        saved = ::close(fd) == 0 && saved;
        // The rename replaces the file in one step: a reader finds the old list or the new one,
        // not a part. On failure the old file is untouched and the temporary one is removed.
        saved = saved && ::rename(temporary.c_str(), path_.c_str()) == 0;
        if (!saved) ::unlink(temporary.c_str());
    }
    CFRelease(data);
    return saved;
}

}  // namespace audio_server_host
