// The face command sets: their byte layouts and defaults, the node vocabulary read out of them,
// and the encoded OpenGL context requests of the effect categories.

#include <gtest/gtest.h>

#include <regex>

#include "proto_google_orrin/command/module_face_b/to_b_face_native/to_face_byte_native_15_change_color_filter.msg.hpp"
#include "proto_google_orrin/command/module_face_t/to_t_face_native/to_face_tencent_native_12_tencent_beauty_setting.msg.hpp"
#include "spaced_hex.hpp"
#include "vudo_proto_helpers/face_effect_version_generator.hpp"
#include "vudo_proto_helpers/face_kit_b_proto_extra.hpp"

namespace {

namespace vgp = ::vudo_google_proto;
namespace cn = vgp::command::module_face_b::to_b_face_native::to_face_byte_native_13_change_node;
namespace req = cn::to_face_byte_native13_change_node_request;
namespace nar = req::node_add_remove_message;
namespace nv = req::node_value_config_message;
namespace control = req::control_node_either_data;
using namespace vudo_proto_helpers::face_kit_b_proto_extra;
using vudo_proto_helpers::FaceCategoryEnum;
using vudo_proto_helpers::FaceEffectVersionGenerator;

using test_support::bytes;
using test_support::hex;

const std::string kBeautyPath = "ComposeMakeup.bundle/ComposeMakeup/beauty_Android_lite";

TEST(FaceBBytes, ChangeNodeKeys) {
    cn::ToFaceByteNative13ChangeNodeRequest request;
    request.face_byte_pointer = 1;
    const std::vector<std::pair<req::ControlNodeEitherData, std::string>> lists = {
        {control::AddNodeDataConfig{}, "08 01 A2 01 00"},
        {control::ChangeNodeDataConfig{}, "08 01 AA 01 00"},
        {control::RemoveNodeDataConfig{}, "08 01 B2 01 00"},
        {control::ChangeValueNodeDataConfig{}, "08 01 BA 01 00"},
    };
    for (const auto& [list, expected] : lists) {
        request.control_node_either_data = list;
        EXPECT_EQ(hex(request.encode_to_vec()), expected);
    }
    control::ChangeValueNodeDataConfig values;
    values.value.node_value_change_vec.emplace_back();
    values.value.node_value_change_vec.back().child_node_target_value = 0.5;
    request.control_node_either_data = values;
    const std::string text = hex(request.encode_to_vec());
    EXPECT_TRUE(text.starts_with("08 01 BA 01")) << text;
    // The list entry is field 13, its value configuration field 5, then the double field 6.
    EXPECT_NE(text.find(" 6A "), std::string::npos) << text;
    EXPECT_NE(text.find(" 2A "), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("31 00 00 00 00 00 00 E0 3F")) << text;
}

TEST(FaceBBytes, DefaultsFillWhatTheInputLeavesOut) {
    const auto request = cn::ToFaceByteNative13ChangeNodeRequest::decode(bytes("08 01"));
    ASSERT_TRUE(request.has_value());
    const auto* added =
        std::get_if<control::AddNodeDataConfig>(&*request->control_node_either_data);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->value.node_add_vec.empty());

