// The earlier revision that the add-on's copy of the framework speaks: fourteen runtime workers
// and the earlier texts of error chains, empty values and decode failures.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ipc_addon/messages/ipc_messages.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/texts/message_text.hpp"
#include "vizuzaror_base/values/framework_profile.hpp"
#include "vizuzaror_future_running/arc_native_10_run_time.hpp"

namespace {

TEST(IpcFrameworkProfile, TheAddOnSelectedTheEarlierRevision) {
    EXPECT_TRUE(vizuzaror_base::FrameworkProfileChoice::earlier());
    EXPECT_EQ(vizuzaror_future_running::base_run_time_worker_count(), 14u);
}

TEST(IpcFrameworkProfile, ErrorChainsAreTheirTextsInARow) {
    const auto chain = vizuzaror_base::CrateError::from_str("a: first").str_back("b: second");
    EXPECT_EQ(chain.debug_text(false), "a: firstb: second");
    EXPECT_EQ(chain.detailed(), "a: firstb: second");
}

TEST(IpcFrameworkProfile, EmptyValuesAndDecodeFailures) {
    auto empty = vizuzaror_base::value_unwrap_position(std::optional<std::string>());
    ASSERT_FALSE(empty);
    EXPECT_TRUE(empty.error().detailed().ends_with(" is empty")) << empty.error().detailed();

    // Field 2 (the port) with a length-delimited wire type.
    auto refused =
        vizuzaror_base::proto_from_compress_url_safe_string<ipc_addon::IpcServiceParameterResponse>(
            "1201FF");
    ASSERT_FALSE(refused);
    const std::string text = refused.error().detailed();
    EXPECT_NE(text.find("proto_from_compress_url_safe_string error: ServiceParameterResponse, "),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("buffer size"), std::string::npos) << text;
}

}  // namespace
