// A program that fetches over the web client's HTTP/3-only client, so that tests give it its
// settings ("--web-client-ca-file=", "--web-client-h3-idle-time-out-ms=") on its command line.
//
//   web_h3_client_probe [settings] drain URL
//   web_h3_client_probe [settings] idle-race URL
//
// drain fetches URL whole, each body piece discarded as it comes, and prints "status=S bytes=N"
// (or "error=" and the failure): the benchmark of the client's loop.
//
// idle-race fetches URL whole, lets the connection's last packets settle, then holds every
// worker of the library's runtime until the connection's idle time-out has passed: the connection
// is due to close but its loop cannot notice. A second GET of URL then chooses that connection from
// the pool; the workers go on, and the second answer is read whole. One line per GET, "first ..."
// and "second ...": "status=S bytes=N" or "error=" and the failure on one line. The program ends
// with _exit (the runtime's threads keep running).

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_future_running/arc_native_10_run_time.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vudo_web_client/client_web_builder.hpp"
#include "vudo_web_client/web_client.hpp"

namespace {

using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;
using vudo_web_client::WebClient;
using vudo_web_client::WebGetFailure;
using vudo_web_client::WebResponse;
using Request = Task<std::expected<WebResponse, WebGetFailure>>;

void say(const std::string& line) {
    const std::string text = line + "\n";
    (void)!::write(STDOUT_FILENO, text.data(), text.size());
}

// The answer of the request read whole, on one line.
Task<CrateResult<std::string>> read_whole(Request request) {
    auto response = co_await std::move(request);
    std::string failure;
    std::uint64_t bytes = 0;
    if (!response) failure = response.error().m_debug_text;
    while (response && failure.empty()) {
        auto piece = co_await response->next_body();
        if (!piece) {
            failure = piece.error().m_debug_text;
        } else if (!*piece) {
            co_return fmt::format("status={} bytes={}", response->status(), bytes);
        } else {
            bytes += (*piece)->size();
            response->give_back(std::move(**piece));
        }
    }
    std::replace(failure.begin(), failure.end(), '\n', ' ');
    co_return "error=" + failure;
}

std::string fetched(Request request) {
    auto line = vizuzaror_future_running::ConstRunTimeNative::block_on_future<std::string>(
        vizuzaror_base::box_future(read_whole(std::move(request))));
    return line ? *line : "error=" + line.error().compact();
}

// Every worker of a runtime held in a task of its own until released: no handler of the
// runtime's io_context (timers, sockets, strands) runs meanwhile.
class WorkerHold {
  public:
    // Spawns the tasks one after the other, each once the one before runs, so that every spawn
    // finds all started workers busy and starts the next; whether all arrived.
    bool take(vizuzaror_future_running::Runtime& runtime) {
        for (std::size_t held = 0; held < runtime.worker_count(); ++held) {
            handles_.push_back(runtime.spawn(hold(this)));
            std::unique_lock lock(mutex_);
            if (!changed_.wait_for(lock, std::chrono::seconds(10), [&] { return arrived_ > held; }))
                return false;
        }
        return true;
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

  private:
    static Task<void> hold(WorkerHold* self) {
        std::unique_lock lock(self->mutex_);
        ++self->arrived_;
        self->changed_.notify_all();
        self->changed_.wait(lock, [&] { return self->released_; });
        co_return;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t arrived_ = 0;
    bool released_ = false;
    std::vector<vizuzaror_future_running::JoinHandle<void>> handles_;
};

int drain(const std::string& url) {
    auto client = WebClient::build("drain probe", WebClient::Version::http3_only);
    if (!client) {
        say("error=" + client.error().compact());
        return 2;
    }
    const std::string line = fetched(client->get(url));
    say(line);
    return line.starts_with("status=") ? 0 : 1;
}

int idle_race(const std::string& url) {
    auto client = WebClient::build("idle race probe", WebClient::Version::http3_only);
    if (!client) {
        say("error=" + client.error().compact());
        return 2;
    }
    say("first " + fetched(client->get(url)));
    const auto idle =
        std::chrono::milliseconds(vizuzaror_base::ProgramInput::filter_from_input_prefix_usize(
                                      "web-client-h3-idle-time-out-ms")
                                      .value_or(30'000));
    // The time-out is the subject here, so the waits are for time itself: the acknowledgements
    // of the last packets have come well within a fifth of it on the loopback interface, and the
    // time-out has passed twice over when the second GET starts.
    const auto finished = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(idle / 5);
    const auto cell = vizuzaror_future_running::ref_base_run_time_native_10();
    auto guard = cell.read();
    if (!guard || !**guard) {
        say("error=no runtime");
        return 2;
    }
    WorkerHold hold;
    if (!hold.take(****guard)) {
        hold.release();
        say("error=the workers were not all held");
        return 2;
    }
    std::this_thread::sleep_until(finished + 2 * idle);
    // The first poll chooses the connection and queues the request for its loop.
    Request second = client->get(url);
    vizuzaror_base::Waker none;
    vizuzaror_base::Context cx(none);
    const bool answered = second.poll(cx).is_ready();
    hold.release();
    say("second " + (answered ? std::string("error=answered before its connection ran")
                              : fetched(std::move(second))));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).rfind("--", 0) != 0) words.emplace_back(argv[i]);
    if (words.size() == 2 && words[0] == "drain") ::_exit(drain(words[1]));
    if (words.size() == 2 && words[0] == "idle-race") ::_exit(idle_race(words[1]));
    say("usage: drain URL | idle-race URL");
    ::_exit(2);
}
