// A stand-in of the verez relay for the add-on's tests: the three entries the add-on calls, with
// the parameters of their rows of the stub table.
//  - 13_1 writes the port given by VEREZ_RELAY_DOUBLE_PORT; without it the port stays as it is.
//  - 35_01 keeps the audio-frame callback.
//  - 35_00 records its ten arguments and echoes the frame to the callback from its echo thread
//    (render time and RTP time stamp: the capture time; RTP plus one; track count 1). A frame of
//    the user "relay-double:stream" starts streams instead: its audio is the request
//    "threads=<n> frames=<m> bytes=<k> interval_us=<u> until_refused=<r>", and each of the n
//    threads reports m numbered frames (user "stream-<t>", k bytes, byte i = t * 131 + j * 7 + i
//    modulo 256 for frame j, render time and RTP time stamp j, presentation time 10 j, track
//    count t), one every u micro-seconds when u is above 0, until r answers were -76 when r is
//    above 0. With "hold_after=<h>" each thread stops after h frames until a frame of the user
//    "relay-double:release" arrives; a frame of the user "relay-double:wait-held" returns once
//    every thread of the stream has stopped there (or after 20 seconds).
// Every event is one JSON line (numbers as decimal texts, bytes in hexadecimal) appended with one
// write to the file that VEREZ_RELAY_DOUBLE_RECORD names.

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "vizuzaror_base/files/alternate_signal_stack.hpp"
#include "vudo_base/plugin_declaration.hpp"

VUDO_DECLARE_PLUGIN(verez_relay)

namespace {

constexpr std::string_view kStreamUser = "relay-double:stream";
constexpr std::string_view kWaitHeldUser = "relay-double:wait-held";
constexpr std::string_view kReleaseUser = "relay-double:release";
constexpr auto kHoldDeadline = std::chrono::seconds(20);

std::string hex_of(const std::uint8_t* bytes, std::size_t length) {
    std::string text;
    text.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i)
        fmt::format_to(std::back_inserter(text), "{:02x}", bytes[i]);
    return text;
}

void record(const std::string& line) {
    const char* path = std::getenv("VEREZ_RELAY_DOUBLE_RECORD");
    if (!path) return;
    const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
    ::close(fd);
}

struct EchoFrame {
    std::string user;
    std::vector<std::uint8_t> audio;
    std::uint32_t capture_time_ms;
    std::int64_t presentation_time_ms;
    std::size_t samples_per_channel;
    std::size_t bytes_per_sample;
    std::size_t channel_count;
    std::uint32_t sample_rate;
};

struct StreamRequest {
    unsigned threads = 1;
    std::uint64_t frames = 1;
    std::size_t bytes = 16;
    std::uint64_t interval_us = 0;
    std::uint64_t until_refused = 0;
    std::uint64_t hold_after = 0;
};

// The relay's state, never destroyed: its threads may run until the process ends.
struct RelayDouble {
    std::atomic<PluginAudioReceiverCallback> receiver{nullptr};
    std::mutex echo_lock;
    std::condition_variable echo_ready;
    std::deque<EchoFrame> echoes;
    std::once_flag echo_thread_started;
    // The stream's stop after hold_after frames: how many threads stopped there, of how many.
    std::mutex hold_lock;
    std::condition_variable hold_changed;
    unsigned held = 0;
    unsigned holding_threads = 0;
    bool released = false;

    static RelayDouble& instance() {
        static RelayDouble* const relay = new RelayDouble;
        return *relay;
    }

    std::int32_t call(const std::string& user, const std::uint8_t* audio, std::size_t audio_len,
                      std::uint32_t sample_rate, std::size_t samples, std::size_t bytes_per_sample,
                      std::size_t channels, std::int64_t render, std::int64_t presentation,
                      std::size_t tracks, std::uint32_t rtp) {
        const PluginAudioReceiverCallback callback = receiver.load();
        if (!callback) return -1000;
        return callback(reinterpret_cast<const std::uint8_t*>(user.data()), user.size(), audio,
                        audio_len, sample_rate, samples, bytes_per_sample, channels, render,
                        presentation, tracks, rtp);
    }

    void echo_loop() {
        vizuzaror_base::ensure_alternate_signal_stack();
        for (;;) {
            std::unique_lock lock(echo_lock);
            echo_ready.wait(lock, [&] { return !echoes.empty(); });
            EchoFrame frame = std::move(echoes.front());
            echoes.pop_front();
            lock.unlock();
            const std::int32_t result = call(
                frame.user, frame.audio.data(), frame.audio.size(), frame.sample_rate,
                frame.samples_per_channel, frame.bytes_per_sample, frame.channel_count,
                frame.capture_time_ms, frame.presentation_time_ms, 1, frame.capture_time_ms + 1);
            record(fmt::format(
                R"({{"event":"echo","user_ident_hex":"{}","result":"{}"}})",
                hex_of(reinterpret_cast<const std::uint8_t*>(frame.user.data()), frame.user.size()),
                result));
        }
    }

    void echo(EchoFrame frame) {
        std::call_once(echo_thread_started,
                       [this] { std::thread([this] { echo_loop(); }).detach(); });
        {
            std::lock_guard lock(echo_lock);
            echoes.push_back(std::move(frame));
        }
        echo_ready.notify_one();
    }

    void start_streams(const StreamRequest& request) {
        {
            std::lock_guard lock(hold_lock);
            held = 0;
            holding_threads = request.hold_after ? request.threads : 0;
            released = false;
        }
        for (unsigned thread = 0; thread < request.threads; ++thread)
            std::thread([this, thread, request] { stream(thread, request); }).detach();
    }

