// Image requests to cached PNG files, under a work root of the test's own: names checked
// against sha256sum of protoc's encoding of the same request, sizes read back with ImageMagick,
// GETs counted by the loopback server.

#include "vudo_image_proto_buffer/image_data_with_proto_converter.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "stdout_capture.hpp"
#include "support/image_request_test_support.hpp"
#include "support/loopback_http_server.hpp"
#include "support/png_picture.hpp"
#include "support/protoc_request_digest.hpp"
#include "test_support.hpp"
#include "vizuzaror_base/files/platform_env.hpp"

namespace {

using test_support::LoopbackHttpServer;
using test_support::png_of;
using test_support::run_to_end;
using test_support::sha256_of_protoc_image_request;
using vudo_image_proto_buffer::ImageDataWithProtoConverter;
using vudo_image_proto_buffer::ImageProtoRequestData;
namespace parts = vudo_google_proto::generic_shared::defined_ident::image_proto_request_data::
    image_proto_request_data;
namespace choice = parts::create_image_either_data;

// The work root lives in a scratch directory made before any test runs.
const std::string& data_root() {
    static const test_support::ScratchDirectory* root = [] {
        auto* made = new test_support::ScratchDirectory();
        vizuzaror_base::CrossedEnv::set_env("VIRAV_DATA_ROOT", made->path());
        return made;
    }();
    return root->path();
}
const bool kRootSet = !data_root().empty();

ImageProtoRequestData with(parts::CreateImageEitherData either) {
    ImageProtoRequestData request;
    request.create_image_either_data = std::move(either);
    return request;
}

std::string identified_size(const std::string& path) {
    return test_support::run_command(std::string(IMAGEMAGICK_IDENTIFY) + " -format '%w %h' '" +
                                     path + "' 2>/dev/null");
}

std::string file_name(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

TEST(ImageDataWithProtoConverterTest, ALargeDownloadIsStoredShrunkOnceAndRebuiltWhenDamaged) {
    ASSERT_TRUE(kRootSet);
    LoopbackHttpServer server;
    server.route("/big.png", {200, "image/png", png_of(5000, 3000)});
    const std::string url = server.url("/big.png");
    const ImageProtoRequestData request = with(choice::ImgUrl{url});

    auto stored =
        run_to_end(ImageDataWithProtoConverter::disk_file_path_from_image_request(request));
    ASSERT_TRUE(stored.has_value()) << stored.error().detailed();
    EXPECT_EQ(file_name(*stored),
              sha256_of_protoc_image_request("img_url: \"" + url + "\"") + ".png");
    EXPECT_EQ(std::filesystem::path(*stored).parent_path(),
              std::filesystem::path(data_root()) / "shared-file-system" / "virav-data-root" /
                  "cached-data" / "image-class");
    EXPECT_EQ(identified_size(*stored), "4096 2458");
    EXPECT_EQ(server.count_of("/big.png"), 1u);

    // A hit answers the same path without a GET.
    auto again =
        run_to_end(ImageDataWithProtoConverter::disk_file_path_from_image_request(request));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, *stored);
    EXPECT_EQ(server.count_of("/big.png"), 1u);

    // A damaged file is built again, and no temporary file stays beside it.
    test_support::write_text(*stored, "not a picture");
    auto rebuilt =
        run_to_end(ImageDataWithProtoConverter::disk_file_path_from_image_request(request));
    ASSERT_TRUE(rebuilt.has_value()) << rebuilt.error().detailed();
    EXPECT_EQ(*rebuilt, *stored);
    EXPECT_EQ(server.count_of("/big.png"), 2u);
    EXPECT_EQ(identified_size(*stored), "4096 2458");
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(*stored).parent_path())) {
        EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
    }
}

TEST(ImageDataWithProtoConverterTest, NamesCoverTheAlternativeTheRetriesAndTheBounds) {
    const std::string url = "http://127.0.0.1:9/same.png";
    ImageProtoRequestData remote = with(choice::ImageRemoteFieldData{{url, 4}});
    ImageProtoRequestData more_retries = with(choice::ImageRemoteFieldData{{url, 5}});
    ImageProtoRequestData bounded = with(choice::ImgUrl{url});
    bounded.image_data_size_option.emplace();
    const std::string names[] = {
        ImageDataWithProtoConverter::cache_file_name(with(choice::ImgUrl{url}), false),
        ImageDataWithProtoConverter::cache_file_name(remote, false),
        ImageDataWithProtoConverter::cache_file_name(more_retries, false),
        ImageDataWithProtoConverter::cache_file_name(bounded, false),
    };
    for (std::size_t i = 0; i < std::size(names); ++i) {
        for (std::size_t j = i + 1; j < std::size(names); ++j) EXPECT_NE(names[i], names[j]);
    }
    // Every field of the nested messages is written, defaults included.
    EXPECT_EQ(names[1], sha256_of_protoc_image_request("image_remote_field_data { image_url: \"" +
                                                       url + "\" retry_count: 4 }") +
                            ".png");
    EXPECT_EQ(names[3], sha256_of_protoc_image_request(
                            "img_url: \"" + url +
                            "\" image_data_size_option { max_image_width_or_height: 6144 "
                            "resize_width_or_height: 4096 }") +
                            ".png");
    EXPECT_EQ(ImageDataWithProtoConverter::cache_file_name(remote, true),
              names[1].substr(0, 64) + "-oppo.png");
}

