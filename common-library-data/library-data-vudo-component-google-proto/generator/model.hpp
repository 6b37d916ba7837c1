#pragma once
// What the generator knows of one schema file: its messages, enums and oneofs with the C++
// names, types, defaults and orders that the emitters write.

#include <google/protobuf/descriptor.h>

#include <string>
#include <vector>

namespace vudo_google_proto_generator {

namespace pb = google::protobuf;

struct Options {
    std::string root_namespace = "vudo_google_proto";
    std::string module_root =
        "crate_vudo_component_google_proto::common::orrin_shared_vudo_component_google_proto::"
        "orrin_component_proto_google";
    std::string source_root =
        "common-library-data/library-data-vudo-component-google-proto/src/common/"
        "orrin_shared_vudo_component_google_proto/orrin_component_proto_google/";
};

enum class Label { Required, Optional, Repeated, Member };

struct FieldInfo {
    const pb::FieldDescriptor* d = nullptr;
    std::string name;       // code name
    std::string json_name;  // the JSON key: the code name, or the declared name (file option)
    std::string cpp_name;   // member name in C++
    Label label = Label::Required;
    bool is_message = false;
    bool indirect = false;     // held through Indirect<> because the message contains itself
    std::string kind;          // scalar kind type; empty for messages
    std::string message_type;  // fully qualified message type
    std::string enum_type;     // fully qualified enum type, for enum fields
    std::string value_type;    // C++ type of one value
    std::string default_expr;  // initial value of one value, or empty for a default-built one
    std::string read_default;  // typed accessor fallback of enum fields
    bool secret = false;       // redacted in debug texts
    bool url = false;          // a URL: its user information and query values redacted there
    std::string alt_name;      // oneof members: the alternative's name
};

struct OneofInfo {
    const pb::OneofDescriptor* d = nullptr;
    std::string name;       // the oneof's code name and member name
    std::string json_name;  // its JSON key, as for fields
    std::string cpp_name;
    std::string type_name;      // the oneof type's name
    std::string alt_namespace;  // fully qualified namespace of the alternative types
    std::string variant_type;   // fully qualified
    std::string module_path;    // type facts of the oneof type
    std::vector<FieldInfo> members;
    int min_number = 0;
    // A default-made message, and one decoded from input that did not carry the oneof, holds no
    // alternative (generator option "oneofs = absent"); otherwise it holds the first.
    bool starts_absent = false;
};

struct EnumInfo {
    const pb::EnumDescriptor* d = nullptr;
    std::string cpp_name;
    std::string cpp_namespace;
    std::string full_type;
    std::string module_path;
};

struct MessageInfo {
    const pb::Descriptor* d = nullptr;
    std::string cpp_name;
    std::string cpp_namespace;     // where the struct lives
    std::string nested_namespace;  // where its nested types and oneof types live
    std::string full_type;
    std::string module_path;
    std::string nested_module_path;
    std::vector<FieldInfo> fields;  // not in a oneof, declaration order
    std::vector<OneofInfo> oneofs;  // declaration order
    bool recursive = false;         // in a cycle of messages that contain each other
    bool ordered = true;            // has a total order (no recursion below it)
};

struct FileModel {
    const pb::FileDescriptor* d = nullptr;
    std::string header_path;           // include path of the generated header
    std::string source_path;           // text of the type facts' source path, without the line
    std::vector<std::string> imports;  // generated headers of the imported files
    std::vector<EnumInfo> enums;
    std::vector<MessageInfo> messages;  // in an order that defines each before its users
};

// The members of typed oneof access (emit_oneof_access.cpp) that a oneof and each of its members
// add to their message.
inline std::string has_member(const OneofInfo& o) { return "has_" + o.name; }
inline std::string holds_member(const FieldInfo& f) { return "holds_" + f.name; }
inline std::string emplace_member(const FieldInfo& f) { return "emplace_" + f.name; }

// Builds the model; on a schema the generator does not serve, returns false with the reason.
bool build_model(const pb::FileDescriptor* file, const Options& options, FileModel& out,
                 std::string& error);

std::string generated_base(const pb::FileDescriptor* file);

}  // namespace vudo_google_proto_generator
