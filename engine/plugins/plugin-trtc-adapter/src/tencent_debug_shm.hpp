#pragma once
// The debug functions of the diagnostics command: a test image written into the frame store's
// channel of the test identifier and read back from it as PNG, each step only logged.

#include <cstdint>
#include <string>
#include <vector>

namespace trtc_adapter {

// The test image's path: the setting TRTC_TEST_IMAGE_PATH (environment), else
// "trtc-test-image.png" in the working directory.
std::string test_image_path();

// Decodes the PNG file into premultiplied BGRA pixels (width x height x 4 bytes, rows top to
// bottom); false, with the reason logged at error level, when it cannot.
bool load_png_bgra(const std::string& path, std::vector<std::uint8_t>& pixels, std::uint32_t& width,
                   std::uint32_t& height);

// Writes the test image into the test identifier's channel through 12_2.
void testWriteShm();
// Reads the test identifier's channel back as PNG through the frame store's 12_3.
void testReadShm();

}  // namespace trtc_adapter
