// Window creation through the main-thread channel.

#include "context_loop_manager.hpp"

#include <fmt/format.h>

#include <memory>

#include "context_library_logic.hpp"
#include "context_shared_element_window_answer_deadline.hpp"
#include "proto_google_orrin/generic_shared/defined_window_option/face_version_config.msg.hpp"
#include "vudo_google_proto/merge_whole.hpp"
#include "vudo_image_debugger/face_channel_system/command_loop_export.hpp"
#include "window_pump_logger.hpp"

extern "C" {
// Turns the bytes of a window request into a window on the loop's thread. m_closure_init_window
// runs on the caller's thread: it wraps the bytes in a heap manager, sends it with two callbacks
// and waits for the answer. On the loop's thread config_self_context_thread parses the bytes, has
// GLFW set up and binds the context through m_closure_make_current. The two sides share the static
// window pointer, which the caller reads only after an answer of 0.
std::int32_t plugin_g_window_pump_40_0_command_send_basic_init(void* opaque,
                                                               std::int32_t (*init)(void*),
                                                               std::int32_t (*make_current)(void*),
                                                               void** response_slot);
std::int32_t plugin_g_window_pump_40_1_manager_send_receive_poll_event(
    void* opaque, std::int32_t (*poll)(void*), std::uint64_t interval_micros);
}

namespace {

using L = WindowPumpLogger;
using OpenGlFaceGenericVersion = vudo_google_proto::generic_shared::defined_window_option::
    face_version_config::face_version_category_config::OpenGlFaceGenericVersion;

// The negative answers cannot be mistaken for GLFW's error codes, which are positive.
constexpr std::int32_t kEmptyRequestBytes = -1004;
constexpr std::int32_t kRequestNotParsed = -1006;
constexpr std::int32_t kWindowMissing = -13;
// In microseconds: 1,000,000 is one second between polls.
constexpr std::uint64_t kPollIntervalMicros = 1'000'000;

std::uintptr_t loop_address_of(const void* pointer) {
    return reinterpret_cast<std::uintptr_t>(pointer);
}

}  // namespace

// Once set it is not replaced, so the first window serves all later requests. A failed set-up
// leaves it null, and the next request can try again with its own version.
GLFWwindow* ContextLoopManager::m_context_window_pointer = nullptr;

// The first failure decides the answer: the send, then the initialisation or the wait for it, then
// a missing window. Without a slot the pointer is not looked at, and 0 rests on the loop's answer
// alone.
std::int32_t ContextLoopManager::m_closure_init_window(const std::uint8_t* bytes,
                                                       std::size_t length, void** window_slot) {
    // Null bytes count as empty: the initialisation refuses them with -1004. The manager lives
    // until the initialisation has read it, which may be after this call gave up waiting.
    auto* manager = new ContextLoopManager(bytes ? std::vector<std::uint8_t>(bytes, bytes + length)
                                                 : std::vector<std::uint8_t>{});
    void* response = nullptr;
    const std::int32_t sent = plugin_g_window_pump_40_0_command_send_basic_init(
        manager, &ContextLoopManager::config_self_context_thread,
        &ContextLoopManager::m_closure_make_current, &response);
    // A refused send is taken to mean that the loop will not run this manager, so it is freed
    // here. After a 0 it belongs to config_self_context_thread, and a delete on this side would
    // free it twice.
    if (sent != 0) {
        delete manager;
        L::print_window_pump_log_error(
            fmt::format("command_context_loop_40_0_command_send_basic_init err: {}", sent));
        return sent;
    }
    const std::uint64_t deadline_seconds =
        ContextSharedElementWindowAnswerDeadline::once_cell_element_arc_default()
            ->m_deadline_seconds;
    // The setting is in seconds and the wait in microseconds: the default 30 becomes 30,000,000.
    const std::int32_t answer = vudo_image_debugger::CommandLoopExport::
        command_context_loop_40_2_command_receive_response_within(response,
                                                                  deadline_seconds * 1'000'000);
    L::print_window_pump_log_info(
        "plugin_g_window_pump_40_1_manager_send_receive_poll_event start");
    // Sent before the answer is tested, so a creation that gave up waiting still asks for polling,
    // and a window made later gets its events handled. The opaque pointer can be null because the
    // poll does not read it, and a failure here is only logged.
    const std::int32_t polled = plugin_g_window_pump_40_1_manager_send_receive_poll_event(
        nullptr, &ContextLibraryLogic::plugin_m_context_logic_23_poll_wait_event,
        kPollIntervalMicros);
    L::print_window_pump_log_info(fmt::format(
        "plugin_g_window_pump_40_1_manager_send_receive_poll_event end, result: {}", polled));
    if (answer != 0) {
        L::print_window_pump_log_error(fmt::format("m_closure_init_window err: {}", answer));
        return answer;
    }
    if (window_slot) {
        *window_slot = m_context_window_pointer;
        if (!m_context_window_pointer) {
            L::print_window_pump_log_error("m_closure_init_window output pointer null");
            return kWindowMissing;
        }
    }
    return 0;
}

