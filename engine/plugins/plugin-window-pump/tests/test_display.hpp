#pragma once
// An X server of the test's own: Xvfb on a free display number that it picks itself and writes
// back through -displayfd, one 1280x720x24 screen, no TCP listener.

#include <sys/types.h>

#include <string>

class TestDisplay {
  public:
    // Starts the server and sets DISPLAY; false when it did not come up.
    bool start();
    // Ends the server and waits for it.
    void stop();
    const std::string& name() const { return name_; }

  private:
    pid_t pid_ = -1;
    std::string name_;
};
