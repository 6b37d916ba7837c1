// The JSON form: key order, null for absent parts, one-key oneof objects, and strict reading.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "envelope_types.hpp"
#include "test_support.hpp"
#include "type_registry.hpp"

namespace proto_test {
namespace {

template <class M>
std::string read_error(std::string_view text) {
    const auto r = M::from_json_text(text);
    EXPECT_FALSE(r.has_value()) << text;
    return r ? "" : r.error().elements()[0]->debug_text(false);
}

ProtoPacketData sample_packet() {
    ProtoPacketData p;
    p.client_info.client_type = 0;
    p.client_info.client_id = "dev";
    p.remote_info.port_listening_data_info.port_info_either_data_enum =
        port::StaticListeningPort{20104};
    p.context_id = "c1";
    p.to_target_data.to_target_either_data = alt::ToServerRequestData{};
    p.code_enum_type_data = 3;
    p.destination = dest::TargetTypeInfo{11};
    return p;
}

TEST(JsonForm, WrittenForms) {
    ProtoClientInfo live;
    live.client_type = 0;
    live.client_id = "id";
    EXPECT_EQ(live.to_json_text(), R"({"client_type":0,"client_id":"id"})");

    ProtoRemoteInfo remote;
    remote.port_listening_data_info.port_info_either_data_enum = port::StaticListeningPort{20104};
    EXPECT_EQ(
        remote.to_json_text(),
        R"({"remote_type":1,"port_listening_data_info":{"port_info_either_data_enum":{"StaticListeningPort":20104}}})");
    remote.port_listening_data_info.port_info_either_data_enum.reset();
    EXPECT_EQ(
        remote.to_json_text(),
        R"({"remote_type":1,"port_listening_data_info":{"port_info_either_data_enum":null}})");

    CommandDataToTarget envelope;
    EXPECT_EQ(
        envelope.to_json_text(),
        R"({"to_target_either_data":{"ToVidozLiveClientRequestData":{"to_live_vidoz_request_either_data":{"EmptyCommandEitherFieldData":{}}}}})");
    envelope.clear();
    EXPECT_EQ(envelope.to_json_text(), R"({"to_target_either_data":null})");

    namespace tc =
        vgp::command::module_live_tencent::to_tencent_live_client::command_to_tencent_live_client;
    tc::CommandToTencentLiveClientRequest test_log;
    test_log.to_tencent_live_request_either_data = tc::command_to_tencent_live_client_request::
        to_tencent_live_request_either_data::TestLogInfo{5};
    EXPECT_EQ(test_log.to_json_text(),
              R"({"to_tencent_live_request_either_data":{"TestLogInfo":5}})");

    EXPECT_EQ(
        sample_packet().to_json_text(),
        R"({"client_info":{"client_type":0,"client_id":"dev"},"remote_info":{"remote_type":1,)"
        R"("port_listening_data_info":{"port_info_either_data_enum":{"StaticListeningPort":20104}}},)"
        R"("context_id":"c1","to_target_data":{"to_target_either_data":{"ToServerRequestData":)"
        R"({"to_server_request_either_data":{"SOnline10Request":{}}}}},"code_enum_type_data":3,)"
        R"("destination":{"TargetTypeInfo":11}})");
    EXPECT_EQ(live.to_json_pretty(), "{\n    \"client_type\": 0,\n    \"client_id\": \"id\"\n}");
}

TEST(JsonForm, ScalarsBytesAndSecretsOfAllKinds) {
    cases::ScalarKinds k;
    k.f_uint64 = 18446744073709551615ULL;
    k.f_int64 = -9223372036854775807LL - 1;
    k.f_float = 0.1f;
    k.f_double = std::numeric_limits<double>::infinity();
    k.f_bytes = {0, 255};
    const auto j = k.to_json();
    EXPECT_EQ(j["f_uint64"].dump(), "18446744073709551615");
    EXPECT_EQ(j["f_int64"].dump(), "-9223372036854775808");
    EXPECT_EQ(j["f_float"].dump(), "0.1");
    EXPECT_EQ(j["f_double"].dump(), "null");
    EXPECT_EQ(j["f_bytes"].dump(), "[0,255]");
    EXPECT_EQ(j["f_color"].dump(), "-1");
    EXPECT_EQ(j["o_int32"].dump(), "null");
    EXPECT_EQ(j["r_uint32"].dump(), "[]");
    // A float written as null for not being finite reads back as not a number.
    const auto not_finite = cases::ScalarKinds::from_json_text(k.to_json_text());
    ASSERT_TRUE(not_finite.has_value());
    EXPECT_TRUE(std::isnan(not_finite->f_double));
    k.f_double = 2.5;
    EXPECT_EQ(cases::ScalarKinds::from_json_text(k.to_json_text()).value(), k);
}

TEST(JsonForm, ReadingIsStrictAboutShape) {
    const std::string packet = sample_packet().to_json_text();
    auto without = nlohmann::ordered_json::parse(packet);
    without.erase("destination");
    const auto no_destination = ProtoPacketData::from_json_text(without.dump());
    ASSERT_TRUE(no_destination.has_value());
    EXPECT_FALSE(no_destination->destination.has_value());

    auto extra = nlohmann::ordered_json::parse(packet);
    extra["not_declared"] = {{"deep", {1, 2}}};
    EXPECT_EQ(ProtoPacketData::from_json_text(extra.dump()).value(), sample_packet());

    auto no_remote = nlohmann::ordered_json::parse(packet);
    no_remote.erase("remote_info");
    EXPECT_EQ(read_error<ProtoPacketData>(no_remote.dump()),
              "missing field `remote_info` at $, line 1, column 254");

    // Keys in any order, whitespace around the value, and the positional form.
    EXPECT_EQ(ProtoClientInfo::from_json_text(" \t\n{\"client_id\":\"x\",\"client_type\":4}\r\n")
                  .value()
                  .client_type,
              4);
    EXPECT_EQ(ProtoClientInfo::from_json_text(R"([12,"d"])").value().client_id, "d");
    EXPECT_EQ(
        vgp::generic_shared::module_message_shared::empty_message::EmptyMessage::from_json_text(
            "[]")
            .has_value(),
        true);

    const struct {
        const char* text;
        const char* error;
    } cases_[] = {
        {R"({"client_type":1,"client_type":2,"client_id":""})", "duplicate field `client_type`"},
        {R"("x")", "invalid type: string \"x\", expected struct ProtoClientInfo at $"},
        {R"([1])", "invalid length 1, expected struct ProtoClientInfo with 2 elements at $"},
        {R"({"client_type":1})", "missing field `client_id` at $"},
        {R"({"client_type":1.5,"client_id":""})",
         "invalid type: floating point `1.5`, expected i32 at $.client_type"},
        {R"({"client_type":2147483648,"client_id":""})",
         "invalid value: integer `2147483648`, expected i32 at $.client_type"},
        {R"({"client_type":null,"client_id":""})",
         "invalid type: null, expected i32 at $.client_type"},
        {R"({"client_type":1,"client_id":7})",
         "invalid type: integer `7`, expected a string at $.client_id"},
    };
    for (const auto& c : cases_)
        EXPECT_TRUE(read_error<ProtoClientInfo>(c.text).starts_with(c.error)) << c.text;

    EXPECT_EQ(
        read_error<ProtoRemoteInfo>(
            R"({"remote_type":1,"port_listening_data_info":{"port_info_either_data_enum":{"Nope":1}}})"),
        "unknown variant `Nope`, expected one of `StaticListeningPort`, `DynamicListeningPort`, "
        "`ListeningPortFilePath` at $.port_listening_data_info.port_info_either_data_enum, line 1, "
        "column 84");
    EXPECT_EQ(
        read_error<ProtoRemoteInfo>(
            R"({"remote_type":1,"port_listening_data_info":{"port_info_either_data_enum":7}})"),
        "invalid type: integer `7`, expected enum PortInfoEitherDataEnum at "
        "$.port_listening_data_info.port_info_either_data_enum, line 1, column 75");
    EXPECT_EQ(
        read_error<ProtoRemoteInfo>(
            R"({"remote_type":1,"port_listening_data_info":{"port_info_either_data_enum":{"StaticListeningPort":-1}}})"),
        "invalid value: integer `-1`, expected u32 at "
        "$.port_listening_data_info.port_info_either_data_enum.StaticListeningPort, line 1, column "
        "99");
    EXPECT_TRUE(read_error<ProtoClientInfo>(R"({"client_type":1,"client_id":""} x)")
                    .find("line 1, column") != std::string::npos);
    auto kinds = cases::ScalarKinds{}.to_json();
    kinds["f_bytes"] = {1, 256};
    EXPECT_EQ(read_error<cases::ScalarKinds>(kinds.dump()),
              "invalid value: integer `256`, expected u8 at $.f_bytes, line 1, column 185");
    kinds["f_bytes"] = "AQ==";
    EXPECT_EQ(
        read_error<cases::ScalarKinds>(kinds.dump()),
        "invalid type: string \"AQ==\", expected a sequence at $.f_bytes, line 1, column 185");
}

TEST(JsonForm, ReadingBuildsFromTheKeysNotTheDefault) {
    // Without its oneof key the oneof is unset and encodes to nothing; protocol-buffers decoding
    // of empty input gives the first member instead.
    const auto envelope = CommandDataToTarget::from_json_text("{}").value();
    EXPECT_FALSE(envelope.to_target_either_data.has_value());
    EXPECT_TRUE(envelope.encode_to_vec().empty());
    EXPECT_TRUE(CommandDataToTarget::decode({}).value().to_target_either_data.has_value());
    // A required field missing in protocol buffers keeps its default; in JSON it is an error.
    EXPECT_EQ(ProtoClientInfo::decode(hex("12 00")).value().client_type, -100);
    EXPECT_EQ(read_error<ProtoClientInfo>(R"({"client_id":""})"),
              "missing field `client_type` at $, line 1, column 16");
}

// A decode error names the line and column where its fault lies in the text: the end of the
// offending value, the closing brace of a message that lacks a field, the reader's place for a
// fault of the text itself.
TEST(JsonForm, DecodeErrorsNameLineAndColumn) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"{\n  \"client_type\": 1,\n  \"client_id\": 7\n}",
         "invalid type: integer `7`, expected a string at $.client_id, line 3, column 16"},
        {"{\n  \"client_type\": 1,\n  \"client_id\": \"a\\\"b\", \"client_type\": 2}",
         "duplicate field `client_type` at $, line 3, column 36"},
        {"{\"client_type\": 1\n}", "missing field `client_id` at $, line 2, column 1"},
        {"{\"client_type\": 4294967296, \"client_id\": \"\"}",
         "invalid value: integer `4294967296`, expected i32 at $.client_type, line 1, column 26"},
        {"[1, \"x\", 3]",
         "invalid length 3, expected struct ProtoClientInfo with 2 elements at $, "
         "line 1, column 11"},
    };
    for (const Case& c : cases) EXPECT_EQ(read_error<ProtoClientInfo>(c.text), c.error) << c.text;
    // Deeper down, in a one-of of a nested message.
    EXPECT_EQ(
        read_error<ProtoRemoteInfo>("{\"remote_type\": 1,\n \"port_listening_data_info\": "
                                    "{\"port_info_either_data_enum\": {\"Nope\": 1}}}"),
        "unknown variant `Nope`, expected one of `StaticListeningPort`, `DynamicListeningPort`, "
        "`ListeningPortFilePath` at $.port_listening_data_info.port_info_either_data_enum, line 2, "
        "column 71");
    EXPECT_TRUE(read_error<ProtoClientInfo>("{\"client_type\": 1,\n \"client_id\": x}")
                    .starts_with("parse error at line 2, column 15: "));
}

TEST(JsonForm, NestingLimit) {
    auto nested = [](int levels) {
        std::string text = "{\"client_type\":1,\"client_id\":\"\",\"x\":";
        for (int i = 0; i < levels - 1; ++i) text += "[";
        for (int i = 0; i < levels - 1; ++i) text += "]";
        return text + "}";
    };
    EXPECT_TRUE(ProtoClientInfo::from_json_text(nested(128)).has_value());
    EXPECT_TRUE(read_error<ProtoClientInfo>(nested(129)).starts_with("recursion limit exceeded"));
}

TEST(JsonForm, DefaultsOfEveryMessageRoundTrip) {
    for (const auto& c : all_type_checks()) c.round_trip(c.default_bytes());
}

}  // namespace
}  // namespace proto_test
