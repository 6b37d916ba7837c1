// Every command set through the protocol-buffers, JSON and compact forms, with protoc reading
// what we write and writing what we read: each command's default, and populated samples.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "command_set_types.hpp"
#include "outside_tool.hpp"

namespace command_sets_test {
namespace {

std::string hex_of(std::span<const std::uint8_t> bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string proto_files() {
    std::string files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VIRAV_PROTO_ROOT)) {
        if (entry.path().extension() == ".proto")
            files += " " + std::filesystem::relative(entry.path(), VIRAV_PROTO_ROOT).string();
    }
    return files;
}

// protoc parses the schema files once into a descriptor set, which every later run loads; the
// set's file goes when the test program ends.
struct DescriptorSet {
    std::string path = ::testing::TempDir() + "command-sets-" + std::to_string(::getpid()) + ".pb";
    DescriptorSet() {
        const bool written =
            outside_tool::run(std::string("cd '") + VIRAV_PROTO_ROOT + "' && '" + VIRAV_PROTOC +
                                  "' --include_imports --descriptor_set_out='" + path + "' -I." +
                                  proto_files(),
                              "")
                .has_value();
        EXPECT_TRUE(written) << path;
    }
    ~DescriptorSet() { std::filesystem::remove(path); }
};

std::string protoc(const std::string& mode, std::string_view type) {
    static const DescriptorSet schema;
    return std::string("'") + VIRAV_PROTOC + "' " + mode + "=" + std::string(type) +
           " --descriptor_set_in='" + schema.path + "'";
}

// The bytes protoc writes for a text form, or nothing when it refuses the text.
std::optional<std::vector<std::uint8_t>> protoc_encode(std::string_view type,
                                                       const std::string& text) {
    auto out = outside_tool::run(protoc("--encode", type), text);
    if (!out) return std::nullopt;
    return std::vector<std::uint8_t>(out->begin(), out->end());
}

// protoc's text form of bytes with its warnings, or nothing when it cannot read them.
std::optional<std::string> protoc_decode(std::string_view type,
                                         std::span<const std::uint8_t> bytes) {
    return outside_tool::run(protoc("--decode", type) + " 2>&1",
                             std::string(bytes.begin(), bytes.end()));
}

// The value comes back unchanged from each of our forms.
template <class M>
void expect_round_trips(const M& value, const std::string& label) {
    const auto wire = value.encode_to_vec();
    EXPECT_EQ(wire.size(), value.encoded_len()) << label;
    EXPECT_EQ(M::decode(wire), value) << label;
    for (const std::string& json : {value.to_json_text(), value.to_json_pretty()}) {
        const auto back = M::from_json_text(json);
        EXPECT_TRUE(back.has_value() && *back == value) << label << " " << json;
    }
    const auto compact = value.compact_to_vec();
    EXPECT_EQ(compact.size(), value.compact_len()) << label;
    EXPECT_EQ(M::compact_decode(compact), value) << label;
}

// protoc reads our bytes without complaint, and writes its reading back as the same bytes. A
// default that holds an undeclared enum number (an enum member of a oneof starts at 0) shows in
// protoc's text as an unknown field, which its text reader cannot take back: that text is only
// read.
void expect_protoc_agrees(std::string_view type, std::span<const std::uint8_t> ours,
                          const std::string& label) {
    static const std::regex unknown_field(R"((^|\n) *[0-9]+: )");
    const auto text = protoc_decode(type, ours);
    ASSERT_TRUE(text.has_value()) << label;
    EXPECT_EQ(text->find("warning"), std::string::npos) << label << "\n" << *text;
    if (std::regex_search(*text, unknown_field)) return;
    const auto again = protoc_encode(type, *text);
    ASSERT_TRUE(again.has_value()) << label << "\n" << *text;
    EXPECT_EQ(hex_of(*again), hex_of(ours)) << label << "\n" << *text;
}

struct SampleChecks {
    // Decodes protoc's bytes, checks our forms, and gives our encoding of the value.
    std::function<std::vector<std::uint8_t>(std::span<const std::uint8_t>, const std::string&)>
        reencode;
};

template <class M>
SampleChecks sample_checks() {
    return {[](std::span<const std::uint8_t> bytes, const std::string& label) {
        auto value = M::decode(bytes);
        if (!value) {
            ADD_FAILURE() << label << ": " << value.error().compact();
            return std::vector<std::uint8_t>{};
        }
        expect_round_trips(*value, label);
        return value->encode_to_vec();
    }};
}

const std::map<std::string, SampleChecks, std::less<>>& checks_by_name() {
#define VUDO_INDEX_CHECKS(T, field) {std::string(T::kProtoName), sample_checks<T>()},
#define VUDO_OTHER_CHECKS(T) {std::string(T::kProtoName), sample_checks<T>()},
    static const std::map<std::string, SampleChecks, std::less<>> all = {
        VUDO_COMMAND_INDEX_TYPES(VUDO_INDEX_CHECKS) VUDO_OTHER_SAMPLE_TYPES(VUDO_OTHER_CHECKS)};
#undef VUDO_INDEX_CHECKS
#undef VUDO_OTHER_CHECKS
    return all;
}

// Each command of each set, in its default form: every nested oneof on its first alternative.
template <class M, class Variant, class Field>
int check_every_command_default(Field field) {
    int checked = 0;
    for (auto& alternative : vudo_google_proto::default_enum_vector<Variant>()) {
        M message;
        field(message) = alternative;
        const std::string label =
            std::string(M::kStructName) + " #" + std::to_string(alternative.index());
        expect_round_trips(message, label);
        expect_protoc_agrees(M::kProtoName, message.encode_to_vec(), label);
        ++checked;
    }
    return checked;
}

TEST(CommandSets, EveryCommandDefaultInEveryForm) {
    int commands = 0;
    // NOLINTBEGIN(bugprone-macro-parentheses): T names a type, which takes no parentheses.
#define VUDO_CHECK_DEFAULTS(T, field)                                                    \
    commands += check_every_command_default<T, typename decltype(T::field)::value_type>( \
        [](T& m) -> auto& { return m.field; });
    // NOLINTEND(bugprone-macro-parentheses)
    VUDO_COMMAND_INDEX_TYPES(VUDO_CHECK_DEFAULTS)
#undef VUDO_CHECK_DEFAULTS
    // 3 + 3 + 1 + 4 + 4 + 4 + 9 + 4 + 6 + 2 + 2 + 2 commands, request and response each; the
    // Tencent client set's 22 commands with the empty and the diagnostic request, and its 14
    // render events with the empty request; the Vidoz client set's 38 commands and its 20 render
    // events, each request index with its empty member.
    EXPECT_EQ(commands, 2 * 44 + (24 + 22) + (15 + 14) + (39 + 38) + (21 + 20));
}

struct Sample {
    std::string type;
    std::string text;
    std::string label;
};

std::vector<Sample> read_samples() {
    std::vector<Sample> samples;
    for (const auto& entry : std::filesystem::directory_iterator(VUDO_PROTO_SAMPLES)) {
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            if (line.starts_with("# ")) {
                samples.push_back(
                    {line.substr(2), "",
                     entry.path().filename().string() + ":" + std::to_string(number)});
            } else if (!samples.empty()) {
                samples.back().text += line + "\n";
            }
        }
    }
    return samples;
}

TEST(CommandSets, PopulatedSamplesAgreeWithProtoc) {
    const auto samples = read_samples();
    EXPECT_GT(samples.size(), 90u);
    for (const auto& sample : samples) {
        const auto found = checks_by_name().find(sample.type);
        ASSERT_NE(found, checks_by_name().end()) << sample.label << " " << sample.type;
        const auto theirs = protoc_encode(sample.type, sample.text);
        ASSERT_TRUE(theirs.has_value()) << sample.label;
        const auto ours = found->second.reencode(*theirs, sample.label);
        EXPECT_EQ(hex_of(ours), hex_of(*theirs)) << sample.label;
        expect_protoc_agrees(sample.type, ours, sample.label);
    }
}

}  // namespace
}  // namespace command_sets_test