    const auto value = req::NodeValueConfigMessage::decode({});
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->child_node_target_value, 0.8);
    EXPECT_EQ(TraitToNodePathTag::into_node_path_tag_string(value->node_field_child_msg),
              NodePathTag::from_path_tag(kBeautyPath, "smooth"));

    // Field 13 is no member: the message keeps its default, the background node.
    const auto node = req::NodeAddRemoveMessage::decode(bytes("6A 00"));
    ASSERT_TRUE(node.has_value());
    EXPECT_EQ(TraitToNodePath::into_node_path_string(*node),
              "StickerResource.bundle/stickers/matting_bg");

    nar::BeautyFaceAddRemove face;
    face.beauty_face_model_path_rand_0.clear();
    face.beauty_face_model_path_rand_1.clear();
    face.path_chosen_0 = false;
    EXPECT_EQ(hex(face.encode_to_vec()), "2A 00 32 00 38 00");
    EXPECT_EQ(TraitToNodePath::into_node_path_string(face), "");

    namespace color = nv::beauty_palette_color_config::beauty_palette_color_child_message;
    const auto misplaced = color::PaletteColorBeauty10Config::decode(bytes("12 01 78"));
    ASSERT_TRUE(misplaced.has_value());
    EXPECT_EQ(misplaced->palette_color_10_key, "Intensity_Temperature");
    const auto eleven = color::PaletteColorBeauty11Config::decode(bytes("12 01 78"));
    EXPECT_EQ(eleven->palette_color_11_key, "x");
    EXPECT_EQ(eleven->chinese_palette_color_11_name, "饱和");

    namespace filter =
        vgp::command::module_face_b::to_b_face_native::to_face_byte_native_15_change_color_filter::
            to_face_byte_native15_change_color_filter_request::color_filter_add_remove_message;
    EXPECT_EQ(hex(filter::FilterChild10Class{}.encode_to_vec()), "12 00 1A 06 E6 B8 85 E9 99 A4");

    cn::to_face_byte_native13_change_node_response::ToFaceByteNative13ChangeNodeResponseFailed
        failed;
    EXPECT_EQ(failed.get_image_error_code(),
              vgp::generic_shared::defined_ident::image_proto_request_data::
                  image_proto_request_data::ImageBindError::OtherError);
    EXPECT_EQ(hex(failed.encode_to_vec()), "0A 00");
}

TEST(FaceBJson, TheDocumentedChangeNodeRequest) {
    const std::string text =
        R"({"face_byte_pointer":140000000,"control_node_either_data":{"ChangeValueNodeDataConfig":{"node_value_change_vec":[{"node_field_child_msg":{"node_value_config_either_data":{"BeautyFaceDataFieldConfig":{"node_beauty_face_path_data":{"beauty_face_model_path_rand_0":"ComposeMakeup.bundle/ComposeMakeup/beauty_Android_lite","beauty_face_model_path_rand_1":"ComposeMakeup.bundle/ComposeMakeup/beauty_IOS_lite","path_chosen_0":true},"face_field_child_data":{"beauty_face_config_either_data":{"ConfigBeautySmooth10Data":{"smooth_key":"smooth","chinese_face_10_name":"平滑"}}}}}},"child_node_target_value":0.5}]}}})";
    const auto request = cn::ToFaceByteNative13ChangeNodeRequest::from_json_text(text);
    ASSERT_TRUE(request.has_value()) << request.error().detailed();
    EXPECT_EQ(request->to_json_text(), text);
    EXPECT_EQ(cn::ToFaceByteNative13ChangeNodeRequest::decode(request->encode_to_vec()), *request);

    const auto short_array =
        nv::BeautyLiteShapeConfig::from_json_text(R"([{"beauty_shape_model_path":"x"}])");
    ASSERT_FALSE(short_array.has_value());
    EXPECT_NE(short_array.error().detailed().find("invalid length 1"), std::string::npos)
        << short_array.error().detailed();
    const auto extra = nv::BeautyLiteShapeConfig::from_json_text(
        R"({"node_beauty_shape_path_data":{"beauty_shape_model_path":"x"},"shape_field_child_data":{"beauty_lite_shape_config_either_data":null},"other":1})");
    ASSERT_TRUE(extra.has_value()) << extra.error().detailed();
    EXPECT_EQ(extra->node_beauty_shape_path_data.beauty_shape_model_path, "x");

    // Refused shapes, each with the words of its reason.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {R"({"node_value_config_either_data":{"NoSuchConfig":{}}})", "BeautyFaceDataFieldConfig"},
        {R"({"node_value_config_either_data":"BeautyFaceDataFieldConfig"})",
         "NodeValueConfigEitherData"},
        {R"({"node_value_config_either_data":{"BeautyShapeLiteDataFieldConfig":{"node_beauty_shape_path_data":{"beauty_shape_model_path":"x"}}}})",
         "shape_field_child_data"},
        {R"({"node_value_config_either_data":{"BeautyFaceDataFieldConfig":7}})",
         "struct BeautyFaceConfig"},
    };
    for (const auto& [json, words] : refused) {
        const auto child = nv::NodeValueConfigChildMessage::from_json_text(json);
        ASSERT_FALSE(child.has_value()) << json;
        EXPECT_NE(child.error().detailed().find(words), std::string::npos)
            << child.error().detailed();
    }
}

