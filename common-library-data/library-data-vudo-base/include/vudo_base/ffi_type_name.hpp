#pragma once
// How the C types of the plug-in entry points are written in texts: "*const u8", "usize",
// "unsafe extern \"C\" fn(*const u8, usize) -> i32".

#include <cstddef>
#include <cstdint>
#include <string>

#include "vizuzaror_base/values/type_name.hpp"

namespace vudo_base {

template <class T>
struct FfiTypeName;

template <>
struct FfiTypeName<void> {
    static std::string text() { return "core::ffi::c_void"; }
};
template <>
struct FfiTypeName<bool> {
    static std::string text() { return "bool"; }
};
template <>
struct FfiTypeName<std::uint8_t> {
    static std::string text() { return "u8"; }
};
template <>
struct FfiTypeName<std::uint16_t> {
    static std::string text() { return "u16"; }
};
template <>
struct FfiTypeName<std::int32_t> {
    static std::string text() { return "i32"; }
};
template <>
struct FfiTypeName<std::uint32_t> {
    static std::string text() { return "u32"; }
};
template <>
struct FfiTypeName<std::int64_t> {
    static std::string text() { return "i64"; }
};
// size_t and uint64_t are one type here.
template <>
struct FfiTypeName<std::size_t> {
    static std::string text() { return "usize"; }
};
template <>
struct FfiTypeName<double> {
    static std::string text() { return "f64"; }
};
template <>
struct FfiTypeName<char> {
    static std::string text() { return "i8"; }
};
template <class T>
struct FfiTypeName<T*> {
    static std::string text() { return "*mut " + FfiTypeName<T>::text(); }
};
template <class T>
struct FfiTypeName<const T*> {
    static std::string text() { return "*const " + FfiTypeName<T>::text(); }
};
template <class R, class... A>
struct FfiTypeName<R (*)(A...)> {
    static std::string text() {
        std::string parameters;
        ((parameters += (parameters.empty() ? "" : ", ") + FfiTypeName<A>::text()), ...);
        return "unsafe extern \"C\" fn(" + parameters + ") -> " + FfiTypeName<R>::text();
    }
};

}  // namespace vudo_base

// An entry point's address type is named by its C form.
template <class R, class... A>
struct vizuzaror_base::TypeNameOf<R (*)(A...)> {
    static std::string full_name() { return vudo_base::FfiTypeName<R (*)(A...)>::text(); }
};
