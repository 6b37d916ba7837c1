// A host that hands video frames to the command hub's face-effect entry (10_0) as the adapters'
// video threads do, beside the plug-in and whichever face-effect doubles the test staged, and
// prints one line per finding:
//   --scenario=face    one frame (of --bytes-per-pixel=<n> bytes a pixel, 4 unless told) in
//                      separate source and target buffers whose target holds stale pixels, then
//                      one frame processed in place: "10_0 separate: <result>
//                      target <inverted|source|stale|other>", "10_0 in place: <result> buffer
//                      <inverted|source|other>"; then, once --samples=<n> cost samples are
//                      recorded (or 10 s have passed), "samples N=<n> U=<n> B=<n> T=<n>";
//   --scenario=stream  a frame every 10 ms for 3 s: "frames <n> ok <n>
//                      elapsed_us <n>", then "saver idle" once the debug-image saver may save
//                      again (every file it started is written) and "debug-image <directory>".
// The entry's own result comes from the library that the stubs opened (a stub answers 0 when it
// called the entry).

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "effect_process_sample_manager.hpp"
#include "opened_entry.hpp"
#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_image_debugger/cache_image_saver_limiting.hpp"
#include "vudo_image_debugger/image_debug_container.hpp"

namespace {

using command_hub::EffectProcessSampleManager;
using command_hub::FaceCategoryEnum;
using vizuzaror_future_running::ConstRunTimeNative;

constexpr std::size_t kWidth = 32;
constexpr std::size_t kHeight = 16;
constexpr std::uint8_t kStale = 0x55;

using FaceEntry = std::int32_t(const std::uint8_t*, std::size_t, const std::uint8_t*, std::uint8_t*,
                               std::size_t, std::size_t, std::size_t);

void print_line(const std::string& text) {
    const std::string line = text + "\n";
    (void)!::write(STDOUT_FILENO, line.data(), line.size());
}

// BGRA pixels of the pattern `seed`, alpha 255; a seed of -1 gives one colour everywhere.
// Another pixel size gives that many bytes a pixel of the same byte pattern.
std::vector<std::uint8_t> frame_of(int seed, std::size_t bytes_per_pixel = 4) {
    std::vector<std::uint8_t> frame(kWidth * kHeight * bytes_per_pixel);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const std::size_t colour = seed < 0 ? (i % 4) * 10 + 10 : i * 7 + seed;
        frame[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(colour);
    }
    return frame;
}

bool is_inverted(const std::vector<std::uint8_t>& frame, const std::vector<std::uint8_t>& source) {
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const std::uint8_t expected = i % 4 == 3 ? source[i] : 255 - source[i];
        if (frame[i] != expected) return false;
    }
    return true;
}

std::string what_is(const std::vector<std::uint8_t>& frame,
                    const std::vector<std::uint8_t>& source) {
    if (frame == source) return "source";
    if (is_inverted(frame, source)) return "inverted";
    if (frame == std::vector<std::uint8_t>(frame.size(), kStale)) return "stale";
    return "other";
}

const std::vector<std::uint8_t> kIdent = {0x0A, 0x01, 0x63};

// The face-effect entry, once a stub call that hands over no frame (the capture permission's
// refused null pointer) has opened the library.
FaceEntry* face_entry() {
    (void)plugin_r_command_hub_50_0_valid_has_video_capture_access(nullptr);
    return opened_entry<FaceEntry>("plugin_c_command_hub_10_0_process_face_effect_video_buffer");
}

template <class T>
vizuzaror_base::Task<vizuzaror_base::CrateResult<T>> as_result(vizuzaror_base::Task<T> task) {
    T value = co_await std::move(task);
    co_return value;
}

std::size_t sample_count(FaceCategoryEnum kind) {
    const auto manager = EffectProcessSampleManager::once_cell_default_effect_sample_manager();
    auto count = ConstRunTimeNative::block_on_future<std::size_t>(
        vizuzaror_base::box_future(as_result(manager->sample_count(kind))));
    return count ? *count : 0;
}