    void hold() {
        std::unique_lock lock(hold_lock);
        ++held;
        hold_changed.notify_all();
        hold_changed.wait_for(lock, kHoldDeadline, [&] { return released; });
    }

    void wait_held() {
        std::unique_lock lock(hold_lock);
        hold_changed.wait_for(lock, kHoldDeadline, [&] { return held == holding_threads; });
    }

    void release() {
        std::lock_guard lock(hold_lock);
        released = true;
        hold_changed.notify_all();
    }

    void stream(unsigned thread, StreamRequest request) {
        vizuzaror_base::ensure_alternate_signal_stack();
        const std::string user = fmt::format("stream-{}", thread);
        std::vector<std::uint8_t> audio(request.bytes);
        std::map<std::int32_t, std::uint64_t> results;
        const auto start = std::chrono::steady_clock::now();
        std::uint64_t sent = 0;
        for (; sent < request.frames; ++sent) {
            if (request.until_refused && results[-76] >= request.until_refused) break;
            if (request.hold_after && sent == request.hold_after) hold();
            // Paced like a real relay's 10-ms frames, when asked for.
            if (request.interval_us)
                std::this_thread::sleep_until(
                    start + std::chrono::microseconds(request.interval_us * sent));
            for (std::size_t i = 0; i < audio.size(); ++i)
                audio[i] = static_cast<std::uint8_t>(thread * 131 + sent * 7 + i);
            ++results[call(user, audio.data(), audio.size(), 48000, 480, 2, 2,
                           static_cast<std::int64_t>(sent), static_cast<std::int64_t>(sent * 10),
                           thread, static_cast<std::uint32_t>(sent))];
        }
        std::string counts;
        for (const auto& [result, count] : results)
            counts += fmt::format(R"({}"{}":"{}")", counts.empty() ? "" : ",", result, count);
        record(
            fmt::format(R"({{"event":"stream-end","thread":"{}","frames":"{}","results":{{{}}}}})",
                        thread, sent, counts));
    }
};

StreamRequest parse_stream_request(std::string_view text) {
    StreamRequest request;
    std::istringstream words{std::string(text)};
    for (std::string word; words >> word;) {
        const auto equals = word.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = word.substr(0, equals);
        const std::uint64_t value = std::strtoull(word.c_str() + equals + 1, nullptr, 10);
        if (key == "threads") request.threads = static_cast<unsigned>(value);
        if (key == "frames") request.frames = value;
        if (key == "bytes") request.bytes = value;
        if (key == "interval_us") request.interval_us = value;
        if (key == "until_refused") request.until_refused = value;
        if (key == "hold_after") request.hold_after = value;
    }
    return request;
}

}  // namespace

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_c_verez_relay_13_1_verez_vidoz_service_check_self_online(std::uint16_t* out_port) {
    const char* planned = std::getenv("VEREZ_RELAY_DOUBLE_PORT");
    if (planned && out_port)
        *out_port = static_cast<std::uint16_t>(std::strtoul(planned, nullptr, 10));
    record(fmt::format(R"({{"event":"check","port_written":{}}})", planned && out_port));
    return 0;
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_c_verez_relay_35_01_vidoz_connection_register_receive_audio_data(
    PluginAudioReceiverCallback receiver) {
    RelayDouble::instance().receiver.store(receiver);
    record(fmt::format(R"({{"event":"register","receiver_null":{}}})", receiver == nullptr));
    return receiver ? 0 : -1;
}

extern "C" VUDO_PLUGIN_EXPORT std::int32_t
plugin_c_verez_relay_35_00_vidoz_connection_send_audio_data(
    const std::uint8_t* user_ident, std::size_t user_ident_len, const std::uint8_t* audio,
    std::size_t audio_len, std::uint32_t capture_time_ms, std::int64_t presentation_time_ms,
    std::size_t samples_per_channel_10ms, std::size_t bytes_per_sample, std::size_t channel_count,
    std::uint32_t sample_rate) {
    if ((!user_ident && user_ident_len) || (!audio && audio_len)) return -1;
    record(fmt::format(
        R"({{"event":"send","user_ident_hex":"{}","user_ident_len":"{}","audio_hex":"{}","audio_len":"{}",)"
        R"("capture_time_ms":"{}","presentation_time_ms":"{}","samples_per_channel_10ms":"{}",)"
        R"("bytes_per_sample":"{}","channel_count":"{}","sample_rate":"{}"}})",
        hex_of(user_ident, user_ident_len), user_ident_len, hex_of(audio, audio_len), audio_len,
        capture_time_ms, presentation_time_ms, samples_per_channel_10ms, bytes_per_sample,
        channel_count, sample_rate));
    const std::string user(reinterpret_cast<const char*>(user_ident), user_ident_len);
    RelayDouble& relay = RelayDouble::instance();
    if (user == kStreamUser) {
        relay.start_streams(parse_stream_request(
            std::string_view(reinterpret_cast<const char*>(audio), audio_len)));
        return 0;
    }
    if (user == kWaitHeldUser) {
        relay.wait_held();
        return 0;
    }
    if (user == kReleaseUser) {
        relay.release();
        return 0;
    }
    relay.echo(EchoFrame{user, std::vector<std::uint8_t>(audio, audio + audio_len), capture_time_ms,
                         presentation_time_ms, samples_per_channel_10ms, bytes_per_sample,
                         channel_count, sample_rate});
    return 0;
}
