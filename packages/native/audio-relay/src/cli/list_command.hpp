#pragma once
// `list`: the input or output devices as one compact JSON line on standard error.

namespace audio_relay {

void listDevices(bool isInput);

}  // namespace audio_relay
