#pragma once
// Helpers of the image tests: a temporary directory, files, shell commands of Debian's image
// tools, and pictures with known pixels.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "vudo_image_buffer/buffered_image.hpp"

namespace image_test {

using Bytes = std::vector<std::uint8_t>;
using vudo_image_buffer::BufferedImage;
using vudo_image_buffer::BufferedImageError;
using vudo_image_buffer::BufferedImageErrorMethod;

// A fresh directory under the system's temporary directory, removed with its holder.
class TempDir {
  public:
    TempDir() {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/image-test-XXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

inline std::unique_ptr<TempDir> temp_dir() { return std::make_unique<TempDir>(); }

inline Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The exit status of a shell command, its output kept out of the test log unless it fails.
inline int sh(const std::string& command) {
    const int status = std::system(("(" + command + ") >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The standard output of a shell command.
inline std::string sh_output(const std::string& command) {
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    pclose(p);
    return out;
}

// RGBA bytes of a w x h picture of gradients and noise; alpha varies unless opaque.
inline Bytes pattern_rgba(std::uint64_t w, std::uint64_t h, bool opaque, unsigned seed = 7) {
    std::mt19937 rng(seed);
    Bytes out;
    for (std::uint64_t y = 0; y < h; ++y)
        for (std::uint64_t x = 0; x < w; ++x) {
            out.push_back(static_cast<std::uint8_t>(x * 255 / std::max<std::uint64_t>(w - 1, 1)));
            out.push_back(static_cast<std::uint8_t>(y * 255 / std::max<std::uint64_t>(h - 1, 1)));
            out.push_back(static_cast<std::uint8_t>(rng() & 0xFF));
            out.push_back(opaque ? 255 : static_cast<std::uint8_t>(rng() | 1));
        }
    return out;
}

inline std::string last_text(const vizuzaror_base::CrateError& e) {
    return e.elements().empty() ? "" : e.elements().back()->debug_text(false);
}

// The kind that an image error's text names.
inline std::optional<BufferedImageError> kind_of(const vizuzaror_base::CrateError& e) {
    auto kind = BufferedImageErrorMethod::code_ident_from_error(last_text(e));
    if (!kind) return std::nullopt;
    return *kind;
}

}  // namespace image_test

namespace image_test {
// Two lower-case hexadecimal digits.
inline std::string fmt_hex(std::uint8_t b) {
    const char* digits = "0123456789abcdef";
    return {digits[b >> 4], digits[b & 15]};
}
}  // namespace image_test