// "path|tag|display name" of every value of one configuration, each in its default form.
template <class Config, class Variant>
std::vector<std::string> vocabulary(auto Config::*child, auto child_oneof) {
    std::vector<std::string> rows;
    for (auto& value : vgp::default_enum_vector<Variant>()) {
        Config config;
        (config.*child).*child_oneof = value;
        const auto path_tag = TraitToNodePathTag::into_node_path_tag_string(config);
        const auto name = TraitToNodeTag::into_node_chinese_string(config.*child);
        if (!path_tag || !name) {
            rows.push_back("<error>");
            continue;
        }
        rows.push_back(path_tag->path + "|" + path_tag->tag + "|" + *name);
    }
    return rows;
}

TEST(FaceBVocabulary, EveryValueOfTheDefaultNodes) {
    namespace face = nv::beauty_face_config::beauty_face_child_message;
    namespace shape = nv::beauty_lite_shape_config::beauty_shape_child_message;
    namespace color = nv::beauty_palette_color_config::beauty_palette_color_child_message;
    namespace light = nv::beauty_palette_light_config::beauty_palette_light_child_message;
    namespace contrast = nv::beauty_palette_contrast_config::beauty_palette_contrast_child_message;
    std::vector<std::string> rows;
    auto add = [&rows](std::vector<std::string> more) {
        rows.insert(rows.end(), more.begin(), more.end());
    };
    add(vocabulary<nv::BeautyFaceConfig, face::BeautyFaceConfigEitherData>(
        &nv::BeautyFaceConfig::face_field_child_data,
        &nv::beauty_face_config::BeautyFaceChildMessage::beauty_face_config_either_data));
    add(vocabulary<nv::BeautyLiteShapeConfig, shape::BeautyLiteShapeConfigEitherData>(
        &nv::BeautyLiteShapeConfig::shape_field_child_data,
        &nv::beauty_lite_shape_config::BeautyShapeChildMessage::
            beauty_lite_shape_config_either_data));
    add(vocabulary<nv::BeautyPaletteColorConfig, color::BeautyPaletteColorConfigEitherData>(
        &nv::BeautyPaletteColorConfig::palette_color_field_child_data,
        &nv::beauty_palette_color_config::BeautyPaletteColorChildMessage::
            beauty_palette_color_config_either_data));
    add(vocabulary<nv::BeautyPaletteLightConfig, light::BeautyPaletteLightConfigEitherData>(
        &nv::BeautyPaletteLightConfig::palette_light_field_child_data,
        &nv::beauty_palette_light_config::BeautyPaletteLightChildMessage::
            beauty_palette_light_config_either_data));
    add(vocabulary<nv::BeautyPaletteContrastConfig,
                   contrast::BeautyPaletteContrastConfigEitherData>(
        &nv::BeautyPaletteContrastConfig::palette_contrast_field_child_data,
        &nv::beauty_palette_contrast_config::BeautyPaletteContrastChildMessage::
            beauty_palette_contrast_config_either_data));
    const std::string shape_path = "ComposeMakeup.bundle/ComposeMakeup/reshape_lite";
    const std::string palette = "ComposeMakeup.bundle/ComposeMakeup/palette/";
    const std::vector<std::string> expected = {
        kBeautyPath + "|smooth|平滑",
        kBeautyPath + "|whiten|白皙",
        kBeautyPath + "|sharp|锐利",
        kBeautyPath + "|clear|清晰",
        shape_path + "|Internal_Deform_Overall|瘦脸",
        shape_path + "|Internal_Deform_Eye|大眼",
        palette + "color|Intensity_Temperature|色温",
        palette + "color|Intensity_Saturation|饱和",
        palette + "light|Intensity_Hue|色相",
        palette + "light|Intensity_Light|亮度",
        palette + "contrast|Intensity_Contrast|对比",
    };
    EXPECT_EQ(rows, expected);

    std::vector<std::string> paths;
    for (const auto& node : NodeAddRemoveMessageMethod::default_message_any())
        paths.push_back(TraitToNodePath::into_node_path_string(node).value_or("<error>"));
    EXPECT_EQ(paths, (std::vector<std::string>{"StickerResource.bundle/stickers/matting_bg",
                                               kBeautyPath, shape_path, palette + "color",
                                               palette + "light", palette + "contrast"}));
    const std::vector<std::vector<NodeAddRemoveMessage>> singles = {
        NodeAddRemoveMessageMethod::default_message_vec_virtual_ground(),
        NodeAddRemoveMessageMethod::default_message_vec_beauty_face(),
        NodeAddRemoveMessageMethod::default_message_vec_beauty_shape(),
        NodeAddRemoveMessageMethod::default_message_vec_beauty_palette_color(),
        NodeAddRemoveMessageMethod::default_message_vec_beauty_palette_light(),
        NodeAddRemoveMessageMethod::default_message_vec_beauty_palette_contrast(),
    };
    for (std::size_t i = 0; i < singles.size(); ++i) {
        ASSERT_EQ(singles[i].size(), 1u) << i;
        EXPECT_EQ(singles[i].front(), NodeAddRemoveMessageMethod::default_message_any()[i]) << i;
    }
    nar::BeautyFaceAddRemove second;
    second.path_chosen_0 = false;
    EXPECT_EQ(TraitToNodePath::into_node_path_string(second),
              "ComposeMakeup.bundle/ComposeMakeup/beauty_IOS_lite");
}

