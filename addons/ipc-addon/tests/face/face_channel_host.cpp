// A host that opens the add-on as a program would and drives the face-effect request channel:
// one thread gives itself to entry 13, the main thread sends and receives, and a second loop
// thread joins later. Prints one line per check and exits with the number of failed checks
// (with _exit: the loop threads never return). Usage: face_channel_host <module>.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ipc_addon/ipc_addon_exports.h"

namespace {

int failures = 0;

void check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    std::fflush(stdout);
    if (!ok) ++failures;
}

template <class F>
F* look_up(void* module, const char* name) {
    auto* found = reinterpret_cast<F*>(dlsym(module, name));
    check(found != nullptr, std::string("symbol ") + name);
    return found;
}

std::atomic<int> frame_calls{0};
std::atomic<int> switch_calls{0};
std::atomic<int> init_calls{0};
std::atomic<std::uint64_t> last_frame_thread{0};
std::mutex poll_lock;
std::condition_variable poll_seen;
std::vector<std::chrono::steady_clock::time_point> poll_times;

std::uint64_t thread_number() {
    static std::atomic<std::uint64_t> next{1};
    thread_local const std::uint64_t number = next.fetch_add(1);
    return number;
}

std::int32_t frame(std::uint64_t body) {
    ++frame_calls;
    last_frame_thread = thread_number();
    return static_cast<std::int32_t>(body);
}
std::int32_t init(std::uint64_t body) {
    ++init_calls;
    return static_cast<std::int32_t>(body);
}
std::int32_t context_switch() {
    ++switch_calls;
    return 0;
}
std::int32_t poll(std::uint64_t) {
    {
        std::lock_guard lock(poll_lock);
        poll_times.push_back(std::chrono::steady_clock::now());
    }
    poll_seen.notify_all();
    return 0;
}

std::string log_text(const std::string& root) {
    std::string text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().filename().string().starts_with("exec.")) {
            std::ifstream in(entry.path());
            std::stringstream all;
            all << in.rdbuf();
            text += all.str();
        }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <module>\n", argv[0]);
        return 2;
    }
    void* module = dlopen(argv[1], RTLD_LAZY | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "dlopen: %s\n", dlerror());
        return 2;
    }
    auto* alloc =
        look_up<decltype(face_export_10_manager_alloc)>(module, "face_export_10_manager_alloc");
    auto* send_frame = look_up<decltype(face_export_11_0_manager_send_frame)>(
        module, "face_export_11_0_manager_send_frame");
    auto* receive_frame = look_up<decltype(face_export_11_1_manager_receive_frame)>(
        module, "face_export_11_1_manager_receive_frame");
    auto* send_bind = look_up<decltype(face_export_12_0_manager_send_bind_item)>(
        module, "face_export_12_0_manager_send_bind_item");
    auto* receive_bind = look_up<decltype(face_export_12_1_manager_receive_bind_item)>(
        module, "face_export_12_1_manager_receive_bind_item");
    auto* send_init = look_up<decltype(face_export_18_0_manager_send_init_parameter)>(
        module, "face_export_18_0_manager_send_init_parameter");
    auto* receive_init = look_up<decltype(face_export_18_1_manager_receive_init_parameter)>(
        module, "face_export_18_1_manager_receive_init_parameter");
    auto* start_poll = look_up<decltype(face_export_12_3_manager_send_receive_poll_event)>(
        module, "face_export_12_3_manager_send_receive_poll_event");
    auto* block = look_up<decltype(face_export_13_manager_block_local_render)>(
        module, "face_export_13_manager_block_local_render");
    auto* hide_dock = look_up<decltype(face_export_19_manager_hide_dock_icon)>(
        module, "face_export_19_manager_hide_dock_icon");
    if (failures) return failures;

    void* sender = nullptr;
    void* answers = nullptr;
    void* manager = alloc(&sender, &answers);
    check(manager && sender && answers, "10 gives the manager and both handles");
    check(block(sender) == -1 && block(nullptr) == -1, "13 refuses a handle of another kind");
    check(send_frame(answers, 1, frame) == -1, "the response-map handle to a send entry: -1");

    std::thread([&] { block(manager); }).detach();

    check(send_frame(sender, 9, frame) == 0 && receive_frame(answers) == -3 && frame_calls == 0,
          "a frame before init answers -3 and calls nothing");
    check(send_bind(sender, 9, frame) == 0 && receive_bind(answers) == -3 && frame_calls == 0,
          "a bind item before init answers -3 and calls nothing");
    check(send_init(sender, 5, init, context_switch) == 0 && receive_init(answers) == 5,
          "an init answering 5 gives 5");
    check(send_init(sender, 0, init, context_switch) == 0 && receive_init(answers) == 0,
          "an init answering 0 gives 0");
    check(send_init(sender, 4, init, context_switch) == 0 && receive_init(answers) == -3 &&
              init_calls == 2,
          "a third init answers -3 without its callback");
    check(switch_calls == 0, "the switch waits for the first request after init");

    check(send_frame(sender, 11, frame) == 0 && send_frame(sender, 12, frame) == 0 &&
              send_bind(sender, 21, frame) == 0,
          "frames and a bind item are queued");
    const std::int32_t first = receive_frame(answers);
    const std::int32_t second = receive_frame(answers);
    check(first == 11 && second == 12, "two frames' answers come in send order: " +
                                           std::to_string(first) + ", " + std::to_string(second));
    check(receive_bind(answers) == 21, "the bind item's answer on its own queue");
    check(switch_calls == 1, "the switch ran once after init on the context thread");
    for (std::uint64_t i = 0; i < 20; ++i) {
        send_frame(sender, 30 + i, frame);
        receive_frame(answers);
    }
    check(switch_calls == 1, "requests on the same thread switch no more");

    // A second loop thread: the switch runs again exactly when a request moves threads.
    std::thread([&] { block(manager); }).detach();
    int moves = 0;
    std::uint64_t previous = last_frame_thread;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (moves < 2 && std::chrono::steady_clock::now() < deadline) {
        send_frame(sender, 1, frame);
        receive_frame(answers);
        if (last_frame_thread != previous) ++moves;
        previous = last_frame_thread;
    }
    check(moves >= 1 && switch_calls == 1 + moves,
          "another thread switches again: " + std::to_string(moves) + " moves, " +
              std::to_string(switch_calls.load()) + " switches");

    constexpr auto interval = std::chrono::milliseconds(150);
    check(start_poll(sender, answers, 3, poll, 150000) == 0, "12_3 starts the polling task");
    {
        std::unique_lock lock(poll_lock);
        poll_seen.wait_for(lock, std::chrono::seconds(10), [] { return poll_times.size() >= 5; });
        bool never_faster = poll_times.size() >= 5;
        for (std::size_t i = 1; i < poll_times.size(); ++i)
            never_faster = never_faster && poll_times[i] - poll_times[i - 1] >= interval;
        check(never_faster, "a poll repeats at its interval, never faster: " +
                                std::to_string(poll_times.size()) + " polls");
    }
    check(hide_dock() == 0, "19 hides the dock icon");

    const char* root = std::getenv("VIRAV_DATA_ROOT");
    if (root)
        check(log_text(root).find("cast_box_ref_ptr error") != std::string::npos,
              "the log names the cast error");
    std::fflush(stdout);
    _exit(failures);
}
