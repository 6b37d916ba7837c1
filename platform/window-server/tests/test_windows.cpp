/*
 * Runs the test client and the X command line tools as child processes, and turns what they print
 * into values that the tests compare with the library's answers. The client first names its
 * windows line by line and then says "ready"; only after that are commands sent, each confirmed by
 * an answer line. The pixel helpers bring both sides to packed RGB rows, so that images can be
 * compared byte by byte.
 */
#include "test_windows.hpp"

#include <cstdio>
#include <sstream>
#include <utility>

#include "test_process.hpp"

namespace window_server_test {

TestWindows::TestWindows(std::vector<std::string> args) {
    args.insert(args.begin(), WINDOW_TEST_CLIENT);
    process_ = std::make_unique<test_support::LineProcess>(std::move(args));
    for (;;) {
        const std::string line = process_->wait_line("");
        // An empty answer ends the start with ready_ still false and pid_ still -1, so a test must
        // check ready() before it uses the ids.
        if (line.empty()) return;
        if (line == "ready") break;
        char label[256] = {};
        unsigned long id = 0;
        // The width 255 leaves room for the terminator. A label ends at the first space: "window a
        // 4194305" stores 4194305 under "a".
        if (std::sscanf(line.c_str(), "window %255s %lu", label, &id) == 2)
            ids_[label] = static_cast<std::uint32_t>(id);
    }
    pid_ = process_->pid();
    ready_ = true;
}

bool TestWindows::command(const std::string& line, const std::string& answer) {
    process_->send(line);
    return process_->wait_line(answer) == answer;
}

std::optional<Geometry> xwininfo_geometry(std::uint32_t window) {
    const auto out = test_support::run_capture({XWININFO_PROGRAM, "-id", std::to_string(window)});
    if (out.status != 0) return std::nullopt;
    Geometry geometry;
    int found = 0;
    std::istringstream lines(out.out);
    for (std::string line; std::getline(lines, line);) {
        // The space at the start of each format matches any indentation. A line fits at most one
        // format, so a count of 4 means that each field was read once.
        for (auto [format, field] :
             {std::pair{" Absolute upper-left X: %d", &geometry.x},
              std::pair{" Absolute upper-left Y: %d", &geometry.y},
              std::pair{" Width: %d", &geometry.width}, std::pair{" Height: %d", &geometry.height}})
            found += std::sscanf(line.c_str(), format, field) == 1;
    }
    if (found != 4) return std::nullopt;
    return geometry;
}

std::vector<Geometry> xrandr_monitors() {
    const auto out = test_support::run_capture({XRANDR_PROGRAM, "--listactivemonitors"});
    std::vector<Geometry> monitors;
    std::istringstream lines(out.out);
    for (std::string line; std::getline(lines, line);) {
        // " 0: +*screen 1280/338x720/190+0+0  screen"
        Geometry geometry;
        int index = 0;
        char name[256] = {};
        // The starred conversions skip the millimetres and are not counted, which leaves 6.
        // "1280/338x720/190+0+0" gives 1280, 720, 0 and 0; lines of another shape are passed over.
        if (std::sscanf(line.c_str(), " %d: %255s %d/%*dx%d/%*d+%d+%d", &index, name,
                        &geometry.width, &geometry.height, &geometry.x, &geometry.y) == 6)
            monitors.push_back(geometry);
    }
    return monitors;
}

bool xrandr(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {XRANDR_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return test_support::run_capture(argv).status == 0;
}

std::optional<RgbImage> imported(const std::string& window) {
    // One 8-bit PPM, whose header names the size.
    const auto out =
        test_support::run_capture({IMPORT_PROGRAM, "-window", window, "-depth", "8", "ppm:-"});
    if (out.status != 0) return std::nullopt;
    RgbImage image;
    int max = 0;
    int header = 0;
    if (std::sscanf(out.out.c_str(), "P6 %u %u %d%n", &image.width, &image.height, &max, &header) !=
            3 ||
        max != 255)
        return std::nullopt;
    // %n gives the header's length up to the maximum value, and one whitespace byte follows it.
    // For "P6 2 2 255" the header is 10 long, so the 12 pixel bytes start at 11.
    const std::size_t start = static_cast<std::size_t>(header) + 1;
    const std::size_t size = std::size_t{image.width} * image.height * 3;
    if (out.out.size() < start + size) return std::nullopt;
    image.rgb.assign(out.out.begin() + static_cast<long>(start),
                     out.out.begin() + static_cast<long>(start + size));
    return image;
}

std::vector<std::uint8_t> rgb_of(const window_server::CapturedImage& image) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(image.bgra.size() / 4 * 3);
    for (std::size_t i = 0; i + 3 < image.bgra.size(); i += 4) {
        // Swaps blue and red and drops alpha: bytes 10, 20, 30, 255 become 30, 20, 10.
        rgb.push_back(image.bgra[i + 2]);
        rgb.push_back(image.bgra[i + 1]);
        rgb.push_back(image.bgra[i]);
    }
    return rgb;
}

RgbImage cropped(const RgbImage& image, const Geometry& area) {
    RgbImage part;
    part.width = static_cast<std::uint32_t>(area.width);
    part.height = static_cast<std::uint32_t>(area.height);
    for (int y = area.y; y < area.y + area.height; ++y) {
        // With an image 1280 wide, row 1 of an area at x = 640 starts at byte (1280 + 640) * 3 =
        // 5760. The area must lie within the image.
        const auto* row = image.rgb.data() + (std::size_t(y) * image.width + area.x) * 3;
        part.rgb.insert(part.rgb.end(), row, row + std::size_t(area.width) * 3);
    }
    return part;
}

}  // namespace window_server_test
