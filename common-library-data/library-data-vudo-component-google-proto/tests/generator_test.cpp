// The plug-in run by protoc on small schema files: names it writes and schemas it refuses.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace proto_test {
namespace {

namespace fs = std::filesystem;

struct Run {
    bool ok = false;
    std::string header;
    std::string source;
    std::string err;
};

Run generate(const std::string& proto) {
    char pattern[] = "/tmp/proto-gen-XXXXXX";
    const fs::path dir(mkdtemp(pattern));
    std::ofstream(dir / "case.proto") << proto;
    const std::string cmd = "cd " + dir.string() + " && " + VIRAV_PROTOC +
                            std::string(" --plugin=protoc-gen-viravmsg=") + VIRAV_PROTO_GENERATOR +
                            " --viravmsg_out=. -I. case.proto 2> err";
    Run r;
    r.ok = std::system(cmd.c_str()) == 0;
    r.header = read_file((dir / "case.msg.hpp").string());
    r.source = read_file((dir / "case.msg.cpp").string());
    r.err = read_file((dir / "err").string());
    fs::remove_all(dir);
    return r;
}

TEST(Generator, CodeNamesFollowTheSchemaWordRule) {
    const auto r = generate(R"(syntax = "proto2";
package names.case_file;
message OpenGLFaceV {
  message CurrentDeviceID { optional string default = 1; }
  optional int32 frameRate = 1;
  optional int32 point2PointDelay = 2;
  oneof test_either_data { int32 test_cmd1 = 3; CurrentDeviceID a_get_version_10_request = 4; }
}
)");
    ASSERT_TRUE(r.ok) << r.err;
    for (const char* part :
         {"namespace vudo_google_proto::names::case_file {", "struct OpenGlFaceV {",
          "namespace vudo_google_proto::names::case_file::open_gl_face_v {",
          "struct CurrentDeviceId {", "std::optional<std::string> default_{};",
          "std::optional<std::int32_t> frame_rate{};",
          "std::optional<std::int32_t> point2_point_delay{};", "open_gl_face_v::test_either_data {",
          "struct TestCmd1 {", "struct AGetVersion10Request {", "struct TestEitherData {"}) {
        EXPECT_NE(r.header.find(part), std::string::npos) << part;
    }
}

TEST(Generator, AFileOptionKeepsTheDeclaredNamesAsJsonKeys) {
    const std::string schema = R"(
message CaseV {
  optional int32 frameRate = 1;
  oneof ShareType { int32 display_id = 2; int32 windowId = 3; }
}
)";
    const struct {
        const char* option;
        std::vector<const char*> keys;
    } cases[] = {
        {"", {"\"frame_rate\"", "\"share_type\""}},
        {"// generator option: json_names = code\n", {"\"frame_rate\"", "\"share_type\""}},
        {"// generator option: json_names = declared\n", {"\"frameRate\"", "\"ShareType\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        const auto r = generate("syntax = \"proto2\";\n" + std::string(c.option) +
                                "package names.option_file;\n" + schema);
        ASSERT_TRUE(r.ok) << r.err;
        for (const char* key : c.keys) EXPECT_NE(r.source.find(key), std::string::npos) << key;
        // Code names, and with them the decode error paths, stay snake case.
        EXPECT_NE(r.header.find("std::optional<std::int32_t> frame_rate{};"), std::string::npos);
        EXPECT_NE(r.source.find("kStructName, \"frame_rate\""), std::string::npos);
        // Alternative names are the same in both forms.
        EXPECT_NE(r.source.find("\"WindowId\""), std::string::npos);
    }
}

TEST(Generator, RefusesWhatItDoesNotServe) {
    const struct {
        const char* proto;
        const char* error;
    } cases[] = {
        {"syntax = \"proto3\"; message A { int32 x = 1; }", "only proto2 files are served"},
        {"syntax = \"proto2\"; message A { map<string, int32> m = 1; }",
         "A.m: map fields are not served"},
        {"syntax = \"proto2\"; message A { optional group G = 1 { optional int32 x = 2; } }",
         "groups are not served"},
        {"syntax = \"proto2\"; message A { required A self = 1; }",
         "A.self: a required field cannot make"},
        {"syntax = \"proto2\"; message A { oneof o { A self = 1; int32 x = 2; } }",
         "A.o: the default member of a oneof"},
        {"syntax = \"proto2\"; message A { optional int32 holds_x = 1; oneof o { int32 x = 2; } }",
         "A: the oneof member holds_x is the name of a field"},
        {"syntax = \"proto2\"; message A { oneof o { int32 x = 1; } optional bool has_o = 2; }",
         "A: the oneof member has_o is the name of a field"},
        {"syntax = \"proto2\";\n// generator option: json_names = camel\npackage p;",
         "case.proto: unknown generator option: json_names = camel"},
        {"syntax = \"proto2\";\n// generator option: speed = fast\npackage p;",
         "unknown generator option: speed = fast"},
    };
    for (const auto& c : cases) {
        const auto r = generate(c.proto);
        EXPECT_FALSE(r.ok) << c.proto;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace proto_test