int face_scenario() {
    auto* entry = face_entry();
    if (!entry) return 1;
    const auto given = vizuzaror_base::ProgramInput::filter_from_input_prefix("bytes-per-pixel");
    const std::size_t bytes_per_pixel = given ? std::stoul(*given) : 4;
    const auto source = frame_of(3, bytes_per_pixel);
    std::vector<std::uint8_t> target(source.size(), kStale);
    std::int32_t result = entry(kIdent.data(), kIdent.size(), source.data(), target.data(), kWidth,
                                kHeight, bytes_per_pixel);
    print_line("10_0 separate: " + std::to_string(result) + " target " + what_is(target, source));
    std::vector<std::uint8_t> buffer = source;
    result = entry(kIdent.data(), kIdent.size(), buffer.data(), buffer.data(), kWidth, kHeight,
                   bytes_per_pixel);
    print_line("10_0 in place: " + std::to_string(result) + " buffer " + what_is(buffer, source));

    const auto wanted = vizuzaror_base::ProgramInput::filter_from_input_prefix("samples");
    const std::size_t samples = wanted ? std::stoul(*wanted) : 0;
    constexpr FaceCategoryEnum kKinds[] = {
        FaceCategoryEnum::CategoryProtoFaceN, FaceCategoryEnum::CategoryProtoFaceU,
        FaceCategoryEnum::CategoryProtoFaceB, FaceCategoryEnum::CategoryProtoFaceT};
    std::vector<std::size_t> counts(4);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (true) {
        std::size_t total = 0;
        for (std::size_t k = 0; k < 4; ++k) total += counts[k] = sample_count(kKinds[k]);
        if (total >= samples || std::chrono::steady_clock::now() > end) break;
        std::this_thread::yield();
    }
    print_line("samples N=" + std::to_string(counts[0]) + " U=" + std::to_string(counts[1]) +
               " B=" + std::to_string(counts[2]) + " T=" + std::to_string(counts[3]));
    return 0;
}

bool saver_available() {
    auto flag = ConstRunTimeNative::block_on_future<std::shared_ptr<std::atomic<bool>>>(
        vizuzaror_base::box_future(
            vudo_image_debugger::CacheImageSaverLimiting::png_debug_flag_saving_available(
                std::string(vudo_image_debugger::ImageDebugContainer::kMergedName))));
    return flag && (*flag)->load();
}

int stream_scenario() {
    auto* entry = face_entry();
    if (!entry) return 1;
    const auto source = frame_of(-1);
    std::vector<std::uint8_t> target(source.size(), kStale);
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    int ok = 0;
    for (auto next = start; next < start + std::chrono::seconds(3);
         next += std::chrono::milliseconds(10)) {
        std::this_thread::sleep_until(next);
        ++frames;
        if (entry(kIdent.data(), kIdent.size(), source.data(), target.data(), kWidth, kHeight, 4) ==
                0 &&
            is_inverted(target, source))
            ++ok;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    print_line("frames " + std::to_string(frames) + " ok " + std::to_string(ok) + " elapsed_us " +
               std::to_string(elapsed.count()));
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!saver_available() && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    print_line(saver_available() ? "saver idle" : "saver busy");
    print_line("debug-image " +
               vizuzaror_base::ConstValueDirectory::get_work_root_temporary_directory_path(
                   vudo_image_debugger::CacheImageSaverLimiting::kDirectoryName));
    return 0;
}

}  // namespace

int main() {
    const auto scenario = vizuzaror_base::ProgramInput::filter_from_input_prefix("scenario");
    if (scenario && *scenario == "face") return face_scenario();
    if (scenario && *scenario == "stream") return stream_scenario();
    print_line("command-hub-face-host: --scenario=face|stream is required");
    return 2;
}
