// The Vidoz adapter's class sounds as the command bridge and the interface reach them: shared
// sound identifiers through entries 52_x, the command hub's record of stopped class sounds
// through 53_x, and commands 35 and 41 against WAV files made by the tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "shared_sound_system.hpp"
#include "silent_wav.hpp"
#include "vidoz_hub_client.hpp"
#include "vidoz_sdk/vidoz_standin_probe.hpp"

namespace control_content = ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_client::
    to_vidoz_35_audio_mixing_control::to_vidoz35_audio_mixing_control_request::control_content;

namespace {

using namespace vidoz_hub_client;
using Mixing35 = client::to_vidoz_35_audio_mixing_control::ToVidoz35AudioMixingControlRequest;
using Effect41 = client::to_vidoz_41_effect_control::ToVidoz41EffectControlRequest;
namespace effect41 = client::to_vidoz_41_effect_control::to_vidoz41_effect_control_request;

using CreateOrGet = std::int32_t (*)(std::int32_t, const std::uint8_t*, std::size_t, std::int32_t*,
                                     void*, vidoz_adapter::EngineCheckClosure,
                                     vidoz_adapter::EngineDurationClosure);
using ClassToShared = std::int32_t (*)(std::int32_t, std::uint32_t*);
using StoreStopped = std::int32_t (*)(std::int32_t);
using AskStopped = std::int32_t (*)(std::int32_t, bool*);

// The files' lengths that the fake engine measures, in microseconds. The reuse margin is 0
// (vidoz_hub_client): a sound's identifier is free once its file's length has passed and the
// engine no longer plays it.
constexpr std::int64_t kLengthMicroSec = 1000;

struct Entries {
    CreateOrGet create_or_get = nullptr;
    ClassToShared class_to_shared = nullptr;
    StoreStopped store_stopped = nullptr;
    AskStopped ask_stopped = nullptr;

