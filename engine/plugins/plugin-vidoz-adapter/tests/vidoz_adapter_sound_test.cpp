// The Vidoz adapter's class sounds as the command bridge and the interface reach them: the
// adapter and the command hub are loaded through their proxy stubs from the directory this
// program is staged in, and the entries' own results are read through their symbols.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "shared_sound_system.hpp"
#include "vudo_base/plugin_entry_points.hpp"

namespace {

using CreateOrGet = std::int32_t (*)(std::int32_t, const std::uint8_t*, std::size_t, std::int32_t*,
                                     void*, vidoz_adapter::EngineCheckClosure,
                                     vidoz_adapter::EngineDurationClosure);
using ClassToShared = std::int32_t (*)(std::int32_t, std::uint32_t*);
using StoreStopped = std::int32_t (*)(std::int32_t);
using AskStopped = std::int32_t (*)(std::int32_t, bool*);

// The reuse margin that these tests give the shared sound system, in microseconds.
constexpr std::int64_t kMarginMicroSec = 1000;

struct Entries {
    CreateOrGet create_or_get = nullptr;
    ClassToShared class_to_shared = nullptr;
    StoreStopped store_stopped = nullptr;
    AskStopped ask_stopped = nullptr;

    static const Entries& loaded() {
        static const Entries entries = [] {
            setenv(std::string(vidoz_adapter::SharedSoundSystem::kReuseMarginSetting).c_str(),
                   std::to_string(kMarginMicroSec).c_str(), 1);
            // The host's warm-up call: it loads the library and hands it the registry.
            (void)plugin_r_vidoz_adapter_20_0_allow_process_video_buffer(nullptr, 0);
            Entries out;
            const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
            const std::string path = self.substr(0, self.rfind('/') + 1) + PLUGIN_FILE;
            void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
            if (!library) return out;
            out.create_or_get = reinterpret_cast<CreateOrGet>(
                dlsym(library, "plugin_g_vidoz_adapter_52_0_create_or_get_shared_id"));
            out.class_to_shared = reinterpret_cast<ClassToShared>(
                dlsym(library, "plugin_g_vidoz_adapter_52_1_class_id_to_shared_id"));
            out.store_stopped = reinterpret_cast<StoreStopped>(
                dlsym(library, "plugin_g_vidoz_adapter_53_0_storage_stopped_class_sound_ident"));
            out.ask_stopped = reinterpret_cast<AskStopped>(
                dlsym(library, "plugin_g_vidoz_adapter_53_1_class_sound_ident_playable"));
            return out;
        }();
        return entries;
    }
};

// An engine as the closures see it: which SDK sounds play and what each file measures.
struct FakeEngine {
    std::set<std::int32_t> playing;
    std::map<std::string, std::int64_t> durations;
    std::map<std::string, int> measured;
};

bool not_playing(void* engine, std::int32_t sound_id) {
    return !static_cast<FakeEngine*>(engine)->playing.contains(sound_id);
}

std::int64_t duration_of(void* engine, const std::uint8_t* path, std::size_t length) {
    auto* fake = static_cast<FakeEngine*>(engine);
    const std::string file(reinterpret_cast<const char*>(path), length);
    ++fake->measured[file];
    const auto found = fake->durations.find(file);
    return found == fake->durations.end() ? -7 : found->second;
}

std::int32_t shared_id(FakeEngine& engine, std::int32_t class_id, const std::string& path) {
    std::int32_t out = -100;
    const std::int32_t code = Entries::loaded().create_or_get(
        class_id, reinterpret_cast<const std::uint8_t*>(path.data()), path.size(), &out, &engine,
        &not_playing, &duration_of);
    return code == 0 ? out : code * 1000;
}

std::int64_t class_to_shared(std::int32_t class_id) {
    std::uint32_t out = 77;
    const std::int32_t code = Entries::loaded().class_to_shared(class_id, &out);
    return code == 0 ? std::int64_t{out} : std::int64_t{code} * 1000 - std::int64_t{out};
}

// Waits until every deadline handed out before this call has passed: the files' durations in
// these tests are kMarginMicroSec, so twice the margin plus one is enough.
void until_deadlines_passed() {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::microseconds(2 * kMarginMicroSec + 1);
    while (std::chrono::steady_clock::now() <= until) std::this_thread::yield();
}

TEST(VidozSharedSound, ClassSoundsShareAnIdOnceTheEarlierSoundHasFinished) {
    ASSERT_NE(Entries::loaded().create_or_get, nullptr);
    FakeEngine engine;
    engine.durations["/sounds/bell.wav"] = kMarginMicroSec;
    EXPECT_EQ(shared_id(engine, 5, "/sounds/bell.wav"), 5);
    engine.playing = {5};
    // The same file written with backslashes and doubled slashes is the same entry.
    EXPECT_EQ(shared_id(engine, 7, "\\sounds\\\\bell.wav"), 7);
    EXPECT_EQ((engine.measured), (std::map<std::string, int>{{"/sounds/bell.wav", 1}}));
    until_deadlines_passed();
    // 5 is past its deadline but still plays: 7 is free.
    EXPECT_EQ(shared_id(engine, 9, "//sounds/bell.wav"), 7);
    engine.playing.clear();
    until_deadlines_passed();
    EXPECT_EQ(shared_id(engine, 7, "/sounds//bell.wav"), 5);
    EXPECT_EQ(class_to_shared(7), 5);
    EXPECT_EQ(class_to_shared(9), 7);
    EXPECT_EQ(class_to_shared(5), 5);
}

TEST(VidozSharedSound, ANewIdIsNeverOneThatAnotherFileMayStillPlay) {
    FakeEngine engine;
    engine.durations["/sounds/drum.wav"] = kMarginMicroSec;
    engine.durations["/sounds/horn.wav"] = kMarginMicroSec;
    ASSERT_EQ(shared_id(engine, 40, "/sounds/drum.wav"), 40);
    // 40 of the drum is within its deadline, 41 is not held: the horn's class 40 gets 41.
    EXPECT_EQ(shared_id(engine, 40, "/sounds/horn.wav"), 41);
    until_deadlines_passed();
    engine.playing = {40};
    // Past every deadline, but the engine still plays 40, and 41 is the horn's own.
    EXPECT_EQ(shared_id(engine, 40, "/sounds/horn.wav"), 41);
    EXPECT_EQ(shared_id(engine, 42, "/sounds/drum.wav"), 42);
    engine.playing.clear();
    until_deadlines_passed();
    EXPECT_EQ(shared_id(engine, 43, "/sounds/drum.wav"), 40);
    EXPECT_EQ(class_to_shared(43), 40);
}

TEST(VidozSharedSound, AFileWhoseLengthCannotBeMeasuredKeepsTheDefaultForReuse) {
    FakeEngine engine;
    engine.durations["/sounds/empty.wav"] = 0;
    EXPECT_EQ(shared_id(engine, 60, "/sounds/empty.wav"), 60);
    until_deadlines_passed();
    // Sixty seconds and the margin keep 60 from being reused.
    EXPECT_EQ(shared_id(engine, 61, "/sounds/empty.wav"), 61);
    EXPECT_EQ(shared_id(engine, 62, "/sounds/missing.wav"), 62);
    EXPECT_EQ(engine.measured["/sounds/empty.wav"], 1);
    EXPECT_EQ(engine.measured["/sounds/missing.wav"], 1);
}

TEST(VidozSharedSound, UnknownClassSoundsAndNullArgumentsFailWithoutWriting) {
    EXPECT_EQ(class_to_shared(99), -1000 - 77);
    FakeEngine engine;
    const std::string path = "/sounds/bell.wav";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(path.data());
    EXPECT_EQ(Entries::loaded().create_or_get(1, bytes, path.size(), nullptr, &engine, &not_playing,
                                              &duration_of),
              -1);
    std::int32_t out = -100;
    EXPECT_EQ(Entries::loaded().create_or_get(1, bytes, path.size(), &out, &engine, nullptr,
                                              &duration_of),
              -1);
    EXPECT_EQ(out, -100);
    EXPECT_EQ(Entries::loaded().class_to_shared(1, nullptr), -1);
    EXPECT_EQ(class_to_shared(1), -1000 - 77);
}

TEST(VidozClassSoundState, StoppedClassSoundsAreRecordedInTheCommandHub) {
    ASSERT_NE(Entries::loaded().ask_stopped, nullptr);
    bool stopped = true;
    ASSERT_EQ(Entries::loaded().ask_stopped(31, &stopped), 0);
    EXPECT_FALSE(stopped);
    EXPECT_EQ(Entries::loaded().store_stopped(31), 0);
    EXPECT_EQ(Entries::loaded().store_stopped(31), 0);
    ASSERT_EQ(Entries::loaded().ask_stopped(31, &stopped), 0);
    EXPECT_TRUE(stopped);
    ASSERT_EQ(Entries::loaded().ask_stopped(32, &stopped), 0);
    EXPECT_FALSE(stopped);
}

}  // namespace
