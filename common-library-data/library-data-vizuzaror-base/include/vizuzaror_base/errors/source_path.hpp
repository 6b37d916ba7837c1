#pragma once
// Names of a type for error texts, log records and keys, all from the type-name facility:
// its short name, module path, source position and a unique key text, its full name, and the
// one-line debug text of a value.

#include <concepts>
#include <string>
#include <string_view>

#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vizuzaror_base/values/type_name.hpp"

namespace vizuzaror_base {

namespace detail {
// A type that names the source position of its definition (a generated message type) or,
// like `CrateError`, its full type name, in a static member `kSourcePath`.
template <class T>
concept HasSourcePath = requires {
    { T::kSourcePath } -> std::convertible_to<std::string_view>;
};

// The "::"-path before a full type name's own name; generic arguments do not count.
std::string module_path_of(std::string_view full_name);
}  // namespace detail

template <class T>
struct TraitSourcePath {
    // The short type name: "i32", "String", "Vec<u8>", "Option<String>", "CrateError".
    static std::string struct_name() {
        // Worked out once: a job's ticket and a registry key ask for it on every request.
        static const std::string name = BaseString0Method::s_p_0_last_type(full_type_name<T>());
        return name;
    }
    // The path of the module that defines the type: "alloc::vec" for Vec<u8>, empty for "u64".
    static std::string module_path() { return detail::module_path_of(full_type_name<T>()); }
    // The source position of the definition where the type names it, else the full type name.
    static std::string source_path() {
        if constexpr (detail::HasSourcePath<T>) {
            return std::string(T::kSourcePath);
        } else {
            return full_type_name<T>();
        }
    }
    // The short name, "::<0x", the type identifier in upper-case hexadecimal and ">".
    static std::string struct_name_with_id() {
        return struct_name() + "::<0x" + type_id<T>().hex_upper() + ">";
    }
};

template <class T>
struct TraitTypeProperty {
    static std::string property_name() { return full_type_name<T>(); }
};

// The compact debug text of a value on one line with single spaces.
template <class T>
std::string to_debug_source(const T& value) {
    return BaseString0Method::s_p_0_drop_white(debug_text(value, false));
}

}  // namespace vizuzaror_base
