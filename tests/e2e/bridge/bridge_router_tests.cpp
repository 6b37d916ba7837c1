// Every router against plug-ins opened with dlopen: the fixture stand-ins beside this program
// answer as VIRAV_FIXTURE_PLAN tells them and log what they received; the room canvas stand-in
// answers with a future completed from its own thread.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "bridge_test_support.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vizuzaror_future_running/const_run_time_10.hpp"
#include "vudo_proto_socket_bridge/wrapper_client_trait_system/trait_wrapper_received_request.hpp"

namespace {

using namespace vudo_proto_socket_bridge;
using Route = TraitWrapperReceivedRequest;

std::string hex_of(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (std::uint8_t b : bytes) {
        // High half first and in capitals, so 0x9A becomes 9A. The tests compare this text
        // directly with the hex in the call log, so digit case and order must match it.
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

// The inverse of hex_of: two digits make a byte, so 0A00 gives the bytes 10 and 0. Empty text
// gives no bytes, an odd last digit is dropped by the loop's bound, and a pair that does not start
// with a hex digit makes std::stoul throw.
std::vector<std::uint8_t> bytes_of(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Gives each test an empty call log and no room canvas plan. The fixture plan is not reset between
// tests, so a test that depends on an entry's answer must call plan itself before it routes.
class Routers : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time from writing into one
        // another's log.
        log_ = ::testing::TempDir() + "bridge-calls-" + std::to_string(::getpid()) + ".log";
        std::filesystem::remove(log_);
        // The environment is written between routings; the fixtures read it only inside one.
        // NOLINTBEGIN(concurrency-mt-unsafe)
        ::setenv("VIRAV_FIXTURE_CALL_LOG", log_.c_str(), 1);
        ::unsetenv("VIRAV_ROOM_CANVAS_PLAN");
        // NOLINTEND(concurrency-mt-unsafe)
    }
    void TearDown() override { std::filesystem::remove(log_); }

    // Between routings, as the set-up's writes.
    static void plan(const std::string& text) {
        ::setenv("VIRAV_FIXTURE_PLAN", text.c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
    }

    // The call log's lines without their process id.
    std::vector<std::string> calls() const {
        // A missing file gives an empty list, which tests read as no entry called. A line without
        // a space would come back whole, since npos + 1 wraps to 0.
        std::vector<std::string> lines;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line.substr(line.find(' ') + 1));
        return lines;
    }

    std::string log_;
};

// The id follows from the type, client-200 for type 200. Its length matters to the test that
// compares the encoded size of this structure with the one an entry received.
ProtoClientInfo client(std::int32_t type) {
    ProtoClientInfo info;
    info.client_type = type;
    info.client_id = "client-" + std::to_string(type);
    return info;
}

// An answer that the decoders must skip: field 2047 holding 7.
const std::string kUnknownFieldHex = "F87F07";

// One alternative of the live-engine request with the entry expected to receive it. The bytes are
// the command's own encoding without the wrapper, which is what the entry should log.
struct LiveRow {
    std::string entry;
    CommandWrapperReceivedRequestLiveEngine request;
    std::vector<std::uint8_t> request_bytes;
};

// The index chooses the alternative at compile time, because std::get and std::in_place_index need
// a constant.
template <std::size_t I>
LiveRow live_row(std::string entry) {
    CommandWrapperReceivedRequestLiveEngine request(std::in_place_index<I>);
    // Encoded before the request is moved into the row; afterwards the alternative could no longer
    // be read reliably.
    std::vector<std::uint8_t> bytes = std::get<I>(request).value.encode_to_vec();
    return {std::move(entry), std::move(request), std::move(bytes)};
}

TEST_F(Routers, EveryLiveEngineRowReachesItsEntryAndAnswersInItsOwnAlternative) {
    // Rows stand in the order of the alternatives, so a row's place in the vector is also the
    // index its answer must have.
    const std::vector<LiveRow> rows = {
        live_row<0>("vidoz_adapter_10_0_process_to_live_vidoz_client_request"),
        live_row<1>("trtc_adapter_10_0_process_to_live_tencent_client_request"),
        live_row<2>("face_kit_u_10_0_process_to_face_u_client_request"),
        live_row<3>("face_kit_b_10_0_process_to_face_b_client_request"),
        live_row<4>("face_kit_tn_10_0_process_to_face_t_client_request"),
        live_row<5>("live_unified_z_10_0_process_to_live_zgo_client_request"),
        live_row<6>("live_unified_v_10_0_process_to_live_volcano_client_request"),
        live_row<7>("live_unified_t_10_0_process_to_live_generic_tencent_client_request"),
        live_row<8>("command_hub_11_0_process_to_native_memory_client_request"),
    };
    std::string everything;
    // All nine entries get the same answer in one plan. A request sent to the wrong entry would
    // therefore still be answered, and the log line below is what reveals it.
    for (const auto& row : rows) everything += row.entry + "=reply:" + kUnknownFieldHex + ";";
    plan(everything);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].entry);
        // Cleared for each row, so that the first line read afterwards belongs to this routing.
        std::filesystem::remove(log_);
        auto routed =
            bridge_test::finish(Route::process_wrapped_request(rows[i].request, client(1), 2));
        ASSERT_TRUE(routed.has_value()) << routed.error().detailed();
        EXPECT_EQ(routed->index(), i);
        const auto lines = calls();
        ASSERT_FALSE(lines.empty());
        // rfind with start 0 can match at the beginning alone, so this is a prefix test. The
        // opening bracket keeps a longer entry name with the same start from passing.
        EXPECT_EQ(lines[0].rfind(rows[i].entry + "(", 0), 0u) << lines[0];
        // The request line is expected only for a command that encodes to some bytes; an empty
        // encoding leaves just the call line.
        if (!rows[i].request_bytes.empty()) {
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[1], rows[i].entry + " request " + hex_of(rows[i].request_bytes));
        }
    }
}

