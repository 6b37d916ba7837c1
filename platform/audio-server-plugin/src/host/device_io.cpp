/*
 * Runs a device's IO cycles on a thread of its own, timed by the driver's zero time stamps. add(),
 * remove(), pause() and resume() start and end that thread under control_lock_, while a cycle
 * holds clients_lock_ as it calls the clients. Where both are needed, control_lock_ is taken
 * first, and clients_lock_ is released before the thread is joined, because the last cycle still
 * needs it. The stop flag has its own lock, so a waiting thread can be woken at once.
 */
#include "device_io.hpp"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "audio_server_plugin/host_clock.h"

namespace audio_server_host {
namespace {

constexpr UInt32 kLatestCycles = 4;

// Set at the start of run() and left set, since the thread ends with run(); other threads keep
// their own false copy.
thread_local bool running_io_thread = false;

}  // namespace

// The buffers hold interleaved samples and get their full size here, so a cycle does not resize
// them: 512 frames of 2 channels take 1024 floats each.
DeviceIo::DeviceIo(AudioServerPlugInDriverRef driver, AudioObjectID device, Streams streams,
                   UInt32 frames, CallLog& log)
    : driver_(driver),
      device_(device),
      streams_(streams),
      frames_(frames),
      log_(log),
      input_(std::size_t{frames} * streams.channels),
      mix_(std::size_t{frames} * streams.channels),
      output_(std::size_t{frames} * streams.channels) {}

// The thread has to be joined before the members go: it uses them, and destroying a joinable
// std::thread terminates the process.
DeviceIo::~DeviceIo() {
    std::lock_guard control(control_lock_);
    end_thread();
}

void DeviceIo::add(UInt32 client, IoClient& io) {
    std::lock_guard control(control_lock_);
    {
        // The client is entered before the thread starts, so the first cycle already serves it.
        std::lock_guard hold(clients_lock_);
        clients_.emplace_back(client, &io);
    }
    if (!thread_.joinable()) start_thread();
}

void DeviceIo::remove(UInt32 client) {
    std::lock_guard control(control_lock_);
    bool empty = false;
    {
        // Taking this lock waits for a running cycle, so once remove() returns the client is no
        // longer called and may be destroyed. A client must not call remove() from its own
        // callbacks, where the IO thread already holds the lock.
        std::lock_guard hold(clients_lock_);
        std::erase_if(clients_, [client](const auto& entry) { return entry.first == client; });
        empty = clients_.empty();
    }
    if (empty) end_thread();
}

void DeviceIo::pause() {
    std::lock_guard control(control_lock_);
    end_thread();
}

void DeviceIo::resume() {
    std::lock_guard control(control_lock_);
    bool any = false;
    {
        std::lock_guard hold(clients_lock_);
        any = !clients_.empty();
    }
    // Assigning to a std::thread that is still joinable would terminate the process, so a running
    // thread is left alone.
    if (any && !thread_.joinable()) start_thread();
}

bool DeviceIo::on_an_io_thread() { return running_io_thread; }

void DeviceIo::start_thread() {
    {
        std::lock_guard hold(run_lock_);
        // Reset before the thread exists; a flag left over from end_thread() would end the new run
        // at its first wait.
        stopping_ = false;
    }
    thread_ = std::thread([this] { run(); });
}

void DeviceIo::end_thread() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard hold(run_lock_);
        // Set under the lock that wait_until() holds while testing it, so the wake-up cannot fall
        // between its test and its sleep.
        stopping_ = true;
        wake_.notify_all();
    }
    thread_.join();
}

bool DeviceIo::wait_until(UInt64 host_time) {
    // Host time is the monotonic clock's nanoseconds, which the steady clock counts.
    const std::chrono::steady_clock::time_point due{std::chrono::nanoseconds(host_time)};
    std::unique_lock hold(run_lock_);
    // A time already past returns at once but still tests the flag, so a thread that is behind can
    // be stopped too.
    wake_.wait_until(hold, due, [this] { return stopping_; });
    return !stopping_;
}

