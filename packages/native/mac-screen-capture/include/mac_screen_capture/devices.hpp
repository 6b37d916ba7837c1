#pragma once
// What the capture tool can record: the screens of the window server with their product names
// (read from each output's EDID through XRandR) and which one is main.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "av_capture/capture_input.hpp"

namespace mac_screen_capture {

struct Devices {
    struct Screen {
        std::uint32_t id = 0;
        std::string name;
        bool isMain = false;
        bool operator==(const Screen&) const = default;
    };

    struct Audio {
        std::string id;  // the capture device's unique id
        std::string name;
        bool operator==(const Audio&) const = default;
    };

    // In the order of the window server's displays; empty without a server.
    static std::vector<Screen> screen();
    // The main display's id, read once at first use (0 without a server).
    static std::uint32_t mainDisplayID();
    // The frame of the screen with that id, its corner at (0, 0); none when no screen has it.
    static std::optional<av_capture::CGRect> screenFrame(std::uint32_t id);
    // One per audio capture device, in the platform's order.
    static std::vector<Audio> audio();
    // The first capture device whose name begins `name` (a CoreAudio name with its zero byte
    // included still matches).
    static std::optional<Audio> getAudioDeviceByName(const std::string& name);
};

// The name of a screen from its EDID: "Unknown screen" without one, "Unnamed screen" when it
// has no product-name descriptor.
std::string screenProductName(const std::optional<std::vector<std::uint8_t>>& edid);

}  // namespace mac_screen_capture
