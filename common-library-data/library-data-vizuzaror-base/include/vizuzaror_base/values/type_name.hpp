#pragma once
// The type-name facility: the design's spelling of a type's full name, and a 128-bit type
// identifier that is the same for one type in every library of a process.

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <variant>
#include <vector>

namespace vizuzaror_base {

class CrateError;

struct TypeId128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    friend auto operator<=>(const TypeId128&, const TypeId128&) = default;
    // Unsigned decimal, without sign or leading zeros.
    std::string decimal() const;
    // Upper-case hexadecimal without leading zeros.
    std::string hex_upper() const;
};

// The identifier of the type whose mangled name is given. Mangled names, unlike readable
// ones, tell apart two C++ types that share one spelling.
TypeId128 type_id_from_mangled(std::string_view mangled);

// Hashed once per type and library: a registry lookup compares it with the stored element's.
template <class T>
TypeId128 type_id() {
    static const TypeId128 id = type_id_from_mangled(typeid(T).name());
    return id;
}

// Full type name in the design's spelling. A type gives its own through a static member
// `kFullTypeName`; value types get theirs from the specialisations below.
template <class T>
struct TypeNameOf {
    static std::string full_name() { return std::string(T::kFullTypeName); }
};

template <class T>
std::string full_type_name() {
    return TypeNameOf<T>::full_name();
}

namespace detail {
// A value type whose full name is a fixed text.
template <const char* Name>
struct FixedTypeName {
    static std::string full_name() { return Name; }
};
inline constexpr char kI8[] = "i8";
inline constexpr char kI16[] = "i16";
inline constexpr char kI32[] = "i32";
inline constexpr char kI64[] = "i64";
inline constexpr char kU8[] = "u8";
inline constexpr char kU16[] = "u16";
inline constexpr char kU32[] = "u32";
inline constexpr char kU64[] = "u64";
inline constexpr char kF32[] = "f32";
inline constexpr char kF64[] = "f64";
inline constexpr char kBool[] = "bool";
inline constexpr char kString[] = "alloc::string::String";
inline constexpr char kUnit[] = "()";
}  // namespace detail

template <>
struct TypeNameOf<std::int8_t> : detail::FixedTypeName<detail::kI8> {};
template <>
struct TypeNameOf<std::int16_t> : detail::FixedTypeName<detail::kI16> {};
template <>
struct TypeNameOf<std::int32_t> : detail::FixedTypeName<detail::kI32> {};
template <>
struct TypeNameOf<std::int64_t> : detail::FixedTypeName<detail::kI64> {};
template <>
struct TypeNameOf<std::uint8_t> : detail::FixedTypeName<detail::kU8> {};
template <>
struct TypeNameOf<std::uint16_t> : detail::FixedTypeName<detail::kU16> {};
template <>
struct TypeNameOf<std::uint32_t> : detail::FixedTypeName<detail::kU32> {};
template <>
struct TypeNameOf<std::uint64_t> : detail::FixedTypeName<detail::kU64> {};
template <>
struct TypeNameOf<float> : detail::FixedTypeName<detail::kF32> {};
template <>
struct TypeNameOf<double> : detail::FixedTypeName<detail::kF64> {};
template <>
struct TypeNameOf<bool> : detail::FixedTypeName<detail::kBool> {};
// The owned text.
template <>
struct TypeNameOf<std::string> : detail::FixedTypeName<detail::kString> {};
// The unit value (no value).
template <>
struct TypeNameOf<std::monostate> : detail::FixedTypeName<detail::kUnit> {};

// A vector of T, the byte vector (Vec<u8>) among them.
template <class T>
struct TypeNameOf<std::vector<T>> {
    static std::string full_name() { return "alloc::vec::Vec<" + full_type_name<T>() + ">"; }
};

template <class T>
struct TypeNameOf<std::optional<T>> {
    static std::string full_name() { return "core::option::Option<" + full_type_name<T>() + ">"; }
};

// A const object is named as its type.
template <class T>
struct TypeNameOf<const T> : TypeNameOf<T> {};

template <class K, class V>
struct TypeNameOf<std::map<K, V>> {
    static std::string full_name() {
        return "alloc::collections::btree::map::BTreeMap<" + full_type_name<K>() + ", " +
               full_type_name<V>() + ">";
    }
};

template <>
struct TypeNameOf<CrateError> {
    static std::string full_name();
};

}  // namespace vizuzaror_base
