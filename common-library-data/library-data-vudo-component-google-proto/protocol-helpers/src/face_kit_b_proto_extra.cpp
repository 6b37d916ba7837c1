#include "vudo_proto_helpers/face_kit_b_proto_extra.hpp"

#include <optional>
#include <source_location>

#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_base/errors/source_path.hpp"
#include "vudo_proto_helpers/generated_type_names.hpp"

namespace vudo_proto_helpers::face_kit_b_proto_extra {

using vizuzaror_base::CrateResult;
namespace add_remove = change_node::node_add_remove_message::node_add_remove_either_data;
namespace value_alt = node_value::node_value_config_child_message::node_value_config_either_data;
namespace face_value = node_value::beauty_face_config::beauty_face_child_message;
namespace shape_value = node_value::beauty_lite_shape_config::beauty_shape_child_message;
namespace color_value = node_value::beauty_palette_color_config::beauty_palette_color_child_message;
namespace light_value = node_value::beauty_palette_light_config::beauty_palette_light_child_message;
namespace contrast_value =
    node_value::beauty_palette_contrast_config::beauty_palette_contrast_child_message;

namespace {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The error of an absent oneof whose check names it: the check's position and the oneof's name,
// then the unwrap helper's text for the absent value.
template <class V>
vizuzaror_base::CrateError named_empty(std::string_view oneof,
                                       std::source_location at = std::source_location::current()) {
    return vizuzaror_base::CrateError::from_str(
               vizuzaror_base::position_text(at.file_name(), at.line()) + ", " +
               std::string(oneof) + " empty")
        .str_back(vizuzaror_base::option_empty_text(
            vizuzaror_base::TraitSourcePath<std::optional<V>>::struct_name()));
}

// Key and display name of each value message.
struct KeyAndName {
    std::string key;
    std::string name;
};
KeyAndName key_and_name(const face_value::BeautySmooth10Config& v) {
    return {v.smooth_key, v.chinese_face_10_name};
}
KeyAndName key_and_name(const face_value::BeautyWhiten11Config& v) {
    return {v.whiten_key, v.chinese_face_11_name};
}
KeyAndName key_and_name(const face_value::BeautySharp12Config& v) {
    return {v.sharp_key, v.chinese_face_12_name};
}
KeyAndName key_and_name(const face_value::BeautyClearing13Config& v) {
    return {v.clearing_key, v.chinese_face_13_name};
}
KeyAndName key_and_name(const shape_value::ShapeFace10Config& v) {
    return {v.face_shape_10_key, v.chinese_shape_10_name};
}
KeyAndName key_and_name(const shape_value::ShapeFace20Config& v) {
    return {v.face_shape_20_key, v.chinese_shape_20_name};
}
KeyAndName key_and_name(const color_value::PaletteColorBeauty10Config& v) {
    return {v.palette_color_10_key, v.chinese_palette_color_10_name};
}
KeyAndName key_and_name(const color_value::PaletteColorBeauty11Config& v) {
    return {v.palette_color_11_key, v.chinese_palette_color_11_name};
}
KeyAndName key_and_name(const light_value::PaletteLightBeauty10Config& v) {
    return {v.palette_light_10_key, v.chinese_palette_light_10_name};
}
KeyAndName key_and_name(const light_value::PaletteLightBeauty11Config& v) {
    return {v.palette_light_11_key, v.chinese_palette_light_11_name};
}
KeyAndName key_and_name(const contrast_value::PaletteContrastBeauty10Config& v) {
    return {v.palette_contrast_10_key, v.chinese_palette_contrast_10_name};
}

// The value a child message's oneof holds; `empty` is the error when it holds none.
template <class Variant>
CrateResult<KeyAndName> held_value(const vudo_google_proto::Optional<Variant>& either,
                                   vizuzaror_base::CrateError empty) {
    if (!either) return std::unexpected(std::move(empty));
    return std::visit([](const auto& alternative) { return key_and_name(alternative.value); },
                      *either);
}

// The unwrap helper's error for an absent value, behind the position of the check alone.
template <class Variant>
vizuzaror_base::CrateError unnamed_empty(
    std::source_location at = std::source_location::current()) {
    return vizuzaror_base::option_empty_error(
        vizuzaror_base::TraitSourcePath<std::optional<Variant>>::struct_name(), at);
}

CrateResult<KeyAndName> held_value(const BeautyFaceChildMessage& m) {
    return held_value(
        m.beauty_face_config_either_data,
        named_empty<face_value::BeautyFaceConfigEitherData>("beauty_face_config_either_data"));
}
CrateResult<KeyAndName> held_value(const BeautyShapeChildMessage& m) {
    return held_value(m.beauty_lite_shape_config_either_data,
                      unnamed_empty<shape_value::BeautyLiteShapeConfigEitherData>());
}
CrateResult<KeyAndName> held_value(const BeautyPaletteColorChildMessage& m) {
    return held_value(m.beauty_palette_color_config_either_data,
                      unnamed_empty<color_value::BeautyPaletteColorConfigEitherData>());
}
CrateResult<KeyAndName> held_value(const BeautyPaletteLightChildMessage& m) {
    return held_value(m.beauty_palette_light_config_either_data,
                      unnamed_empty<light_value::BeautyPaletteLightConfigEitherData>());
}
CrateResult<KeyAndName> held_value(const BeautyPaletteContrastChildMessage& m) {
    return held_value(m.beauty_palette_contrast_config_either_data,
                      unnamed_empty<contrast_value::BeautyPaletteContrastConfigEitherData>());
}

template <class Child>
CrateResult<std::string> key_of(const Child& child) {
    auto value = held_value(child);
    if (!value) return std::unexpected(std::move(value.error()));
    return std::move(value->key);
}

template <class Child>
CrateResult<std::string> name_of(const Child& child) {
    auto value = held_value(child);
    if (!value) return std::unexpected(std::move(value.error()));
    return std::move(value->name);
}

CrateResult<NodePathTag> path_tag(std::string path, CrateResult<std::string> tag) {
    if (!tag) return std::unexpected(std::move(tag.error()));
    return NodePathTag::from_path_tag(path, *tag);
}

NodeAddRemoveMessage add_remove_of(
    change_node::node_add_remove_message::NodeAddRemoveEitherData either) {
    NodeAddRemoveMessage message;
    message.node_add_remove_either_data = std::move(either);
    return message;
}

}  // namespace

std::string TraitToNodePath::into_node_path_string(const BeautyFaceAddRemove& message) {
    return message.path_chosen_0 ? message.beauty_face_model_path_rand_0
                                 : message.beauty_face_model_path_rand_1;
}

std::string TraitToNodePath::into_node_path_string(const BeautyShapeAddRemove& message) {
    return message.beauty_shape_model_path;
}

CrateResult<std::string> TraitToNodePath::into_node_path_string(
    const NodeAddRemoveMessage& message) {
    if (!message.node_add_remove_either_data) {
        return std::unexpected(
            named_empty<change_node::node_add_remove_message::NodeAddRemoveEitherData>(
                "node_add_remove_either_data"));
    }
    return std::visit(
        Overloaded{
            [](const add_remove::BackGroundDataAddRemove& a) { return a.value.model_path; },
            [](const add_remove::BeautyFaceDataAddRemove& a) {
                return into_node_path_string(a.value);
            },
            [](const add_remove::BeautyShapeDataAddRemove& a) {
                return into_node_path_string(a.value);
            },
            [](const add_remove::BeautyPaletteColorDataAddRemove& a) {
                return a.value.beauty_palette_color_model_path;
            },
            [](const add_remove::BeautyPaletteLightDataAddRemove& a) {
                return a.value.beauty_palette_light_model_path;
            },
            [](const add_remove::BeautyPaletteContrastDataAddRemove& a) {
                return a.value.beauty_palette_contrast_model_path;
            },
        },
        *message.node_add_remove_either_data);
}

CrateResult<std::string> TraitToNodeTag::into_node_tag_string(const BeautyFaceChildMessage& m) {
    return key_of(m);
}
CrateResult<std::string> TraitToNodeTag::into_node_tag_string(const BeautyShapeChildMessage& m) {
    return key_of(m);
}
CrateResult<std::string> TraitToNodeTag::into_node_tag_string(
    const BeautyPaletteColorChildMessage& m) {
    return key_of(m);
}
CrateResult<std::string> TraitToNodeTag::into_node_tag_string(
    const BeautyPaletteLightChildMessage& m) {
    return key_of(m);
}
CrateResult<std::string> TraitToNodeTag::into_node_tag_string(
    const BeautyPaletteContrastChildMessage& m) {
    return key_of(m);
}
CrateResult<std::string> TraitToNodeTag::into_node_chinese_string(const BeautyFaceChildMessage& m) {
    return name_of(m);
}
CrateResult<std::string> TraitToNodeTag::into_node_chinese_string(
    const BeautyShapeChildMessage& m) {
    return name_of(m);
}
CrateResult<std::string> TraitToNodeTag::into_node_chinese_string(
    const BeautyPaletteColorChildMessage& m) {
    return name_of(m);
}
CrateResult<std::string> TraitToNodeTag::into_node_chinese_string(
    const BeautyPaletteLightChildMessage& m) {
    return name_of(m);
}
CrateResult<std::string> TraitToNodeTag::into_node_chinese_string(
    const BeautyPaletteContrastChildMessage& m) {
    return name_of(m);
}

CrateResult<NodePathTag> TraitToNodePathTag::into_node_path_tag_string(const BeautyFaceConfig& m) {
    return path_tag(TraitToNodePath::into_node_path_string(m.node_beauty_face_path_data),
                    TraitToNodeTag::into_node_tag_string(m.face_field_child_data));
}
CrateResult<NodePathTag> TraitToNodePathTag::into_node_path_tag_string(
    const BeautyLiteShapeConfig& m) {
    return path_tag(TraitToNodePath::into_node_path_string(m.node_beauty_shape_path_data),
                    TraitToNodeTag::into_node_tag_string(m.shape_field_child_data));
}
CrateResult<NodePathTag> TraitToNodePathTag::into_node_path_tag_string(
    const BeautyPaletteColorConfig& m) {
    return path_tag(m.node_beauty_palette_color_path_data.beauty_palette_color_model_path,
                    TraitToNodeTag::into_node_tag_string(m.palette_color_field_child_data));
}
CrateResult<NodePathTag> TraitToNodePathTag::into_node_path_tag_string(
    const BeautyPaletteLightConfig& m) {
    return path_tag(m.node_beauty_palette_light_path_data.beauty_palette_light_model_path,
                    TraitToNodeTag::into_node_tag_string(m.palette_light_field_child_data));
}
CrateResult<NodePathTag> TraitToNodePathTag::into_node_path_tag_string(
    const BeautyPaletteContrastConfig& m) {
    return path_tag(m.node_beauty_palette_contrast_path_data.beauty_palette_contrast_model_path,
                    TraitToNodeTag::into_node_tag_string(m.palette_contrast_field_child_data));
}

CrateResult<NodePathTag> TraitToNodePathTag::into_node_path_tag_string(
    const NodeValueConfigChildMessage& m) {
    if (!m.node_value_config_either_data) {
        return std::unexpected(
            named_empty<node_value::node_value_config_child_message::NodeValueConfigEitherData>(
                "node_value_config_either_data"));
    }
    return std::visit(
        [](const auto& alternative) { return into_node_path_tag_string(alternative.value); },
        *m.node_value_config_either_data);
}

CrateResult<NodeAddRemoveMessage> NodeValueConfigChildMessageMethod::into_node_add_remove_message(
    const NodeValueConfigChildMessage& m) {
    if (!m.node_value_config_either_data) {
        return std::unexpected(
            named_empty<node_value::node_value_config_child_message::NodeValueConfigEitherData>(
                "node_value_config_either_data"));
    }
    return add_remove_of(std::visit(
        Overloaded{
            [](const value_alt::BeautyFaceDataFieldConfig& a)
                -> change_node::node_add_remove_message::NodeAddRemoveEitherData {
                return add_remove::BeautyFaceDataAddRemove{a.value.node_beauty_face_path_data};
            },
            [](const value_alt::BeautyShapeLiteDataFieldConfig& a)
                -> change_node::node_add_remove_message::NodeAddRemoveEitherData {
                return add_remove::BeautyShapeDataAddRemove{a.value.node_beauty_shape_path_data};
            },
            [](const value_alt::BeautyPaletteColorDataFieldConfig& a)
                -> change_node::node_add_remove_message::NodeAddRemoveEitherData {
                return add_remove::BeautyPaletteColorDataAddRemove{
                    a.value.node_beauty_palette_color_path_data};
            },
            [](const value_alt::BeautyPaletteLightDataFieldConfig& a)
                -> change_node::node_add_remove_message::NodeAddRemoveEitherData {
                return add_remove::BeautyPaletteLightDataAddRemove{
                    a.value.node_beauty_palette_light_path_data};
            },
            [](const value_alt::BeautyPaletteContrastDataFieldConfig& a)
                -> change_node::node_add_remove_message::NodeAddRemoveEitherData {
                return add_remove::BeautyPaletteContrastDataAddRemove{
                    a.value.node_beauty_palette_contrast_path_data};
            },
        },
        *m.node_value_config_either_data));
}

std::vector<NodeAddRemoveMessage> NodeAddRemoveMessageMethod::default_message_any() {
    std::vector<NodeAddRemoveMessage> messages;
    for (auto& either : vudo_google_proto::default_enum_vector<
             change_node::node_add_remove_message::NodeAddRemoveEitherData>())
        messages.push_back(add_remove_of(std::move(either)));
    return messages;
}

std::vector<NodeAddRemoveMessage> NodeAddRemoveMessageMethod::default_message_vec_virtual_ground() {
    return {add_remove_of(add_remove::BackGroundDataAddRemove{})};
}
std::vector<NodeAddRemoveMessage> NodeAddRemoveMessageMethod::default_message_vec_beauty_face() {
    return {add_remove_of(add_remove::BeautyFaceDataAddRemove{})};
}
std::vector<NodeAddRemoveMessage> NodeAddRemoveMessageMethod::default_message_vec_beauty_shape() {
    return {add_remove_of(add_remove::BeautyShapeDataAddRemove{})};
}
std::vector<NodeAddRemoveMessage>
NodeAddRemoveMessageMethod::default_message_vec_beauty_palette_color() {
    return {add_remove_of(add_remove::BeautyPaletteColorDataAddRemove{})};
}
std::vector<NodeAddRemoveMessage>
NodeAddRemoveMessageMethod::default_message_vec_beauty_palette_light() {
    return {add_remove_of(add_remove::BeautyPaletteLightDataAddRemove{})};
}
std::vector<NodeAddRemoveMessage>
NodeAddRemoveMessageMethod::default_message_vec_beauty_palette_contrast() {
    return {add_remove_of(add_remove::BeautyPaletteContrastDataAddRemove{})};
}

}  // namespace vudo_proto_helpers::face_kit_b_proto_extra
