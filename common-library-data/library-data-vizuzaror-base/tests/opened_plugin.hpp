#pragma once
// A test plug-in opened as the loader opens one, and its entries found by symbol. The library
// stays open for the life of the process, as the loader leaves its plug-ins: registries it adopted
// and threads it started may still run its code.

#include <dlfcn.h>

#include <string>

#include "vizuzaror_base/platform_constants.hpp"

namespace test_support {

class OpenedPlugin {
  public:
    explicit OpenedPlugin(const char* path)
        : handle_(::dlopen(path, vizuzaror_base::kDlopenMode)) {}

    // Whether the library opened; dlerror() says why not.
    bool opened() const { return handle_ != nullptr; }

    // The exported `symbol` as a function of type F; null when the library does not export it.
    template <class F>
    F entry(const std::string& symbol) const {
        return handle_ ? reinterpret_cast<F>(::dlsym(handle_, symbol.c_str())) : nullptr;
    }

  private:
    void* handle_;
};

}  // namespace test_support
