#pragma once
// A client of a running device: each IO cycle the device's IO thread hands it the cycle's
// input and asks it for its output, which the host mixes with the other clients' output before
// it writes the mix to the device. Samples are interleaved 32-bit floats, channels as the
// stream format gives them. Called on the IO thread: the calls must not start or stop IO.

#include "audio_server_plugin/audio_types.h"

namespace audio_server_host {

class IoClient {
  public:
    virtual ~IoClient() = default;
    // The device's input of the cycle, read at the time stamp.
    virtual void consume_input(const float* samples, UInt32 frames,
                               const AudioTimeStamp& input_time) = 0;
    // Fills the output of the cycle (zeroed before the call), played at the time stamp.
    virtual void produce_output(float* samples, UInt32 frames,
                                const AudioTimeStamp& output_time) = 0;
};

}  // namespace audio_server_host
