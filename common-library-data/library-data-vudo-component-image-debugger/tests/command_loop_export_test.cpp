// The command-loop operations on the process's channel: an initialisation answered only once a
// loop runs, its make-current callback used as the context switch on another loop thread, the
// poll started once per process whatever later calls ask, and refused handles.

#include "vudo_image_debugger/face_channel_system/command_loop_export.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/registry/pointer_box.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"

namespace {

using namespace vudo_image_debugger;
using vizuzaror_future_running::ConstRunTimeNative;

std::atomic<int> g_init_calls{0};
std::atomic<int> g_make_current_calls{0};
std::atomic<int> g_first_poll_calls{0};
std::atomic<int> g_second_poll_calls{0};

std::int32_t init_callback(void* opaque) {
    ++g_init_calls;
    return *static_cast<std::int32_t*>(opaque);
}
std::int32_t make_current_callback(void*) {
    ++g_make_current_calls;
    return 0;
}
std::int32_t first_poll(void*) {
    ++g_first_poll_calls;
    return 0;
}
std::int32_t second_poll(void*) {
    ++g_second_poll_calls;
    return 0;
}

// One pass of the process's receive loop on a new thread.
bool one_pass_on_new_thread() {
    bool passed = false;
    std::thread([&] {
        passed = ConstRunTimeNative::block_on_future<void>(
                     vizuzaror_base::box_future(
                         CommandMainLoopWrapper::default_manager()->receive_process_one()))
                     .has_value();
    }).join();
    return passed;
}

TEST(CommandLoopExport, InitIsAnsweredOnceTheLoopRunsAndPollStartsOnce) {
    std::int32_t answer_value = 7;
    void* handle = nullptr;
    ASSERT_EQ(CommandLoopExport::command_context_loop_40_0_command_send_basic_init(
                  &answer_value, init_callback, make_current_callback, &handle),
              0);
    ASSERT_NE(handle, nullptr);
    // The wait returns only after a loop has run the request.
    auto waiting = std::async(std::launch::async, [handle] {
        return CommandLoopExport::command_context_loop_40_2_command_receive_response(handle);
    });
    EXPECT_EQ(g_init_calls.load(), 0);
    ASSERT_TRUE(one_pass_on_new_thread());
    EXPECT_EQ(waiting.get(), 7);
    EXPECT_EQ(g_init_calls.load(), 1);
    EXPECT_EQ(g_make_current_calls.load(), 0);

    // An hour between polls: only the first request is sent during the test.
    EXPECT_EQ(CommandLoopExport::command_context_loop_40_1_manager_send_receive_poll_event(
                  nullptr, first_poll, 3'600'000'000ull),
              0);
    EXPECT_EQ(CommandLoopExport::command_context_loop_40_1_manager_send_receive_poll_event(
                  nullptr, second_poll, 1),
              0);
    // Another thread than the Init's: the make-current callback runs first, then the poll.
    ASSERT_TRUE(one_pass_on_new_thread());
    EXPECT_EQ(g_make_current_calls.load(), 1);
    EXPECT_EQ(g_first_poll_calls.load(), 1);
    EXPECT_EQ(g_second_poll_calls.load(), 0);
}

TEST(CommandLoopExport, RefusesNullSlotsAndForeignHandles) {
    std::int32_t value = 0;
    EXPECT_EQ(CommandLoopExport::command_context_loop_40_0_command_send_basic_init(
                  &value, init_callback, make_current_callback, nullptr),
              -1);
    vizuzaror_base::PointerBox foreign = vizuzaror_base::PointerBox::from_value(std::int32_t{5});
    EXPECT_EQ(CommandLoopExport::command_context_loop_40_2_command_receive_response(
                  reinterpret_cast<void*>(static_cast<std::uintptr_t>(foreign.address()))),
              -1);
    EXPECT_EQ(CommandLoopExport::command_context_loop_40_2_command_receive_response(nullptr), -1);
}

}  // namespace
