// The byte buffers through their exports and the add-on's into-vector, and the earlier
// framework's texts that their failures carry.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ipc_addon/byte_buffer/vec_u8_buffer.hpp"
#include "ipc_addon/ipc_addon_exports.h"
#include "vizuzaror_base/values/framework_profile.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(IpcByteBuffer, SetReplacesTheContentAndIntoVecTakesIt) {
    void* handle = web_socket_export_30_vec_u8_alloc();
    const std::uint8_t five[] = {1, 2, 3, 4, 5};
    const std::uint8_t three[] = {7, 8, 9};
    EXPECT_EQ(web_socket_export_31_vec_u8_set(handle, five, 5), 0);
    EXPECT_EQ(web_socket_export_31_vec_u8_set(handle, three, 3), 0);
    auto bytes = ipc_addon::VecU8Buffer::into_vec(handle);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (Bytes{7, 8, 9}));
    // Taken: the handle is gone.
    EXPECT_EQ(web_socket_export_31_vec_u8_set(handle, three, 3), -1);
    EXPECT_FALSE(ipc_addon::VecU8Buffer::into_vec(handle));
}

TEST(IpcByteBuffer, EmptyBuffers) {
    void* fresh = web_socket_export_30_vec_u8_alloc();
    auto untouched = ipc_addon::VecU8Buffer::into_vec(fresh);
    ASSERT_TRUE(untouched);
    EXPECT_TRUE(untouched->empty());
    void* cleared = web_socket_export_30_vec_u8_alloc();
    const std::uint8_t one[] = {1};
    EXPECT_EQ(web_socket_export_31_vec_u8_set(cleared, one, 1), 0);
    EXPECT_EQ(web_socket_export_31_vec_u8_set(cleared, nullptr, 0), 0);
    auto emptied = ipc_addon::VecU8Buffer::into_vec(cleared);
    ASSERT_TRUE(emptied);
    EXPECT_TRUE(emptied->empty());
    web_socket_export_32_vec_u8_free(nullptr);
}

TEST(IpcByteBuffer, HandlesItNeverGaveOutFailWithTheCastText) {
    ASSERT_TRUE(vizuzaror_base::FrameworkProfileChoice::earlier());
    void* handle = web_socket_export_30_vec_u8_alloc();
    std::uint64_t stranger[2] = {0, 0};
    auto refused = ipc_addon::VecU8Buffer::into_vec(stranger);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().detailed().ends_with("cast_box_mut_ptr error"))
        << refused.error().detailed();
    EXPECT_FALSE(ipc_addon::VecU8Buffer::into_vec(nullptr));
    web_socket_export_32_vec_u8_free(stranger);
    const std::uint8_t two[] = {4, 2};
    EXPECT_EQ(web_socket_export_31_vec_u8_set(handle, two, 2), 0);
    EXPECT_EQ(web_socket_export_31_vec_u8_set(handle, nullptr, 2), -1);
    auto bytes = ipc_addon::VecU8Buffer::into_vec(handle);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, (Bytes{4, 2}));
}

}  // namespace
