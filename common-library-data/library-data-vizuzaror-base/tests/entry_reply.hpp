#pragma once
// What a plug-in entry's reply callback received: tests hand an entry `keep` as its callback and
// a Reply as its context; the callback answers the Reply's `answer`. Sent is an entry's result
// with its reply, read back as the Response message it encodes.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct Reply {
    bool called = false;
    std::vector<std::uint8_t> bytes;
    std::int32_t answer = 0;
    std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

inline std::int32_t keep(void* ctx, const std::uint8_t* data, std::size_t length) {
    auto* reply = static_cast<Reply*>(ctx);
    reply->called = true;
    reply->bytes.assign(data, data + length);
    return reply->answer;
}

template <class Response>
struct Sent {
    std::int32_t result;
    Reply reply;
    Response response() const {
        auto decoded = Response::decode(reply.bytes);
        EXPECT_TRUE(decoded.has_value());
        return decoded ? *decoded : Response{};
    }
};

}  // namespace test_support
