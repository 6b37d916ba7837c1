#include "vizuzaror_base/texts/json_text.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "outside_tool.hpp"
#include "positioned_text.hpp"
#include "test_message.hpp"

using nlohmann::ordered_json;
using positioned_text::element;
using positioned_text::message_after;
using test_message::PlainRecord;
using test_message::TestMessage;
using vizuzaror_base::pretty_string;
using vizuzaror_base::serde_from_json_string;
using vizuzaror_base::serde_from_json_string_byte;
using vizuzaror_base::serde_to_json_byte_vector;
using vizuzaror_base::serde_to_json_string;

namespace {

constexpr std::string_view kJsonTextSource = "src/texts/json_text.cpp";

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Random values with every kind of member, string character and number that JSON has.
class RandomJson {
  public:
    explicit RandomJson(std::uint64_t seed) : random_(seed) {}

    ordered_json value(int depth) {
        switch (random_() % (depth > 0 ? 9 : 7)) {
            case 0:
                return nullptr;
            case 1:
                return random_() % 2 == 0;
            case 2:
                return static_cast<std::int64_t>(random_());
            case 3:
                return static_cast<std::uint64_t>(random_()) | (1ULL << 63);
            case 4:
                return number();
            case 5:
            case 6:
                return text();
            case 7: {
                ordered_json array = ordered_json::array();
                for (std::uint64_t n = random_() % 5; n > 0; --n) array.push_back(value(depth - 1));
                return array;
            }
            default: {
                ordered_json object = ordered_json::object();
                for (std::uint64_t n = random_() % 5; n > 0; --n)
                    object[text() + std::to_string(n)] = value(depth - 1);
                return object;
            }
        }
    }

  private:
    double number() {
        switch (random_() % 4) {
            case 0: {
                double d;
                do d = std::bit_cast<double>(random_());
                while (!std::isfinite(d));
                return d;
            }
            case 1:
                return static_cast<double>(random_() % 100000) / std::pow(10.0, random_() % 25);
            case 2:
                return std::ldexp(static_cast<double>(random_() % (1ULL << 53)),
                                  int(random_() % 140) - 70);
            default:
                return static_cast<double>(static_cast<std::int64_t>(random_() % 2000001) -
                                           1000000);
        }
    }

    std::string text() {
        static constexpr char32_t kAwkward[] = {'"',  '\\', '/',  '\b', '\f', '\n',   '\r',  '\t',
                                                0x00, 0x01, 0x1F, 0x7F, 0xE9, 0x2028, 0xFEFF};
        std::string out;
        for (std::uint64_t n = random_() % 12; n > 0; --n) {
            char32_t cp;
            switch (random_() % 6) {
                case 0:
                    cp = kAwkward[random_() % std::size(kAwkward)];
                    break;
                case 1:
                    cp = 0x80 + random_() % 0x780;
                    break;
                case 2:
                    do cp = 0x800 + random_() % 0xF800;
                    while (cp >= 0xD800 && cp <= 0xDFFF);
                    break;
                case 3:
                    cp = 0x10000 + random_() % 0x100000;
                    break;
                default:
                    cp = 0x20 + random_() % 0x5F;
            }
            append_utf8(out, cp);
        }
        return out;
    }

    std::mt19937_64 random_;
};

std::string as_text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

constexpr const char* kPythonRewrite = R"(python3 -c '
import json, sys
out = sys.stdout.buffer
for line in sys.stdin.buffer.read().decode("utf-8").split("\n")[:-1]:
    value = json.loads(line)
    out.write(json.dumps(value, indent=4, ensure_ascii=False).encode("utf-8") + b"\0")
    out.write(json.dumps(value, separators=(",", ":"), ensure_ascii=False).encode("utf-8") + b"\0")
')";

}  // namespace

// Python reads our compact text and writes both layouts; they must be ours byte for byte, and
// our reader must read Python's pretty text back to the same value.
TEST(JsonText, AgreesWithPythonOnBothLayouts) {
    RandomJson random(1103);
    std::vector<std::string> pretty;
    std::vector<std::string> compact;
    std::string input;
    for (int i = 0; i < 600; ++i) {
        const ordered_json value = random.value(i % 5);
        const auto p = pretty_string(value);
        const auto c = serde_to_json_byte_vector(value);
        ASSERT_TRUE(p && c);
        pretty.push_back(*p);
        compact.push_back(as_text(*c));
        ASSERT_EQ(compact.back().find('\n'), std::string::npos);
        input += compact.back() + "\n";
    }
    const auto output = outside_tool::run(kPythonRewrite, input);
    ASSERT_TRUE(output);
    std::vector<std::string> python;
    for (std::size_t start = 0, end; (end = output->find('\0', start)) != std::string::npos;
         start = end + 1) {
        python.push_back(output->substr(start, end - start));
    }
    ASSERT_EQ(python.size(), 2 * pretty.size());
    for (std::size_t i = 0; i < pretty.size(); ++i) {
        EXPECT_EQ(pretty[i], python[2 * i]) << compact[i];
        EXPECT_EQ(compact[i], python[2 * i + 1]);
        const auto reread = serde_from_json_string<ordered_json>(python[2 * i]);
        ASSERT_TRUE(reread) << reread.error().detailed();
        EXPECT_EQ(as_text(*serde_to_json_byte_vector(*reread)), compact[i]);
    }
}

