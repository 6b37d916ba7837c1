// The main-thread channel without any window: answers in queue order across threads, category
// checks that keep bodies from running, the first cell of a category winning, failing switch
// callables, a requester that gave up, and the requests' debug texts and defaults.

#include "vudo_image_debugger/face_channel_system/channel_main_thread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "vizuzaror_base/async/future_crossed.hpp"
#include "vizuzaror_base/errors/option_result.hpp"
#include "vizuzaror_future_running/const_run_time_native.hpp"

namespace {

using namespace vudo_image_debugger;
using vizuzaror_base::Task;
using vizuzaror_future_running::ConstRunTimeNative;

// The callable sits behind a shared pointer, so copying a request copies the handle and not the
// function; SlotFilledAfterTheInitIsWhatTheChannelCalls relies on this when it compares
// body_closure.get() of two copies.
BodyClosure body_of(std::function<CrateResult<std::int32_t>(std::int64_t)> body) {
    return std::make_shared<std::function<CrateResult<std::int32_t>(std::int64_t)>>(
        std::move(body));
}

// A body that counts its runs and answers its pointer.
BodyClosure counting_body(std::atomic<int>& runs) {
    // The counter is captured by reference, so it must outlive every pass that can still run this
    // body; the tests join their loop thread before the counter goes out of scope.
    return body_of([&runs](std::int64_t pointer) -> CrateResult<std::int32_t> {
        ++runs;
        return static_cast<std::int32_t>(pointer);
    });
}

// A switch callable that counts its calls and answers `code`.
SwitchClosure counting_switch(std::atomic<int>& calls, std::int32_t code) {
    // The channel takes 0 as a completed switch. Any other value, such as the 5 in the
    // failing-switch test, becomes an error and the request's body does not run.
    return SwitchClosure::from_closure_sync(
        std::make_shared<std::function<CrateResult<std::int32_t>(std::monostate)>>(
            [&calls, code](std::monostate) -> CrateResult<std::int32_t> {
                ++calls;
                return code;
            }));
}

// Builds any request type from its common part alone. For an Init type this leaves switch_closure
// at its default, an empty slot; init_of fills it in.
template <class R>
R request_of(std::int64_t pointer, BodyClosure body) {
    return R(FaceChannelDataRequestCommonRequest::from_struct_closure(pointer, std::move(body)));
}

// The slot is moved into the request, but copies of a SwitchClosure refer to one shared slot, so a
// callable registered later through another copy is still seen by the channel.
template <class R>
R init_of(std::int64_t pointer, BodyClosure body, SwitchClosure slot) {
    R request = request_of<R>(pointer, std::move(body));
    request.switch_closure = std::move(slot);
    return request;
}

// Runs `passes` passes of the receive loop on a thread of its own and collects their results.
class LoopThread {
  public:
    // The thread works on its own copy of the channel while the tests send through the original,
    // so both must reach the same queue. Each test asks for exactly as many passes as it has sent
    // requests.
    LoopThread(const ChannelMainThread& channel, int passes)
        : thread_([this, channel, passes] {
              for (int i = 0; i < passes; ++i) {
                  auto pass = ConstRunTimeNative::block_on_future<void>(
                      vizuzaror_base::box_future(channel.receive_process_one()));
                  const std::lock_guard lock(mutex_);
                  // True means the pass delivered an answer, not that the request succeeded: a
                  // missing category still gives true, with a negative code as the answer. A pass
                  // gives false when the requester has dropped its receiver.
                  results_.push_back(pass.has_value());
              }
          }) {}
    // Must be called exactly once: a std::thread destroyed while still joinable ends the process,
    // and a second join throws. Joining also orders the loop's writes before this read, so no lock
    // is taken here.
    std::vector<bool> join() {
        thread_.join();
        return results_;
    }

