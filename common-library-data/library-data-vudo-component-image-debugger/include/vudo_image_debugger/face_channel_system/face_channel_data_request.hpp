#pragma once
// The units of work of the main-thread channel. A request carries a pointer-sized value and a
// body callable called with it; an Init request also carries the shared slot of its category's
// context-switch callable, which the channel stores as it is, so whatever is put into the slot
// later is what the channel calls. Copies share every handle.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vizuzaror_base/errors/crate_error.hpp"
#include "vizuzaror_base/errors/source_path.hpp"
#include "vizuzaror_base/registry/closure_wrapper.hpp"
#include "vudo_image_debugger/face_channel_system/channel_thread_category.hpp"

namespace vizuzaror_base {

// The result of a request's callables as the slot's error texts name it.
template <>
struct TypeNameOf<CrateResult<std::int32_t>> {
    static std::string full_name() {
        return "core::result::Result<" + full_type_name<std::int32_t>() + ", " +
               full_type_name<CrateError>() + ">";
    }
};

}  // namespace vizuzaror_base

namespace vudo_image_debugger {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;

// Called with the request's body pointer on the executing thread.
using BodyClosure = std::shared_ptr<std::function<CrateResult<std::int32_t>(std::int64_t)>>;
// Makes a category's context current on the calling thread; 0 is success.
using SwitchClosure = vizuzaror_base::ClosureWrapper<std::monostate, CrateResult<std::int32_t>>;

#define VUDO_FACE_CHANNEL_MODULE                                                                  \
    "crate_vudo_component_image_debugger::common::crossed_shared_vudo_component_image_debugger::" \
    "face_storage_system_native::face_channel_system::"
#define VUDO_FACE_CHANNEL_SOURCE                                                    \
    "common-library-data/library-data-vudo-component-image-debugger/src/common/"    \
    "crossed_shared_vudo_component_image_debugger/face_storage_system_native/face_" \
    "channel_system/"

struct FaceChannelDataRequestCommonRequest {
    static constexpr std::string_view kFullTypeName = VUDO_FACE_CHANNEL_MODULE
        "face_channel_data_request_common_request::FaceChannelDataRequestCommonRequest";
    static constexpr std::string_view kSourcePath =
        VUDO_FACE_CHANNEL_SOURCE "face_channel_data_request_common_request:8";

    // Body pointer 0 and a body that fails with "closure not set".
    FaceChannelDataRequestCommonRequest();
    static FaceChannelDataRequestCommonRequest from_struct_closure(std::int64_t body_pointer,
                                                                   BodyClosure body_closure);

    std::shared_ptr<const std::int64_t> body_pointer;
    BodyClosure body_closure;
};

// The part every request of category C shares; Init requests add the switch slot.
template <ChannelThreadCategory C, bool Init>
struct FaceChannelDataRequestPart : FaceChannelDataRequestCommonRequest {
    static constexpr ChannelThreadCategory kCategory = C;
    static constexpr bool kInit = Init;
};

template <ChannelThreadCategory C>
struct FaceChannelDataRequestPart<C, true> : FaceChannelDataRequestCommonRequest {
    static constexpr ChannelThreadCategory kCategory = C;
    static constexpr bool kInit = true;
    SwitchClosure switch_closure;
};

#define VUDO_FACE_CHANNEL_REQUEST(type, module, line, category, init)                     \
    struct type : FaceChannelDataRequestPart<ChannelThreadCategory::category, init> {     \
        static constexpr std::string_view kFullTypeName =                                 \
            VUDO_FACE_CHANNEL_MODULE #module "::" #type;                                  \
        static constexpr std::string_view kSourcePath =                                   \
            VUDO_FACE_CHANNEL_SOURCE #module ":" #line;                                   \
        type() = default;                                                                 \
        explicit type(FaceChannelDataRequestCommonRequest common) {                       \
            static_cast<FaceChannelDataRequestCommonRequest&>(*this) = std::move(common); \
        }                                                                                 \
    };
#include "vudo_image_debugger/face_channel_system/face_channel_request_table.def"
#undef VUDO_FACE_CHANNEL_REQUEST

// One request; the alternative's index is its tag (0 to 7).
using FaceChannelDataEnumRequest =
    std::variant<FaceChannelDataRequestBasicInitRequest, FaceChannelDataRequestBasicCommonRequest,
                 FaceChannelDataRequestUFaceInitRequest, FaceChannelDataRequestUFaceCommonRequest,
                 FaceChannelDataRequestBFaceInitRequest, FaceChannelDataRequestBFaceCommonRequest,
                 FaceChannelDataRequestTFaceInitRequest, FaceChannelDataRequestTFaceCommonRequest>;

// The three texts of a request's debug message.
struct DebugStruct {
    std::string body_pointer;
    std::string body_closure;
    std::string name_closure;

    // DebugStruct { body_pointer: "0x..", body_closure: "0x..", name_closure: "..." }
    std::string debug_text() const;
};

// "0x" and the value in upper-case hexadecimal (two's complement for a negative value).
std::string pointer_hex_text(std::uint64_t value);

// The operations every payload offers to the channel.
struct TraitThreadChannelRequest {
    template <class R>
    static BodyClosure body_closure(const R& request) {
        return request.body_closure;
    }
    template <class R>
    static std::string debug_message(const R& request) {
        return DebugStruct{
            pointer_hex_text(static_cast<std::uint64_t>(*request.body_pointer)),
            pointer_hex_text(reinterpret_cast<std::uintptr_t>(request.body_closure.get())),
            vizuzaror_base::TraitSourcePath<R>::struct_name()}
            .debug_text();
    }
};

// The eight defaults in tag order.
std::vector<FaceChannelDataEnumRequest> default_enum_vector();

// The payload's debug message as a quoted text.
std::string debug_text(const FaceChannelDataEnumRequest& request);

}  // namespace vudo_image_debugger
