#pragma once
// The type-name facility: the design's spelling of a type's full name, and a 128-bit type
// identifier that is the same for one type in every library of a process.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>

namespace vizuzaror_base {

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

template <class T>
TypeId128 type_id() {
    return type_id_from_mangled(typeid(T).name());
}

// Full type name in the design's spelling. A type gives its own through a static member
// `kFullTypeName`; value types get theirs from specialisations.
template <class T>
struct TypeNameOf {
    static std::string full_name() { return std::string(T::kFullTypeName); }
};

template <class T>
std::string full_type_name() {
    return TypeNameOf<T>::full_name();
}

}  // namespace vizuzaror_base
