// The face-effect hand-off (10_0) across the proxy stubs: command-hub-face-host beside a copy of
// the plug-in and the double of plugin-face-kit-b (no other face-effect library is staged), with
// the enabled kinds given as the process setting "face-enabled-map", in a data root of its own.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "test_process.hpp"
#include "test_support.hpp"
#include "vudo_image_proto_buffer/context_shared_element_face_enabled_storage.hpp"

namespace {

using vudo_image_proto_buffer::ContextSharedElementFaceEnabledStorage;
using vudo_image_proto_buffer::FaceCategoryEnum;
using vudo_image_proto_buffer::FaceEnabledMap;
using vudo_image_proto_buffer::ProcessEnabledInfo;
namespace pei =
    vudo_google_proto::generic_shared::defined_ident::process_enabled_info::process_enabled_info;

constexpr auto kN = FaceCategoryEnum::CategoryProtoFaceN;
constexpr auto kU = FaceCategoryEnum::CategoryProtoFaceU;
constexpr auto kB = FaceCategoryEnum::CategoryProtoFaceB;

// "--face-enabled-map=" and the console value of a map of the kinds.
std::string enabled_argument(const std::vector<FaceCategoryEnum>& kinds) {
    FaceEnabledMap map;
    for (const auto kind : kinds) {
        ProcessEnabledInfo info;
        info.engine_pointer_either_data =
            pei::EnginePointerEitherData(pei::engine_pointer_either_data::EnginePointerVidoz{1});
        map.emplace(kind, info);
    }
    return ContextSharedElementFaceEnabledStorage::to_console_argument_key_value(
        ContextSharedElementFaceEnabledStorage(std::move(map)));
}

test_support::ProcessOutput run_face_host(const std::string& root,
                                          const std::vector<std::string>& arguments,
                                          const std::string& plan = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (!entry.starts_with("VIRAV_DATA_ROOT=") && !entry.starts_with("VIRAV_FACE_KIT_DOUBLE="))
            env.push_back(entry);
    }
    env.push_back("VIRAV_DATA_ROOT=" + root);
    if (!plan.empty()) env.push_back("VIRAV_FACE_KIT_DOUBLE=" + plan);
    std::vector<std::string> argv = {FACE_HOST, "--log-level=info"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return test_support::run_capture(argv, &env);
}

struct FaceCase {
    std::string name;
    std::vector<FaceCategoryEnum> kinds;
    std::string plan;
    std::string samples;
    std::string answers;
    // More arguments of the host, and the error text of each refused frame.
    std::vector<std::string> arguments = {};
    std::string error = ", process_video_data error: 1";
};

void PrintTo(const FaceCase& c, std::ostream* out) { *out << c.name; }

class FaceEffectHandOff : public testing::TestWithParam<FaceCase> {};

// Two frames per case: one into a target of stale pixels, one processed in place. A frame that
// no effect processed answers -1 with the source frame in the target.
TEST_P(FaceEffectHandOff, AnswersAndTargetsFollowTheEnabledKinds) {
    const FaceCase& c = GetParam();
    test_support::ScratchDirectory root;
    std::vector<std::string> arguments = {"--scenario=face", "--samples=" + c.samples,
                                          enabled_argument(c.kinds)};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto run = run_face_host(root.path(), arguments, c.plan);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.out;
    std::string answers;
    for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos;
         at = end + 1) {
        const std::string line = run.out.substr(at, end - at);
        if (line.starts_with("10_0 ") || line.starts_with("samples ")) answers += line + "\n";
    }
    EXPECT_EQ(answers, c.answers) << run.out;
    const bool failing = c.answers.starts_with("10_0 separate: -1");
    EXPECT_EQ(test_support::count_of(
                  run.out, "plugin_g_command_hub_10_0 process_face_effect_video_buffer error: "),
              failing ? 2u : 0u)
        << run.out;
    EXPECT_EQ(test_support::count_of(run.out, c.error), failing ? 2u : 0u) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FaceEffectHandOff,
    testing::Values(FaceCase{"UAndBWithOnlyBInstalled",
                             {kB, kU},
                             "",
                             "4",
                             "10_0 separate: 0 target inverted\n"
                             "10_0 in place: 0 buffer inverted\n"
                             "samples N=0 U=2 B=2 T=0\n"},
                    FaceCase{"NoKind",
                             {},
                             "",
                             "0",
                             "10_0 separate: -1 target source\n"
                             "10_0 in place: -1 buffer source\n"
                             "samples N=0 U=0 B=0 T=0\n"},
                    FaceCase{"OnlyTheEmptyKind",
                             {kN},
                             "",
                             "2",
                             "10_0 separate: -1 target source\n"
                             "10_0 in place: -1 buffer source\n"
                             "samples N=2 U=0 B=0 T=0\n"},
                    FaceCase{"BFailingInside",
                             {kB},
                             "fail-inside",
                             "2",
                             "10_0 separate: -1 target source\n"
                             "10_0 in place: -1 buffer source\n"
                             "samples N=0 U=0 B=2 T=0\n"},
                    // Feature 203 cannot read a frame of three bytes a pixel as a picture: the
                    // frame is refused before any effect runs.
                    FaceCase{"FeaturePicturesOfThreeBytesAPixel",
                             {kB},
                             "",
                             "0",
                             "10_0 separate: -1 target source\n"
                             "10_0 in place: -1 buffer source\n"
                             "samples N=0 U=0 B=0 T=0\n",
                             {"--bytes-per-pixel=3", "--feature-flag=203"},
                             "raw buffer size: 1536, width: 32, height: 16"}),
    [](const testing::TestParamInfo<FaceCase>& info) { return info.param.name; });

