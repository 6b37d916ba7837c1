// GLFW set-up, make-current and event poll.

#include "context_library_logic.hpp"

#include <GLFW/glfw3.h>
#include <fmt/format.h>

#include "last_code_storage.hpp"
#include "window_pump_logger.hpp"

// Runs the GLFW steps: set-up, creation of the hidden window, binding of its context and event
// polling. GLFW's errors arrive through gl_err_func and are kept in LastCodeStorage, from where
// the set-up takes its result when no window came. The initialised flag is set here and read by
// the texture helpers before they ask GLFW anything. The set-up has to come first, as the other
// two steps need an initialised GLFW.
extern "C" std::int32_t plugin_g_window_pump_10_hide_mac_dock_icon();

namespace {

using L = WindowPumpLogger;

// GLFW calls this before the failing function returns, so the set-up can read the code right after
// a call. A null description becomes an empty text, since a std::string must not be built from
// null.
void gl_err_func(int code, const char* description) {
    const std::string text = description ? description : "";
    LastCodeStorage::m_lcs.set_code_msg(code, text);
    L::print_window_pump_log_error(fmt::format("gl code: {}, msg: {}", code, text));
}

std::uintptr_t address_of(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }

// Atomic because the loop's thread sets it while texture calls on other threads may read it.
std::atomic<bool> g_glfw_initialised{false};

}  // namespace

bool ContextLibraryLogic::glfw_initialised() { return g_glfw_initialised.load(); }

std::int32_t ContextLibraryLogic::plugin_m_context_logic_20_init_glfw_context(
    GLFWwindow** slot, std::int32_t major, std::int32_t minor, std::int32_t core_profile,
    std::int32_t forward_compat) {
    L::print_window_pump_log_info(fmt::format(
        "plugin_m_context_logic_20_init_glfw_context slot: 0x{:X}, major: {}, minor: {}, "
        "core_profile: {}, forward_compat: {}",
        address_of(*slot), major, minor, core_profile, forward_compat));
    // Set before glfwInit, which GLFW allows, so that a failing initialisation is recorded too.
    glfwSetErrorCallback(gl_err_func);
    const int initialised = glfwInit();
    L::print_window_pump_log_info(fmt::format("glfwInit result: {}", initialised));
    if (initialised == GLFW_TRUE) g_glfw_initialised.store(true);
    // The cause is logged now because the GLFW calls below then report GLFW_NOT_INITIALIZED and
    // replace the stored code, which becomes the answer.
    if (initialised != GLFW_TRUE) {
        L::print_window_pump_log_error(fmt::format("gl init result: {}, false code: {}",
                                                   initialised, LastCodeStorage::m_lcs.code_msg()));
    }
    // A version part of 0 or less sends no hint and leaves GLFW's setting in place. Major 3 with
    // minor 0 sends the major hint alone.
    if (major > 0) {
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, major);
        L::print_window_pump_log_info(fmt::format("hint GLFW_CONTEXT_VERSION_MAJOR: {}", major));
    }
    if (minor > 0) {
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, minor);
        L::print_window_pump_log_info(fmt::format("hint GLFW_CONTEXT_VERSION_MINOR: {}", minor));
    }
    // GLFW refuses a core profile for versions below 3.2, so such a request ends with a null
    // window.
    if (core_profile == 1) {
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        L::print_window_pump_log_info("hint GLFW_OPENGL_PROFILE: GLFW_OPENGL_CORE_PROFILE");
    }
    if (forward_compat == 1) {
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, 1);
        L::print_window_pump_log_info("hint GLFW_OPENGL_FORWARD_COMPAT: 1");
    }
    // Hints act only on windows created after them, so this has to stand before glfwCreateWindow.
    glfwWindowHint(GLFW_VISIBLE, 0);
    L::print_window_pump_log_info("glfwCreateWindow start");
    GLFWwindow* window = glfwCreateWindow(1, 1, "window-pump", nullptr, nullptr);
    if (!window) {
        const int code = LastCodeStorage::m_lcs.code();
        L::print_window_pump_log_error(fmt::format("glfw window null ptr err, code: {}", code));
        return code;
    }
    *slot = window;
    L::print_window_pump_log_info(
        fmt::format("glfwCreateWindow window: 0x{:X}", address_of(window)));
    glfwHideWindow(window);
    // The slot is already filled here, so a failure returns a nonzero code while the window stays
    // in place.
    if (const std::int32_t hidden = plugin_g_window_pump_10_hide_mac_dock_icon(); hidden != 0) {
        L::print_window_pump_log_error(
            fmt::format("plugin_g_window_pump_10_hide_mac_dock_icon err: {}", hidden));
        return hidden;
    }
    return 0;
}

// GLFW binds the context to the calling thread and returns nothing; an error shows up only through
// gl_err_func.
std::int32_t ContextLibraryLogic::plugin_m_context_logic_21_make_context_current(
    GLFWwindow* window) {
    glfwMakeContextCurrent(window);
    return 0;
}

// Handles the events already queued and returns without waiting, so the loop is not held up.
std::int32_t ContextLibraryLogic::plugin_m_context_logic_23_poll_wait_event(void*) {
    glfwPollEvents();
    return 0;
}
