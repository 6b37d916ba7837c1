// The earlier message set: our encoder's output read by protoc with the add-on's schema files,
// empty and out-of-range wrappers, strict UTF-8, and the framing check of the sets carried as
// bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ipc_addon/messages/opaque_command_set.hpp"
#include "outside_tool.hpp"
#include "proto_ipc_addon/command/to_render/command_to_render.msg.hpp"
#include "proto_ipc_addon/command/to_tencent_render/command_to_tencent_render.msg.hpp"

namespace {

namespace render = ::vudo_google_proto::ipc_addon::command::to_render;
namespace tencent = ::vudo_google_proto::ipc_addon::command::to_tencent_render;
using Bytes = std::vector<std::uint8_t>;

std::string protoc_decode(const std::string& type, const std::string& file, const Bytes& bytes) {
    const std::string command = std::string(VIRAV_PROTOC) + " -I" + IPC_PROTO_ROOT + " -I" +
                                SHARED_PROTO_ROOT + " --decode=" + type + " " + IPC_PROTO_ROOT +
                                "/" + file;
    return outside_tool::run(command, std::string(bytes.begin(), bytes.end())).value_or("<failed>");
}

std::string render_text(const Bytes& bytes) {
    return protoc_decode("ipc_addon.command.to_render.CommandToRenderResponse",
                         "proto_ipc_addon/command/to_render/command_to_render.proto", bytes);
}

TEST(IpcSchema, PermissionAnswersEncodeAsTheirVectors) {
    render::ToRender11OnPermissionErrorResponse success;
    success.to_vidoz_render_response_either_data_11.emplace(std::in_place_index<0>);
    render::CommandToRenderResponse answered;
    answered.to_render_response.emplace(std::in_place_index<1>, std::move(success));
    EXPECT_EQ(answered.encode_to_vec(), (Bytes{0x5a, 0x02, 0x0a, 0x00}));
    EXPECT_NE(render_text(answered.encode_to_vec())
                  .find("to_render_11_on_permission_error {\n  success {\n  }\n}"),
              std::string::npos);

    render::ToRender11OnPermissionErrorResponseFailed failed;
    failed.error_message = "x";
    render::ToRender11OnPermissionErrorResponse failure;
    failure.to_vidoz_render_response_either_data_11.emplace(std::in_place_index<1>, failed);
    render::CommandToRenderResponse refused;
    refused.to_render_response.emplace(std::in_place_index<1>, std::move(failure));
    EXPECT_EQ(refused.encode_to_vec(), (Bytes{0x5a, 0x05, 0x12, 0x03, 0x0a, 0x01, 0x78}));
    EXPECT_NE(render_text(refused.encode_to_vec()).find("error_message: \"x\""), std::string::npos);
}

TEST(IpcSchema, EmptyAndOutOfRangeWrappersHoldNoCommand) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool tencent;
    };
    const Case cases[] = {
        {"zero bytes", {}, false},
        {"only field 28", {0xe2, 0x01, 0x00}, false},
        {"only field 21 (Tencent)", {0xaa, 0x01, 0x00}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tencent) {
            auto decoded = tencent::CommandToTencentRenderRequest::decode(c.bytes);
            ASSERT_TRUE(decoded) << decoded.error().detailed();
            EXPECT_FALSE(decoded->to_tencent_render_request.has_value());
            EXPECT_TRUE(decoded->encode_to_vec().empty());
        } else {
            auto decoded = render::CommandToRenderRequest::decode(c.bytes);
            ASSERT_TRUE(decoded) << decoded.error().detailed();
            EXPECT_FALSE(decoded->to_render_request.has_value());
            EXPECT_TRUE(decoded->encode_to_vec().empty());
        }
    }
    EXPECT_TRUE(render::CommandToRenderResponse{}.encode_to_vec().empty());
    EXPECT_EQ(render_text({}), "");
}

TEST(IpcSchema, AFieldTheEarlierDefinitionLacksIsNotCarriedOver) {
    // Command 15 with user 7 and the undefined field 10 (varint 99).
    const Bytes bytes{0x7a, 0x04, 0x08, 0x07, 0x50, 0x63};
    auto decoded = render::CommandToRenderRequest::decode(bytes);
    ASSERT_TRUE(decoded) << decoded.error().detailed();
    EXPECT_EQ(decoded->encode_to_vec(), (Bytes{0x7a, 0x02, 0x08, 0x07}));
}

TEST(IpcSchema, ContentThatIsNotUtf8FailsTheWholeRequest) {
    // Command 12, error_info { code 1, content "\xff" }.
    const Bytes bytes{0x62, 0x07, 0x0a, 0x05, 0x08, 0x01, 0x12, 0x01, 0xff};
    auto decoded = render::CommandToRenderRequest::decode(bytes);
    ASSERT_FALSE(decoded);
    EXPECT_NE(decoded.error().detailed().find("content"), std::string::npos)
        << decoded.error().detailed();
    Bytes valid = bytes;
    valid.back() = 'x';
    EXPECT_TRUE(render::CommandToRenderRequest::decode(valid));
}

TEST(IpcSchema, SetsCarriedAsBytesAreCheckedForFraming) {
    struct Case {
        const char* name;
        Bytes bytes;
        bool framed;
    };
    const Case cases[] = {
        {"empty", {}, true},
        {"a message and a varint", {0x52, 0x02, 0x08, 0x01, 0x58, 0x96, 0x01}, true},
        {"fixed values", {0x0d, 1, 2, 3, 4, 0x11, 1, 2, 3, 4, 5, 6, 7, 8}, true},
        {"a closed group", {0x0b, 0x08, 0x01, 0x0c}, true},
        {"field number 0", {0x02, 0x00}, false},
        {"length beyond the bytes", {0x52, 0x05, 0x01}, false},
        {"varint cut", {0x58, 0x96}, false},
        {"wire type 7", {0x0f}, false},
        {"unclosed group", {0x0b, 0x08, 0x01}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = ipc_addon::CommandToVidozRequest::decode(c.bytes);
        EXPECT_EQ(decoded.has_value(), c.framed);
        if (decoded) {
            EXPECT_EQ(decoded->encode_to_vec(), c.bytes);
        }
    }
}

}  // namespace
