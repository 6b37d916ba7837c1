#pragma once
// A snapshot file read by outside tools: pngcheck's verdict and the RGBA pixels that a python3
// reader (zlib and the five row filters, no image library) decodes from it.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace outside_png {

inline std::string sh_output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
        ::pclose(pipe);
    }
    return out;
}

inline bool pngcheck_passes(const std::string& path) {
    return sh_output(std::string(PNGCHECK) + " " + path).find("OK: ") != std::string::npos;
}

struct Decoded {
    std::uint64_t width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBBAA, row after row
};

// The decoded picture, or an empty one when the reader refused the file.
inline Decoded python_read(const std::string& path) {
    const std::string raw = path + ".rgba";
    const std::string said =
        sh_output(std::string("python3 ") + PYTHON_PNG_READER + " " + path + " " + raw);
    Decoded d;
    const auto at = said.find("size ");
    if (at == std::string::npos ||
        std::sscanf(said.c_str() + at, "size %lu %lu", &d.width, &d.height) != 2)
        return {};
    std::ifstream in(raw, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    std::remove(raw.c_str());
    if (bytes.size() != d.width * d.height * 4) return {};
    for (std::size_t i = 0; i < bytes.size(); i += 4)
        d.pixels.push_back(std::uint32_t(bytes[i]) << 24 | std::uint32_t(bytes[i + 1]) << 16 |
                           std::uint32_t(bytes[i + 2]) << 8 | bytes[i + 3]);
    return d;
}

}  // namespace outside_png
