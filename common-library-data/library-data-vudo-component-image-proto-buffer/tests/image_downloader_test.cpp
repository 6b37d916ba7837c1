// The downloader against a loopback HTTP server: what each kind of answer gives, how many GETs
// each case makes, and the bounds on the body and on each attempt's time.

#include "vudo_image_proto_buffer/image_downloader.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/image_request_test_support.hpp"
#include "support/loopback_http_server.hpp"
#include "support/png_picture.hpp"

namespace {

using test_support::LoopbackHttpServer;
using test_support::png_of;
using test_support::run_to_end;
using vudo_image_proto_buffer::ImageDownloader;
using vudo_image_proto_buffer::ImageDownloadLimits;

bool holds(const vizuzaror_base::CrateError& error, const std::string& text) {
    return error.detailed().find(text) != std::string::npos;
}

TEST(ImageDownloaderTest, AnswersAndTheGetsTheyCost) {
    LoopbackHttpServer server;
    server.route("/small.png", {200, "image/png", png_of(30, 20)});
    server.route("/wide.png", {200, "image/png", png_of(6145, 1)});
    // The path without a route answers 404 with an HTML page.
    struct Case {
        std::string path;
        std::uint64_t attempts;
        std::string error;  // empty: a 30 x 20 image
        std::size_t gets;
    };
    for (const Case& c : {
             Case{"/small.png", 3, "", 1},
             Case{"/missing.html", 3, "[s-BIE]UnknownFormat[e-BIE]", 1},
             Case{"/wide.png", 3, "[s-BIE]SizeLimited[e-BIE]", 1},
             Case{"/small.png", 0, "reach max count: ", 0},
         }) {
        const std::size_t before = server.count_of(c.path);
        auto image = run_to_end(
            ImageDownloader::download_image_size_limit(server.url(c.path), c.attempts, 6144));
        if (c.error.empty()) {
            ASSERT_TRUE(image.has_value()) << image.error().detailed();
            EXPECT_EQ(image->image_matrix.width(), 30u);
            EXPECT_EQ(image->image_matrix.height(), 20u);
        } else {
            ASSERT_FALSE(image.has_value()) << c.path;
            EXPECT_TRUE(holds(image.error(), c.error)) << image.error().detailed();
        }
        EXPECT_EQ(server.count_of(c.path) - before, c.gets) << c.path;
    }
}

TEST(ImageDownloaderTest, ALaterAttemptThatSucceedsGivesTheImage) {
    LoopbackHttpServer server;
    LoopbackHttpServer::Route flaky{200, "image/png", png_of(8, 4)};
    flaky.dropped_first = 2;
    server.route("/flaky.png", flaky);
    auto image =
        run_to_end(ImageDownloader::download_image_size_limit(server.url("/flaky.png"), 3, 6144));
    ASSERT_TRUE(image.has_value()) << image.error().detailed();
    EXPECT_EQ(image->image_matrix.width(), 8u);
    EXPECT_EQ(server.count_of("/flaky.png"), 3u);
    // Every GET is a plain one with the shared client's user agent.
    for (const std::string& head : server.heads()) {
        EXPECT_TRUE(head.starts_with("GET /flaky.png HTTP/1.1\r\n")) << head;
        EXPECT_NE(head.find("\r\nUser-Agent:  at client tcp, x86_64-"), std::string::npos) << head;
    }
}

TEST(ImageDownloaderTest, OnlyHttpAndHttpsUrlsAreFetched) {
    for (const std::string url : {"file:///etc/hostname", "ftp://127.0.0.1/a.png", "not a url"}) {
        auto body = run_to_end(ImageDownloader::download_image_to_buffer(url));
        ASSERT_FALSE(body.has_value()) << url;
        EXPECT_TRUE(holds(body.error(), "response error: ")) << body.error().detailed();
        EXPECT_TRUE(holds(body.error(), ", img url: " + url)) << body.error().detailed();
        auto retried = run_to_end(ImageDownloader::download_image_retried(url, 3));
        ASSERT_FALSE(retried.has_value());
        EXPECT_TRUE(holds(retried.error(), "reach max count: 3")) << retried.error().detailed();
    }
}

TEST(ImageDownloaderTest, ABodyOverTheByteLimitFailsItsAttempt) {
    LoopbackHttpServer server;
    const std::string png = png_of(64, 64);
    server.route("/image.png", {200, "image/png", png});
    auto cut = run_to_end(ImageDownloader::download_image_to_buffer(server.url("/image.png"), 100));
    ASSERT_FALSE(cut.has_value());
    EXPECT_TRUE(holds(cut.error(), "byte convert error: ")) << cut.error().detailed();
    EXPECT_TRUE(holds(cut.error(), "body larger than 100 bytes")) << cut.error().detailed();
    auto whole =
        run_to_end(ImageDownloader::download_image_to_buffer(server.url("/image.png"), png.size()));
    ASSERT_TRUE(whole.has_value()) << whole.error().detailed();
    EXPECT_EQ(std::string(whole->begin(), whole->end()), png);
}

TEST(ImageDownloaderTest, AStalledServerEndsEachAttemptAtTheTimeLimit) {
    LoopbackHttpServer server;
    server.route("/stalled.png", {200, "image/png", "", true});
    ImageDownloadLimits limits;
    limits.m_attempt_time_limit_sec = 1;
    auto image = run_to_end(
        ImageDownloader::download_image_size_limit(server.url("/stalled.png"), 2, 6144, limits));
    ASSERT_FALSE(image.has_value());
    EXPECT_TRUE(holds(image.error(), "reach max count: 2")) << image.error().detailed();
    EXPECT_EQ(server.count_of("/stalled.png"), 2u);
}

TEST(ImageDownloaderTest, TheDefaultLimitsAreTheLongAttemptAndTheDecodingBound) {
    const ImageDownloadLimits& limits = ImageDownloadLimits::from_program_input();
    EXPECT_EQ(limits.m_attempt_time_limit_sec, 900u);
    EXPECT_EQ(limits.m_body_max_bytes, 512u * 1024 * 1024);
}

}  // namespace
