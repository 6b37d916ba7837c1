// The progress request in each requester's command set, and the requester checks that every
// entry of the downloader makes.

#include "progress_sender.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "requester_identity.hpp"
#include "vudo_proto_helpers/generated_type_names.hpp"
#include "vudo_proto_helpers/trait_convert_field_data.hpp"

namespace {

using namespace quic_fetch;
namespace bridge = vudo_proto_socket_bridge;

ProgressRequest sample_progress() {
    ProgressRequest progress;
    progress.target_url_path = "https://127.0.0.1:1/f.bin";
    progress.target_disk_process_path = "/tmp/f.bin";
    progress.downloading_byte_size = 7;
    progress.is_last = true;
    return progress;
}

TEST(ProgressSender, EachRequesterTypeGetsItsOwnCommandSet) {
    const ProgressRequest progress = sample_progress();
    struct Case {
        std::int32_t client_type;
        std::size_t wrapper_index;
        std::string envelope_text;
    };
    for (const Case& c :
         {Case{11, 3, "CommandToServiceManagerRequest"}, Case{4, 1, "CommandToElectronMainRequest"},
          Case{2, 2, "CommandToElectronBrowserRequest"}}) {
        const auto wrapped = outgoing_progress_request(progress, c.client_type);
        ASSERT_TRUE(wrapped) << c.client_type << ": " << wrapped.error().detailed();
        EXPECT_EQ(wrapped->index(), c.wrapper_index) << c.client_type;
        const std::string text = wrapped->debug_text(false);
        EXPECT_NE(text.find(c.envelope_text), std::string::npos) << text;
        EXPECT_NE(text.find("DownloadFileProcess"), std::string::npos) << text;
        EXPECT_NE(text.find("downloading_byte_size: 7"), std::string::npos) << text;
    }
    // Client type 11: alternative 12 of the service manager's set, holding the request unchanged.
    const auto to_manager = outgoing_progress_request(progress, 11);
    ASSERT_TRUE(to_manager);
    const auto* held = std::get_if<bridge::CommandWrapperSendRequestUdpDownloaderAlternatives::
                                       ClientSendRequestToServiceManager>(&*to_manager);
    ASSERT_NE(held, nullptr) << to_manager->debug_text(false);
    const auto& set = held->value;
    ASSERT_TRUE(set.to_service_manager_either_data_request);
    const auto carried = vudo_proto_helpers::to_data_field_value<ProgressRequest>(
        *set.to_service_manager_either_data_request);
    ASSERT_TRUE(carried);
    EXPECT_EQ(*carried, progress);
    const auto bytes = set.encode_to_vec();
    ASSERT_GE(bytes.size(), 1u);
    EXPECT_EQ(bytes[0], (12u << 3) | 2u);
}

TEST(ProgressSender, OtherRequestersHaveNoSetForProgress) {
    for (const std::int32_t client_type : {0, 1, 12, 100, -100}) {
        const auto wrapped = outgoing_progress_request(sample_progress(), client_type);
        ASSERT_FALSE(wrapped) << client_type;
        EXPECT_NE(wrapped.error().detailed().find("value_unwrap_position is empty"),
                  std::string::npos)
            << wrapped.error().detailed();
    }
}

TEST(RequesterIdentity, OnlyDeclaredClientTypesAndCodesTwoToFourPass) {
    for (const std::int32_t client_type : {-100, 0, 1, 2, 4, 11, 12, 100, 200, 201})
        for (const std::int32_t code : {2, 3, 4})
            EXPECT_TRUE(RequesterIdentity::checked(client_type, code))
                << client_type << " " << code;
    struct Refused {
        std::int32_t client_type;
        std::int32_t code;
        std::string text;
    };
    for (const Refused& r :
         {Refused{3, 2, "ProtoClientType error: 3"}, Refused{13, 2, "ProtoClientType error: 13"},
          Refused{5, 4, "ProtoClientType error: 5"}, Refused{2, 1, "DataStreamPacketCode error: 1"},
          Refused{2, 5, "DataStreamPacketCode error: 5"},
          Refused{3, 1, "ProtoClientType error: 3"}}) {
        const auto checked = RequesterIdentity::checked(r.client_type, r.code);
        ASSERT_FALSE(checked) << r.text;
        const std::string detailed = checked.error().detailed();
        EXPECT_NE(detailed.find(r.text), std::string::npos) << detailed;
        EXPECT_NE(detailed.find("value_unwrap_position is empty"), std::string::npos) << detailed;
    }
    EXPECT_EQ(RequesterIdentity::checked(12, 3)->debug_text_pretty(),
              "WebClientUdpDownloader, Json");
}

}  // namespace