void DeviceIo::run() {
    pthread_setname_np(pthread_self(), "plugin-host-io");
    running_io_thread = true;
    // Stays in force if the driver writes no rate.
    Float64 rate = 48000.0;
    const AudioObjectPropertyAddress nominal{kAudioDevicePropertyNominalSampleRate,
                                             kAudioObjectPropertyScopeGlobal,
                                             kAudioObjectPropertyElementMain};
    UInt32 written = 0;
    (*driver_)->GetPropertyData(driver_, device_, 0, &nominal, 0, nullptr, sizeof rate, &written,
                                &rate);
    mach_timebase_info_data_t base{1, 1};
    mach_timebase_info(&base);
    // With a time base of 1/1 and a rate of 48000 this is about 20833.33 ticks.
    const Float64 ticks_per_frame = 1000000000.0 * base.denom / base.numer / rate;

    Float64 zero_sample = 0;
    UInt64 zero_host = 0;
    UInt64 seed = 0;
    (*driver_)->GetZeroTimeStamp(driver_, device_, 0, &zero_sample, &zero_host, &seed);
    // The first cycle: the clock's sample time now, rounded up to a whole cycle, at least one
    // cycle in so that the input time is never before the time line's start.
    const Float64 ticks_since_zero =
        static_cast<Float64>(mach_absolute_time()) - static_cast<Float64>(zero_host);
    const Float64 now_sample = zero_sample + ticks_since_zero / ticks_per_frame;
    // With 512 frames, a sample time of 1300 now gives 1536; a time of 0 gives 512, whose input
    // then starts at 0.
    Float64 sample = std::max<Float64>(frames_, std::ceil(now_sample / frames_) * frames_);

    AudioServerPlugInIOCycleInfo info{};
    info.mNominalIOBufferFrameSize = frames_;
    info.mMainHostTicksPerFrame = ticks_per_frame;
    info.mDeviceHostTicksPerFrame = ticks_per_frame;
    UInt64 skipped = 0;
    for (;;) {
        (*driver_)->GetZeroTimeStamp(driver_, device_, 0, &zero_sample, &zero_host, &seed);
        // The offset is signed because a time can lie before the zero time stamp: 512 frames
        // before it at 20833.33 ticks is 10666666 ticks less. The lambda reads the stamp fetched
        // in this pass of the loop.
        auto host_time_of = [&](Float64 at) {
            return static_cast<UInt64>(static_cast<SInt64>(zero_host) +
                                       static_cast<SInt64>((at - zero_sample) * ticks_per_frame));
        };
        if (!wait_until(host_time_of(sample))) break;
        const Float64 behind = (static_cast<Float64>(mach_absolute_time()) -
                                static_cast<Float64>(host_time_of(sample))) /
                               ticks_per_frame;
        // Counted in frames. With 512 frames the limit is 2048: being 2600 behind moves the sample
        // time on by 5 whole cycles, 2560 frames, which keeps it on the cycle grid. Skipped cycles
        // do not advance the cycle counter, and one run logs the first skip alone.
        if (behind > kLatestCycles * frames_) {
            sample += std::floor(behind / frames_) * frames_;
            if (++skipped == 1)
                log_.append("IO cycles skipped ahead on device " + std::to_string(device_));
            continue;
        }
        auto stamp = [&](AudioTimeStamp& time, Float64 at) {
            time.mSampleTime = at;
            time.mHostTime = host_time_of(at);
            time.mRateScalar = 1.0;
            time.mFlags = kAudioTimeStampSampleTimeValid | kAudioTimeStampHostTimeValid |
                          kAudioTimeStampRateScalarValid;
        };
        // At sample 1536 with 512 frames, input is stamped 1024 and output 2048.
        stamp(info.mInputTime, sample - frames_);
        stamp(info.mOutputTime, sample + frames_);
        stamp(info.mCurrentTime, sample);
        cycle(info);
        ++info.mIOCycleCounter;
        sample += frames_;
    }
}

void DeviceIo::cycle(AudioServerPlugInIOCycleInfo& info) {
    const auto& driver = *driver_;
    // Held for the whole cycle, so the list cannot change between a client's input and output and
    // no client leaves while it is being called.
    std::lock_guard hold(clients_lock_);
    // Both start false, so an operation the driver gives no answer for is left out.
    Boolean will_read = false, will_write = false, in_place = true;
    driver->WillDoIOOperation(driver_, device_, 0, kAudioServerPlugInIOOperationReadInput,
                              &will_read, &in_place);
    driver->WillDoIOOperation(driver_, device_, 0, kAudioServerPlugInIOOperationWriteMix,
                              &will_write, &in_place);
    if (will_read) {
        driver->BeginIOOperation(driver_, device_, 0, kAudioServerPlugInIOOperationReadInput,
                                 frames_, &info);
        driver->DoIOOperation(driver_, device_, streams_.input, 0,
                              kAudioServerPlugInIOOperationReadInput, frames_, &info, input_.data(),
                              nullptr);
        driver->EndIOOperation(driver_, device_, 0, kAudioServerPlugInIOOperationReadInput, frames_,
                               &info);
        for (auto& [client, io] : clients_)
            io->consume_input(input_.data(), frames_, info.mInputTime);
    }
    if (will_write) {
        std::fill(mix_.begin(), mix_.end(), 0.0f);
        for (auto& [client, io] : clients_) {
            // Cleared for each client, so one that fills part of the buffer adds silence for the
            // rest and not the previous client's samples.
            std::fill(output_.begin(), output_.end(), 0.0f);
            io->produce_output(output_.data(), frames_, info.mOutputTime);
            // A plain sum without limiting: two clients at 0.75 give 1.5.
            for (std::size_t i = 0; i < mix_.size(); ++i) mix_[i] += output_[i];
        }
        driver->BeginIOOperation(driver_, device_, 0, kAudioServerPlugInIOOperationWriteMix,
                                 frames_, &info);
        driver->DoIOOperation(driver_, device_, streams_.output, 0,
                              kAudioServerPlugInIOOperationWriteMix, frames_, &info, mix_.data(),
                              nullptr);
        driver->EndIOOperation(driver_, device_, 0, kAudioServerPlugInIOOperationWriteMix, frames_,
                               &info);
    }
}

}  // namespace audio_server_host
