/*
 * Runs the center against real bus daemons, with the test's own thread as the main loop. A
 * SessionBus has to exist before the center is used, because it sets the variable from which
 * open_bus takes the address. Posting only sends; blocks run when pump_until calls process(), so
 * results are checked after pumping. To show that something did not arrive, tests post a marker
 * last and wait for it, as signals from one connection arrive in order.
 */
#include "distributed_notifications/notification_center.hpp"

#include <poll.h>
#include <sys/stat.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "session_bus.hpp"

using distributed_notifications::Notification;
using distributed_notifications::NotificationCenter;

namespace {

// The main loop in miniature: processes the bus whenever its descriptor is readable or the
// center asks to, until `done` holds or the patience runs out; whether it held.
template <class Done>
bool pump_until(Done done, std::chrono::milliseconds patience = std::chrono::seconds(10)) {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // Processes before the first check and before any wait, since signals may already sit in
        // the queue where the descriptor does not show them.
        center.process();
        if (done()) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // The descriptor is asked for in each round because the connection may have changed. With
        // -1, poll ignores the entry and merely waits, at most 100 ms, before the next round.
        pollfd ready{center.descriptor(), POLLIN, 0};
        // A post made from this thread is read back through the descriptor as well.
        ::poll(&ready, 1, static_cast<int>(std::min<long>(left.count(), 100)));
    }
}

// Sends a notification signal whose "responseIdentifier" is an integer, as another program could.
void post_with_integer_field(const std::string& name) {
    // A connection of its own makes the bus route the signal to the center like any other
    // program's, without passing through postNotification and its string-only fields.
    sd_bus* bus = nullptr;
    ASSERT_GE(sd_bus_new(&bus), 0);
    ASSERT_GE(sd_bus_set_address(bus, std::getenv("DBUS_SESSION_BUS_ADDRESS")), 0);
    ASSERT_GE(sd_bus_set_bus_client(bus, 1), 0);
    ASSERT_GE(sd_bus_start(bus), 0);
    sd_bus_message* message = nullptr;
    ASSERT_GE(sd_bus_message_new_signal(bus, &message, "/org/virav/DistributedNotificationCenter",
                                        "org.virav.DistributedNotificationCenter", "Notification"),
              0);
    // The 2 is the number of entries; each is then given as key, type of the variant and value.
    ASSERT_GE(sd_bus_message_append(message, "sa{sv}", name.c_str(), 2, "responseIdentifier", "i",
                                    7, "data", "s", "kept"),
              0);
    ASSERT_GE(sd_bus_send(bus, message, nullptr), 0);
    ASSERT_GE(sd_bus_flush(bus), 0);
    sd_bus_message_unref(message);
    sd_bus_flush_close_unref(bus);
}

}  // namespace

