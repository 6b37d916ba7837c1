// The frame store plug-in as its callers reach it: through the proxy stubs, which load the
// built library beside this program and hand it this process's registry. Channels are inserted,
// written, read back as PNG (checked by pngcheck and a decoder of our own in python3) and
// listed; a reader process follows a channel through its render view.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "child_process.hpp"
#include "frame_store/frame_shared_memory_manager.hpp"
#include "programs/test_frame.hpp"
#include "proto_google_orrin/business/shared_memory_proto/image_png_buffer_array_with_ident.msg.hpp"
#include "proto_google_orrin/business/shared_memory_proto/shared_memory_alloc_result.msg.hpp"
#include "proto_google_orrin/command/module_live_custom_private/to_shared_memory_client/to_shared_memory_13_capture_frame_to_png_buffer.msg.hpp"
#include "shm_test_support.hpp"
#include "test_support.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"
#include "vizuzaror_base/texts/url_safe_hex.hpp"
#include "vudo_base/error_printer_limit.hpp"
#include "vudo_base/plugin_entry_points.hpp"

using vudo_shared_memory::ProtoSharedMemoryIdent;

namespace {

namespace ident_ns = ::vudo_google_proto::generic_shared::defined_ident::proto_shared_memory_ident::
    proto_shared_memory_ident;
using AllocResult = ::vudo_google_proto::business::shared_memory_proto::shared_memory_alloc_result::
    SharedMemoryAllocResult;
namespace alloc_ns = ::vudo_google_proto::business::shared_memory_proto::
    shared_memory_alloc_result::shared_memory_alloc_result::reader_alloc_either_data_result;
using Element =
    ::vudo_google_proto::business::shared_memory_proto::image_png_buffer_array_with_ident::
        image_png_buffer_array_with_ident::ImagePngBufferWithIdentElement;
namespace element_ns =
    ::vudo_google_proto::business::shared_memory_proto::image_png_buffer_array_with_ident::
        image_png_buffer_array_with_ident::image_png_buffer_with_ident_element;
using CaptureRequest = ::vudo_google_proto::command::module_live_custom_private::
    to_shared_memory_client::to_shared_memory_13_capture_frame_to_png_buffer::
        ToSharedMemory13CaptureFrameToPngBufferRequest;

// The plug-in's entries. The library is loaded and handed this process's registry by a proxy
// stub (the host's warm-up call); the stubs answer only whether an entry ran, so the entries'
// own answers are read through their symbols in the loaded library.
struct Entries {
    decltype(&plugin_c_frame_store_12_0_shared_memory_writer_insert) insert;
    decltype(&plugin_c_frame_store_12_1_shared_memory_writer_remove) remove;
    decltype(&plugin_c_frame_store_12_2_shared_memory_writer_write_data) write;
    decltype(&plugin_c_frame_store_12_3_shared_memory_writer_read_data) read;
    decltype(&plugin_c_frame_store_12_5_shared_memory_writer_ident_vector_filled) list;
    std::int32_t warm_up;

