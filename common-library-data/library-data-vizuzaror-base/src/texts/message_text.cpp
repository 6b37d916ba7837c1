#include "vizuzaror_base/texts/message_text.hpp"

#include "percent_decode.hpp"
#include "vizuzaror_base/values/framework_profile.hpp"

namespace vizuzaror_base::detail {

CrateError proto_decode_failure(const CrateError& decode_error, std::string_view type_name,
                                std::size_t size) {
    return VIZ_ERR("proto decode error: " + decode_error.detailed() +
                   ", type: " + std::string(type_name) + ", buffer size: " + std::to_string(size));
}

CrateError proto_compress_failure(std::string_view type_name, std::size_t size,
                                  const CrateError& decode_error) {
    if (FrameworkProfileChoice::earlier())
        return VIZ_ERR("proto_from_compress_url_safe_string error: " + std::string(type_name) +
                       ", " + decode_error.detailed());
    return VIZ_ERR(
        "proto_from_compress_url_safe_string with proto error: " + std::string(type_name) + ", " +
        proto_decode_failure(decode_error, type_name, size).detailed());
}

CrateError serde_url_write_failure(const CrateError& inner) {
    return VIZ_ERR("to_compress_string error: " + inner.detailed());
}

CrateError serde_url_read_failure(std::string_view type_name, const JsonReadError& error) {
    return VIZ_ERR("deserialize " + std::string(type_name) + ", error: " + error.detailed());
}

CrateResult<void> check_message_argument(std::string_view text) {
    const std::size_t length = percent_decode_lenient(text).size();
    if (length == 0) return std::unexpected(VIZ_ERR("not an encoded message: the text is empty"));
    if (length % 2 != 0) {
        return std::unexpected(VIZ_ERR("not an encoded message: odd length " +
                                       std::to_string(length) + ", " + std::string(text)));
    }
    return {};
}

CrateError no_message_argument(std::string_view type_name) {
    return VIZ_ERR("no argument holds an encoded " + std::string(type_name));
}

}  // namespace vizuzaror_base::detail