TEST_F(Routers, TheRequestBytesAreTheCommandAsProtocReadsIt) {
    CommandWrapperReceivedRequestLiveEngine request(std::in_place_index<1>);
    auto& command = std::get<1>(request).value;
    // test_log_info (field 100) follows the empty command and commands 10 to 31.
    constexpr std::size_t kTestLogInfo = 23;
    // Place 0 is the empty member and commands 10 to 31 fill places 1 to 22, which makes 23 the
    // next one. A command added before it would shift this number.
    command.to_tencent_live_request_either_data.emplace(std::in_place_index<kTestLogInfo>);
    std::get<kTestLogInfo>(*command.to_tencent_live_request_either_data).value = 77;
    // An empty reply is enough here, as the test looks at the request that was logged and not at
    // the answer.
    plan("trtc_adapter_10_0_process_to_live_tencent_client_request=reply:");
    auto routed = bridge_test::finish(Route::process_wrapped_request(request, client(1), 2));
    ASSERT_TRUE(routed.has_value()) << routed.error().detailed();
    const auto lines = calls();
    ASSERT_EQ(lines.size(), 2u);
    // The hex is the last word of the request line, so the text after its last space is decoded.
    const auto bytes = bytes_of(lines[1].substr(lines[1].rfind(' ') + 1));
    // protoc reads the bytes with the proto file, independently of the encoder under test, so a
    // wrong field number or wire type shows up as different text.
    EXPECT_EQ(bridge_test::protoc_decode(
                  "command.module_live_tencent.to_tencent_live_client."
                  "command_to_tencent_live_client.CommandToTencentLiveClientRequest",
                  "proto_google_orrin/command/module_live_tencent/"
                  "to_tencent_live_client/command_to_tencent_live_client.proto",
                  bytes),
              "test_log_info: 77\n");
}

TEST_F(Routers, AnUnsetCommandReachesThePlugInAsZeroBytes) {
    CommandWrapperReceivedRequestLiveEngine request(std::in_place_index<1>);
    // Leaves the choice itself unset, which differs from holding the empty member at place 0.
    std::get<1>(request).value.to_tencent_live_request_either_data.reset();
    plan("trtc_adapter_10_0_process_to_live_tencent_client_request=reply:");
    auto routed = bridge_test::finish(Route::process_wrapped_request(request, client(1), 2));
    ASSERT_TRUE(routed.has_value()) << routed.error().detailed();
    const auto lines = calls();
    // No second line appears, because there are no request bytes to log; the call line shows the
    // null pointer and length 0.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "trtc_adapter_10_0_process_to_live_tencent_client_request(null,0,set,set)");
}

