#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crab_base/context_feature_future_method.hpp"
#include "crab_base/context_target_process_watching.hpp"
#include "crab_base/context_web_socket_service_process_id.hpp"
#include "stdout_capture.hpp"
#include "vizuzaror_base/async/park_on_future.hpp"
#include "vizuzaror_base/files/platform_env.hpp"

namespace {

using crab_base::ContextSharedElementTargetProcessWatchingIdConfig;
using crab_base::ContextSharedElementWebSocketServiceProcessIdConfig;
using crab_base::ContextSharedFeatureFutureMethodUsed;
using crab_base::WebSocketClientServiceMeta;
using Config = ContextSharedElementWebSocketServiceProcessIdConfig;

TEST(WebSocketClientServiceMeta, ConsoleFormKeepsTheSign) {
    EXPECT_EQ((WebSocketClientServiceMeta{11, 4242}).to_console_argument_value_string(), "11:4242");
    EXPECT_EQ((WebSocketClientServiceMeta{-100, 7}).to_console_argument_value_string(), "-100:7");
    const auto json = (WebSocketClientServiceMeta{-100, 7}).to_json();
    EXPECT_EQ(json.dump(), R"({"m_proto_web_client_service_type":-100,"m_service_process_id":7})");
    EXPECT_EQ(WebSocketClientServiceMeta::from_json(json), (WebSocketClientServiceMeta{-100, 7}));
}

TEST(WebSocketClientServiceMeta, ParsesPlainDecimalsOnly) {
    struct Case {
        const char* type;
        const char* process_id;
        const char* fault;  // null: parses
    };
    const Case cases[] = {
        {"+11", "+4242", nullptr},
        {"-2147483648", "4294967295", nullptr},
        {"", "1", "cannot parse integer from empty string, "},
        {"1a", "1", "invalid digit found in string, 1a"},
        {" 1", "1", "invalid digit found in string,  1"},
        {"0x10", "1", "invalid digit found in string, 0x10"},
        {"-", "1", "invalid digit found in string, -"},
        {"2147483648", "1", "number too large to fit in target type, 2147483648"},
        {"-2147483649", "1", "number too small to fit in target type, -2147483649"},
        {"99999999999999999999999", "1", "number too large to fit in target type, 9999"},
        {"1", "-1", "invalid digit found in string, -1"},
        {"1", "4294967296", "number too large to fit in target type, 4294967296"},
        {"x", "y", "invalid digit found in string, x"},
    };
    for (const auto& c : cases) {
        const auto meta = WebSocketClientServiceMeta::from_argument_value(c.type, c.process_id);
        if (!c.fault) {
            EXPECT_TRUE(meta) << c.type << " " << c.process_id;
            continue;
        }
        ASSERT_FALSE(meta) << c.type << " " << c.process_id;
        EXPECT_NE(meta.error().detailed().find(c.fault), std::string::npos)
            << meta.error().detailed();
    }
}

TEST(ServiceProcessIdConfig, PrintsAndParsesTheSet) {
    const auto a = Config::from_argument_value_string("11:4242;0:512");
    const auto b = Config::from_argument_value_string("0:512,11:4242");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->to_console_argument_value(), "0:512;11:4242");
    EXPECT_EQ(b->to_console_argument_value(), "0:512;11:4242");
    // Text order, not number order.
    const auto text_order = Config::from_argument_value_string("11:1;100:1;-100:3");
    ASSERT_TRUE(text_order);
    EXPECT_EQ(text_order->to_console_argument_value(), "-100:3;100:1;11:1");
    EXPECT_EQ(Config().to_console_argument_value(), "");
    const auto empty = Config::from_argument_value_string("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->to_console_argument_value(), "");
    EXPECT_EQ(a->debug_text(false),
              "DebugWebSocketServiceProcessIdConfig { m_web_client_service_type_id: "
              "{WebSocketClientServiceMeta { m_proto_web_client_service_type: 0, "
              "m_service_process_id: 512 }, WebSocketClientServiceMeta { "
              "m_proto_web_client_service_type: 11, m_service_process_id: 4242 }} }");
}

TEST(ServiceProcessIdConfig, BadItemLogsOneErrorAndGivesNothing) {
    test_support::StdoutCapture capture;
    EXPECT_FALSE(Config::from_argument_value_string("0:512;11:abc"));
    EXPECT_FALSE(Config::from_argument_value_string("11"));
    const std::string out = capture.finish();
    EXPECT_EQ(test_support::count_of(out, "\"rank\": \"ERROR\""), 2u) << out;
    EXPECT_NE(out.find("invalid digit found in string, abc"), std::string::npos) << out;
}

TEST(ServiceProcessIdConfig, SavedEntriesAreFoundByType) {
    vizuzaror_base::park_on_future(Config::save_meta({-7011, 300}));
    vizuzaror_base::park_on_future(Config::save_meta({-7011, 200}));
    vizuzaror_base::park_on_future(Config::save_meta({-7011, 200}));
    const auto found = Config::meta_from_type_sync(-7011);
    ASSERT_TRUE(found) << found.error().detailed();
    EXPECT_EQ(*found, (WebSocketClientServiceMeta{-7011, 200}));

    const auto missing = Config::meta_from_type_sync(-7012);
    ASSERT_FALSE(missing);
    const std::string text = missing.error().detailed();
    EXPECT_NE(text.find("hub_settings_test.cpp:"), std::string::npos) << text;
    EXPECT_NE(text.find("Option<WebSocketClientServiceMeta> value_unwrap_position is empty"),
              std::string::npos)
        << text;
}

TEST(TargetProcessWatching, DecimalOrOwnProcess) {
    EXPECT_EQ(ContextSharedElementTargetProcessWatchingIdConfig().m_target_process_id,
              vizuzaror_base::CrossedProcess::process_id());
    const auto given =
        ContextSharedElementTargetProcessWatchingIdConfig::from_argument_value_string("4242");
    ASSERT_TRUE(given);
    EXPECT_EQ(given->m_target_process_id, 4242u);
    for (const char* bad : {"-1", "abc", "", "4294967296", " 5"})
        EXPECT_FALSE(
            ContextSharedElementTargetProcessWatchingIdConfig::from_argument_value_string(bad))
            << bad;
}

TEST(FeatureFutureMethod, NamesInEitherCaseWithoutBlanks) {
    using Setting = ContextSharedFeatureFutureMethodUsed;
    EXPECT_EQ(Setting().m_value, Setting::SyncFutureLaunchFFI);
    EXPECT_EQ(Setting::help_information(),
              (std::vector<std::string>{"SyncBlockingLaunchFFI", "SyncFutureLaunchFFI"}));
    const auto lower = Setting::from_argument_value_string("syncblockinglaunchffi");
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->m_value, Setting::SyncBlockingLaunchFFI);
    const auto upper = Setting::from_argument_value_string("SYNCFUTURELAUNCHFFI");
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->m_value, Setting::SyncFutureLaunchFFI);
    for (const char* bad : {"", "   ", " SyncBlockingLaunchFFI", "0", "SyncBlocking"})
        EXPECT_FALSE(Setting::from_argument_value_string(bad)) << bad;
}

}  // namespace
