// The window plug-in opened with dlopen in a process whose main thread is parked in the
// plug-in's command loop, as engine-host parks it; the tests run on a second thread. With
// --no-display the process has no DISPLAY and checks what creation and the helpers answer then;
// with --no-loop no loop runs until a test starts one. Each suite needs its process to run in
// its own way: a test in a process started otherwise runs in a child of this program started
// its suite's way, and the child's outcome is the test's.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "proto_google_orrin/generic_shared/defined_window_option/face_version_config.msg.hpp"
#include "test_display.hpp"
#include "test_process.hpp"

namespace {

// How the process runs: an X server of its own and the loop on the main thread, no display,
// or no loop.
enum class Mode { WithDisplay, WithoutDisplay, WithoutLoop };

Mode g_mode = Mode::WithDisplay;

// The arguments that start this program in `mode`.
std::vector<std::string> mode_arguments(Mode mode) {
    switch (mode) {
        case Mode::WithoutDisplay:
            return {"--no-display"};
        case Mode::WithoutLoop:
            return {"--no-loop", "--window-answer-deadline=5"};
        case Mode::WithDisplay:
            break;
    }
    return {};
}

// True when this process runs in `mode`. Otherwise the current test runs in a child of this
// program started in that mode, whose exit status and output the test takes, and the caller
// returns.
bool runs_in(Mode mode) {
    if (g_mode == mode) return true;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::vector<std::string> argv = {std::filesystem::read_symlink("/proc/self/exe").string()};
    for (auto& argument : mode_arguments(mode)) argv.push_back(std::move(argument));
    argv.push_back(std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name());
    const auto child = test_support::run_capture(argv);
    EXPECT_EQ(child.status, 0) << child.out;
    return false;
}

using OpenGlFaceGenericVersion = vudo_google_proto::generic_shared::defined_window_option::
    face_version_config::face_version_category_config::OpenGlFaceGenericVersion;

void* g_plugin = nullptr;

template <class F>
F entry(const char* name) {
    return reinterpret_cast<F>(::dlsym(g_plugin, name));
}

using Bytes = std::int32_t (*)(const std::uint8_t*, std::size_t);
using BytesSlot = std::int32_t (*)(const std::uint8_t*, std::size_t, void**);
using GenerateTexture = std::int32_t (*)(std::uint32_t*);
using ToTexture = std::int32_t (*)(const std::uint8_t*, std::size_t, std::size_t, std::uint32_t);
using ToImage = std::int32_t (*)(std::uint32_t, std::uint8_t*, std::size_t, std::size_t);
using Callback = std::int32_t (*)(void*);
using SendInit = std::int32_t (*)(void*, Callback, Callback, void**);
using ReceiveResponse = std::int32_t (*)(void*);
using NoArguments = std::int32_t (*)();

std::vector<std::uint8_t> window_request(std::int32_t major, std::int32_t minor, std::int32_t core,
                                         std::int32_t forward) {
    OpenGlFaceGenericVersion request;
    request.m_version_major = major;
    request.m_version_minor = minor;
    request.m_core_profile = core;
    request.m_forward_compat = forward;
    return request.encode_to_vec();
}

std::int32_t create_window(const std::vector<std::uint8_t>& bytes) {
    return entry<Bytes>("plugin_c_window_pump_25_0_create_window_context")(bytes.data(),
                                                                           bytes.size());
}

std::string command_output(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buffer{};
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        out.append(buffer.data(), n);
    ::pclose(pipe);
    return out;
}

// Runs `work` on the loop's thread, where the window's context is current, and answers its
// result: a Basic initialisation again, whose body is the work.
template <class Work>
std::int32_t on_loop_thread(Work& work) {
    void* response = nullptr;
    const Callback body = [](void* pointer) { return (*static_cast<Work*>(pointer))(); };
    const Callback make_current = [](void*) { return 0; };
    const std::int32_t sent = entry<SendInit>("plugin_g_window_pump_40_0_command_send_basic_init")(
        &work, body, make_current, &response);
    if (sent != 0) return sent;
    return entry<ReceiveResponse>("plugin_g_window_pump_40_2_command_receive_response")(response);
}

TEST(WindowPumpWithDisplay, RequestsThatCannotBeReadMakeNoWindow) {
    if (!runs_in(Mode::WithDisplay)) return;
    EXPECT_EQ(entry<Bytes>("plugin_c_window_pump_25_0_create_window_context")(nullptr, 0), -1004);
    EXPECT_EQ(create_window({}), -1004);
    EXPECT_EQ(create_window({0xFF, 0xFF}), -1006);
    // The major version alone: the three other required fields are missing.
    EXPECT_EQ(create_window({0x30, 0x03}), -1006);
    EXPECT_EQ(command_output("xwininfo -root -tree").find("\"window-pump\""), std::string::npos);
}

TEST(WindowPumpWithDisplay, CreatesOneHiddenOneByOneWindow) {
    if (!runs_in(Mode::WithDisplay)) return;
    ASSERT_EQ(create_window(window_request(3, 2, 1, 1)), 0);
    const auto bytes = window_request(3, 2, 1, 1);
    void* first = nullptr;
    void* second = nullptr;
    const auto with_slot =
        entry<BytesSlot>("plugin_c_window_pump_24_1_create_window_pointer_context");
    EXPECT_EQ(with_slot(bytes.data(), bytes.size(), &first), 0);
    EXPECT_EQ(with_slot(bytes.data(), bytes.size(), &second), 0);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(first, second);

    const std::string tree = command_output("xwininfo -root -tree");
    // One line per window: its id, "window-pump": (class names) and its geometry.
    std::size_t at = tree.find("\"window-pump\":");
    ASSERT_NE(at, std::string::npos) << tree;
    EXPECT_EQ(tree.find("\"window-pump\":", at + 1), std::string::npos) << tree;
    const std::size_t line_start = tree.rfind('\n', at) + 1;
    const std::string line = tree.substr(line_start, tree.find('\n', at) - line_start);
    EXPECT_NE(line.find("1x1+"), std::string::npos) << line;
    const std::string id =
        line.substr(line.find("0x"), line.find(' ', line.find("0x")) - line.find("0x"));
    EXPECT_NE(command_output("xwininfo -id " + id).find("Map State: IsUnMapped"),
              std::string::npos);
    EXPECT_NE(
        command_output("xprop -id " + id + " _NET_WM_PID").find("= " + std::to_string(::getpid())),
        std::string::npos);
}

TEST(WindowPumpWithDisplay, HelpersWithoutACurrentContextCallNoGl) {
    if (!runs_in(Mode::WithDisplay)) return;
    std::uint32_t name = 0;
    const auto generate = entry<GenerateTexture>("plugin_c_window_pump_25_1_generate_texture_id");
    EXPECT_EQ(generate(nullptr), -105);
    EXPECT_LT(generate(&name), 0);
    std::array<std::uint8_t, 16> pixels{};
    EXPECT_LT(
        entry<ToTexture>("plugin_c_window_pump_25_2_image_to_texture")(pixels.data(), 2, 2, 1), 0);
    EXPECT_LT(entry<ToImage>("plugin_c_window_pump_25_3_texture_to_image")(1, pixels.data(), 2, 2),
              0);
}

TEST(WindowPumpWithDisplay, PatternRoundTripsThroughATextureOnTheLoopThread) {
    if (!runs_in(Mode::WithDisplay)) return;
    // The loop thread's current context is the window's: made here, or found when an earlier
    // test of the process made it.
    ASSERT_EQ(create_window(window_request(3, 2, 1, 1)), 0);
    constexpr std::size_t kWidth = 4;
    constexpr std::size_t kHeight = 3;
    std::vector<std::uint8_t> pattern(kWidth * kHeight * 4);
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<std::uint8_t>(i * 7 + 3);
    std::vector<std::uint8_t> back(pattern.size(), 0);
    std::vector<std::uint8_t> small(3 * kHeight * 4, 0xAB);
    std::int32_t too_small = 0;
    auto work = [&]() -> std::int32_t {
        std::uint32_t name = 0;
        if (auto made =
                entry<GenerateTexture>("plugin_c_window_pump_25_1_generate_texture_id")(&name);
            made != 0)
            return made;
        if (auto up = entry<ToTexture>("plugin_c_window_pump_25_2_image_to_texture")(
                pattern.data(), kWidth, kHeight, name);
            up != 0)
            return up;
        too_small = entry<ToImage>("plugin_c_window_pump_25_3_texture_to_image")(name, small.data(),
                                                                                 3, kHeight);
        return entry<ToImage>("plugin_c_window_pump_25_3_texture_to_image")(name, back.data(),
                                                                            kWidth, kHeight);
    };
    ASSERT_EQ(on_loop_thread(work), 0);
    EXPECT_EQ(back, pattern);
    EXPECT_LT(too_small, 0);
    EXPECT_EQ(small, std::vector<std::uint8_t>(small.size(), 0xAB));
}

TEST(WindowPumpWithoutDisplay, CreationAnswersTheGlfwErrorAndHelpersRefuse) {
    if (!runs_in(Mode::WithoutDisplay)) return;
    const std::int32_t created = create_window(window_request(3, 2, 1, 1));
    EXPECT_NE(created, 0);
    void* window = nullptr;
    const auto bytes = window_request(3, 2, 1, 1);
    EXPECT_NE(entry<BytesSlot>("plugin_c_window_pump_24_1_create_window_pointer_context")(
                  bytes.data(), bytes.size(), &window),
              0);
    EXPECT_EQ(window, nullptr);
    std::uint32_t name = 0;
    EXPECT_EQ(entry<GenerateTexture>("plugin_c_window_pump_25_1_generate_texture_id")(nullptr),
              -105);
    EXPECT_LT(entry<GenerateTexture>("plugin_c_window_pump_25_1_generate_texture_id")(&name), 0);
}

TEST(WindowPumpWithoutLoop, CreationGivesUpAtTheDeadlineAndRunsOnceALoopStarts) {
    if (!runs_in(Mode::WithoutLoop)) return;
    // This process runs with --window-answer-deadline=5 and no loop yet. The second creation
    // waits within the same deadline for the loop to make the first one's window, which can take
    // over a second under a sanitizer on a loaded machine.
    EXPECT_EQ(create_window(window_request(3, 2, 1, 1)), -1);
    std::thread([] {
        (void)entry<NoArguments>("plugin_c_window_pump_40_3_manager_block_local_render")();
    }).detach();
    // The first request still runs, then this one finds its window.
    void* window = nullptr;
    const auto bytes = window_request(3, 2, 1, 1);
    EXPECT_EQ(entry<BytesSlot>("plugin_c_window_pump_24_1_create_window_pointer_context")(
                  bytes.data(), bytes.size(), &window),
              0);
    EXPECT_NE(window, nullptr);
    EXPECT_NE(command_output("xwininfo -root -tree").find("\"window-pump\":"), std::string::npos);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-display") == 0) {
            g_mode = Mode::WithoutDisplay;
        } else if (std::strcmp(argv[i], "--no-loop") == 0) {
            g_mode = Mode::WithoutLoop;
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    // The flag parser moves the terminating null along with the arguments.
    args.push_back(nullptr);
    testing::InitGoogleTest(&count, args.data());
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

    TestDisplay display;
    if (g_mode == Mode::WithoutDisplay) {
        // NOLINTNEXTLINE(concurrency-mt-unsafe): main has started no thread yet.
        ::unsetenv("DISPLAY");
    } else if (!display.start()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    g_plugin = ::dlopen(WINDOW_PUMP_PLUGIN, RTLD_LAZY | RTLD_LOCAL);
    if (!g_plugin) {
        std::fprintf(stderr, "dlopen: %s\n", ::dlerror());
        display.stop();
        return 1;
    }
    if (g_mode == Mode::WithoutLoop) {
        // The tests start a loop themselves, on a thread of their own.
        const int result = RUN_ALL_TESTS();
        std::fflush(nullptr);
        ::_exit(result);
    }
    std::thread tests([] {
        const int result = RUN_ALL_TESTS();
        std::fflush(nullptr);
        // The main thread stays in the command loop; the process ends here.
        ::_exit(result);
    });
    tests.detach();
    const std::int32_t ended =
        entry<NoArguments>("plugin_c_window_pump_40_3_manager_block_local_render")();
    std::fprintf(stderr, "command loop ended: %d\n", ended);
    std::fflush(nullptr);
    ::_exit(2);
}
