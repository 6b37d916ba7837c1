// Kind to protocol value: the index of the kind in its declaration order picks the protocol
// value at the same index, whose number must equal the kind's.

#include "vudo_image_proto_buffer/trait_into_proto_image_bind_error.hpp"

#include <algorithm>
#include <string>

#include "vizuzaror_base/errors/option_result.hpp"

namespace vudo_image_proto_buffer {

namespace {

using vudo_image_buffer::BufferedImageError;
using vudo_image_buffer::BufferedImageErrorMethod;

// The detailed debug form of a list of names: one per line, four spaces in.
template <class T, class Name>
std::string list_text(const std::vector<T>& values, Name name) {
    std::string out = "[\n";
    for (const T& v : values) out += "    " + std::string(name(v)) + ",\n";
    return out + "]";
}

CrateError with_missing(std::string message, std::string_view option_type) {
    return CrateError::from_str(std::move(message))
        .str_back(vizuzaror_base::option_empty_text(option_type));
}

}  // namespace

CrateResult<ImageBindError> TraitIntoProtoImageBindError::into_image_bind_error(
    BufferedImageError kind) {
    const std::vector<ImageBindError> proto =
        vudo_google_proto::default_enum_vector<ImageBindError>();
    const std::vector<BufferedImageError> kinds = BufferedImageErrorMethod::default_enum_vector();
    if (proto.size() != kinds.size()) {
        return std::unexpected(
            VIZ_ERR("enum vec size error: " +
                    list_text(proto,
                              [](ImageBindError e) {
                                  return vudo_google_proto::enum_name<ImageBindError>(
                                      static_cast<std::int32_t>(e));
                              }) +
                    ", " + list_text(kinds, BufferedImageErrorMethod::name)));
    }
    const auto at = std::find(kinds.begin(), kinds.end(), kind);
    if (at == kinds.end()) {
        return std::unexpected(
            with_missing(VIZ_POS_MSG("image error not found: " +
                                     std::string(BufferedImageErrorMethod::name(kind))),
                         "Option<usize>"));
    }
    const auto index = static_cast<std::size_t>(at - kinds.begin());
    if (index >= proto.size()) {
        return std::unexpected(
            with_missing(VIZ_POS_MSG("proto error not found index: " + std::to_string(index)),
                         "Option<ImageBindError>"));
    }
    const ImageBindError value = proto[index];
    if (static_cast<std::int32_t>(value) != static_cast<std::int32_t>(kind)) {
        return std::unexpected(
            VIZ_ERR("i32 value different: " + std::to_string(static_cast<std::int32_t>(value)) +
                    ", " + std::to_string(static_cast<std::int32_t>(kind))));
    }
    return value;
}

}  // namespace vudo_image_proto_buffer
