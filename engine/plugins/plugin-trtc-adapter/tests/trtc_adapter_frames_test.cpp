// The Tencent adapter's frame side beside the real frame store and command hub plug-ins, all
// reached through the proxy stubs from the directory they are staged in: channels allocated,
// filled by the stand-in cloud's camera and read back as PNG; remote users' render callbacks;
// custom capture of raw screen segments read by the cloud.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "proto_google_orrin/business/shared_memory_proto/image_png_buffer_array_with_ident.msg.hpp"
#include "proto_google_orrin/command/module_live_tencent/to_tencent_live_client/command_to_tencent_live_client.msg.hpp"
#include "proto_google_orrin/generic_shared/defined_ident/process_enabled_info.msg.hpp"
#include "stage_copy.hpp"
#include "trtc_sdk/trtc_standin_probe.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_google_proto/oneof.hpp"
#include "vudo_image_buffer/buffered_image.hpp"
#include "vudo_shared_memory/shm_utils.hpp"

namespace engine_pointer_either_data = vudo_google_proto::generic_shared::defined_ident::
    process_enabled_info::process_enabled_info::engine_pointer_either_data;
namespace image_png_response_either_data = vudo_google_proto::business::shared_memory_proto::
    image_png_buffer_array_with_ident::image_png_buffer_array_with_ident::
        image_png_buffer_with_ident_element::image_png_response_either_data;
namespace instance_expand_either_data_request = ::vudo_google_proto::command::module_live_tencent::
    to_tencent_live_client::to_tencent_live_25_instance_expand::
        to_tencent_live25_instance_expand_request::instance_expand_either_data_request;
namespace instance_expand_either_data_response =
    ::vudo_google_proto::command::module_live_tencent::to_tencent_live_client::
        to_tencent_live_25_instance_expand::to_tencent_live25_instance_expand_response::
            to_tencent_live25_instance_expand_response_success::
                instance_expand_either_data_response;
namespace shared_memory_type_either_data = vudo_google_proto::generic_shared::defined_ident::
    proto_shared_memory_ident::proto_shared_memory_ident::shared_memory_type_either_data;
namespace tencent_shared_memory_either_data_type =
    vudo_google_proto::generic_shared::defined_ident::proto_shared_memory_ident::
        proto_shared_memory_ident::tencent_memory_info::tencent_shared_memory_either_data_type;
namespace to_tencent_live_response_either_state_data_17 =
    ::vudo_google_proto::command::module_live_tencent::to_tencent_live_client::
        to_tencent_live_17_capture_frame_to_png_buffer_tencent::
            to_tencent_live17_capture_frame_to_png_buffer_tencent_response::
                to_tencent_live_response_either_state_data_17;
namespace to_tencent_live_response_either_state_data_25 = ::vudo_google_proto::command::
    module_live_tencent::to_tencent_live_client::to_tencent_live_25_instance_expand::
        to_tencent_live25_instance_expand_response::to_tencent_live_response_either_state_data_25;
namespace to_tencent_live_response_either_state_data_26 = ::vudo_google_proto::command::
    module_live_tencent::to_tencent_live_client::to_tencent_live_26_alloc_tencent_live_engine::
        to_tencent_live26_alloc_tencent_live_engine_response::
            to_tencent_live_response_either_state_data_26;

