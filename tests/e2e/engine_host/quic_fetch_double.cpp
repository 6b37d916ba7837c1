// A double of the downloader plug-in for the service manager's end-to-end tests. Its start entry
// (13_2) joins the hub of the service manager named by the process's "service-process-id" setting
// as client type 12; its request entry (11_0) answers the downloader's command set as
// QUIC_FETCH_DOUBLE_PLAN says, a ";"-separated list of rules:
//   hold:<text>:<n>  the first n downloads whose address holds <text> run until a cancellation of
//                    their target path (at most 60 s) and fail as cancelled a second later;
//   refuse:<text>    downloads whose address holds <text> fail.
// Every other download is fetched over HTTP (loopback servers) and stored at its target path. A
// debug message is echoed; a cancellation ends the held download of its path, or fails when none
// runs. Each event is appended to the file named by QUIC_FETCH_DOUBLE_LOG as "<pid> <event>".

#include <curl/curl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "proto_google_orrin/command/module_native/to_udp_client/command_to_udp_client.msg.hpp"
#include "vizuzaror_base/files/file_operator_native.hpp"
#include "vudo_base/plugin_declaration.hpp"
#include "vudo_proto_helpers/build_target_info.hpp"
#include "vudo_web_socket/component_logic_web_socket_native/category_client.hpp"

VUDO_DECLARE_PLUGIN(quic_fetch)

namespace {

namespace udp = ::vudo_google_proto::command::module_native::to_udp_client;
namespace set = udp::command_to_udp_client;
namespace request = set::command_to_udp_client_request::to_udp_client_request_either_data;
namespace answer = set::command_to_udp_client_response::to_udp_client_response_either_data;
namespace debug = udp::to_udp_client_10_debug_message;
namespace download = udp::to_udp_client_11_download_file_to_disk;
namespace cancel = udp::to_udp_client_12_cancel_download_task;

void record(const std::string& event) {
    const char* log = std::getenv("QUIC_FETCH_DOUBLE_LOG");
    if (log)
        (void)vizuzaror_base::FileOperatorNative::append_to_file_result(
            log, std::to_string(::getpid()) + " " + event + "\n");
}

std::vector<std::string> plan_rules() {
    std::vector<std::string> rules;
    std::string_view plan =
        std::getenv("QUIC_FETCH_DOUBLE_PLAN") ? std::getenv("QUIC_FETCH_DOUBLE_PLAN") : "";
    while (!plan.empty()) {
        const std::size_t end = plan.find(';');
        rules.emplace_back(plan.substr(0, end));
        plan = end == std::string_view::npos ? std::string_view() : plan.substr(end + 1);
    }
    return rules;
}

// The held downloads by target path, and how many of each hold rule were used.
struct Holds {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, bool> cancelled;
    std::map<std::string, int> used;
};

Holds& holds() {
    static Holds* kept = new Holds();
    return *kept;
}

enum class Planned { Fetch, Hold, Refuse };

Planned planned_for(const std::string& address) {
    for (const std::string& rule : plan_rules()) {
        if (rule.starts_with("refuse:") && address.find(rule.substr(7)) != std::string::npos)
            return Planned::Refuse;
        if (!rule.starts_with("hold:")) continue;
        const std::size_t colon = rule.rfind(':');
        const std::string text = rule.substr(5, colon - 5);
        if (address.find(text) == std::string::npos) continue;
        const std::lock_guard lock(holds().mutex);
        if (holds().used[rule]++ < std::atoi(rule.c_str() + colon + 1)) return Planned::Hold;
    }
    return Planned::Fetch;
}

std::size_t write_to_file(char* data, std::size_t size, std::size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file));
}

// An error text, or empty when the file is stored.
std::string fetch(const std::string& address, const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return "cannot open " + path;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &write_to_file);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode done = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    std::fclose(file);
    return done == CURLE_OK ? std::string() : curl_easy_strerror(done);
}

download::ToUdpClient11DownloadFileToDiskResponse download_failed(std::string why,
                                                                  std::int32_t reason) {
    download::ToUdpClient11DownloadFileToDiskResponseFailed failed;
    failed.error_message = std::move(why);
    failed.failed_data_reason = reason;
    download::ToUdpClient11DownloadFileToDiskResponse response;
    response.to_udp_client_response_either_state_data_11 =
        download::to_udp_client11_download_file_to_disk_response::
            to_udp_client_response_either_state_data_11::FailedToUdpClient11Response{
                std::move(failed)};
    return response;
}

