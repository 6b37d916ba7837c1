// A host for the loader tests: it reaches its test plug-ins through the proxy body and the table
// stubs and prints what it sees, one "host: " line each. The first argument picks the scene.
#include <cstdint>
#include <latch>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "vizuzaror_base/files/file_system.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/registry/global_ref_union.hpp"
#include "vizuzaror_base/settings/context_log_settings.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_base/plugin_proxy.hpp"

namespace {

using vudo_base::PluginProxy;

void say(const std::string& text) {
    vizuzaror_base::BaseLogBuilder::log_message_to_console("host: " + text);
}

// What a stub does, for entries of the test plug-ins, which the stub table does not list.
template <class F, class... A>
std::int32_t call(std::string_view library, std::string_view entry, A... arguments) {
    auto resolved = PluginProxy::resolve<F>(library, entry, __FILE__, __LINE__);
    if (!resolved) return -1;
    (void)resolved->function(arguments...);
    return 0;
}

std::int32_t keep_text(void* context, const std::uint8_t* data, std::size_t length) {
    static_cast<std::string*>(context)->assign(reinterpret_cast<const char*>(data), length);
    return 0;
}

void* registry_of(std::string_view library, std::string_view entry, std::int32_t& result) {
    void* registry = nullptr;
    result = call<std::int32_t(void** registry)>(library, entry, &registry);
    return registry;
}

void where() {
    std::string path;
    say("result: " +
        std::to_string(call<VUDO_PLUGIN_FUNCTION(((void*, ctx), (PluginReplyCallback, reply)))>(
            "plugin-loader-probe", "plugin_c_loader_probe_01_0_where", &path, &keep_text)));
    say("loaded from: " + path);
    say("PATH: " + vizuzaror_base::CrossedEnv::get_env("PATH").value_or(""));
    say("QT_PLUGIN_PATH: " + vizuzaror_base::CrossedEnv::get_env("QT_PLUGIN_PATH").value_or(""));
}

void race() {
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    std::vector<void*> seen(kThreads);
    std::vector<std::int32_t> results(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                seen[i] = registry_of("plugin-loader-probe", "plugin_c_loader_probe_02_0_registry",
                                      results[i]);
            });
    }
    int reached = 0, shared = 0;
    for (int i = 0; i < kThreads; ++i) {
        reached += results[i] == 0;
        shared += seen[i] == vizuzaror_base::GlobalRefUnion::load_pointer();
    }
    say("race: " + std::to_string(reached) + " reached, " + std::to_string(shared) + " shared");
}

void setting() {
    vizuzaror_base::ContextSharedElementLogDirectorySuffix::once_cell_element_arc_default()
        ->set_log_directory_suffix("host-chosen-suffix");
    std::string seen;
    (void)call<VUDO_PLUGIN_FUNCTION(((void*, ctx), (PluginReplyCallback, reply)))>(
        "plugin-loader-probe", "plugin_c_loader_probe_03_0_log_directory_suffix", &seen,
        &keep_text);
    say("plugin sees: " + seen);
}

// The host makes a directory; the plug-in is asked what it knows of it without making it.
void facts(const std::string& path) {
    say("host made: " + vizuzaror_base::TraitBaseString3::s_p_3_and_create_dir(path));
    std::string seen;
    (void)call<VUDO_PLUGIN_FUNCTION(((void*, ctx), (PluginReplyCallback, reply),
                                     (const std::uint8_t*, path), (std::size_t, size)))>(
        "plugin-loader-probe", "plugin_c_loader_probe_04_0_made_directory", &seen, &keep_text,
        reinterpret_cast<const std::uint8_t*>(path.data()), path.size());
    say("plugin knows: " + seen);
}

// The final wait: the print of an opened window has ended when it returns, so that what the
// next call records waits for the next window.
bool prints_ended() {
    return vizuzaror_future_running::ConstRunTime10::only_wait_on_10().has_value();
}

void missing_library() {
    bool flag = false;
    say("result: " + std::to_string(plugin_r_face_mood_11_0_video_python_face_task(&flag)));
    prints_ended();
    say("result: " + std::to_string(plugin_r_face_mood_11_0_video_python_face_task(&flag)));
}

void missing_symbol() {
    say("result: " + std::to_string(plugin_r_screen_probe_20_00_capture_screen_image()));
    prints_ended();
    say("result: " + std::to_string(plugin_r_screen_probe_20_00_capture_screen_image()));
    say("present: " + std::to_string(plugin_r_screen_probe_10_00_launch_capture_task()));
}

// Calls of a missing library's stub beyond the attempt limit, then the loader's own answer.
void limit() {
    int failed = 0;
    for (int i = 0; i < 260; ++i) failed += plugin_r_motion_rig_11_0_example_movement_task() == -1;
    say("limit: " + std::to_string(failed) + " failed");
    const auto library = vudo_base::PluginLibrary::once_cell_library_with_arch(
        "plugin-motion-rig", vizuzaror_base::kTargetTriple);
    say("loader: " + (library ? std::string("opened") : library.error().compact()));
}

void flaky() {
    for (int i = 0; i < 2; ++i) {
        std::int32_t result = 0;
        void* registry =
            registry_of("plugin-loader-flaky", "plugin_c_loader_flaky_02_0_registry", result);
        say("result: " + std::to_string(result) + ", shared: " +
            (registry == vizuzaror_base::GlobalRefUnion::load_pointer() ? "yes" : "no"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string scene = argc > 1 ? argv[1] : "";
    if (scene == "where") where();
    if (scene == "race") race();
    if (scene == "setting") setting();
    if (scene == "missing-library") missing_library();
    if (scene == "missing-symbol") missing_symbol();
    if (scene == "limit") limit();
    if (scene == "flaky") flaky();
    if (scene == "facts" && argc > 2) facts(argv[2]);
    // Started prints are not lost at exit.
    say(std::string("prints ended: ") + (prints_ended() ? "yes" : "no"));
    return 0;
}
