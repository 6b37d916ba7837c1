#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <exception>
#include <optional>
#include <string>

#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_base/logging/base_log_builder.hpp"
#include "vizuzaror_base/registry/process_start_facts.hpp"
#include "vizuzaror_base/settings/context_private_element.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vizuzaror_base/values/debug_format.hpp"
#include "vizuzaror_base/values/utf8_text.hpp"

// The start of a library's private context: its start-up line and its fault hook, which writes
// into the library's log file, so these members sit in the logging layer.

namespace vizuzaror_base {

namespace {

const CrateResult<std::string>& recorded_exec_path() {
    return ProcessStartFacts::once_cell_process_start_facts().m_exec_path;
}

struct ImageSearch {
    const void* address;
    bool found = false;
    bool is_main_program = false;
    std::string name;
};

// Finds the loaded image whose segments hold the address. The main program comes first and has
// an empty name; dladdr would give argv[0] for it, which is neither canonical nor reliable.
std::optional<std::string> read_library_path() {
    ImageSearch search{reinterpret_cast<const void*>(&read_library_path), false, false, {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            auto* s = static_cast<ImageSearch*>(data);
            const auto address = reinterpret_cast<ElfW(Addr)>(s->address);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const auto& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_LOAD) continue;
                const ElfW(Addr) start = info->dlpi_addr + ph.p_vaddr;
                if (address >= start && address < start + ph.p_memsz) {
                    s->found = true;
                    s->is_main_program = info->dlpi_name == nullptr || info->dlpi_name[0] == '\0';
                    if (!s->is_main_program) s->name = info->dlpi_name;
                    return 1;
                }
            }
            return 0;
        },
        &search);
    if (!search.found) return std::nullopt;
    if (search.is_main_program) {
        const auto& exec = recorded_exec_path();
        if (!exec) return std::nullopt;
        return *exec;
    }
    if (Utf8Error::check(search.name)) return std::nullopt;
    return BaseString0Method::s_p_1_std_path(search.name);
}

std::terminate_handler previous_fault_hook = nullptr;

// Reports the fault in this library's log file and on standard output, then hands it to the hook
// that was current before. The previous hook ends the process, so it must come last.
void fault_hook() {
    std::string info = "terminate called";
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            info = std::string("uncaught exception: ") + e.what();
        } catch (...) {
            info = "uncaught exception of unknown type";
        }
    }
    const std::string text = "process: " + std::to_string(::getpid()) + ", hook thread: " +
                             std::to_string(static_cast<unsigned long>(::gettid())) +
                             ", info: " + info;
    BaseLogBuilder::log_message_both_file_console(text);
    if (previous_fault_hook) previous_fault_hook();
    std::abort();
}

std::shared_ptr<const ContextPrivateElement> build_private_context() {
    auto context = std::make_shared<ContextPrivateElement>();
    context->m_current_exec_path = recorded_exec_path();
    if (!context->m_current_exec_path)
        BaseLogBuilder::log_message_to_console(
            context->m_current_exec_path.error()
                .str_back(VIZ_POS_MSG(std::string("exec path error")))
                .detailed());
    context->m_current_library_path = read_library_path();
    BaseLogBuilder::log_message_to_console(
        "process_id: " + std::to_string(::getpid()) +
        ", current thread_id: " + std::to_string(static_cast<unsigned long>(::gettid())) +
        ", context: " + context->debug_text(true) +
        " argument: " + debug_text(ProgramInput::shown_argument_string_vector(), true));
    previous_fault_hook = std::set_terminate(fault_hook);
    return context;
}

}  // namespace

std::shared_ptr<const ContextPrivateElement> ContextPrivateElement::once_cell_default_private() {
    // Per library by design: this static stays private to the library that holds the code.
    static const std::shared_ptr<const ContextPrivateElement> context = build_private_context();
    return context;
}

}  // namespace vizuzaror_base