std::string line_after(const std::string& out, const std::string& prefix) {
    const std::size_t at = out.find("\n" + prefix);
    if (at == std::string::npos) return {};
    const std::size_t from = at + 1 + prefix.size();
    return out.substr(from, out.find('\n', from) - from);
}

// How many RGBA pixels of the raw file have the colour.
std::size_t pixels_of(const std::string& raw, const std::string& rgba) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 4 <= raw.size(); i += 4) n += raw.compare(i, 4, rgba) == 0;
    return n;
}

// Feature 203 with a frame every 10 ms for 3 s: every frame is processed, and the merged
// pictures of a frame before and after processing come at most once per save plus its second.
TEST(FaceEffectPictures, MergedPicturesAreThrottledAndHoldBothFrames) {
    test_support::ScratchDirectory root;
    const auto run = run_face_host(
        root.path(), {"--scenario=stream", "--feature-flag=203", enabled_argument({kB})});
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.out;
    std::smatch found;
    const std::regex frames_line("\nframes ([0-9]+) ok ([0-9]+) elapsed_us ([0-9]+)\n");
    ASSERT_TRUE(std::regex_search(run.out, found, frames_line)) << run.out;
    const auto frames = std::stoul(found[1]);
    const auto elapsed_us = std::stoull(found[3]);
    EXPECT_GE(frames, 300u);
    EXPECT_EQ(std::stoul(found[2]), frames) << run.out;
    EXPECT_NE(run.out.find("\nsaver idle\n"), std::string::npos) << run.out;
    const std::string directory = line_after(run.out, "debug-image ");
    ASSERT_FALSE(directory.empty()) << run.out;

    std::vector<std::string> files;
    const std::regex merged_name("image-merged-[0-9]+\\.png");
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(std::regex_match(name, merged_name)) << name;
        files.push_back(entry.path().string());
    }
    ASSERT_GE(files.size(), 1u);
    EXPECT_LE(files.size(), elapsed_us / 1'000'000 + 1) << elapsed_us;
    // The source frame B, G, R = 10, 20, 30 and its inversion, read back as R, G, B, A.
    const std::string source_rgba = {30, 20, 10, '\xFF'};
    const std::string target_rgba = {'\xE1', '\xEB', '\xF5', '\xFF'};
    for (const auto& file : files) {
        const std::string checked =
            test_support::run_command(std::string(PNGCHECK) + " " + file + " 2>&1");
        EXPECT_NE(checked.find("OK:"), std::string::npos) << checked;
        const std::string raw_path = root.path() + "/merged.rgba";
        test_support::run_command(std::string("python3 ") + PYTHON_PNG_READER + " " + file + " " +
                                  raw_path);
        std::ifstream in(raw_path, std::ios::binary);
        const std::string raw((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(pixels_of(raw, source_rgba), 32u * 16u) << file;
        EXPECT_EQ(pixels_of(raw, target_rgba), 32u * 16u) << file;
    }
}

}  // namespace
