#include "custom_frame_file.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <fstream>

namespace trtc::standin {

void write_custom_frame_file(const std::string& directory, const CustomFrame& frame,
                             std::size_t count) {
    if (directory.empty()) return;
    const std::string path = directory + "/" + kCustomFrameFileName;
    const std::string aside = path + ".part";
    {
        std::ofstream file(aside, std::ios::binary | std::ios::trunc);
        file << fmt::format("cloud {} stream {} size {}x{} count {}\n", frame.cloud,
                            static_cast<int>(frame.stream), frame.width, frame.height, count);
        file.write(frame.pixels.data(), static_cast<std::streamsize>(frame.pixels.size()));
        if (!file) return;
    }
    std::rename(aside.c_str(), path.c_str());
}

}  // namespace trtc::standin
