// A program that downloads through the TCP download client, so that tests give it its settings on
// its command line and read its log file and output from outside.
//
//   tcp_download_probe [settings] console URL FILE  the console record and its progress lines
//   tcp_download_probe [settings] record URL FILE   a record with the settings below; each notice
//                                                   is printed ("notice bytes=.. last=..")
//   tcp_download_probe [settings] probe URL         the HTTP/3 probe
// A URL written "@file" is read from that file.
// Record settings: --probe-interval-us=, --probe-header-time-out-us=, --probe-max-wait-us=,
// --probe-disk-buffer=, and --probe-notice-delay-ms= (each notice takes that long).
// With --probe-stay=1 the program stays after its result line until it is killed, so that a test
// sees what its connections do while the process lives.
// Each line is written whole; the program ends with _exit (the runtime's threads keep running).

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <vector>

#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_future_running/asio_operation.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/console_extra_info_context.hpp"
#include "vudo_udp_proto/crossed_shared_vudo_component_udp_proto_both/context_console_update_token.hpp"
#include "vudo_udp_proto/udp_client_system_native/client_native_shared.hpp"

namespace {

using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;
using namespace vudo_udp_proto;

void say(const std::string& line) {
    const std::string text = line + "\n";
    (void)!::write(STDOUT_FILENO, text.data(), text.size());
}

std::uint64_t setting(const char* key, std::uint64_t fallback) {
    return vizuzaror_base::ProgramInput::filter_from_input_prefix_usize(key).value_or(fallback);
}

// A record with the settings of the command line and counters the probe prints at the end.
class ProbeRecord final : public TraitContextExtraInfo {
  public:
    explicit ProbeRecord(std::string path) : path_(std::move(path)) {}
    std::uint64_t stream_buffers = 0;
    std::uint64_t disk_writes = 0;
    std::optional<std::uint64_t> content_size;

    Op<void> set_header_content_size(std::uint64_t size) override {
        content_size = size;
        return done();
    }
    Op<std::string> get_task_disk_file_path() override { return done(path_); }
    Op<std::uint64_t> get_notify_interval_micro_sec() override {
        return done(setting("probe-interval-us", 500'000));
    }
    Op<std::string> get_debug_web_path() override { return done(std::string("probe web path")); }
    Op<void> update_add_disk_io_time_micro_sec(std::uint64_t) override { return done(); }
    Op<void> update_add_stream_buffer_count() override {
        ++stream_buffers;
        return done();
    }
    Op<void> update_add_disk_io_count() override {
        ++disk_writes;
        return done();
    }
    Op<void> update_header_receive_time_micro_sec_cost() override { return done(); }
    Op<std::uint64_t> disk_buffer_size() override {
        return done(setting("probe-disk-buffer", 16'777'216));
    }
    Op<std::uint64_t> header_time_out_micro_sec() override {
        return done(setting("probe-header-time-out-us", 6'000'000));
    }
    Op<std::uint64_t> max_wait_buffer_micro_sec() override {
        return done(setting("probe-max-wait-us", 12'000'000));
    }

  private:
    std::string path_;
};

Task<void> pause_ms(std::uint64_t ms) {
    auto cell = vizuzaror_future_running::ref_base_run_time_native_10();
    auto guard = cell.read();
    (void)co_await vizuzaror_future_running::wait_timer(****guard, std::chrono::milliseconds(ms));
}

NotifyHandle printing_notify_handle() {
    return crab_base::ClosureWrapperAsyncMethod::closure_register_async<DownloadNotice,
                                                                        std::monostate>(
        [](DownloadNotice notice) -> Task<CrateResult<std::monostate>> {
            const std::uint64_t delay = setting("probe-notice-delay-ms", 0);
            if (delay > 0) co_await pause_ms(delay);
            const auto& context = *notice.m_context;
            say(fmt::format("notice bytes={} size={} last={} us={}",
                            context.downloading_byte_counter->load(),
                            context.content_size ? std::to_string(*context.content_size) : "none",
                            notice.m_is_last ? 1 : 0,
                            static_cast<std::uint64_t>(
                                vizuzaror_base::CrossedTimeString::elapsed_micro_sec())));
            co_return std::monostate{};
        });
}

Task<CrateResult<void>> download(std::string url, std::string path, bool console) {
    SharedExtraInfo record =
        console ? make_shared_extra_info<ConsoleExtraInfoContext>(
                      ConsoleExtraInfoContext::from_file_name_and_interval_micro_sec(path, url))
                : make_shared_extra_info<ProbeRecord>(path);
    NotifyHandle notify =
        console ? ContextConsoleUpdateToken::notify_handle() : printing_notify_handle();
    auto attempt = ClientNativeShared::download_from_extra_info_wrapper(
        ClientNativeShared{TcpNativeClient{}}, url, record, notify);
    auto file = co_await std::move(attempt);
    if (!file) {
        say("result error=" + file.error().compact());
    } else {
        struct stat info {};
        ::fstat(file->fd(), &info);
        say(fmt::format("result ok size={}", info.st_size));
    }
    auto held = co_await record->read();
    if (const auto* probe = dynamic_cast<const ProbeRecord*>(held->get()))
        say(fmt::format("counts stream_buffers={} disk_writes={}", probe->stream_buffers,
                        probe->disk_writes));
    co_return CrateResult<void>();
}

Task<CrateResult<void>> probe(std::string url) {
    auto check = TcpNativeClient::h3_check(url);
    auto checked = co_await std::move(check);
    say(checked ? std::string("probe ok") : "probe error=" + checked.error().compact());
    co_return CrateResult<void>();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).rfind("--", 0) != 0) words.emplace_back(argv[i]);
    // "@file": the URL is the file's first line (so that its secrets stay off the command line).
    for (std::string& word : words)
        if (word.size() > 1 && word.front() == '@') {
            std::ifstream in(word.substr(1));
            std::getline(in, word);
        }
    Task<CrateResult<void>> job =
        words.size() == 3 && (words[0] == "console" || words[0] == "record")
            ? download(words[1], words[2], words[0] == "console")
        : words.size() == 2 && words[0] == "probe"
            ? probe(words[1])
            : Task<CrateResult<void>>([] -> Task<CrateResult<void>> {
                  say("usage: console|record URL FILE | probe URL");
                  co_return std::unexpected(VIZ_ERR("usage"));
              }());
    auto outcome = vizuzaror_future_running::ConstRunTimeNative::block_on_future<void>(
        vizuzaror_base::box_future(std::move(job)));
    if (setting("probe-stay", 0) != 0)
        for (;;) ::pause();
    ::_exit(outcome ? 0 : 2);
}
