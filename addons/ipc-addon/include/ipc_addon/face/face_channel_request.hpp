#pragma once
// The requests that interface threads queue for the face context thread: a C callback with its
// opaque 64-bit argument, in four kinds, each answered on its own int32 queue under its
// category key (struct_name_with_id of the kind).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace ipc_addon {

using FaceBodyCallback = std::int32_t (*)(std::uint64_t);
using FaceSwitchCallback = std::int32_t (*)();

struct FaceBodyClosure {
    FaceBodyCallback m_callback = nullptr;
};

struct FaceChannelDataRequestInitRequest {
    static constexpr std::string_view kFullTypeName =
        "ipc_addon::face::face_channel_request::FaceChannelDataRequestInitRequest";
    std::uint64_t body_pointer = 0;
    std::shared_ptr<const FaceBodyClosure> body_closure;
    FaceSwitchCallback context_switch = nullptr;

    // body_pointer, body_closure (the callback's address) and name_closure, in debug form.
    std::string debug_message() const;
};

struct FaceChannelDataRequestRenderFrame {
    static constexpr std::string_view kFullTypeName =
        "ipc_addon::face::face_channel_request::FaceChannelDataRequestRenderFrame";
    std::uint64_t body_pointer = 0;
    std::shared_ptr<const FaceBodyClosure> body_closure;
};

struct FaceChannelDataRequestBindItemRequest {
    static constexpr std::string_view kFullTypeName =
        "ipc_addon::face::face_channel_request::FaceChannelDataRequestBindItemRequest";
    std::uint64_t body_pointer = 0;
    std::shared_ptr<const FaceBodyClosure> body_closure;
};

// The polling task posts the same cell again and again.
struct FaceChannelDataRequestPollEvent {
    static constexpr std::string_view kFullTypeName =
        "ipc_addon::face::face_channel_request::FaceChannelDataRequestPollEvent";
    std::shared_ptr<const std::uint64_t> body_pointer;
    std::shared_ptr<const FaceBodyClosure> body_closure;
};

using FaceChannelDataRequest =
    std::variant<FaceChannelDataRequestInitRequest, FaceChannelDataRequestRenderFrame,
                 FaceChannelDataRequestBindItemRequest, FaceChannelDataRequestPollEvent>;

// The category key of a request, and of each kind.
std::string category_key(const FaceChannelDataRequest& request);
template <class Kind>
std::string category_key_of();

}  // namespace ipc_addon
