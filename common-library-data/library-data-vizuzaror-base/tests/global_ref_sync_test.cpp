#include "vizuzaror_base/registry/global_ref_sync.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <latch>
#include <regex>
#include <set>
#include <thread>
#include <vector>

#include "stdout_capture.hpp"
#include "vizuzaror_base/values/base_string.hpp"

namespace {

using test_support::count_of;
using test_support::StdoutCapture;
using vizuzaror_base::BaseString0Method;
using vizuzaror_base::GlobalRefSync;
using vizuzaror_base::GlobalRefUnion;
using vizuzaror_base::PointerBox;

struct MissProbe {
    static constexpr std::string_view kFullTypeName = "registry_test::miss::MissProbe";
    int value = 0;
};

// The regular expression of one printed miss of the key.
std::string miss_pattern(const std::string& key) {
    const std::string position = R"(src/registry/global_ref_sync\.cpp:[0-9]+)";
    return "CrateError, 2:\n\\[\n    " + position + ", " +
           std::regex_replace(BaseString0Method::s_p_0_last_type(key),
                              std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
           " get_ref_sync_or_init type empty,\n    " + position +
           ", Option<u64> value_unwrap_position is empty,\n\\]\n\n";
}

TEST(GlobalRefSync, FirstLookupPrintsTheMissThenTheElementStays) {
    const std::string key = GlobalRefUnion::type_key<MissProbe>();
    int made = 0;
    StdoutCapture first_output;
    auto first = GlobalRefSync::get_ref_sync_or_init<MissProbe>([&] { return MissProbe{++made}; });
    const std::string first_text = first_output.finish();
    EXPECT_TRUE(std::regex_match(first_text, std::regex(miss_pattern(key)))) << first_text;

    StdoutCapture second_output;
    auto second = GlobalRefSync::get_ref_sync_or_init<MissProbe>([&] { return MissProbe{++made}; });
    EXPECT_EQ(second_output.finish(), "");
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(second->value, 1);
    EXPECT_EQ(made, 1);
}

struct NeverStored {
    static constexpr std::string_view kFullTypeName = "registry_test::miss::NeverStored";
};

TEST(GlobalRefSync, LookupOfAMissingTypeGivesTheTwoEntryError) {
    const auto missing = GlobalRefSync::lookup_ref_sync<NeverStored>();
    ASSERT_FALSE(missing.has_value());
    ASSERT_EQ(missing.error().size(), 2u);
    EXPECT_THAT(missing.error().elements()[0]->debug_text(false),
                testing::EndsWith(" get_ref_sync_or_init type empty"));
    EXPECT_THAT(missing.error().elements()[1]->debug_text(false),
                testing::EndsWith(", Option<u64> value_unwrap_position is empty"));
}

struct Keyed {
    std::shared_ptr<int> token;
};
namespace first_module {
struct Same : Keyed {
    static constexpr std::string_view kFullTypeName = "registry_test::first_module::Same";
};
}  // namespace first_module
namespace second_module {
struct Same : Keyed {
    static constexpr std::string_view kFullTypeName = "registry_test::second_module::Same";
};
}  // namespace second_module

TEST(GlobalRefSync, KeysAreNameHyphenIdentifierAndTellModulesApart) {
    using vizuzaror_base::type_id;
    const std::string key = GlobalRefUnion::type_key<first_module::Same>();
    EXPECT_EQ(key, "registry_test::first_module::Same-" + type_id<first_module::Same>().decimal());
    EXPECT_NE(key, GlobalRefUnion::type_key<second_module::Same>());

    StdoutCapture quiet;
    auto a = GlobalRefSync::get_ref_sync_or_init<first_module::Same>(
        [] { return first_module::Same{}; });
    auto b = GlobalRefSync::get_ref_sync_or_init<second_module::Same>(
        [] { return second_module::Same{}; });
    EXPECT_NE(static_cast<const void*>(a.get()), static_cast<const void*>(b.get()));
}

struct Stored {
    static constexpr std::string_view kFullTypeName = "registry_test::store::Stored";
    std::shared_ptr<int> token;
};

TEST(GlobalRefSync, SetRefSyncRunsTheMakerButNeverReplacesAnEntry) {
    StdoutCapture quiet;
    auto kept_token = std::make_shared<int>(1);
    auto kept = GlobalRefSync::get_ref_sync_or_init<Stored>([&] { return Stored{kept_token}; });

    auto rejected_token = std::make_shared<int>(2);
    int calls = 0;
    GlobalRefSync::set_ref_sync<Stored>([&] {
        ++calls;
        return Stored{rejected_token};
    });
    EXPECT_EQ(calls, 1);
    // The rejected object is released at once.
    EXPECT_EQ(rejected_token.use_count(), 1);
    auto again = GlobalRefSync::lookup_ref_sync<Stored>();
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->get(), kept.get());
    EXPECT_EQ(*(*again)->token, 1);
}

struct NestedOuter {
    static constexpr std::string_view kFullTypeName = "registry_test::nested::Outer";
    std::shared_ptr<struct NestedInner> inner;
};
struct NestedInner {
    static constexpr std::string_view kFullTypeName = "registry_test::nested::Inner";
    int value = 5;
};

TEST(GlobalRefSync, AMakerMayLookUpOtherElements) {
    StdoutCapture output;
    auto outer = GlobalRefSync::get_ref_sync_or_init<NestedOuter>([] {
        return NestedOuter{
            GlobalRefSync::get_ref_sync_or_init<NestedInner>([] { return NestedInner{}; })};
    });
    const std::string text = output.finish();
    EXPECT_EQ(count_of(text, " get_ref_sync_or_init type empty"), 2u) << text;
    auto inner = GlobalRefSync::get_ref_sync_or_init<NestedInner>([] { return NestedInner{7}; });
    EXPECT_EQ(outer->inner.get(), inner.get());
    EXPECT_EQ(inner->value, 5);
}

struct SyncForeign {
    static constexpr std::string_view kFullTypeName = "registry_test::foreign::Foreign";
};

// A writer that is not the registry's puts a holder of another type under Foreign's key.
void store_foreign_entry() {
    const GlobalRefSync sync = GlobalRefSync::name_map_data_sync();
    std::unique_lock lock(sync.map->lock);
    sync.map->entries[GlobalRefUnion::type_key<SyncForeign>()] =
        PointerBox::from_value(std::make_shared<int>(3)).into_raw_address();
}

TEST(GlobalRefSync, AnEntryOfAnotherTypeGivesTheCastErrorAndStays) {
    store_foreign_entry();
    const auto found = GlobalRefSync::lookup_ref_sync<SyncForeign>();
    ASSERT_FALSE(found.has_value());
    ASSERT_EQ(found.error().size(), 1u);
    EXPECT_THAT(found.error().compact(),
                testing::MatchesRegex(
                    R"(CrateError, 1: \[vizuzaror_base/registry/pointer_box\.hpp:[0-9]+, )"
                    R"(PointerBox::cast_box_raw_pointer_ref error, )"
                    R"(alloc::sync::Arc<registry_test::foreign::Foreign>\])"));
    GlobalRefSync::set_ref_sync<SyncForeign>([] { return SyncForeign{}; });
    EXPECT_EQ(GlobalRefSync::lookup_ref_sync<SyncForeign>().error(), found.error());
}

TEST(GlobalRefSyncDeathTest, AnUnreadableEntryEndsTheProcessAfterBoundedLookups) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            store_foreign_entry();
            GlobalRefSync::get_ref_sync_or_init<SyncForeign>([] { return SyncForeign{}; });
        },
        "PointerBox::cast_box_raw_pointer_ref error(.|\n)*"
        "get_ref_sync_or_init gave up after 3 lookups, type key: registry_test::foreign::Foreign-");
}

