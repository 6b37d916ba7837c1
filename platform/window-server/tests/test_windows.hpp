#pragma once
// What the window server's tests share: an X server of their own with the test client's
// windows on it, and the X tools that read the same server from outside.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "line_process.hpp"
#include "test_display.hpp"
#include "window_server/captured_image.hpp"

namespace window_server_test {

// The test client with its windows made and shown, their ids by label.
class TestWindows {
  public:
    // Starts the client with these arguments; ready() tells whether it came up.
    explicit TestWindows(std::vector<std::string> args);
    bool ready() const { return ready_; }
    std::uint32_t id(const std::string& label) const { return ids_.at(label); }
    pid_t pid() const { return pid_; }
    // Sends a command ("destroy a") and waits for its answer ("destroyed a").
    bool command(const std::string& line, const std::string& answer);

  private:
    std::unique_ptr<test_support::LineProcess> process_;
    std::map<std::string, std::uint32_t> ids_;
    pid_t pid_ = -1;
    bool ready_ = false;
};

// A fresh X server for each test, with DISPLAY naming it.
class XServerTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(display_.start(server_args())) << "Xvfb did not start"; }
    void TearDown() override { display_.stop(); }
    virtual std::vector<std::string> server_args() const { return {}; }
    TestDisplay display_;
};

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Geometry&, const Geometry&) = default;
};

// xwininfo's absolute upper-left corner and size of the window.
std::optional<Geometry> xwininfo_geometry(std::uint32_t window);
// The monitors of `xrandr --listactivemonitors`, in its order.
std::vector<Geometry> xrandr_monitors();
// Runs xrandr with the arguments; true when it exits with 0.
bool xrandr(const std::vector<std::string>& args);
// ImageMagick's `import -window <what>` (an id, or "root") as 8-bit RGB, with its size.
struct RgbImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgb;
};
std::optional<RgbImage> imported(const std::string& window);
// The RGB of the captured image's pixels, for comparing with import's.
std::vector<std::uint8_t> rgb_of(const window_server::CapturedImage& image);
// The rectangle of an RGB image.
RgbImage cropped(const RgbImage& image, const Geometry& area);

}  // namespace window_server_test
