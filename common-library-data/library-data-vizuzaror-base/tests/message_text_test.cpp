/*
 * Checks the conversions between values and URL-safe text in both directions: protobuf bytes
 * written as hexadecimal, and pretty JSON written as hexadecimal for the serde functions. Failures
 * are taken apart with element, which picks one entry of an error, and message_after, which gives
 * the entry's message only if it names the expected source file. The tests therefore pin the
 * wording of an error and also which layer raised it.
 */
#include "vizuzaror_base/texts/message_text.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "outside_tool.hpp"
#include "positioned_text.hpp"
#include "test_message.hpp"

using positioned_text::element;
using positioned_text::message_after;
using test_message::PlainRecord;
using test_message::TestMessage;
using vizuzaror_base::CrateError;
using vizuzaror_base::proto_from_buffer_vector;
using vizuzaror_base::proto_from_compress_url_safe_string;
using vizuzaror_base::proto_from_first_url_safe_argument;
using vizuzaror_base::proto_from_url_safe_argument;
using vizuzaror_base::proto_to_buffer_vector;
using vizuzaror_base::proto_to_compress_url_safe_string;
using vizuzaror_base::serde_from_compress_url_safe_string;
using vizuzaror_base::serde_to_compress_url_safe_string;

namespace {

// The source file that entries raised by the message conversions name; an error passed on from a
// lower layer names another one.
constexpr std::string_view kMessageTextSource = "src/texts/message_text.cpp";

// Chosen for the encoding's edge cases: numbers that need two bytes, a name with a non-ASCII
// character, and a zero inside a repeated field, which must be written although a zero is
// otherwise left out.
TestMessage sample() {
    TestMessage m;
    m.id = 150;
    m.name = "caf\xC3\xA9";
    m.values = {0, 300};
    return m;
}

}  // namespace

TEST(MessageText, ProtoRoundTrips) {
    const TestMessage m = sample();
    const auto bytes = proto_to_buffer_vector(m);
    EXPECT_EQ(bytes, m.encode_to_vec());
    EXPECT_EQ(proto_from_buffer_vector<TestMessage>(bytes).value(), m);

    const std::string text = proto_to_compress_url_safe_string(m);
    // Reads as 08 9601 for id 150, 12 05 and five bytes for the name, then 18 00 and 18 AC02 for
    // the values 0 and 300, each with its own tag. That makes 15 bytes and 30 digits.
    EXPECT_EQ(text, "0896011205636166C3A9180018AC02");
    EXPECT_EQ(text.size(), 2 * bytes.size());
    EXPECT_EQ(proto_from_compress_url_safe_string<TestMessage>(text).value(), m);
    // No bytes are a valid protobuf message with every field at its default, so empty input
    // succeeds here, while proto_from_url_safe_argument refuses an empty text.
    EXPECT_EQ(proto_from_buffer_vector<TestMessage>({}).value(), TestMessage{});
    EXPECT_EQ(proto_from_compress_url_safe_string<TestMessage>("").value(), TestMessage{});
}

// protoc reads the bytes of our URL-safe text (turned back into bytes by xxd) as the message.
TEST(MessageText, ProtocDecodesTheUrlSafeText) {
    const auto decoded = outside_tool::run("xxd -r -p | protoc --decode_raw",
                                           proto_to_compress_url_safe_string(sample()));
    ASSERT_TRUE(decoded);
    // Without a schema protoc prints field numbers instead of names, and the two bytes of the
    // accented letter as octal escapes.
    EXPECT_EQ(*decoded, "1: 150\n2: \"caf\\303\\251\"\n3: 0\n3: 300\n");
}

TEST(MessageText, DecodeFailures) {
    // Valid hexadecimal, but the tag 0x08 has no value after it.
    const auto from_bytes = proto_from_buffer_vector<TestMessage>(std::vector<std::uint8_t>{0x08});
    ASSERT_FALSE(from_bytes);
    ASSERT_EQ(from_bytes.error().size(), 1u);
    // The inner error is quoted in its detailed form, so the expected text is built with the same
    // call instead of being spelled out.
    const std::string decode_error =
        CrateError::from_str("failed to decode message TestMessage at field id").detailed();
    EXPECT_EQ(message_after(element(from_bytes.error(), 0), kMessageTextSource),
              "proto decode error: " + decode_error + ", type: TestMessage, buffer size: 1");

    const auto from_text = proto_from_compress_url_safe_string<TestMessage>("08");
    ASSERT_FALSE(from_text);
    // Still one entry: the text reader wraps the error of the byte reader into its own message
    // instead of adding an entry.
    ASSERT_EQ(from_text.error().size(), 1u);
    EXPECT_EQ(message_after(element(from_text.error(), 0), kMessageTextSource),
              "proto_from_compress_url_safe_string with proto error: TestMessage, " +
                  from_bytes.error().detailed());

    // A text that is no hexadecimal keeps the error of the hexadecimal reader.
    const auto not_hex = proto_from_compress_url_safe_string<TestMessage>("zz");
    ASSERT_FALSE(not_hex);
    EXPECT_TRUE(message_after(element(not_hex.error(), 0), "src/texts/url_safe_hex.cpp"));
}

