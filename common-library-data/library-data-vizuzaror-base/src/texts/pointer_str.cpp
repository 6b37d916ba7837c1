#include "vizuzaror_base/texts/pointer_str.hpp"

#include <fmt/format.h>

#include "vizuzaror_base/values/utf8_text.hpp"

namespace vizuzaror_base {

namespace {

std::string address_hex(const void* ptr) {
    return fmt::format("{:X}", reinterpret_cast<std::uintptr_t>(ptr));
}

}  // namespace

std::string PointerStr::string_from_c_char_ptr(const char* ptr) {
    if (ptr == nullptr) return {};
    return utf8_lossy(ptr);
}

CrateResult<std::string_view> PointerStr::str_from_c_char_ptr(const char* ptr) {
    if (ptr == nullptr) return std::unexpected(VIZ_ERR("null pointer: 0x0"));
    const std::string_view text(ptr);
    if (const auto error = Utf8Error::check(text)) {
        return std::unexpected(VIZ_ERR(error->debug_text(true) + ": 0x" + address_hex(ptr)));
    }
    return text;
}

CrateResult<std::string_view> PointerStr::str_from_buffer_ptr(const void* ptr,
                                                              std::uint64_t count) {
    if (count == 0) return std::string_view();
    if (ptr == nullptr) {
        return std::unexpected(VIZ_ERR("null pointer: " + std::to_string(count) + ", 0x0"));
    }
    const std::string_view text(static_cast<const char*>(ptr), static_cast<std::size_t>(count));
    if (const auto error = Utf8Error::check(text)) {
        return std::unexpected(VIZ_ERR(error->debug_text(true) + ": " + std::to_string(count) +
                                       ", 0x" + address_hex(ptr)));
    }
    return text;
}

}  // namespace vizuzaror_base
