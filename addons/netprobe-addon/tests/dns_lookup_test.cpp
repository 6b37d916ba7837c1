// The look-ups on channels of their own against a DNS server of the test on 127.0.0.1: A records
// first and AAAA only after them, literals and the hosts file without a query, negative answers,
// a silent server's time-out, a search list from a configuration file, and many look-ups at once.
#include "netprobe_addon/dns_lookup.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "dns_test_server.hpp"
#include "node_object_field/addon_runtime.hpp"

namespace {

using namespace netprobe_addon;
using namespace std::chrono_literals;
using netprobe_test::ipv4;
using netprobe_test::ipv6;
using netprobe_test::TestDnsServer;
using netprobe_test::wire_name;

constexpr auto kDeadline = 20s;

ChannelConfig servers_of(const TestDnsServer& server, int timeout_ms = 5000, int tries = 2) {
    ChannelConfig config;
    config.servers = parse_name_servers(server.address(), ';');
    config.timeout_ms = timeout_ms;
    config.tries = tries;
    return config;
}

std::shared_ptr<DnsChannel> open(const ChannelConfig& config) {
    auto channel = DnsChannel::open(node_object_field::AddonRuntime::of_addon().context(), config);
    EXPECT_TRUE(channel) << channel.error();
    return channel ? *channel : nullptr;
}

// The outcome of one look-up (or query) on a channel of the configuration, the channel closed
// after it.
RecordsOutcome outcome_of(const ChannelConfig& config, const std::string& name,
                          std::optional<std::uint16_t> query_type = std::nullopt) {
    auto channel = open(config);
    if (!channel) return std::unexpected(std::string("no channel"));
    std::promise<RecordsOutcome> finished;
    auto done = [&finished, channel](RecordsOutcome outcome) {
        channel->post([channel] { channel->close(); });
        finished.set_value(std::move(outcome));
    };
    if (query_type)
        query_records(channel, name, *query_type, done);
    else
        lookup_ip(channel, name, done);
    auto future = finished.get_future();
    if (future.wait_for(kDeadline) != std::future_status::ready)
        return std::unexpected(std::string("no outcome before the deadline"));
    return future.get();
}

std::vector<std::pair<std::string, std::string>> owners_and_values(const RecordsOutcome& outcome) {
    std::vector<std::pair<std::string, std::string>> pairs;
    if (outcome)
        for (const auto& record : *outcome) pairs.emplace_back(record.owner, record.value);
    return pairs;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(DnsLookup, AddressRecordsFirstAndAaaaOnlyWhenThereAreNone) {
    TestDnsServer server({
        {{"both.test", kRecordA}, {{{"", kRecordA, ipv4(10, 0, 0, 2)}}}},
        {{"both.test", kRecordAaaa}, {{{"", kRecordAaaa, ipv6("fd00::2")}}}},
        {{"six.test", kRecordA}, {}},
        {{"six.test", kRecordAaaa}, {{{"", kRecordAaaa, ipv6("fd00::6")}}}},
        {{"chain.test", kRecordA},
         {{{"", kRecordCname, wire_name("end.test")}, {"end.test", kRecordA, ipv4(10, 0, 0, 3)}}}},
        {{"only-alias.test", kRecordA}, {{{"", kRecordCname, wire_name("gone.test")}}}},
        {{"only-alias.test", kRecordAaaa}, {{{"", kRecordCname, wire_name("gone.test")}}}},
    });
    const auto config = servers_of(server);
    EXPECT_EQ(owners_and_values(outcome_of(config, "both.test")),
              (Pairs{{"both.test.", "10.0.0.2"}}));
    EXPECT_EQ(server.asked("both.test", kRecordAaaa), 0);
    EXPECT_EQ(owners_and_values(outcome_of(config, "six.test")), (Pairs{{"six.test.", "fd00::6"}}));
    EXPECT_EQ(owners_and_values(outcome_of(config, "chain.test")),
              (Pairs{{"chain.test.", "end.test."}, {"end.test.", "10.0.0.3"}}));
    const auto alias_only = outcome_of(config, "only-alias.test");
    ASSERT_FALSE(alias_only);
    EXPECT_EQ(alias_only.error(), "no record found for only-alias.test. IN AAAA");
}

TEST(DnsLookup, NegativeAnswersReadNoRecordFoundWithTheLastQuery) {
    TestDnsServer server({
        {{"missing.test", kRecordA}, {{}, 3}},
        {{"missing.test", kRecordAaaa}, {{}, 3}},
        {{"refused.test", kRecordA}, {{}, 5}},
        {{"refused.test", kRecordAaaa}, {{}, 5}},
        {{"failing.test", kRecordA}, {{}, 2}},
        {{"failing.test", kRecordAaaa}, {{}, 2}},
        {{"unsure.test", kRecordA}, {{}, 4}},
        {{"unsure.test", kRecordAaaa}, {{}, 4}},
    });
    const auto config = servers_of(server);
    for (const char* name : {"missing.test", "refused.test", "failing.test"}) {
        const auto outcome = outcome_of(config, name);
        ASSERT_FALSE(outcome) << name;
        EXPECT_EQ(outcome.error(), std::string("no record found for ") + name + ". IN AAAA");
        EXPECT_EQ(server.asked(name, kRecordA), 1) << name;
    }
    // Not a negative answer: the server could not read the query, or does not serve its kind.
    const auto unsure = outcome_of(config, "unsure.test");
    ASSERT_FALSE(unsure);
    EXPECT_THAT(unsure.error(), testing::StartsWith("proto error: "));
}

TEST(DnsLookup, LiteralsAnswerThemselvesWithoutAQuery) {
    TestDnsServer server({});
    const auto config = servers_of(server);
    EXPECT_EQ(owners_and_values(outcome_of(config, "192.0.2.55")),
              (Pairs{{"192.0.2.55", "192.0.2.55"}}));
    EXPECT_EQ(owners_and_values(outcome_of(config, "2001:db8::7")),
              (Pairs{{"2001:db8::7", "2001:db8::7"}}));
    EXPECT_EQ(owners_and_values(outcome_of(config, "localhost")),
              (Pairs{{"localhost", "127.0.0.1"}}));
    EXPECT_EQ(server.asked("localhost", kRecordA), 0);
}

TEST(DnsLookup, ASilentServerTimesOut) {
    TestDnsServer server({});
    const auto started = std::chrono::steady_clock::now();
    const auto outcome = outcome_of(servers_of(server, 200, 1), "silent.test", kRecordA);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), "request timed out");
    EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);
    EXPECT_EQ(server.asked("silent.test", kRecordA), 1);
}