TEST_F(Routers, NoReplyOrBadBytesFailTheRoutingOfASetWithoutAnswerTable) {
    // Both actions must end in the same error: a reply that cannot be decoded counts as no reply
    // stored. Here the routing itself fails, whereas the two live adapters tested below turn the
    // same actions into a failure answer.
    for (const std::string action : {"no-reply", "reply-bad"}) {
        SCOPED_TRACE(action);
        plan("face_kit_u_10_0_process_to_face_u_client_request=" + action);
        auto routed = bridge_test::finish(Route::process_wrapped_request(
            CommandWrapperReceivedRequestLiveEngine(std::in_place_index<2>), client(1), 2));
        ASSERT_FALSE(routed.has_value());
        const std::string text = routed.error().compact();
        EXPECT_NE(text.find("command_wrapper_system/client_live_engine/"
                            "command_wrapper_received_request_live_engine"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("plugin_r_face_kit_u_10_0_process_to_face_u_client_request error: "
                            "no reply stored, request: "),
                  std::string::npos)
            << text;
    }
}

// A live adapter's reply as the requester receives it: the adapter's own when it answers the
// request's command, else that command's failure, whose reason names what was missing.
struct AnswerCase {
    std::string name;
    // Selects three things together: the alternative (1 or 0), the entry named in the plan, and
    // the message type used to read the reply.
    bool tencent = true;
    // The request's member by its place in the request choice (0 is the empty member).
    std::size_t request_member = 0;
    // What follows the entry's name and equals sign in the plan.
    std::string action;
    // For a reply taken as given: its bytes; else empty.
    std::string taken_hex;
    // For a failure given in its place: protoc's text of the reply up to the reason, and words
    // of the reason.
    std::string failed_prefix;
    // Searched for anywhere in the reply's text. It is used only when the failure prefix above is
    // set; an empty prefix marks a case whose reply is taken as given.
    std::string reason;
};

// Wraps a default command chosen by its place, so a case can name any member by number. A place
// beyond the last member makes at throw instead of reading outside the list.
CommandWrapperReceivedRequestLiveEngine live_request(const AnswerCase& c) {
    if (c.tencent) {
        CommandWrapperReceivedRequestLiveEngine request(std::in_place_index<1>);
        auto& choice = std::get<1>(request).value.to_tencent_live_request_either_data;
        // The choice is an optional, so value_type names the variant inside it; the reference must
        // be stripped from decltype first.
        choice = vudo_google_proto::default_enum_vector<
                     std::remove_cvref_t<decltype(choice)>::value_type>()
                     .at(c.request_member);
        return request;
    }
    CommandWrapperReceivedRequestLiveEngine request(std::in_place_index<0>);
    auto& choice = std::get<0>(request).value.to_live_vidoz_request_either_data;
    choice =
        vudo_google_proto::default_enum_vector<std::remove_cvref_t<decltype(choice)>::value_type>()
            .at(c.request_member);
    return request;
}

TEST_F(Routers, ALiveAdapterReplyIsTakenOnlyWhenItAnswersTheRequestsCommand) {
    // Commands count from 10 at place 1, so command 18 sits at 18 - 10 + 1 = 9 and command 29 at
    // 20.
    constexpr std::size_t kTencent18 = 9, kTestLogInfo = 23, kVidoz29 = 20;
    // These prefixes stop at the opening quote of debug_message. What follows is the free text of
    // the reason, which is searched separately.
    const std::string tencent18 =
        "a_room_enter_leave_tencent_18_response {\n  failed_tencent_live_18_response {\n"
        "    debug_message: \"";
    const std::string tencent10 =
        "a_get_version_10_response {\n  failed_tencent_live_10_response {\n    debug_message: \"";
    const std::string vidoz29 =
        "a_mute_remote_stream_29_response {\n  failed_vidoz_29_response {\n    debug_message: \"";
    const std::string vidoz11 =
        "a_debug_message_11_response {\n  failed_vidoz_11_response {\n    debug_message: \"";
    // The cases vary one thing at a time: a reply to another command, no bytes, no reply, a reply
    // without state, and bytes that do not decode. The empty request has a command of its own to
    // fail with, 10 for one adapter and 11 for the other. In the case with two replies the refused
    // one comes first and must not hide the good one.
    const std::vector<AnswerCase> cases = {
        {"18 answered by command 10", true, kTencent18, "reply:52020A00", "", tencent18,
         "answer without a command member"},
        {"18 answered with no bytes", true, kTencent18, "reply:", "", tencent18,
         "reply does not answer command 18"},
        {"18 not answered", true, kTencent18, "no-reply", "", tencent18,
         "no reply stored for command 18"},
        {"18 without its state", true, kTencent18, "reply:920100", "", tencent18,
         "answer of command 18 without a success or failure member"},
        {"18 answered with bad bytes", true, kTencent18, "reply-bad", "", tencent18,
         "proto merge error: "},
        {"18 succeeds", true, kTencent18, "reply:9201020A00", "9201020A00", "", ""},
        {"18 fails", true, kTencent18, "reply:92010512030A0178", "92010512030A0178", "", ""},
        {"a refused and a good answer", true, kTencent18, "reply-twice:52020A00:9201020A00",
         "9201020A00", "", ""},
        {"the empty request answered by nothing", true, 0, "reply:", "", tencent10,
         "reply does not answer command 10"},
        {"the empty request refused", true, 0, "reply:520512030A0178", "520512030A0178", "", ""},
        {"test_log_info answered empty", true, kTestLogInfo, "reply:", "", "", ""},
        {"29 answered by command 12", false, kVidoz29, "reply:62020A00", "", vidoz29,
         "reply does not answer command 29"},
        {"29 succeeds", false, kVidoz29, "reply:EA01020A00", "EA01020A00", "", ""},
        {"the empty request answered by command 10", false, 0, "reply:52020A00", "", vidoz11,
         "reply does not answer command 11"},
        {"the empty request refused", false, 0, "reply:5A0512030A0178", "5A0512030A0178", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plan(std::string(c.tencent ? "trtc_adapter_10_0_process_to_live_tencent_client_request"
                                   : "vidoz_adapter_10_0_process_to_live_vidoz_client_request") +
             "=" + c.action);
        // Counted before the routing because earlier cases have already left such records.
        const std::size_t refusals = bridge_test::logged("refused reply of ");
        auto routed =
            bridge_test::finish(Route::process_wrapped_request(live_request(c), client(1), 2));
        // The routing succeeds in all these cases, even without a usable reply, since the failure
        // travels inside the answer. The alternative must match the request's in either case.
        ASSERT_TRUE(routed.has_value()) << routed.error().detailed();
        ASSERT_EQ(routed->index(), c.tencent ? 1u : 0u);
        const std::vector<std::uint8_t> reply = c.tencent
                                                    ? std::get<1>(*routed).value.encode_to_vec()
                                                    : std::get<0>(*routed).value.encode_to_vec();
        if (c.failed_prefix.empty()) {
            // The adapter's reply as decoded; test_log_info's empty one reads as the default.
            const std::vector<std::uint8_t> given = bytes_of(c.taken_hex);
            // The expected bytes are decoded and encoded again instead of being compared as
            // written, so both sides pass through the same defaults. An empty test_log_info reply
            // may then encode to something other than nothing.
            EXPECT_EQ(
                hex_of(reply),
                hex_of(
                    c.tencent
                        ? CommandToTencentLiveClientResponse::decode(given).value().encode_to_vec()
                        : CommandToVidozLiveClientResponse::decode(given).value().encode_to_vec()));
            continue;
        }
        const std::string text =
            c.tencent ? bridge_test::protoc_decode(
                            "command.module_live_tencent.to_tencent_live_client."
                            "command_to_tencent_live_client.CommandToTencentLiveClientResponse",
                            "proto_google_orrin/command/module_live_tencent/"
                            "to_tencent_live_client/command_to_tencent_live_client.proto",
                            reply)
                      : bridge_test::protoc_decode(
                            "command.module_live_vidoz.to_vidoz_live_client."
                            "command_to_vidoz_live_client.CommandToVidozLiveClientResponse",
                            "proto_google_orrin/command/module_live_vidoz/to_vidoz_live_client/"
                            "command_to_vidoz_live_client.proto",
                            reply);
        // The prefix names both the command's response and its failure member, so a failure given
        // under another command does not pass.
        EXPECT_EQ(text.rfind(c.failed_prefix, 0), 0u) << text;
        EXPECT_NE(text.find(c.tencent ? "plugin_r_trtc_adapter_10_0_process_to_live_tencent_client_"
                                        "request error: "
                                      : "plugin_r_vidoz_adapter_10_0_process_to_live_vidoz_client_"
                                        "request error: "),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        // A reply that decoded but did not answer is logged as the adapter gave it.
        const bool decoded = c.action.rfind("reply:", 0) == 0;
        // Just the actions that start with reply: add a record. With a missing reply or bad bytes
        // there is no decoded answer to log, and the count must stay as it was.
        EXPECT_EQ(bridge_test::logged("refused reply of "), refusals + (decoded ? 1 : 0));
    }
}

// A Tencent room entry or switch reaches the adapter only with a room identity that its input
// carried; without one the requester gets the command's failure naming the unset choice, and one
// error record is written.
TEST_F(Routers, ATencentRoomEntryOrSwitchWithoutARoomIdentityNeverReachesTheAdapter) {
    struct Case {
        std::string name;
        // protoc's text of the request, or JSON text of it.
        bool json = false;
        std::string input;
        // Empty when the request goes to the adapter; else the command and the unset choice.
        std::string failed_prefix;
        // The path of the unset choice as the failure text and the error record print it. Its
        // nesting tells the outer room choice from the one inside room_info.
        std::string unset;
    };
    // Text common to the cases. The enter and switch pieces leave their innermost message open, so
    // a case can insert room fields before the matching end piece closes the brackets.
    const std::string engine = "engine_pointer_info { engine_pointer: 1 instance_index: 0 } ";
    const std::string enter = "a_room_enter_leave_tencent_18_request { " + engine +
                              "enter_room_parameter_field { enter_room_parameter { sdk_app_id: 1 "
                              "user_id: \"u\" user_sig: \"s\" ";
    const std::string enter_end =
        "role_field: TRTCRoleAnchor } enter_room_scene: TRTCAppSceneVideoCall } }";
    const std::string room_switch = "a_instance_config_24_request { " + engine +
                                    "switch_room_field_12_data { switching_room_info { ";
    const std::string switch_end = "} user_sig_data: \"s\" } }";
    // The same entry as JSON, again cut where the room choice belongs. Here the other optional
    // fields are written out as null.
    const std::string json_enter =
        R"({"to_tencent_live_request_either_data":{"ARoomEnterLeaveTencent18Request":{)"
        R"("engine_pointer_info":{"engine_pointer":1,"instance_index":0},)"
        R"("enter_leave_room_either_data":{"EnterRoomParameterField":{"enter_room_parameter":{)"
        R"("sdk_app_id":1,"user_id":"u","user_sig":"s","room_info":null,)";
    const std::string json_end =
        R"("role_field":20,"stream_id":null,"user_define_record_id":null,)"
        R"("private_map_key":null,"business_info":null},"enter_room_scene":0}}}}})";
    const std::string failed18 =
        "a_room_enter_leave_tencent_18_response {\n  failed_tencent_live_18_response {\n"
        "    debug_message: \"";
    const std::string failed24 =
        "a_instance_config_24_response {\n  failed_tencent_live_24_response {\n"
        "    debug_message: \"";
    // Presence decides, not value: room 0 given explicitly reaches the adapter, no room field at
    // all does not. A room_info without a room is refused even with room_id 3 beside it, and a
    // leave request needs no room. The JSON cases show that an explicit null counts as unset.
    const std::vector<Case> cases = {
        {"entry without room fields", false, enter + enter_end, failed18,
         "enter_room_parameter.room_ident_either_data"},
        {"entry with a text room", false, enter + "string_room_id: \"r\" " + enter_end, "", ""},
        {"entry with room 0 given", false, enter + "room_id: 0 " + enter_end, "", ""},
        {"entry whose room_info holds no room", false,
         enter + "room_id: 3 room_info { } " + enter_end, failed18,
         "enter_room_parameter.room_info.room_ident_either_data"},
        {"entry without its parameter", false,
         "a_room_enter_leave_tencent_18_request { " + engine + "enter_room_parameter_field { } }",
         failed18, "enter_room_parameter.room_ident_either_data"},
        {"leave without room fields", false,
         "a_room_enter_leave_tencent_18_request { " + engine + "leave_room_parameter_field { } }",
         "", ""},
        {"JSON entry with a null room", true,
         json_enter + R"("room_ident_either_data":null,)" + json_end, failed18,
         "enter_room_parameter.room_ident_either_data"},
        {"JSON entry with a text room", true,
         json_enter + R"("room_ident_either_data":{"StringRoomId":"r"},)" + json_end, "", ""},
        {"switch without a room", false, room_switch + switch_end, failed24,
         "switching_room_info.room_ident_either_data"},
        {"switch to a numbered room", false, room_switch + "room_id_number: 5 " + switch_end, "",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandWrapperReceivedRequestLiveEngine wrapper;
        auto& request = wrapper.emplace<1>().value;
        // Two ways in, as a command can be read from JSON or from protobuf bytes; the same rule
        // must hold whichever decoder built the request.
        if (c.json) {
            auto decoded = CommandToTencentLiveClientRequest::from_json_text(c.input);
            ASSERT_TRUE(decoded.has_value()) << decoded.error().compact();
            request = *std::move(decoded);
        } else {
            const auto bytes = bridge_test::protoc_encode(
                "command.module_live_tencent.to_tencent_live_client."
                "command_to_tencent_live_client.CommandToTencentLiveClientRequest",
                "proto_google_orrin/command/module_live_tencent/to_tencent_live_client/"
                "command_to_tencent_live_client.proto",
                c.input);
            // Without this check an empty result would decode as a command with nothing set, and
            // the case would no longer test its own text.
            ASSERT_FALSE(bytes.empty());
            request = CommandToTencentLiveClientRequest::decode(bytes).value();
        }
        // Clears the lines of the previous case, so an empty log below proves that the adapter was
        // not called for this one.
        std::filesystem::remove(log_);
        // The adapter acknowledges both commands with their empty success.
        plan("trtc_adapter_10_0_process_to_live_tencent_client_request=reply:" +
             std::string(c.input.find("_24_") == std::string::npos ? "9201020A00" : "C201020A00"));
        // The failure's one error record: the refusal, then the command whose failure answered.
        const std::string record = c.unset + " unset], answered with the failure of command ";
        // The searched text holds both the unset choice and the start of the answering failure, so
        // the later difference of 1 shows that one record carries both.
        const std::size_t errors = bridge_test::logged(record);
        const std::size_t refusals = bridge_test::logged(" without a room identity: ");
        auto routed = bridge_test::finish(Route::process_wrapped_request(wrapper, client(1), 2));
        ASSERT_TRUE(routed.has_value()) << routed.error().detailed();
        const auto reply = std::get<1>(*routed).value.encode_to_vec();
        const std::string text = bridge_test::protoc_decode(
            "command.module_live_tencent.to_tencent_live_client."
            "command_to_tencent_live_client.CommandToTencentLiveClientResponse",
            "proto_google_orrin/command/module_live_tencent/"
            "to_tencent_live_client/command_to_tencent_live_client.proto",
            reply);
        if (c.failed_prefix.empty()) {
            // One line for the call and one for its request bytes, so the adapter was called
            // exactly once.
            EXPECT_EQ(calls().size(), 2u);
            EXPECT_EQ(text.find("failed_"), std::string::npos) << text;
            EXPECT_EQ(bridge_test::logged(" without a room identity: "), refusals);
            continue;
        }
        // The refusal must happen before the plug-in is entered; a failure answer alone could also
        // come from the adapter.
        EXPECT_TRUE(calls().empty());
        EXPECT_EQ(text.rfind(c.failed_prefix, 0), 0u) << text;
        EXPECT_NE(text.find(" without a room identity: " + c.unset + " unset"), std::string::npos)
            << text;
        EXPECT_EQ(bridge_test::logged(record), errors + 1);
    }
}

TEST_F(Routers, OfTwoRepliesTheLastGoodOneIsTheAnswer) {
    // Built by protoc with a message text, so the good reply differs from a default one and the
    // comparison below cannot pass by accident.
    const auto reply = bridge_test::protoc_encode(
        "command.module_native.to_udp_client.command_to_udp_client.CommandToUdpClientResponse",
        "proto_google_orrin/command/module_native/to_udp_client/command_to_udp_client.proto",
        "a_cancel_download_task_12_response_data { failed_to_udp_client_12_response { "
        "error_message: \"second\" } }");
    ASSERT_FALSE(reply.empty());
    // The second reply is a cut varint, which the decoder refuses.
    plan("quic_fetch_11_0_process_to_udp_client_request=reply-twice:" + hex_of(reply) + ":08");
    auto routed = bridge_test::finish(
        Route::process_wrapped_request(CommandWrapperReceivedRequestUdpDownloader(), client(4), 3));
    ASSERT_TRUE(routed.has_value()) << routed.error().detailed();
    // The good reply came first and the refused one second, so a bad later reply must leave the
    // stored one in place. The comparison is between decoded messages, not bytes.
    EXPECT_EQ(std::get<0>(*routed).value, CommandToUdpClientResponse::decode(reply).value());
    const auto lines = calls();
    ASSERT_FALSE(lines.empty());
    // The downloader's entry receives the requester's client type and the packet code.
    EXPECT_NE(lines[0].find(",4,3,set,set)"), std::string::npos) << lines[0];
}

TEST_F(Routers, TheServiceManagerAndVerezServiceAnswerThroughTheirEntries) {
    // One plan serves both routings, its entries separated by a semicolon. The log is not cleared
    // in between, so the service manager's call is the first line and the other call is looked up
    // from the end.
    plan(
        "service_keeper_11_0_process_to_native_service_manager_request=reply:;"
        "verez_relay_11_0_process_to_native_verez_vidoz_request=reply:");
    auto manager = bridge_test::finish(
        Route::process_wrapped_request(bridge_test::service_manager_command(), client(0), 2));
    ASSERT_TRUE(manager.has_value()) << manager.error().detailed();
    // An empty reply is a valid answer for this set and decodes to a response equal to the default
    // one.
    EXPECT_EQ(std::get<0>(*manager).value, CommandToServiceManagerResponse{});

    const ProtoClientInfo requester = client(200);
    auto verez = bridge_test::finish(
        Route::process_wrapped_request(CommandWrapperReceivedRequestVerezService(), requester, 2));
    ASSERT_TRUE(verez.has_value()) << verez.error().detailed();
    const auto lines = calls();
    // Guards both reads below: the first line, and the second to last, which would wrap around in
    // a shorter list.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("service_keeper_11_0_process_to_native_service_manager_request(", 0),
              0u);
    // The client information travels encoded beside the request.
    const std::string info_len = std::to_string(requester.encode_to_vec().size());
    // The expected length is computed from the same client structure, so the check keeps working
    // when its fields change. The call is the second to last line because one more line follows
    // it.
    EXPECT_NE(lines[lines.size() - 2].find(",set," + info_len + ",set,set)"), std::string::npos)
        << ::testing::PrintToString(lines);
}

// A service-manager request without a command reaches no entry: the routing fails with the
// empty-value error that names the set's choice, and nothing is answered.
TEST_F(Routers, AServiceManagerRequestWithoutACommandReachesNoEntry) {
    // The entry has an answer ready, so the failure below cannot come from a missing reply.
    plan("service_keeper_11_0_process_to_native_service_manager_request=reply:");
    auto routed = bridge_test::finish(Route::process_wrapped_request(
        CommandWrapperReceivedRequestServiceManager(), client(4), 2));
    ASSERT_FALSE(routed.has_value());
    const std::string text = routed.error().compact();
    EXPECT_NE(text.find("command_wrapper_system/client_service_manager/"
                        "command_wrapper_received_request_service_manager"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Option<ToServiceManagerEitherDataRequest> value_unwrap_position is empty"),
              std::string::npos)
        << text;
    // Together with the error text this shows that the empty choice is found before the plug-in is
    // entered.
    EXPECT_TRUE(calls().empty());
}

TEST_F(Routers, TheVerezClientRefusesEveryRequest) {
    auto routed = bridge_test::finish(
        Route::process_wrapped_request(CommandWrapperReceivedRequestVerezClient(), client(201), 2));
    ASSERT_FALSE(routed.has_value());
    const std::string text = routed.error().compact();
    EXPECT_NE(text.find("command_wrapper_system/client_verez_client/"
                        "command_wrapper_received_request_verez_client"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("CommandToVerezClientResponse error: -15, request: "), std::string::npos)
        << text;
    // No plan is set in this test, and none is needed: the refusal comes from the router itself
    // and no entry logs a call.
    EXPECT_TRUE(calls().empty());
}

TEST_F(Routers, FutureRoutersAwaitTheRoomCanvasAnswerFromAnotherThread) {
    // Covers the first five members of the render request. Each answer must come back under the
    // index of its request, so a mix-up between members fails here.
    for (std::size_t position = 0; position < 5; ++position) {
        auto routed = bridge_test::finish(Route::process_wrapped_request(
            vudo_google_proto::default_enum_vector<
                CommandWrapperReceivedRequestVideoViewRender>()[position],
            client(0), 2));
        ASSERT_TRUE(routed.has_value()) << routed.error().detailed();
        EXPECT_EQ(routed->index(), position);
    }
    auto browser = bridge_test::finish(Route::process_wrapped_request(
        CommandWrapperReceivedRequestElectronBrowser(), client(0), 2));
    EXPECT_TRUE(browser.has_value());
    // NOLINTNEXTLINE(concurrency-mt-unsafe): between routings, as the set-up's writes.
    ::setenv("VIRAV_ROOM_CANVAS_PLAN", "leave-request", 1);
    auto master = bridge_test::finish(Route::process_wrapped_request(
        CommandWrapperReceivedRequestElectronMaster(), client(0), 2));
    EXPECT_TRUE(master.has_value());
    // NOLINTNEXTLINE(concurrency-mt-unsafe): between routings, as the set-up's writes.
    ::setenv("VIRAV_ROOM_CANVAS_PLAN", "fail", 1);
    auto failed = bridge_test::finish(Route::process_wrapped_request(
        CommandWrapperReceivedRequestElectronMaster(), client(0), 2));
    ASSERT_FALSE(failed.has_value());
    EXPECT_NE(failed.error().compact().find("room canvas refused the request"), std::string::npos);
}

TEST_F(Routers, AnEmptyFutureSlotFailsWithTheEmptyValueText) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): between routings, as the set-up's writes.
    ::setenv("VIRAV_ROOM_CANVAS_PLAN", "empty-slot", 1);
    // Each case holds a function and not a result, so its routing runs inside the loop under the
    // failure trace of its own text. The lambdas return the error by value, because the result it
    // is taken from is a temporary.
    const std::vector<std::pair<std::string, std::function<vizuzaror_base::CrateError()>>> cases = {
        {"client_video_render_page/command_wrapper_received_request_video_view_render",
         [] {
             return bridge_test::finish(
                        Route::process_wrapped_request(
                            CommandWrapperReceivedRequestVideoViewRender(), client(0), 2))
                 .error();
         }},
        {"client_electron_browser/command_wrapper_received_request_electron_browser",
         [] {
             return bridge_test::finish(
                        Route::process_wrapped_request(
                            CommandWrapperReceivedRequestElectronBrowser(), client(0), 2))
                 .error();
         }},
        {"client_electron_master/command_wrapper_received_request_electron_master",
         [] {
             return bridge_test::finish(
                        Route::process_wrapped_request(
                            CommandWrapperReceivedRequestElectronMaster(), client(0), 2))
                 .error();
         }},
    };
    for (const auto& [position, route] : cases) {
        const vizuzaror_base::CrateError error = route();
        // The error has size 2 here, and the searches below look for the router's position, the
        // future's type name and the empty-value text.
        EXPECT_EQ(error.size(), 2u);
        const std::string text = error.compact();
        EXPECT_NE(text.find(position), std::string::npos) << text;
        EXPECT_NE(text.find("ContextPassedFuture"), std::string::npos) << text;
        EXPECT_NE(text.find(" value_unwrap_position is empty"), std::string::npos) << text;
    }
}

// Credentials of the live command sets: the adapter receives them, no debug text, log record
// or failure answer shows them.
TEST_F(Routers, LiveSetCredentialsReachTheAdapterButNoTextOrLog) {
    // Both parts are needed: the value must be absent from the rendered texts while the field name
    // must be present, which proves that the field was rendered at all.
    struct Secret {
        std::string field;
        std::string value;
    };
    struct Row {
        bool tencent;
        std::string text;
        std::vector<Secret> secrets;
    };
    const std::string engine = "engine_pointer_info { engine_pointer: 1 instance_index: 0 } ";
    // The credential values are long and distinct, so finding one in a text cannot be a
    // coincidence. Short values such as u and r fill the remaining fields and are not checked.
    const std::vector<Row> rows = {
        {true,
         "a_room_enter_leave_tencent_18_request { " + engine +
             "enter_room_parameter_field { enter_room_parameter { sdk_app_id: 1 user_id: \"u\" "
             "user_sig: \"SigOfUserInRoom18\" string_room_id: \"r\" role_field: TRTCRoleAnchor "
             "private_map_key: \"MapKeyOfRoom18\" } enter_room_scene: TRTCAppSceneVideoCall } }",
         {{"user_sig", "SigOfUserInRoom18"}, {"private_map_key", "MapKeyOfRoom18"}}},
        {true,
         "a_instance_config_24_request { " + engine +
             "switch_room_field_12_data { switching_room_info { room_id_string: \"r\" } "
             "user_sig_data: \"SigOfSwitchedRoom24\" private_map_key: \"MapKeyOfSwitch24\" } }",
         {{"user_sig_data", "SigOfSwitchedRoom24"}, {"private_map_key", "MapKeyOfSwitch24"}}},
        {false,
         "a_join_channel_17_request { engine_ptr: 1 token: \"TokenOfChannelJoin17\" join_info { "
         "channel_name: \"c\" user_id: 7 } join_option_field { o_36_token: "
         "\"OptionTokenOfJoin17\" } }",
         {{"token", "TokenOfChannelJoin17"}, {"o_36_token", "OptionTokenOfJoin17"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto bytes =
            row.tencent
                ? bridge_test::protoc_encode(
                      "command.module_live_tencent.to_tencent_live_client."
                      "command_to_tencent_live_client.CommandToTencentLiveClientRequest",
                      "proto_google_orrin/command/module_live_tencent/to_tencent_live_client/"
                      "command_to_tencent_live_client.proto",
                      row.text)
                : bridge_test::protoc_encode(
                      "command.module_live_vidoz.to_vidoz_live_client."
                      "command_to_vidoz_live_client.CommandToVidozLiveClientRequest",
                      "proto_google_orrin/command/module_live_vidoz/to_vidoz_live_client/"
                      "command_to_vidoz_live_client.proto",
                      row.text);
        ASSERT_FALSE(bytes.empty());
        CommandWrapperReceivedRequestLiveEngine wrapper;
        // Collects the rendered forms of the command, the wrapper and later the answer in one
        // string, so each secret is searched for once in all of them.
        std::string texts;
        if (row.tencent) {
            auto& request = wrapper.emplace<1>().value;
            request = CommandToTencentLiveClientRequest::decode(bytes).value();
            texts = request.debug_text() + request.debug_text_pretty();
        } else {
            auto& request = wrapper.emplace<0>().value;
            request = CommandToVidozLiveClientRequest::decode(bytes).value();
            texts = request.debug_text() + request.debug_text_pretty();
        }
        texts += wrapper.debug_text(false) + wrapper.debug_text(true);
        std::filesystem::remove(log_);
        plan(std::string(row.tencent ? "trtc_adapter_10_0_process_to_live_tencent_client_request"
                                     : "vidoz_adapter_10_0_process_to_live_vidoz_client_request") +
             "=reply:");
        // Counts the record the router writes for a received request. The rise by 1 checked below
        // shows that the request was logged; otherwise the absence of its secrets would prove
        // nothing.
        const std::size_t routings = bridge_test::logged(
            "CommandWrapperReceivedRequestLiveEngine received to self request: ");
        auto routed = bridge_test::finish(Route::process_wrapped_request(wrapper, client(1), 2));
        ASSERT_TRUE(routed.has_value()) << routed.error().detailed();
        texts += routed->debug_text(true);
        EXPECT_EQ(bridge_test::logged(
                      "CommandWrapperReceivedRequestLiveEngine received to self request: "),
                  routings + 1);
        const auto lines = calls();
        // The second line holds the request bytes and is read in the loop below.
        ASSERT_EQ(lines.size(), 2u);
        for (const auto& secret : row.secrets) {
            SCOPED_TRACE(secret.field);
            // A protobuf string field stores its bytes unchanged, so the hex of the secret appears
            // as one piece inside the hex of the request.
            EXPECT_NE(lines[1].find(hex_of({secret.value.begin(), secret.value.end()})),
                      std::string::npos);
            EXPECT_EQ(texts.find(secret.value), std::string::npos) << texts;
            EXPECT_NE(texts.find(secret.field), std::string::npos) << texts;
            // Zero and not a difference: no record of this process may contain the value, whenever
            // it was written.
            EXPECT_EQ(bridge_test::logged(secret.value), 0u);
        }
        EXPECT_NE(texts.find("<redacted>"), std::string::npos) << texts;
    }
}

// Counts finished tasks under a lock, so that a test waits on it with a deadline.
struct Finished {
    // Guards the fields below. Tasks write them from the runtime while the test thread reads them.
    std::mutex mutex;
    std::condition_variable changed;
    int routings = 0;
    bool other = false;
    // The value -1 means that the other task has not run; 0 would look like a valid count.
    int routings_when_other_ran = -1;

    template <class P>
    bool wait_for(std::chrono::seconds deadline, P predicate) {
        // The predicate runs with the lock held, at first and after each wake-up, so a change made
        // before the wait began is not missed. At the deadline the result is the predicate's last
        // value.
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, deadline, [&] { return predicate(*this); });
    }
};

// Takes the shared pointer by value, so the counters live until the coroutine ends even if the
// test has stopped at a failed assertion.
vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> blocking_routing(
    std::shared_ptr<Finished> finished) {
    auto routed = co_await Route::process_wrapped_request(
        CommandWrapperReceivedRequestLiveEngine(std::in_place_index<2>), client(1), 2);
    (void)routed;
    // Locked after the co_await. A lock held across it could be released on another thread than
    // the one that took it, which a mutex does not allow.
    std::lock_guard lock(finished->mutex);
    ++finished->routings;
    finished->changed.notify_all();
    co_return vizuzaror_base::CrateResult<void>();
}

vizuzaror_base::Task<vizuzaror_base::CrateResult<void>> other_task(
    std::shared_ptr<Finished> finished) {
    std::lock_guard lock(finished->mutex);
    finished->other = true;
    // Reads the count under the same lock that the routings use to raise it, so 0 means that none
    // of them had finished when this task ran.
    finished->routings_when_other_ran = finished->routings;
    finished->changed.notify_all();
    co_return vizuzaror_base::CrateResult<void>();
}

TEST_F(Routers, TwelveBlockingEntriesLeaveTheRuntimeRunningOtherTasks) {
    // The entry is told to block, so the twelve routings stay inside it while the test starts
    // another task. If blocked entries held up the runtime, that task would run after some routing
    // had returned and record a count above 0.
    plan("face_kit_u_10_0_process_to_face_u_client_request=block:3000");
    auto finished = std::make_shared<Finished>();
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(vizuzaror_future_running::ConstRunTime10::base_spawn_result_10(
            blocking_routing(finished)));
    // Every routing is inside the entry once the call log holds its twelve lines.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Polls the log file, since the entries have no other way to tell the test that they were
    // reached. The deadline keeps the loop from hanging when a routing never gets there.
    while (calls().size() < 12 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(calls().size(), 12u);
    ASSERT_TRUE(
        vizuzaror_future_running::ConstRunTime10::base_spawn_result_10(other_task(finished)));
    EXPECT_TRUE(
        finished->wait_for(std::chrono::seconds(10), [](const Finished& f) { return f.other; }));
    // The check that matters: the other task ran while all twelve routings were still unfinished.
    // Waiting for it to run would also succeed after they had returned.
    EXPECT_EQ(finished->routings_when_other_ran, 0);
    // Waits for the blocked routings as well, so that they do not run on into the next test and
    // its plan and log.
    EXPECT_TRUE(finished->wait_for(std::chrono::seconds(10),
                                   [](const Finished& f) { return f.routings == 12; }));
}

TEST_F(Routers, ACredentialInARequestNeverReachesTheLog) {
    const std::string secret = "TokenThatMustStaySecret42";
    const auto bytes = bridge_test::protoc_encode(
        "command.module_verez_socket.to_verez_client.command_to_verez_client."
        "CommandToVerezClientRequest",
        "proto_google_orrin/command/module_verez_socket/to_verez_client/"
        "command_to_verez_client.proto",
        "a_state_vidoz_notify_12_request_data { connection_user_id: \"user\" "
        "token_vidoz_state_field_data { token_vidoz_expiring_field_data { token: \"" +
            secret + "\" } } }");
    // Makes sure that the secret really is in the request; without it the searches below would
    // pass for no reason.
    ASSERT_NE(std::string(bytes.begin(), bytes.end()).find(secret), std::string::npos);
    CommandWrapperReceivedRequestVerezClient wrapper;
    std::get<0>(wrapper).value = CommandToVerezClientRequest::decode(bytes).value();
    // The Verez client role refuses its requests, so the error text includes the rendered request,
    // the place where a credential could slip out.
    auto routed = bridge_test::finish(Route::process_wrapped_request(wrapper, client(201), 2));
    ASSERT_FALSE(routed.has_value());
    EXPECT_EQ(routed.error().detailed().find(secret), std::string::npos);
    // The harmless field beside the token must be readable, which shows that the request was
    // rendered and not simply left out.
    EXPECT_NE(routed.error().detailed().find("connection_user_id"), std::string::npos);

    // This process's log files carry its process id in their names.
    const std::string directory = vizuzaror_base::ConstValueDirectory::get_log_directory_path();
    // The dot in front keeps one process id from matching the end of another: .242.log is not
    // found in a name that ends with .4242.log.
    const std::string own = "." + std::to_string(::getpid()) + ".log";
    bool logged = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        if (!entry.is_regular_file() ||
            entry.path().filename().string().find(own) == std::string::npos)
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra brackets around the first iterator keep the line from being read as a function
        // declaration. The whole file is loaded, so a secret cannot be missed at a boundary
        // between two reads.
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find(secret), std::string::npos) << entry.path();
        // Remembers whether one of the files holds the record of a received request. The loop
        // alone would also pass with no log file at all, so the last check asks for it.
        logged = logged ||
                 text.find("CommandWrapperReceivedRequestVerezClient received to self request: ") !=
                     std::string::npos;
    }
    EXPECT_TRUE(logged) << directory;
}

}  // namespace
