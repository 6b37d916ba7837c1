// Entry 61_0: an experimental-interface request structure as the JSON text that the SDK's
// experimental call takes, members always present and in the schema's order, indented by four.

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "proto_google_orrin/command/module_live_tencent/to_tencent_live_client/to_tencent_live_24_instance_config.msg.hpp"
#include "tencent_live_logger.hpp"
#include "trtc_adapter_entries.hpp"
#include "vizuzaror_base/texts/message_text.hpp"

namespace trtc_adapter {

namespace {

using ExperimentApiStruct =
    ::vudo_google_proto::command::module_live_tencent::to_tencent_live_client::
        to_tencent_live_24_instance_config::to_tencent_live24_instance_config_request::
            experiment_interface_message_noise::ExperimentApiStruct;

std::string to_json_text(const ExperimentApiStruct& request) {
    nlohmann::ordered_json configs = nlohmann::ordered_json::array();
    for (const auto& config : request.params.configs)
        configs.push_back(nlohmann::ordered_json{
            {"key", config.key}, {"value", config.value}, {"default", config.default_}});
    nlohmann::ordered_json params;
    params["configs"] = std::move(configs);
    params["enable"] = request.params.enable ? nlohmann::ordered_json(*request.params.enable)
                                             : nlohmann::ordered_json(nullptr);
    nlohmann::ordered_json root;
    root["api"] = request.api;
    root["params"] = std::move(params);
    return root.dump(4);
}

}  // namespace

}  // namespace trtc_adapter

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_g_trtc_adapter_61_0_noise_json_default_struct_to_json(const std::uint8_t* request,
                                                             std::size_t request_len, void* ctx,
                                                             PluginReplyCallback reply) {
    using namespace trtc_adapter;
    if (!reply) return -1;
    try {
        auto decoded = vizuzaror_base::proto_from_buffer_vector<ExperimentApiStruct>(
            std::span<const std::uint8_t>(request, request ? request_len : 0));
        if (decoded) {
            const std::string text = to_json_text(*decoded);
            return reply(ctx, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        }
        const std::string text =
            "plugin_g_trtc_adapter_61_0_noise_json_default_struct_to_json error: " +
            decoded.error().detailed();
        const std::int32_t answered =
            reply(ctx, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        TencentLiveLogger::print_tencent_log_string_error(text);
        return answered < -1 ? answered : -1;
    } catch (...) {
        return -1;
    }
}