  private:
    std::mutex mutex_;
    std::vector<bool> results_;
    // Declared last because members are initialised in declaration order: the thread starts using
    // mutex_ and results_ at once, so both must already exist.
    std::thread thread_;
};

// The receiver is taken by value so that the coroutine frame holds its own handle across both
// waits. An ended channel yields an empty optional, which value_unwrap_position turns into an
// error.
Task<CrateResult<std::int32_t>> answer_task(ThreadCommandReplyReceiver receiver) {
    auto guard = co_await receiver->write();
    std::optional<std::int32_t> value = co_await guard->recv();
    co_return vizuzaror_base::value_unwrap_position(value);
}

// Blocks the calling thread until a value arrives or the sender is gone, so the tests call it only
// after the loop has been joined. A result without a value means no answer came; a negative value
// means the request was answered with a failure.
CrateResult<std::int32_t> answer_of(const ThreadCommandReplyReceiver& receiver) {
    return ConstRunTimeNative::block_on_future<std::int32_t>(
        vizuzaror_base::box_future(answer_task(receiver)));
}

TEST(ChannelMainThread, AnswersRequestsOfSeveralThreadsInQueueOrder) {
    const ChannelMainThread channel;
    std::atomic<int> runs{0};
    std::atomic<int> switches{0};
    std::vector<std::int64_t> order;  // written only on the loop thread
    auto recording = body_of([&order](std::int64_t pointer) -> CrateResult<std::int32_t> {
        order.push_back(pointer);
        // Ten times the pointer tells these answers apart from those of counting_body: pointer 2
        // answers 20, while the Init with pointer 1 answers 1.
        return static_cast<std::int32_t>(pointer * 10);
    });
    std::vector<ThreadCommandReplyReceiver> receivers;
    receivers.push_back(
        *channel.sender().send_command(init_of<FaceChannelDataRequestBasicInitRequest>(
            1, counting_body(runs), counting_switch(switches, 0))));
    for (std::int64_t pointer = 2; pointer <= 4; ++pointer) {
        // Joining inside the iteration fixes the queue order as 2, 3, 4 and keeps the push_back
        // calls on receivers from running at the same time.
        std::thread([&, pointer] {
            receivers.push_back(*channel.sender().send_command(
                request_of<FaceChannelDataRequestBasicCommonRequest>(pointer, recording)));
        }).join();
    }
    LoopThread loop(channel, 4);
    EXPECT_EQ(loop.join(), std::vector<bool>(4, true));
    // Pointer 1 is absent because the Init carries the counting body, which does not write to
    // order.
    EXPECT_EQ(order, (std::vector<std::int64_t>{2, 3, 4}));
    EXPECT_EQ(*answer_of(receivers[0]), 1);
    // receivers[i] belongs to pointer i + 1, so i = 1 expects 20 and i = 3 expects 40.
    for (std::size_t i = 1; i < receivers.size(); ++i)
        EXPECT_EQ(*answer_of(receivers[i]), static_cast<std::int32_t>((i + 1) * 10));
    // Cell made and requests run on one thread: no switch callable is ever called.
    EXPECT_EQ(switches.load(), 0);
    // The answer's sender is gone after the one value: a second wait ends empty.
    EXPECT_FALSE(answer_of(receivers[1]).has_value());
}

TEST(ChannelMainThread, MissingCategoryFailsNamingItAndKeepsTheBodyFromRunning) {
    struct Case {
        const char* name;
        std::vector<FaceChannelDataEnumRequest> before;  // processed first, results ignored
        // A factory and not a finished request, because each case builds its request twice, once
        // for the direct call and once for the loop, around a counter local to that case.
        std::function<FaceChannelDataEnumRequest(BodyClosure)> request;
        const char* missing;
    };
    // These counters stand outside the table because the requests stored in it hold references to
    // them.
    std::atomic<int> ignored_runs{0};
    std::atomic<int> ignored_switches{0};
    const std::vector<Case> cases = {
        {"basic common before basic init",
         {},
         [](BodyClosure body) {
             return request_of<FaceChannelDataRequestBasicCommonRequest>(1, std::move(body));
         },
         "Basic not found"},
        {"u face registered, basic not",
         {init_of<FaceChannelDataRequestUFaceInitRequest>(0, counting_body(ignored_runs),
                                                          counting_switch(ignored_switches, 0))},
         [](BodyClosure body) {
             // A UFace request needs both cells, and Basic is checked first. The UFace Init before
             // it fails but leaves its cell behind, so Basic is the only category still missing.
             return request_of<FaceChannelDataRequestUFaceCommonRequest>(1, std::move(body));
         },
         "Basic not found"},
        {"basic registered, u face not",
         {init_of<FaceChannelDataRequestBasicInitRequest>(0, counting_body(ignored_runs),
                                                          counting_switch(ignored_switches, 0))},
         [](BodyClosure body) {
             return request_of<FaceChannelDataRequestUFaceCommonRequest>(1, std::move(body));
         },
         "UFace not found"},
        {"u face init before basic init",
         {},
         [](BodyClosure body) {
             // The empty slot plays no part in the outcome: the missing Basic cell is reported
             // before any switch is needed.
             return init_of<FaceChannelDataRequestUFaceInitRequest>(1, std::move(body),
                                                                    SwitchClosure());
         },
         "Basic not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new channel for each case, since cells stay registered and would satisfy the checks of
        // a later case.
        const ChannelMainThread channel;
        for (const auto& before : c.before) (void)channel.process_request(before);
        std::atomic<int> runs{0};
        auto processed = channel.process_request(c.request(counting_body(runs)));
        ASSERT_FALSE(processed.has_value());
        const std::string text = processed.error().compact();
        EXPECT_NE(text.find(c.missing), std::string::npos) << text;
        EXPECT_NE(text.find("Option<ThreadCommandCell> value_unwrap_position is empty"),
                  std::string::npos)
            << text;
        EXPECT_EQ(runs.load(), 0);

        // Through the loop the requester gets the error's negative code.
        auto receiver = *channel.sender().send_command(c.request(counting_body(runs)));
        LoopThread loop(channel, 1);
        // The pass succeeds although the request fails, because the error is turned into a reply.
        // In the last case the UFace cell exists by now from the direct call, yet the Init is
        // refused again for want of Basic.
        EXPECT_EQ(loop.join(), std::vector<bool>{true});
        auto answer = answer_of(receiver);
        ASSERT_TRUE(answer.has_value());
        EXPECT_LT(*answer, 0);
        EXPECT_EQ(runs.load(), 0);
    }
}

TEST(ChannelMainThread, UFaceInitBeforeBasicStillRegistersItsCell) {
    const ChannelMainThread channel;
    std::atomic<int> runs{0};
    std::atomic<int> switches{0};
    // The Init is refused and its body does not run, but its cell is stored all the same; the
    // common request below depends on that.
    EXPECT_FALSE(channel.process_request(init_of<FaceChannelDataRequestUFaceInitRequest>(
        1, counting_body(runs), counting_switch(switches, 0))));
    ASSERT_TRUE(channel.process_request(init_of<FaceChannelDataRequestBasicInitRequest>(
        2, counting_body(runs), counting_switch(switches, 0))));
    // The UFace cell is there now: a common UFace request passes both checks.
    auto common = channel.process_request(
        request_of<FaceChannelDataRequestUFaceCommonRequest>(3, counting_body(runs)));
    ASSERT_TRUE(common.has_value()) << common.error().compact();
    EXPECT_EQ(*common, 3);
    // The two runs are the Basic Init and the common request; the refused UFace Init adds none.
    EXPECT_EQ(runs.load(), 2);
}

TEST(ChannelMainThread, SecondInitKeepsTheFirstSwitchAndAnswersTheSecondBody) {
    const ChannelMainThread channel;
    std::atomic<int> runs{0};
    std::atomic<int> first_switch{0};
    std::atomic<int> second_switch{0};
    // Both Inits run on a thread of their own, so the cell's context is current there.
    std::thread([&] {
        EXPECT_EQ(*channel.process_request(init_of<FaceChannelDataRequestBasicInitRequest>(
                      11, counting_body(runs), counting_switch(first_switch, 0))),
                  11);
        EXPECT_EQ(*channel.process_request(init_of<FaceChannelDataRequestBasicInitRequest>(
                      22, counting_body(runs), counting_switch(second_switch, 0))),
                  22);
    }).join();
    EXPECT_EQ(runs.load(), 2);
    // A request on this thread makes the context current here with the first switch.
    EXPECT_EQ(*channel.process_request(
                  request_of<FaceChannelDataRequestBasicCommonRequest>(33, counting_body(runs))),
              33);
    // The cell was made on the other thread, so this thread needs one switch. It goes to the
    // callable of the first Init, because the second Init ran its body without replacing the cell.
    EXPECT_EQ(first_switch.load(), 1);
    EXPECT_EQ(second_switch.load(), 0);
    // Current here now: the next request switches nothing.
    EXPECT_TRUE(channel.process_request(
        request_of<FaceChannelDataRequestBasicCommonRequest>(44, counting_body(runs))));
    EXPECT_EQ(first_switch.load(), 1);
}

TEST(ChannelMainThread, FailingSwitchNamesValueAndCategoryAndIsTriedAgain) {
    struct Case {
        const char* name;
        // Null in the empty-slot case, where fill_slot is false and nothing ever calls it.
        std::function<CrateResult<std::int32_t>(std::monostate)> switch_callable;
        bool fill_slot;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"non-zero value", [](std::monostate) -> CrateResult<std::int32_t> { return 5; }, true,
         "context switch error: 5, category: Basic"},
        {"error value",
         [](std::monostate) -> CrateResult<std::int32_t> {
             return std::unexpected(VIZ_ERR("no display here"));
         },
         true, "no display here"},
        {"empty slot", nullptr, false, "pointer is null: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChannelMainThread channel;
        std::atomic<int> runs{0};
        std::atomic<int> calls{0};
        SwitchClosure slot;
        if (c.fill_slot) {
            slot.closure_register(
                std::make_shared<std::function<CrateResult<std::int32_t>(std::monostate)>>(
                    [&calls, &c](std::monostate input) {
                        // Counted before the callable answers, so failed switches are included in
                        // the total.
                        ++calls;
                        return c.switch_callable(input);
                    }));
        }
        std::uint64_t init_thread = 0;
        // Running the Init on another thread makes the context current there, which forces the
        // requests below to switch. A failed ASSERT in this lambda leaves only the lambda, and the
        // test goes on.
        std::thread([&] {
            init_thread = current_thread_identifier();
            ASSERT_TRUE(channel.process_request(
                init_of<FaceChannelDataRequestBasicInitRequest>(1, counting_body(runs), slot)));
        }).join();
        for (int attempt = 1; attempt <= 2; ++attempt) {
            auto processed = channel.process_request(
                request_of<FaceChannelDataRequestBasicCommonRequest>(2, counting_body(runs)));
            ASSERT_FALSE(processed.has_value());
            EXPECT_NE(processed.error().compact().find(c.text), std::string::npos)
                << processed.error().compact();
            // A failed switch does not mark this thread as current, so the second request tries
            // again: calls is 1 after the first attempt and 2 after the second. With an empty slot
            // there is nothing to call and it stays 0.
            EXPECT_EQ(calls.load(), c.fill_slot ? attempt : 0);
        }
        EXPECT_EQ(runs.load(), 1);  // the Init body only
        // Guards the premise of the case: with equal identifiers no switch would be due, and the
        // failures above could not occur.
        EXPECT_NE(init_thread, current_thread_identifier());
    }
}

TEST(ChannelMainThread, SlotFilledAfterTheInitIsWhatTheChannelCalls) {
    const ChannelMainThread channel;
    std::atomic<int> runs{0};
    std::atomic<int> calls{0};
    auto init =
        init_of<FaceChannelDataRequestBasicInitRequest>(1, counting_body(runs), SwitchClosure());
    // Copied while the slot is still empty, so the test shows that the copy and the processed
    // request share one slot, not just the same contents.
    const FaceChannelDataRequestBasicInitRequest copy = init;
    std::thread([&] { ASSERT_TRUE(channel.process_request(init)); }).join();
    // The cell already exists when the callable arrives. The channel must therefore look into the
    // slot at the moment of switching; had it kept the slot's contents from the Init, the next
    // request would fail with a null pointer error.
    copy.switch_closure.closure_register(counting_switch(calls, 0).closure().value());
    EXPECT_TRUE(channel.process_request(
        request_of<FaceChannelDataRequestBasicCommonRequest>(2, counting_body(runs))));
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(copy.body_closure.get(), init.body_closure.get());
}

TEST(ChannelMainThread, DroppedReplyReceiverDoesNotStopTheLoop) {
    const ChannelMainThread channel;
    std::atomic<int> runs{0};
    std::atomic<int> switches{0};
    (void)channel.process_request(init_of<FaceChannelDataRequestBasicInitRequest>(
        0, counting_body(runs), counting_switch(switches, 0)));
    (void)channel.sender().send_command(
        request_of<FaceChannelDataRequestBasicCommonRequest>(1, counting_body(runs)));
    // The request before this one discarded its receiver at the end of the statement, so its reply
    // has nowhere to go. This receiver is kept to show that the following request is still
    // answered.
    auto kept = *channel.sender().send_command(
        request_of<FaceChannelDataRequestBasicCommonRequest>(2, counting_body(runs)));
    LoopThread loop(channel, 2);
    // The first pass fails on the reply that cannot be delivered, and the second one works
    // normally.
    EXPECT_EQ(loop.join(), (std::vector<bool>{false, true}));
    EXPECT_EQ(*answer_of(kept), 2);
    // Three runs are the Init, the abandoned request and the kept one: a body runs even when
    // nobody is left to read its answer.
    EXPECT_EQ(runs.load(), 3);
}

TEST(FaceChannelDataRequest, DebugTextsShowPointerInHexAndTheBareTypeName) {
    struct Case {
        std::int64_t pointer;
        const char* pointer_text;
    };
    // Negative pointers are printed as their unsigned 64-bit pattern, so -1 gives sixteen F
    // digits, and 4096 gives 0x1000 without leading zeros.
    for (const Case c : {Case{4096, "body_pointer: \"0x1000\""},
                         Case{-1, "body_pointer: \"0xFFFFFFFFFFFFFFFF\""}, Case{0, "\"0x0\""}}) {
        auto request = request_of<FaceChannelDataRequestBasicInitRequest>(
            c.pointer, FaceChannelDataRequestCommonRequest().body_closure);
        const std::string text = TraitThreadChannelRequest::debug_message(request);
        EXPECT_TRUE(text.starts_with("DebugStruct { ")) << text;
        EXPECT_NE(text.find(c.pointer_text), std::string::npos) << text;
        EXPECT_NE(text.find("body_closure: \"" +
                            pointer_hex_text(
                                reinterpret_cast<std::uintptr_t>(request.body_closure.get())) +
                            "\""),
                  std::string::npos)
            << text;
        EXPECT_TRUE(text.ends_with("name_closure: \"FaceChannelDataRequestBasicInitRequest\" }"))
            << text;
        // The variant adds no text of its own around the payload's message; it only quotes that
        // message once more as a string.
        EXPECT_EQ(debug_text(FaceChannelDataEnumRequest(request)),
                  vizuzaror_base::debug_quoted(text));
    }
}

TEST(FaceChannelDataRequest, DefaultsComeInTagOrderAndFailUntilSet) {
    const auto defaults = default_enum_vector();
    ASSERT_EQ(defaults.size(), 8u);
    // The eight alternatives are four categories with two kinds each, Init on even tags and Common
    // on odd ones. Tag 5, for example, is a Common request of category 5 / 2 = 2. Reordering the
    // variant or the category enum breaks these checks.
    for (std::size_t tag = 0; tag < defaults.size(); ++tag) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(defaults[tag].index(), tag);
        std::visit(
            [tag](const auto& payload) {
                using Payload = std::decay_t<decltype(payload)>;
                EXPECT_EQ(*payload.body_pointer, 0);
                EXPECT_EQ(Payload::kInit, tag % 2 == 0);
                EXPECT_EQ(static_cast<std::size_t>(Payload::kCategory), tag / 2);
                // The compile-time branch keeps the switch_closure access out of the Common
                // payloads, for which kInit is false.
                if constexpr (Payload::kInit) {
                    EXPECT_FALSE(payload.switch_closure.closure());
                }
                // A default body can be called but answers an error, so a request whose body was
                // never set fails with a message and does not call through a null pointer.
                auto called = (*payload.body_closure)(7);
                ASSERT_FALSE(called.has_value());
                EXPECT_TRUE(called.error().compact().find(", closure not set") !=
                            std::string::npos);
            },
            defaults[tag]);
    }
}

TEST(FaceChannelDataRequest, SourceIdentitiesNameTheirModules) {
    using vizuzaror_base::TraitSourcePath;
    const std::string base =
        "crate_vudo_component_image_debugger::common::crossed_shared_vudo_component_image_"
        "debugger::face_storage_system_native::face_channel_system::";
    const std::string source =
        "common-library-data/library-data-vudo-component-image-debugger/src/common/"
        "crossed_shared_vudo_component_image_debugger/face_storage_system_native/"
        "face_channel_system/";
    using Init = TraitSourcePath<FaceChannelDataRequestTFaceInitRequest>;
    EXPECT_EQ(Init::struct_name(), "FaceChannelDataRequestTFaceInitRequest");
    EXPECT_EQ(Init::module_path(), base + "face_channel_data_request_t_face_init_request");
    // The source path repeats the last module name after the directory and ends in a number that
    // is compared as fixed text, so a change to that number in the declared identity must be made
    // here too.
    EXPECT_EQ(Init::source_path(), source + "face_channel_data_request_t_face_init_request:11");
    using Common = TraitSourcePath<FaceChannelDataRequestUFaceCommonRequest>;
    EXPECT_EQ(Common::source_path(), source + "face_channel_data_request_u_face_common_request:10");
    using Part = TraitSourcePath<FaceChannelDataRequestCommonRequest>;
    EXPECT_EQ(Part::source_path(), source + "face_channel_data_request_common_request:8");
}

TEST(ChannelThreadCategory, NamesAndDependencies) {
    EXPECT_EQ(channel_thread_category_name(ChannelThreadCategory::BFace), "BFace");
    // Basic depends on nothing and can be registered first; the other three categories each list
    // Basic alone, which is why a UFace request without it fails with "Basic not found".
    EXPECT_TRUE(dependency(ChannelThreadCategory::Basic).empty());
    for (auto face :
         {ChannelThreadCategory::UFace, ChannelThreadCategory::BFace, ChannelThreadCategory::TFace})
        EXPECT_EQ(dependency(face),
                  std::vector<ChannelThreadCategory>{ChannelThreadCategory::Basic});
}

}  // namespace
