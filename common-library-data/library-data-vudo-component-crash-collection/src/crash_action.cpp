#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "crash_handler.hpp"
#include "crash_passer_json.hpp"
#include "crash_text.hpp"
#include "vudo_crash_collection/crash_log.hpp"

CRASH_FILE()

extern char** environ;

namespace vudo_crash_collection::detail {

namespace {

constexpr std::string_view kContextMarker = "\"\\u0002\"";
constexpr std::string_view kPathMarker = "\"\\u0001\"";

std::string_view variable_name(const char* entry) {
    const char* eq = std::strchr(entry, '=');
    return eq ? std::string_view(entry, static_cast<std::size_t>(eq - entry))
              : std::string_view(entry);
}

// The environment's variable names in order, each with its value withheld: values may hold
// secrets, and the crash log is sent with reports.
void append_redacted_environment(CrashPrepared& p) {
    p.environment.clear();
    for (char** e = environ; e && *e; ++e) p.environment.push_back(*e);
    const std::size_t n = p.environment.size();
    for (std::size_t i = 1; i < n; ++i) {
        const char* entry = p.environment[i];
        std::size_t j = i;
        for (; j > 0 && variable_name(p.environment[j - 1]) > variable_name(entry); --j)
            p.environment[j] = p.environment[j - 1];
        p.environment[j] = entry;
    }
    if (n == 0) {
        p.line.append("{}");
        return;
    }
    p.line.append("{\n");
    for (std::size_t i = 0; i < n; ++i) {
        p.line.append("    ");
        append_debug_quoted(p.line, variable_name(p.environment[i]));
        p.line.append(": \"<redacted>\",\n");
    }
    p.line.push('}');
}

void indent(MmapBuffer& out, std::size_t spaces) {
    for (std::size_t i = 0; i < spaces; ++i) out.push(' ');
}

// The crash context object as a four-space indented JSON writer lays it out at `depth`.
void append_context_json(MmapBuffer& out, std::size_t depth, const ExternCrashStructMacos& r) {
    out.append("{\n");
    indent(out, depth + 4);
    out.append("\"task\": ").dec(r.task).append(",\n");
    indent(out, depth + 4);
    out.append("\"thread\": ").dec(r.thread).append(",\n");
    indent(out, depth + 4);
    out.append("\"handler_thread\": ").dec(r.handler_thread).append(",\n");
    indent(out, depth + 4);
    out.append("\"exception\": ");
    if (r.exception) {
        out.append("{\n");
        indent(out, depth + 8);
        out.append("\"kind\": ").dec(r.exception->kind).append(",\n");
        indent(out, depth + 8);
        out.append("\"code\": ").dec(r.exception->code).append(",\n");
        indent(out, depth + 8);
        out.append("\"sub_code\": ");
        if (r.exception->subcode)
            out.dec(*r.exception->subcode);
        else
            out.append("null");
        out.push('\n');
        indent(out, depth + 4);
        out.push('}');
    } else {
        out.append("null");
    }
    out.push('\n');
    indent(out, depth);
    out.push('}');
}

void log_closure_error(CrashPrepared& p, const CrashErrorChain& error) {
    p.line.clear();
    p.line.append("crash_closure error: ");
    error.render_detailed(p.line);
    crash_log(CrashLogLevel::kBoth, p.line.view());
}

}  // namespace

bool prepare_handoff_templates(CrashPrepared& p, std::string& error) {
    const auto& s = p.settings;
    for (std::size_t i = 0; i < p.templates.size(); ++i) {
        const auto kind = default_dsn_enum_vector()[i];
        auto setting = ContextSharedElementCrashPasserStruct::from_record(
            {PasserExtraInfoEnum::from_crash_info("\x01", ExternCrashStructMacos{}),
             CrashPasserExtraInfo::from_dsn(kind, s.versions, s.build)});
        auto json = setting_to_json(setting);
        if (!json) {
            error = json.error().detailed();
            return false;
        }
        (*json)["m_sentry_context_file_path_wrapper"]["m_sentry_context_info"]["CrashContext"]
               ["m_crash_context"] = "\x02";
        auto text = pretty_text(*json);
        if (!text) {
            error = text.error().detailed();
            return false;
        }
        const std::size_t context_at = text->find(kContextMarker);
        const std::size_t path_at = text->find(kPathMarker);
        if (context_at == std::string::npos || path_at == std::string::npos ||
            path_at < context_at) {
            error = "hand-off template without its markers";
            return false;
        }
        HandoffTemplate& t = p.templates[i];
        t.before_context = text->substr(0, context_at);
        t.before_path = text->substr(context_at + kContextMarker.size(),
                                     path_at - context_at - kContextMarker.size());
        t.after_path = text->substr(path_at + kPathMarker.size());
        const std::size_t line_start = t.before_context.rfind('\n') + 1;
        t.context_indent = t.before_context.find_first_not_of(' ', line_start) - line_start;
    }
    auto directory = pretty_text(Json(s.log_directory));
    if (!directory) {
        error = directory.error().detailed();
        return false;
    }
    p.json_directory = directory->substr(0, directory->size() - 1);
    return true;
}

void render_handoff_json(CrashPrepared& p, std::size_t index, const ExternCrashStructMacos& record,
                         std::string_view dump_path) {
    const HandoffTemplate& t = p.templates[index];
    p.json.clear();
    p.json.append(t.before_context);
    append_context_json(p.json, t.context_indent, record);
    p.json.append(t.before_path).append(p.json_directory);
    // The path is the log directory and an ASCII file name that needs no escaping.
    p.json.append(dump_path.substr(p.settings.log_directory.size())).push('"');
    p.json.append(t.after_path);
}

// Makes the directory and its missing parents, as the log directory's getter does, without
// allocating: a log directory removed since crash capture was armed would otherwise lose the
// crash's log line and its dump.
void make_directory_with_parents(std::string_view path) {
    char buffer[PATH_MAX];
    if (path.empty() || path.size() >= sizeof buffer) return;
    std::memcpy(buffer, path.data(), path.size());
    buffer[path.size()] = '\0';
    for (std::size_t i = 1; i < path.size(); ++i) {
        if (buffer[i] != '/') continue;
        buffer[i] = '\0';
        mkdir(buffer, 0777);
        buffer[i] = '/';
    }
    mkdir(buffer, 0777);
}

bool run_crash_action(CrashPrepared& p, const CrashRequest& request) {
    make_directory_with_parents(p.settings.log_directory);
    const pid_t pid = getpid();
    p.line.clear();
    p.line.append("crash info: handle process id: ").dec(static_cast<std::uint64_t>(pid));
    p.line.append(", handle thread id: ").dec(static_cast<std::uint64_t>(p.handler_thread.load()));
    p.line.append(", argument: ");
    append_redacted_environment(p);
    crash_log(CrashLogLevel::kBoth, p.line.view());

    ExternCrashStructMacos record;
    record.task = static_cast<std::uint32_t>(pid);
    record.thread = static_cast<std::uint32_t>(request.thread);
    record.handler_thread = static_cast<std::uint32_t>(p.handler_thread.load());
    ExceptionInfo exception;
    exception.kind = static_cast<std::uint32_t>(request.signal_number);
    exception.code = static_cast<std::uint32_t>(request.info.si_code);
    if (request.info.si_code > 0)
        exception.subcode = reinterpret_cast<std::uintptr_t>(request.info.si_addr);
    record.exception = exception;

    DumpSaveRequest save;
    save.record = &record;
    save.own_process = &p.self;
    save.cpu = &request.cpu;
    save.others = p.parking.slots();
    save.other_count = p.parking.slot_count();
    save.facts = &p.facts;
    save.log_directory = p.settings.log_directory;
    std::string_view written;
    p.error.clear();
    if (!save_dump_core(save, p.saver, written, p.error)) {
        p.wrapped.clear();
        MmapBuffer& e = p.wrapped.add();
        CRASH_POS(e);
        e.append("save_dump_to_disk error: ");
        p.error.render_detailed(e);
        log_closure_error(p, p.wrapped);
        return false;
    }
    const std::string_view dump_path = p.saver.path.view();

    if (!p.launcher) {
        p.line.clear();
        p.line.append("crash_closure error: ").append(p.launcher_error);
        crash_log(CrashLogLevel::kBoth, p.line.view());
        return false;
    }
    // Every destination gets its reporter: one that fails (an unreachable service) keeps no
    // other from reporting; any failure makes the crash not handled.
    bool handled = true;
    for (std::size_t i = 0; i < p.templates.size(); ++i) {
        render_handoff_json(p, i, record, dump_path);
        p.passer_argument.clear();
        p.passer_argument.append("--")
            .append(ContextSharedElementCrashPasserStruct::kConsoleKey)
            .push('=');
        const std::size_t at = p.passer_argument.size();
        p.passer_argument.resize(at + 2 * p.json.size());
        if (!p.passer_argument.failed())
            hex_upper_into(reinterpret_cast<char*>(p.passer_argument.data() + at), p.json.data(),
                           p.json.size());
        p.argv[i][p.passer_slot] = const_cast<char*>(p.passer_argument.c_str());

        SpawnPlan plan;
        plan.program = p.program.c_str();
        plan.argv = p.argv[i].data();
        plan.setup = &p.spawn;
        plan.deadline_ms = static_cast<long>(p.settings.reporter.wait_deadline.count());
        plan.launcher_debug = p.launcher_debug;
        p.error.clear();
        if (!spawn_and_wait(plan, p.error)) {
            log_closure_error(p, p.error);
            handled = false;
        }
    }
    return handled;
}

}  // namespace vudo_crash_collection::detail
