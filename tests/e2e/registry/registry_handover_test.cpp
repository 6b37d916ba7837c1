// The test program is the host: it opens three test plug-ins that each carry their own copy of
// the registry code, and hands them its registry.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "opened_plugin.hpp"
#include "registry_fixture.hpp"
#include "stdout_capture.hpp"
#include "vizuzaror_base/build_stamp.hpp"
#include "vizuzaror_base/registry/framework_elements.hpp"
#include "vizuzaror_base/registry/global_ref_sync.hpp"

namespace {

using registry_fixture::RaceElement;
using registry_fixture::SharedCounter;
using test_support::StdoutCapture;
using vizuzaror_base::GlobalRefSync;
using vizuzaror_base::GlobalRefUnion;

// One opened plug-in and its entries. Plug-ins stay open for the life of the process.
class Plugin {
  public:
    Plugin(const char* path, std::string short_name)
        : library_(path), name_(std::move(short_name)) {}
    bool opened() const { return library_.opened(); }

    void take_registry(void* address) const {
        entry<int (*)(void*)>("_01_0_take_registry")(address);
    }
    void* registry() const { return entry<void* (*)()>("_01_1_registry")(); }
    void* own_registry() const { return entry<void* (*)()>("_01_2_own_registry")(); }
    std::uint64_t own_entry_count() const {
        return entry<std::uint64_t (*)()>("_01_3_own_entry_count")();
    }
    const void* counter() const { return entry<const void* (*)()>("_02_0_counter")(); }
    std::uint64_t count_shared() const {
        return entry<std::uint64_t (*)()>("_02_1_count_shared")();
    }
    int count_static() const { return entry<int (*)()>("_03_0_count_static")(); }
    const void* race_element(std::atomic<int>* made) const {
        return entry<const void* (*)(std::atomic<int>*)>("_04_0_race_element")(made);
    }
    const void* logger_ident() const { return entry<const void* (*)()>("_05_0_logger_ident")(); }

  private:
    template <class F>
    F entry(const std::string& suffix) const {
        const std::string symbol = "plugin_c_" + name_ + suffix;
        const F found = library_.entry<F>(symbol);
        EXPECT_NE(found, nullptr) << symbol;
        return found;
    }

