// Typed requests over the service keeper's and the downloader's command sets: each request goes
// into its own alternative of the set, each success comes back out; an empty answer, another
// command's answer, an answer without state and a failure are the four errors, the failure
// carrying the answer's own text.

#include "vudo_web_socket/component_logic_web_socket_native/typed_request_wrapper.hpp"

#include <gtest/gtest.h>

#include <string>

#include "vizuzaror_base/async/park_on_future.hpp"
#include "vudo_proto_helpers/trait_convert_field_data.hpp"

namespace {

using namespace vudo_web_socket;
using vizuzaror_base::park_on_future;
namespace native = vudo_proto_socket_bridge::proto_command::module_native;
namespace sm10 = native::to_service_manager::to_service_manager_10_debug_message;
namespace sm11 = native::to_service_manager::to_service_manager_11_launch_process;
namespace udp10 = native::to_udp_client::to_udp_client_10_debug_message;
namespace udp11 = native::to_udp_client::to_udp_client_11_download_file_to_disk;
namespace udp12_cancel = native::to_udp_client::to_udp_client_12_cancel_download_task;

template <class Request, class Success>
using WrappedTrait =
    TraitSendBasicRequestWithWrapper<RequestLauncherBasicWrapper<Request, Success>>;
using Debug = WrappedTrait<sm10::ToServiceManager10DebugMessageRequest,
                           sm10::ToServiceManager10DebugMessageResponseSuccess>;
using WrappedCancel = WrappedTrait<udp12_cancel::ToUdpClient12CancelDownloadTaskRequest,
                                   udp12_cancel::ToUdpClient12CancelDownloadTaskResponseSuccess>;
using Download = WrappedTrait<udp11::ToUdpClient11DownloadFileToDiskRequest,
                              udp11::ToUdpClient11DownloadFileToDiskResponseSuccess>;

// Each member's request lands in the alternative of its command, an equal copy.
template <class T>
void expect_request_in_alternative(typename T::Request request, std::size_t index) {
    auto set = park_on_future(T::into_command_request({request}));
    ASSERT_TRUE(set) << set.error().detailed();
    const auto& choice = [&]() -> const auto& {
        if constexpr (T::kTargetClientType == 11)
            return set->to_service_manager_either_data_request;
        else
            return set->to_udp_client_request_either_data;
    }();
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->index(), index);
    EXPECT_TRUE(vudo_proto_helpers::to_data_field_value<typename T::Request>(*choice) == request);
}

TEST(TypedRequest, EachRequestGoesIntoItsCommandsAlternative) {
    udp12_cancel::ToUdpClient12CancelDownloadTaskRequest cancel;
    cancel.target_cancel_disk_path = "/tmp/target.bin";
    expect_request_in_alternative<WrappedCancel>(cancel, 2);
    expect_request_in_alternative<Debug>({}, 0);
    expect_request_in_alternative<
        WrappedTrait<sm11::ToServiceManager11LaunchProcessRequest,
                     sm11::ToServiceManager11LaunchProcessResponseSuccess>>({}, 1);
    expect_request_in_alternative<WrappedTrait<udp10::ToUdpClient10DebugMessageRequest,
                                               udp10::ToUdpClient10DebugMessageResponseSuccess>>({},
                                                                                                 0);
    expect_request_in_alternative<Download>({}, 1);
    EXPECT_EQ(Debug::kTargetClientType, 11);
    EXPECT_EQ(WrappedCancel::kTargetClientType, 12);
}

TEST(TypedRequest, TheSuccessComesOutOfTheSetsResponse) {
    WrappedCancel::SetResponse response;
    udp12_cancel::ToUdpClient12CancelDownloadTaskResponse answer;
    answer.to_udp_client_response_either_state_data_12.emplace(std::in_place_index<0>);
    std::get<0>(*answer.to_udp_client_response_either_state_data_12)
        .value.target_disk_cancel_success_path = "/tmp/target.bin";
    response.to_udp_client_response_either_data.emplace(std::in_place_index<2>);
    std::get<2>(*response.to_udp_client_response_either_data).value = answer;
    auto success = park_on_future(WrappedCancel::from_command_response(response));
    ASSERT_TRUE(success) << success.error().detailed();
    EXPECT_EQ(success->target_disk_cancel_success_path, "/tmp/target.bin");
}

struct ErrorCase {
    const char* name;
    void (*shape)(Download::SetResponse&);
    std::vector<std::string> entries;  // a text each entry holds, in order
};

TEST(TypedRequest, AFaultyAnswerIsTheErrorThatSaysWhy) {
    using Choice = std::remove_reference_t<
        decltype(*Download::SetResponse{}.to_udp_client_response_either_data)>;
    const std::vector<ErrorCase> cases = {
        {"empty set response",
         [](Download::SetResponse& r) { r.to_udp_client_response_either_data.reset(); },
         {"typed_request_wrapper.cpp:",
          "Option<ToUdpClientResponseEitherData> "
          "value_unwrap_position is empty"}},
        {"another command's answer",
         [](Download::SetResponse& r) {
             r.to_udp_client_response_either_data = Choice(std::in_place_index<2>);
         },
         {"target type: ToUdpClient11DownloadFileToDiskResponse, to_data_field_value not support "
          "yet, source type: ToUdpClientResponseEitherData"}},
        {"no state",
         [](Download::SetResponse& r) {
             r.to_udp_client_response_either_data = Choice(std::in_place_index<1>);
             std::get<1>(*r.to_udp_client_response_either_data)
                 .value.to_udp_client_response_either_state_data_11.reset();
         },
         {"typed_request_wrapper.cpp:",
          "Option<ToUdpClientResponseEitherStateData11> value_unwrap_position is empty"}},
        {"failure",
         [](Download::SetResponse& r) {
             r.to_udp_client_response_either_data = Choice(std::in_place_index<1>);
             auto& state = std::get<1>(*r.to_udp_client_response_either_data)
                               .value.to_udp_client_response_either_state_data_11;
             state.emplace(std::in_place_index<1>);
             std::get<1>(*state).value.error_message = "disk full";
         },
         {"target type: ToUdpClient11DownloadFileToDiskResponseSuccess, to_data_field_value not "
          "support yet, source type: ToUdpClientResponseEitherStateData11",
          "disk full"}},
    };
    for (const auto& c : cases) {
        Download::SetResponse response;
        c.shape(response);
        auto result = park_on_future(Download::from_command_response(response));
        ASSERT_FALSE(result) << c.name;
        const auto& elements = result.error().elements();
        ASSERT_EQ(elements.size(), c.entries.size()) << c.name << ": " << result.error().detailed();
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const std::string text = elements[i]->debug_text(false);
            EXPECT_NE(text.find(c.entries[i]), std::string::npos) << c.name << ": " << text;
        }
    }
}

}  // namespace
