/*
 * Implements immutable arrays as a vector of references, each of which the array owns. Creation
 * checks the members, retains them and hands them to new_array, which builds and publishes the
 * object; the destructor gives the references back. The accessors look the reference up first and
 * answer 0 or NULL when it is no live array.
 */
#include <new>
#include <vector>

#include "core_foundation_lite/cf_array.h"
#include "values.hpp"

const CFArrayCallBacks kCFTypeArrayCallBacks = {0};

CFLiteArray::~CFLiteArray() {
    for (CFTypeRef value : values) CFRelease(value);
}

// The cast needs `other` to be an array. Members are compared in order, so the same values in
// another order are not equal.
bool CFLiteArray::equals(const Object& other) const {
    const auto& that = static_cast<const CFLiteArray&>(other);
    if (values.size() != that.values.size()) return false;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!CFEqual(values[i], that.values[i])) return false;
    return true;
}

// Equal arrays have equal counts and so equal hashes; different arrays of one length share a hash
// and are told apart by equals.
CFHashCode CFLiteArray::hash() const { return values.size(); }

namespace cf_lite {

// Takes over one reference per member, on failure too.
CFArrayRef new_array(std::vector<CFTypeRef> retained) {
    auto* array = new (std::nothrow) CFLiteArray(std::move(retained));
    // A failed allocation evaluates no initializer: the values are still in `retained`.
    if (!array)
        for (CFTypeRef value : retained) CFRelease(value);  // NOLINT(bugprone-use-after-move)
    publish(array);
    return array;
}

}  // namespace cf_lite

extern "C" {

CFTypeID CFArrayGetTypeID(void) { return CFLiteArray::kType; }

CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex count,
                         const CFArrayCallBacks* callBacks) {
    if (callBacks != &kCFTypeArrayCallBacks || count < 0 || (count > 0 && !values)) return nullptr;
    // Checks all members before the first retain, so this return has nothing to undo.
    for (CFIndex i = 0; i < count; ++i)
        if (!cf_lite::lookup(values[i])) return nullptr;
    return cf_lite::guarded(
        [&] {
            std::vector<CFTypeRef> retained(values, values + count);
            for (CFTypeRef value : retained) CFRetain(value);
            return cf_lite::new_array(std::move(retained));
        },
        CFArrayRef{nullptr});
}

CFIndex CFArrayGetCount(CFArrayRef array) {
    const auto* object = cf_lite::lookup_as<CFLiteArray>(array);
    return object ? static_cast<CFIndex>(object->values.size()) : 0;
}

const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index) {
    const auto* object = cf_lite::lookup_as<CFLiteArray>(array);
    if (!object || index < 0 || static_cast<std::size_t>(index) >= object->values.size())
        return nullptr;
    return object->values[static_cast<std::size_t>(index)];
}

}  // extern "C"
