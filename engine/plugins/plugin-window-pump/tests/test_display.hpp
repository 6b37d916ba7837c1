#pragma once
// An X server of the test's own: Xvfb on a free display number that it picks itself and writes
// back through -displayfd, one 1280x720x24 screen, no TCP listener.

#include <sys/types.h>

#include <string>
#include <vector>

class TestDisplay {
  public:
    // Starts the server, with any further arguments of the caller's (such as "-extension
    // RANDR"), and sets DISPLAY; false when it did not come up.
    bool start(const std::vector<std::string>& extra_args = {});
    // Ends the server and waits for it, killing it after ten seconds.
    void stop();
    const std::string& name() const { return name_; }

  private:
    pid_t pid_ = -1;
    std::string name_;
};
