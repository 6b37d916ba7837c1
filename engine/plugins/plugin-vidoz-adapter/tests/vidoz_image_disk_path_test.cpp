// Entry 60_0 of the Vidoz adapter, loaded through its proxy stub under a work root of the
// test's own: the path of a served picture's cache file named as sha256sum of protoc's encoding,
// no second GET for the same request, and the results that follow the reply's.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "proto_google_orrin/generic_shared/defined_ident/image_proto_request_data.msg.hpp"
#include "support/loopback_http_server.hpp"
#include "support/png_picture.hpp"
#include "support/protoc_request_digest.hpp"
#include "test_support.hpp"
#include "vizuzaror_base/files/platform_env.hpp"
#include "vudo_base/plugin_entry_points.hpp"

namespace {

using ImageRequest = ::vudo_google_proto::generic_shared::defined_ident::image_proto_request_data::
    ImageProtoRequestData;
namespace image_parts = ::vudo_google_proto::generic_shared::defined_ident::
    image_proto_request_data::image_proto_request_data;
using ImageEntry = std::int32_t (*)(const std::uint8_t*, std::size_t, void*, PluginReplyCallback);

// The work root lives in a scratch directory made before the plug-in is loaded.
const test_support::ScratchDirectory& data_root() {
    static const auto* root = [] {
        auto* made = new test_support::ScratchDirectory();
        vizuzaror_base::CrossedEnv::set_env("VIRAV_DATA_ROOT", made->path());
        return made;
    }();
    return *root;
}

ImageEntry image_entry() {
    static const ImageEntry entry = [] {
        (void)data_root();
        // The host's warm-up call: it loads the library and hands it the registry.
        if (plugin_r_vidoz_adapter_20_0_allow_process_video_buffer(nullptr, 0) != 0)
            return ImageEntry{};
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        void* library = dlopen((self.substr(0, self.rfind('/') + 1) + PLUGIN_FILE).c_str(),
                               RTLD_NOW | RTLD_NOLOAD);
        return library ? reinterpret_cast<ImageEntry>(dlsym(
                             library, "plugin_g_vidoz_adapter_60_0_image_disk_path_from_request"))
                       : ImageEntry{};
    }();
    return entry;
}

struct Reply {
    std::string text;
    std::int32_t answer = 0;
};

std::int32_t keep(void* ctx, const std::uint8_t* data, std::size_t length) {
    auto* reply = static_cast<Reply*>(ctx);
    reply->text.assign(reinterpret_cast<const char*>(data), length);
    return reply->answer;
}

TEST(VidozAdapterImage, ARequestBecomesACachedFileAndResultsFollowTheReply) {
    const ImageEntry entry = image_entry();
    ASSERT_NE(entry, nullptr);
    test_support::LoopbackHttpServer server;
    server.route("/mark.png", {200, "image/png", test_support::png_of(40, 30)});
    const std::string url = server.url("/mark.png");
    ImageRequest request;
    request.create_image_either_data.emplace(image_parts::create_image_either_data::ImgUrl{url});
    const std::vector<std::uint8_t> good = request.encode_to_vec();
    const std::string expected_path =
        (std::filesystem::path(data_root().path()) / "shared-file-system" / "virav-data-root" /
         "cached-data" / "image-class" /
         (test_support::sha256_of_protoc_image_request("img_url: \"" + url + "\"") + ".png"))
            .string();
    static constexpr std::uint8_t kNoBytes = 0;
    // A successful reply's result is the entry's; a failure gives the reply's when below -1.
    for (const auto& [answer, on_success, on_failure] :
         std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>>{
             {0, 0, -1}, {-7, -7, -7}, {3, 3, -1}}) {
        Reply success;
        success.answer = answer;
        EXPECT_EQ(entry(good.data(), good.size(), &success, &keep), on_success);
        EXPECT_EQ(success.text, expected_path);
        Reply failure;
        failure.answer = answer;
        EXPECT_EQ(entry(&kNoBytes, 0, &failure, &keep), on_failure);
        EXPECT_TRUE(failure.text.starts_with("CrateError, 2:")) << failure.text;
        EXPECT_NE(failure.text.find("ImageProtoRequestData create_image_either_data empty"),
                  std::string::npos)
            << failure.text;
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(expected_path));
    EXPECT_EQ(server.count_of("/mark.png"), 1u);
}

}  // namespace
