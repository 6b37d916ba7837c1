#pragma once
// The face-B node vocabulary: a node is known by its resource path, one value of a node by the
// path and the value's key (NodePathTag). These operations read them out of the face-B command
// messages and build the default node lists.

#include <string>
#include <string_view>
#include <vector>

#include "proto_google_orrin/command/module_face_b/to_b_face_native/to_face_byte_native_13_change_node.msg.hpp"
#include "vizuzaror_base/errors/crate_error.hpp"

namespace vudo_proto_helpers::face_kit_b_proto_extra {

namespace change_node = ::vudo_google_proto::command::module_face_b::to_b_face_native::
    to_face_byte_native_13_change_node::to_face_byte_native13_change_node_request;
namespace node_value = change_node::node_value_config_message;

using NodeAddRemoveMessage = change_node::NodeAddRemoveMessage;
using BeautyFaceAddRemove = change_node::node_add_remove_message::BeautyFaceAddRemove;
using BeautyShapeAddRemove = change_node::node_add_remove_message::BeautyShapeAddRemove;
using NodeValueConfigChildMessage = node_value::NodeValueConfigChildMessage;
using BeautyFaceConfig = node_value::BeautyFaceConfig;
using BeautyLiteShapeConfig = node_value::BeautyLiteShapeConfig;
using BeautyPaletteColorConfig = node_value::BeautyPaletteColorConfig;
using BeautyPaletteLightConfig = node_value::BeautyPaletteLightConfig;
using BeautyPaletteContrastConfig = node_value::BeautyPaletteContrastConfig;
using BeautyFaceChildMessage = node_value::beauty_face_config::BeautyFaceChildMessage;
using BeautyShapeChildMessage = node_value::beauty_lite_shape_config::BeautyShapeChildMessage;
using BeautyPaletteColorChildMessage =
    node_value::beauty_palette_color_config::BeautyPaletteColorChildMessage;
using BeautyPaletteLightChildMessage =
    node_value::beauty_palette_light_config::BeautyPaletteLightChildMessage;
using BeautyPaletteContrastChildMessage =
    node_value::beauty_palette_contrast_config::BeautyPaletteContrastChildMessage;

// One value of one node: the node's resource path and the value's key.
struct NodePathTag {
    std::string path;
    std::string tag;
    static NodePathTag from_path_tag(std::string_view path, std::string_view tag) {
        return {std::string(path), std::string(tag)};
    }
    friend bool operator==(const NodePathTag&, const NodePathTag&) = default;
};

struct TraitToNodePath {
    // The first path when path_chosen_0 is set, else the second.
    static std::string into_node_path_string(const BeautyFaceAddRemove& message);
    static std::string into_node_path_string(const BeautyShapeAddRemove& message);
    // The path of the node kind the message holds; fails without one.
    static vizuzaror_base::CrateResult<std::string> into_node_path_string(
        const NodeAddRemoveMessage& message);
};

struct TraitToNodeTag {
    // The key of the value the child message holds, or its display name; fails without one.
    static vizuzaror_base::CrateResult<std::string> into_node_tag_string(
        const BeautyFaceChildMessage& message);
    static vizuzaror_base::CrateResult<std::string> into_node_tag_string(
        const BeautyShapeChildMessage& message);
    static vizuzaror_base::CrateResult<std::string> into_node_tag_string(
        const BeautyPaletteColorChildMessage& message);
    static vizuzaror_base::CrateResult<std::string> into_node_tag_string(
        const BeautyPaletteLightChildMessage& message);
    static vizuzaror_base::CrateResult<std::string> into_node_tag_string(
        const BeautyPaletteContrastChildMessage& message);
    static vizuzaror_base::CrateResult<std::string> into_node_chinese_string(
        const BeautyFaceChildMessage& message);
    static vizuzaror_base::CrateResult<std::string> into_node_chinese_string(
        const BeautyShapeChildMessage& message);
    static vizuzaror_base::CrateResult<std::string> into_node_chinese_string(
        const BeautyPaletteColorChildMessage& message);
    static vizuzaror_base::CrateResult<std::string> into_node_chinese_string(
        const BeautyPaletteLightChildMessage& message);
    static vizuzaror_base::CrateResult<std::string> into_node_chinese_string(
        const BeautyPaletteContrastChildMessage& message);
};

struct TraitToNodePathTag {
    // The node's path from the path data and the key from the child message.
    static vizuzaror_base::CrateResult<NodePathTag> into_node_path_tag_string(
        const BeautyFaceConfig& message);
    static vizuzaror_base::CrateResult<NodePathTag> into_node_path_tag_string(
        const BeautyLiteShapeConfig& message);
    static vizuzaror_base::CrateResult<NodePathTag> into_node_path_tag_string(
        const BeautyPaletteColorConfig& message);
    static vizuzaror_base::CrateResult<NodePathTag> into_node_path_tag_string(
        const BeautyPaletteLightConfig& message);
    static vizuzaror_base::CrateResult<NodePathTag> into_node_path_tag_string(
        const BeautyPaletteContrastConfig& message);
    static vizuzaror_base::CrateResult<NodePathTag> into_node_path_tag_string(
        const NodeValueConfigChildMessage& message);
};

struct NodeValueConfigChildMessageMethod {
    // The add/remove message of the node the value belongs to; the chosen value is dropped.
    static vizuzaror_base::CrateResult<NodeAddRemoveMessage> into_node_add_remove_message(
        const NodeValueConfigChildMessage& message);
};

struct NodeAddRemoveMessageMethod {
    // One message per node kind in declaration order, each with its defaults.
    static std::vector<NodeAddRemoveMessage> default_message_any();
    static std::vector<NodeAddRemoveMessage> default_message_vec_virtual_ground();
    static std::vector<NodeAddRemoveMessage> default_message_vec_beauty_face();
    static std::vector<NodeAddRemoveMessage> default_message_vec_beauty_shape();
    static std::vector<NodeAddRemoveMessage> default_message_vec_beauty_palette_color();
    static std::vector<NodeAddRemoveMessage> default_message_vec_beauty_palette_light();
    static std::vector<NodeAddRemoveMessage> default_message_vec_beauty_palette_contrast();
};

}  // namespace vudo_proto_helpers::face_kit_b_proto_extra
