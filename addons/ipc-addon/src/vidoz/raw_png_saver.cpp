#include "ipc_addon/vidoz/raw_png_saver.hpp"

#include <atomic>
#include <filesystem>
#include <memory>

#include "vizuzaror_base/async/task.hpp"
#include "vizuzaror_base/files/file_operator_native.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_base/texts/crossed_time_string.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vudo_image_buffer/buffered_image.hpp"

namespace ipc_addon {

namespace {

using vizuzaror_base::CrateResult;
using vudo_image_buffer::BufferedImage;

std::atomic<bool>& busy_flag() {
    static std::atomic<bool> busy{false};
    return busy;
}

// Gives the flag back when the save ends, however it ends.
struct BusyRelease {
    ~BusyRelease() { busy_flag().store(false); }
};

vizuzaror_base::Task<CrateResult<void>> encode_and_write(
    [[maybe_unused]] std::shared_ptr<BusyRelease> release, BufferedImage image, std::string path) {
    auto png = image.save_to_png_buffer();
    if (!png) co_return std::unexpected(std::move(png).error());
    co_return vizuzaror_base::FileOperatorNative::new_file_result(
        path, std::span<const std::uint8_t>(*png));
}

CrateResult<std::string> png_file_path(std::string_view name) {
    // "vidoz-img-cache" below the work root's cached-data directory, both created when missing.
    const std::string directory =
        vizuzaror_base::ConstValueDirectory::get_work_root_cached_directory_path("vidoz-img-cache");
    std::error_code failed;
    const std::filesystem::path canonical = std::filesystem::canonical(directory, failed);
    if (failed) return std::unexpected(VIZ_ERR("path spread error: " + failed.message()));
    return canonical.string() + "/" + png_file_stem(name) + "-" +
           std::to_string(
               static_cast<std::uint64_t>(vizuzaror_base::CrossedTimeString::elapsed_micro_sec())) +
           ".png";
}

}  // namespace

std::string png_file_stem(std::string_view name) {
    std::string stem;
    for (const char c : name) {
        if (c >= 'A' && c <= 'Z') {
            stem += '-';
            stem += static_cast<char>(c - 'A' + 'a');
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.') {
            stem += c;
        } else {
            stem += '-';
        }
    }
    for (std::size_t run = stem.find("--"); run != std::string::npos; run = stem.find("--"))
        stem.replace(run, 2, "-");
    return stem;
}

CrateResult<bool> save_raw_buffer_to_png_file(std::span<const std::uint8_t> rgba,
                                              std::uint64_t width, std::uint64_t height,
                                              std::string_view name) {
    if (busy_flag().exchange(true)) return false;
    auto release = std::make_shared<BusyRelease>();
    auto image = BufferedImage::from_rgba8_raw_buffer(rgba, width, height);
    if (!image) return std::unexpected(std::move(image).error());
    auto path = png_file_path(name);
    if (!path) return std::unexpected(std::move(path).error());
    auto spawned = vizuzaror_future_running::ConstRunTime10::base_spawn_result_10(
        encode_and_write(std::move(release), *std::move(image), *std::move(path)));
    if (!spawned) return std::unexpected(std::move(spawned).error());
    return true;
}

}  // namespace ipc_addon
