/*
 * Drives one device's IO: procedures are registered and started, and a single thread wakes at each
 * buffer boundary of the sample clock, calls the started ones and sums what they wrote. lock_
 * guards the procedure list, the clock and the settings; the thread gives it up while it waits and
 * while procedures run, and holds cycle_lock_ during the latter. destroy_proc, stop and reset all
 * lead to the same check, which ends the thread once no started procedure is left.
 */
#include "device_io.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "device.hpp"

namespace core_audio {

namespace {

// How many whole cycles the thread may lag and still catch up one by one; beyond that run() jumps
// ahead. With 512 frames the limit is 2048 samples.
constexpr int kLateCyclesSkipped = 4;

}  // namespace

// Must stay on steady_clock, because run() turns these nanoseconds back into a steady_clock time
// point to wait for.
std::int64_t host_time_now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Linear from the anchor: at a rate of 48000, a host time 10,000,000 ns after the anchor is 480
// samples after sample_anchor.
double DeviceIo::Clock::sample_at(std::int64_t host) const {
    return sample_anchor + static_cast<double>(host - host_anchor) * rate / 1e9;
}

std::int64_t DeviceIo::Clock::host_at(double sample) const {
    return host_anchor +
           static_cast<std::int64_t>(std::llround((sample - sample_anchor) * 1e9 / rate));
}

DeviceIo::DeviceIo(const Device& device)
    : device_(device),
      nominal_rate_(device.config.sample_rate),
      buffer_frames_(device.config.buffer_frames) {
    if (device.config.input && !device.config.input->wav.empty()) {
        auto sound = wav_tracks::read_wav(device.config.input->wav);
        if (sound)
            input_sound_ = std::move(*sound);
        else
            std::fprintf(stderr, "core-audio: %s; the input of %s is silent\n",
                         sound.error().c_str(), device.config.uid.c_str());
    }
}

DeviceIo::~DeviceIo() { reset(); }

OSStatus DeviceIo::create_proc(AudioDeviceIOProc proc, void* client_data, AudioDeviceIOProcID* id) {
    if (!proc || !id) return kAudioHardwareIllegalOperationError;
    std::lock_guard hold(lock_);
    // The function pointer doubles as the ID, so one function can be registered just once, even
    // with other client data.
    for (const Proc& known : procs_)
        if (known.proc == proc) return kAudioHardwareIllegalOperationError;
    procs_.push_back({proc, client_data, false});
    *id = proc;
    return kAudioHardwareNoError;
}

OSStatus DeviceIo::destroy_proc(AudioDeviceIOProcID id) {
    std::unique_lock hold(lock_);
    auto found = std::ranges::find(procs_, id, &Proc::proc);
    if (found == procs_.end()) return kAudioHardwareIllegalOperationError;
    procs_.erase(found);
    end_thread_unless_needed(hold);
    return kAudioHardwareNoError;
}

OSStatus DeviceIo::start(AudioDeviceIOProcID id) {
    std::unique_lock hold(lock_);
    auto found = std::ranges::find(procs_, id, &Proc::proc);
    if (found == procs_.end()) return kAudioHardwareIllegalOperationError;
    found->started = true;
    if (thread_running_) return kAudioHardwareNoError;
    if (thread_.joinable()) thread_.join();  // a thread that ended itself from a procedure
    if (device_.config.output_wav &&
        !output_file_.open(*device_.config.output_wav, device_.config.channels,
                           static_cast<UInt32>(nominal_rate_)))
        std::fprintf(stderr, "core-audio: cannot write %s\n", device_.config.output_wav->c_str());
    // Sample 0 is now, which matches the cycle_start of 0 in run(). A nominal 48000 with a scalar
    // of 1.001 runs at 48048 samples per host second.
    clock_ = Clock{host_time_now(), 0.0, nominal_rate_ * device_.config.clock_scalar};
    stopping_ = false;
    thread_running_ = true;
    thread_ = std::thread([this] { run(); });
    return kAudioHardwareNoError;
}

OSStatus DeviceIo::stop(AudioDeviceIOProcID id) {
    std::unique_lock hold(lock_);
    auto found = std::ranges::find(procs_, id, &Proc::proc);
    if (found == procs_.end()) return kAudioHardwareIllegalOperationError;
    found->started = false;
    end_thread_unless_needed(hold);
    return kAudioHardwareNoError;
}

void DeviceIo::reset() {
    std::unique_lock hold(lock_);
    procs_.clear();
    end_thread_unless_needed(hold);
    if (thread_.joinable() && !thread_running_) {
        // Joined without lock_, since run() takes it again after a cycle before it can see
        // stopping_.
        hold.unlock();
        if (thread_.get_id() != std::this_thread::get_id()) thread_.join();
    }
}

bool DeviceIo::any_started() const { return std::ranges::any_of(procs_, &Proc::started); }

// May release and retake the lock, so callers must not use iterators into procs_ after it.
void DeviceIo::end_thread_unless_needed(std::unique_lock<std::mutex>& hold) {
    const bool on_io_thread = thread_.get_id() == std::this_thread::get_id();
    if (!thread_running_ || any_started()) {
        // The IO thread must not wait here: inside a procedure it holds cycle_lock_ itself and
        // would block for good.
        if (!on_io_thread && thread_running_) {
            // Wait for a cycle in progress, so that a procedure removed is not running.
            hold.unlock();
            std::lock_guard cycle(cycle_lock_);
            hold.lock();
        }
        return;
    }
    stopping_ = true;
    thread_running_ = false;
    wake_.notify_all();
    if (on_io_thread) return;  // the thread ends after this cycle; the next start joins it
    // Moved out while locked, so that thread_ is not joinable during the unlocked join.
    std::thread ending = std::move(thread_);
    hold.unlock();
    ending.join();
    hold.lock();
    // Closed after the join, because the thread writes to the file in its cycles.
    output_file_.close();
}

bool DeviceIo::running() const {
    std::lock_guard hold(lock_);
    return thread_running_;
}

std::optional<AudioTimeStamp> DeviceIo::current_time() const {
    std::lock_guard hold(lock_);
    if (!thread_running_) return std::nullopt;
    AudioTimeStamp time{};
    const std::int64_t now = host_time_now();
    time.mSampleTime = std::floor(clock_.sample_at(now));
    time.mHostTime = static_cast<UInt64>(now);
    time.mRateScalar = device_.config.clock_scalar;
    time.mFlags = kAudioTimeStampSampleTimeValid | kAudioTimeStampHostTimeValid |
                  kAudioTimeStampRateScalarValid;
    return time;
}

void DeviceIo::set_rate(Float64 nominal_rate) {
    std::lock_guard hold(lock_);
    const std::int64_t now = host_time_now();
    // Anchoring at the present sample keeps time continuous. After 1 s at 48000, a change to 96000
    // gives sample 96000 half a second later; changing the rate alone would give 144000. A stopped
    // device just keeps the rate for the next start.
    if (thread_running_)
        clock_ = Clock{now, clock_.sample_at(now), nominal_rate * device_.config.clock_scalar};
    nominal_rate_ = nominal_rate;
}

void DeviceIo::set_buffer_frames(UInt32 frames) {
    std::lock_guard hold(lock_);
    buffer_frames_ = frames;
}

void DeviceIo::run() {
    const UInt32 channels = device_.config.channels;
    const bool has_input = device_.config.input.has_value();
    const bool has_output = device_.config.output_wav.has_value();
    std::vector<float> input;
    std::vector<float> output;
    std::vector<float> mix;
    std::vector<Proc> started;
    std::uint64_t input_position = 0;
    double cycle_start = 0.0;
    std::unique_lock hold(lock_);
    while (!stopping_) {
        // Read once per cycle, so that a size set meanwhile cannot make the times and buffers of
        // one cycle disagree.
        const UInt32 frames = buffer_frames_;
        const double due_sample = cycle_start + frames;
        const auto due = std::chrono::steady_clock::time_point(
            std::chrono::nanoseconds(clock_.host_at(due_sample)));
        // Waiting releases lock_, so settings can change meanwhile; true comes back only for
        // stopping_, not for a spurious wake.
        if (wake_.wait_until(hold, due, [&] { return stopping_; })) break;
        const std::int64_t now = host_time_now();
        const double cycle = frames;
        // Skips missed cycles without calling procedures. With 512 frames, a due sample of 512 and
        // the clock at 3000, the lag of 2488 exceeds 2048, so cycle_start becomes 2560 and the
        // next cycle is due at 3072.
        if (clock_.sample_at(now) - due_sample > kLateCyclesSkipped * cycle) {
            cycle_start = std::floor(clock_.sample_at(now) / cycle) * cycle;
            continue;
        }
        if (now < clock_.host_at(due_sample)) continue;  // the clock was set anew meanwhile
        const Float64 rate = nominal_rate_;
        started.clear();
        // Copied, because procs_ may change once the lock is released.
        for (const Proc& proc : procs_)
            if (proc.started) started.push_back(proc);
        // Procedures may call back into start, stop or current_time, which take lock_.
        hold.unlock();
        {
            std::lock_guard cycle_hold(cycle_lock_);
            AudioTimeStamp now_time{};
            now_time.mSampleTime = due_sample;
            now_time.mHostTime = static_cast<UInt64>(now);
            now_time.mRateScalar = device_.config.clock_scalar;
            now_time.mFlags = kAudioTimeStampSampleTimeValid | kAudioTimeStampHostTimeValid |
                              kAudioTimeStampRateScalarValid;
            AudioTimeStamp input_time = now_time;
            // Input lies one cycle before now and output one after: with 512 frames from
            // cycle_start 1024, the input is at 1024, now at 1536 and the output at 2048.
            input_time.mSampleTime = cycle_start;
            AudioTimeStamp output_time = now_time;
            output_time.mSampleTime = due_sample + cycle;
            AudioBufferList input_list{1, {{channels, frames * channels * 4, nullptr}}};
            AudioBufferList output_list = input_list;
            if (has_input) {
                input.resize(std::size_t{frames} * channels);
                if (device_.config.input->wav.empty())
                    sine_tone(device_.config.input->tone_hz, rate, input_position, input.data(),
                              frames, channels);
                else
                    loop_sound(input_sound_, input_position, input.data(), frames, channels);
                input_position += frames;
                input_list.mBuffers[0].mData = input.data();
            }
            // Without an output the mix is empty, so the summing loop below never touches the
            // empty output buffer.
            mix.assign(has_output ? std::size_t{frames} * channels : 0, 0.0f);
            for (const Proc& proc : started) {
                if (has_output) {
                    // Zeroed for each procedure, so one that writes nothing adds silence instead
                    // of the previous one's samples.
                    output.assign(std::size_t{frames} * channels, 0.0f);
                    output_list.mBuffers[0] = {channels, frames * channels * 4, output.data()};
                }
                proc.proc(device_.id, &now_time, has_input ? &input_list : nullptr, &input_time,
                          has_output ? &output_list : nullptr, &output_time, proc.client_data);
                for (std::size_t n = 0; n < mix.size(); ++n) mix[n] += output[n];
            }
            if (has_output) output_file_.write(mix.data(), frames);
        }
        hold.lock();
        // Advances by the cycle, not to the present time, so a late wake does not shift the cycles
        // after it.
        cycle_start = due_sample;
    }
}

}  // namespace core_audio
