#include "vudo_base/set_proto_closure.hpp"

#include <string>

namespace vudo_base {

std::int32_t set_string_closure(void* string, const std::uint8_t* data, std::size_t length) {
    if (string == nullptr || data == nullptr) return -1;
    static_cast<std::string*>(string)->assign(reinterpret_cast<const char*>(data), length);
    return 0;
}

}  // namespace vudo_base
