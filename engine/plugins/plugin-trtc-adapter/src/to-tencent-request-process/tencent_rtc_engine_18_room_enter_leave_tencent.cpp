// Command 18: the instance's sub-cloud enters a room or leaves it. A missing signature is asked
// of the signature entry; the log says only whether one was made, never the signature itself.

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>

#include "tencent_answers.hpp"
#include "tencent_live_logger.hpp"
#include "tencent_rtc_engine.hpp"
#include "tencent_rtc_inner_engine.hpp"
#include "trtc_adapter_entries.hpp"
#include "vudo_base/set_proto_closure.hpp"

namespace trtc_adapter {

namespace tencent_command_18 {
namespace {

namespace room_ident_either_data = ::vudo_google_proto::command::module_live_tencent::
    to_tencent_live_client::to_tencent_live_18_room_enter_leave_tencent::
        to_tencent_live18_room_enter_leave_tencent_request::tencent_room_parameter::
            room_ident_either_data;

using Response18 = ToTencentLive18RoomEnterLeaveTencentResponse;
// The pointer to member carries the response type with it. answer_failed is handed no response
// object, so this constant alone tells it which response to build and which field to fill.
constexpr auto kEither18 = &Response18::to_tencent_live_response_either_state_data_18;

// The signature for an entry: the request's own, else one the signature entry makes; an empty
// one when that fails, which the cloud then refuses itself.
std::string entry_signature(const room_request::TencentRoomParameter& parameter) {
    // A signature sent with the request wins, and the signature entry is then not called at all.
    if (!parameter.user_sig.empty()) return parameter.user_sig;
    TencentLiveLogger::print_tencent_log_string_info(
        fmt::format("user signature empty: {}", parameter.user_id));
    // The entry does not return the text. It gets the address of this string as an opaque target,
    // together with set_string_closure, which writes the result into it, so the string must stay
    // in place until the call returns.
    std::string generated;
    // The entry takes the user id as bytes with a length, so the text is passed without relying on
    // a terminating zero.
    const auto* user = reinterpret_cast<const std::uint8_t*>(parameter.user_id.data());
    const std::int32_t code = plugin_g_trtc_adapter_41_0_generate_user_signature(
        user, parameter.user_id.size(), &generated, &vudo_base::set_string_closure);
    if (code != 0) {
        TencentLiveLogger::print_tencent_log_string_error(
            fmt::format("plugin_g_trtc_adapter_41_0_generate_user_signature failed: {}", code));
        // Whatever the entry may have written to the string is dropped here. The failure is not
        // passed on as a failed answer: enter_room carries on with an empty signature.
        return {};
    }
    TencentLiveLogger::print_tencent_log_string_info(
        fmt::format("user signature generated: {}", parameter.user_id));
    return generated;
}

// Fills one TRTCParams from the request and hands it to the cloud. Its text fields are plain
// pointers into the request or into locals of this method, so both must stay alive and unchanged
// until enterRoom has returned.
Response18 enter_room(TencentRtcInnerEngine& inner,
                      const room_request::TencentEnterRoomParameter& enter) {
    const auto& parameter = enter.enter_room_parameter;
    // The signature needs a named local because params.userSig keeps only a pointer to its
    // characters. Taking c_str() of the returned temporary would leave that pointer dangling
    // before enterRoom reads it.
    const std::string signature = entry_signature(parameter);
    trtc::TRTCParams params;
    params.sdkAppId = parameter.sdk_app_id;
    params.userId = parameter.user_id.c_str();
    params.userSig = signature.c_str();
    // This only binds a reference to the optional. It is dereferenced after the check below has
    // shown that an alternative is held.
    const auto& ident = parameter.room_ident_either_data;
    if (!parameter.has_room_ident_either_data())
        return answer_failed(kEither18,
                             "proto_field.room_ident_either_data_case() "
                             "ROOM_IDENT_EITHER_DATA_NOT_SET err");
    // A room is named either by number or by text, and each form has its own field. Only the field
    // for the form held is written.
    if (parameter.holds_room_id())
        params.roomId = std::get<room_ident_either_data::RoomId>(*ident).value;
    else
        params.strRoomId = std::get<room_ident_either_data::StringRoomId>(*ident).value.c_str();
    // The optional room_info is applied after the ident above, so for the same form it wins: with
    // number 7 above and number 9 here, roomId ends as 9. A room_info that is present but names no
    // room fails the command before the cloud is called.
    if (parameter.room_info) {
        const auto& info = parameter.room_info->room_ident_either_data;
        if (!parameter.room_info->has_room_ident_either_data())
            return answer_failed(kEither18,
                                 "proto_field.room_info().room_ident_either_data_case() "
                                 "ROOM_IDENT_EITHER_DATA_NOT_SET err");
        if (parameter.room_info->holds_room_id_number())
            params.roomId =
                std::get<room_request::tencent_room_info::room_ident_either_data::RoomIdNumber>(
                    *info)
                    .value;
        else
            params.strRoomId =
                std::get<room_request::tencent_room_info::room_ident_either_data::RoomIdString>(
                    *info)
                    .value.c_str();
    }
    params.role = static_cast<trtc::TRTCRoleType>(
        TencentRtcEngine::convert_proto_role_type_to_tencent(parameter.role_field));
    // An absent text becomes a null pointer, while one that is present but empty becomes a pointer
    // to an empty string. The parameter is a reference on purpose: a copy would die at the return
    // and leave the pointer dangling.
    const auto text_of = [](const std::optional<std::string>& text) {
        return text ? text->c_str() : nullptr;
    };
    params.streamId = text_of(parameter.stream_id);
    params.userDefineRecordId = text_of(parameter.user_define_record_id);
    params.privateMapKey = text_of(parameter.private_map_key);
    params.businessInfo = text_of(parameter.business_info);
    // The scene is not part of TRTCParams; it goes to enterRoom as an argument of its own.
    const auto scene = static_cast<trtc::TRTCAppScene>(
        TencentRtcEngine::convert_proto_scene_to_tencent(enter.enter_room_scene));
    TencentLiveLogger::print_tencent_log_string_info(
        fmt::format("request enter room, index: {}, pointer address: 0x{:x}",
                    inner.instance_index(), reinterpret_cast<std::uintptr_t>(&inner)));
    // enterRoom is asynchronous and the SDK reports its outcome through a callback. The success
    // answered below therefore means that the request was handed over, not that the room has been
    // entered.
    inner.cloud()->enterRoom(params, scene);
    Response18 response;
    answer_success(response, kEither18);
    return response;
}

}  // namespace
}  // namespace tencent_command_18

ToTencentLive18RoomEnterLeaveTencentResponse
TencentRtcEngine::c_tencent_18_room_enter_leave_tencent(
    const ToTencentLive18RoomEnterLeaveTencentRequest& request) {
    using namespace tencent_command_18;
    // The result is kept in a local for the whole command, and the cloud is reached through it, so
    // it must not be narrowed to a shorter scope.
    auto inner = hold_instance(request.engine_pointer_info.engine_pointer,
                               request.engine_pointer_info.instance_index);
    if (!inner) return answer_failed(kEither18, inner.error());
    const auto& either = request.enter_leave_room_either_data;
    if (!request.has_enter_leave_room_either_data())
        return answer_failed(kEither18, "ENTER_LEAVE_ROOM_EITHER_DATA_NOT_SET err");
    Response18 response;
    // The cases are positions in the request's variant: 0 is the empty command, 1 enters and 2
    // leaves. Reordering the alternatives would silently change what each case does, although the
    // std::get by type in case 1 would then throw.
    switch (either->index()) {
        case 0:
            return answer_failed(kEither18, "kEmptyCommandEitherFieldData err");
        // enter_room builds its own answer, because it can still fail on a missing room ident. It
        // therefore returns directly and does not pass through the shared success below.
        case 1:
            return enter_room(
                **inner,
                std::get<room_request::enter_leave_room_either_data::EnterRoomParameterField>(
                    *either)
                    .value);
        case 2:
            (*inner)->cloud()->exitRoom();
            break;
        default:
            break;
    }
    answer_success(response, kEither18);
    return response;
}

}  // namespace trtc_adapter
