#include "plugin_quic_fetch/udp_tcp_client_plugin.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <expected>
#include <source_location>
#include <string>
#include <variant>

#include "plugin_quic_fetch/download_allowed_root.hpp"
#include "plugin_quic_fetch/download_task_wrapper.hpp"
#include "vizuzaror_base/async/race.hpp"
#include "vizuzaror_base/errors/io_error.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vudo_web_client/web_redaction.hpp"

namespace plugin_quic_fetch {

using vizuzaror_base::CrateError;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;
namespace state11 = msg11::to_udp_client11_download_file_to_disk_response::
    to_udp_client_response_either_state_data_11;
namespace state12 = msg12::to_udp_client12_cancel_download_task_response::
    to_udp_client_response_either_state_data_12;

namespace {

// The multi-line debug form of a value wrapped in a variant name: "Name(\n    value,\n)".
std::string wrapped_debug(const std::string& name, const std::string& value) {
    std::string indented;
    std::size_t start = 0;
    while (start <= value.size()) {
        const std::size_t end = std::min(value.find('\n', start), value.size());
        indented += "    " + value.substr(start, end - start);
        if (end == value.size()) break;
        indented += "\n";
        start = end + 1;
    }
    return name + "(\n" + indented + ",\n)";
}

std::string delete_option_debug(const std::optional<bool>& option) {
    if (!option) return "None";
    return wrapped_debug("Some", *option ? "true" : "false");
}

// Removes the target only when it is a file that one of the task's attempts opened.
std::string remove_opened_file(const std::vector<OpenedFileIdentity>& opened,
                               const std::string& path) {
    const std::string spread = vizuzaror_base::BaseString0Method::s_p_2_spread(path);
    struct stat info {};
    if (::lstat(spread.c_str(), &info) != 0)
        return wrapped_debug(
            "Err", VIZ_ERR("remove file stat error: " +
                           vizuzaror_base::IoError::from_raw_os_error(errno).debug_text(true) +
                           ": " + spread)
                       .detailed());
    const OpenedFileIdentity found{info.st_dev, info.st_ino};
    if (!S_ISREG(info.st_mode) || std::find(opened.begin(), opened.end(), found) == opened.end())
        return wrapped_debug(
            "Err",
            VIZ_ERR("the file is not the one the task opened, left alone: " + spread).detailed());
    auto removed = vizuzaror_base::FileSystem::remove_file(spread);
    return removed ? wrapped_debug("Ok", "()") : wrapped_debug("Err", removed.error().detailed());
}

CancelResponse cancel_failed(const CrateError& error) {
    msg12::ToUdpClient12CancelDownloadTaskResponseFailed failed;
    failed.error_message = error.detailed();
    CancelResponse response;
    response.to_udp_client_response_either_state_data_12.emplace(
        state12::FailedToUdpClient12Response{std::move(failed)});
    return response;
}

}  // namespace

UdpTcpClientPlugin UdpTcpClientPlugin::once_cell_default_udp_plugin() {
    return *vizuzaror_base::GlobalRefSync::get_ref_sync_or_init<UdpTcpClientPlugin>(
        [] { return UdpTcpClientPlugin{}; });
}

Task<CrateResult<UdpTcpClientPlugin::CancelSender>> UdpTcpClientPlugin::remove_task(
    std::string path) const {
    std::optional<CancelSender> sender;
    {
        auto map = co_await m_task_map->write();
        auto found = map->find(path);
        if (found != map->end()) {
            sender.emplace(std::move(found->second));
            map->erase(found);
        }
    }
    if (sender) co_return std::move(*sender);
    co_return std::unexpected(VIZ_ERR("remove task error: " + path)
                                  .err_back(vizuzaror_base::option_empty_error(
                                      "Option<Sender<String>>", std::source_location::current())));
}

Task<CrateResult<void>> UdpTcpClientPlugin::start_cancel_task(std::string path) const {
    auto removing = remove_task(path);
    auto sender = co_await std::move(removing);
    if (!sender) co_return std::unexpected(std::move(sender.error()));
    auto sent = sender->send(path);
    if (!sent)
        co_return std::unexpected(VIZ_ERR("cancel signal send error: \"" + sent.error() + "\""));
    co_return CrateResult<void>();
}

Task<CancelResponse> UdpTcpClientPlugin::process_to_udp_client_12_request(
    UdpTcpClientPlugin plugin, std::string target_cancel_disk_path) {
    auto cancelling = plugin.start_cancel_task(target_cancel_disk_path);
    auto cancelled = co_await std::move(cancelling);
    if (!cancelled) co_return cancel_failed(cancelled.error());
    msg12::ToUdpClient12CancelDownloadTaskResponseSuccess success;
    success.target_disk_cancel_success_path = std::move(target_cancel_disk_path);
    CancelResponse response;
    response.to_udp_client_response_either_state_data_12.emplace(
        state12::SuccessToUdpClient12Response{std::move(success)});
    co_return response;
}

Task<DownloadResponse> UdpTcpClientPlugin::process_to_udp_client_11_request(
    UdpTcpClientPlugin plugin, DownloadTaskWrapper task) {
    const std::string key = task.m_request.target_disk_path;
    const std::optional<bool> delete_option = task.m_request.delete_file_on_failed;
    const std::string shown_url =
        vudo_web_client::WebRedaction::url(task.m_request.target_url_path);

    auto place = DownloadAllowedRoot::from_program_input().check_target_path(key);
    if (!place)
        co_return download_failed(place.error().display_text(false),
                                  msg11::FailedReason::SomeReason, {});
    task.m_target_place = std::move(*place);

    auto [sender, receiver] = vizuzaror_base::oneshot_channel<std::string>();
    bool registered = false;
    {
        auto map = co_await plugin.m_task_map->write();
        if (map->find(key) == map->end()) {
            map->emplace(key, std::move(sender));
            registered = true;
        }
    }
    if (!registered) {
        const CrateError refused = VIZ_ERR("task has already download");
        co_return download_failed(
            refused.display_text(false) + ", delete option: " + delete_option_debug(delete_option),
            msg11::FailedReason::AlreadyDownloading, {});
    }

    const DownloadDetailInfoManager details = task.m_detail_manager;
    DownloadResponse response;
    {
        auto loop = task.starting();
        auto racing = vizuzaror_base::race(std::move(loop), std::move(receiver));
        auto raced = co_await std::move(racing);
        if (auto* finished = std::get_if<DownloadResponse>(&raced)) {
            response = std::move(*finished);
        } else {
            auto& reason = std::get<std::expected<std::string, vizuzaror_base::RecvError>>(raced);
            auto collected = co_await details.get_strategy_info_list();
            response =
                reason ? download_failed(
                             VIZ_ERR("task has been cancelled: " + *reason).display_text(false),
                             msg11::FailedReason::CancelTaskSuccess, std::move(collected))
                       : download_failed(
                             VIZ_ERR("cancel signal receive failed RecvError").display_text(false),
                             msg11::FailedReason::CancelTaskFailed, std::move(collected));
        }
    }
    // Attempts that outlive the task (a cancel drops the loop, not the spawned attempt) may no
    // longer create the target.
    const std::vector<OpenedFileIdentity> opened = co_await details.end_attempts();
    // The task leaves the table here, before the reply; a cancel took its entry already.
    auto leaving = plugin.remove_task(key);
    auto left = co_await std::move(leaving);
    if (!left)
        VIZ_LOG_ERROR("DownloadTaskWrapper drop error: {}, disk: {}, url: {}",
                      left.error().detailed(), key, shown_url);

    if (response.holds_failed_to_udp_client_11_response()) {
        std::string& message = std::get<state11::FailedToUdpClient11Response>(
                                   *response.to_udp_client_response_either_state_data_11)
                                   .value.error_message;
        message += ", delete option: " + delete_option_debug(delete_option);
        if (delete_option.value_or(true)) {
            message += ", remove file result: " + remove_opened_file(opened, key);
        }
    }
    co_return response;
}

}  // namespace plugin_quic_fetch
