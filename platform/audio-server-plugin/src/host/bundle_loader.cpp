/*
 * Turns a bundle path into a driver interface in steps that each depend on the one before:
 * property list, function name, executable, factory, query. The first step that fails ends the
 * load with a HostError saying which one it was. The helpers reduce a missing or mistyped entry to
 * null or empty text, which load_plugin() and factory_function() turn into errors. On success the
 * caller receives the one bundle reference.
 */
#include "bundle_loader.hpp"

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdlib>
#include <vector>

#include "core_foundation_lite/core_foundation.h"

namespace audio_server_host {
namespace {

std::string type_text_of(CFTypeRef string) {
    // Empty text stands for a value of another type as well as for a string without a direct UTF-8
    // pointer, so callers need one test for both.
    if (CFGetTypeID(string) != CFStringGetTypeID()) return {};
    const char* text =
        CFStringGetCStringPtr(static_cast<CFStringRef>(string), kCFStringEncodingUTF8);
    return text ? text : "";
}

// The value of the dictionary whose key is the text of a UUID equal to `uuid`, or NULL.
CFTypeRef value_under_uuid(CFTypeRef dictionary, CFUUIDRef uuid) {
    if (CFGetTypeID(dictionary) != CFDictionaryGetTypeID()) return nullptr;
    auto held = static_cast<CFDictionaryRef>(dictionary);
    const CFIndex count = CFDictionaryGetCount(held);
    std::vector<const void*> keys(static_cast<std::size_t>(count)),
        values(static_cast<std::size_t>(count));
    CFDictionaryGetKeysAndValues(held, keys.data(), values.data());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (CFGetTypeID(keys[i]) != CFStringGetTypeID()) continue;
        CFUUIDRef key = CFUUIDCreateFromString(nullptr, static_cast<CFStringRef>(keys[i]));
        // Keys are compared as UUID values, not by their spelling; a key whose text is no UUID
        // gives a null key and is passed over.
        const bool same = key && CFEqual(key, uuid);
        if (key) CFRelease(key);
        // The value is borrowed from the dictionary: callers must not release it, and it lasts no
        // longer than the dictionary holds it.
        if (same) return values[i];
    }
    return nullptr;
}

// The name of the first factory of the plug-in type that the bundle names a function for.
std::expected<std::string, HostError> factory_function(CFBundleRef bundle) {
    CFTypeRef factories =
        value_under_uuid(CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("CFPlugInTypes")),
                         kAudioServerPlugInTypeUUID);
    if (CFGetTypeID(factories) != CFArrayGetTypeID())
        return std::unexpected(
            HostError{"the bundle names no factory of the audio server plug-in type"});
    CFTypeRef functions = CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("CFPlugInFactories"));
    auto list = static_cast<CFArrayRef>(factories);
    // Entries that are no string, no UUID or have no function are passed over. With factories A
    // and B listed and a function named for B alone, the result is B's function.
    for (CFIndex i = 0; i < CFArrayGetCount(list); ++i) {
        CFTypeRef text = CFArrayGetValueAtIndex(list, i);
        if (CFGetTypeID(text) != CFStringGetTypeID()) continue;
        CFUUIDRef factory = CFUUIDCreateFromString(nullptr, static_cast<CFStringRef>(text));
        if (!factory) continue;
        const std::string name = type_text_of(value_under_uuid(functions, factory));
        CFRelease(factory);
        if (!name.empty()) return name;
    }
    return std::unexpected(
        HostError{"the bundle names no function for its factory of the audio server plug-in type"});
}

std::string path_of(CFURLRef url) {
    CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
    std::string text = type_text_of(path);
    if (path) CFRelease(path);
    return text;
}

}  // namespace

std::expected<LoadedPlugIn, HostError> load_plugin(const std::string& bundle_path) {
    CFStringRef path =
        CFStringCreateWithCString(nullptr, bundle_path.c_str(), kCFStringEncodingUTF8);
    CFURLRef url =
        path ? CFURLCreateWithFileSystemPath(nullptr, path, kCFURLPOSIXPathStyle, true) : nullptr;
    CFBundleRef bundle = url ? CFBundleCreate(nullptr, url) : nullptr;
    if (url) CFRelease(url);
    if (path) CFRelease(path);
    if (!bundle)
        return std::unexpected(
            HostError{"no bundle at " + bundle_path +
                      ": its Contents/Info.plist is missing or no property list dictionary"});
    // Every failure from here on has to go through this, since the bundle reference is held until
    // it is handed over in `loaded`.
    auto fail = [bundle](std::string why) {
        CFRelease(bundle);
        return std::unexpected(HostError{std::move(why)});
    };
    LoadedPlugIn loaded{bundle, type_text_of(CFBundleGetIdentifier(bundle)), {}, nullptr};
    if (loaded.identifier.empty()) return fail("the bundle has no CFBundleIdentifier");
    auto function = factory_function(bundle);
    if (!function) return fail(function.error().message);
    CFURLRef executable = CFBundleCopyExecutableURL(bundle);
    if (!executable)
        return fail("the bundle's executable (Contents/MacOS/<CFBundleExecutable>) is missing");
    loaded.executable = path_of(executable);
    CFRelease(executable);
    // Links are resolved so that one executable reached by two paths has one text, which
    // executable_hosted() compares. If resolving fails, the path stays as the bundle gave it.
    // realpath() allocates the result, hence the free().
    if (char* real = ::realpath(loaded.executable.c_str(), nullptr)) {
        loaded.executable = real;
        std::free(real);
    }
    // RTLD_NOW binds all functions at once, so an undefined one fails here with a message and not
    // in the middle of a later call. RTLD_LOCAL keeps the plug-in's symbols from resolving those
    // of libraries loaded later.
    void* library = ::dlopen(loaded.executable.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return fail(std::string("the bundle's executable cannot be loaded: ") + ::dlerror());
    auto factory =
        reinterpret_cast<AudioServerPlugInFactoryFunction>(::dlsym(library, function->c_str()));
    if (!factory) return fail("the bundle's executable has no factory function " + *function);
    void* component = factory(kCFAllocatorDefault, kAudioServerPlugInTypeUUID);
    if (!component)
        return fail("the factory " + *function + " gave nothing for the audio server plug-in type");
    // The component is a pointer to a pointer to a function table, so calls dereference it once
    // and pass the component itself as the first argument.
    auto unknown = static_cast<AudioServerPlugInDriverRef>(component);
    void* driver = nullptr;
    const HRESULT answer = (*unknown)->QueryInterface(
        unknown, CFUUIDGetUUIDBytes(kAudioServerPlugInDriverInterfaceUUID), &driver);
    // Both are checked: an S_OK that leaves the pointer null is refused too.
    if (answer != S_OK || !driver)
        return fail("the plug-in answered " + std::to_string(answer) +
                    " to QueryInterface for the driver interface");
    loaded.driver = static_cast<AudioServerPlugInDriverRef>(driver);
    return loaded;
}

}  // namespace audio_server_host
