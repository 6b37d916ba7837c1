#include <new>
#include <utility>
#include <vector>

#include "core_foundation_lite/cf_dictionary.h"
#include "values.hpp"

const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {0};
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {0};

CFLiteDictionary::~CFLiteDictionary() {
    for (const auto& [key, value] : entries) {
        CFRelease(key);
        CFRelease(value);
    }
}

CFTypeRef CFLiteDictionary::find(CFTypeRef key) const {
    for (const auto& [held, value] : entries)
        if (CFEqual(held, key)) return value;
    return nullptr;
}

bool CFLiteDictionary::equals(const Object& other) const {
    const auto& that = static_cast<const CFLiteDictionary&>(other);
    if (entries.size() != that.entries.size()) return false;
    for (const auto& [key, value] : entries) {
        CFTypeRef theirs = that.find(key);
        if (!theirs || !CFEqual(value, theirs)) return false;
    }
    return true;
}

CFHashCode CFLiteDictionary::hash() const { return entries.size(); }

namespace cf_lite {

CFDictionaryRef new_dictionary(std::vector<std::pair<CFTypeRef, CFTypeRef>> retained) {
    auto* dictionary = new (std::nothrow) CFLiteDictionary(std::move(retained));
    // A failed allocation evaluates no initializer: the entries are still in `retained`.
    if (!dictionary)
        for (const auto& [key, value] : retained) {  // NOLINT(bugprone-use-after-move)
            CFRelease(key);
            CFRelease(value);
        }
    publish(dictionary);
    return dictionary;
}

}  // namespace cf_lite

extern "C" {

CFTypeID CFDictionaryGetTypeID(void) { return CFLiteDictionary::kType; }

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void** keys, const void** values,
                                   CFIndex count, const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks) {
    if (keyCallBacks != &kCFTypeDictionaryKeyCallBacks ||
        valueCallBacks != &kCFTypeDictionaryValueCallBacks || count < 0 ||
        (count > 0 && (!keys || !values)))
        return nullptr;
    for (CFIndex i = 0; i < count; ++i)
        if (!cf_lite::lookup(keys[i]) || !cf_lite::lookup(values[i])) return nullptr;
    return cf_lite::guarded(
        [&] {
            std::vector<std::pair<CFTypeRef, CFTypeRef>> entries;
            for (CFIndex i = 0; i < count; ++i) {
                auto same = entries.begin();
                while (same != entries.end() && !CFEqual(same->first, keys[i])) ++same;
                CFRetain(values[i]);
                if (same != entries.end()) {
                    CFRelease(same->second);
                    same->second = values[i];
                } else {
                    CFRetain(keys[i]);
                    entries.emplace_back(keys[i], values[i]);
                }
            }
            return cf_lite::new_dictionary(std::move(entries));
        },
        CFDictionaryRef{nullptr});
}

CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary) {
    const auto* object = cf_lite::lookup_as<CFLiteDictionary>(dictionary);
    return object ? static_cast<CFIndex>(object->entries.size()) : 0;
}

const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key) {
    const auto* object = cf_lite::lookup_as<CFLiteDictionary>(dictionary);
    return object ? object->find(key) : nullptr;
}

void CFDictionaryGetKeysAndValues(CFDictionaryRef dictionary, const void** keys,
                                  const void** values) {
    const auto* object = cf_lite::lookup_as<CFLiteDictionary>(dictionary);
    if (!object) return;
    for (std::size_t i = 0; i < object->entries.size(); ++i) {
        if (keys) keys[i] = object->entries[i].first;
        if (values) values[i] = object->entries[i].second;
    }
}

}  // extern "C"
