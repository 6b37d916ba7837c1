#pragma once
// For tests: a D-Bus session bus of the test's own (`dbus-daemon`), whose address the test's
// process and the programs it starts find in DBUS_SESSION_BUS_ADDRESS. Ended with the object.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "line_process.hpp"

namespace bus_test {

class SessionBus {
  public:
    SessionBus()
        : SessionBus({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"}) {}
    ~SessionBus() { daemon_.end(SIGTERM); }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // A session bus that lets each connection have at most `match_rules` match rules.
    static std::unique_ptr<SessionBus> with_match_rule_limit(int match_rules) {
        const std::string config = (std::filesystem::temp_directory_path() /
                                    ("bus-" + std::to_string(::getpid()) + ".conf"))
                                       .string();
        std::ofstream(config)
            << "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
               "<auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
               "<allow own=\"*\"/></policy><limit name=\"max_match_rules_per_connection\">"
            << match_rules << "</limit></busconfig>";
        std::unique_ptr<SessionBus> bus(new SessionBus(
            {"/usr/bin/dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=1"}));
        std::filesystem::remove(config);
        return bus;
    }

    const std::string& address() const { return address_; }

  private:
    explicit SessionBus(std::vector<std::string> command) : daemon_(std::move(command)) {
        address_ = daemon_.wait_line("unix:");
        if (address_.empty()) {
            ADD_FAILURE() << "dbus-daemon printed no address";
            return;
        }
        // NOLINTNEXTLINE(concurrency-mt-unsafe): the bus starts before the test starts a thread.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    }

    test_support::LineProcess daemon_;
    std::string address_;
};

}  // namespace bus_test