    static const Entries& loaded() {
        static const Entries entries = [] {
            Entries out{};
            out.warm_up = plugin_r_frame_store_12_1_shared_memory_writer_remove(nullptr, 0);
            const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
            const std::string path = self.substr(0, self.rfind('/') + 1) + PLUGIN_FILE;
            void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
            if (!library) return out;
            const auto find = [&](auto& entry, const char* name) {
                entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(
                    dlsym(library, name));
            };
            find(out.insert, "plugin_c_frame_store_12_0_shared_memory_writer_insert");
            find(out.remove, "plugin_c_frame_store_12_1_shared_memory_writer_remove");
            find(out.write, "plugin_c_frame_store_12_2_shared_memory_writer_write_data");
            find(out.read, "plugin_c_frame_store_12_3_shared_memory_writer_read_data");
            find(out.list, "plugin_c_frame_store_12_5_shared_memory_writer_ident_vector_filled");
            return out;
        }();
        return entries;
    }
};

std::int32_t keep(void* ctx, const std::uint8_t* data, std::size_t len) {
    static_cast<std::vector<std::uint8_t>*>(ctx)->assign(data, data + len);
    return 0;
}

std::vector<std::uint8_t> bytes_of(const ProtoSharedMemoryIdent& ident) {
    return ident.encode_to_vec();
}

std::vector<std::uint8_t> insert(const ProtoSharedMemoryIdent& ident) {
    const auto request = bytes_of(ident);
    std::vector<std::uint8_t> reply;
    EXPECT_EQ(Entries::loaded().insert(request.data(), request.size(), &reply, &keep), 0);
    return reply;
}

std::int32_t remove(const ProtoSharedMemoryIdent& ident) {
    const auto request = bytes_of(ident);
    return Entries::loaded().remove(request.data(), request.size());
}

std::int32_t write(const ProtoSharedMemoryIdent& ident, const std::vector<std::uint8_t>& pixels,
                   std::uint32_t width, std::uint32_t height, std::uint32_t rotation = 0,
                   bool is_rgba = true, std::uint32_t bytes_per_pixel = 4) {
    const auto request = bytes_of(ident);
    return Entries::loaded().write(request.data(), request.size(), pixels.data(), width, height,
                                   bytes_per_pixel, rotation, is_rgba);
}

Element read_back(const ProtoSharedMemoryIdent& ident) {
    const auto request = bytes_of(ident);
    std::vector<std::uint8_t> reply;
    EXPECT_EQ(Entries::loaded().read(request.data(), request.size(), &reply, &keep), 0);
    auto element = Element::decode(reply);
    EXPECT_TRUE(element);
    return element ? *element : Element{};
}

ProtoSharedMemoryIdent vidoz_ident(std::uint32_t user) {
    ProtoSharedMemoryIdent ident;
    ident_ns::VidozMemoryInfo info;
    info.vidoz_shared_memory_either_data_type =
        ident_ns::vidoz_memory_info::vidoz_shared_memory_either_data_type::VidozRemoteUserIdField{
            user};
    ident.shared_memory_type_either_data =
        ident_ns::shared_memory_type_either_data::VidozDataMemoryInfo{info};
    return ident;
}

ProtoSharedMemoryIdent generic_ident(std::uint32_t instance) {
    ProtoSharedMemoryIdent ident;
    ident_ns::GenericVideoSourceInfo info;
    info.instance_index = instance;
    ident.shared_memory_type_either_data =
        ident_ns::shared_memory_type_either_data::GenericDataMemoryInfo{info};
    return ident;
}

std::string run(const std::string& command) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    std::string out;
    char chunk[512];
    for (std::size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
    out += "exit " + std::to_string(pclose(pipe));
    return out;
}

// Writes into a scratch directory that goes when the test program ends.
std::string write_file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    static const test_support::ScratchDirectory scratch;
    const std::string path = scratch / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

// A picture whose every pixel differs from its neighbours, as RGBA.
std::vector<std::uint8_t> picture(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> rgba(std::size_t{width} * height * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<std::uint8_t>(i * 7 + i / 4);
    return rgba;
}

std::vector<std::uint8_t> swapped_red_blue(std::vector<std::uint8_t> pixels) {
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
    return pixels;
}

}  // namespace

// Must run first: nothing before it has made the manager.
TEST(FrameStorePlugin, AWarmUpRemoveIsRefusedBeforeAnythingIsMade) {
    const Entries& entries = Entries::loaded();
    EXPECT_EQ(entries.warm_up, 0);
    ASSERT_TRUE(entries.insert && entries.remove && entries.write && entries.read && entries.list);
    EXPECT_EQ(entries.remove(nullptr, 0), -110);
    const std::uint8_t one = 0;
    EXPECT_EQ(entries.remove(&one, 0), -111);
    auto manager =
        vizuzaror_base::GlobalRefSync::lookup_ref_sync<frame_store::FrameSharedMemoryManager>();
    EXPECT_FALSE(manager);
}

TEST(FrameStorePlugin, InsertAnswersNewThenExistingReaderInformation) {
    const auto ident = shm_test::tencent_ident(40);
    const auto first = insert(ident);
    const auto second = insert(ident);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(first[0], 0x22);
    EXPECT_EQ(second[0], 0x1A);
    auto made = AllocResult::decode(first);
    auto again = AllocResult::decode(second);
    ASSERT_TRUE(made && again);
    EXPECT_EQ(
        std::get<alloc_ns::NewReaderNecessaryInfo>(*made->reader_alloc_either_data_result).value,
        std::get<alloc_ns::AlreadyExistInfo>(*again->reader_alloc_either_data_result).value);
    // protoc reads the answer as the schema says.
    const std::string decoded =
        run(std::string("protoc --proto_path=") + PROTO_ROOT +
            " --decode=business.shared_memory_proto."
            "shared_memory_alloc_result.SharedMemoryAllocResult proto_google_orrin/business/"
            "shared_memory_proto/shared_memory_alloc_result.proto < " +
            write_file("alloc.bin", first));
    EXPECT_TRUE(shm_test::contains(decoded, "new_reader_necessary_info {")) << decoded;
    EXPECT_TRUE(shm_test::contains(decoded, "instance_index: 40")) << decoded;
    EXPECT_TRUE(shm_test::contains(decoded, "exit 0")) << decoded;
    EXPECT_EQ(remove(ident), 0);
    EXPECT_EQ(insert(ident)[0], 0x22);
    EXPECT_EQ(remove(ident), 0);
}

TEST(FrameStorePlugin, WritesNeedAChannelAndMayChangeSize) {
    const auto ident = shm_test::tencent_ident(41);
    const auto large = picture(1280, 720);
    const auto small = picture(640, 360);
    EXPECT_EQ(write(ident, large, 1280, 720), -1);
    insert(ident);
    EXPECT_EQ(write(ident, large, 1280, 720), 0);
    EXPECT_EQ(write(ident, small, 640, 360), 0);
    // A size past what the channel takes is refused before the pixels are read.
    EXPECT_EQ(write(ident, small, 0x10000, 0x10000, 0, true, 4), -1);
    EXPECT_EQ(write(ident, small, 0xFFFFFFFF, 0xFFFFFFFF, 0, true, 0xFFFFFFFF), -1);
    EXPECT_EQ(remove(ident), 0);
    EXPECT_EQ(write(ident, small, 640, 360), -1);
    EXPECT_EQ(remove(ident), 0);
}

// The writes of the adapters carry the key of the channel's identifier; bytes of another encoding
// of it (its index after its device) reach the same channel and count in the same frame samples,
// and bytes that are no identifier fail.
TEST(FrameStorePlugin, WritesUnderAnyEncodingOfAnIdentifierFillItsChannelAndItsSamples) {
    const auto ident = shm_test::tencent_ident(48);
    insert(ident);
    const auto frame = picture(16, 16);
    const std::vector<std::uint8_t> key = ident.encode_to_vec();
    // {12: {3: 48, 15: device}} with the device's field first.
    ASSERT_EQ(key.size(), 6u);
    const std::vector<std::uint8_t> reordered = {key[0], key[1], key[4], key[5], key[2], key[3]};
    ASSERT_NE(key, reordered);
    const auto same = ProtoSharedMemoryIdent::decode(reordered);
    ASSERT_TRUE(same);
    ASSERT_EQ(*same, ident);
    const std::vector<std::uint8_t> garbage = {0xFF};
    const auto& entries = Entries::loaded();
    for (const auto& [bytes, answer] : {std::pair{&key, 0}, std::pair{&reordered, 0},
                                        std::pair{&key, 0}, std::pair{&garbage, -1}})
        EXPECT_EQ(entries.write(bytes->data(), bytes->size(), frame.data(), 16, 16, 4, 0, true),
                  answer);
    // The plug-in's manager lives in this process's registry.
    const auto samples = frame_store::FrameSharedMemoryManager::manager()->m_samples;
    EXPECT_EQ(vizuzaror_base::park_on_future(samples->sample_count(ident)), 3u);
    EXPECT_EQ(remove(ident), 0);
}

// The repeats of the missing channel's failure recorded in the plug-in's printer (it uses this
// process's registry).
std::size_t recorded_repeats() {
    const auto printer =
        vizuzaror_base::GlobalRefSync::lookup_ref_sync<vudo_base::ErrorPrinterLimit>();
    if (!printer) return 0;
    std::size_t recorded = 0;
    std::lock_guard lock((*printer)->m_center_map->lock);
    for (const auto& [key, center] : (*printer)->m_center_map->map) {
        std::lock_guard center_lock(center->lock);
        for (const auto& [message, stamps] : center->m_message_map)
            if (shm_test::contains(message, "proto ident empty: ") &&
                shm_test::contains(message, "instance_index: 47,"))
                recorded += stamps.size();
    }
    return recorded;
}

// Opens or closes every pass of the plug-in's printer.
void hold_printer_windows(bool passing) {
    const auto windows =
        vizuzaror_base::GlobalRefSync::lookup_ref_sync<vudo_base::AtomicMessagePrint>();
    if (!windows) return;
    std::unique_lock lock((*windows)->m_window_map->lock);
    for (auto& [key, window] : (*windows)->m_window_map->map) window->m_passing = passing;
}

TEST(FrameStorePlugin, WritesWithoutAChannelAreCountedNotPrintedEachTime) {
    const auto ident = shm_test::tencent_ident(47);
    const auto frame = picture(16, 16);
    // The first failure after an idle printer is printed at once (its print task takes it out of
    // the record)...
    hold_printer_windows(false);
    ASSERT_EQ(write(ident, frame, 16, 16), -1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (recorded_repeats() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_EQ(recorded_repeats(), 0u);
    // ...and while its pass pauses (a minute; held open here) the repeats are only counted.
    ASSERT_TRUE(vizuzaror_base::GlobalRefSync::lookup_ref_sync<vudo_base::AtomicMessagePrint>());
    hold_printer_windows(true);
    for (int n = 0; n < 30; ++n) ASSERT_EQ(write(ident, frame, 16, 16), -1);
    EXPECT_EQ(recorded_repeats(), 30u);
}

TEST(FrameStorePlugin, ReadBackIsAPngOfTheWrittenPixels) {
    const auto rgba_ident = shm_test::tencent_ident(42);
    const auto bgra_ident = shm_test::tencent_ident(43);
    insert(rgba_ident);
    insert(bgra_ident);
    const auto rgba = picture(64, 48);
    ASSERT_EQ(write(rgba_ident, rgba, 64, 48, 90, true), 0);
    ASSERT_EQ(write(bgra_ident, swapped_red_blue(rgba), 64, 48, 90, false), 0);
    const Element from_rgba = read_back(rgba_ident);
    const Element from_bgra = read_back(bgra_ident);
    EXPECT_EQ(from_rgba.current_shared_memory_ident, rgba_ident);
    const auto& with_rotation =
        std::get<element_ns::image_png_response_either_data::ProtoImagePngWithRotationBuffer>(
            *from_rgba.image_png_response_either_data)
            .value;
    EXPECT_EQ(with_rotation.image_rotation, 90u);
    EXPECT_FALSE(with_rotation.proto_image_png_rotated_buffer);
    const auto& png = with_rotation.proto_image_png_buffer;
    EXPECT_EQ(
        std::get<
            element_ns::image_png_response_either_deprecated_data::ProtoImagePngBufferDeprecated>(
            *from_rgba.image_png_response_either_deprecated_data)
            .value,
        png);
    EXPECT_EQ(std::get<element_ns::image_png_response_either_data::ProtoImagePngWithRotationBuffer>(
                  *from_bgra.image_png_response_either_data)
                  .value.proto_image_png_buffer,
              png);
    const std::string png_path = write_file("frame.png", png);
    EXPECT_TRUE(shm_test::contains(run("pngcheck " + png_path), "exit 0"));
    EXPECT_EQ(run(std::string("python3 ") + PNG_PIXELS_PY + " " + png_path + " " +
                  write_file("frame.rgba", rgba)),
              "64 48 same\nexit 0");

    // Three bytes a pixel: the image takes four, so the element carries the failure.
    ASSERT_EQ(write(rgba_ident, rgba, 64, 48, 0, true, 3), 0);
    const Element failed = read_back(rgba_ident);
    const auto& text = std::get<element_ns::image_png_response_either_data::ErrorMessage>(
                           *failed.image_png_response_either_data)
                           .value;
    EXPECT_TRUE(shm_test::contains(text, "generate_png_response_element_with_ident error: "));
    EXPECT_TRUE(shm_test::contains(text, "pixel size error: 64 x 48 x 3, frame bytes: 9216"))
        << text;
    EXPECT_EQ(
        std::get<element_ns::image_png_response_either_deprecated_data::ErrorMessageDeprecated>(
            *failed.image_png_response_either_deprecated_data)
            .value,
        text);
    const Element missing = read_back(shm_test::tencent_ident(44));
    ASSERT_TRUE(std::holds_alternative<element_ns::image_png_response_either_data::ErrorMessage>(
        *missing.image_png_response_either_data));
    // The missing channel's identifier, then the empty view.
    const auto& missing_text = std::get<element_ns::image_png_response_either_data::ErrorMessage>(
                                   *missing.image_png_response_either_data)
                                   .value;
    EXPECT_TRUE(shm_test::contains(missing_text, "instance_index: 44,")) << missing_text;
    EXPECT_TRUE(shm_test::contains(missing_text, "value_unwrap_position is empty")) << missing_text;
    EXPECT_EQ(remove(rgba_ident), 0);
    EXPECT_EQ(remove(bgra_ident), 0);
}

TEST(FrameStorePlugin, TheListHoldsVidozTencentAndGenericChannelsInThatOrder) {
    const std::vector<ProtoSharedMemoryIdent> idents = {
        generic_ident(1), shm_test::tencent_ident(45), vidoz_ident(7)};
    for (const auto& ident : idents) insert(ident);
    std::vector<std::uint8_t> reply;
    ASSERT_EQ(Entries::loaded().list(&reply, &keep), 0);
    auto listed = CaptureRequest::decode(reply);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->capturing_shared_memory_ident,
              (std::vector<ProtoSharedMemoryIdent>{idents[2], idents[1], idents[0]}));
    for (const auto& ident : idents) EXPECT_EQ(remove(ident), 0);
    ASSERT_EQ(Entries::loaded().list(&reply, &keep), 0);
    EXPECT_TRUE(reply.empty());
}

TEST(FrameStorePlugin, AReaderProcessFollowsTheStoresFramesAndAKilledOneStopsNothing) {
    const auto ident = shm_test::tencent_ident(46);
    auto made = AllocResult::decode(insert(ident));
    ASSERT_TRUE(made);
    const auto& info =
        std::get<alloc_ns::NewReaderNecessaryInfo>(*made->reader_alloc_either_data_result).value;
    const std::string hex =
        vizuzaror_base::StringByteShip::from_byte_to_string_url_safe(info.encode_to_vec());
    constexpr std::uint64_t kLast = 300;
    shm_test::ChildProcess reader({RENDER_VIEW_READER, hex, std::to_string(kLast)});
    shm_test::ChildProcess killed({RENDER_VIEW_READER, hex, std::to_string(kLast * 10)});
    ASSERT_EQ(reader.read_line_starting("ready"), "ready");
    ASSERT_EQ(killed.read_line_starting("ready"), "ready");
    std::vector<std::uint8_t> frame(320 * 240 * 4);
    for (std::uint64_t sequence = 0; sequence <= kLast; ++sequence) {
        shm_test_frame::fill(frame, sequence);
        if (sequence == kLast / 2) killed.kill_now();
        // A frame is dropped only while every slot is marked; the next one goes.
        while (write(ident, frame, 320, 240) != 0) std::this_thread::yield();
    }
    const auto summary = reader.read_line_starting("reads ");
    ASSERT_TRUE(summary);
    EXPECT_TRUE(shm_test::contains(*summary, " bad 0 backwards 0 last 300")) << *summary;
    EXPECT_EQ(reader.wait(), 0);
    EXPECT_EQ(remove(ident), 0);
}