TEST(NotificationCenter, ObserversOfTheExactNameGetTheStringFieldsOnTheMainThread) {
    bus_test::SessionBus bus;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    std::vector<Notification> seen;
    std::vector<std::string> others;
    auto token = center.addObserver("example.tool.main.ping",
                                    [&](const Notification& n) { seen.push_back(n); });
    ASSERT_TRUE(token) << token.error();
    // This name is one letter shorter than the posted one, and "pingpong" below is longer, so
    // matching by prefix in either direction would show up in one of the two lists.
    ASSERT_TRUE(center.addObserver("example.tool.main.pin",
                                   [&](const Notification& n) { others.push_back(n.name); }));
    ASSERT_TRUE(center.postNotification("example.tool.main.ping",
                                        {{"data", "caf\xC3\xA9"}, {"responseIdentifier", "r"}}));
    ASSERT_TRUE(center.postNotification("example.tool.main.pingpong", {}));
    post_with_integer_field("example.tool.main.ping");
    // Three signals are posted but only two bear the observed name, so exactly two are expected.
    ASSERT_TRUE(pump_until([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[0].name, "example.tool.main.ping");
    EXPECT_EQ(seen[0].userInfo, (distributed_notifications::UserInfo{{"data", "caf\xC3\xA9"},
                                                                     {"responseIdentifier", "r"}}));
    // A field of another type reads as absent.
    EXPECT_EQ(seen[1].userInfo, (distributed_notifications::UserInfo{{"data", "kept"}}));
    EXPECT_TRUE(others.empty());
}

TEST(NotificationCenter, ObserversAreCalledByProcessOnlyAndAfterRemovalNoMore) {
    bus_test::SessionBus bus;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    std::atomic<int> wakes{0};
    center.setWakeup([&] { ++wakes; });
    int first = 0, second = 0;
    auto one = center.addObserver("n", [&](const Notification&) { ++first; });
    // The block refers to this variable, which gets its token only after addObserver has returned;
    // that is early enough, as no block runs before the pump.
    distributed_notifications::ObserverToken self{};
    auto two = center.addObserver("n", [&](const Notification&) {
        ++second;
        center.removeObserver(self);  // a one-shot observer removes itself
    });
    ASSERT_TRUE(one && two);
    self = *two;
    // Both adding observers and setting the hook call the hook.
    EXPECT_GT(wakes.load(), 0);
    ASSERT_TRUE(center.postNotification("n", {}));
    ASSERT_TRUE(center.postNotification("n", {}));
    EXPECT_EQ(first, 0) << "nothing is called outside process()";
    // Both posts reach the first observer. The second removes itself during the first post, so its
    // count stays at 1.
    ASSERT_TRUE(pump_until([&] { return first == 2; }));
    EXPECT_EQ(second, 1);
    center.removeObserver(*one);
    // Removing the same token again must do nothing.
    center.removeObserver(*one);
    ASSERT_TRUE(center.postNotification("n", {}));
    // The marker is posted after "n", so once it has raised second from 1 to 2, a wrongly
    // delivered "n" would already have been counted in first.
    auto marker = center.addObserver("marker", [&](const Notification&) { ++second; });
    ASSERT_TRUE(center.postNotification("marker", {}));
    ASSERT_TRUE(pump_until([&] { return second == 2; }));
    EXPECT_EQ(first, 2);
    // The hook counts into a local variable of this test while the center lives on, so it is taken
    // out before the test ends.
    center.setWakeup(nullptr);

    // Processing belongs to the main thread.
    ::testing::internal::CaptureStderr();
    // The thread's id differs from the process id, so process() reports the misuse and returns
    // without touching the queue.
    std::thread([&] { center.process(); }).join();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("processed on the main thread only"),
              std::string::npos);
}

TEST(NotificationCenter, NamesThatLookLikeRuleSyntaxAreMatchedExactly) {
    bus_test::SessionBus bus;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    std::vector<std::string> seen;
    // The first three names hold a quote or a backslash and share the rule without arg0; "sp ace"
    // gets a rule of its own.
    for (const char* name : {"it's", "a',arg1='x", "back\\slash", "sp ace"}) {
        auto observed = center.addObserver(name, [&, name](const Notification& n) {
            seen.push_back(std::string(name) + "=" + n.name);
        });
        ASSERT_TRUE(observed) << name << ": " << observed.error();
    }
    // "it" and "a" are what the observed names would shrink to if their quotes ended the value in
    // the rule. They and the name with two backslashes reach the process through the shared rule,
    // and process() must drop them.
    for (const char* name :
         {"it", "a", "it's", "a',arg1='x", "back\\slash", "sp ace", "back\\\\slash"})
        ASSERT_TRUE(center.postNotification(name, {}));
    // A name that both kinds of rule match ("sp ace") is still delivered once: a marker last.
    bool marked = false;
    ASSERT_TRUE(center.addObserver("marker", [&](const Notification&) { marked = true; }));
    ASSERT_TRUE(center.postNotification("marker", {}));
    ASSERT_TRUE(pump_until([&] { return marked; }));
    // Four entries for seven posts, in the order of posting: each observed name once and under its
    // own observer.
    EXPECT_EQ(seen, (std::vector<std::string>{"it's=it's", "a',arg1='x=a',arg1='x",
                                              "back\\slash=back\\slash", "sp ace=sp ace"}));
    // C3 announces a second byte that is not there.
    EXPECT_FALSE(center.postNotification("bad\xC3", {}));
    // The length is given so that the string keeps its zero byte; without it the text would end
    // after "a".
    EXPECT_FALSE(center.postNotification("ok", {{"data", std::string("a\0b", 3)}}));
}

TEST(NotificationCenter, PostsFromManyThreadsAllArrive) {
    bus_test::SessionBus bus;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    std::vector<int> per_thread(8, 0);
    // Needs no lock although eight threads post, because the block runs only inside process() on
    // the main thread.
    ASSERT_TRUE(center.addObserver(
        "many", [&](const Notification& n) { ++per_thread[std::stoul(n.userInfo.at("thread"))]; }));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i)
                EXPECT_TRUE(center.postNotification("many", {{"thread", std::to_string(t)}}));
        });
    // All posts are sent before the first pump, so the signals wait for the main thread.
    for (auto& thread : threads) thread.join();
    ASSERT_TRUE(pump_until([&] {
        int total = 0;
        for (int count : per_thread) total += count;
        // 8 threads with 50 posts each make 400.
        return total == 400;
    }));
}

