// The carried-choice record: which oneofs and required fields a decoded input carried, read from
// protocol-buffers bytes that protoc wrote, from JSON and from the compact form.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "schema_types.hpp"
#include "test_support.hpp"

namespace proto_test {
namespace {

using Carried = cases::CarriedCase;
constexpr std::string_view kType = "proto_test.codec_cases.CarriedCase";

// An empty optional in the last two fields means that the message should report nothing left out.
struct Case {
    std::string name;
    bool json = false;  // else protoc's text of the message, encoded by protoc
    std::string input;
    std::optional<std::string> unset_choice;
    std::optional<std::string> missing_required;
};

// An encoding failure is recorded with protoc's own output, and value() throws if decoding fails,
// which ends the test.
Carried decoded(const Case& c) {
    if (c.json) return Carried::from_json_text(c.input).value();
    const auto encoded = protoc_encode(kType, c.input);
    EXPECT_TRUE(encoded.ok) << encoded.err;
    return Carried::decode(as_bytes(encoded.out)).value();
}

TEST(CarriedRecord, NamesTheFirstChoiceAndRequiredFieldThatTheInputLeftOut) {
    // Supplies the required count and the room's choice, so the cases built on it lack only what
    // their own text leaves out.
    const std::string full = "count: 1 room { room_number: 0 } ";
    // Continues an object after its room member and stops at the key of the operation; each case
    // adds the value and the closing brace.
    const std::string json_tail = R"(,"spare":null,"rooms":[],"operation_either_data":)";
    // Where several choices are open, the expected name is the first: zero bytes leave the
    // operation unset too, yet the room's choice is reported.
    const Case cases[] = {
        {"zero bytes", false, "", "room.room_either_data", "count"},
        {"no operation", false, full, "operation_either_data", std::nullopt},
        {"a room held by default", false, "count: 1 room {} no_operation {}",
         "room.room_either_data", std::nullopt},
        {"inside the chosen member", false, full + "enter {}", "enter.room_either_data",
         std::nullopt},
        {"inside an optional message", false, full + "spare {} no_operation {}",
         "spare.room_either_data", std::nullopt},
        {"inside a repeated element", false,
         full + "rooms { room_name: \"a\" } rooms {} no_operation {}", "rooms.room_either_data",
         std::nullopt},
        {"every choice made", false, full + "spare { room_name: \"b\" } enter { room_number: 4 }",
         std::nullopt, std::nullopt},
        {"a null choice in JSON", true,
         R"({"count":1,"room":{"room_either_data":null})" + json_tail + R"({"NoOperation":{}}})",
         "room.room_either_data", std::nullopt},
        {"an absent choice in JSON", true, R"({"count":1,"room":{},"rooms":[]})",
         "room.room_either_data", std::nullopt},
        {"every choice made in JSON", true,
         R"({"count":1,"room":{"room_either_data":{"RoomName":""}})" + json_tail +
             R"({"Enter":{"room_either_data":{"RoomNumber":0}}}})",
         std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Carried message = decoded(c);
        EXPECT_EQ(message.first_unset_choice(), c.unset_choice);
        EXPECT_EQ(message.first_missing_required(), c.missing_required);
        // The compact form carries the JSON form's choices; copies keep the record.
        const Carried copy = message;  // NOLINT(performance-unnecessary-copy-initialization)
        EXPECT_EQ(copy.first_unset_choice(), c.unset_choice);
        if (c.json) {
            // Only the JSON cases go through the compact form, whose decoded result must report
            // the same unset choice.
            const auto compact = Carried::compact_decode(message.compact_to_vec()).value();
            EXPECT_EQ(compact.first_unset_choice(), c.unset_choice);
        }
    }
}

TEST(CarriedRecord, IsNeitherEncodedNorComparedAndCodeBuiltMessagesCarryEverything) {
    const Carried built{};
    EXPECT_EQ(built.first_unset_choice(), std::nullopt);
    EXPECT_EQ(built.first_missing_required(), std::nullopt);
    // Zero bytes carry no field, so this record differs from that of the built message. The equal
    // comparison, bytes and JSON text show that none of them takes the record into account.
    const Carried empty = Carried::decode({}).value();
    EXPECT_EQ(empty, built);
    EXPECT_EQ(empty.encode_to_vec(), built.encode_to_vec());
    EXPECT_EQ(empty.to_json_text(), built.to_json_text());

    // A merge adds what its input carried to the record.
    Carried merged = Carried::decode(hex("08 01")).value();
    EXPECT_EQ(merged.first_unset_choice(), "room.room_either_data");
    // 12 02 08 05 is tag 2 with a two-byte body that sets its field 1 to 5. 52 is 82, so tag 10
    // with wire type 2, and 00 makes its body empty. Together they settle both open choices, while
    // the count carried by the first input stays recorded.
    ASSERT_TRUE(merged.merge(hex("12 02 08 05 52 00")).has_value());
    EXPECT_EQ(merged.first_unset_choice(), std::nullopt);
    EXPECT_EQ(merged.first_missing_required(), std::nullopt);
}

}  // namespace
}  // namespace proto_test
