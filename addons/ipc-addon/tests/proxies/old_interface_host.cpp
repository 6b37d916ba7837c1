// A host, staged in a directory beside the libraries of its case, that opens the add-on and calls
// its old-interface proxies. Usage: old_interface_host <module> <case> <work root>, the case one
//   full: the face-effect and native canvas stand-ins are present: arguments and results pass
//     unchanged and the library is opened once;
//   missing-entry: the face-effect stand-in lacks entry 03: that one fails, the others work;
//   empty: no library: every proxy fails, a repeated call leaves one summary per text;
//   adapters: the delivered adapters are present: every adapter proxy fails.
// A failed forward answers -1 (false for entry 10, 0 for entry 11). The host waits for the
// add-on's tasks (vidoz 90) so that the limited log's summaries are written, then reads the log.
// Prints one line per check and exits with the number of failed checks.
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "vudo_base/plugin_function_forms.hpp"

namespace {

int failures = 0;
void* module = nullptr;

void check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    if (!ok) ++failures;
}

template <class F>
F* proxy(const char* name) {
    auto* found = reinterpret_cast<F*>(dlsym(module, name));
    if (!found) check(false, std::string("symbol ") + name);
    return found;
}

// A proxy called with every argument zero, as the table gives its type.
template <class R, class... A>
R call_with_zeros(R (*function)(A...)) {
    return function(A{}...);
}

std::string log_text(const std::string& root) {
    std::string text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().filename().string().starts_with("exec.")) {
            std::ifstream in(entry.path());
            std::stringstream all;
            all << in.rdbuf();
            text += all.str();
        }
    return text;
}

std::size_t count_of(const std::string& text, std::string_view what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Every proxy of one library with zero arguments: each answers the failure value of its row.
void every_proxy_fails(std::string_view library) {
    int answered = 0;
    int rows = 0;
#define IPC_OLD_PROXY(lib, entry, result, failure, form)                           \
    if (std::string_view(lib) == library) {                                        \
        ++rows;                                                                    \
        using Entry = result VUDO_PLUGIN_PARAMS(form);                             \
        if (auto* function = proxy<Entry>("plugin_r_" #entry))                     \
            answered += call_with_zeros(function) == static_cast<result>(failure); \
    }
#include "ipc_addon/proxies/old_interface_proxy_table.def"
#undef IPC_OLD_PROXY
    check(rows > 0 && answered == rows,
          std::string(library) + ": every proxy answers its failure value (" +
              std::to_string(answered) + " of " + std::to_string(rows) + ")");
}

std::string received;
std::int32_t keep_reply(void* context, const std::uint8_t* bytes, std::size_t length) {
    received = std::string(reinterpret_cast<const char*>(bytes), length);
    return *static_cast<std::int32_t*>(context);
}

using LastCall = const char*();
std::string last_call() {
    void* library = dlopen(nullptr, RTLD_LAZY);
    (void)library;
    void* stand_in = nullptr;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::canonical("/proc/self/exe").parent_path()))
        if (entry.path().filename().string().starts_with("libplugin-face-kit-u"))
            stand_in = dlopen(entry.path().c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!stand_in) return "stand-in not loaded";
    auto* last = reinterpret_cast<LastCall*>(dlsym(stand_in, "face_kit_u_double_last_call"));
    return last ? last() : "no record";
}

// A counter of the loaded stand-in, -1 when it is not loaded.
int stand_in_count(const char* counter) {
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::canonical("/proc/self/exe").parent_path()))
        if (entry.path().filename().string().starts_with("libplugin-face-kit-u"))
            if (void* stand_in = dlopen(entry.path().c_str(), RTLD_LAZY | RTLD_NOLOAD))
                if (auto* count = reinterpret_cast<int (*)()>(dlsym(stand_in, counter)))
                    return count();
    return -1;
}
int stand_in_loads() { return stand_in_count("face_kit_u_double_loads"); }

