// A typed request's exchange through the service keeper's launch entries in a process without
// plugin-service-keeper: both launch forms return the proxy's -1 and leave both slots as they
// were, and the whole exchange fails with the setting's value and that result.

#include "vudo_web_socket/component_logic_web_socket_native/typed_request_ffi.hpp"

#include <gtest/gtest.h>

#include <string>

#include "vizuzaror_base/async/park_on_future.hpp"

namespace {

using namespace vudo_web_socket;
namespace udp12 = vudo_proto_socket_bridge::proto_command::module_native::to_udp_client::
    to_udp_client_12_cancel_download_task;
using Cancel = RequestLauncherBasicWrapper<udp12::ToUdpClient12CancelDownloadTaskRequest,
                                           udp12::ToUdpClient12CancelDownloadTaskResponseSuccess>;
using Ffi = TraitSendBasicRequestFFIWithWrapper<Cancel>;

TEST(TypedRequestFfi, WithoutTheServiceKeeperBothFormsReturnMinusOneAndLeaveTheSlots) {
    udp12::ToUdpClient12CancelDownloadTaskRequest cancel;
    cancel.target_cancel_disk_path = "/tmp/cancelled.bin";
    auto set =
        park_on_future(TraitSendBasicRequestWithWrapper<Cancel>::into_command_request({cancel}));
    ASSERT_TRUE(set);
    auto wrapped = Ffi::command_convert_to_wrapped_request(*set);
    ASSERT_TRUE(wrapped) << wrapped.error().detailed();
    EXPECT_EQ(wrapped->index(), 2u);

    std::optional<Ffi::SendWrapper> request(*wrapped);
    std::optional<Ffi::ReceivedWrapper> response;
    EXPECT_EQ(Ffi::launch_for_response_blocking_ffi(&request, 12, 3, &response), -1);
    EXPECT_FALSE(response.has_value());
    ASSERT_TRUE(request.has_value());
    EXPECT_TRUE(*request == *wrapped);

    std::optional<Ffi::ReceivedFuture> handle;
    EXPECT_EQ(Ffi::launch_for_response_future_ffi(&request, 12, 7, &handle), -1);
    EXPECT_FALSE(handle.has_value());
    EXPECT_TRUE(request.has_value());

    // The default setting chooses the future form.
    const auto result = park_on_future(Ffi::request_native_for_response({cancel}));
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().compact().find("typed_request_ffi.cpp:"), std::string::npos)
        << result.error().detailed();
    EXPECT_NE(result.error().compact().find(", SyncFutureLaunchFFI error: -1"), std::string::npos)
        << result.error().detailed();
}

}  // namespace
