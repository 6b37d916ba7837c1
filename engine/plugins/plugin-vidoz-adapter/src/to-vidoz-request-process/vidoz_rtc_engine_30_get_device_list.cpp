// Command 30: lists the cameras (after the camera-access check), the playback devices or the
// recording devices, the audio kinds with their default device. Each list is read from one
// device collection held under its type's lock; a failing read answers Failed, never a partial
// list. An empty camera list answers an empty Success.

#include <fmt/format.h>

#include <optional>

#include "device_collection.hpp"
#include "device_info.hpp"
#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_adapter_entries.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

namespace command_30 {
namespace {

using Response = ToVidoz30GetDeviceListResponse;
constexpr auto kEither = &Response::to_vidoz_response_either_state_data_30;
using Success = vidoz_client::to_vidoz_30_get_device_list::to_vidoz30_get_device_list_response::
    ToVidoz30GetDeviceListResponseSuccess;

// Appends every device of the collection; the failure text with the SDK code when a read fails.
std::optional<std::string> read_devices(vidoz::rtc::IDeviceCollection& collection, Success& success,
                                        const char* failure) {
    for (int index = 0; index < collection.getCount(); ++index) {
        DeviceInfo info;
        const int code = char_value_to_device_info(
            info, [&](char* name, char* id) { return collection.getDevice(index, name, id); });
        if (code != 0) return fmt::format(fmt::runtime(failure), code);
        success.device_list.push_back(std::move(info));
    }
    return std::nullopt;
}

Response camera_list(VidozRtcEngine& engine) {
    const bool access = plugin_g_vidoz_adapter_50_0_valid_has_video_capture_access();
    if (!access)
        return live_adapter_glue::answer_failed(
            kEither,
            fmt::format("plugin_g_vidoz_adapter_50_0_valid_has_video_capture_access: {}", access));
    std::string error;
    auto& manager = engine.get_or_init_video_manager(error);
    if (!error.empty())
        return live_adapter_glue::answer_failed(
            kEither, fmt::format("get_or_init_video_manager err: {}", error));
    auto collection = DeviceCollection<vidoz::rtc::IVideoDeviceCollection>::open(
        [&] { return manager->enumerateVideoDevices(); });
    if (!collection) return live_adapter_glue::answer_failed(kEither, collection.error());
    if (!collection->get())
        return live_adapter_glue::answer_failed(
            kEither, "enumerateVideoDevices err: null ptr collection_pointer");
    Response response;
    auto& success = live_adapter_glue::answer_success(response, kEither);
    if (auto failed =
            read_devices(*collection->get(), success, "getDevice video_collection err: {}"))
        return live_adapter_glue::answer_failed(kEither, std::move(*failed));
    return response;
}

Response audio_list(VidozRtcEngine& engine, std::int32_t kind) {
    const bool playback = kind == 2;
    std::string error;
    auto& manager = engine.get_or_init_audio_manager(error);
    if (!error.empty())
        return live_adapter_glue::answer_failed(
            kEither, fmt::format("get_or_init_audio_manager err: {}", error));
    auto collection = DeviceCollection<vidoz::rtc::IAudioDeviceCollection>::open([&] {
        return playback ? manager->enumeratePlaybackDevices()
                        : manager->enumerateRecordingDevices();
    });
    if (!collection) return live_adapter_glue::answer_failed(kEither, collection.error());
    if (!collection->get())
        return live_adapter_glue::answer_failed(
            kEither, playback ? "enumeratePlaybackDevices err" : "enumerateRecordingDevices err");
    Response response;
    auto& success = live_adapter_glue::answer_success(response, kEither);
    auto& default_info = success.vidoz_default_data_info_device.emplace();
    default_info.device_type_field_default_which = kind;
    DeviceInfo device;
    const int code = char_value_to_device_info(device, [&](char* name, char* id) {
        return collection->get()->getDefaultDevice(name, id);
    });
    if (code == 0) {
        default_info.emplace_default_device_element_field_data() = std::move(device);
    } else {
        default_info.emplace_default_error_string() =
            fmt::format("getDefaultDevice type, {} err: {}", kind, code);
    }
    if (auto failed = read_devices(*collection->get(), success,
                                   playback ? "getDevice audio_play_collection err: {}"
                                            : "getDevice audio_record_collection err: {}"))
        return live_adapter_glue::answer_failed(kEither, std::move(*failed));
    return response;
}

}  // namespace
}  // namespace command_30

ToVidoz30GetDeviceListResponse VidozRtcEngine::c_30_get_device_list(
    const ToVidoz30GetDeviceListRequest& request) {
    using namespace command_30;
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    switch (request.device_type_field_which) {
        case 1:
            return camera_list(**engine);
        case 2:
        case 3:
            return audio_list(**engine, request.device_type_field_which);
        default:
            return live_adapter_glue::answer_failed(kEither,
                                                    "c_30_get_device_list out of switch case err");
    }
}

}  // namespace vidoz_adapter
