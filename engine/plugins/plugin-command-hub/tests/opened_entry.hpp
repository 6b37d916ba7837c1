#pragma once
// An entry of a plug-in (this host's PLUGIN_FILE unless told) that the proxy stubs opened beside
// this host, for the entry's own
// result, which no stub passes on (a stub answers 0 when it called the entry). Null until a
// stub has opened the library.

#include <dlfcn.h>

#include <filesystem>

template <class Entry>
Entry* opened_entry(const char* name, const char* library_file = PLUGIN_FILE) {
    const auto path = std::filesystem::read_symlink("/proc/self/exe").parent_path() / library_file;
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    return library ? reinterpret_cast<Entry*>(::dlsym(library, name)) : nullptr;
}
