#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>

#include "core_foundation_lite/cf_uuid.h"
#include "values.hpp"

namespace {

using ByteArray = std::array<UInt8, 16>;

ByteArray array_of(const CFUUIDBytes& bytes) {
    ByteArray array;
    std::memcpy(array.data(), &bytes, sizeof bytes);
    return array;
}

struct ConstantUuids {
    std::mutex lock;
    std::map<ByteArray, const CFLiteUUID*> by_bytes;
};

// Constants are used by every thread until the process ends: never destroyed.
ConstantUuids& constant_uuids() {
    static auto* uuids = new ConstantUuids();
    return *uuids;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool CFLiteUUID::equals(const Object& other) const {
    return std::memcmp(&bytes, &static_cast<const CFLiteUUID&>(other).bytes, sizeof bytes) == 0;
}

CFHashCode CFLiteUUID::hash() const { return cf_lite::hash_bytes(&bytes, sizeof bytes); }

extern "C" {

CFTypeID CFUUIDGetTypeID(void) { return CFLiteUUID::kType; }

CFUUIDRef CFUUIDGetConstantUUIDWithBytes(CFAllocatorRef, UInt8 byte0, UInt8 byte1, UInt8 byte2,
                                         UInt8 byte3, UInt8 byte4, UInt8 byte5, UInt8 byte6,
                                         UInt8 byte7, UInt8 byte8, UInt8 byte9, UInt8 byte10,
                                         UInt8 byte11, UInt8 byte12, UInt8 byte13, UInt8 byte14,
                                         UInt8 byte15) {
    const CFUUIDBytes bytes{byte0, byte1, byte2,  byte3,  byte4,  byte5,  byte6,  byte7,
                            byte8, byte9, byte10, byte11, byte12, byte13, byte14, byte15};
    return cf_lite::guarded(
        [&]() -> CFUUIDRef {
            ConstantUuids& uuids = constant_uuids();
            std::lock_guard hold(uuids.lock);
            auto [entry, made] = uuids.by_bytes.try_emplace(array_of(bytes), nullptr);
            if (made) {
                entry->second = new CFLiteUUID(bytes, true);
                cf_lite::publish(entry->second);
            }
            return entry->second;
        },
        CFUUIDRef{nullptr});
}

CFUUIDRef CFUUIDCreateFromUUIDBytes(CFAllocatorRef, CFUUIDBytes bytes) {
    auto* uuid = new (std::nothrow) CFLiteUUID(bytes, false);
    cf_lite::publish(uuid);
    return uuid;
}

CFUUIDBytes CFUUIDGetUUIDBytes(CFUUIDRef uuid) {
    const auto* object = cf_lite::lookup_as<CFLiteUUID>(uuid);
    return object ? object->bytes : CFUUIDBytes{};
}

CFUUIDRef CFUUIDCreateFromString(CFAllocatorRef allocator, CFStringRef text) {
    const auto* string = cf_lite::lookup_as<CFLiteString>(text);
    if (!string || string->text.size() != 36) return nullptr;
    ByteArray bytes{};
    std::size_t next = 0;
    for (std::size_t at = 0; at < 36;) {
        if (at == 8 || at == 13 || at == 18 || at == 23) {
            if (string->text[at++] != '-') return nullptr;
            continue;
        }
        const int high = hex_value(string->text[at]);
        const int low = hex_value(string->text[at + 1]);
        if (high < 0 || low < 0) return nullptr;
        bytes[next++] = static_cast<UInt8>(high * 16 + low);
        at += 2;
    }
    CFUUIDBytes value;
    std::memcpy(&value, bytes.data(), sizeof value);
    return CFUUIDCreateFromUUIDBytes(allocator, value);
}

CFStringRef CFUUIDCreateString(CFAllocatorRef, CFUUIDRef uuid) {
    const auto* object = cf_lite::lookup_as<CFLiteUUID>(uuid);
    if (!object) return nullptr;
    const ByteArray bytes = array_of(object->bytes);
    return cf_lite::guarded(
        [&] {
            static constexpr char kDigits[] = "0123456789ABCDEF";
            std::string text;
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
                text.push_back(kDigits[bytes[i] >> 4]);
                text.push_back(kDigits[bytes[i] & 0xF]);
            }
            return cf_lite::new_string(std::move(text));
        },
        CFStringRef{nullptr});
}

}  // extern "C"
