#pragma once
// The image of a binding point from an ImageRequestData: raw RGBA pixels, a file, or an address
// downloaded once or with retries, decoded with 8192 pixels as the side limit. An error that
// carries an image-error kind answers its ImageBindError value (-10 to -16), other errors -1.

#include <cstdint>

#include "ipc_addon/face/face_manager_item_info.hpp"
#include "ipc_addon/messages/face_native_messages.hpp"
#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace ipc_addon {

inline constexpr std::uint32_t kFaceImageSideLimit = 8192;

vizuzaror_base::Task<vizuzaror_base::CrateResult<FaceManagerItemInfoBinding>> image_binding_of(
    ImageRequestData request);

// The entry's answer for a failed binding.
std::int32_t image_bind_error_code(const vizuzaror_base::CrateError& error);

}  // namespace ipc_addon