// A value configuration names its node: the add/remove alternative of that node kind, whose key
// (11, 12, 14, 15, 16) differs from the value alternative's number (11 to 15) for the palettes.
TEST(FaceBVocabulary, ValueConfigurationToItsNode) {
    const std::vector<std::string> keys = {"5A", "62", "72", "7A", "82 01"};
    std::size_t i = 0;
    for (auto& value : vgp::default_enum_vector<
             nv::node_value_config_child_message::NodeValueConfigEitherData>()) {
        nv::NodeValueConfigChildMessage child;
        child.node_value_config_either_data = value;
        const auto node = NodeValueConfigChildMessageMethod::into_node_add_remove_message(child);
        ASSERT_TRUE(node.has_value()) << i;
        EXPECT_TRUE(hex(node->encode_to_vec()).starts_with(keys[i] + " "))
            << hex(node->encode_to_vec());
        const auto path_tag = TraitToNodePathTag::into_node_path_tag_string(child);
        ASSERT_TRUE(path_tag.has_value()) << i;
        EXPECT_EQ(TraitToNodePath::into_node_path_string(*node), path_tag->path) << i;
        ++i;
    }
    EXPECT_EQ(i, keys.size());
}

// The first entry of each error: the check's position, then the absent oneof's name where it is
// named; the unwrap helper's entry follows.
TEST(FaceBVocabulary, AbsentOneofsFail) {
    const std::regex position_only(R"(^[^, ]+\.cpp:[0-9]+$)");
    auto named = [](const std::string& oneof) {
        return std::regex(R"(^[^, ]+\.cpp:[0-9]+, )" + oneof + " empty$");
    };
    auto first_entry = [](const vizuzaror_base::CrateError& error) {
        return error.elements().front()->debug_text(false);
    };
    auto second_entry = [](const vizuzaror_base::CrateError& error) {
        return error.size() > 1 ? error.elements()[1]->debug_text(false) : std::string("<none>");
    };

    NodeAddRemoveMessage node;
    node.node_add_remove_either_data.reset();
    const auto path = TraitToNodePath::into_node_path_string(node);
    ASSERT_FALSE(path.has_value());
    EXPECT_TRUE(std::regex_match(first_entry(path.error()), named("node_add_remove_either_data")))
        << path.error().detailed();
    EXPECT_NE(second_entry(path.error()).find("value_unwrap_position is empty"), std::string::npos);

    nv::NodeValueConfigChildMessage child;
    child.node_value_config_either_data.reset();
    for (const auto& error :
         {TraitToNodePathTag::into_node_path_tag_string(child).error(),
          NodeValueConfigChildMessageMethod::into_node_add_remove_message(child).error()}) {
        EXPECT_TRUE(std::regex_match(first_entry(error), named("node_value_config_either_data")))
            << error.detailed();
        EXPECT_NE(second_entry(error).find("value_unwrap_position is empty"), std::string::npos);
    }

    nv::BeautyFaceConfig face;
    face.face_field_child_data.beauty_face_config_either_data.reset();
    const auto face_tag = TraitToNodePathTag::into_node_path_tag_string(face);
    ASSERT_FALSE(face_tag.has_value());
    EXPECT_TRUE(
        std::regex_match(first_entry(face_tag.error()), named("beauty_face_config_either_data")))
        << face_tag.error().detailed();
    EXPECT_EQ(
        TraitToNodeTag::into_node_chinese_string(face.face_field_child_data).error().compact(),
        face_tag.error().compact());

    nv::BeautyLiteShapeConfig shape;
    shape.shape_field_child_data.beauty_lite_shape_config_either_data.reset();
    const auto shape_tag = TraitToNodePathTag::into_node_path_tag_string(shape);
    ASSERT_FALSE(shape_tag.has_value());
    EXPECT_TRUE(std::regex_match(first_entry(shape_tag.error()), position_only))
        << shape_tag.error().detailed();
    EXPECT_NE(second_entry(shape_tag.error()).find("value_unwrap_position is empty"),
              std::string::npos);
    nv::BeautyPaletteLightConfig light;
    light.palette_light_field_child_data.beauty_palette_light_config_either_data.reset();
    const auto light_name =
        TraitToNodeTag::into_node_chinese_string(light.palette_light_field_child_data);
    ASSERT_FALSE(light_name.has_value());
    EXPECT_TRUE(std::regex_match(first_entry(light_name.error()), position_only))
        << light_name.error().detailed();
}