// Answers the make-current result when there is a window, else the set-up's code. The window test
// comes before the parse, so the bytes matter only until a window exists.
std::int32_t ContextLoopManager::config_self_context_thread(void* pointer) {
    // Each manager runs here once and ends with this call; later make-current calls get its
    // address only to test it.
    const std::unique_ptr<ContextLoopManager> owned(static_cast<ContextLoopManager*>(pointer));
    const std::vector<std::uint8_t>& bytes = owned->m_bytes;
    // The first window wins: a later request for another version, or even an empty one, gets 0 and
    // changes nothing.
    if (m_context_window_pointer) {
        L::print_window_pump_log_warn(
            fmt::format("config_self_context_thread has already init, return {}", 0));
        return 0;
    }
    // Parsed as generated classes parse: a request without one of its four required fields
    // makes no window.
    OpenGlFaceGenericVersion request;
    // The size test comes first, so an empty request gets -1004. The bytes FF FF, or a request
    // with the major version alone, get -1006.
    if (bytes.empty() || !vudo_google_proto::merge_whole(request, bytes)) {
        const std::int32_t code = bytes.empty() ? kEmptyRequestBytes : kRequestNotParsed;
        L::print_window_pump_log_error(fmt::format(
            "m_closure_init_window FaceVersionConfig OpenGLFaceGenericVersion err: {}, buffer "
            "size: {}",
            code, bytes.size()));
        return code;
    }
    L::print_window_pump_log_info(fmt::format(
        "config_self_context_thread OpenGLFaceGenericVersion: {}", request.debug_text()));
    // The static pointer itself is the slot, and the set-up writes it only once GLFW has returned
    // a window.
    const std::int32_t made = ContextLibraryLogic::plugin_m_context_logic_20_init_glfw_context(
        &m_context_window_pointer, request.m_version_major, request.m_version_minor,
        request.m_core_profile, request.m_forward_compat);
    L::print_window_pump_log_info(
        fmt::format("plugin_m_context_logic_20_init_glfw_context window pointer: 0x{:X}, return {}",
                    loop_address_of(m_context_window_pointer), made));
    // Goes by the pointer and not by the returned code: a dock icon error gives a nonzero code
    // although the window exists, and the context must still be made current.
    if (m_context_window_pointer) {
        const std::int32_t current = m_closure_make_current(pointer);
        if (current != 0) {
            L::print_window_pump_log_error(
                fmt::format("ContextLoopManager::m_closure_make_current err: {}", current));
        }
        return current;
    }
    L::print_window_pump_log_error(fmt::format(
        "plugin_m_context_logic_20_init_glfw_context error, code: {}, window pointer: 0x{:X}", made,
        0));
    return made;
}

// Has to run on the loop's thread, since GLFW's current context belongs to one thread. The pointer
// is compared with null and not followed, because its manager may already be gone. A null pointer
// answers -1 and a missing window -2.
std::int32_t ContextLoopManager::m_closure_make_current(void* pointer) {
    if (!pointer) {
        L::print_window_pump_log_error("m_closure_make_current null");
        return -1;
    }
    if (!m_context_window_pointer) {
        L::print_window_pump_log_error("m_closure_make_current window null");
        return -2;
    }
    const std::int32_t made = ContextLibraryLogic::plugin_m_context_logic_21_make_context_current(
        m_context_window_pointer);
    if (made != 0) {
        L::print_window_pump_log_error(fmt::format(
            "m_closure_make_current plugin_m_context_logic_21_make_context_current err: {}", made));
    }
    return made;
}
