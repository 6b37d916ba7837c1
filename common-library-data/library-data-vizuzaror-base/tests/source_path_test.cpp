#include "vizuzaror_base/errors/source_path.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <set>

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"

namespace vb = vizuzaror_base;

namespace {

// A message type as the code generator writes it.
struct WebSocketLauncherEngineLive {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_web_socket::web_socket_logic_client_live_engine::"
        "WebSocketLauncherEngineLive";
    static constexpr std::string_view kSourcePath =
        "common-library-data/library-data-vudo-component-web-socket/src/web_socket_launcher_engine_"
        "live:13";
};

struct ToVerezSocketModuleTargetEitherData {
    static constexpr std::string_view kFullTypeName =
        "crate_vudo_component_web_socket::verez::ToVerezSocketModuleTargetEitherData";
};

struct MoveOnly {
    static constexpr std::string_view kFullTypeName = "crate_test::MoveOnly";
    std::unique_ptr<int> value;
};

struct NameCase {
    std::string struct_name;
    std::string source_path;
    std::string module_path;
    std::string with_id;
};

template <class T>
NameCase names_of() {
    using Trait = vb::TraitSourcePath<T>;
    return {Trait::struct_name(), Trait::source_path(), Trait::module_path(),
            Trait::struct_name_with_id()};
}

TEST(TraitSourcePath, NamesOfValueTypesAndGeneratedTypes) {
    struct Expected {
        NameCase got;
        const char* struct_name;
        std::string source_path;
        const char* module_path;
    };
    const Expected cases[] = {
        {names_of<std::int32_t>(), "i32", "i32", ""},
        {names_of<std::uint32_t>(), "u32", "u32", ""},
        {names_of<std::int64_t>(), "i64", "i64", ""},
        {names_of<std::uint64_t>(), "u64", "u64", ""},
        {names_of<float>(), "f32", "f32", ""},
        {names_of<double>(), "f64", "f64", ""},
        {names_of<bool>(), "bool", "bool", ""},
        {names_of<std::monostate>(), "()", "()", ""},
        {names_of<std::string>(), "String", "alloc::string::String", "alloc::string"},
        {names_of<std::vector<std::uint8_t>>(), "Vec<u8>", "alloc::vec::Vec<u8>", "alloc::vec"},
        {names_of<std::vector<std::string>>(), "Vec<String>",
         "alloc::vec::Vec<alloc::string::String>", "alloc::vec"},
        {names_of<std::optional<std::string>>(), "Option<String>",
         "core::option::Option<alloc::string::String>", "core::option"},
        {names_of<std::optional<std::vector<std::uint8_t>>>(), "Option<Vec<u8>>",
         "core::option::Option<alloc::vec::Vec<u8>>", "core::option"},
        {names_of<vb::CrateError>(), "CrateError", std::string(vb::CrateError::kSourcePath),
         "crate_vizuzaror_base::common::crossed_shared_vizuzaror_base::crossed_error_system::"
         "crate_error"},
        {names_of<WebSocketLauncherEngineLive>(), "WebSocketLauncherEngineLive",
         std::string(WebSocketLauncherEngineLive::kSourcePath),
         "crate_vudo_component_web_socket::web_socket_logic_client_live_engine"},
        {names_of<std::optional<ToVerezSocketModuleTargetEitherData>>(),
         "Option<ToVerezSocketModuleTargetEitherData>",
         "core::option::Option<crate_vudo_component_web_socket::verez::"
         "ToVerezSocketModuleTargetEitherData>",
         "core::option"},
    };
    const std::regex id_form(R"(::<0x[0-9A-F]{1,32}>)");
    std::set<std::string> ids;
    for (const auto& c : cases) {
        EXPECT_EQ(c.got.struct_name, c.struct_name);
        EXPECT_EQ(c.got.source_path, c.source_path) << c.struct_name;
        EXPECT_EQ(c.got.module_path, c.module_path) << c.struct_name;
        ASSERT_EQ(c.got.with_id.rfind(c.got.struct_name, 0), 0u) << c.got.with_id;
        EXPECT_TRUE(std::regex_match(c.got.with_id.substr(c.got.struct_name.size()), id_form))
            << c.got.with_id;
        ids.insert(c.got.with_id);
    }
    EXPECT_EQ(ids.size(), std::size(cases));
    EXPECT_EQ(names_of<std::string>().with_id, names_of<std::string>().with_id);
}

TEST(TraitTypeProperty, FullNameAndRegistryKey) {
    EXPECT_EQ(vb::TraitTypeProperty<WebSocketLauncherEngineLive>::property_name(),
              WebSocketLauncherEngineLive::kFullTypeName);
    EXPECT_EQ(vb::TraitTypeProperty<vb::CrateError>::property_name(), vb::CrateError::kSourcePath);
    // Registry keys carry the design's spelling, never the compiler's.
    EXPECT_EQ(vb::GlobalRefUnion::type_key<std::optional<std::string>>(),
              "core::option::Option<alloc::string::String>-" +
                  vb::type_id<std::optional<std::string>>().decimal());
}

TEST(ValueUnwrapPosition, PresentValueIsTakenOver) {
    auto text = vb::value_unwrap_position(std::optional<std::string>("v"));
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "v");
    auto owned =
        vb::value_unwrap_position(std::optional<MoveOnly>(MoveOnly{std::make_unique<int>(7)}));
    ASSERT_TRUE(owned.has_value());
    EXPECT_EQ(*owned->value, 7);
}

std::string element_text(const vb::CrateError& error, std::size_t i) {
    return error.elements().at(i)->debug_text(false);
}

TEST(ValueUnwrapPosition, EmptyValueNamesCallerAndType) {
    const unsigned line = __LINE__ + 1;
    const auto missing = vb::value_unwrap_position(std::optional<std::uint64_t>());
    ASSERT_FALSE(missing.has_value());
    const vb::CrateError& error = missing.error();
    ASSERT_EQ(error.size(), 2u);
    EXPECT_EQ(element_text(error, 0),
              "vizuzaror-base/tests/source_path_test.cpp:" + std::to_string(line));
    EXPECT_TRUE(std::regex_match(element_text(error, 1),
                                 std::regex(R"(src/errors/option_result\.cpp:\d+, )"
                                            R"(Option<u64> value_unwrap_position is empty)")))
        << element_text(error, 1);

    const auto message =
        vb::value_unwrap_position(std::optional<ToVerezSocketModuleTargetEitherData>());
    ASSERT_FALSE(message.has_value());
    const std::string text = element_text(message.error(), 1);
    EXPECT_NE(
        text.find(", Option<ToVerezSocketModuleTargetEitherData> value_unwrap_position is empty"),
        std::string::npos)
        << text;
}

// The rest of this file reads as a file without a folder.
#line 500 "caller_without_folder.cpp"
TEST(ValueUnwrapPosition, CallerPathWithoutFolderGivesLineOnly) {
    const std::string expected = ":" + std::to_string(__LINE__ + 1);
    const auto missing = vb::value_unwrap_position(std::optional<bool>());
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(element_text(missing.error(), 0), expected);
}

}  // namespace
