#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "core_foundation_lite/cf_number.h"
#include "values.hpp"

namespace {

// The sized type that stands for a type, or 0 for an unknown one.
CFNumberType sized_type(CFNumberType type) {
    switch (type) {
        case kCFNumberSInt8Type:
        case kCFNumberCharType:
            return kCFNumberSInt8Type;
        case kCFNumberSInt16Type:
        case kCFNumberShortType:
            return kCFNumberSInt16Type;
        case kCFNumberSInt32Type:
        case kCFNumberIntType:
            return kCFNumberSInt32Type;
        case kCFNumberSInt64Type:
        case kCFNumberLongType:
        case kCFNumberLongLongType:
        case kCFNumberCFIndexType:
            return kCFNumberSInt64Type;
        case kCFNumberFloat32Type:
        case kCFNumberFloatType:
            return kCFNumberFloat32Type;
        case kCFNumberFloat64Type:
        case kCFNumberDoubleType:
            return kCFNumberFloat64Type;
        default:
            return 0;
    }
}

template <class T>
T read_as(const void* value) {
    T read;
    std::memcpy(&read, value, sizeof read);
    return read;
}

template <class T>
void write_as(void* value, T written) {
    std::memcpy(value, &written, sizeof written);
}

// An integer of type T from a whole number: held at T's ends; whether it fitted.
template <class T>
bool store_integer(void* value, long long whole) {
    // NOLINTNEXTLINE(bugprone-signed-char-misuse): T may be a signed 8-bit number, no character.
    const auto low = static_cast<long long>(std::numeric_limits<T>::min());
    const auto high = static_cast<long long>(std::numeric_limits<T>::max());
    write_as<T>(value, static_cast<T>(whole < low ? low : whole > high ? high : whole));
    return whole >= low && whole <= high;
}

// An integer of type T from a floating-point number: the fraction cut off, held at T's ends
// (0 for NaN); whether nothing was lost.
template <class T>
bool store_integer_from_real(void* value, double real) {
    if (std::isnan(real)) {
        write_as<T>(value, T{0});
        return false;
    }
    const double low = static_cast<double>(std::numeric_limits<T>::min());
    const double high = std::ldexp(1.0, std::numeric_limits<T>::digits);  // max + 1
    const double cut = std::trunc(real);
    if (cut < low || cut >= high) {
        write_as<T>(value,
                    cut < low ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max());
        return false;
    }
    write_as<T>(value, static_cast<T>(cut));
    return cut == real;
}

// Whether the whole number is exactly a double (and so a float when `single`).
bool exact_as_real(long long whole, bool single) {
    const double real = static_cast<double>(whole);
    if (real >= std::ldexp(1.0, 63)) return false;
    if (static_cast<long long>(real) != whole) return false;
    return !single || static_cast<double>(static_cast<float>(real)) == real;
}

const CFLiteBoolean* boolean_object(bool value) {
    // Constants used by every thread until the process ends: never destroyed.
    static const auto* truth =
        static_cast<const CFLiteBoolean*>(cf_lite::publish(new CFLiteBoolean(true)));
    static const auto* falsity =
        static_cast<const CFLiteBoolean*>(cf_lite::publish(new CFLiteBoolean(false)));
    return value ? truth : falsity;
}

}  // namespace

bool CFLiteNumber::is_float() const {
    return type == kCFNumberFloat32Type || type == kCFNumberFloat64Type;
}

bool CFLiteNumber::equals(const Object& other) const {
    const auto& that = static_cast<const CFLiteNumber&>(other);
    if (!is_float() && !that.is_float()) return integer == that.integer;
    const double a = is_float() ? floating : static_cast<double>(integer);
    const double b = that.is_float() ? that.floating : static_cast<double>(that.integer);
    return a == b;
}

CFHashCode CFLiteNumber::hash() const {
    if (!is_float()) return static_cast<CFHashCode>(integer);
    if (floating == std::trunc(floating) && std::fabs(floating) < std::ldexp(1.0, 63))
        return static_cast<CFHashCode>(static_cast<long long>(floating));
    return cf_lite::hash_bytes(&floating, sizeof floating);
}

