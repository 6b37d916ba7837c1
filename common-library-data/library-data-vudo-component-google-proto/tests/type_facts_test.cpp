// Type identity texts of generated messages, enums and oneof types.

#include <gtest/gtest.h>

#include <fstream>

#include "envelope_types.hpp"

namespace proto_test {
namespace {

// This root has no trailing separator while kSourceRoot ends in a slash, so the checks below add
// "::" after the first and nothing after the second.
constexpr std::string_view kModuleRoot =
    "crate_vudo_component_google_proto::common::orrin_shared_vudo_component_google_proto::orrin_"
    "component_proto_google";
constexpr std::string_view kSourceRoot =
    "common-library-data/library-data-vudo-component-google-proto/src/common/"
    "orrin_shared_vudo_component_google_proto/"
    "orrin_component_proto_google/";

// The line of the generated header that begins with `declaration`.
int line_of(const std::string& header, std::string_view declaration) {
    // Lines count from 1 and the first match wins. A declaration must start at column one to
    // match. A header that cannot be opened or has no such line gives -1, which puts ":-1" into
    // the expected path and fails the comparison.
    std::ifstream in(std::string(VIRAV_GENERATED_DIR) + "/" + header);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (line.starts_with(declaration)) return n;
    }
    return -1;
}

// The expected line number is looked up in the generated header at run time, so regenerating the
// schema does not require editing numbers here. The declaration text must still match how the
// header spells it.
template <class T>
void expect_facts(std::string_view name, std::string_view module, std::string_view package_path,
                  const std::string& header, std::string_view declaration) {
    using F = vgp::TypeFacts<T>;
    EXPECT_EQ(F::kStructName, name);
    EXPECT_EQ(F::kModulePath, std::string(kModuleRoot) + "::" + std::string(module));
    EXPECT_EQ(F::kFullTypeName, std::string(F::kModulePath) + "::" + std::string(name));
    EXPECT_EQ(F::kSourcePath, std::string(kSourceRoot) + std::string(package_path) + ":" +
                                  std::to_string(line_of(header, declaration)));
}

TEST(TypeFacts, MessagesEnumsAndOneofs) {
    const std::string client = "proto_google_orrin/web_socket/proto_client_info.msg.hpp";
    expect_facts<ProtoClientInfo>("ProtoClientInfo", "web_socket::proto_client_info",
                                  "web_socket/proto_client_info", client,
                                  "struct ProtoClientInfo {");
    // A type declared inside a message gains one more module segment named after that message,
    // here a second proto_client_info. Its source path has no such segment and stays that of the
    // package.
    expect_facts<ProtoClientType>(
        "ProtoClientType", "web_socket::proto_client_info::proto_client_info",
        "web_socket/proto_client_info", client, "enum class ProtoClientType : std::int32_t {");
    expect_facts<ToTargetEitherData>(
        "ToTargetEitherData", "command::command_data_to_target::command_data_to_target",
        "command/command_data_to_target",
        "proto_google_orrin/command/command_data_to_target.msg.hpp", "struct ToTargetEitherData {");
    EXPECT_EQ(ProtoPacketData::kProtoName, "web_socket.proto_packet_data.ProtoPacketData");
    // A package named apart from its file: the package decides the path.
    namespace li = vgp::business::information::live_index_enum;
    // Only the text up to the colon is compared, so the line number is left unchecked here.
    EXPECT_TRUE(vgp::TypeFacts<li::LiveIndexEnum>::kSourcePath.starts_with(
        std::string(kSourceRoot) + "business/information/live_index_enum:"));
}

}  // namespace
}  // namespace proto_test
