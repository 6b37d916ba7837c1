// The byte-copy callbacks: their codes for null, empty and undecodable input, and what they
// leave in the message or string.
#include "vudo_base/set_proto_closure.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "proto_google_orrin/business/information/ship_element_vector.msg.hpp"
#include "proto_google_orrin/command/module_live_vidoz/to_vidoz_live_render/command_to_vidoz_live_render.msg.hpp"
#include "proto_google_orrin/generic_shared/defined_window_option/face_version_config.msg.hpp"

namespace {

using ShipElementVector =
    ::vudo_google_proto::business::information::ship_element_vector::ShipElementVector;
using WindowRequest = ::vudo_google_proto::generic_shared::defined_window_option::
    face_version_config::face_version_category_config::OpenGlFaceGenericVersion;
using RenderReply = ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_render::
    command_to_vidoz_live_render::CommandToVidozLiveRenderResponse;
using vudo_base::set_proto_closure;
using vudo_base::set_string_closure;

TEST(SetProtoClosure, CodesForEachKindOfInput) {
    const std::vector<std::uint8_t> listed{0x18, 0x00, 0x18, 0xAC, 0x02};
    const std::vector<std::uint8_t> truncated{0x18};
    ShipElementVector message;
    EXPECT_EQ(set_proto_closure<ShipElementVector>(nullptr, listed.data(), listed.size()), -1);
    EXPECT_EQ(set_proto_closure<ShipElementVector>(&message, nullptr, 3), -1);
    EXPECT_EQ(set_proto_closure<ShipElementVector>(&message, listed.data(), 0), -1004);
    EXPECT_EQ(set_proto_closure<ShipElementVector>(&message, truncated.data(), truncated.size()),
              -1006);
    ASSERT_EQ(set_proto_closure<ShipElementVector>(&message, listed.data(), listed.size()), 0);
    EXPECT_EQ(message.element_vector_usize, (std::vector<std::uint64_t>{0, 300}));
}

// The parse of generated classes refuses bytes that lack a required field, nested ones
// included: set_proto_closure answers -1006 for them, while the message's own decoder (the codec
// of the command sets, which keeps a missing required field at its default) takes them.
TEST(SetProtoClosure, BytesWithoutARequiredFieldDoNotParse) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::int32_t (*closure)(void*, const std::uint8_t*, std::size_t);
        bool (*decodes)(const std::vector<std::uint8_t>&);
        std::int32_t expected;
    };
    constexpr auto window = &set_proto_closure<WindowRequest>;
    constexpr auto reply = &set_proto_closure<RenderReply>;
    const auto window_decodes = [](const std::vector<std::uint8_t>& b) {
        return WindowRequest::decode(b).has_value();
    };
    const auto reply_decodes = [](const std::vector<std::uint8_t>& b) {
        return RenderReply::decode(b).has_value();
    };
    const Case cases[] = {
        {"window request with the major version only", {0x30, 0x03}, window, window_decodes, -1006},
        {"window request with all four fields",
         {0x10, 0x01, 0x18, 0x01, 0x28, 0x02, 0x30, 0x03},
         window,
         window_decodes,
         0},
        {"event 11 Failed without its debug_message",
         {0x5A, 0x02, 0x12, 0x00},
         reply,
         reply_decodes,
         -1006},
        {"event 11 Failed with its debug_message",
         {0x5A, 0x06, 0x12, 0x04, 0x0A, 0x02, 0x6E, 0x6F},
         reply,
         reply_decodes,
         0},
        {"event 11 Success, which has no fields",
         {0x5A, 0x02, 0x0A, 0x00},
         reply,
         reply_decodes,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowRequest window_message;
        RenderReply reply_message;
        void* target = c.closure == window ? static_cast<void*>(&window_message)
                                           : static_cast<void*>(&reply_message);
        EXPECT_EQ(c.closure(target, c.bytes.data(), c.bytes.size()), c.expected);
        EXPECT_TRUE(c.decodes(c.bytes));
    }
}

TEST(SetStringClosure, ReplacesTheContent) {
    std::string text = "before";
    const std::string bytes = "after";
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    EXPECT_EQ(set_string_closure(nullptr, data, bytes.size()), -1);
    EXPECT_EQ(set_string_closure(&text, nullptr, 1), -1);
    ASSERT_EQ(set_string_closure(&text, data, bytes.size()), 0);
    EXPECT_EQ(text, "after");
    ASSERT_EQ(set_string_closure(&text, data, 0), 0);
    EXPECT_EQ(text, "");
}

}  // namespace
