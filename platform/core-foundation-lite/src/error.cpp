#include <new>
#include <string>

#include "core_foundation_lite/cf_error.h"
#include "values.hpp"

bool CFLiteError::equals(const Object& other) const {
    const auto& that = static_cast<const CFLiteError&>(other);
    return code == that.code && description == that.description;
}

CFHashCode CFLiteError::hash() const { return static_cast<CFHashCode>(code); }

namespace cf_lite {

CFErrorRef new_error(CFIndex code, std::string description) {
    auto* error = new (std::nothrow) CFLiteError(code, std::move(description));
    publish(error);
    return error;
}

}  // namespace cf_lite

extern "C" {

CFTypeID CFErrorGetTypeID(void) { return CFLiteError::kType; }

CFIndex CFErrorGetCode(CFErrorRef error) {
    const auto* object = cf_lite::lookup_as<CFLiteError>(error);
    return object ? object->code : 0;
}

CFStringRef CFErrorCopyDescription(CFErrorRef error) {
    const auto* object = cf_lite::lookup_as<CFLiteError>(error);
    if (!object) return nullptr;
    return cf_lite::guarded([&] { return cf_lite::new_string(object->description); },
                            CFStringRef{nullptr});
}

}  // extern "C"
