// A program that runs the download core's commands in process, so that tests give it its settings
// on its command line, its requests as files that protoc --encode wrote, and read its replies
// with protoc --decode. Every job runs on a thread of its own, as command entries do:
//
//   download REQUEST REPLY         command 11 from REQUEST; its reply into REPLY
//   cancel PATH REPLY              command 12 for PATH; its reply into REPLY
//   download-later REQUEST REPLY   command 11, once the first progress with bytes has come
//   cancel-later PATH REPLY        command 12, once the first progress with bytes has come
//
// Each progress request is printed ("progress method=.. bytes=.. size=.. rate=.. last=.."); each
// job prints "done JOB" when its reply is written. The program ends with _exit (the runtime's
// threads keep running).

#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "plugin_quic_fetch/download_task_wrapper.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"

namespace {

using namespace plugin_quic_fetch;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;

std::atomic<bool> g_progress_with_bytes{false};

void say(const std::string& line) {
    const std::string text = line + "\n";
    (void)!::write(STDOUT_FILENO, text.data(), text.size());
}

std::vector<std::uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Waits (at most 30 s) for the first progress that carries bytes.
void wait_for_progress() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!g_progress_with_bytes.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

ProgressSlot printing_progress_slot() {
    return crab_base::ClosureWrapperAsyncMethod::closure_register_async<ProgressRequest,
                                                                        std::monostate>(
        [](ProgressRequest request) -> Task<CrateResult<std::monostate>> {
            if (request.downloading_byte_size > 0) g_progress_with_bytes = true;
            say(fmt::format(
                "progress method={} bytes={} size={} rate={} last={} path={}",
                request.download_method_data, request.downloading_byte_size,
                request.content_byte_size ? std::to_string(*request.content_byte_size) : "none",
                request.finished_rate ? fmt::format("{:.3f}", *request.finished_rate) : "none",
                request.is_last.value_or(false) ? 1 : 0, request.target_disk_process_path));
            co_return std::monostate{};
        });
}

Task<CrateResult<void>> download(std::string request_path, std::string reply_path) {
    auto request = DownloadRequest::decode(read_bytes(request_path));
    if (!request) co_return std::unexpected(std::move(request.error()));
    const UdpTcpClientPlugin plugin = UdpTcpClientPlugin::once_cell_default_udp_plugin();
    DownloadTaskWrapper task = DownloadTaskWrapper::from_command_and_notify(
        plugin, std::move(*request), printing_progress_slot());
    auto processing = UdpTcpClientPlugin::process_to_udp_client_11_request(plugin, std::move(task));
    const DownloadResponse response = co_await std::move(processing);
    write_bytes(reply_path, response.encode_to_vec());
    co_return CrateResult<void>();
}

Task<CrateResult<void>> cancel(std::string path, std::string reply_path) {
    auto processing = UdpTcpClientPlugin::process_to_udp_client_12_request(
        UdpTcpClientPlugin::once_cell_default_udp_plugin(), std::move(path));
    const CancelResponse response = co_await std::move(processing);
    write_bytes(reply_path, response.encode_to_vec());
    co_return CrateResult<void>();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).rfind("--", 0) != 0) words.emplace_back(argv[i]);
    if (words.empty() || words.size() % 3 != 0) {
        say("usage: quic_fetch_probe [--key=value...] (download|cancel|download-later|"
            "cancel-later ARG REPLY)...");
        ::_exit(2);
    }
    std::vector<std::thread> jobs;
    std::atomic<int> failures{0};
    for (std::size_t i = 0; i < words.size(); i += 3) {
        const std::string kind = words[i];
        const std::string argument = words[i + 1];
        const std::string reply = words[i + 2];
        jobs.emplace_back([kind, argument, reply, &failures] {
            if (kind.ends_with("-later")) wait_for_progress();
            Task<CrateResult<void>> job =
                kind.starts_with("download") ? download(argument, reply) : cancel(argument, reply);
            auto outcome = vizuzaror_future_running::ConstRunTimeNative::block_on_future<void>(
                vizuzaror_base::box_future(std::move(job)));
            if (!outcome) {
                say(kind + " error=" + outcome.error().compact());
                ++failures;
            }
            say("done " + kind + " " + reply);
        });
    }
    for (auto& job : jobs) job.join();
    ::_exit(failures.load() == 0 ? 0 : 2);
}
