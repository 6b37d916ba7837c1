#include "dump_saver.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "crash_stamp.hpp"
#include "vudo_crash_collection/crash_log.hpp"

CRASH_FILE()

namespace vudo_crash_collection::detail {

namespace {

void append_os_error(MmapBuffer& out, int code) {
    const char* description = strerrordesc_np(code);
    out.append("Os { code: ").sdec(code).append(", message: ");
    append_debug_quoted(out, description ? description : "Unknown error");
    out.append(" }");
}

}  // namespace

void append_context_text(MmapBuffer& out, const ExternCrashStructMacos& r) {
    out.append("CrashContext {\n    task: ").dec(r.task).append(",\n    thread: ").dec(r.thread);
    out.append(",\n    handler_thread: ").dec(r.handler_thread).append(",\n    exception: ");
    if (!r.exception) {
        out.append("None,\n}");
        return;
    }
    out.append("Some(\n        ExceptionInfo {\n            kind: ").dec(r.exception->kind);
    out.append(",\n            code: ").dec(r.exception->code).append(",\n            subcode: ");
    if (r.exception->subcode)
        out.append("Some(\n                ")
            .dec(*r.exception->subcode)
            .append(",\n            ),\n");
    else
        out.append("None,\n");
    out.append("        },\n    ),\n}");
}

void append_file_prefix(MmapBuffer& out, bool other_process) {
    out.append(other_process ? "other" : "this")
        .push('-')
        .dec(static_cast<std::uint64_t>(getpid()));
}

bool write_record_dump(const DumpSaveRequest& request, DumpSaverBuffers& b,
                       CrashErrorChain& error) {
    const ExternCrashStructMacos& record = *request.record;
    MinidumpInput input;
    input.facts = request.facts;
    ProcSource opened;
    const auto task = static_cast<pid_t>(record.task);
    if (request.own_process && request.own_process->pid() == task) {
        input.process = request.own_process;
    } else if (opened.open(task)) {
        input.process = &opened;
    } else {
        MmapBuffer& e = error.add();
        CRASH_POS(e);
        e.append("minidump writer: cannot open process ").dec(record.task).append(": ");
        append_os_error(e, errno);
        return false;
    }
    if (record.m_other_process) {
        input.left_out_thread = static_cast<pid_t>(record.thread);
    } else {
        input.left_out_thread = static_cast<pid_t>(record.handler_thread);
        input.requesting_thread = static_cast<pid_t>(record.thread);
        input.dump_thread = static_cast<pid_t>(record.handler_thread);
        input.cpu = request.cpu;
        input.others = request.others;
        input.other_count = request.other_count;
        if (record.exception) {
            input.has_exception = true;
            input.exception_code = record.exception->kind;
            input.exception_flags = static_cast<std::uint32_t>(record.exception->code);
            input.exception_address = record.exception->subcode.value_or(0);
        }
    }
    if (write_minidump(input, b.scratch, b.dump, b.writer_error)) return true;
    MmapBuffer& e = error.add();
    CRASH_POS(e);
    e.append(b.writer_error.view());
    return false;
}

bool write_whole_file(const char* path, const void* bytes, std::size_t size,
                      CrashErrorChain& error) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int code = errno;
        MmapBuffer& e = error.add();
        CRASH_POS(e);
        e.append("new_file_result error: ");
        append_os_error(e, code);
        e.append(", path: ").append(path);
        return false;
    }
    const auto* p = static_cast<const char*>(bytes);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int code = n < 0 ? errno : ENOSPC;
            ::close(fd);
            MmapBuffer& e = error.add();
            CRASH_POS(e);
            e.append("write_all error: ");
            append_os_error(e, code);
            e.append(", path: ").append(path);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && errno != EINTR) {
        const int code = errno;
        MmapBuffer& e = error.add();
        CRASH_POS(e);
        e.append("close error: ");
        append_os_error(e, code);
        e.append(", path: ").append(path);
        return false;
    }
    return true;
}

bool save_dump_core(const DumpSaveRequest& request, DumpSaverBuffers& b, std::string_view& written,
                    CrashErrorChain& error) {
    const ExternCrashStructMacos& record = *request.record;
    auto name_file = [&](std::string_view middle, std::string_view suffix) {
        b.path.clear();
        b.path.append(request.log_directory).append("/crash-");
        append_file_prefix(b.path, record.m_other_process);
        b.path.append(middle);
        append_file_stamp(b.path);
        b.path.append(suffix);
    };
    name_file("-", ".dmp");
    b.context_text.clear();
    append_context_text(b.context_text, record);

    b.dump_error.clear();
    if (write_record_dump(request, b, b.dump_error) &&
        write_whole_file(b.path.c_str(), b.dump.data(), b.dump.size(), b.dump_error)) {
        b.text.clear();
        b.text.append("crash thread id: ").append(b.context_text.view());
        b.text.append(", dump file save to: ").append(b.path.view());
        crash_log(CrashLogLevel::kBoth, b.text.view());
        written = {reinterpret_cast<const char*>(b.dump.data()), b.dump.size()};
        return true;
    }

    name_file("-dump-failed-", ".txt");
    b.text.clear();
    b.text.append("crash thread id: ").append(b.context_text.view());
    b.text.append(", crash dump save error, error save to: ").append(b.path.view()).push('\n');
    b.dump_error.render_detailed(b.text);
    crash_log(CrashLogLevel::kBoth, b.text.view());
    if (!write_whole_file(b.path.c_str(), b.text.data(), b.text.size(), error)) return false;
    written = b.text.view();
    return true;
}

}  // namespace vudo_crash_collection::detail
