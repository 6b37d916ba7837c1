#pragma once
// The face category that commands 26 and 11 ask for.

#include <cstdint>
#include <optional>

namespace trtc_adapter {

constexpr std::int32_t kCategoryProtoFaceU = 1;
constexpr std::int32_t kCategoryProtoFaceB = 2;

// The face category of a command-26 (or command-11) request: its own field, else the kind of
// its deprecated version, else none.
template <class Request>
std::optional<std::int32_t> requested_face_category(const Request& request) {
    if (request.face_category_enum) return *request.face_category_enum;
    if (request.open_window_version_deprecated) {
        return request.open_window_version_deprecated->holds_face_b_field_data()
                   ? kCategoryProtoFaceB
                   : kCategoryProtoFaceU;
    }
    return std::nullopt;
}

}  // namespace trtc_adapter