    test_support::OpenedPlugin library_;
    std::string name_;
};

const Plugin& plugin_a() {
    static const Plugin plugin(REGISTRY_PLUGIN_A, "registry_a");
    return plugin;
}
const Plugin& plugin_b() {
    static const Plugin plugin(REGISTRY_PLUGIN_B, "registry_b");
    return plugin;
}
const Plugin& plugin_c() {
    static const Plugin plugin(REGISTRY_PLUGIN_C, "registry_c");
    return plugin;
}

const void* host_counter() {
    return GlobalRefSync::get_ref_sync_or_init<SharedCounter>([] { return SharedCounter{}; }).get();
}

std::uint64_t host_count_shared() {
    return ++GlobalRefSync::get_ref_sync_or_init<SharedCounter>([] {
                 return SharedCounter{};
             })->value;
}

void hand_over(const Plugin& plugin) { plugin.take_registry(GlobalRefUnion::load_pointer()); }

TEST(RegistryHandOver, OwnSingletonsBeforeTheHandOverAndOnePerTypeAfterIt) {
    const Plugin& a = plugin_a();
    const Plugin& b = plugin_b();
    ASSERT_TRUE(a.opened() && b.opened()) << dlerror();
    StdoutCapture quiet;
    const void* before_host = host_counter();
    const void* before_a = a.counter();
    const void* before_b = b.counter();
    EXPECT_EQ(std::set<const void*>({before_host, before_a, before_b}).size(), 3u);
    EXPECT_EQ(std::set<void*>({GlobalRefUnion::load_pointer(), a.registry(), b.registry()}).size(),
              3u);

    hand_over(a);
    hand_over(b);
    EXPECT_EQ(a.registry(), GlobalRefUnion::load_pointer());
    EXPECT_EQ(b.registry(), GlobalRefUnion::load_pointer());
    // Elements the plug-ins made in their own registries are no longer seen.
    EXPECT_EQ(a.counter(), before_host);
    EXPECT_EQ(b.counter(), before_host);
    const std::uint64_t start = host_count_shared();
    EXPECT_EQ(a.count_shared(), start + 1);
    EXPECT_EQ(b.count_shared(), start + 2);
    EXPECT_EQ(host_count_shared(), start + 3);
    // The framework's own elements are shared the same way.
    const void* logger = vizuzaror_base::GlobalLoggerIdent::once_cell_global_logger_ident().get();
    EXPECT_EQ(a.logger_ident(), logger);
    EXPECT_EQ(b.logger_ident(), logger);
    // Statics that do not live in the registry stay apart.
    const int a_static = a.count_static();
    EXPECT_EQ(a.count_static(), a_static + 1);
    EXPECT_EQ(b.count_static(), 1);
    EXPECT_EQ(registry_fixture::library_static_counter(), 0);
}

TEST(RegistryHandOver, AHandOverAsTheFirstRegistryUseMakesTheOwnRegistryFirst) {
    const Plugin& c = plugin_c();
    ASSERT_TRUE(c.opened()) << dlerror();
    hand_over(c);
    EXPECT_EQ(c.registry(), GlobalRefUnion::load_pointer());
    EXPECT_NE(c.own_registry(), c.registry());
    EXPECT_EQ(c.own_entry_count(), 0u);
}

struct RefusedCase {
    const char* name;
    GlobalRefUnion* passed;
    std::string words;
};

TEST(RegistryHandOver, RefusedAndSecondHandOversNeverSwitchALibrary) {
    const Plugin& a = plugin_a();
    ASSERT_TRUE(a.opened()) << dlerror();
    void* const host = GlobalRefUnion::load_pointer();
    {
        StdoutCapture output;
        hand_over(a);
        // Handing over the registry a library already uses changes nothing and says nothing.
        hand_over(a);
        EXPECT_EQ(output.finish(), "");
    }
    // Registries the process handed out, so that the hand-over reads them and judges their marks,
    // and one of this build that it never handed out.
    static GlobalRefUnion* const unmarked =
        GlobalRefUnion::hand_out(GlobalRefUnion::make_default());
    unmarked->magic = 0;
    static GlobalRefUnion* const other_build =
        GlobalRefUnion::hand_out(GlobalRefUnion::make_default());
    other_build->build_stamp = vizuzaror_base::kBuildStamp + 1;
    static GlobalRefUnion* const second = GlobalRefUnion::hand_out(GlobalRefUnion::make_default());
    static GlobalRefUnion never_handed = GlobalRefUnion::make_default();
    const RefusedCase cases[] = {
        {"null", nullptr, "registry hand-over ignored, the passed pointer is null, kept: 0x"},
        {"stray number", reinterpret_cast<GlobalRefUnion*>(std::uintptr_t{0xdeadbeef}),
         "registry hand-over refused, the passed pointer is no registry of this process, "
         "passed: 0xDEADBEEF"},
        {"never handed out", &never_handed,
         "registry hand-over refused, the passed pointer is no registry of this process, "
         "passed: 0x"},
        {"no mark", unmarked,
         "registry hand-over refused, the passed pointer carries no registry mark, passed: 0x"},
        {"other build", other_build,
         "registry hand-over refused, the registry comes from another build, passed: 0x"},
        {"second", second,
         "registry hand-over ignored, the library already uses a handed registry, kept: 0x"},
    };
    for (const RefusedCase& refused : cases) {
        StdoutCapture output;
        a.take_registry(refused.passed);
        const std::string text = output.finish();
        EXPECT_THAT(text, testing::MatchesRegex(R"(src/registry/global_ref_union\.cpp:[0-9]+, .*)"))
            << refused.name;
        EXPECT_THAT(text, testing::HasSubstr(refused.words)) << refused.name;
        // One line, ending in its line feed.
        EXPECT_EQ(test_support::count_of(text, "\n"), 1u) << refused.name;
        EXPECT_THAT(text, testing::EndsWith("\n")) << refused.name;
        EXPECT_EQ(a.registry(), host) << refused.name;
    }
}

TEST(RegistryHandOver, SixteenThreadsInThreeLibrariesGetOneObject) {
    const Plugin& a = plugin_a();
    const Plugin& b = plugin_b();
    ASSERT_TRUE(a.opened() && b.opened()) << dlerror();
    hand_over(a);
    hand_over(b);
    constexpr int kThreads = 16;
    std::atomic<int> made{0};
    std::vector<const void*> seen(kThreads);
    std::latch start(kThreads);
    StdoutCapture quiet;
    {
        std::vector<std::jthread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                switch (i % 3) {
                    case 0:
                        seen[i] = GlobalRefSync::get_ref_sync_or_init<RaceElement>([&] {
                                      return RaceElement{++made};
                                  }).get();
                        break;
                    case 1:
                        seen[i] = a.race_element(&made);
                        break;
                    default:
                        seen[i] = b.race_element(&made);
                }
            });
    }
    // Makers of threads that miss at once may all run; every thread gets the first insert.
    EXPECT_GE(made.load(), 1);
    EXPECT_LE(made.load(), kThreads);
    EXPECT_EQ(std::set<const void*>(seen.begin(), seen.end()).size(), 1u);
}

}  // namespace
