/*
 * Opens bundle directories, keeps track of the open ones and finds files inside them.
 * CFBundleCreate reads and parses Info.plist once and keeps the dictionary in the bundle; the
 * later queries answer from it, and only the executable and resource lookups go back to the file
 * system. A process-wide list under one lock lets a path be opened once and a bundle be found by
 * identifier. A bundle leaves that list at its last release.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "core_foundation_lite/cf_bundle.h"
#include "core_foundation_lite/cf_property_list.h"
#include "values.hpp"

namespace {

// The bound is 1048576 bytes; a file of exactly that size is still read.
constexpr off_t kLargestInfo = 1 << 20;

// The list holds plain pointers and no references: a retained entry would keep its bundle alive
// for good. The lock guards each search and change.
struct OpenBundles {
    std::mutex lock;
    std::vector<const CFLiteBundle*> bundles;
};

// Used by every thread until the process ends: never destroyed.
OpenBundles& open_bundles() {
    static auto* open = new OpenBundles();
    return *open;
}

bool exists(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0;
}

// The file's bytes, or nothing when it cannot be read or is larger than the bound.
bool read_small_file(const std::string& path, std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status;
    // The size is checked before any memory is taken for it, and only a regular file passes, so a
    // directory or a pipe of that name is refused.
    bool read_all =
        ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= kLargestInfo;
    if (read_all) {
        bytes.resize(static_cast<std::size_t>(status.st_size));
        std::size_t got = 0;
        // One read may return fewer bytes than asked for, so it repeats until the buffer is full.
        // An error or an early end of file leaves `got` short, and the whole read then counts as
        // failed.
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        read_all = got == bytes.size();
    }
    ::close(fd);
    return read_all;
}

// The caller owns the dictionary returned.
CFDictionaryRef read_info(const std::string& bundle_path) {
    std::string bytes;
    if (!read_small_file(bundle_path + "/Contents/Info.plist", bytes)) return nullptr;
    CFDataRef data = cf_lite::new_data(std::move(bytes));
    CFPropertyListRef info =
        CFPropertyListCreateWithData(nullptr, data, kCFPropertyListImmutable, nullptr, nullptr);
    CFRelease(data);
    // A property list may have an array or a string at its top, which is no use as bundle
    // information.
    if (info && CFGetTypeID(info) != CFDictionaryGetTypeID()) {
        CFRelease(info);
        return nullptr;
    }
    return static_cast<CFDictionaryRef>(info);
}

CFURLRef file_url(const std::string& path, bool directory) {
    return CFURLCreateFromFileSystemRepresentation(nullptr,
                                                   reinterpret_cast<const UInt8*>(path.data()),
                                                   static_cast<CFIndex>(path.size()), directory);
}

}  // namespace

// Takes over the caller's references to the URL and the dictionary and releases them when
// destroyed. All three fields are constant, so they can be read without the list's lock.
struct CFLiteBundle final : cf_lite::Object {
    static constexpr CFTypeID kType = cf_lite::kBundleType;
    CFLiteBundle(std::string where, CFURLRef location, CFDictionaryRef information)
        : Object(kType, false), path(std::move(where)), url(location), info(information) {}
    ~CFLiteBundle() override {
        CFRelease(url);
        CFRelease(info);
    }
    // A bundle is the one opened at its path.
    bool equals(const Object&) const override { return false; }
    CFHashCode hash() const override { return cf_lite::hash_bytes(path.data(), path.size()); }

    // NULL when the key is missing or its value is no string. The string belongs to the dictionary
    // and is not retained here.
    const CFLiteString* identifier() const {
        return cf_lite::lookup_as<CFLiteString>(
            CFDictionaryGetValue(info, CFSTR("CFBundleIdentifier")));
    }

    const std::string path;
    const CFURLRef url;
    const CFDictionaryRef info;

  protected:
    // Takes the bundle off the list, so that no later search meets a pointer to a destroyed
    // object. It takes the list's lock, which is not recursive: code that holds the lock must not
    // release a bundle's last reference.
    void last_release() const override {
        OpenBundles& open = open_bundles();
        std::lock_guard hold(open.lock);
        std::erase(open.bundles, this);
    }
};

extern "C" {

CFTypeID CFBundleGetTypeID(void) { return CFLiteBundle::kType; }

CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef bundleURL) {
    const auto* location = cf_lite::lookup_as<CFLiteURL>(bundleURL);
    if (!location) return nullptr;
    return cf_lite::guarded(
        [&]() -> CFBundleRef {
            OpenBundles& open = open_bundles();
            // Held from the search to the insertion, so two threads opening one path at once end
            // up with the same bundle.
            std::lock_guard hold(open.lock);
            // Paths are compared as text. A bundle whose last reference is gone may still be
            // listed while its release waits for this lock; retain_if_alive refuses it, and the
            // directory is then opened afresh.
            for (const CFLiteBundle* bundle : open.bundles)
                if (bundle->path == location->path && bundle->retain_if_alive())
                    return const_cast<CFLiteBundle*>(bundle);
            CFDictionaryRef info = read_info(location->path);
            if (!info) return nullptr;
            CFURLRef url = file_url(location->path, true);
            auto* bundle =
                url ? new (std::nothrow) CFLiteBundle(location->path, url, info) : nullptr;
            // No bundle took the references over, so they are released here; CFRelease ignores the
            // URL if that is what failed.
            if (!bundle) {
                CFRelease(url);
                CFRelease(info);
                return nullptr;
            }
            open.bundles.push_back(bundle);
            cf_lite::publish(bundle);
            return bundle;
        },
        CFBundleRef{nullptr});
}

CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef bundleID) {
    const auto* wanted = cf_lite::lookup_as<CFLiteString>(bundleID);
    if (!wanted) return nullptr;
    OpenBundles& open = open_bundles();
    std::lock_guard hold(open.lock);
    for (const CFLiteBundle* bundle : open.bundles) {
        const CFLiteString* identifier = bundle->identifier();
        // Of several bundles with one identifier the earliest opened wins. One with a count of 0
        // is on its way out and is passed over.
        if (identifier && identifier->text == wanted->text && bundle->count() > 0)
            return const_cast<CFLiteBundle*>(bundle);
    }
    return nullptr;
}

CFStringRef CFBundleGetIdentifier(CFBundleRef bundle) {
    const auto* object = cf_lite::lookup_as<CFLiteBundle>(bundle);
    return object ? object->identifier() : nullptr;
}

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle) {
    const auto* object = cf_lite::lookup_as<CFLiteBundle>(bundle);
    // Retained for the caller, unlike the results of the Get calls, which live only as long as the
    // bundle.
    return object ? static_cast<CFURLRef>(CFRetain(object->url)) : nullptr;
}

CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle) {
    const auto* object = cf_lite::lookup_as<CFLiteBundle>(bundle);
    return object ? object->info : nullptr;
}

CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key) {
    const auto* object = cf_lite::lookup_as<CFLiteBundle>(bundle);
    return object ? CFDictionaryGetValue(object->info, key) : nullptr;
}

CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle) {
    const auto* object = cf_lite::lookup_as<CFLiteBundle>(bundle);
    if (!object) return nullptr;
    const auto* name = cf_lite::lookup_as<CFLiteString>(
        CFDictionaryGetValue(object->info, CFSTR("CFBundleExecutable")));
    // The name must be a plain file name: one with a separator, such as "../tool", would lead out
    // of "Contents/MacOS" and gives NULL.
    if (!name || name->text.empty() || name->text.find('/') != std::string::npos) return nullptr;
    return cf_lite::guarded(
        [&]() -> CFURLRef {
            const std::string path = object->path + "/Contents/MacOS/" + name->text;
            return exists(path) ? file_url(path, false) : nullptr;
        },
        CFURLRef{nullptr});
}

CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef resourceName,
                                 CFStringRef resourceType, CFStringRef subDirName) {
    const auto* object = cf_lite::lookup_as<CFLiteBundle>(bundle);
    const auto* name = cf_lite::lookup_as<CFLiteString>(resourceName);
    if (!object || !name || name->text.empty()) return nullptr;
    // Type and folder are optional: NULL or empty text leaves that part out. Name "icon", type
    // "png" and folder "en" give "Contents/Resources/en/icon.png"; the type is passed without its
    // dot.
    const auto* type = cf_lite::lookup_as<CFLiteString>(resourceType);
    const auto* folder = cf_lite::lookup_as<CFLiteString>(subDirName);
    return cf_lite::guarded(
        [&]() -> CFURLRef {
            std::string path = object->path + "/Contents/Resources/";
            if (folder && !folder->text.empty()) path += folder->text + "/";
            path += name->text;
            if (type && !type->text.empty()) path += "." + type->text;
            // Calls stat itself instead of exists, because the mode is needed too: a resource that
            // is a directory gets a directory URL.
            struct stat status;
            if (::stat(path.c_str(), &status) != 0) return nullptr;
            return file_url(path, S_ISDIR(status.st_mode));
        },
        CFURLRef{nullptr});
}

}  // extern "C"
