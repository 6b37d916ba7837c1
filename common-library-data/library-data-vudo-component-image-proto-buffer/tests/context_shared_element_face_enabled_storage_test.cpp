// The face-enabled setting: its console value against Python's own pretty JSON of the same map,
// the default's round trip, and the strict reading that falls back to the default.

#include "vudo_image_proto_buffer/context_shared_element_face_enabled_storage.hpp"

#include <gtest/gtest.h>

#include <cstdio>

#include "vizuzaror_base/texts/url_safe_hex.hpp"

namespace {

using namespace vudo_image_proto_buffer;
namespace pei =
    vudo_google_proto::generic_shared::defined_ident::process_enabled_info::process_enabled_info;

// What python3 prints for the program.
std::string python_output(const std::string& program) {
    const std::string command = "python3 -c '" + program + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    if (!pipe) return out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    ::pclose(pipe);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::string python_hex_of(const std::string& python_value) {
    return python_output("import json; print(json.dumps(" + python_value +
                         ", indent=4).encode().hex().upper())");
}

template <class Alternative>
ProcessEnabledInfo info_of(Alternative pointer) {
    ProcessEnabledInfo info;
    info.engine_pointer_either_data = pei::EnginePointerEitherData(std::move(pointer));
    return info;
}

TEST(ContextSharedElementFaceEnabledStorage, ConsoleValueIsTheHexOfPythonsPrettyJson) {
    FaceEnabledMap map;
    // Inserted B first: the value lists categories in ascending order, U before B.
    map.emplace(FaceCategoryEnum::CategoryProtoFaceB,
                info_of(pei::engine_pointer_either_data::EngineContextZgo{"room-2"}));
    map.emplace(FaceCategoryEnum::CategoryProtoFaceU,
                info_of(pei::engine_pointer_either_data::EnginePointerVidoz{4096}));
    const ContextSharedElementFaceEnabledStorage element(map);
    EXPECT_EQ(
        element.to_console_argument_value(),
        python_hex_of("{\"m_face_enabled_map\": {"
                      "\"CategoryProtoFaceU\": {\"enabled_ident\": None, "
                      "\"engine_pointer_either_data\": {\"EnginePointerVidoz\": 4096}}, "
                      "\"CategoryProtoFaceB\": {\"enabled_ident\": None, "
                      "\"engine_pointer_either_data\": {\"EngineContextZgo\": \"room-2\"}}}}"));
    auto back = ContextSharedElementFaceEnabledStorage::from_argument_value_string(
        element.to_console_argument_value());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->to_debug_struct().m_face_enabled_map, map);
}

TEST(ContextSharedElementFaceEnabledStorage, DefaultRoundTrips) {
    const ContextSharedElementFaceEnabledStorage element;
    const std::string value = element.to_console_argument_value();
    EXPECT_EQ(value, python_hex_of("{\"m_face_enabled_map\": {}}"));
    auto back = ContextSharedElementFaceEnabledStorage::from_argument_value_string(value);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(back->to_debug_struct().m_face_enabled_map.empty());
    EXPECT_EQ(element.debug_text(false),
              "DebugContextSharedElementFaceEnabledStorage { m_face_enabled_map: {} }");
}

TEST(ContextSharedElementFaceEnabledStorage, RefusesValuesOfAnotherShape) {
    using vizuzaror_base::StringByteShip;
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"member missing", "{\"other\": {}}"},
        {"member doubled", "{\"m_face_enabled_map\": {}, \"m_face_enabled_map\": {}}"},
        {"unknown category", "{\"m_face_enabled_map\": {\"CategoryProtoFaceX\": {}}}"},
        {"map not an object", "{\"m_face_enabled_map\": []}"},
        {"text after the value", "{\"m_face_enabled_map\": {}} x"},
    };
    for (const auto& [name, json] : cases) {
        SCOPED_TRACE(name);
        const std::string value =
            StringByteShip::from_byte_to_string_url_safe(std::string_view(json));
        EXPECT_FALSE(ContextSharedElementFaceEnabledStorage::from_argument_value_string(value));
        // Resolution goes on to the default, the empty map.
        EXPECT_TRUE(
            ContextSharedElementFaceEnabledStorage::from_console_argument_or_value_input(value)
                .to_debug_struct()
                .m_face_enabled_map.empty());
    }
    EXPECT_FALSE(ContextSharedElementFaceEnabledStorage::from_argument_value_string("7B%"));
    // Other members beside the map are ignored.
    EXPECT_TRUE(ContextSharedElementFaceEnabledStorage::from_argument_value_string(
        StringByteShip::from_byte_to_string_url_safe(
            std::string_view("{\"extra\": 1, \"m_face_enabled_map\": {}}"))));
}

}  // namespace
