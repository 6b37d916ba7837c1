#pragma once
// The names of the add-on's earlier face-native messages
// (proto/proto_ipc_addon/command/to_face_native/): the item state answer, the enabled-address
// list, the image of a binding point and the image-binding error values.

#include "proto_ipc_addon/command/to_face_native/face_native_items.msg.hpp"

namespace ipc_addon {

namespace face_native = ::vudo_google_proto::ipc_addon::command::to_face_native::face_native_items;

using BundleItemState = face_native::BundleItemState;
using EnabledItemAddressList = face_native::EnabledItemAddressList;
using ToFaceNative15StateOfBundleItemResponseSuccess =
    face_native::ToFaceNative15StateOfBundleItemResponseSuccess;
using ImageRequestData = face_native::ImageRequestData;
namespace image_request = face_native::image_request_data;

}  // namespace ipc_addon