TEST(FaceVersion, OpenGlContextRequestOfEachCategory) {
    const std::string generic =
        "10 FF FF FF FF FF FF FF FF FF 01 18 FF FF FF FF FF FF FF FF FF 01 "
        "28 FF FF FF FF FF FF FF FF FF 01 30 FF FF FF FF FF FF FF FF FF 01";
    const std::vector<std::pair<FaceCategoryEnum, std::string>> cases = {
        {FaceCategoryEnum::CategoryProtoFaceB, "10 01 18 01 28 02 30 03"},
        {FaceCategoryEnum::CategoryProtoFaceU, generic},
        {FaceCategoryEnum::CategoryProtoFaceN, generic},
        {FaceCategoryEnum::CategoryProtoFaceT, generic},
    };
    for (const auto& [category, expected] : cases) {
        const auto buffer = FaceEffectVersionGenerator{category}.to_proto_buffer();
        EXPECT_EQ(hex(buffer), expected) << static_cast<int>(category);
    }
    EXPECT_EQ(
        FaceEffectVersionGenerator{FaceCategoryEnum::CategoryProtoFaceU}.to_proto_buffer().size(),
        44u);
}

TEST(FaceTBytes, UndeclaredBeautyKeyIsKept) {
    namespace beauty = vgp::command::module_face_t::to_t_face_native::
        to_face_tencent_native_12_tencent_beauty_setting;
    const auto pair = beauty::BeautyCommonTupleTencentPair::decode(bytes("48 B2 02 52 02 58 05"));
    ASSERT_TRUE(pair.has_value()) << pair.error().detailed();
    EXPECT_EQ(pair->parameter_common_effect_key, 306);
    EXPECT_EQ(pair->get_parameter_common_effect_key(),
              beauty::BeautyCommonTupleParameterKey::BeautyWhiten);
    EXPECT_EQ(hex(pair->encode_to_vec()), "48 B2 02 52 04 52 00 58 05");
}

}  // namespace
