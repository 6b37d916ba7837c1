// Temporary: the short type name until the string helpers define it.
#include "vizuzaror_base/base_string.hpp"

namespace vizuzaror_base {

std::string BaseString0Method::s_p_0_last_type(std::string_view text) {
    const auto at = text.rfind("::");
    return std::string(at == std::string_view::npos ? text : text.substr(at + 2));
}

}  // namespace vizuzaror_base
