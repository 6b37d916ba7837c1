// Command 21: the machine's devices of one kind, as the instance's device manager lists them.

#include <fmt/format.h>

#include "tencent_answers.hpp"
#include "tencent_rtc_engine.hpp"
#include "tencent_rtc_inner_engine.hpp"

namespace trtc_adapter {

namespace tencent_command_21 {
namespace {

using Response21 = ToTencentLive21GetDeviceListTencentResponse;
// Lets the shared helpers fill this command's answer, whether it is a device list or an error
// text.
constexpr auto kEither21 = &Response21::to_tencent_live_response_either_state_data_21;

}  // namespace
}  // namespace tencent_command_21

ToTencentLive21GetDeviceListTencentResponse TencentRtcEngine::c_tencent_21_get_device_list_tencent(
    const ToTencentLive21GetDeviceListTencentRequest& request) {
    using namespace tencent_command_21;
    auto inner = hold_instance(request.engine_pointer_info.engine_pointer,
                               request.engine_pointer_info.instance_index);
    if (!inner) return answer_failed(kEither21, inner.error());
    // The kind is converted once and used both for the query and for the number in the error text.
    const auto kind = static_cast<trtc::TXMediaDeviceType>(
        convert_to_tencent_media_type(request.device_type_field_enum));
    trtc::ITXDeviceManager* devices = (*inner)->cloud()->getDeviceManager();
    // A missing device manager and a missing list both end as null here, so one check covers them
    // and both give the same error text.
    trtc::ITXDeviceCollection* listed = devices ? devices->getDevicesList(kind) : nullptr;
    if (!listed)
        return answer_failed(kEither21, fmt::format("getDevicesList err: no device list of type {}",
                                                    static_cast<int>(kind)));
    Response21 response;
    // A reference into the response: devices are added to the answer in place. A list with a count
    // of zero still answers success, with an empty array.
    auto& array = answer_success(response, kEither21).device_list_info_array;
    for (std::uint32_t index = 0; index < listed->getCount(); ++index) {
        TencentDeviceBasicInfo device;
        // Id and name are fetched separately by the same index, so both must be read within one
        // pass and before the list is released.
        device.device_id = listed->getDevicePID(index);
        device.device_name = listed->getDeviceName(index);
        array.push_back(std::move(device));
    }
    // The collection must be released once, after the last read. The failure returns above come
    // before there is a collection to release.
    listed->release();
    return response;
}

}  // namespace trtc_adapter
