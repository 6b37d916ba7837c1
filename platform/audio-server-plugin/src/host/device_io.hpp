#pragma once
// The IO thread of one running device. Each cycle of `frames` frames it reads the device's zero
// time stamp, waits for the host time of the cycle, reads the device's input (ReadInput at the
// cycle's sample time less one cycle) and hands it to every started client, then mixes the
// clients' output and writes the mix (WriteMix at the sample time plus one cycle). A cycle that
// falls more than four cycles behind the clock is skipped ahead to the clock. The thread runs
// while clients are started; a configuration change pauses it.

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "audio_server_host/call_log.hpp"
#include "audio_server_host/io_client.hpp"
#include "audio_server_plugin/plugin_interface.h"

namespace audio_server_host {

class DeviceIo {
  public:
    // The device's input and output streams and the channels of their interleaved samples.
    struct Streams {
        AudioObjectID input;
        AudioObjectID output;
        UInt32 channels;
    };

    DeviceIo(AudioServerPlugInDriverRef driver, AudioObjectID device, Streams streams,
             UInt32 frames, CallLog& log);
    ~DeviceIo();
    DeviceIo(const DeviceIo&) = delete;
    DeviceIo& operator=(const DeviceIo&) = delete;

    // A started client joins the cycles; the first starts the thread.
    void add(UInt32 client, IoClient& io);
    // The last one to leave ends the thread.
    void remove(UInt32 client);
    // Ends the thread and keeps the clients / starts it again for them.
    void pause();
    void resume();
    // Whether the calling thread is the IO thread of a device (no lock taken).
    static bool on_an_io_thread();

  private:
    void start_thread();
    void end_thread();
    void run();
    // Waits until the host time; false when the thread is to end.
    bool wait_until(UInt64 host_time);
    void cycle(AudioServerPlugInIOCycleInfo& info);

    const AudioServerPlugInDriverRef driver_;
    const AudioObjectID device_;
    const Streams streams_;
    const UInt32 frames_;
    CallLog& log_;

    std::mutex control_lock_;  // add, remove, pause, resume
    std::mutex clients_lock_;  // held by each cycle
    std::vector<std::pair<UInt32, IoClient*>> clients_;
    std::vector<float> input_, mix_, output_;

    mutable std::mutex run_lock_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace audio_server_host