// An argument is checked for being empty or of odd length before it is decoded, so that ordinary
// command-line words are refused with a clear reason.
TEST(MessageText, ArgumentsThatAreNoMessage) {
    const std::string encoded = proto_to_compress_url_safe_string(sample());
    // The sample has 30 digits, so one more gives the odd length 31. "%41" stands for the single
    // character "A": the length is counted after unescaping, but the message quotes the argument
    // as it was given.
    const struct {
        std::string text;
        std::string message;
    } refused[] = {
        {"", "not an encoded message: the text is empty"},
        {"1", "not an encoded message: odd length 1, 1"},
        {encoded + "0", "not an encoded message: odd length 31, " + encoded + "0"},
        {"%41", "not an encoded message: odd length 1, %41"},
    };
    for (const auto& c : refused) {
        const auto message = proto_from_url_safe_argument<TestMessage>(c.text);
        ASSERT_FALSE(message) << c.text;
        EXPECT_EQ(message_after(element(message.error(), 0), kMessageTextSource), c.message);
    }
    EXPECT_EQ(proto_from_url_safe_argument<TestMessage>(encoded).value(), sample());
    // Percent escapes count once decoded.
    EXPECT_EQ(proto_from_url_safe_argument<TestMessage>("%30%38%30%31").value().id, 1u);

    // Scanning skips the arguments that are no message, and says why when none is.
    const std::vector<std::string> arguments = {"engine-host", "", "7", "--log-level=info",
                                                encoded};
    // The skipped arguments fail in different ways: "engine-host" and "7" have odd lengths, one is
    // empty, and "--log-level=info" has an even length of 16 but is no hexadecimal.
    EXPECT_EQ(proto_from_first_url_safe_argument<TestMessage>(arguments).value(), sample());
    const std::vector<std::string_view> none = {"", "7"};
    const auto missing = proto_from_first_url_safe_argument<TestMessage>(none);
    ASSERT_FALSE(missing);
    // The summary comes first and then one entry for each refused argument in their order, so
    // entry 2 belongs to "7".
    ASSERT_EQ(missing.error().size(), 3u);
    EXPECT_EQ(message_after(element(missing.error(), 0), kMessageTextSource),
              "no argument holds an encoded TestMessage");
    EXPECT_NE(element(missing.error(), 2).find("odd length 1, 7"), std::string::npos);
}

TEST(MessageText, SerdeRoundTrips) {
    const std::map<std::string, PlainRecord> paths = {{"PATH", {"PATH", {"/bin"}}},
                                                      {"LD_LIBRARY_PATH", {"LD_LIBRARY_PATH", {}}}};
    const std::string text = serde_to_compress_url_safe_string(paths).value();
    // The hexadecimal form of the pretty JSON text.
    const auto json = vizuzaror_base::StringByteShip::from_string_url_safe_to_byte(text).value();
    EXPECT_EQ(std::string(json.begin(), json.end()), vizuzaror_base::pretty_string(paths).value());
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ(
        (serde_from_compress_url_safe_string<std::map<std::string, PlainRecord>>(text).value()),
        paths);

    // The hexadecimal form of compact JSON reads as well.
    const std::string compact = vizuzaror_base::StringByteShip::from_byte_to_string_url_safe(
        std::string_view(R"({"id":5,"name":"x","values":[]})"));
    EXPECT_EQ(serde_from_compress_url_safe_string<TestMessage>(compact).value().id, 5u);
}

// An empty text decodes to no bytes, which JSON refuses because it needs a value, unlike the
// protobuf reader.
TEST(MessageText, SerdeFailures) {
    const auto empty = serde_from_compress_url_safe_string<TestMessage>("");
    ASSERT_FALSE(empty);
    ASSERT_EQ(empty.error().size(), 1u);
    const auto message = message_after(element(empty.error(), 0), kMessageTextSource);
    // Fatal, because the message is dereferenced below.
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->starts_with(
        "deserialize crate_test::test_message::TestMessage, error: JsonReadError {\n    message: "
        "\"syntax error while parsing value - unexpected end of input"))
        << *message;

    // Types without names of their own are named by their identifier; containers as usual.
    const auto record =
        serde_from_compress_url_safe_string<std::map<std::string, PlainRecord>>("5B5D");
    // "5B5D" is "[]", a list where the map needs an object. "7B7D" below is "{}", the opposite
    // mismatch for the vector.
    ASSERT_FALSE(record);
    EXPECT_TRUE(
        message_after(element(record.error(), 0), kMessageTextSource)
            ->starts_with(
                "deserialize alloc::collections::btree::map::BTreeMap<alloc::string::String, "
                "crate_test::test_message::PlainRecord>, error: "));
    const auto list = serde_from_compress_url_safe_string<std::vector<std::int32_t>>("7B7D");
    ASSERT_FALSE(list);
    EXPECT_TRUE(message_after(element(list.error(), 0), kMessageTextSource)
                    ->starts_with("deserialize alloc::vec::Vec<i32>, error: "));
    EXPECT_EQ(vizuzaror_base::TraitSourcePath<std::optional<TestMessage>>::struct_name(),
              "Option<TestMessage>");

    // A hexadecimal failure comes back unchanged.
    EXPECT_FALSE(
        message_after(element(serde_from_compress_url_safe_string<TestMessage>("%FF").error(), 0),
                      kMessageTextSource));

    TestMessage bad;
    // A lone FF byte is not valid UTF-8, so the JSON writer fails before there is anything to turn
    // into hexadecimal.
    bad.name = "\xFF";
    const auto written = serde_to_compress_url_safe_string(bad);
    ASSERT_FALSE(written);
    ASSERT_EQ(written.error().size(), 1u);
    EXPECT_EQ(message_after(element(written.error(), 0), kMessageTextSource),
              "to_compress_string error: " + vizuzaror_base::pretty_string(bad).error().detailed());
}