TEST(DnsLookup, AQueryOfOneTypeIsAskedAsGiven) {
    TestDnsServer server({
        {{"echo.test", kRecordTxt}, {{{"", kRecordTxt, netprobe_test::txt({"198.51.100.4"})}}}},
        {{"echo.test", kRecordA}, {{{"", kRecordCname, wire_name("x.test")}}}},
    });
    const auto config = servers_of(server);
    const auto texts = outcome_of(config, "echo.test", kRecordTxt);
    ASSERT_TRUE(texts) << texts.error();
    ASSERT_EQ(texts->size(), 1u);
    EXPECT_EQ((*texts)[0].texts, std::vector<std::string>{"198.51.100.4"});
    const auto no_address = outcome_of(config, "echo.test", kRecordA);
    ASSERT_FALSE(no_address);
    EXPECT_EQ(no_address.error(), "no record found for echo.test. IN A");
}

TEST(DnsLookup, AConfigurationFileIsReadableOrNot) {
    // c-ares reads no port on a nameserver line, so the file's servers and search list are
    // tried in a network namespace of the node tests, on port 53.
    const auto file = std::filesystem::temp_directory_path() /
                      ("netprobe-resolv-" + std::to_string(::getpid()) + ".conf");
    std::ofstream(file) << "nameserver 127.0.0.1\n";
    EXPECT_TRUE(DnsChannel::configuration_readable(file.string()));
    EXPECT_FALSE(DnsChannel::configuration_readable(file.string() + ".missing"));
    EXPECT_FALSE(DnsChannel::configuration_readable(file.parent_path().string()));
    std::filesystem::remove(file);
}

TEST(DnsLookup, ManyLookupsAtOnceEndApart) {
    std::map<TestDnsServer::Key, netprobe_test::TestAnswer> answers;
    for (int index = 0; index < 200; ++index)
        answers[{"h" + std::to_string(index) + ".test", kRecordA}] = {
            {{"", kRecordA,
              ipv4(10, 3, static_cast<std::uint8_t>(index / 256),
                   static_cast<std::uint8_t>(index % 256))}}};
    TestDnsServer server(std::move(answers));
    const auto config = servers_of(server);
    std::vector<std::promise<RecordsOutcome>> finished(200);
    for (int index = 0; index < 200; ++index) {
        auto channel = open(config);
        ASSERT_TRUE(channel);
        lookup_ip(channel, "h" + std::to_string(index) + ".test",
                  [channel, &finished, index](RecordsOutcome outcome) {
                      channel->post([channel] { channel->close(); });
                      finished[index].set_value(std::move(outcome));
                  });
    }
    for (int index = 0; index < 200; ++index) {
        auto future = finished[index].get_future();
        ASSERT_EQ(future.wait_for(kDeadline), std::future_status::ready) << index;
        EXPECT_EQ(owners_and_values(future.get()),
                  (Pairs{{"h" + std::to_string(index) + ".test.",
                          "10.3.0." + std::to_string(index % 256)}}))
            << index;
    }
}

}  // namespace