namespace {

namespace client = ::vudo_google_proto::command::module_live_tencent::to_tencent_live_client;
using Request = client::command_to_tencent_live_client::CommandToTencentLiveClientRequest;
using Response = client::command_to_tencent_live_client::CommandToTencentLiveClientResponse;
using Ident = ::vudo_google_proto::generic_shared::defined_ident::proto_shared_memory_ident::
    ProtoSharedMemoryIdent;
using ImageElement =
    ::vudo_google_proto::business::shared_memory_proto::image_png_buffer_array_with_ident::
        image_png_buffer_array_with_ident::ImagePngBufferWithIdentElement;
namespace shm_utils = vudo_shared_memory::shm_utils;
using namespace std::chrono_literals;

// Upper bound of each wait in these tests. A wait ends as soon as its condition holds, so the full
// ten seconds pass only where the expected frame or picture never comes.
constexpr auto kDeadline = 10s;

// Reply callback handed to the plug-in entries: `ctx` is the caller's byte vector. The bytes are
// copied, so the test does not depend on how long `data` stays valid after the call, and assign
// replaces what an earlier reply left. If the callback is never called, the vector keeps its
// former content.
std::int32_t keep(void* ctx, const std::uint8_t* data, std::size_t length) {
    static_cast<std::vector<std::uint8_t>*>(ctx)->assign(data, data + length);
    return 0;
}

// The answer of command Command (its field number in the request and in the response).
template <std::uint32_t Command, class Value>
auto send(Value value) {
    using RequestAlt = vudo_google_proto::OneofAlternativeOfNumber<
        Command, std::remove_cvref_t<decltype(*Request{}.to_tencent_live_request_either_data)>>;
    using ResponseAlt = vudo_google_proto::OneofAlternativeOfNumber<
        Command, std::remove_cvref_t<decltype(*Response{}.to_tencent_live_response_either_data)>>;
    // The alternatives are looked up by field number, so a command keeps working here when its
    // position in the variant differs from its number: command 26 is found as field 26, not as
    // index 26.
    Request request;
    std::get<RequestAlt>(request.to_tencent_live_request_either_data.emplace(RequestAlt{})).value =
        std::move(value);
    const std::vector<std::uint8_t> bytes = request.encode_to_vec();
    std::vector<std::uint8_t> reply;
    // The reply is decoded right after this call, so the entry must have called `keep` before it
    // returns. EXPECT is used since gtest's ASSERT macros need a function returning void.
    EXPECT_EQ(plugin_r_trtc_adapter_10_0_process_to_live_tencent_client_request(
                  bytes.data(), bytes.size(), &reply, &keep),
              0);
    auto response = Response::decode(reply);
    EXPECT_TRUE(response.has_value());
    // std::get throws std::bad_variant_access when the response carries the answer of a command
    // other than the one sent, and gtest then reports the test as failed.
    return std::get<ResponseAlt>(*response->to_tencent_live_response_either_data).value;
}

// The Failed text of a response's state, "" for Success.
template <class State>
std::string failure_of(const State& state) {
    // Every state declares Success first and Failed second.
    using Failed = std::variant_alternative_t<1, typename State::value_type>;
    // An unset state gives "" just as Success does, so a test that needs to know there was an
    // answer must also take the Success value with std::get, as new_engine does.
    return state && std::holds_alternative<Failed>(*state)
               ? std::get<Failed>(*state).value.debug_message
               : "";
}

// Sends command 26 and takes the pointer out of its Success, throwing if the state is Failed. The
// number is then the key of everything else here: each later command names its engine by it, and
// so do the shared-memory segments of custom capture.
std::uint64_t new_engine() {
    const auto response = send<26>(client::to_tencent_live_26_alloc_tencent_live_engine::
                                       ToTencentLive26AllocTencentLiveEngineRequest{});
    return std::get<to_tencent_live_response_either_state_data_26::SuccessTencentLive26Response>(
               *response.to_tencent_live_response_either_state_data_26)
        .value.engine_pointer;
}

// Grows the engine by one instance through command 25 and returns the index the adapter gave it.
// Tests must use this returned index and not assume one, since it also goes into the channel
// idents and the segment names.
std::uint32_t new_instance(std::uint64_t engine) {
    client::to_tencent_live_25_instance_expand::ToTencentLive25InstanceExpandRequest request;
    request.engine_pointer = engine;
    // Alternative 1 of the request is the expansion; delete_instance sends alternative 2 of the
    // same command.
    std::get<instance_expand_either_data_request::InstanceExpandRequest10Data>(
        request.instance_expand_either_data_request.emplace(std::in_place_index<1>))
        .value.expand_size = 1;
    const auto response = send<25>(request);
    const auto& state = *response.to_tencent_live_response_either_state_data_25;
    const auto& result =
        *std::get<to_tencent_live_response_either_state_data_25::SuccessTencentLive25Response>(
             state)
             .value.instance_expand_either_data_response;
    // With expand_size 1 the new instance is the first entry of the list. at(0) throws on an empty
    // list, so a missing entry ends the test instead of yielding a stray index.
    return std::get<instance_expand_either_data_response::InstanceExpandResponse10Data>(result)
        .value.expand_result_list.at(0)
        .instance_index;
}

// Deletes one instance through command 25. The answer's state is not looked at; send still checks
// that the entry returned 0 and that its reply decodes. Tests also call this while a capture
// thread of the instance runs.
void delete_instance(std::uint64_t engine, std::uint32_t index) {
    client::to_tencent_live_25_instance_expand::ToTencentLive25InstanceExpandRequest request;
    request.engine_pointer = engine;
    std::get<instance_expand_either_data_request::InstanceDeleteRequest11Data>(
        request.instance_expand_either_data_request.emplace(std::in_place_index<2>))
        .value.delete_index = {index};
    send<25>(request);
}

// Ident of the instance's camera channel: a Tencent memory info with the instance's index and the
// device alternative. The log expected in LocalFramesThatCannotReachTheStoreAreLoggedThrottled
// prints the device value 14 as TencentCamera.
Ident camera_ident(std::uint32_t index) {
    Ident ident;
    auto& info = std::get<shared_memory_type_either_data::TencentDataMemoryInfo>(
                     ident.shared_memory_type_either_data.emplace(std::in_place_index<1>))
                     .value;
    info.instance_index = index;
    std::get<tencent_shared_memory_either_data_type::TencentDeviceField>(
        info.tencent_shared_memory_either_data_type.emplace(std::in_place_index<0>))
        .value = 14;
    return ident;
}

// Takes the camera's ident and overwrites the device value alone, so the instance index stays the
// same. The std::get calls rely on camera_ident having set both alternatives; they would throw
// otherwise.
Ident screen_ident(std::uint32_t index) {
    Ident ident = camera_ident(index);
    std::get<tencent_shared_memory_either_data_type::TencentDeviceField>(
        *std::get<shared_memory_type_either_data::TencentDataMemoryInfo>(
             *ident.shared_memory_type_either_data)
             .value.tencent_shared_memory_either_data_type)
        .value = 15;
    return ident;
}

// Replaces the device alternative of the camera's ident by a user's name, as the two exclude each
// other in the oneof. The ident holds the instance and the user but no stream type, which is why a
// user's big and sub streams share one channel.
Ident remote_ident(std::uint32_t index, const std::string& user) {
    Ident ident = camera_ident(index);
    auto& info = std::get<shared_memory_type_either_data::TencentDataMemoryInfo>(
                     *ident.shared_memory_type_either_data)
                     .value;
    std::get<tencent_shared_memory_either_data_type::TencentRemoteUserIdentField>(
        info.tencent_shared_memory_either_data_type.emplace(std::in_place_index<1>))
        .value.tencent_remote_user_string_field = user;
    return ident;
}

// Allocates a channel through command 15 and returns the Failed text, "" on success. For a remote
// user's ident the adapter also registers a render callback with the cloud, which the tests see in
// the call log.
std::string alloc(std::uint64_t engine, const Ident& ident) {
    client::to_tencent_live_15_alloc_shared_memory_tencent::
        ToTencentLive15AllocSharedMemoryTencentRequest request;
    request.engine_pointer = engine;
    request.shared_memory_field = ident;
    return failure_of(send<15>(request).to_tencent_live_response_either_state_data_15);
}

// What the process writes to its standard output while `run` runs: the logs' console copy.
template <class Run>
std::string stdout_of(Run run) {
    // Text still in stdio's buffer belongs to the time before `run`. Without this flush it would
    // be written after the switch and turn up in the result.
    std::fflush(stdout);
    // mkstemp writes the chosen name over the X's, so the path has to be a writable array and not
    // a string literal.
    char path[] = "/tmp/trtc-frames-stdout-XXXXXX";
    const int file = mkstemp(path);
    // Keeps the real standard output open under another descriptor, so that it can be put back
    // below. The switch is made at descriptor level and so also catches what other threads and the
    // plug-ins of this process print.
    const int saved = dup(STDOUT_FILENO);
    dup2(file, STDOUT_FILENO);
    run();
    // Must come before the descriptor is put back: what `run` left in stdio's buffer would
    // otherwise go to the real output and be missing from the text.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string text;
    char buffer[4096];
    // Descriptors made by dup share one file offset, so the writes through standard output have
    // left it at the end of the file. Reading from there would give nothing.
    lseek(file, 0, SEEK_SET);
    for (ssize_t n; (n = read(file, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    close(file);
    unlink(path);
    return text;
}

// Command 100, whose reply carries no answer.
std::vector<std::uint8_t> send_test_log_info() {
    // The command is chosen as the last alternative of the request, at index size minus 1. An
    // alternative declared after it would be sent instead, so this line has to change with such an
    // addition. The `*either` inside decltype is not evaluated, so the still empty optional is not
    // read.
    Request request;
    auto& either = request.to_tencent_live_request_either_data;
    either.emplace(std::in_place_index<std::variant_size_v<std::decay_t<decltype(*either)>> - 1>);
    const std::vector<std::uint8_t> bytes = request.encode_to_vec();
    // Starts with one byte so that two outcomes can be told apart: an empty vector afterwards
    // means the callback came with no bytes, while a remaining 0xFF means it was never called.
    std::vector<std::uint8_t> reply{0xFF};
    EXPECT_EQ(plugin_r_trtc_adapter_10_0_process_to_live_tencent_client_request(
                  bytes.data(), bytes.size(), &reply, &keep),
              0);
    return reply;
}

// Command 17 for one channel, repeated until it answers a picture or the deadline passes.
struct Captured {
    // Stays empty until a picture came, which is how callers tell success from a missed deadline.
    std::vector<std::uint8_t> png;
    // In degrees as the element reports them, for example 270 for TRTCVideoRotation270. It means
    // something only when `png` is filled, since 0 is also its initial value.
    std::uint32_t rotation = 0;
    // Why there is no picture: the command's Failed text, a wrong number of elements, or the last
    // error of the channel's element. It may be empty even without a picture, when the last answer
    // held neither picture nor error.
    std::string failure;
};

// Polls command 17, since a frame reaches its channel on another thread at a time the test does
// not control. It returns the first picture found, and that may be one stored long before the
// call; a test that wants a certain frame must make sure it is stored first.
Captured capture_until_image(std::uint64_t engine, const Ident& ident) {
    client::to_tencent_live_17_capture_frame_to_png_buffer_tencent::
        ToTencentLive17CaptureFrameToPngBufferTencentRequest capture;
    capture.engine_pointer = engine;
    capture.capturing_shared_memory_ident = {ident};
    Captured captured;
    for (const auto until = std::chrono::steady_clock::now() + kDeadline;
         captured.png.empty() && std::chrono::steady_clock::now() < until;) {
        const auto response = send<17>(capture);
        const auto& state = response.to_tencent_live_response_either_state_data_17;
        // Set anew in each round, so an error from a round before the picture arrived does not
        // stay in a successful result.
        captured.failure = failure_of(state);
        // A Failed of the whole command ends the polling at once. An error of the single element
        // does not: the loop goes on, as the channel may be filled a moment later.
        if (!captured.failure.empty()) return captured;
        const auto& elements =
            std::get<to_tencent_live_response_either_state_data_17::SuccessTencentLive17Response>(
                *state)
                .value.image_png_array_message.image_png_vec_result;
        // One ident was asked for, so exactly one element has to come back; any other count is
        // handed to the caller as a failure text, for example "elements: 0".
        if (elements.size() != 1) {
            captured.failure = "elements: " + std::to_string(elements.size());
            return captured;
        }
        // Alternative 0 is the picture with its rotation, alternative 1 an error text. An element
        // with neither counts as not filled yet and is asked again.
        const auto& result = elements[0].image_png_response_either_data;
        if (result && result->index() == 0) {
            captured.png =
                std::get<image_png_response_either_data::ProtoImagePngWithRotationBuffer>(*result)
                    .value.proto_image_png_buffer;
            captured.rotation =
                std::get<image_png_response_either_data::ProtoImagePngWithRotationBuffer>(*result)
                    .value.image_rotation;
        }
        if (result && result->index() == 1)
            captured.failure =
                std::get<image_png_response_either_data::ErrorMessage>(*result).value;
        // Gives the processor to the threads that deliver frames; the loop has no other pause
        // between two commands.
        if (captured.png.empty()) std::this_thread::yield();
    }
    return captured;
}

// The number in lower-case hexadecimal, as segment names and logs write keys.
std::string fmt_hex(std::uint64_t value) {
    // Sixteen digits hold the largest 64-bit value, and the seventeenth byte is the terminating
    // zero. No zeros are padded in front and no 0x is written: 255 gives "ff".
    char text[17];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
    return text;
}

// A 1 x 1 raw screen segment of the instance.
void write_raw(std::uint64_t engine, std::uint32_t index) {
    // One pixel of four bytes is the whole frame. The segment is not recorded anywhere, so the
    // test that calls this unlinks it itself.
    const std::uint8_t pixel[4] = {1, 2, 3, 255};
    ASSERT_TRUE(shm_utils::write_frame_to_shm(engine, index, 1, 1, pixel, sizeof pixel));
}

std::size_t lines_with(const std::string& part) {
    std::size_t count = 0;
    for (const std::string& line : trtc::standin::call_log())
        if (line.find(part) != std::string::npos) ++count;
    return count;
}

// Switches custom capture of one stream on or off through command 31 and returns the Failed text,
// "" on success. Stream 0 is the big stream and 2 the sub stream, as the tests below show. The
// default rate of 30 is one the adapter accepts; 0 and 61 are replaced by 10.
std::string capture_31(std::uint64_t engine, std::uint32_t index, bool enable,
                       std::uint32_t fps = 30, std::int32_t stream = 0) {
    client::to_tencent_live_31_custom_video_capture::ToTencentLive31CustomVideoCaptureRequest
        request;
    request.engine_pointer_info.engine_pointer = engine;
    request.engine_pointer_info.instance_index = index;
    request.enable = enable;
    request.fps = fps;
    request.stream_type = stream;
    return failure_of(send<31>(request).to_tencent_live_response_either_state_data_31);
}

// Pattern frame `number` of the preview's size in `pixels`, as a BGRA buffer frame.
trtc::TRTCVideoFrame pattern_frame(std::vector<char>& pixels, std::uint32_t number) {
    // The frame returned points into `pixels` and does not own them, so the vector must outlive
    // its use and already have width * height * 4 bytes. A later call with the same vector changes
    // the picture of earlier frames too. The number also serves as the frame's timestamp.
    trtc::standin::fill_test_pattern(pixels.data(), trtc::standin::kPreviewWidth,
                                     trtc::standin::kPreviewHeight, number);
    return {trtc::TRTCVideoPixelFormat_BGRA32,
            trtc::TRTCVideoBufferType_Buffer,
            pixels.data(),
            static_cast<std::uint32_t>(pixels.size()),
            trtc::standin::kPreviewWidth,
            trtc::standin::kPreviewHeight,
            number,
            trtc::TRTCVideoRotation0};
}

// Which of the command hub and the frame store are staged beside this program: the tests run
// in the stage with both, which runs its copies in the stages with only one of them. The copy
// beside the hub that answers oddly knows itself by its path (ODD_HUB_STAGE_TESTS).
enum class Beside { HubAndStore, StoreOnly, HubOnly, OddHub };

// Decides by what lies beside the running file. All copies are hard links of one file, so its
// content cannot tell them apart, but /proc/self/exe gives the path it was started from.
Beside beside() {
    const auto dir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    // Asked before the files are looked at: their presence shows that some hub is staged, not
    // which one, and the oddly answering hub stands in the real hub's place.
    if (trtc_adapter_test::started_as(ODD_HUB_STAGE_TESTS)) return Beside::OddHub;
    if (!std::filesystem::exists(dir / HUB_FILE)) return Beside::StoreOnly;
    if (!std::filesystem::exists(dir / STORE_FILE)) return Beside::HubOnly;
    return Beside::HubAndStore;
}

// A fixture whose tests run only in the stage of `Staged`.
template <Beside Staged>
class StagedTest : public ::testing::Test {
  protected:
    // A skip in SetUp keeps gtest from running the test's body, so the program can hold the tests
    // of all stages and each copy runs those meant for its own surroundings.
    void SetUp() override {
        if (beside() != Staged) GTEST_SKIP() << "run in another stage";
    }
};

// Fixture of the full stage. It remembers the shared-memory segments a test writes and removes
// them afterwards, also when an ASSERT ends the test early.
class TrtcAdapterFrames : public StagedTest<Beside::HubAndStore> {
  protected:
    // A POSIX shared-memory object outlives the process until its name is unlinked. The result is
    // ignored, since a name may be listed twice (a test may rewrite a segment) or belong to a
    // write that failed.
    void TearDown() override {
        for (const auto& [key, index] : segments)
            shm_unlink(shm_utils::segment_name(key, index).c_str());
    }
    void write_segment(std::uint64_t key, std::uint32_t index, std::uint32_t width,
                       std::uint32_t height, const std::vector<std::uint8_t>& pixels) {
        // Recorded before the write, so that a segment whose write fails halfway is unlinked as
        // well.
        segments.emplace_back(key, index);
        ASSERT_TRUE(
            shm_utils::write_frame_to_shm(key, index, width, height, pixels.data(), pixels.size()))
            << shm_utils::last_error_message();
    }
    // Engine pointer and instance index of each segment written: the two parts from which
    // segment_name builds the name.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> segments;
};

}  // namespace

// Follows a local frame along its whole way: the preview produces it, the adapter puts it into the
// channel allocated for the camera, and command 17 reads it back as PNG. Then screen sharing
// starts and the same frames have to arrive in the screen's channel.
TEST_F(TrtcAdapterFrames, TheCameraFillsItsChannelAndCommand17AnswersItsPicture) {
    const std::uint64_t engine = new_engine();
    const std::uint32_t index = new_instance(engine);
    trtc::standin::clear_call_log();
    ASSERT_EQ(alloc(engine, camera_ident(index)), "");
    // Local frames do not come through a remote user's render callback, so allocating the camera's
    // channel must not register one.
    EXPECT_EQ(lines_with("setRemoteVideoRenderCallback"), 0u);

    client::to_tencent_live_12_change_video_view_state::ToTencentLive12ChangeVideoViewStateRequest
        preview;
    preview.engine_pointer_info.engine_pointer = engine;
    preview.engine_pointer_info.instance_index = index;
    namespace view = client::to_tencent_live_12_change_video_view_state::
        to_tencent_live12_change_video_view_state_request;
    // The alternative's index is looked up by its type, so that the start of the local preview is
    // sent even if the order of the oneof's alternatives changes.
    preview.change_video_view_either_data.emplace(
        std::in_place_index<::vudo_google_proto::kOneofIndexOf<
            view::change_video_view_either_data::StartDataLocalPreview,
            view::ChangeVideoViewEitherData>>);
    // Set before the preview starts, so that whichever frame is read back first already carries
    // the rotation checked below.
    trtc::standin::set_preview_rotation(trtc::TRTCVideoRotation270);
    ASSERT_EQ(failure_of(send<12>(preview).to_tencent_live_response_either_state_data_12), "");

    const Captured camera = capture_until_image(engine, camera_ident(index));
    const std::vector<std::uint8_t>& png = camera.png;
    ASSERT_FALSE(png.empty()) << camera.failure;
    EXPECT_EQ(camera.rotation, 270u);
    const auto image = vudo_image_buffer::BufferedImage::from_img_buffer(png);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->image_matrix.width(), trtc::standin::kPreviewWidth);
    EXPECT_EQ(image->image_matrix.height(), trtc::standin::kPreviewHeight);
    // Pixel (1, 0) of the pattern is (1 + n, 2n, 1, 255) in BGRA: its red is 1.
    const std::vector<std::uint8_t> rgba = image->img_rgba_raw_buffer();
    // Pixel (1, 0) starts at byte 4 of the RGBA row. Its red is 1 in each pattern frame, so the
    // check needs no frame number; with red and blue swapped the byte would be 1 + n. Byte 7 is
    // the pixel's alpha.
    EXPECT_EQ(rgba[4], 1);
    EXPECT_EQ(rgba[7], 255);

    // Once screen sharing starts, the local frames go to the screen's channel.
    trtc::standin::set_preview_rotation(trtc::TRTCVideoRotation0);
    ASSERT_EQ(alloc(engine, screen_ident(index)), "");
    client::to_tencent_live_19_screen_capture_tencent::ToTencentLive19ScreenCaptureTencentRequest
        share;
    share.engine_pointer_info.engine_pointer = engine;
    share.engine_pointer_info.instance_index = index;
    share.screen_control_either_data.emplace(std::in_place_index<1>);
    ASSERT_EQ(failure_of(send<19>(share).to_tencent_live_response_either_state_data_19), "");
    // The camera's channel still holds its own picture, so a picture under the screen's ident can
    // come only from frames sent there after sharing began. The rotation of 0 set above, after the
    // 270 of the camera, tells them apart as well.
    const Captured screen = capture_until_image(engine, screen_ident(index));
    EXPECT_FALSE(screen.png.empty()) << screen.failure;
    EXPECT_EQ(screen.rotation, 0u);

    client::to_tencent_live_16_remove_shared_memory_tencent::
        ToTencentLive16RemoveSharedMemoryTencentRequest remove;
    remove.engine_pointer = engine;
    remove.removing_shared_memory_ident = camera_ident(index);
    EXPECT_EQ(failure_of(send<16>(remove).to_tencent_live_response_either_state_data_16), "");
    delete_instance(engine, index);
}

// Checks both halves of a remote user's allocation: the callback registered with the cloud, and
// the frames it brings into the user's channel. An allocation for an instance that does not exist
// must register nothing.
TEST_F(TrtcAdapterFrames, ARemoteUsersAllocationRegistersItsRenderCallbackForBothItsStreams) {
    const std::uint64_t engine = new_engine();
    const std::uint32_t index = new_instance(engine);
    trtc::standin::clear_call_log();
    EXPECT_EQ(alloc(engine, remote_ident(index, "alice")), "");
    EXPECT_EQ(alloc(engine, remote_ident(index, "alice")), "");
    // Two allocations of the same user give two registrations: a repeated allocation is answered
    // with success and registers the callback again.
    EXPECT_EQ(lines_with("setRemoteVideoRenderCallback alice format: 3, type: 1"), 2u);
    // The user's big and sub streams fill the one channel of the user: each frame rendered is
    // the channel's picture (pixel (1, 0) of pattern frame n has the blue 1 + n).
    std::vector<char> pixels(std::size_t{trtc::standin::kPreviewWidth} *
                             trtc::standin::kPreviewHeight * 4);
    // The streams alternate, so a frame of either stream must replace the picture left by the
    // other: the blue goes from 8 (frame 7) to 10 (frame 9) to 12 (frame 11).
    for (const auto& [stream, number] :
         {std::pair{trtc::TRTCVideoStreamTypeSub, 7u}, std::pair{trtc::TRTCVideoStreamTypeBig, 9u},
          std::pair{trtc::TRTCVideoStreamTypeSub, 11u}}) {
        trtc::TRTCVideoFrame frame = pattern_frame(pixels, number);
        bool rendered = false;
        // The test does not know which sub cloud belongs to its instance, so the frame is offered
        // to all live ones. The render call stands left of ||; on the right it would be skipped
        // once one cloud had taken the frame.
        for (trtc::ITRTCCloud* cloud : trtc::standin::live_sub_clouds())
            rendered =
                trtc::standin::render_remote_frame(cloud, "alice", stream, &frame) || rendered;
        ASSERT_TRUE(rendered) << number;
        // The channel is already filled from the second round on, so this returns at once with
        // whatever is there. The check below holds only because the frame is stored by the time
        // render_remote_frame returns.
        const Captured picture = capture_until_image(engine, remote_ident(index, "alice"));
        ASSERT_FALSE(picture.png.empty()) << picture.failure;
        const auto image = vudo_image_buffer::BufferedImage::from_img_buffer(picture.png);
        ASSERT_TRUE(image.has_value());
        // Byte 6 is the blue of pixel (1, 0) in RGBA: 4 bytes for pixel (0, 0), then red and
        // green.
        EXPECT_EQ(image->img_rgba_raw_buffer()[6], 1 + number) << "stream " << stream;
    }
    // Index + 40 names an instance that was never created. The lookup of the instance fails, the
    // answer carries its error, and no callback is registered for bob.
    EXPECT_EQ(alloc(engine, remote_ident(index + 40, "bob")),
              "plugin_g_trtc_adapter_20_2_manager_get_instance err: -1");
    EXPECT_EQ(lines_with("setRemoteVideoRenderCallback bob"), 0u);
    delete_instance(engine, index);
}

// One video thread delivering frames of several streams in turn: each frame fills the channel
// of its own stream (pixel (1, 0) of pattern frame n has the blue 1 + n), and the channels of the
// others keep their last picture.
TEST_F(TrtcAdapterFrames, FramesOfStreamsTakingTurnsOnOneThreadFillEachTheirOwnChannel) {
    const std::uint64_t engine = new_engine();
    const std::uint32_t index = new_instance(engine);
    const Ident alice = remote_ident(index, "alice"), bob = remote_ident(index, "bob-the-second");
    const Ident camera = camera_ident(index);
    // All three channels exist before the first frame, so a frame put into a wrong one would be
    // seen there as a changed picture.
    for (const Ident* ident : {&alice, &bob, &camera}) ASSERT_EQ(alloc(engine, *ident), "");
    std::vector<char> pixels(std::size_t{trtc::standin::kPreviewWidth} *
                             trtc::standin::kPreviewHeight * 4);
    // Reads a channel back and returns the blue of its pixel (1, 0), which identifies the pattern
    // frame: blue 8 means frame 7. It gives -1 when no picture came before the deadline or the PNG
    // does not decode.
    const auto blue_of = [&](const Ident& ident) -> int {
        const Captured picture = capture_until_image(engine, ident);
        if (picture.png.empty()) return -1;
        const auto image = vudo_image_buffer::BufferedImage::from_img_buffer(picture.png);
        return image ? image->img_rgba_raw_buffer()[6] : -1;
    };
    // Each row is one frame and the state of all three channels after it. Row three, for example,
    // sends alice frame 7: her blue becomes 8 while bob keeps the 6 of his frame 5 and the camera
    // still has no picture.
    const struct {
        const char* user;  // empty: a local frame
        std::uint32_t number;
        int alice, bob, camera;  // the blue each channel shows afterwards, -1 before its first
    } frames[] = {
        {"alice", 3, 4, -1, -1},  {"bob-the-second", 5, 4, 6, -1},   {"alice", 7, 8, 6, -1},
        {"", 9, 8, 6, 10},        {"bob-the-second", 11, 8, 12, 10}, {"", 13, 8, 12, 14},
        {"alice", 15, 16, 12, 14}};
    // The frames are delivered one after another from this thread, so anything the adapter
    // remembers per thread about the last stream is put to the test at each change of stream.
    for (const auto& f : frames) {
        trtc::TRTCVideoFrame frame = pattern_frame(pixels, f.number);
        bool rendered = false;
        // An empty user name, tested by its first character, selects the local render callback in
        // place of a remote one.
        for (trtc::ITRTCCloud* cloud : trtc::standin::live_sub_clouds())
            rendered = (*f.user ? trtc::standin::render_remote_frame(
                                      cloud, f.user, trtc::TRTCVideoStreamTypeBig, &frame)
                                : trtc::standin::render_local_frame(cloud, &frame)) ||
                       rendered;
        ASSERT_TRUE(rendered) << f.number;
        // A channel without a frame yet (-1) is not read: its read-back waits for the deadline.
        for (const auto& [ident, blue] :
             {std::pair{&alice, f.alice}, std::pair{&bob, f.bob}, std::pair{&camera, f.camera}})
            if (blue >= 0) {
                // All channels that have a picture are compared after each frame, not just the one
                // filled, since an unchanged neighbour is half of what the test claims.
                EXPECT_EQ(blue_of(*ident), blue) << "after frame " << f.number;
            }
    }
    delete_instance(engine, index);
}

// Covers the life of a capture thread: it sends the segment's bytes unchanged, a second start
// leaves it running, and once a disable has returned no further frame of that stream appears.
TEST_F(TrtcAdapterFrames, Command31SendsTheSegmentsBytesAndADisableJoinsTheThread) {
    const std::uint64_t engine = new_engine();
    const std::uint32_t index = new_instance(engine);
    const std::vector<std::uint8_t> pixels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Two by two pixels of four bytes make the sixteen bytes above, all different, so any shift or
    // swap of bytes on the way shows.
    write_segment(engine, index, 2, 2, pixels);
    trtc::standin::clear_custom_frames();
    trtc::standin::clear_call_log();
    ASSERT_EQ(capture_31(engine, index, true, 60), "");
    EXPECT_EQ(lines_with("enableCustomVideoCapture stream: 0, enable: true"), 1u);
    // The segment is written once, yet three frames are awaited: the thread sends the current
    // content again at each tick and does not wait for a change.
    ASSERT_TRUE(trtc::standin::wait_custom_frames(3, kDeadline));
    for (const auto& frame : trtc::standin::custom_frames()) {
        EXPECT_EQ(frame.width, 2u);
        EXPECT_EQ(frame.height, 2u);
        EXPECT_EQ(std::vector<std::uint8_t>(frame.pixels.begin(), frame.pixels.end()), pixels);
    }
    // A second start keeps the running capture; the other stream runs a thread of its own.
    EXPECT_EQ(capture_31(engine, index, true, 10), "");
    // The disable returns after the thread has been joined, so the count read next is final for
    // this stream. Reading it earlier could miss a frame still under way.
    ASSERT_EQ(capture_31(engine, index, false), "");
    const std::size_t after_disable = trtc::standin::custom_frame_count();
    EXPECT_EQ(lines_with("enableCustomVideoCapture stream: 0, enable: false"), 1u);
    // Another capture's frames prove time passed: the disabled one sent nothing more.
    ASSERT_EQ(capture_31(engine, index, true, 60, 2), "");
    // Waits on an absolute count, three more than at the disable. The sub stream's thread provides
    // these, which shows without a fixed sleep that a leftover big-stream thread would have had
    // time to send.
    ASSERT_TRUE(trtc::standin::wait_custom_frames(after_disable + 3, kDeadline));
    ASSERT_EQ(capture_31(engine, index, false, 60, 2), "");
    const std::size_t total = trtc::standin::custom_frame_count();
    const auto newest = trtc::standin::custom_frames();
    // Walks over the frames sent since the disable, at the end of the list. With 20 sent in all
    // and 15 at the disable these are the last 5; min keeps the start from going below 0 if the
    // list holds fewer than that.
    for (std::size_t n = newest.size() - std::min(newest.size(), total - after_disable);
         n < newest.size(); ++n)
        EXPECT_EQ(newest[n].stream, trtc::TRTCVideoStreamTypeSub);
    // Disabling what is not captured still switches the cloud and answers Success.
    EXPECT_EQ(capture_31(engine, index, false, 60, 1), "");
    EXPECT_EQ(lines_with("enableCustomVideoCapture stream: 1, enable: false"), 1u);
    delete_instance(engine, index);
}

// Two captures run side by side and are told apart by frame width: the held segment is first 2 and
// later 3 pixels wide, the running one 1.
TEST_F(TrtcAdapterFrames, AnUnfinishedSegmentSendsNothingAndADeletedInstanceStopsSending) {
    const std::uint64_t engine = new_engine();
    const std::uint32_t held = new_instance(engine);
    const std::uint32_t running = new_instance(engine);
    // The held segment's marker stays 0, as while a writer copies.
    write_segment(engine, held, 2, 1, std::vector<std::uint8_t>(8, 7));
    {
        // Opens the segment by name, as a second writer would, to change its header directly;
        // write_frame_to_shm leaves behind a finished frame.
        const int fd = shm_open(shm_utils::segment_name(engine, held).c_str(), O_RDWR, 0);
        ASSERT_GE(fd, 0);
        // Twenty bytes reach just to the end of the marker, which takes the four bytes from offset
        // 16.
        void* mapped = mmap(nullptr, 20, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ASSERT_NE(mapped, MAP_FAILED);
        std::memset(static_cast<std::uint8_t*>(mapped) + 16, 0, 4);
        munmap(mapped, 20);
        close(fd);
    }
    write_segment(engine, running, 1, 1, {9, 9, 9, 9});
    trtc::standin::clear_custom_frames();
    // The held capture is started first, so that by the time five frames of the other one have
    // come it has had at least as long to send one.
    ASSERT_EQ(capture_31(engine, held, true, 60), "");
    ASSERT_EQ(capture_31(engine, running, true, 60), "");
    ASSERT_TRUE(trtc::standin::wait_custom_frames(5, kDeadline));
    for (const auto& frame : trtc::standin::custom_frames()) EXPECT_EQ(frame.width, 1u);

    // The running instance is deleted while it captures: nothing of it is sent afterwards.
    delete_instance(engine, running);
    const std::size_t after_delete = trtc::standin::custom_frame_count();
    // Writing the frame anew sets the marker again. The held capture has been running all along
    // and now begins to send, without another start; its frames are 3 wide (3 * 1 * 4 = 12 bytes).
    write_segment(engine, held, 3, 1, std::vector<std::uint8_t>(12, 5));
    ASSERT_TRUE(trtc::standin::wait_custom_frames(after_delete + 3, kDeadline));
    const auto newest = trtc::standin::custom_frames();
    const std::size_t since = trtc::standin::custom_frame_count() - after_delete;
    for (std::size_t n = newest.size() - std::min(newest.size(), since); n < newest.size(); ++n)
        EXPECT_EQ(newest[n].width, 3u);
    delete_instance(engine, held);
}

// Command 100 loads the image named by the environment, writes it into a channel and reads it
// back, reporting through the log alone. The test checks the log's lines, the stored pixels, and
// then three ways in which loading the image can fail.
TEST_F(TrtcAdapterFrames, Command100WritesTheTestImagePremultipliedAndReadsItBack) {
    // Opaque red, half-transparent (200, 100, 50), transparent white, opaque blue, in RGBA.
    const std::vector<std::uint8_t> rgba{255, 0,   0,   255, 200, 100, 50,  128,
                                         255, 255, 255, 0,   0,   0,   255, 255};
    const auto picture = vudo_image_buffer::BufferedImage::from_rgba8_raw_buffer(rgba, 2, 2);
    ASSERT_TRUE(picture.has_value());
    const auto png = picture->save_to_png_buffer();
    ASSERT_TRUE(png.has_value());
    // The process id keeps apart copies of this program that run at the same time.
    const std::string path = "/tmp/trtc-frames-test-image-" + std::to_string(getpid()) + ".png";
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(png->data(), 1, png->size(), file);
        std::fclose(file);
    }
    // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread reads the environment meanwhile.
    ::setenv("TRTC_TEST_IMAGE_PATH", path.c_str(), 1);

    const std::uint64_t engine = new_engine();
    new_instance(engine);
    // The command's image is read back below from the screen channel of index 1, so that channel
    // has to be allocated before the command runs.
    ASSERT_EQ(alloc(engine, screen_ident(1)), "");
    std::vector<std::uint8_t> reply;
    std::string out = stdout_of([&] { reply = send_test_log_info(); });
    // The helper fills the reply with one byte beforehand, so empty here means that a reply came
    // and carried nothing.
    EXPECT_TRUE(reply.empty());
    EXPECT_NE(out.find("[test_log_info] engine: 0x"), std::string::npos) << out;
    EXPECT_NE(out.find(", instances: 1"), std::string::npos);
    EXPECT_NE(out.find("[test_log_info] instance: 0, render_ident: "), std::string::npos);
    EXPECT_NE(out.find("[trtc_test][fn:testWriteShm]write shm ok, size: 2x2"), std::string::npos);
    EXPECT_NE(out.find("[trtc_test][fn:testReadShm]read shm ok, png bytes: "), std::string::npos);

    client::to_tencent_live_17_capture_frame_to_png_buffer_tencent::
        ToTencentLive17CaptureFrameToPngBufferTencentRequest capture;
    capture.engine_pointer = engine;
    capture.capturing_shared_memory_ident = {screen_ident(1)};
    // One request is enough and no polling is needed: the log captured above has already shown the
    // image written and read when command 100 returned.
    const auto response = send<17>(capture);
    const auto& state = response.to_tencent_live_response_either_state_data_17;
    ASSERT_EQ(failure_of(state), "");
    const auto& element =
        std::get<to_tencent_live_response_either_state_data_17::SuccessTencentLive17Response>(
            *state)
            .value.image_png_array_message.image_png_vec_result.at(0);
    // Worked example for the second pixel: 200 * 128 / 255 is 100.4, 100 * 128 / 255 is 50.2 and
    // 50 * 128 / 255 is 25.1, stored as 100, 50 and 25. Alpha 255 leaves a colour as it is; alpha
    // 0 turns the white into four zeros.
    const auto stored = vudo_image_buffer::BufferedImage::from_img_buffer(
        std::get<image_png_response_either_data::ProtoImagePngWithRotationBuffer>(
            *element.image_png_response_either_data)
            .value.proto_image_png_buffer);
    ASSERT_TRUE(stored.has_value());
    // The channel holds the picture with its colours premultiplied by their alpha.
    EXPECT_EQ(
        stored->img_rgba_raw_buffer(),
        (std::vector<std::uint8_t>{255, 0, 0, 255, 100, 50, 25, 128, 0, 0, 0, 0, 0, 0, 255, 255}));

    // Without a usable image only the load fails; the read-back still answers what the store
    // holds.
    struct Case {
        // An empty string differs from null: it creates a file of length zero, which is reported
        // as empty and not as impossible to open.
        const char* content;  // null: no file
        // The beginning of the loader's message; the image's path follows it directly in the log.
        const char* failure;
    };
    for (const Case& c : {Case{nullptr, "open file failed: "}, Case{"", "empty file: "},
                          Case{"not a picture", "not a png file: "}}) {
        // Removes the file of the round before, or the valid PNG in the first round, so that the
        // null case really finds no file.
        std::remove(path.c_str());
        if (c.content) {
            FILE* file = std::fopen(path.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fputs(c.content, file);
            std::fclose(file);
        }
        out = stdout_of([&] { send_test_log_info(); });
        EXPECT_NE(out.find(std::string("[trtc_test][fn:load_png_bgra]") + c.failure + path),
                  std::string::npos)
            << c.failure << out;
        EXPECT_NE(out.find("[trtc_test][fn:testWriteShm]load_png_bgra failed: " + path),
                  std::string::npos);
        // The channel still holds the picture written before the loop, because a failed load stops
        // before anything is written.
        EXPECT_NE(out.find("[trtc_test][fn:testReadShm]read shm ok, png bytes: "),
                  std::string::npos);
    }
    std::remove(path.c_str());
    // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread reads the environment meanwhile.
    ::unsetenv("TRTC_TEST_IMAGE_PATH");
}

// The same commands where the command hub, or the frame store, cannot be reached.
using TrtcAdapterFramesNoHub = StagedTest<Beside::StoreOnly>;
using TrtcAdapterFramesNoStore = StagedTest<Beside::HubOnly>;
using TrtcAdapterFramesOddHub = StagedTest<Beside::OddHub>;

// Starts the other stages' copies, so one run of this program covers all four. The path of each
// copy is a build definition.
TEST(TrtcAdapterFramesStages, TheCopiesBesideOnlyOneOfTheTwoPass) {
    // Keeps a copy that is started without a filter from starting the copies again in its turn.
    if (beside() != Beside::HubAndStore) GTEST_SKIP() << "this is a copy";
    for (const std::string& command :
         {std::string(NO_HUB_STAGE_TESTS) + " --gtest_filter='TrtcAdapterFramesNoHub.*'",
          std::string(NO_STORE_STAGE_TESTS) + " --gtest_filter='TrtcAdapterFramesNoStore.*'",
          std::string(ODD_HUB_STAGE_TESTS) + " --gtest_filter='TrtcAdapterFramesOddHub.*'"}) {
        // The shell's status is 0 only if the copy exits with 0, which gtest does when none of its
        // tests failed. The filter is quoted in the command so that the shell does not expand its
        // asterisk.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
}

// The hub is asked before the render callback is registered. When the forwarder answers -1 the
// command stops there, so carol gets an error and no callback.
TEST_F(TrtcAdapterFramesNoHub, SharedMemoryCommandsAnswerTheUnreachableHubAndRegisterNothing) {
    const std::uint64_t engine = new_engine();
    const std::uint32_t index = new_instance(engine);
    trtc::standin::clear_call_log();
    EXPECT_EQ(alloc(engine, remote_ident(index, "carol")),
              "plugin_g_trtc_adapter_12_5_shared_memory_wrapped_command err: -1");
    EXPECT_EQ(lines_with("setRemoteVideoRenderCallback"), 0u);
    delete_instance(engine, index);
}

// Local frames pass through the hub's processing once it is switched on. Here that hand-off cannot
// be reached, and the frame has to go on into the store with its own pixels.
TEST_F(TrtcAdapterFramesNoHub, ProcessedFramesPassUnchangedWhenTheHubCannotBeReached) {
    const std::uint64_t engine = new_engine();
    const std::uint32_t index = new_instance(engine);
    const std::vector<std::uint8_t> ident = camera_ident(index).encode_to_vec();
    std::vector<std::uint8_t> allocated;
    // The channel is inserted in the store directly, since command 15 goes through the hub and
    // would fail in this stage.
    ASSERT_EQ(plugin_r_frame_store_12_0_shared_memory_writer_insert(ident.data(), ident.size(),
                                                                    &allocated, &keep),
              0);

    ::vudo_google_proto::generic_shared::defined_ident::process_enabled_info::ProcessEnabledInfo
        enabled;
    // Alternative 1 of the engine pointer is the Tencent one; it has to name the engine that owns
    // the instance in the ident set below.
    std::get<engine_pointer_either_data::EnginePointerTencent>(
        enabled.engine_pointer_either_data.emplace(std::in_place_index<1>))
        .value = engine;
    enabled.enabled_ident = camera_ident(index);
    const std::vector<std::uint8_t> switch_on = enabled.encode_to_vec();
    trtc::standin::clear_call_log();
    // Processing is switched on before the preview starts, so the first frame read back has
    // already gone that way.
    ASSERT_EQ(
        plugin_r_trtc_adapter_20_0_allow_process_video_buffer(switch_on.data(), switch_on.size()),
        0);
    EXPECT_EQ(lines_with("enableLocalVideoCustomProcess enable: true"), 1u);

    client::to_tencent_live_12_change_video_view_state::ToTencentLive12ChangeVideoViewStateRequest
        preview;
    preview.engine_pointer_info.engine_pointer = engine;
    preview.engine_pointer_info.instance_index = index;
    namespace view = client::to_tencent_live_12_change_video_view_state::
        to_tencent_live12_change_video_view_state_request;
    preview.change_video_view_either_data.emplace(
        std::in_place_index<::vudo_google_proto::kOneofIndexOf<
            view::change_video_view_either_data::StartDataLocalPreview,
            view::ChangeVideoViewEitherData>>);
    ASSERT_EQ(failure_of(send<12>(preview).to_tencent_live_response_either_state_data_12), "");

    std::vector<std::uint8_t> png;
    // The same polling as capture_until_image, but through the store's own entry: command 17 is
    // answered by way of the hub, which is not there.
    for (const auto until = std::chrono::steady_clock::now() + kDeadline;
         png.empty() && std::chrono::steady_clock::now() < until;) {
        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(plugin_r_frame_store_12_3_shared_memory_writer_read_data(
                      ident.data(), ident.size(), &bytes, &keep),
                  0);
        const auto element = ImageElement::decode(bytes);
        ASSERT_TRUE(element.has_value());
        const auto& result = element->image_png_response_either_data;
        if (result && result->index() == 0)
            png = std::get<image_png_response_either_data::ProtoImagePngWithRotationBuffer>(*result)
                      .value.proto_image_png_buffer;
        if (png.empty()) std::this_thread::yield();
    }
    ASSERT_FALSE(png.empty());
    const auto image = vudo_image_buffer::BufferedImage::from_img_buffer(png);
    ASSERT_TRUE(image.has_value());
    // The pattern, not the untouched zeros of the cloud's processing buffer.
    const std::vector<std::uint8_t> rgba = image->img_rgba_raw_buffer();
    EXPECT_EQ(rgba[4], 1);
    EXPECT_EQ(rgba[7], 255);
    delete_instance(engine, index);
}

// Here the hub is reachable but its calls to the store fail with -1. Its Failed text is handed on
// in the adapter's answer for allocation, removal and read-back.
TEST_F(TrtcAdapterFramesNoStore, TheHubsFailuresAreAnsweredAndARemoteUserIsStillRegistered) {
    const std::uint64_t engine = new_engine();
    const std::uint32_t index = new_instance(engine);
    trtc::standin::clear_call_log();
    EXPECT_EQ(alloc(engine, remote_ident(index, "dave")),
              "plugin_r_frame_store_12_0_shared_memory_writer_insert result: -1");
    // Unlike with an unreachable hub, the hub did answer, and any answer with a state, Failed
    // included, lets the allocation go on to the registration.
    EXPECT_EQ(lines_with("setRemoteVideoRenderCallback dave format: 3, type: 1"), 1u);

    client::to_tencent_live_16_remove_shared_memory_tencent::
        ToTencentLive16RemoveSharedMemoryTencentRequest remove;
    remove.engine_pointer = engine;
    remove.removing_shared_memory_ident = camera_ident(index);
    EXPECT_EQ(failure_of(send<16>(remove).to_tencent_live_response_either_state_data_16),
              "plugin_r_frame_store_12_1_shared_memory_writer_remove result: -1");

    // An empty list asks the store for its channels, which fails.
    client::to_tencent_live_17_capture_frame_to_png_buffer_tencent::
        ToTencentLive17CaptureFrameToPngBufferTencentRequest capture;
    capture.engine_pointer = engine;
    EXPECT_NE(
        failure_of(send<17>(capture).to_tencent_live_response_either_state_data_17)
            .find("plugin_r_frame_store_12_5_shared_memory_writer_ident_vector_filled error: -1"),
        std::string::npos);
    delete_instance(engine, index);
}

// Local frames keep coming while each write to the store fails, and the failure has to appear in
// the log with the channel's ident. The number of lines is not checked, as the throttling decides
// it.
TEST_F(TrtcAdapterFramesNoStore, LocalFramesThatCannotReachTheStoreAreLoggedThrottled) {
    const std::uint64_t engine = new_engine();
    const std::uint32_t index = new_instance(engine);
    client::to_tencent_live_12_change_video_view_state::ToTencentLive12ChangeVideoViewStateRequest
        preview;
    preview.engine_pointer_info.engine_pointer = engine;
    preview.engine_pointer_info.instance_index = index;
    namespace view = client::to_tencent_live_12_change_video_view_state::
        to_tencent_live12_change_video_view_state_request;
    preview.change_video_view_either_data.emplace(
        std::in_place_index<::vudo_google_proto::kOneofIndexOf<
            view::change_video_view_either_data::StartDataLocalPreview,
            view::ChangeVideoViewEitherData>>);
    trtc::standin::set_custom_loopback(false);
    // ASSERT inside this function leaves the lambda only; the test itself goes on, and stdout_of
    // still puts the standard output back.
    const std::string out = stdout_of([&] {
        ASSERT_EQ(failure_of(send<12>(preview).to_tencent_live_response_either_state_data_12), "");
        // Custom frames of the big stream loop back into the render observer: a count to wait on.
        trtc::standin::set_custom_loopback(true);
        // The capture below reads this segment, so it has to exist before frames can be waited
        // for.
        write_raw(engine, index);
        ASSERT_EQ(capture_31(engine, index, true, 60), "");
        // Counts from the present number, as this test does not clear the list of custom frames:
        // three more must arrive, each looped back into the render observer and so into a failing
        // write.
        ASSERT_TRUE(
            trtc::standin::wait_custom_frames(trtc::standin::custom_frame_count() + 3, kDeadline));
        // Ends the capture thread while the output is still being collected, before the loopback
        // it feeds is switched off.
        ASSERT_EQ(capture_31(engine, index, false), "");
        trtc::standin::set_custom_loopback(false);
    });
    EXPECT_NE(
        out.find("plugin_g_trtc_adapter_12_2_shared_memory_writer_write_data err: -1, ident: "),
        std::string::npos);
    // The ident is logged in readable form; a local frame without screen sharing belongs to the
    // camera's channel.
    EXPECT_NE(out.find("TencentDeviceField(TencentCamera)"), std::string::npos);
    // This fixture is a plain StagedTest without the clean-up of TrtcAdapterFrames, so the segment
    // written by write_raw is unlinked by hand.
    shm_unlink(shm_utils::segment_name(engine, index).c_str());
    delete_instance(engine, index);
}

// Runs the allocation, removal and read-back commands against each kind of odd answer. The hub
// plug-in reads its mode from the environment at each call and lives in this process, so setenv
// takes effect between two rounds.
TEST_F(TrtcAdapterFramesOddHub, AnswersWithoutTheCommandsStateAreNotSetAndFailedOnesCarryTheText) {
    const std::uint64_t engine = new_engine();
    const std::uint32_t index = new_instance(engine);
    client::to_tencent_live_16_remove_shared_memory_tencent::
        ToTencentLive16RemoveSharedMemoryTencentRequest remove;
    remove.engine_pointer = engine;
    remove.removing_shared_memory_ident = camera_ident(index);
    client::to_tencent_live_17_capture_frame_to_png_buffer_tencent::
        ToTencentLive17CaptureFrameToPngBufferTencentRequest capture;
    capture.engine_pointer = engine;
    struct Case {
        // Value of ODD_HUB_ANSWER for the round.
        const char* mode;
        // The failure texts expected from commands 15, 16 and 17, in that order.
        std::string alloc, remove, capture;
    };
    // The number that follows is the hub's own command number, not the adapter's: 11 for the
    // allocation, 12 for the removal and 13 for the read-back.
    const std::string not_set = "TO_SHARED_MEMORY_RESPONSE_EITHER_STATE_DATA_";
    // No reply, another command's answer, an answer without state and undecodable bytes all end in
    // the same text, because in none of them is the awaited command's state set. "failed" is the
    // one mode that sets it, and its message comes through unchanged.
    for (const Case& c : {
             Case{"none", not_set + "11_NOT_SET err", not_set + "12_NOT_SET err",
                  not_set + "13_NOT_SET err"},
             Case{"other", not_set + "11_NOT_SET err", not_set + "12_NOT_SET err",
                  not_set + "13_NOT_SET err"},
             Case{"stateless", not_set + "11_NOT_SET err", not_set + "12_NOT_SET err",
                  not_set + "13_NOT_SET err"},
             Case{"garbage", not_set + "11_NOT_SET err", not_set + "12_NOT_SET err",
                  not_set + "13_NOT_SET err"},
             Case{"failed", "odd hub refused", "odd hub refused", "odd hub refused"},
         }) {
        // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread reads the environment meanwhile.
        ::setenv("ODD_HUB_ANSWER", c.mode, 1);
        // Cleared in each round, so that a registration made in one mode is not counted in the
        // next.
        trtc::standin::clear_call_log();
        EXPECT_EQ(alloc(engine, remote_ident(index, "erin")), c.alloc) << c.mode;
        // Only an answer of the hub goes on to the registration.
        EXPECT_EQ(lines_with("setRemoteVideoRenderCallback erin"),
                  c.alloc == "odd hub refused" ? 1u : 0u)
            << c.mode;
        EXPECT_EQ(failure_of(send<16>(remove).to_tencent_live_response_either_state_data_16),
                  c.remove)
            << c.mode;
        EXPECT_EQ(failure_of(send<17>(capture).to_tencent_live_response_either_state_data_17),
                  c.capture)
            << c.mode;
    }
    // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread reads the environment meanwhile.
    ::unsetenv("ODD_HUB_ANSWER");
    delete_instance(engine, index);
}

// Checks the log of custom capture: rates outside the accepted range are replaced by 10, a second
// start of a running stream is reported and changes nothing, and each stream starts and stops on
// its own. No segment is written, as starting a capture does not need one.
TEST_F(TrtcAdapterFrames, Command31LogsItsPaceAndKeepsARunningCapture) {
    const std::uint64_t engine = new_engine();
    const std::uint32_t index = new_instance(engine);
    const std::string source = "[tencent_rtc_engine_31_custom_video_capture]";
    // The segment's key as the log writes it, the engine in hexadecimal and the index in decimal:
    // engine 0x1f with index 2 gives "1f_2".
    const std::string segment = fmt_hex(engine) + "_" + std::to_string(index);
    std::string out = stdout_of([&] {
        ASSERT_EQ(capture_31(engine, index, true, 0), "");
        // 61 is just above the highest rate used here without complaint, 60. The rate is checked
        // before the running capture is noticed, so this call logs both the replaced rate and
        // "already started".
        ASSERT_EQ(capture_31(engine, index, true, 61), "");
        ASSERT_EQ(capture_31(engine, index, true, 60, 2), "");
        ASSERT_EQ(capture_31(engine, index, false), "");
        ASSERT_EQ(capture_31(engine, index, false, 60, 2), "");
    });
    // Each line is searched for on its own, so their order is not checked: the lines of the
    // capture threads may fall between those of the commands.
    for (const std::string& line : {
             source + "[fn:c_tencent_31_custom_video_capture]invalid fps: 0, use default: 10",
             source +
                 "[fn:startCustomVideoCapture]custom video capture enabled, fps:10, "
                 "stream_type:0, shm_key:" +
                 segment,
             source + "[fn:c_tencent_31_custom_video_capture]invalid fps: 61, use default: 10",
             source + "[fn:startCustomVideoCapture]already started, stream_type:0",
             source +
                 "[fn:startCustomVideoCapture]custom video capture enabled, fps:60, "
                 "stream_type:2, shm_key:" +
                 segment,
             source + "[fn:stopCustomVideoCapture]stopped, stream_type:0",
             source + "[fn:startCustomVideoCapture]thread exit, stream_type:2",
             source + "[fn:stopCustomVideoCapture]stopped, stream_type:2",
         }) {
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    }
    delete_instance(engine, index);
}