TEST(JsonText, Layouts) {
    const struct {
        ordered_json value;
        const char* pretty;
        const char* compact;
    } cases[] = {
        {{{"a", 1}}, "{\n    \"a\": 1\n}", "{\"a\":1}"},
        {{{"outer", {{"inner", true}, {"list", {1, 2}}}}},
         "{\n    \"outer\": {\n        \"inner\": true,\n        \"list\": [\n            1,\n"
         "            2\n        ]\n    }\n}",
         "{\"outer\":{\"inner\":true,\"list\":[1,2]}}"},
        {{{"map", ordered_json::object()}, {"list", ordered_json::array()}},
         "{\n    \"map\": {},\n    \"list\": []\n}",
         "{\"map\":{},\"list\":[]}"},
        // Members stay in the value's order.
        {{{"z", 1}, {"a", 2}}, "{\n    \"z\": 1,\n    \"a\": 2\n}", "{\"z\":1,\"a\":2}"},
        {"line\nfeed \"quoted\" \x01 \xC3\xA9 / \\",
         "\"line\\nfeed \\\"quoted\\\" \\u0001 \xC3\xA9 / \\\\\"",
         "\"line\\nfeed \\\"quoted\\\" \\u0001 \xC3\xA9 / \\\\\""},
        {{1.0, 0.1, 1e16, 1e15, 1e-5, -0.0, std::nan(""), HUGE_VAL},
         "[\n    1.0,\n    0.1,\n    1e+16,\n    1000000000000000.0,\n    1e-05,\n    -0.0,\n"
         "    null,\n    null\n]",
         "[1.0,0.1,1e+16,1000000000000000.0,1e-05,-0.0,null,null]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pretty_string(c.value).value(), c.pretty);
        EXPECT_EQ(serde_to_json_string(c.value).value(), c.pretty);
        EXPECT_EQ(as_text(serde_to_json_byte_vector(c.value).value()), c.compact);
    }
}

TEST(JsonText, MappedTypesRoundTrip) {
    TestMessage message;
    message.id = 7;
    message.values = {1, 2};
    EXPECT_EQ(pretty_string(message).value(),
              "{\n    \"id\": 7,\n    \"name\": null,\n    \"values\": [\n        1,\n        2\n  "
              "  ]\n}");
    EXPECT_EQ(serde_from_json_string<TestMessage>(pretty_string(message).value()).value(), message);

    // Containers of self-mapping types, and records mapped by conversion functions.
    const std::map<std::string, TestMessage> by_name = {{"b", message}, {"a", TestMessage{}}};
    const auto map_text = serde_to_json_byte_vector(by_name).value();
    EXPECT_EQ(as_text(map_text),
              "{\"a\":{\"id\":null,\"name\":null,\"values\":[]},"
              "\"b\":{\"id\":7,\"name\":null,\"values\":[1,2]}}");
    EXPECT_EQ((serde_from_json_string_byte<std::map<std::string, TestMessage>>(map_text).value()),
              by_name);
    const PlainRecord record{"PATH", {"/bin", "/usr/bin"}};
    EXPECT_EQ(serde_from_json_string<PlainRecord>(serde_to_json_string(record).value()).value(),
              record);
}

namespace {

// "k0":0,"k1":1,... with n members.
std::string numbered_members(int n) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    return text;
}

}  // namespace

