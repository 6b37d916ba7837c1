// The byte layouts that the command sets fix, and the answers that must not read as successes.

#include <gtest/gtest.h>

#include "proto_google_orrin/command/module_live_custom_private/to_shared_memory_client/command_to_shared_memory_client.msg.hpp"
#include "proto_google_orrin/command/module_live_generic/to_generic_live_client/command_to_generic_live_client.msg.hpp"
#include "proto_google_orrin/command/module_native/to_service_manager/command_to_service_manager.msg.hpp"
#include "proto_google_orrin/command/module_native/to_udp_client/command_to_udp_client.msg.hpp"
#include "proto_google_orrin/generic_shared/module_data_address/composite_audio_input_address.msg.hpp"
#include "spaced_hex.hpp"
#include "vudo_proto_helpers/answer_state_check.hpp"

namespace {

namespace vgp = ::vudo_google_proto;
namespace shm = vgp::command::module_live_custom_private::to_shared_memory_client::
    command_to_shared_memory_client;
namespace shm_cmd = vgp::command::module_live_custom_private::to_shared_memory_client;
namespace sm = vgp::command::module_native::to_service_manager;
namespace udp = vgp::command::module_native::to_udp_client;
namespace glc =
    vgp::command::module_live_generic::to_generic_live_client::command_to_generic_live_client;
using vudo_proto_helpers::SharedMemoryClientResponseMethod;

using test_support::bytes;
using test_support::hex;

TEST(SharedMemoryBytes, CommandKeysAndEmptyMembers) {
    shm::CommandToSharedMemoryClientRequest remove;
    remove.to_shared_memory_client_request_either_data =
        shm::command_to_shared_memory_client_request::to_shared_memory_client_request_either_data::
            ARemoveSharedMemory12Request{};
    const auto removed = remove.encode_to_vec();
    ASSERT_GE(removed.size(), 3u);
    EXPECT_EQ(removed[0], 0x62);
    EXPECT_EQ(removed[2], 0x12);

    shm::CommandToSharedMemoryClientRequest capture;
    capture.to_shared_memory_client_request_either_data =
        shm::command_to_shared_memory_client_request::to_shared_memory_client_request_either_data::
            ACaptureFrameToPngBuffer13Request{};
    EXPECT_EQ(hex(capture.encode_to_vec()), "6A 00");
    const auto back = shm::CommandToSharedMemoryClientRequest::decode(bytes("6A 00"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, capture);

    namespace r12 = shm_cmd::to_shared_memory_12_remove_shared_memory;
    EXPECT_TRUE(r12::to_shared_memory12_remove_shared_memory_response::
                    ToSharedMemory12RemoveSharedMemoryResponseSuccess{}
                        .encode_to_vec()
                        .empty());
    EXPECT_EQ(hex(r12::ToSharedMemory12RemoveSharedMemoryResponse{}.encode_to_vec()), "0A 00");
}

struct AnswerCase {
    std::string bytes;
    bool answered;
    std::string words;
};

// A reply without a command member, or a command answer without a success or failure member,
// decodes to a default success; the executor's caller must not take it for one.
TEST(SharedMemoryAnswer, NoMemberIsNoSuccess) {
    const std::vector<AnswerCase> cases = {
        {"", false, "answer without a command member"},
        {"62 00", false, "answer of command 12 without a success or failure member"},
        {"62 00 62 00", false, "answer of command 12 without a success or failure member"},
        {"5A 02 0A 00 62 00", false, "answer of command 12 without a success or failure member"},
        {"62 02 0A 00", true, ""},
        {"62 02 0A 00 62 00", true, ""},
        {"5A 05 12 03 0A 01 78", true, ""},
        {"08 01 62 02 12 00", true, ""},
    };
    for (const auto& c : cases) {
        const auto decoded = shm::CommandToSharedMemoryClientResponse::decode(bytes(c.bytes));
        ASSERT_TRUE(decoded.has_value()) << c.bytes;
        const auto answered = SharedMemoryClientResponseMethod::decode_answered(bytes(c.bytes));
        ASSERT_EQ(answered.has_value(), c.answered) << c.bytes;
        if (answered) {
            EXPECT_EQ(*answered, *decoded);
        } else {
            EXPECT_NE(answered.error().detailed().find(c.words), std::string::npos)
                << answered.error().detailed();
            EXPECT_NE(answered.error().detailed().find(
                          "CommandToSharedMemoryClientResponse holds no answer"),
                      std::string::npos);
        }
    }
    const auto malformed = SharedMemoryClientResponseMethod::decode_answered(bytes("62 05 0A"));
    EXPECT_FALSE(malformed.has_value());
}

TEST(NativeBytes, AnswerAlternativesAndKeys) {
    namespace launch = sm::to_service_manager_11_launch_process;
    namespace debug = sm::to_service_manager_10_debug_message;
    launch::ToServiceManager11LaunchProcessResponse launched;
    EXPECT_EQ(hex(launched.encode_to_vec()), "12 06 F8 01 00 80 02 00");
    launched.to_service_manager_response_either_state_data_11 =
        launch::to_service_manager11_launch_process_response::
            to_service_manager_response_either_state_data_11::FailedToServiceManager11Response{};
    EXPECT_EQ(hex(launched.encode_to_vec()), "1A 03 C2 02 00");
    EXPECT_EQ(debug::ToServiceManager10DebugMessageResponse{}.encode_to_vec().front(), 0x0A);

    namespace cancel = udp::to_udp_client_12_cancel_download_task;
    cancel::ToUdpClient12CancelDownloadTaskResponse cancelled;
    EXPECT_EQ(hex(cancelled.encode_to_vec()), "D2 3E 03 BA 06 00");
    cancelled.to_udp_client_response_either_state_data_12 =
        cancel::to_udp_client12_cancel_download_task_response::
            to_udp_client_response_either_state_data_12::FailedToUdpClient12Response{};
    EXPECT_EQ(hex(cancelled.encode_to_vec()), "DA 3E 03 C2 06 00");
    EXPECT_EQ(hex(cancel::ToUdpClient12CancelDownloadTaskRequest{}.encode_to_vec()), "B2 06 00");

    namespace disk = udp::to_udp_client_11_download_file_to_disk;
    disk::ToUdpClient11DownloadFileToDiskRequest request;
    EXPECT_EQ(hex(request.encode_to_vec()), "52 00 5A 00");
    request.delete_file_on_failed = false;
    EXPECT_EQ(hex(request.encode_to_vec()), "52 00 5A 00 78 00");
    EXPECT_EQ(hex(disk::BasicSharedParameter{}.encode_to_vec()), "10 00 18 00 60 00 A0 01 00");
    EXPECT_EQ(disk::ToUdpClient11DownloadFileToDiskResponseFailed{}.get_failed_data_reason(),
              disk::FailedReason::SomeReason);
}

TEST(GenericBytes, TwoByteKeys) {
    glc::CommandToGenericLiveClientRequest request;
    request.to_generic_live_client_request_either_data =
        glc::command_to_generic_live_client_request::to_generic_live_client_request_either_data::
            AStreamConnectionManage16Request{};
    const auto encoded = request.encode_to_vec();
    EXPECT_EQ(hex(std::span(encoded).first(2)), "82 01");

    namespace audio = vgp::generic_shared::module_data_address::composite_audio_input_address;
    audio::CompositeAudioInputAddress address;
    address.audio_input_address_composite_either_data = audio::composite_audio_input_address::
        audio_input_address_composite_either_data::CompositeRemoteInfoAudioInput400Data{};
    EXPECT_EQ(hex(address.encode_to_vec()), "82 19 02 42 00");
}

}  // namespace
