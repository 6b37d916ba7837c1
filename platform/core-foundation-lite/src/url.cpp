#include <unistd.h>

#include <cstring>
#include <new>
#include <string>

#include "core_foundation_lite/cf_url.h"
#include "values.hpp"

namespace {

// The path made absolute from the current directory, without a trailing separator (except
// "/"); empty when the current directory cannot be read.
std::string absolute_path(std::string path) {
    if (path.front() != '/') {
        char* current = ::getcwd(nullptr, 0);
        if (!current) return {};
        std::string base(current);
        std::free(current);
        path = base + (base.back() == '/' ? "" : "/") + path;
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

CFURLRef new_url(std::string path, Boolean isDirectory) {
    if (path.empty() || path.find('\0') != std::string::npos) return nullptr;
    std::string absolute = absolute_path(std::move(path));
    if (absolute.empty()) return nullptr;
    auto* url = new (std::nothrow) CFLiteURL(std::move(absolute), isDirectory);
    cf_lite::publish(url);
    return url;
}

}  // namespace

bool CFLiteURL::equals(const Object& other) const {
    const auto& that = static_cast<const CFLiteURL&>(other);
    return path == that.path && directory == that.directory;
}

CFHashCode CFLiteURL::hash() const { return cf_lite::hash_bytes(path.data(), path.size()); }

extern "C" {

CFTypeID CFURLGetTypeID(void) { return CFLiteURL::kType; }

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef filePath,
                                       CFURLPathStyle pathStyle, Boolean isDirectory) {
    const auto* path = cf_lite::lookup_as<CFLiteString>(filePath);
    if (!path || pathStyle != kCFURLPOSIXPathStyle) return nullptr;
    return cf_lite::guarded([&] { return new_url(path->text, isDirectory); }, CFURLRef{nullptr});
}

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const UInt8* buffer,
                                                 CFIndex bufferLength, Boolean isDirectory) {
    if (!buffer || bufferLength <= 0) return nullptr;
    return cf_lite::guarded(
        [&] {
            return new_url(std::string(reinterpret_cast<const char*>(buffer),
                                       static_cast<std::size_t>(bufferLength)),
                           isDirectory);
        },
        CFURLRef{nullptr});
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle pathStyle) {
    const auto* object = cf_lite::lookup_as<CFLiteURL>(url);
    if (!object || pathStyle != kCFURLPOSIXPathStyle) return nullptr;
    return cf_lite::guarded([&] { return cf_lite::new_string(object->path); },
                            CFStringRef{nullptr});
}

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean, UInt8* buffer,
                                         CFIndex maxBufferLength) {
    const auto* object = cf_lite::lookup_as<CFLiteURL>(url);
    if (!object || !buffer || maxBufferLength <= 0 ||
        static_cast<std::size_t>(maxBufferLength) <= object->path.size())
        return false;
    std::memcpy(buffer, object->path.c_str(), object->path.size() + 1);
    return true;
}

Boolean CFURLHasDirectoryPath(CFURLRef url) {
    const auto* object = cf_lite::lookup_as<CFLiteURL>(url);
    return object && object->directory;
}

}  // extern "C"