void full_case() {
    std::uint8_t target[4] = {};
    const std::uint8_t source[4] = {1, 2, 3, 4};
    const std::uint32_t items[3] = {7, 8, 9};
    auto* render = proxy<std::int32_t(std::uint8_t*, const std::uint8_t*, std::size_t, std::size_t,
                                      std::size_t, const std::uint32_t*, std::size_t)>(
        "plugin_r_face_kit_u_02_face_render");
    check(render && render(target, source, 640, 360, 2560, items, 3) == 3,
          "02's seventh argument arrives and its answer comes back");
    const std::string two = last_call();
    check(two == "02 " + std::to_string(reinterpret_cast<std::uintptr_t>(target)) + " " +
                     std::to_string(reinterpret_cast<std::uintptr_t>(source)) + " 640 360 2560 " +
                     std::to_string(reinterpret_cast<std::uintptr_t>(items)) + " 3",
          "02 gets every argument unchanged: " + two);
    auto* level = proxy<std::int32_t(const void*)>("plugin_r_face_kit_u_00_face_set_log_level");
    check(level && level(nullptr) == -7, "a negative answer comes back unchanged");
    auto* gl = proxy<bool()>("plugin_r_face_kit_u_10_face_open_gl_supported");
    check(gl && gl(), "10 answers the stand-in's true");
    const std::uint8_t package[5] = {1, 2, 3, 4, 5};
    auto* create = proxy<std::uint32_t(const std::uint8_t*, std::size_t)>(
        "plugin_r_face_kit_u_11_face_create_item_from_package_data");
    check(create && create(package, 5) == 0xFFFFFFFFu, "11 answers the largest u32 unchanged");
    auto* parameter = proxy<std::int32_t(std::uint32_t, const std::uint8_t*, std::size_t, double)>(
        "plugin_r_face_kit_u_12_face_item_set_parameter");
    const bool set = parameter && parameter(42, package, 5, 2.5) == 12;
    const std::string twelve = last_call();
    check(set && twelve.starts_with("12 42 ") && twelve.ends_with(" 5 2.500000"),
          "12's f64 arrives unchanged: " + twelve);
    std::uint32_t version = 0;
    auto* get_version = proxy<std::int32_t(void*)>("plugin_r_face_kit_u_06_face_get_version");
    check(get_version && get_version(&version) == 6 && version == 0x01020304,
          "06 writes through its pointer");
    auto* content = proxy<std::int32_t(const char*, void*,
                                       std::int32_t (*)(void*, const std::uint8_t*, std::size_t))>(
        "plugin_r_face_kit_u_60_packed_content_from_name");
    std::int32_t answer = 77;
    check(content && content("lens", &answer, keep_reply) == 77 && received == "content of lens",
          "60's name, context and callback reach the stand-in, which calls back");
    auto* signature =
        proxy<std::int32_t(const std::uint8_t*, std::size_t, void*,
                           std::int32_t (*)(void*, const std::uint8_t*, std::size_t))>(
            "plugin_r_native_canvas_12_generate_user_signature");
    answer = 5;
    check(signature && signature(package, 3, &answer, keep_reply) == 5 &&
              received == std::string("signed:") + std::string("\x01\x02\x03", 3),
          "the native canvas signature request goes through with its reply function");
    auto* canvas_path = proxy<std::int32_t(const std::uint8_t*, std::size_t)>(
        "plugin_r_native_canvas_10_set_rooting_directory_path");
    check(canvas_path && canvas_path(nullptr, 0) == 0, "a null pointer with length 0 is passed on");
    for (int i = 0; i < 20; ++i) level(nullptr);
    check(stand_in_loads() == 1, "the stand-in was opened once");
    check(stand_in_count("face_kit_u_double_hand_overs") == 0, "no registry was handed over");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <module> <case> <root>\n", argv[0]);
        return 2;
    }
    // The log of an earlier run would count twice.
    std::filesystem::remove_all(argv[3]);
    module = dlopen(argv[1], RTLD_LAZY | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "dlopen: %s\n", dlerror());
        return 2;
    }
    const std::string_view mode = argv[2];
    auto* wait = proxy<std::int32_t()>("vidoz_basic_export_90_pending_wait");
    if (mode == "full") {
        full_case();
    } else if (mode == "missing-entry") {
        auto* matrix = proxy<std::int32_t()>("plugin_r_face_kit_u_03_face_set_default_matrix");
        auto* level = proxy<std::int32_t(const void*)>("plugin_r_face_kit_u_00_face_set_log_level");
        check(matrix && matrix() == -1, "the missing entry answers -1");
        check(level && level(nullptr) == -7, "the other entries work");
        check(stand_in_loads() == 1, "the stand-in was opened once");
    } else if (mode == "empty") {
        every_proxy_fails("plugin-face-kit-u");
        every_proxy_fails("plugin-native-canvas");
        auto* level = proxy<std::int32_t(const void*)>("plugin_r_face_kit_u_00_face_set_log_level");
        for (int i = 0; i < 99; ++i) level(nullptr);
    } else if (mode == "adapters") {
        every_proxy_fails("plugin-vidoz-adapter");
        every_proxy_fails("plugin-trtc-adapter");
    }
    check(wait && wait() == 0, "the limited log's summaries are written");
    const std::string text = log_text(argv[3]);
    if (mode == "missing-entry") {
        check(count_of(text, "plugin_r_face_kit_u_03_face_set_default_matrix error: ") == 1 &&
                  text.find("symbol not found: ") != std::string::npos,
              "one summary names the missing entry with \"symbol not found: \"");
    } else if (mode == "empty") {
        check(count_of(text, "plugin_r_face_kit_u_00_face_set_log_level error: ") == 1 &&
                  text.find("count: 100") != std::string::npos,
              "100 failed calls of one proxy leave one summary ending in their count");
        check(count_of(text, "once_cell_library loading path: ") == 2,
              "the loading-path line of each missing library is one summary too");
    } else if (mode == "adapters") {
        check(text.find("symbol not found: ") != std::string::npos &&
                  text.find("plugin_c_vidoz_adapter_10_register_launch_parameter") !=
                      std::string::npos,
              "the adapters lack the earlier entries");
    }
    std::fflush(stdout);
    return failures;
}
