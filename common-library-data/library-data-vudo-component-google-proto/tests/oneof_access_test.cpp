// Typed oneof access: has_<oneof>, holds_<member> and emplace_<member> of generated messages, read
// from bytes that protoc wrote and JSON, and written in code for protoc to read back.

#include <gtest/gtest.h>

#include <string>

#include "proto_google_orrin/command/module_native/to_service_manager/command_to_service_manager.msg.hpp"
#include "schema_types.hpp"
#include "test_support.hpp"

namespace proto_test {
namespace {

using Carried = cases::CarriedCase;
constexpr std::string_view kCarriedType = "proto_test.codec_cases.CarriedCase";

struct Access {
    bool room_chosen = false;  // has_room_either_data() of the required room
    bool room_number = false;  // holds_room_number()
    bool room_name = false;    // holds_room_name()
    bool operation_chosen = false;
    bool no_operation = false;
    bool enter = false;
};

Access access_of(const Carried& m) {
    return {m.room.has_room_either_data(), m.room.holds_room_number(), m.room.holds_room_name(),
            m.has_operation_either_data(), m.holds_no_operation(),     m.holds_enter()};
}

void expect_access(const Carried& m, const Access& want) {
    const Access got = access_of(m);
    EXPECT_EQ(got.room_chosen, want.room_chosen);
    EXPECT_EQ(got.room_number, want.room_number);
    EXPECT_EQ(got.room_name, want.room_name);
    EXPECT_EQ(got.operation_chosen, want.operation_chosen);
    EXPECT_EQ(got.no_operation, want.no_operation);
    EXPECT_EQ(got.enter, want.enter);
}

// A choice that the protocol-buffers input left out is still held by default (holds_ of the
// first member), and only has_ tells that none was made; a JSON choice that is null or left out
// holds none. A second alternative that the input carried is held. Each message answers for its
// own record: a required message that the input left out was never decoded and so counts as
// carrying everything, as its own first_unset_choice() says.
TEST(OneofAccess, TellsTheChoiceThatTheInputMadeAndTheAlternativeHeld) {
    struct Case {
        const char* name;
        bool json;
        const char* input;
        Access want;
    };
    const Case cases[] = {
        {"zero bytes", false, "", {true, true, false, false, true, false}},
        {"a carried room without its choice",
         false,
         "count: 1 room {}",
         {false, true, false, false, true, false}},
        {"the first alternatives carried",
         false,
         "count: 1 room { room_number: 0 } no_operation {}",
         {true, true, false, true, true, false}},
        {"the second alternatives carried",
         false,
         "count: 1 room { room_name: \"a\" } enter {}",
         {true, false, true, true, false, true}},
        {"a null choice in JSON",
         true,
         R"({"count":1,"room":{"room_either_data":null},"rooms":[]})",
         {false, false, false, false, false, false}},
        {"chosen in JSON",
         true,
         R"({"count":1,"room":{"room_either_data":{"RoomName":""}},"rooms":[],)"
         R"("operation_either_data":{"Enter":{}}})",
         {true, false, true, true, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Carried message;
        if (c.json) {
            message = Carried::from_json_text(c.input).value();
        } else {
            const auto encoded = protoc_encode(kCarriedType, c.input);
            ASSERT_TRUE(encoded.ok) << encoded.err;
            message = Carried::decode(as_bytes(encoded.out)).value();
        }
        expect_access(message, c.want);
        expect_access(Carried(message), c.want);
        if (!c.want.room_chosen) {
            EXPECT_EQ(message.room.first_unset_choice(), "room_either_data");
        }
        if (!c.want.operation_chosen) {
            EXPECT_NE(message.first_unset_choice(), std::nullopt);
        }
    }
}

// A message built in code has made every choice; emplace_ replaces the held alternative by the
// member's default, counts as the choice on a decoded message too, and writes the bytes that
// protoc reads as that member.
TEST(OneofAccess, EmplaceChoosesTheMemberAndEncodesIt) {
    expect_access(Carried{}, {true, true, false, true, true, false});

    const auto input = protoc_encode(kCarriedType, "count: 2 room {}");
    ASSERT_TRUE(input.ok) << input.err;
    Carried message = Carried::decode(as_bytes(input.out)).value();
    ASSERT_EQ(message.first_unset_choice(), "room.room_either_data");
    message.room.emplace_room_name() = "hall";
    EXPECT_EQ(message.first_unset_choice(), "operation_either_data");
    auto& entered = message.emplace_enter();
    EXPECT_TRUE(message.holds_enter());
    EXPECT_FALSE(message.holds_no_operation());
    // The new alternative starts from its default: its own oneof holds its first member.
    EXPECT_TRUE(entered.holds_room_number());
    entered.emplace_room_number() = 7;
    expect_access(message, {true, false, true, true, false, true});
    EXPECT_EQ(message.first_unset_choice(), std::nullopt);

    const auto text = protoc_decode(kCarriedType, message.encode_to_vec());
    ASSERT_TRUE(text.ok) << text.err;
    EXPECT_EQ(text.out,
              "count: 2\nroom {\n  room_name: \"hall\"\n}\nenter {\n  room_number: 7\n}\n");

    // Back to the first alternative, by its own member.
    message.emplace_no_operation();
    EXPECT_TRUE(message.holds_no_operation());
    EXPECT_FALSE(message.holds_enter());
    EXPECT_EQ(message.operation_either_data->field_number(), 10U);
}

// Under "oneofs = absent" a message holds no alternative until one is chosen: has_ and every
// holds_ are false, and emplace_ makes the choice.
TEST(OneofAccess, AnAbsentOneofHoldsNothingUntilChosen) {
    using Request = vgp::command::module_native::to_service_manager::command_to_service_manager::
        CommandToServiceManagerRequest;
    for (const Request& empty : {Request{}, Request::decode({}).value()}) {
        EXPECT_FALSE(empty.has_to_service_manager_either_data_request());
        EXPECT_FALSE(empty.holds_a_debug_message_10_request_data());
        EXPECT_FALSE(empty.holds_a_launch_process_11_request_data());
    }
    Request chosen;
    chosen.emplace_a_launch_process_11_request_data();
    EXPECT_TRUE(chosen.has_to_service_manager_either_data_request());
    EXPECT_TRUE(chosen.holds_a_launch_process_11_request_data());
    EXPECT_FALSE(chosen.holds_a_debug_message_10_request_data());
    const Request again = Request::decode(chosen.encode_to_vec()).value();
    EXPECT_TRUE(again.has_to_service_manager_either_data_request());
    EXPECT_TRUE(again.holds_a_launch_process_11_request_data());
}

}  // namespace
}  // namespace proto_test