TEST(NotificationCenter, ObserversComeAndGoWithoutUsingUpTheBussMatchRules) {
    bus_test::SessionBus bus;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // More than a connection's match rules (a session bus allows a few thousand at most).
    for (int i = 0; i < 6000; ++i) {
        // A new name each time means a new rule each time, so the shared count never hides a rule
        // that was left behind.
        auto token = center.addObserver("name." + std::to_string(i), [](const Notification&) {});
        ASSERT_TRUE(token) << i << ": " << token.error();
        // Takes away the rule's only observer, which must also take the rule off the bus;
        // otherwise the limit would be reached before the loop ends.
        center.removeObserver(*token);
    }
}

// A session bus that ends takes the connection with it; the next post opens the bus the variable
// names then, where the observers of the first are in place again. Also a main loop's way to
// tell the connections apart: their sockets' inodes differ.
TEST(NotificationCenter, AnEndedConnectionIsReplacedByTheNextBusWithTheObserversRules) {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    int seen = 0;
    // Held by pointer so that the daemon can be ended in the middle of the test.
    auto first_bus = std::make_unique<bus_test::SessionBus>();
    auto token = center.addObserver("again", [&](const Notification&) { ++seen; });
    ASSERT_TRUE(token) << token.error();
    ASSERT_TRUE(center.postNotification("again", {}));
    ASSERT_TRUE(pump_until([&] { return seen == 1; }));
    struct stat first {};
    // Compares the socket itself later, not the descriptor's number, which the system may give to
    // the next connection too.
    ASSERT_EQ(::fstat(center.descriptor(), &first), 0);

    first_bus.reset();
    ::testing::internal::CaptureStderr();
    // This read finds the connection ended, so drop_bus writes the report and the descriptor
    // becomes -1.
    center.process();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("the session bus connection ended"),
              std::string::npos);
    EXPECT_EQ(center.descriptor(), -1);

    bus_test::SessionBus second_bus;
    // Opens the connection to the second bus and puts the rule for "again" back. It must precede
    // the next post, since a bus does not keep signals for those who listen later.
    ASSERT_TRUE(center.postNotification("again", {}));
    post_with_integer_field("again");  // another program's post: only the rule brings it here
    // One from the first bus, one from the center's own post and one from the other connection
    // make 3.
    ASSERT_TRUE(pump_until([&] { return seen == 3; })) << seen;
    struct stat second {};
    ASSERT_EQ(::fstat(center.descriptor(), &second), 0);
    EXPECT_NE(first.st_ino, second.st_ino);
    center.removeObserver(*token);
}

TEST(NotificationCenter, WithoutABusEveryCallSaysSo) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): set while no other thread of the test runs.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    NotificationCenter& center = NotificationCenter::defaultCenter();
    auto posted = center.postNotification("n", {});
    ASSERT_FALSE(posted);
    EXPECT_NE(posted.error().find("DBUS_SESSION_BUS_ADDRESS is not set"), std::string::npos);
    // Fails in open_bus, before a rule or an observer is listed, so nothing is left to remove.
    EXPECT_FALSE(center.addObserver("n", [](const Notification&) {}));
    EXPECT_EQ(center.descriptor(), -1);
    // Without a connection process() reads nothing and simply returns.
    center.process();
}
