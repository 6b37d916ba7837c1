// Conversion by field number between the adapters' messages and the command hub's: what carries
// over, and the codes for each kind of input that cannot be converted.
#include "live_adapter_glue/copy_different_proto.hpp"

#include <gtest/gtest.h>

#include "proto_google_orrin/command/module_live_custom_private/to_shared_memory_client/to_shared_memory_11_alloc_shared_memory.msg.hpp"
#include "proto_google_orrin/command/module_live_custom_private/to_shared_memory_client/to_shared_memory_12_remove_shared_memory.msg.hpp"
#include "proto_google_orrin/command/module_live_vidoz/to_vidoz_live_client/to_vidoz_27_alloc_shared_memory.msg.hpp"
#include "proto_google_orrin/generic_shared/defined_ident/image_proto_request_data.msg.hpp"

namespace {

namespace hub = ::vudo_google_proto::command::module_live_custom_private::to_shared_memory_client::
    to_shared_memory_11_alloc_shared_memory;
namespace vidoz = ::vudo_google_proto::command::module_live_vidoz::to_vidoz_live_client::
    to_vidoz_27_alloc_shared_memory;
using ImageRemoteData = ::vudo_google_proto::generic_shared::defined_ident::
    image_proto_request_data::image_proto_request_data::ImageRemoteData;
using HubFailed = hub::to_shared_memory11_alloc_shared_memory_response::
    ToSharedMemory11AllocSharedMemoryResponseFailed;
using VidozFailed =
    vidoz::to_vidoz27_alloc_shared_memory_response::ToVidoz27AllocSharedMemoryResponseFailed;
using RemoveSuccess =
    ::vudo_google_proto::command::module_live_custom_private::to_shared_memory_client::
        to_shared_memory_12_remove_shared_memory::to_shared_memory12_remove_shared_memory_response::
            ToSharedMemory12RemoveSharedMemoryResponseSuccess;
using VidozRequest = vidoz::ToVidoz27AllocSharedMemoryRequest;
using HubRequest = hub::ToSharedMemory11AllocSharedMemoryRequest;
using live_adapter_glue::copy_different_proto;
namespace ident_ns = ::vudo_google_proto::generic_shared::defined_ident::proto_shared_memory_ident::
    proto_shared_memory_ident;
using ProtoSharedMemoryIdent = ::vudo_google_proto::generic_shared::defined_ident::
    proto_shared_memory_ident::ProtoSharedMemoryIdent;

ProtoSharedMemoryIdent remote_user_ident(std::uint32_t user) {
    ident_ns::VidozMemoryInfo info;
    info.vidoz_shared_memory_either_data_type =
        ident_ns::vidoz_memory_info::vidoz_shared_memory_either_data_type::VidozRemoteUserIdField{
            user};
    ProtoSharedMemoryIdent ident;
    ident.shared_memory_type_either_data =
        ident_ns::shared_memory_type_either_data::VidozDataMemoryInfo{info};
    return ident;
}

TEST(CopyDifferentProto, FieldsWithTheSameNumberCarryOver) {
    VidozRequest request;
    request.engine_ptr = 0x1234;
    request.shared_memory_field = remote_user_ident(7);
    HubRequest converted;
    ASSERT_EQ(copy_different_proto(&request, &converted), 0);
    EXPECT_EQ(converted.shared_memory_field.encode_to_vec(),
              request.shared_memory_field.encode_to_vec());

    HubFailed failed;
    failed.error_message = "no channel";
    VidozFailed answer;
    ASSERT_EQ(copy_different_proto(&failed, &answer), 0);
    EXPECT_EQ(answer.debug_message, "no channel");
}

TEST(CopyDifferentProto, CodesForWhatCannotBeConverted) {
    // A message without fields encodes to nothing.
    const RemoveSuccess empty;
    HubRequest target;
    VidozRequest request;
    request.shared_memory_field = remote_user_ident(7);
    EXPECT_EQ(copy_different_proto<VidozRequest>(nullptr, &target), -1004);
    EXPECT_EQ(copy_different_proto(&empty, &target), -1004);
    EXPECT_EQ((copy_different_proto<VidozRequest, HubRequest>(&request, nullptr)), -1005);
    // Field 2 is a text here and a nested message in the target: a lone key byte does not
    // decode as one, and the target keeps what it held.
    ImageRemoteData remote;
    remote.image_url = "\x0a";
    target.shared_memory_field = remote_user_ident(8);
    const auto before = target.encode_to_vec();
    EXPECT_EQ(copy_different_proto(&remote, &target), -1006);
    EXPECT_EQ(target.encode_to_vec(), before);
}

}  // namespace
