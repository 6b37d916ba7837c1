#include "unpack_addon/system_error_text.hpp"

#include <fmt/format.h>

#include <cstring>

namespace unpack_addon {

std::string system_error_text(int error) {
    char buffer[256] = {};
    // The GNU strerror_r gives the text, in the buffer or a static one.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return fmt::format("{} (os error {})", text, error);
}

}  // namespace unpack_addon
