// Feeds arbitrary bytes to the JSON text reader as any JSON value (its failures become error
// chains with their positions). A value that it reads must be written in both layouts, and each
// text must read back to the same value.

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

#include "vizuzaror_base/texts/json_text.hpp"

namespace {

using Json = nlohmann::ordered_json;

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = vizuzaror_base::serde_from_json_string<Json>(
        std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value) return 0;
    const auto compact = vizuzaror_base::serde_to_json_byte_vector(*value);
    require(compact.has_value());
    const auto from_compact = vizuzaror_base::serde_from_json_string_byte<Json>(*compact);
    require(from_compact.has_value() && *from_compact == *value);
    const auto pretty = vizuzaror_base::pretty_string(*value);
    require(pretty.has_value());
    const auto from_pretty = vizuzaror_base::serde_from_json_string<Json>(*pretty);
    require(from_pretty.has_value() && *from_pretty == *value);
    return 0;
}
