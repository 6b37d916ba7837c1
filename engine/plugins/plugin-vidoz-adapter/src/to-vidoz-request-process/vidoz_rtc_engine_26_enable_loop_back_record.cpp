// Command 26: loopback recording of the computer's sound output, on the main channel or on a
// connection, and its volume.

#include <fmt/format.h>

#include "live_adapter_glue/command_answers.hpp"
#include "vidoz_rtc_engine.hpp"

namespace vidoz_adapter {

namespace config_loop_back_case_either_data = ::vudo_google_proto::command::module_live_vidoz::
    to_vidoz_live_client::to_vidoz_26_config_loop_back_record::
        to_vidoz26_config_loop_back_record_request::config_loop_back_case_either_data;

ToVidoz26ConfigLoopBackRecordResponse VidozRtcEngine::c_26_enable_loop_back_record(
    const ToVidoz26ConfigLoopBackRecordRequest& request) {
    using Response = ToVidoz26ConfigLoopBackRecordResponse;
    constexpr auto kEither = &Response::to_vidoz_response_either_state_data_26;
    auto engine = hold_engine(request.engine_ptr);
    if (!engine) return live_adapter_glue::answer_failed(kEither, engine.error());
    const auto& either = request.config_loop_back_case_either_data;
    if (!either)
        return live_adapter_glue::answer_failed(kEither,
                                                "CONFIG_LOOP_BACK_CASE_EITHER_DATA_NOT_SET err");
    if (request.holds_switch_command_field()) {
        const auto& command =
            std::get<config_loop_back_case_either_data::SwitchCommandField>(*either).value;
        // No name: the engine's default device.
        const char* device = command.device_name ? command.device_name->c_str() : nullptr;
        if (command.loop_back_ex_info) {
            const int code = (*engine)->m_rtc_engine_ex->enableLoopbackRecordingEx(
                c_17_convert_to_vidoz_rtc_connection(*command.loop_back_ex_info),
                command.enable_loop_back, device);
            if (code != 0)
                return live_adapter_glue::answer_failed(
                    kEither, fmt::format("enableLoopbackRecordingEx err: {}", code));
        } else {
            const int code =
                (*engine)->m_rtc_engine->enableLoopbackRecording(command.enable_loop_back, device);
            if (code != 0)
                return live_adapter_glue::answer_failed(
                    kEither, fmt::format("enableLoopbackRecording err: {}", code));
        }
    } else {
        const int code = (*engine)->m_rtc_engine->adjustLoopbackRecordingVolume(static_cast<int>(
            std::get<config_loop_back_case_either_data::LoopBackVolume>(*either).value));
        if (code != 0)
            return live_adapter_glue::answer_failed(
                kEither, fmt::format("adjustLoopbackRecordingVolume err: {}", code));
    }
    Response response;
    live_adapter_glue::answer_success(response, kEither);
    return response;
}

}  // namespace vidoz_adapter