TEST(JsonText, ReadersAcceptOneValueOnly) {
    const char* const accepted[] = {"1", " \t\r\n{\"a\" : [ 1 , 2 ] }\n ", "\"\\u00e9\\/\"",
                                    "[[[]]]"};
    for (const char* text : accepted)
        EXPECT_TRUE(serde_from_json_string<ordered_json>(text)) << text;

    const struct {
        std::string text;
        const char* reason;
    } refused[] = {
        {"", "unexpected end of input"},
        {"1 2", "expected end of input"},
        {"{\"a\":1}x", "expected end of input"},
        {"[1,]", "unexpected ']'"},
        {"// note\n1", "invalid literal"},
        {"NaN", "invalid literal"},
        {"\xA0 1", "invalid literal"},
        {"\xEF\xBB\xBF"
         "1",
         "invalid literal"},
        {"\xEF\xBB\xBF{\"a\":1}", "invalid literal"},
        {" \xEF\xBB\xBF"
         "1",
         "invalid literal"},
        {"{\"a\":1,\"b\":2,\"a\":3}", "duplicate field `a`"},
        // Large objects check names through a set: a name of the first members, and one that
        // came after the set was made.
        {"{" + numbered_members(20) + ",\"k3\":1}", "duplicate field `k3`"},
        {"{" + numbered_members(17) + ",\"k16\":1}", "duplicate field `k16`"},
        {"\"\xFF\"", "invalid string"},
        {std::string(129, '[') + std::string(129, ']'), "recursion limit exceeded"},
    };
    for (const auto& c : refused) {
        const auto value = serde_from_json_string<ordered_json>(c.text);
        ASSERT_FALSE(value) << c.text;
        ASSERT_EQ(value.error().size(), 2u);
        const auto reader = message_after(element(value.error(), 0), kJsonTextSource);
        ASSERT_TRUE(reader) << element(value.error(), 0);
        EXPECT_TRUE(reader->starts_with("JsonReadError {\n    message: ")) << *reader;
        EXPECT_NE(reader->find(c.reason), std::string::npos) << *reader;
        EXPECT_EQ(message_after(element(value.error(), 1), kJsonTextSource),
                  "serde_from_json_string error: " + c.text);
    }
    EXPECT_TRUE(
        serde_from_json_string<ordered_json>(std::string(128, '[') + std::string(128, ']')));
    const auto large = serde_from_json_string<ordered_json>("{" + numbered_members(40) + "}");
    ASSERT_TRUE(large);
    EXPECT_EQ(large->dump(), "{" + numbered_members(40) + "}");
}

TEST(JsonText, ReaderErrorsNameWhereReadingStopped) {
    const auto value = serde_from_json_string<ordered_json>("{\n  \"a\": 1,\n  \"a\": 2\n}");
    ASSERT_FALSE(value);
    EXPECT_EQ(
        message_after(element(value.error(), 0), kJsonTextSource),
        "JsonReadError {\n    message: \"duplicate field `a`\",\n    line: 3,\n    column: 5,\n}");

    // A mapping failure stops at the end of the text.
    const auto message = serde_from_json_string<TestMessage>("{\"id\": 1}");
    ASSERT_FALSE(message);
    EXPECT_EQ(message_after(element(message.error(), 0), kJsonTextSource),
              "JsonReadError {\n    message: \"CrateError, 1: [missing field `values`]\",\n"
              "    line: 1,\n    column: 9,\n}");
    EXPECT_FALSE(serde_from_json_string<PlainRecord>("{\"m_env_key\": 1, \"m_source\": []}"));
}

TEST(JsonText, ByteReaderCountsBytes) {
    const std::string text = "not json!!";
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    const auto value = serde_from_json_string_byte<ordered_json>(bytes);
    ASSERT_FALSE(value);
    ASSERT_EQ(value.error().size(), 2u);
    EXPECT_EQ(message_after(element(value.error(), 1), kJsonTextSource),
              "serde_from_json_string_byte error, byte size: 10");
}

TEST(JsonText, WriterFailures) {
    TestMessage message;
    message.name = "bad \xFF byte";
    const auto pretty = pretty_string(message);
    ASSERT_FALSE(pretty);
    ASSERT_EQ(pretty.error().size(), 2u);
    const std::string first = element(pretty.error(), 0);
    const std::string second = element(pretty.error(), 1);
    EXPECT_EQ(message_after(first, kJsonTextSource),
              "JsonWriteError {\n    message: \"string is not UTF-8 at byte 4\",\n}");
    EXPECT_EQ(message_after(second, kJsonTextSource), "with_formatter error");
    // Both texts carry the same position.
    EXPECT_EQ(first.substr(0, first.find(',')), second.substr(0, second.find(',')));
    EXPECT_NE(first.substr(0, first.find(',')),
              element(serde_to_json_string(message).error(), 0).substr(0, first.find(',')));

    const auto compact = serde_to_json_byte_vector(message);
    ASSERT_FALSE(compact);
    ASSERT_EQ(compact.error().size(), 1u);
    EXPECT_EQ(message_after(element(compact.error(), 0), kJsonTextSource),
              "serde_to_json_byte_vector error: JsonWriteError {\n    message: \"string is not "
              "UTF-8 at byte 4\",\n}");
}