TEST(ImageDataWithProtoConverterTest, LocalFilesAndRawPixels) {
    test_support::ScratchDirectory scratch;
    test_support::write_text(scratch / "small.png", png_of(100, 50));
    test_support::write_text(scratch / "wide.png", png_of(6145, 2));
    struct Case {
        std::string path;
        std::string size;   // of the stored file
        std::string error;  // the end of the failure's last text
    };
    for (const Case& c : {
             Case{scratch / "small.png", "100 50", ""},
             Case{scratch / "wide.png", "", "[s-BIE]SizeLimited[e-BIE]"},
             Case{scratch / "missing.png", "", "file read error: [s-BIE]DiskStorageError[e-BIE]"},
         }) {
        auto stored = run_to_end(ImageDataWithProtoConverter::disk_file_path_from_image_request(
            with(choice::FileSystemPath{c.path})));
        if (c.error.empty()) {
            ASSERT_TRUE(stored.has_value()) << stored.error().detailed();
            EXPECT_EQ(identified_size(*stored), c.size);
            continue;
        }
        ASSERT_FALSE(stored.has_value()) << c.path;
        const std::string last = stored.error().elements().back()->debug_text(false);
        EXPECT_TRUE(last.ends_with(c.error)) << stored.error().detailed();
    }

    // Raw pixels are not bound by the size limit, only shrunk; the swap exchanges red and blue.
    std::vector<std::uint8_t> wide(6145 * 2 * 4, 0x80);
    auto shrunk = run_to_end(ImageDataWithProtoConverter::disk_file_path_from_image_request(
        with(choice::ImgRawFieldData{{6145, 2, wide}})));
    ASSERT_TRUE(shrunk.has_value()) << shrunk.error().detailed();
    EXPECT_EQ(identified_size(*shrunk), "4096 1");
    auto swapped =
        run_to_end(ImageDataWithProtoConverter::disk_file_path_opposite_from_image_request(
            with(choice::ImgRawFieldData{{1, 1, {10, 20, 30, 255}}}), true));
    ASSERT_TRUE(swapped.has_value()) << swapped.error().detailed();
    EXPECT_TRUE(swapped->first.ends_with("-oppo.png"));
    EXPECT_EQ(swapped->second.img_rgba_raw_buffer(), (std::vector<std::uint8_t>{30, 20, 10, 255}));
}

TEST(ImageDataWithProtoConverterTest, RequestsOfOneContentAtOnceEachLeaveAWholeFile) {
    std::vector<std::uint8_t> pixels(300 * 200 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 31);
    const std::vector<std::uint8_t> bytes =
        with(choice::ImgRawFieldData{{300, 200, pixels}}).encode_to_vec();
    std::vector<std::string> paths(4);
    std::vector<std::thread> threads;
    for (std::string& path : paths) {
        threads.emplace_back([&bytes, &path] {
            auto stored = ImageDataWithProtoConverter::disk_file_path_blocking_from_request_bytes(
                bytes.data(), bytes.size());
            path = stored ? *stored : stored.error().detailed();
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const std::string& path : paths) EXPECT_EQ(path, paths[0]);
    EXPECT_EQ(identified_size(paths[0]), "300 200");
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(paths[0]).parent_path())) {
        EXPECT_EQ(entry.path().extension(), ".png") << entry.path();
    }
}

TEST(ImageDataWithProtoConverterTest, AMissLogsRawPixelsByTheirCountOnly) {
    std::vector<std::uint8_t> pixels(100 * 100 * 4, 7);
    test_support::StdoutCapture capture;
    auto stored = run_to_end(ImageDataWithProtoConverter::disk_file_path_from_image_request(
        with(choice::ImgRawFieldData{{100, 100, pixels}})));
    const std::string printed = capture.finish();
    ASSERT_TRUE(stored.has_value()) << stored.error().detailed();
    const std::size_t logged = printed.find(" not found, using request: ");
    ASSERT_NE(logged, std::string::npos) << printed;
    const std::size_t counted = printed.find("}, img_buffer_rgba bytes: 40000", logged);
    ASSERT_NE(counted, std::string::npos) << printed;
    EXPECT_LT(counted - logged, 1000u);
}

TEST(ImageDataWithProtoConverterTest, ARequestWithoutAnAlternativeNamesTheEmptyChoice) {
    // Decoded from no bytes, the choice holds its first member but was not carried.
    auto decoded = ImageProtoRequestData::decode({});
    ASSERT_TRUE(decoded.has_value());
    ImageProtoRequestData cleared;
    cleared.create_image_either_data.reset();
    for (const ImageProtoRequestData& request : {*decoded, cleared}) {
        auto image = run_to_end(ImageDataWithProtoConverter::buffered_from_image_request(request));
        ASSERT_FALSE(image.has_value());
        ASSERT_EQ(image.error().size(), 2u);
        const std::string first = image.error().elements()[0]->debug_text(false);
        EXPECT_NE(first.find("image_data_with_proto_converter.cpp:"), std::string::npos) << first;
        EXPECT_TRUE(first.ends_with(", ImageProtoRequestData create_image_either_data empty"))
            << first;
        EXPECT_TRUE(image.error().elements()[1]->debug_text(false).ends_with(
            ", Option<CreateImageEitherData> value_unwrap_position is empty"))
            << image.error().detailed();
    }
}

}  // namespace
