// Defaults, debug texts and the default list of the channel's requests.

#include "vudo_image_debugger/face_channel_system/face_channel_data_request.hpp"

#include <fmt/format.h>

#include "vizuzaror_base/values/debug_format.hpp"

namespace vudo_image_debugger {

FaceChannelDataRequestCommonRequest::FaceChannelDataRequestCommonRequest()
    : body_pointer(std::make_shared<const std::int64_t>(0)),
      body_closure(std::make_shared<std::function<CrateResult<std::int32_t>(std::int64_t)>>(
          [](std::int64_t) -> CrateResult<std::int32_t> {
              return std::unexpected(VIZ_ERR("closure not set"));
          })) {}

FaceChannelDataRequestCommonRequest FaceChannelDataRequestCommonRequest::from_struct_closure(
    std::int64_t body_pointer, BodyClosure body_closure) {
    FaceChannelDataRequestCommonRequest common;
    common.body_pointer = std::make_shared<const std::int64_t>(body_pointer);
    common.body_closure = std::move(body_closure);
    return common;
}

std::string pointer_hex_text(std::uint64_t value) { return fmt::format("0x{:X}", value); }

std::string DebugStruct::debug_text() const {
    return vizuzaror_base::DebugStruct("DebugStruct", false)
        .field("body_pointer", body_pointer)
        .field("body_closure", body_closure)
        .field("name_closure", name_closure)
        .finish();
}

std::vector<FaceChannelDataEnumRequest> default_enum_vector() {
    return {
#define VUDO_FACE_CHANNEL_REQUEST(type, module, line, category, init) type{},
#include "vudo_image_debugger/face_channel_system/face_channel_request_table.def"
#undef VUDO_FACE_CHANNEL_REQUEST
    };
}

std::string debug_text(const FaceChannelDataEnumRequest& request) {
    return vizuzaror_base::debug_quoted(std::visit(
        [](const auto& payload) { return TraitThreadChannelRequest::debug_message(payload); },
        request));
}

}  // namespace vudo_image_debugger
