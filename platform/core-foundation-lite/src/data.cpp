#include <new>
#include <string>

#include "core_foundation_lite/cf_data.h"
#include "values.hpp"

bool CFLiteData::equals(const Object& other) const {
    return bytes == static_cast<const CFLiteData&>(other).bytes;
}

CFHashCode CFLiteData::hash() const { return cf_lite::hash_bytes(bytes.data(), bytes.size()); }

namespace cf_lite {

CFDataRef new_data(std::string bytes) {
    auto* data = new (std::nothrow) CFLiteData(std::move(bytes));
    publish(data);
    return data;
}

}  // namespace cf_lite

extern "C" {

CFTypeID CFDataGetTypeID(void) { return CFLiteData::kType; }

CFDataRef CFDataCreate(CFAllocatorRef, const UInt8* bytes, CFIndex length) {
    if (length < 0 || (!bytes && length > 0)) return nullptr;
    return cf_lite::guarded(
        [&] {
            return cf_lite::new_data(length ? std::string(reinterpret_cast<const char*>(bytes),
                                                          static_cast<std::size_t>(length))
                                            : std::string());
        },
        CFDataRef{nullptr});
}

CFIndex CFDataGetLength(CFDataRef data) {
    const auto* object = cf_lite::lookup_as<CFLiteData>(data);
    return object ? static_cast<CFIndex>(object->bytes.size()) : 0;
}

const UInt8* CFDataGetBytePtr(CFDataRef data) {
    const auto* object = cf_lite::lookup_as<CFLiteData>(data);
    return object ? reinterpret_cast<const UInt8*>(object->bytes.data()) : nullptr;
}

}  // extern "C"
