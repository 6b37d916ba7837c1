// The answer walker on messages made byte by byte: owner names and CNAME targets in presentation
// form (compressed, escaped, the root), addresses in their standard text, TXT strings, records
// without data, and the damaged messages it refuses.
#include "netprobe_addon/dns_message.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

#include "dns_test_server.hpp"

namespace {

using namespace netprobe_addon;
using netprobe_test::ipv4;
using netprobe_test::ipv6;
using netprobe_test::response;
using netprobe_test::TestRecord;
using netprobe_test::wire_name;

std::vector<DnsRecord> walk(const std::vector<std::uint8_t>& message) {
    auto records = answer_records(message);
    EXPECT_TRUE(records) << records.error();
    return records ? *records : std::vector<DnsRecord>{};
}

TEST(DnsMessage, OwnersAndTargetsOfACnameChainInAnswerOrder) {
    const auto records = walk(response(7, "start.test", kRecordA,
                                       {{"", kRecordCname, wire_name("middle.test")},
                                        {"middle.test", kRecordCname, wire_name("end.test")},
                                        {"end.test", kRecordA, ipv4(10, 0, 0, 3)},
                                        {"end.test", kRecordA, ipv4(10, 0, 0, 4)}}));
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].owner, "start.test.");
    EXPECT_EQ(records[0].value, "middle.test.");
    EXPECT_EQ(records[1].owner, "middle.test.");
    EXPECT_EQ(records[1].value, "end.test.");
    EXPECT_EQ(records[2].owner, "end.test.");
    EXPECT_EQ(records[2].value, "10.0.0.3");
    EXPECT_EQ(records[3].value, "10.0.0.4");
    for (const auto& record : records) EXPECT_TRUE(record.has_data);
}

TEST(DnsMessage, ACompressedTargetAndIpv6AndTextRecords) {
    // The CNAME target "x." followed by a pointer to the question's name.
    std::vector<std::uint8_t> target = {1, 'x', 0xC0, 0x0C};
    const auto records =
        walk(response(1, "q.test", kRecordAaaa,
                      {{"", kRecordCname, target},
                       {"x.q.test", kRecordAaaa, ipv6("2001:db8:0:0:0:0:0:1")},
                       {"t.test", kRecordTxt, netprobe_test::txt({"203.0.113.9", "second"})}}));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].value, "x.q.test.");
    EXPECT_EQ(records[1].value, "2001:db8::1");
    EXPECT_EQ(records[2].texts, (std::vector<std::string>{"203.0.113.9", "second"}));
}

TEST(DnsMessage, LabelBytesAreEscapedAndTheRootIsADot) {
    std::vector<std::uint8_t> message = response(2, "a.test", kRecordCname, {});
    message[7] = 2;  // two answers, written by hand
    const std::vector<std::uint8_t> odd_owner = {3, 'a', '.', 'b', 2,   ' ', '\\',
                                                 4, 't', 'e', 's', 't', 0};
    for (const auto& owner : {odd_owner, std::vector<std::uint8_t>{0}}) {
        message.insert(message.end(), owner.begin(), owner.end());
        const std::vector<std::uint8_t> tail = {0, kRecordCname, 0, 1, 0, 0, 0, 60, 0, 1, 0};
        message.insert(message.end(), tail.begin(), tail.end());
    }
    const auto records = walk(message);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].owner, "a\\.b.\\032\\\\.test.");
    EXPECT_EQ(records[0].value, ".");
    EXPECT_EQ(records[1].owner, ".");
}

TEST(DnsMessage, RecordsWithoutUsableDataAreKeptAsSuch) {
    const auto records = walk(response(
        3, "e.test", kRecordA,
        {{"", kRecordA, {}}, {"", kRecordA, {1, 2, 3}}, {"", kRecordCname, {}}, {"", 99, {1, 2}}}));
    ASSERT_EQ(records.size(), 4u);
    for (const auto& record : records) EXPECT_FALSE(record.has_data) << record.type;
    EXPECT_EQ(records[3].type, 99);
}

TEST(DnsMessage, DamagedMessagesAreProtocolErrors) {
    const auto good = response(4, "d.test", kRecordA, {{"", kRecordA, ipv4(1, 2, 3, 4)}});
    auto forward = good;
    forward[forward.size() - 16] = 0xC0;  // the answer's owner pointer now leads forwards
    forward[forward.size() - 15] = 0x30;
    auto looped = good;
    looped[looped.size() - 15] = static_cast<std::uint8_t>(looped.size() - 16);  // to itself
    auto short_data = good;
    short_data.resize(good.size() - 1);
    auto bad_label = good;
    bad_label[12] = 0x80;
    const std::vector<std::pair<std::vector<std::uint8_t>, std::string>> cases = {
        {{1, 2, 3}, "proto error: message shorter than its header"},
        {forward, "proto error: name pointer does not lead backwards"},
        {looped, "proto error: name pointer does not lead backwards"},
        {short_data, "proto error: record data runs past the end"},
        {bad_label, "proto error: unsupported label type"},
        {std::vector<std::uint8_t>(good.begin(), good.begin() + 18),
         "proto error: label runs past the end of the message"},
        {std::vector<std::uint8_t>(good.begin(), good.begin() + 19),
         "proto error: name runs past the end of the message"},
    };
    for (const auto& [message, text] : cases) {
        const auto records = answer_records(message);
        ASSERT_FALSE(records) << text;
        EXPECT_EQ(records.error(), text);
    }
}

TEST(DnsMessage, AnAnswerMustBeToTheQuestionAsked) {
    const auto message = response(5, "Short.Zone.test", kRecordA, {});
    const std::vector<std::tuple<std::string, std::uint16_t, bool, bool>> cases = {
        {"short.zone.test", kRecordA, false, true},
        {"SHORT.zone.TEST.", kRecordA, false, true},
        {"short.zone.test", kRecordAaaa, false, false},
        {"other.zone.test", kRecordA, false, false},
        {"short", kRecordA, false, false},
        {"short", kRecordA, true, true},
        {"short.zone", kRecordA, true, true},
        {"shor", kRecordA, true, false},
        {"\\083hort.zone.test", kRecordA, false, true},
        {"short..test", kRecordA, true, false},
    };
    for (const auto& [name, type, search, expected] : cases)
        EXPECT_EQ(answers_question(message, name, type, search), expected) << name;
    const auto escaped = response(6, "a", kRecordA, {});
    auto dotted = escaped;
    dotted[13] = '.';  // the label "." itself
    EXPECT_TRUE(answers_question(dotted, "\\.", kRecordA, false));
    EXPECT_FALSE(answers_question(dotted, ".", kRecordA, false));
    EXPECT_FALSE(answers_question(std::vector<std::uint8_t>{1, 2, 3}, "a", kRecordA, false));
}

TEST(DnsMessage, AddressLiteralsInTheirStandardText) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"192.0.2.1", "192.0.2.1"},
        {"2001:DB8:0:0:0:0:0:1", "2001:db8::1"},
        {"2001:db8:0:1:0:0:0:1", "2001:db8:0:1::1"},
        {"::1", "::1"},
        {"::ffff:192.0.2.1", "::ffff:192.0.2.1"},
        {"192.0.2", std::nullopt},
        {"host.test", std::nullopt},
        {" 192.0.2.1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(canonical_address(text), expected) << text;
}

}  // namespace