    static const Entries& loaded() {
        static const Entries entries{
            reinterpret_cast<CreateOrGet>(
                adapter_symbol("plugin_g_vidoz_adapter_52_0_create_or_get_shared_id")),
            reinterpret_cast<ClassToShared>(
                adapter_symbol("plugin_g_vidoz_adapter_52_1_class_id_to_shared_id")),
            reinterpret_cast<StoreStopped>(
                adapter_symbol("plugin_g_vidoz_adapter_53_0_storage_stopped_class_sound_ident")),
            reinterpret_cast<AskStopped>(
                adapter_symbol("plugin_g_vidoz_adapter_53_1_class_sound_ident_playable")),
        };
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

// Waits until every deadline handed out before this call has passed.
void until_deadlines_passed() {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::microseconds(kLengthMicroSec + 1);
    while (std::chrono::steady_clock::now() <= until) std::this_thread::yield();
}

TEST(VidozSharedSound, ClassSoundsShareAnIdOnceTheEarlierSoundHasFinished) {
    ASSERT_NE(Entries::loaded().create_or_get, nullptr);
    FakeEngine engine;
    engine.durations["/sounds/bell.wav"] = kLengthMicroSec;
    EXPECT_EQ(shared_id(engine, 205, "/sounds/bell.wav"), 205);
    engine.playing = {205};
    // Its play after its preload keeps its own identifier.
    EXPECT_EQ(shared_id(engine, 205, "/sounds/bell.wav"), 205);
    // The same file written with backslashes and doubled slashes is the same entry.
    EXPECT_EQ(shared_id(engine, 207, "\\sounds\\\\bell.wav"), 207);
    EXPECT_EQ((engine.measured), (std::map<std::string, int>{{"/sounds/bell.wav", 1}}));
    until_deadlines_passed();
    // 205 is past its deadline but still plays: 207 is free.
    EXPECT_EQ(shared_id(engine, 209, "//sounds/bell.wav"), 207);
    engine.playing.clear();
    until_deadlines_passed();
    EXPECT_EQ(shared_id(engine, 207, "/sounds//bell.wav"), 205);
    EXPECT_EQ(class_to_shared(207), 205);
    EXPECT_EQ(class_to_shared(209), 207);
    EXPECT_EQ(class_to_shared(205), 205);
}

TEST(VidozSharedSound, ANewIdIsNeverOneThatAnotherFileMayStillPlay) {
    FakeEngine engine;
    engine.durations["/sounds/drum.wav"] = kLengthMicroSec;
    engine.durations["/sounds/horn.wav"] = kLengthMicroSec;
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
    // The sixty seconds assumed for the file keep 60 from being reused.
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

template <std::size_t I, class Sub>
std::string effect(std::uint64_t engine, Sub sub) {
    Effect41 request;
    request.engine_ptr = engine;
    request.effect_control_either_data.emplace(std::in_place_index<I>);
    std::get<I>(*request.effect_control_either_data).value = std::move(sub);
    return outcome<resp::AEffectControl41Response>(
        send<req::AEffectControl41Request>(request),
        &client::to_vidoz_41_effect_control::ToVidoz41EffectControlResponse::
            to_vidoz_response_either_state_data_41);
}

std::string preload(std::uint64_t engine, std::int32_t class_id, const std::string& path) {
    effect41::PreloadAudioEffect10 sub;
    sub.sound_id = class_id;
    sub.file_path = path;
    return effect<0>(engine, sub);
}
std::string play(std::uint64_t engine, std::int32_t class_id, const std::string& path) {
    effect41::PlayEffect11 sub;
    sub.sound_id = class_id;
    sub.file_path = path;
    return effect<1>(engine, sub);
}
template <std::size_t I, class Sub>
std::string on_class(std::uint64_t engine, std::int32_t class_id, Sub sub) {
    sub.sound_id = class_id;
    return effect<I>(engine, sub);
}

// Starts mixing the file, or sends the control value without one.
std::string mixing(std::uint64_t engine, std::optional<std::string> path,
                   std::int32_t control = 0) {
    Mixing35 request;
    request.engine_ptr = engine;
    if (path) {
        request.control_content.emplace(std::in_place_index<0>);
        auto& start = std::get<control_content::StartCommand>(*request.control_content).value;
        start.audio_file_path = *path;
        start.loop_back = true;
        start.cycle = 1;
        start.start_pos = 100;
    } else {
        request.control_content.emplace(std::in_place_index<1>, control);
    }
    return outcome<resp::AAudioMixingControl35Response>(
        send<req::AAudioMixingControl35Request>(request),
        &client::to_vidoz_35_audio_mixing_control::ToVidoz35AudioMixingControlResponse::
            to_vidoz_response_either_state_data_35);
}

class VidozEffectCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(adapter_symbol(kCommandEntry), nullptr);
        directory_ = std::filesystem::temp_directory_path() /
                     ("vidoz-effects-" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory_);
        bell = (directory_ / "bell.wav").string();
        ASSERT_TRUE(wav_tracks::test::write_silent_wav(bell, 2000));
        engine = new_engine();
        vidoz::standin::clear_call_log();
    }
    void TearDown() override {
        free_engine(engine);
        std::filesystem::remove_all(directory_);
    }

    std::filesystem::path directory_;
    std::string bell;
    std::uint64_t engine = 0;
};

TEST_F(VidozEffectCommands, ClassSoundsReuseTheSdkSoundOfTheirFileOnceItHasFinished) {
    EXPECT_EQ(preload(engine, 5, bell), "Success 0");
    EXPECT_EQ(play(engine, 5, bell), "Success 0");
    // A missing publish and start position send false and 0.
    EXPECT_EQ(calls("playEffect"),
              (std::vector<std::string>{"playEffect soundId=5 filePath=" + bell +
                                        " loopCount=0 pitch=1 pan=0 gain=100 publish=false "
                                        "startPos=0 -> 0"}));
    // While 5 plays, class 7 on the same file (with a doubled slash) gets an id of its own.
    const std::string doubled = directory_.string() + "//bell.wav";
    EXPECT_EQ(preload(engine, 7, doubled), "Success 0");
    EXPECT_EQ(calls("preloadEffect soundId=7").size(), 1u);
    EXPECT_GE(std::stoi(on_class<9>(engine, 5, effect41::GetEffectCurrentPosition19{}).substr(8)),
              0);
    ASSERT_TRUE(vidoz::standin::wait_for_call_log_line("effect finished soundId=5", 10'000));
    // Finished and past its deadline: class 7 now gets 5.
    EXPECT_EQ(play(engine, 7, doubled), "Success 0");
    EXPECT_EQ(calls("playEffect soundId=5").size(), 2u);
    EXPECT_EQ(calls("playEffect soundId=7").size(), 0u);
    EXPECT_EQ(calls("getEffectDuration").size(), 1u) << "the file's length is measured once";
    EXPECT_EQ(on_class<12>(engine, 7, effect41::GetVolumeOfEffect22{}), "Success 100");
}

TEST_F(VidozEffectCommands, AStoppedClassSoundIsNeverPlayedAgain) {
    ASSERT_EQ(play(engine, 21, bell), "Success 0");
    EXPECT_EQ(on_class<4>(engine, 21, effect41::StopEffect14{}), "Success 0");
    const std::size_t plays = calls("playEffect").size();
    EXPECT_EQ(play(engine, 21, bell), "class sound ident already stopped, ident: 21");
    EXPECT_EQ(calls("playEffect").size(), plays) << "no SDK call";
    // A stop marks the class sound even when it has no SDK sound.
    EXPECT_EQ(on_class<4>(engine, 22, effect41::StopEffect14{}), "create_shared_sound_id err: -1");
    EXPECT_EQ(play(engine, 22, bell), "class sound ident already stopped, ident: 22");
}

TEST_F(VidozEffectCommands, SdkFailuresAndUnknownClassSoundsAnswerFailed) {
    effect41::GetEffectDuration20 duration;
    duration.file_path = bell;
    EXPECT_EQ(effect<10>(engine, duration), "Success 2000");
    duration.file_path = bell + ".missing";
    EXPECT_EQ(effect<10>(engine, duration), "getEffectDuration err: -2");
    EXPECT_EQ(on_class<2>(engine, 99, effect41::PauseEffect12{}), "create_shared_sound_id err: -1");
    EXPECT_EQ(preload(engine, 31, bell + ".missing"), "preloadEffect err: -2");
    EXPECT_EQ(on_class<9>(engine, 31, effect41::GetEffectCurrentPosition19{}),
              "getEffectCurrentPosition err: -3");
    EXPECT_EQ(on_class<2>(engine, 31, effect41::PauseEffect12{}), "pauseEffect err: -3");
    effect41::SetAllEffectVolume16 volume;
    volume.volume = 40;
    EXPECT_EQ(effect<6>(engine, volume), "Success 0");
    EXPECT_EQ(effect<11>(engine, effect41::GetAllEffectVolume21{}), "Success 40");
    volume.volume = 140;
    EXPECT_EQ(effect<6>(engine, volume), "setEffectsVolume err: -2");
    EXPECT_EQ(effect<14>(engine, effect41::PauseAllMediaChannelReplay24{}),
              "pauseAllChannelMediaRelay err: -3");
    EXPECT_EQ(effect<13>(engine, effect41::ReleaseAllEffect23{}), "Success 0");
}

TEST_F(VidozEffectCommands, MixingStartsAndIsControlledWhileAFileIsMixed) {
    EXPECT_EQ(mixing(engine, bell + ".missing"), "startAudioMixing err: -2");
    EXPECT_EQ(mixing(engine, std::nullopt, 1), "pauseAudioMixing err: -3");
    EXPECT_EQ(mixing(engine, bell), "Success");
    EXPECT_EQ(calls("startAudioMixing filePath=" + bell + " "),
              (std::vector<std::string>{"startAudioMixing filePath=" + bell +
                                        " loopback=true cycle=1 startPos=100 -> 0"}));
    EXPECT_EQ(mixing(engine, std::nullopt, 1), "Success");
    EXPECT_EQ(mixing(engine, std::nullopt, 3), "Success");
    EXPECT_EQ(mixing(engine, std::nullopt, 9), "Success") << "calls nothing";
    EXPECT_EQ(mixing(engine, std::nullopt, 2), "Success");
    EXPECT_EQ(mixing(engine, std::nullopt, 2), "stopAudioMixing err: -3");
}

}  // namespace
