#pragma once
// The GLFW steps, each run on the thread of the main-thread loop: set-up with the window hints
// and the hidden 1 x 1 window, making its context current, and polling events.

#include <atomic>
#include <cstdint>

struct GLFWwindow;

struct ContextLibraryLogic {
    // Whether GLFW was initialised; GLFW is asked nothing from other threads before that (its
    // not-initialised error is one global slot that the loop's thread writes too).
    static bool glfw_initialised();

    // Initialises GLFW, sets the hints asked for and creates the window into *slot; 0, or the
    // last GLFW error code when no window came.
    static std::int32_t plugin_m_context_logic_20_init_glfw_context(GLFWwindow** slot,
                                                                    std::int32_t major,
                                                                    std::int32_t minor,
                                                                    std::int32_t core_profile,
                                                                    std::int32_t forward_compat);
    static std::int32_t plugin_m_context_logic_21_make_context_current(GLFWwindow* window);
    // The pointer is not read.
    static std::int32_t plugin_m_context_logic_23_poll_wait_event(void* pointer);
};
