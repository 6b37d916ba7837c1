#pragma once
// Running the library's tasks to their end from a test, and PNG pictures to serve.

#include <string>
#include <utility>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vudo_image_buffer/buffered_image.hpp"

namespace test_support {

// Blocks on a task that gives a CrateResult and hands back that result.
template <class F>
auto run_to_end(F task) {
    using Output = vizuzaror_base::FutureOutput<F>;
    return vizuzaror_future_running::ConstRunTimeNative::block_on_future<
        typename Output::value_type>(vizuzaror_base::box_future(std::move(task)));
}

// A width x height PNG whose pixels are a pattern of their coordinates.
inline std::string png_of(std::uint64_t width, std::uint64_t height) {
    auto image = vudo_image_buffer::BufferedImage::sized(width, height);
    for (std::uint64_t y = 0; y < height; ++y) {
        auto row = *image.index_height_mut(y);
        for (std::uint64_t x = 0; x < width; ++x)
            row[x] = static_cast<std::uint32_t>((x * 2654435761u) ^ (y << 8)) | 0xFFu;
    }
    const auto bytes = image.save_to_png_buffer();
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace test_support
