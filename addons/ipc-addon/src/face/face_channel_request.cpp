#include "ipc_addon/face/face_channel_request.hpp"

#include <fmt/format.h>

#include "vizuzaror_base/errors/source_path.hpp"
#include "vizuzaror_base/values/debug_format.hpp"

namespace ipc_addon {

template <class Kind>
std::string category_key_of() {
    return vizuzaror_base::TraitSourcePath<Kind>::struct_name_with_id();
}

template std::string category_key_of<FaceChannelDataRequestInitRequest>();
template std::string category_key_of<FaceChannelDataRequestRenderFrame>();
template std::string category_key_of<FaceChannelDataRequestBindItemRequest>();
template std::string category_key_of<FaceChannelDataRequestPollEvent>();

std::string category_key(const FaceChannelDataRequest& request) {
    return std::visit(
        [](const auto& kind) { return category_key_of<std::decay_t<decltype(kind)>>(); }, request);
}

std::string FaceChannelDataRequestInitRequest::debug_message() const {
    return vizuzaror_base::DebugStruct("FaceChannelDataRequestInitRequestDebug", true)
        .field("body_pointer", fmt::format("0x{:X}", body_pointer))
        .field("body_closure",
               fmt::format("0x{:X}", reinterpret_cast<std::uintptr_t>(body_closure.get())))
        .field("name_closure",
               vizuzaror_base::TraitSourcePath<FaceChannelDataRequestInitRequest>::struct_name())
        .finish();
}

}  // namespace ipc_addon
