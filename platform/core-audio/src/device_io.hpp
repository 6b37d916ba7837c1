#pragma once
// The IO of one device: its registered IO procedures and, while one is started, its IO thread.
// The thread runs the device's own clock, nominal rate times the configured rate scalar against
// the host clock (the monotonic clock, as mach_absolute_time counts it): each cycle of the
// buffer frame size waits for its host time, reads the input (the WAV file in a loop or the
// tone), hands it and a zeroed output to every started procedure, and appends the output to the
// output's WAV file, which the first start of the thread begins anew.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core_audio/audio_hardware.h"
#include "io_engine.hpp"
#include "wav_media.hpp"
#include "wav_tracks/wav_writer.hpp"

namespace core_audio {

class Device;

class DeviceIo final : public IoEngine {
  public:
    explicit DeviceIo(const Device& device);
    // Ends the IO thread.
    ~DeviceIo() override;
    DeviceIo(const DeviceIo&) = delete;
    DeviceIo& operator=(const DeviceIo&) = delete;

    OSStatus create_proc(AudioDeviceIOProc proc, void* client_data,
                         AudioDeviceIOProcID* id) override;
    OSStatus destroy_proc(AudioDeviceIOProcID id) override;
    OSStatus start(AudioDeviceIOProcID id) override;
    OSStatus stop(AudioDeviceIOProcID id) override;
    // Stops everything and forgets the procedures.
    void reset();

    bool running() const override;
    std::optional<AudioTimeStamp> current_time() const override;
    // The clock goes on from its current sample time at the new rate; cycles get the new size.
    void set_rate(Float64 nominal_rate);
    void set_buffer_frames(UInt32 frames);

  private:
    struct Proc {
        AudioDeviceIOProc proc;
        void* client_data;
        bool started;
    };
    struct Clock {
        std::int64_t host_anchor = 0;  // ns
        double sample_anchor = 0.0;
        double rate = 48000.0;  // samples per second of the host clock
        double sample_at(std::int64_t host) const;
        std::int64_t host_at(double sample) const;
    };

    void run();
    // The thread ends when no procedure is started; called with lock_ held.
    void end_thread_unless_needed(std::unique_lock<std::mutex>& hold);
    bool any_started() const;

    const Device& device_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::vector<Proc> procs_;
    std::thread thread_;
    bool thread_running_ = false;
    bool stopping_ = false;
    Clock clock_;
    Float64 nominal_rate_;
    UInt32 buffer_frames_;
    // Held by the IO thread while procedures run, so that a stop returns after its cycle.
    std::mutex cycle_lock_;
    wav_tracks::WavSound input_sound_;
    wav_tracks::WavWriter output_file_;
};

// The host clock in nanoseconds.
std::int64_t host_time_now();

}  // namespace core_audio