download::ToUdpClient11DownloadFileToDiskResponse answer_download(
    const download::ToUdpClient11DownloadFileToDiskRequest& asked) {
    record("download " + asked.target_url_path + " " + asked.target_disk_path);
    const Planned planned = planned_for(asked.target_url_path);
    if (planned == Planned::Refuse)
        return download_failed("download refused by plan",
                               static_cast<std::int32_t>(download::FailedReason::DownloadFailed));
    if (planned == Planned::Hold) {
        std::unique_lock lock(holds().mutex);
        holds().cancelled[asked.target_disk_path] = false;
        holds().changed.notify_all();
        const bool cancelled = holds().changed.wait_for(lock, std::chrono::seconds(60), [&] {
            return holds().cancelled[asked.target_disk_path];
        });
        holds().cancelled.erase(asked.target_disk_path);
        record((cancelled ? "cancelled " : "held to the end ") + asked.target_disk_path);
        lock.unlock();
        // It winds down for a second, as a transfer does: the cancellation is answered first.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        return download_failed(
            "download cancelled",
            static_cast<std::int32_t>(download::FailedReason::CancelTaskSuccess));
    }
    const std::string failed = fetch(asked.target_url_path, asked.target_disk_path);
    if (!failed.empty())
        return download_failed(failed,
                               static_cast<std::int32_t>(download::FailedReason::DownloadFailed));
    download::ToUdpClient11DownloadFileToDiskResponseSuccess success;
    success.target_disk_success_path = asked.target_disk_path;
    download::ToUdpClient11DownloadFileToDiskResponse response;
    response.to_udp_client_response_either_state_data_11 =
        download::to_udp_client11_download_file_to_disk_response::
            to_udp_client_response_either_state_data_11::SuccessToUdpClient11Response{
                std::move(success)};
    return response;
}

cancel::ToUdpClient12CancelDownloadTaskResponse answer_cancel(
    const cancel::ToUdpClient12CancelDownloadTaskRequest& asked) {
    record("cancel " + asked.target_cancel_disk_path);
    namespace state = cancel::to_udp_client12_cancel_download_task_response::
        to_udp_client_response_either_state_data_12;
    cancel::ToUdpClient12CancelDownloadTaskResponse response;
    const std::lock_guard lock(holds().mutex);
    const auto held = holds().cancelled.find(asked.target_cancel_disk_path);
    if (held == holds().cancelled.end()) {
        cancel::ToUdpClient12CancelDownloadTaskResponseFailed failed;
        failed.error_message = "no running download of " + asked.target_cancel_disk_path;
        response.to_udp_client_response_either_state_data_12 =
            state::FailedToUdpClient12Response{std::move(failed)};
        return response;
    }
    held->second = true;
    holds().changed.notify_all();
    cancel::ToUdpClient12CancelDownloadTaskResponseSuccess success;
    success.target_disk_cancel_success_path = asked.target_cancel_disk_path;
    response.to_udp_client_response_either_state_data_12 =
        state::SuccessToUdpClient12Response{std::move(success)};
    return response;
}

set::CommandToUdpClientResponse answer_of(const request::ADebugMessage10RequestData& asked) {
    record("debug " + asked.value.debug_message);
    debug::ToUdpClient10DebugMessageResponseSuccess success;
    success.proto_build_info =
        vudo_proto_helpers::AutoProtoBuildInfoMethod::get_compiled_time_stamp_target();
    success.debug_append_message = "the downloader double heard: " + asked.value.debug_message;
    debug::ToUdpClient10DebugMessageResponse response;
    response.to_udp_client_response_either_state_data_10 =
        debug::to_udp_client10_debug_message_response::to_udp_client_response_either_state_data_10::
            SuccessToUdpClient10Response{std::move(success)};
    set::CommandToUdpClientResponse out;
    out.to_udp_client_response_either_data =
        answer::ADebugMessage10ResponseData{std::move(response)};
    return out;
}

set::CommandToUdpClientResponse answer_of(const request::ADownloadFileToDisk11RequestData& asked) {
    set::CommandToUdpClientResponse out;
    out.to_udp_client_response_either_data =
        answer::ADownloadFileToDisk11ResponseData{answer_download(asked.value)};
    return out;
}

set::CommandToUdpClientResponse answer_of(const request::ACancelDownloadTask12RequestData& asked) {
    set::CommandToUdpClientResponse out;
    out.to_udp_client_response_either_data =
        answer::ACancelDownloadTask12ResponseData{answer_cancel(asked.value)};
    return out;
}

}  // namespace

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_quic_fetch_13_2_udp_client_check_self_online
VUDO_PLUGIN_PARAMS(VUDO_PLUGIN_FORM_NO_ARGUMENTS) {
    using Role =
        vudo_web_socket::TraitWebSocketSenderReceiver<vudo_web_socket::WebSocketLauncherUdpClient>;
    const auto client = Role::once_cell_category_client();
    record(client ? "online started" : "online failed: " + client.error().compact());
    return client ? 0 : -1;
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_quic_fetch_11_0_process_to_udp_client_request(
    const std::uint8_t* request_bytes, std::size_t request_len, std::int32_t, std::int32_t,
    void* ctx, PluginReplyCallback reply) {
    if (!reply || (!request_bytes && request_len != 0)) return -1;
    const auto decoded = set::CommandToUdpClientRequest::decode(
        std::span<const std::uint8_t>(request_bytes, request_len));
    if (!decoded || !decoded->to_udp_client_request_either_data) return -1;
    const set::CommandToUdpClientResponse response =
        std::visit([](const auto& asked) { return answer_of(asked); },
                   *decoded->to_udp_client_request_either_data);
    const std::vector<std::uint8_t> bytes = response.encode_to_vec();
    return reply(ctx, bytes.data(), bytes.size());
}
