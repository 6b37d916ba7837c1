#include "plugin_quic_fetch/download_task_wrapper.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "vizuzaror_base/errors/io_error.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_future_running/task_optimization.hpp"
#include "vudo_google_proto/json_form.hpp"
#include "vudo_udp_proto/udp_client_system_native/client_native_shared.hpp"
#include "vudo_web_client/web_redaction.hpp"

namespace plugin_quic_fetch {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;
using vudo_udp_proto::ClientNativeShared;
using vudo_udp_proto::DownloadNotice;
using vudo_udp_proto::SharedExtraInfo;
using vudo_web_client::WebRedaction;
namespace strategy = msg11::download_strategy_message::strategy_either_data;

namespace {

// One strategy to try: its client, the client's type text, its method and its settings.
struct StrategyEntry {
    ClientNativeShared m_client;
    std::string m_client_type;
    msg11::DownloadMethodEnum m_method;
    std::optional<msg11::BasicSharedParameter> m_parameter;
};

std::string method_name(msg11::DownloadMethodEnum method) {
    switch (method) {
        case msg11::DownloadMethodEnum::UdpMethod:
            return "UdpMethod";
        case msg11::DownloadMethodEnum::UdpReplacedMethod:
            return "UdpReplacedMethod";
        case msg11::DownloadMethodEnum::TcpMethod:
            return "TcpMethod";
    }
    return std::to_string(static_cast<std::int32_t>(method));
}

std::optional<msg11::BasicSharedParameter> parameter_of(
    const vudo_google_proto::Optional<msg11::BasicSharedParameter>& carried) {
    if (!carried) return std::nullopt;
    return *carried;
}

StrategyEntry entry_of(const msg11::download_strategy_message::StrategyEitherData& choice,
                       const std::string& web_path) {
    if (const auto* udp = std::get_if<strategy::UdpDataStrategy>(&choice))
        return {ClientNativeShared{vudo_udp_proto::UdpNativeClient{}}, "UdpNativeClient",
                msg11::DownloadMethodEnum::UdpMethod,
                parameter_of(udp->value.basic_shared_data_parameter)};
    if (const auto* replaced = std::get_if<strategy::UdpReplacedDataStrategy>(&choice))
        return {ClientNativeShared{
                    vudo_udp_proto::UdpReplacedNativeClient::from_download_web_path(web_path)},
                "UdpReplacedNativeClient", msg11::DownloadMethodEnum::UdpReplacedMethod,
                parameter_of(replaced->value.basic_shared_data_parameter)};
    const auto& tcp = std::get<strategy::TcpDataStrategy>(choice);
    return {ClientNativeShared{vudo_udp_proto::TcpNativeClient{}}, "TcpNativeClient",
            msg11::DownloadMethodEnum::TcpMethod,
            parameter_of(tcp.value.basic_shared_data_parameter)};
}

std::vector<msg11::download_strategy_message::StrategyEitherData> default_strategy_list() {
    return {strategy::UdpDataStrategy{}, strategy::UdpReplacedDataStrategy{},
            strategy::TcpDataStrategy{}};
}

// The command's JSON text with its URL in the redacted form of the records.
std::string redacted_command_json(const DownloadRequest& request) {
    DownloadRequest shown = request;
    shown.target_url_path = WebRedaction::url(shown.target_url_path);
    return vudo_google_proto::json_text(shown.to_json(), true);
}

std::string strategy_list_json(
    const std::vector<msg11::download_strategy_message::StrategyEitherData>& list) {
    vudo_google_proto::Json array = vudo_google_proto::Json::array();
    for (const auto& choice : list) {
        msg11::DownloadStrategyMessage message;
        message.strategy_either_data = choice;
        array.push_back(message.to_json()["strategy_either_data"]);
    }
    return vudo_google_proto::json_text(array, true);
}

// Reads the progress of the notice's attempt and hands it to the progress slot; a failure is
// logged and never stops the download.
Task<CrateResult<std::monostate>> process_notify(ProgressSlot progress, DownloadNotice notice) {
    const auto& context = *notice.m_context;
    ProgressRequest request;
    request.downloading_byte_size = context.downloading_byte_counter->load();
    request.content_byte_size = context.content_size;
    if (context.content_size)
        request.finished_rate = static_cast<float>(
            static_cast<double>(request.downloading_byte_size) /
            static_cast<double>(std::max<std::uint64_t>(*context.content_size, 1)));
    request.is_last = notice.m_is_last;
    {
        auto record = co_await context.extra_info->read();
        const auto* wrapper = dynamic_cast<const DownloadExtraInfoWrapper*>(record->get());
        if (wrapper != nullptr) {
            request.target_disk_process_spread_path =
                vizuzaror_base::BaseString0Method::s_p_2_spread(
                    wrapper->m_request.target_disk_path);
            request.target_disk_process_path = wrapper->m_request.target_disk_path;
            request.target_url_path = wrapper->m_request.target_url_path;
            request.client_type_string = wrapper->m_detail.client_type_string;
            request.download_method_data = wrapper->m_detail.download_method_data;
        }
    }
    auto call =
        crab_base::ClosureWrapperAsyncMethod::closure_call_async(progress, std::move(request));
    auto called = co_await std::move(call);
    if (!called) VIZ_LOG_ERROR("process_notify_closure error: {}", called.error().detailed());
    co_return std::monostate{};
}

}  // namespace

msg11::BasicSharedParameter DownloadTaskWrapper::default_parameter() {
    msg11::BasicSharedParameter parameter;
    parameter.interval_micro_sec = kDefaultIntervalMicroSec;
    parameter.time_out_micro_sec = kDefaultTimeOutMicroSec;
    parameter.disk_buffer_size = kDefaultDiskBufferSize;
    parameter.max_buffer_waiting_micro_sec = kDefaultMaxBufferWaitingMicroSec;
    return parameter;
}

DownloadTaskWrapper DownloadTaskWrapper::from_command_and_notify(UdpTcpClientPlugin plugin,
                                                                 DownloadRequest command,
                                                                 ProgressSlot progress) {
    vudo_udp_proto::NotifyHandle notify =
        crab_base::ClosureWrapperAsyncMethod::closure_register_async<DownloadNotice,
                                                                     std::monostate>(
            [progress = std::move(progress)](DownloadNotice notice) {
                return process_notify(progress, std::move(notice));
            });
    return DownloadTaskWrapper{std::move(command), std::move(plugin), DownloadDetailInfoManager{},
                               std::move(notify), std::nullopt};
}

Task<DownloadResponse> DownloadTaskWrapper::starting() const {
    const std::uint64_t started = vizuzaror_base::elapsed_micros();
    const std::string& disk = m_request.target_disk_path;
    const std::string shown_url = WebRedaction::url(m_request.target_url_path);
    std::vector<msg11::download_strategy_message::StrategyEitherData> list;
    for (const auto& message : m_request.download_strategy_list)
        if (message.strategy_either_data) list.push_back(*message.strategy_either_data);
    if (list.empty()) {
        list = default_strategy_list();
        VIZ_LOG_INFO("starting strategy list empty, using default:\n{}\n{}",
                     strategy_list_json(list), redacted_command_json(m_request));
    } else {
        VIZ_LOG_INFO("starting strategy list:\n{}\n{}", strategy_list_json(list),
                     redacted_command_json(m_request));
    }
    std::vector<StrategyEntry> entries;
    for (const auto& choice : list) entries.push_back(entry_of(choice, m_request.target_url_path));

    std::optional<CrateError> chain;
    for (auto& entry : entries) {
        const msg11::BasicSharedParameter parameter =
            entry.m_parameter ? *entry.m_parameter : default_parameter();
        DownloadExtraInfoWrapper attempt = DownloadExtraInfoWrapper::from_download_request(
            m_request, entry.m_client_type, static_cast<std::int32_t>(entry.m_method), parameter);
        attempt.m_place = m_target_place;
        SharedExtraInfo record =
            vudo_udp_proto::make_shared_extra_info<DownloadExtraInfoWrapper>(std::move(attempt));
        co_await m_detail_manager.push_extra_info(record);
        auto job = ClientNativeShared::download_from_extra_info_wrapper(
            std::move(entry.m_client), m_request.target_url_path, record, m_notify_slot);
        auto waiting = vizuzaror_future_running::TaskOptimization::spawn_and_wait(std::move(job));
        auto file = co_await std::move(waiting);
        if (!file) {
            VIZ_LOG_ERROR("using method: {}, failed: {}, disk: {}, url: {}",
                          method_name(entry.m_method), file.error().detailed(), disk, shown_url);
            chain = chain ? std::move(*chain).err_back(std::move(file.error()))
                          : std::move(file.error());
            continue;
        }
        msg11::ToUdpClient11DownloadFileToDiskResponseSuccess success;
        struct stat info {};
        if (::fstat(file->fd(), &info) == 0) {
            success.file_size_from_disk_meta = static_cast<std::uint64_t>(info.st_size);
        } else {
            const int code = errno;
            VIZ_LOG_ERROR(
                "{}", VIZ_ERR("file meta error: " +
                              vizuzaror_base::IoError::from_raw_os_error(code).debug_text(true) +
                              ", file path: " + disk + ", url: " + shown_url +
                              ", method: " + method_name(entry.m_method))
                          .detailed());
        }
        success.target_disk_success_path = disk;
        success.target_disk_success_spread_path =
            vizuzaror_base::BaseString0Method::s_p_2_spread(disk);
        success.task_time_micro_sec_cost = vizuzaror_base::elapsed_micros() - started;
        success.strategy_detail_list_info_last_success =
            co_await m_detail_manager.get_strategy_info_list();
        DownloadResponse response;
        response.to_udp_client_response_either_state_data_11.emplace(
            msg11::to_udp_client11_download_file_to_disk_response::
                to_udp_client_response_either_state_data_11::SuccessToUdpClient11Response{
                    std::move(success)});
        co_return response;
    }
    const CrateError failed = chain ? std::move(*chain) : VIZ_ERR("no strategy tried");
    VIZ_LOG_ERROR("{}", failed.detailed());
    auto details = co_await m_detail_manager.get_strategy_info_list();
    co_return download_failed(failed.display_text(false), msg11::FailedReason::DownloadFailed,
                              std::move(details));
}

}  // namespace plugin_quic_fetch
