#pragma once
// A one-pole DC blocker: y = (x - previous x) + 0.975 * previous y.

namespace audio_relay {

struct DCRejectionFilter {
    static constexpr float kDefaultPoleDist = 0.975f;
    float valX1 = 0.0f;
    float valY1 = 0.0f;

    float filter(float input) {
        const float output = (input - valX1) + kDefaultPoleDist * valY1;
        valX1 = input;
        valY1 = output;
        return output;
    }
};

}  // namespace audio_relay
