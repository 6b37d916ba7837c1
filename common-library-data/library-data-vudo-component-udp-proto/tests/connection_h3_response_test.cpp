// The response reader and the per-stream channels, fed by hand the way the connection feeds them.

#include "vudo_udp_proto/udp_replacing_client_system/connection_h3_response.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "vizuzaror_future_running/const_run_time_native.hpp"
#include "vudo_udp_proto/udp_replacing_client_system/connection_loop_h3_response_sender.hpp"

namespace {

using testing::HasSubstr;
using vizuzaror_base::CrateResult;
using vizuzaror_base::Task;
using vizuzaror_future_running::ConstRunTimeNative;
using vudo_udp_proto::ConnectionH3Key;
using vudo_udp_proto::ConnectionH3Response;
using vudo_udp_proto::ConnectionLoopH3ResponseSender;
using vudo_udp_proto::ConnectionLoopH3Wake;
using vudo_udp_proto::HeaderList;
using vudo_web_client::BodyChunk;
using vudo_web_client::H3Header;

// Blocks the test's thread until the coroutine has its result, so the tests can stay plain
// functions without an event loop of their own.
template <class T>
CrateResult<T> block(Task<CrateResult<T>> task) {
    return ConstRunTimeNative::block_on_future<T>(vizuzaror_base::box_future(std::move(task)));
}

// The run time's blocking call takes only tasks that yield a CrateResult, so a task with a plain
// value goes through a small coroutine that turns the value into a success. The task is a
// parameter of that coroutine and so lives in its frame until it is done.
template <class T>
T block_plain(Task<T> task) {
    auto wrapped = [](Task<T> inner) -> Task<CrateResult<T>> {
        co_return co_await std::move(inner);
    };
    return *block(wrapped(std::move(task)));
}

// Both ends of one stream's channels with the wake they share. The ends are optional so that a
// test can drop one with reset() and see what the other end reports.
struct Pair {
    std::shared_ptr<ConnectionLoopH3Wake> wake = std::make_shared<ConnectionLoopH3Wake>();
    std::optional<ConnectionLoopH3ResponseSender> sender;
    std::optional<ConnectionH3Response> response;
    Pair() {
        // The 4 is the stream's id: it comes back below as the key of the credit map.
        auto [tx, rx] = ConnectionLoopH3ResponseSender::make_channel(4, wake);
        sender = std::move(tx);
        // A default key is enough, since the tests feed the channels themselves and none of them
        // checks the key.
        response.emplace(ConnectionH3Key{}, std::move(rx));
    }
    // A failed ASSERT returns from this helper only. The test is marked as failed but goes on
    // after the call.
    void header(HeaderList list) { ASSERT_TRUE(block(sender->send_header(std::move(list)))); }
};

// Keeps the order, the duplicates, the letter case and the spaces of the fields as written, since
// the tables below depend on each of these.
HeaderList with(std::vector<std::pair<std::string, std::string>> fields) {
    HeaderList list;
    for (auto& [name, value] : fields) list.push_back(H3Header::from_text(name, value));
    return list;
}

TEST(ConnectionH3Response, StatusValuesAndTheirErrors) {
    struct Case {
        HeaderList headers;
        // Three outcomes: true for a 2xx status, false for a number outside that range, and no
        // value when an error with the text below is expected.
        std::optional<bool> success;
        const char* error;
    };
    // 200 and 299 are the first and last accepted values, 199 and 300 their neighbours outside.
    // Spaces around the number and a leading plus are accepted, a minus is a parse error. The name
    // must match exactly: ":Status" counts as no status at all, unlike content-length, where case
    // does not matter.
    const Case cases[] = {
        {with({{":status", "200"}}), true, ""},
        {with({{":status", "299"}}), true, ""},
        {with({{":status", " 204 "}}), true, ""},
        {with({{":status", "+206"}}), true, ""},
        {with({{":status", "199"}}), false, ""},
        {with({{":status", "300"}}), false, ""},
        {with({{":status", "404"}}), false, ""},
        {with({{":status", "abc"}}), std::nullopt, "header parse error: "},
        {with({{":status", "-200"}}), std::nullopt, "header parse error: "},
        {with({{":Status", "200"}}), std::nullopt, "status not found"},
        {with({{"content-length", "1"}}), std::nullopt, "status not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Each row needs its own pair, because a sender accepts one header and refuses a second.
        Pair pair;
        pair.header(c.headers);
        auto success = block(pair.response->header_status_success());
        // This asks whether a value is expected, not whether it is true. The row with 404 holds
        // false, comes through here too and compares false with false.
        if (c.success) {
            ASSERT_TRUE(success) << success.error().compact();
            EXPECT_EQ(*success, *c.success);
        } else {
            ASSERT_FALSE(success);
            EXPECT_THAT(success.error().compact(), HasSubstr(c.error));
        }
    }
}

TEST(ConnectionH3Response, ContentLengthIsTheFirstFieldOfThatNameInAnyCase) {
    struct Case {
        HeaderList headers;
        std::optional<std::uint64_t> length;
    };
    // Only an absent or unreadable length gives no value, and neither is an error.
    // 18446744073709551616 is 2^64, one more than 64 bits can hold, so it must count as unreadable
    // and not wrap round to 0. With 5 and 9 under the same name the first one wins.
    const Case cases[] = {
        {with({{":status", "200"}, {"content-length", "1024"}}), 1024},
        {with({{":status", "200"}, {"Content-Length", " 1024 "}}), 1024},
        {with({{":status", "200"}, {" CONTENT-LENGTH ", "7"}}), 7},
        {with({{":status", "200"}, {"content-length", "5"}, {"content-length", "9"}}), 5},
        {with({{":status", "200"}, {"content-length", ""}}), std::nullopt},
        {with({{":status", "200"}, {"content-length", "12a"}}), std::nullopt},
        {with({{":status", "200"}, {"content-length", "18446744073709551616"}}), std::nullopt},
        {with({{":status", "200"}}), std::nullopt},
    };
    for (const Case& c : cases) {
        Pair pair;
        pair.header(c.headers);
        // The lambda turns the awaited size into a Task that block_plain accepts. Its frame keeps
        // a reference to the response, which is valid because the call blocks while the pair is
        // still in scope.
        EXPECT_EQ(block_plain(vizuzaror_base::Task<std::optional<std::uint64_t>>(
                      [](ConnectionH3Response& r) -> Task<std::optional<std::uint64_t>> {
                          co_return co_await r.header_content_size();
                      }(*pair.response))),
                  c.length);
    }
}

// The result has three forms: an error, a success without a value for the end of the body, and a
// success with the bytes of a chunk. Callers have to check the outer result before they look at
// the inner one.
CrateResult<std::optional<std::vector<std::uint8_t>>> next(ConnectionH3Response& response) {
    return block(
        [](ConnectionH3Response& r) -> Task<CrateResult<std::optional<std::vector<std::uint8_t>>>> {
            co_return co_await r.next_chunk_byte();
        }(response));
}

TEST(ConnectionH3Response, ABodyEndsOnlyAtItsFinAndAtItsContentLength) {
    struct Case {
        const char* what;
        const char* length;  // nullptr: none announced
        std::vector<std::string> chunks;
        int end;  // 0: end marker, 1: an error item, 2: sender dropped
        const char* error;
    };
    // The short and the overlong body both close with a proper end marker, so their errors come
    // from the reader's own count against the header: 6 bytes of 7 announced, and 3 bytes where 2
    // were announced. The last row has neither an end marker nor an error item, and the reader
    // must not take that for an end.
    const Case cases[] = {
        {"complete", "6", {"abc", "def"}, 0, ""},
        {"no length", nullptr, {"abc"}, 0, ""},
        {"short of its length",
         "7",
         {"abc", "def"},
         0,
         "the body ended after 6 bytes, content-length: 7"},
        {"past its length", "2", {"abc"}, 0, "3 bytes received, content-length: 2"},
        {"reset", "6", {"abc"}, 1, "reset error: 256"},
        {"connection gone", "6", {"abc"}, 2, "the stream's sender went away after 3 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair pair;
        auto headers = with({{":status", "200"}});
        if (c.length) headers.push_back(H3Header::from_text("content-length", c.length));
        pair.header(headers);
        std::string all;
        // The whole body is sent before the first read, so these sends have to succeed while
        // nobody is reading.
        for (const std::string& chunk : c.chunks)
            ASSERT_TRUE(pair.sender->send_body(
                BodyChunk(std::vector<std::uint8_t>(chunk.begin(), chunk.end()))));
        if (c.end == 0) {
            // A BodyChunk made without bytes is the end marker. The sender's error text gives its
            // size as None, where a chunk of five bytes has Some(5).
            ASSERT_TRUE(pair.sender->send_body(BodyChunk()));
        } else if (c.end == 1) {
            // The error travels as an item of the body channel in place of a chunk. Sending it
            // succeeds, and the failure appears at the reader.
            ASSERT_TRUE(pair.sender->send_body(std::unexpected(VIZ_ERR("reset error: 256"))));
        } else {
            pair.sender.reset();
        }
        // Stays empty when the loop leaves at the end of the body, so it tells the two ways out of
        // the loop apart.
        std::optional<std::string> failure;
        for (;;) {
            auto chunk = next(*pair.response);
            if (!chunk) {
                failure = chunk.error().compact();
                break;
            }
            if (!*chunk) break;
            all.append((*chunk)->begin(), (*chunk)->end());
        }
        // An empty error text marks a row whose body must arrive whole.
        if (*c.error == 0) {
            EXPECT_FALSE(failure) << *failure;
            // Each chunk of the table has three bytes: two chunks give "abcdef", one gives "abc".
            // The joined text is compared and not the number of reads, because waiting chunks can
            // be merged into one.
            EXPECT_EQ(all, std::string("abcdef").substr(0, c.chunks.size() * 3));
            // After the end, nothing again at once.
            auto again = next(*pair.response);
            ASSERT_TRUE(again);
            EXPECT_FALSE(*again);
        } else {
            ASSERT_TRUE(failure);
            EXPECT_THAT(*failure, HasSubstr(c.error));
        }
    }
}

TEST(ConnectionH3Response, TakenChunksAreCreditedToTheConnection) {
    Pair pair;
    pair.header(with({{":status", "200"}}));
    ASSERT_TRUE(pair.sender->send_body(BodyChunk(std::vector<std::uint8_t>(1000, 1))));
    // A chunk that follows a chunk joins it.
    ASSERT_TRUE(pair.sender->send_body(BodyChunk(std::vector<std::uint8_t>(24, 2))));
    // Sending alone earns no credit. It arises when the reader takes a chunk, so data that nobody
    // reads does not open the window for more.
    EXPECT_TRUE(pair.wake->take_credits().empty());
    auto chunk = next(*pair.response);
    ASSERT_TRUE(chunk && *chunk);
    // The 1000 and the 24 bytes were both waiting, so a single read returns them together.
    EXPECT_EQ((*chunk)->size(), 1024u);
    // Below the nudge's credit the loop is not woken; the credit waits for its next pass.
    EXPECT_FALSE(pair.wake->take_nudge());
    ASSERT_TRUE(pair.sender->send_body(
        BodyChunk(std::vector<std::uint8_t>(ConnectionLoopH3Wake::kNudgeCreditBytes, 3))));
    // This read brings the open credit to 1024 bytes above the mark, so now the loop is woken.
    ASSERT_TRUE(next(*pair.response));
    EXPECT_TRUE(pair.wake->take_nudge());
    // The credit of both reads has been added up under stream 4. The small first read is not lost,
    // although it woke nobody.
    EXPECT_EQ(pair.wake->take_credits(), (std::map<std::uint64_t, std::uint64_t>{
                                             {4, 1024 + ConnectionLoopH3Wake::kNudgeCreditBytes}}));
}

TEST(ConnectionLoopH3ResponseSender, HeaderAndBodyErrorsOfTheSender) {
    {
        Pair pair;
        pair.header(with({{":status", "200"}}));
        // The header channel takes a single list. The first send used it up, so a later one fails
        // at the sender, even with trailer fields and with the reader still there.
        auto again = block(pair.sender->send_header(with({{"trailer", "x"}})));
        ASSERT_FALSE(again);
        EXPECT_THAT(again.error().compact(), HasSubstr("header sender empty"));
        EXPECT_THAT(again.error().compact(), HasSubstr("value_unwrap_position is empty"));
    }
    {
        Pair pair;
        // Dropping the response drops the receiving ends of both channels, so header, chunk and
        // end marker must each report a failed send.
        pair.response.reset();
        auto header = block(pair.sender->send_header(with({{":status", "200"}})));
        ASSERT_FALSE(header);
        EXPECT_THAT(header.error().compact(), HasSubstr("header send error"));
        auto body = pair.sender->send_body(BodyChunk(std::vector<std::uint8_t>(5)));
        ASSERT_FALSE(body);
        EXPECT_THAT(body.error().compact(), HasSubstr("body send error, body size: Some(5)"));
        auto end = pair.sender->send_body(BodyChunk());
        ASSERT_FALSE(end);
        EXPECT_THAT(end.error().compact(), HasSubstr("body send error, body size: None"));
    }
    {
        Pair pair;
        pair.sender.reset();
        // The first read uses up the receiver and reports that the sender is gone. The second
        // finds no receiver left and has an error text of its own, so a repeated read neither
        // hangs nor crashes.
        auto first = block(pair.response->response_receiver.read_header());
        ASSERT_FALSE(first);
        EXPECT_THAT(first.error().compact(), HasSubstr("header receive error"));
        auto second = block(pair.response->response_receiver.read_header());
        ASSERT_FALSE(second);
        EXPECT_THAT(second.error().compact(), HasSubstr("header receiver empty"));
    }
    {
        // The header is read once and copied from the cache afterwards.
        Pair pair;
        pair.header(with({{":status", "200"}, {"content-length", "3"}}));
        EXPECT_TRUE(*block(pair.response->header_status_success()));
        auto again = block(pair.response->response_receiver.read_header());
        ASSERT_TRUE(again);
        // The status check has already read the header, yet both fields, the status and the
        // length, are still there for a second reader.
        EXPECT_EQ(again->size(), 2u);
    }
}

}  // namespace
