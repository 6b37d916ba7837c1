// Command 22: the current device of one kind, its volume and its mute switch, read or set
// through the instance's device manager.

#include <fmt/format.h>

#include "tencent_answers.hpp"
#include "tencent_rtc_engine.hpp"
#include "tencent_rtc_inner_engine.hpp"

namespace trtc_adapter {

namespace tencent_command_22 {
namespace {

using Response22 = ToTencentLive22CurrentDeviceInfoTencentResponse;
// The field that answer_with fills on success and answer_failed on an error.
constexpr auto kEither22 = &Response22::to_tencent_live_response_either_state_data_22;
namespace choice = device_request::operation_either_data;
using Choice = device_request::OperationEitherData;
// Gives the position of an alternative type in the request's variant as a constant, so the case
// labels below follow the type even if the alternatives are reordered. The numbers passed to
// answer_with and answer_set are different: they are fixed positions in the answer's variant.
template <class T>
constexpr std::size_t kIndex = ::vudo_google_proto::kOneofIndexOf<T, Choice>;

// Success with the answer alternative `I`, filled by `fill`.
template <std::size_t I, class Fill>
Response22 answer_with(Fill fill) {
    Response22 response;
    // The alternative is chosen by position, not by type. It has to be emplaced before fill runs,
    // since fill gets a reference to the value inside it.
    auto& answer = answer_success(response, kEither22)
                       .device_response_either_data.emplace(std::in_place_index<I>);
    fill(std::get<I>(answer).value);
    return response;
}

// Success with alternative `I` for a setter's 0, else Failed with the setter's code.
template <std::size_t I>
Response22 answer_set(std::int32_t result, const char* call) {
    // The failed answer names the call and its code, for example "setCurrentDevice result err:
    // -1". The setter has already run when this is reached, because its result is the argument.
    if (result != 0)
        return answer_failed(kEither22, fmt::format("{} result err: {}", call, result));
    // A setter has nothing to report, so the fill does nothing. Which alternative is held is
    // itself the confirmation.
    return answer_with<I>([](auto&) {});
}

}  // namespace
}  // namespace tencent_command_22

// Each operation in the request has a matching answer position: reading the device, volume and
// mute state answers with 0, 2 and 4, and setting them with 1, 3 and 5. A new operation needs a
// case here and the right answer position, since the compiler does not tie the two together.
ToTencentLive22CurrentDeviceInfoTencentResponse
TencentRtcEngine::c_tencent_22_current_device_info_tencent(
    const ToTencentLive22CurrentDeviceInfoTencentRequest& request) {
    using namespace tencent_command_22;
    auto inner = hold_instance(request.engine_pointer_info.engine_pointer,
                               request.engine_pointer_info.instance_index);
    if (!inner) return answer_failed(kEither22, inner.error());
    const auto kind = static_cast<trtc::TXMediaDeviceType>(
        convert_to_tencent_media_type(request.device_type_enum_field));
    const auto& either = request.operation_either_data;
    if (!request.has_operation_either_data())
        return answer_failed(kEither22, "OPERATION_EITHER_DATA_NOT_SET err");
    // The empty command is refused before the device manager is fetched, so the switch below has
    // no case for it.
    if (either->index() == kIndex<choice::EmptyCommandEitherFieldData>)
        return answer_failed(kEither22, "kEmptyCommandEitherFieldData err");
    trtc::ITXDeviceManager* devices = (*inner)->cloud()->getDeviceManager();
    if (!devices) return answer_failed(kEither22, "getDeviceManager err: no device manager");
    switch (either->index()) {
        case kIndex<choice::CurrentDataMessageDeviceInfo>: {
            // The SDK hands out an object that has to be released. Null means that there is no
            // current device of this kind, and then there is nothing to release.
            trtc::ITXDeviceInfo* current = devices->getCurrentDevice(kind);
            if (!current)
                return answer_failed(kEither22,
                                     fmt::format("getCurrentDevice err: no device of type {}",
                                                 static_cast<int>(kind)));
            // The lambda names its parameter type instead of using auto, so a wrong answer
            // position would fail to compile here.
            Response22 response = answer_with<0>([&](TencentDeviceBasicInfo& device) {
                device.device_name = current->getDeviceName();
                device.device_id = current->getDevicePID();
            });
            // Must come after answer_with, whose fill reads the name and id from this object. For
            // the same reason the response is kept in a local instead of being returned directly.
            current->release();
            return response;
        }
        case kIndex<choice::SetDataCurrentDeviceInfo>:
            // The device is chosen by its id alone, within the kind converted above; the pointer
            // to the id refers to the request's own text.
            return answer_set<1>(
                devices->setCurrentDevice(
                    kind,
                    std::get<choice::SetDataCurrentDeviceInfo>(*either).value.device_id.c_str()),
                "setCurrentDevice");
        case kIndex<choice::GetDataCurrentDeviceVolume>:
            // The getter's return value is the volume itself and is not tested for an error, so
            // this path answers success with whatever number comes back.
            return answer_with<2>([&](auto& answer) {
                answer.device_volume = devices->getCurrentDeviceVolume(kind);
            });
        case kIndex<choice::SetDataCurrentDeviceVolume>:
            return answer_set<3>(
                devices->setCurrentDeviceVolume(
                    kind,
                    std::get<choice::SetDataCurrentDeviceVolume>(*either).value.device_volume),
                "setCurrentDeviceVolume");
        case kIndex<choice::GetDataCurrentDeviceMuteState>:
            // As with the volume, the mute state is copied into the answer without a result code
            // to check.
            return answer_with<4>(
                [&](auto& answer) { answer.mute_state = devices->getCurrentDeviceMute(kind); });
        case kIndex<choice::SetDataCurrentDeviceMuteState>:
            return answer_set<5>(
                devices->setCurrentDeviceMute(
                    kind,
                    std::get<choice::SetDataCurrentDeviceMuteState>(*either).value.mute_state),
                "setCurrentDeviceMute");
        default:
            return answer_failed(kEither22,
                                 "to_tencent_live_22_current_device_info_tencent switch err");
    }
}

}  // namespace trtc_adapter
