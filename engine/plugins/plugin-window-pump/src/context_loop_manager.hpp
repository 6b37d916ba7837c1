#pragma once
// Window creation by way of the main-thread channel: the caller's thread sends the Basic
// initialisation and waits for its answer; the main-thread loop parses the request, sets GLFW
// up, creates the hidden window and makes its context current there. The first creation also
// starts the once-a-second event poll.

#include <cstdint>
#include <vector>

struct GLFWwindow;

class ContextLoopManager {
  public:
    // The process's window, null until the first successful initialisation; written only on
    // the loop's thread.
    static GLFWwindow* m_context_window_pointer;

    // 0 when the window exists (written into *window_slot when a slot is given).
    static std::int32_t m_closure_init_window(const std::uint8_t* bytes, std::size_t length,
                                              void** window_slot);
    // Run on the loop's thread with the manager's address.
    static std::int32_t config_self_context_thread(void* manager);
    static std::int32_t m_closure_make_current(void* manager);

  private:
    explicit ContextLoopManager(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    std::vector<std::uint8_t> m_bytes;
};