bool CFLiteBoolean::equals(const Object& other) const {
    return value == static_cast<const CFLiteBoolean&>(other).value;
}

CFHashCode CFLiteBoolean::hash() const { return value ? 1 : 0; }

const CFBooleanRef kCFBooleanTrue = boolean_object(true);
const CFBooleanRef kCFBooleanFalse = boolean_object(false);

namespace cf_lite {

CFNumberRef new_integer(long long value) {
    auto* number = new (std::nothrow) CFLiteNumber(kCFNumberSInt64Type, value, 0.0);
    publish(number);
    return number;
}

CFNumberRef new_real(double value) {
    auto* number = new (std::nothrow) CFLiteNumber(kCFNumberFloat64Type, 0, value);
    publish(number);
    return number;
}

}  // namespace cf_lite

extern "C" {

CFTypeID CFNumberGetTypeID(void) { return CFLiteNumber::kType; }

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, const void* value) {
    const CFNumberType sized = sized_type(type);
    if (!sized || !value) return nullptr;
    long long whole = 0;
    double real = 0.0;
    switch (sized) {
        case kCFNumberSInt8Type:
            whole = read_as<std::int8_t>(value);  // NOLINT(bugprone-signed-char-misuse)
            break;
        case kCFNumberSInt16Type:
            whole = read_as<std::int16_t>(value);
            break;
        case kCFNumberSInt32Type:
            whole = read_as<std::int32_t>(value);
            break;
        case kCFNumberSInt64Type:
            whole = read_as<std::int64_t>(value);
            break;
        case kCFNumberFloat32Type:
            real = read_as<float>(value);
            break;
        default:
            real = read_as<double>(value);
            break;
    }
    auto* number = new (std::nothrow) CFLiteNumber(sized, whole, real);
    cf_lite::publish(number);
    return number;
}

CFNumberType CFNumberGetType(CFNumberRef number) {
    const auto* object = cf_lite::lookup_as<CFLiteNumber>(number);
    return object ? object->type : 0;
}

Boolean CFNumberIsFloatType(CFNumberRef number) {
    const auto* object = cf_lite::lookup_as<CFLiteNumber>(number);
    return object && object->is_float();
}

Boolean CFNumberGetValue(CFNumberRef number, CFNumberType type, void* value) {
    const auto* object = cf_lite::lookup_as<CFLiteNumber>(number);
    const CFNumberType sized = sized_type(type);
    if (!object || !sized || !value) return false;
    const bool real = object->is_float();
    switch (sized) {
        case kCFNumberSInt8Type:
            return real ? store_integer_from_real<std::int8_t>(value, object->floating)
                        : store_integer<std::int8_t>(value, object->integer);
        case kCFNumberSInt16Type:
            return real ? store_integer_from_real<std::int16_t>(value, object->floating)
                        : store_integer<std::int16_t>(value, object->integer);
        case kCFNumberSInt32Type:
            return real ? store_integer_from_real<std::int32_t>(value, object->floating)
                        : store_integer<std::int32_t>(value, object->integer);
        case kCFNumberSInt64Type:
            return real ? store_integer_from_real<std::int64_t>(value, object->floating)
                        : store_integer<std::int64_t>(value, object->integer);
        case kCFNumberFloat32Type: {
            const double source = real ? object->floating : static_cast<double>(object->integer);
            const double largest = std::numeric_limits<float>::max();
            if (std::isfinite(source) && std::fabs(source) > largest) {
                write_as<float>(value, static_cast<float>(std::copysign(largest, source)));
                return false;
            }
            const auto single = static_cast<float>(source);
            write_as<float>(value, single);
            return real ? std::isnan(source) || static_cast<double>(single) == source
                        : exact_as_real(object->integer, true);
        }
        default:
            write_as<double>(value, real ? object->floating : static_cast<double>(object->integer));
            return real || exact_as_real(object->integer, false);
    }
}

CFTypeID CFBooleanGetTypeID(void) { return CFLiteBoolean::kType; }

Boolean CFBooleanGetValue(CFBooleanRef boolean) {
    const auto* object = cf_lite::lookup_as<CFLiteBoolean>(boolean);
    return object && object->value;
}

}  // extern "C"
