// The dispatcher's parse callback: the order of its checks and what it leaves in the message.
#include "set_proto_closure.hpp"

#include <gtest/gtest.h>

#include "vudo_proto_helpers/launch_types.hpp"

namespace {

using engine_host::set_proto_closure;
using vudo_proto_helpers::ServiceParameterRequest;

TEST(SetProtoClosure, NullPointersComeBeforeTheCount) {
    ServiceParameterRequest message;
    const std::uint8_t byte = 0;
    EXPECT_EQ(set_proto_closure(nullptr, nullptr, 0), -1);
    EXPECT_EQ(set_proto_closure(nullptr, &byte, 1), -1);
    EXPECT_EQ(set_proto_closure(&message, nullptr, 1), -1);
    EXPECT_EQ(set_proto_closure(&message, &byte, 0), -1004);
}

TEST(SetProtoClosure, UndecodableBytesLeaveTheMessageAlone) {
    ServiceParameterRequest message;
    message.console_log_output = false;
    // A length-delimited field whose length runs past the end.
    const std::uint8_t truncated[] = {0x0A, 0x05, 0x41};
    EXPECT_EQ(set_proto_closure(&message, truncated, sizeof truncated), -1006);
    EXPECT_FALSE(message.console_log_output);
}

TEST(SetProtoClosure, EncodedParameterReadsBackEqual) {
    ServiceParameterRequest sent;
    sent.console_log_output = false;
    sent.log_level_engine_live_info.log_level_field = 4;
    sent.process_message_category_client_type_data = 100;
    sent.feature_flag_data.emplace().feature_vec_enum = {401, 402, 401};
    sent.directory_config.service_rooting_directory_path = "/work/root";
    const auto bytes = sent.encode_to_vec();
    ServiceParameterRequest received;
    ASSERT_EQ(set_proto_closure(&received, bytes.data(), bytes.size()), 0);
    EXPECT_EQ(received, sent);
}

}  // namespace