struct SelfLooking {
    static constexpr std::string_view kFullTypeName = "registry_test::cycle::SelfLooking";
};

TEST(GlobalRefSyncDeathTest, AMakerThatLooksUpItsOwnTypeEndsTheProcessWithTheReason) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            GlobalRefSync::get_ref_sync_or_init<SelfLooking>([] {
                GlobalRefSync::get_ref_sync_or_init<SelfLooking>([] { return SelfLooking{}; });
                return SelfLooking{};
            });
        },
        "get_ref_sync_or_init re-entered: the maker of an element looks up that element, type key: "
        "registry_test::cycle::SelfLooking-");
}

struct RingA {
    static constexpr std::string_view kFullTypeName = "registry_test::cycle::RingA";
};
struct RingB {
    static constexpr std::string_view kFullTypeName = "registry_test::cycle::RingB";
};

TEST(GlobalRefSync, MakersOfTwoThreadsThatNeedEachOthersElementBothFinish) {
    StdoutCapture quiet;
    // Each maker starts only when both threads run their makers; each then asks for the other's
    // element, whose maker it runs itself while the other thread's maker still runs.
    std::latch both_building(2);
    const RingA* a_seen_by_other = nullptr;
    const RingB* b_seen_by_main = nullptr;
    std::thread other([&] {
        GlobalRefSync::get_ref_sync_or_init<RingB>([&] {
            both_building.arrive_and_wait();
            a_seen_by_other =
                GlobalRefSync::get_ref_sync_or_init<RingA>([] { return RingA{}; }).get();
            return RingB{};
        });
    });
    GlobalRefSync::get_ref_sync_or_init<RingA>([&] {
        both_building.arrive_and_wait();
        b_seen_by_main = GlobalRefSync::get_ref_sync_or_init<RingB>([] { return RingB{}; }).get();
        return RingA{};
    });
    other.join();
    EXPECT_EQ(GlobalRefSync::lookup_ref_sync<RingA>().value().get(), a_seen_by_other);
    EXPECT_EQ(GlobalRefSync::lookup_ref_sync<RingB>().value().get(), b_seen_by_main);
}

