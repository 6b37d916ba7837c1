// Debug texts: record form, enum names, and secrets kept out.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "proto_google_orrin/command/module_native/to_udp_client/to_udp_client_11_download_file_to_disk.msg.hpp"
#include "proto_google_orrin/command/module_native/to_udp_client/to_udp_client_caller_10_download_file_process.msg.hpp"
#include "schema_types.hpp"

namespace proto_test {
namespace {

TEST(DebugText, OneLineAndMultiLineForms) {
    ProtoClientInfo info;
    EXPECT_EQ(info.debug_text(),
              R"(ProtoClientInfo { client_type: WebClientUnknown, client_id: "" })");
    info.client_type = 3;
    info.client_id = "a\"b\n\x01";
    EXPECT_EQ(info.debug_text(), R"(ProtoClientInfo { client_type: 3, client_id: "a\"b\n\u{1}" })");

    ProtoRemoteInfo remote;
    remote.port_listening_data_info.port_info_either_data_enum = port::StaticListeningPort{20104};
    EXPECT_EQ(remote.debug_text(),
              "ProtoRemoteInfo { remote_type: RemoteTypeProcessBinary, port_listening_data_info: "
              "ListeningPortInfo { "
              "port_info_either_data_enum: Some(StaticListeningPort(20104)) } }");
    EXPECT_EQ(remote.debug_text_pretty(),
              "ProtoRemoteInfo {\n"
              "    remote_type: RemoteTypeProcessBinary,\n"
              "    port_listening_data_info: ListeningPortInfo {\n"
              "        port_info_either_data_enum: Some(\n"
              "            StaticListeningPort(\n"
              "                20104,\n"
              "            ),\n"
              "        ),\n"
              "    },\n"
              "}");
    remote.port_listening_data_info.port_info_either_data_enum.reset();
    EXPECT_EQ(remote.port_listening_data_info.debug_text(),
              "ListeningPortInfo { port_info_either_data_enum: None }");

    namespace srv_ = srv;
    srv_::ToServer10OnlineResponse online;
    EXPECT_EQ(online.debug_text_pretty(), "ToServer10OnlineResponse {\n    online_device: [],\n}");
    online.online_device.resize(2);
    online.online_device[1].client_type = 11;
    EXPECT_EQ(
        online.debug_text(),
        "ToServer10OnlineResponse { online_device: [ProtoClientInfo { client_type: "
        "WebClientUnknown, client_id: "
        "\"\" }, ProtoClientInfo { client_type: WebClientServiceManager, client_id: \"\" }] }");
    EXPECT_EQ(vgp::generic_shared::module_message_shared::empty_message::EmptyMessage{}
                  .debug_text_pretty(),
              "EmptyMessage");
}

TEST(DebugText, ScalarsEnumsAndSecrets) {
    cases::ScalarKinds k;
    k.f_double = 1e20;
    k.f_float = 3.0f;
    k.f_color = 3;
    k.f_bytes = {1, 2};
    k.o_color = -1;
    k.user_sig = "sig-value-1";
    k.plain_note = "note-value-2";
    k.r_string = {"a"};
    const std::string text = k.debug_text();
    for (const char* part :
         {"f_double: 1e20,", "f_float: 3.0,", "f_color: BLUE,", "f_bytes: [1, 2],",
          "o_color: Some(Red),", "o_int32: None,", "f_int64: -9000000000,", "f_bool: true,",
          "user_sig: Some(<redacted>),", "plain_note: Some(<redacted>)", "r_string: [\"a\"],",
          "f_string: \"a\\\"b\\\\c\\u{1}?\","}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    }
    EXPECT_EQ(text.find("sig-value-1"), std::string::npos);
    EXPECT_EQ(k.debug_text_pretty().find("note-value-2"), std::string::npos);
    EXPECT_EQ(k.to_json()["user_sig"], "sig-value-1");
}

TEST(DebugText, UrlFieldsDropUserinfoAndQueryValues) {
    struct Case {
        const char* url;
        const char* shown;
    };
    const Case cases[] = {
        {"https://user:pw@cdn.example.com:8443/a/b.zip?token=s3cret&x=1#frag",
         "\"https://cdn.example.com:8443/a/b.zip?token=<redacted>&x=<redacted>\""},
        {"https://127.0.0.1:4433/file.bin", "\"https://127.0.0.1:4433/file.bin\""},
        {"https://host/p?flag&sig=abc", "\"https://host/p?flag&sig=<redacted>\""},
        {"https://host/p?", "\"https://host/p?\""},
        // Not a URL: kept up to its first "?", without a user part.
        {"https://us er@host/p?token=s3cret", "\"https://host/p\""},
        {"", "\"\""},
    };
    for (const Case& c : cases) {
        cases::UrlTexts t;
        t.source_url = c.url;
        t.spare_url = c.url;
        t.mirror_urls = {c.url, c.url};
        t.plain_url = "https://u@h/?k=v";
        const std::string shown = c.shown;
        EXPECT_EQ(t.debug_text(), "UrlTexts { source_url: " + shown + ", spare_url: Some(" + shown +
                                      "), mirror_urls: [" + shown + ", " + shown +
                                      "], plain_url: Some(\"https://u@h/?k=v\") }")
            << c.url;
        EXPECT_EQ(cases::UrlTexts::decode(t.encode_to_vec()).value(), t);
        EXPECT_EQ(t.to_json()["source_url"], c.url);
    }
}

TEST(DebugText, DownloadAddressesAreRedactedInTheCommandAndItsProgress) {
    namespace dl =
        vgp::command::module_native::to_udp_client::to_udp_client_11_download_file_to_disk;
    namespace pr =
        vgp::command::module_native::to_udp_client::to_udp_client_caller_10_download_file_process;
    const std::string url = "https://alice:pw@127.0.0.1:9/f.bin?token=tok-77";
    dl::ToUdpClient11DownloadFileToDiskRequest command;
    command.target_url_path = url;
    pr::ToUdpClientCaller10DownloadFileProcessRequest progress;
    progress.target_url_path = url;
    for (const std::string& text : {command.debug_text(), command.debug_text_pretty(),
                                    progress.debug_text(), progress.debug_text_pretty()}) {
        EXPECT_NE(text.find("\"https://127.0.0.1:9/f.bin?token=<redacted>\""), std::string::npos)
            << text;
        EXPECT_EQ(text.find("tok-77"), std::string::npos) << text;
        EXPECT_EQ(text.find("alice"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace proto_test
