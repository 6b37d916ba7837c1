/*
 * Checks when the shared web client builder is replaced by a fresh one, which user agent its TCP
 * and HTTP/3 clients send, and how a host probe prints without its secrets. Reuse and rebuild are
 * told apart by whether two TCP clients share connections.
 */
#include "vudo_web_client/client_web_builder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include "vizuzaror_base/platform_constants.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"

namespace {

using vudo_web_client::ClientWebBuilder;
using vudo_web_client::HostSelector;

ClientWebBuilder build_self() {
    auto wrapped = []() -> vizuzaror_base::Task<vizuzaror_base::CrateResult<ClientWebBuilder>> {
        co_return co_await ClientWebBuilder::build_self();
    };
    return *vizuzaror_future_running::ConstRunTimeNative::block_on_future<ClientWebBuilder>(
        vizuzaror_base::box_future(wrapped()));
}

TEST(ClientWebBuilder, BuildSelfRebuildsOnceTheBuilderIsOlderThanAMinuteOnItsClock) {
    // Static storage lets the captureless clock lambda below read the value, and the atomic allows
    // that read from a runtime thread.
    static std::atomic<std::uint64_t> now{1'000'000'000};
    ClientWebBuilder::set_age_clock([] { return now.load(); });
    const ClientWebBuilder first = build_self();
    ASSERT_TRUE(first.m_tcp_client);
    // An age of exactly the limit still reuses the builder; the single microsecond added further
    // down tips it over.
    now += ClientWebBuilder::kRebuildAfterMicroSec;
    const ClientWebBuilder same = build_self();
    EXPECT_TRUE(same.m_tcp_client->shares_connections_with(*first.m_tcp_client));
    now += 1;
    const ClientWebBuilder rebuilt = build_self();
    EXPECT_FALSE(rebuilt.m_tcp_client->shares_connections_with(*first.m_tcp_client));
    // The next minute counts from the new build.
    now += ClientWebBuilder::kRebuildAfterMicroSec;
    // The age is again exactly the limit, counted from the rebuild. Counted from the first build
    // it would be twice the limit plus one, and this call would rebuild.
    EXPECT_TRUE(build_self().m_tcp_client->shares_connections_with(*rebuilt.m_tcp_client));
    // The clock is set through a static method and would otherwise outlast this test.
    ClientWebBuilder::set_age_clock({});
}

TEST(ClientWebBuilder, UserAgentsNameTheClientKindOfBothHalves) {
    const ClientWebBuilder builder = ClientWebBuilder::default_builder();
    ASSERT_TRUE(builder.m_tcp_client);
    // No "--user-agent=" here: the extra text is empty and the agent begins with a blank.
    EXPECT_EQ(builder.m_tcp_client->user_agent(),
              " at client tcp, " + std::string(vizuzaror_base::kTargetTriple) + ", " +
                  ClientWebBuilder::client_agent().substr(
                      std::string(vizuzaror_base::kTargetTriple).size() + 2));
    ASSERT_TRUE(builder.m_native_builder.m_h3_client);
    EXPECT_EQ(builder.m_native_builder.m_h3_client->user_agent(),
              " at client udp, " + ClientWebBuilder::client_agent());
    EXPECT_FALSE(
        builder.m_native_builder.m_h3_client->shares_connections_with(*builder.m_tcp_client));
}

TEST(HostSelector, TheProbeTextRedactsItsSecrets) {
    // The cost is in microseconds: 90'000'000 / 60'000'000 gives the 1.50 minutes expected below.
    // User and password vanish from the URL, while the query key and the cookie header keep their
    // names and lose only their values.
    const HostSelector probe{{{"Set-Cookie", "id=1"}, {"Server", "test"}},
                             "https://user:pw@dsn.test/api?key=abc",
                             90'000'000};
    EXPECT_EQ(probe.debug_string(),
              "path: https://dsn.test/api?key=<redacted>, cost 1.50 min(s), header: {\n    "
              "\"Set-Cookie\": \"<redacted>\",\n    \"Server\": \"test\",\n}");
}

}  // namespace