struct SyncRaced {
    static constexpr std::string_view kFullTypeName = "registry_test::race::Raced";
    int serial = 0;
};

TEST(GlobalRefSync, SixteenThreadsRacingTheFirstLookupAllGetTheFirstInsertedObject) {
    constexpr int kThreads = 16;
    std::atomic<int> made{0};
    std::vector<const SyncRaced*> seen(kThreads);
    std::latch start(kThreads);
    StdoutCapture output;
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                seen[i] = GlobalRefSync::get_ref_sync_or_init<SyncRaced>([&] {
                              return SyncRaced{++made};
                          }).get();
            });
    }
    const std::string text = output.finish();
    EXPECT_GE(made.load(), 1);
    EXPECT_LE(made.load(), kThreads);
    EXPECT_EQ(std::set<const SyncRaced*>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(GlobalRefSync::lookup_ref_sync<SyncRaced>().value().get(), seen[0]);
    // Every thread that missed printed its miss, whole.
    const std::size_t misses = count_of(text, "CrateError, 2:\n");
    EXPECT_GE(misses, static_cast<std::size_t>(made.load()));
    EXPECT_LE(misses, static_cast<std::size_t>(kThreads));
    EXPECT_EQ(count_of(text, ", Option<u64> value_unwrap_position is empty,\n]\n\n"), misses)
        << text;
}

struct Present {
    static constexpr std::string_view kFullTypeName = "registry_test::readers::Present";
};
struct SlowMade {
    static constexpr std::string_view kFullTypeName = "registry_test::readers::SlowMade";
};

TEST(GlobalRefSync, ReadersOfAPresentElementDoNotWaitForAMakerOfAnother) {
    StdoutCapture quiet;
    auto present = GlobalRefSync::get_ref_sync_or_init<Present>([] { return Present{}; });
    std::latch reading(1);
    std::latch done_reading(1);
    std::thread slow([&] {
        GlobalRefSync::get_ref_sync_or_init<SlowMade>([&] {
            reading.count_down();
            done_reading.wait();
            return SlowMade{};
        });
    });
    reading.wait();
    // The maker of SlowMade is running; lookups of Present go on meanwhile.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(GlobalRefSync::lookup_ref_sync<Present>().value().get(), present.get());
    done_reading.count_down();
    slow.join();
}

}  // namespace
