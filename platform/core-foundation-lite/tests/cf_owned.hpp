#pragma once
// For tests: one reference to a value, released at the end of the scope.

#include <string>

#include "core_foundation_lite/core_foundation.h"

namespace cf_test {

template <class Ref>
class Owned {
  public:
    explicit Owned(Ref ref = nullptr) : ref_(ref) {}
    ~Owned() {
        if (ref_) CFRelease(ref_);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Ref get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

  private:
    Ref ref_;
};

inline CFStringRef make_string(const std::string& text) {
    return CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
}

inline std::string text_of(CFStringRef string) {
    const char* text = CFStringGetCStringPtr(string, kCFStringEncodingUTF8);
    return text ? text : "<no string>";
}

}  // namespace cf_test
