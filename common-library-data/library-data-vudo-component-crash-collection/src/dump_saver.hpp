#pragma once
// Saving a crash context record's minidump into a log directory, with the failure text file
// in its place when the dump fails. The same steps serve the crash path (prepared buffers,
// no heap) and the ordinary calls of ExternCrashStructMacos.

#include <string_view>

#include "crash_text.hpp"
#include "minidump_writer.hpp"
#include "mmap_buffer.hpp"
#include "proc_source.hpp"
#include "vudo_crash_collection/extern_crash_struct.hpp"

namespace vudo_crash_collection::detail {

struct DumpSaverBuffers {
    MinidumpScratch scratch;
    MmapBuffer dump{1024 * 1024};
    MmapBuffer writer_error{4096};
    MmapBuffer path{8192};
    MmapBuffer context_text{2048};
    MmapBuffer text{16384};
    CrashErrorChain dump_error;
};

struct DumpSaveRequest {
    const ExternCrashStructMacos* record = nullptr;
    const ProcSource* own_process = nullptr;     // this process, opened beforehand
    const CrashCpuState* cpu = nullptr;          // registers of the crashed thread, when known
    const SavedThreadContext* others = nullptr;  // registers of the threads held still
    std::size_t other_count = 0;
    const SystemFacts* facts = nullptr;
    std::string_view log_directory;
};

// The alternate debug form of the crash context ("CrashContext {" ...).
void append_context_text(MmapBuffer& out, const ExternCrashStructMacos& record);

// "this" or "other", "-" and the current process id.
void append_file_prefix(MmapBuffer& out, bool other_process);

// Writes the record's dump into b.dump; on failure the error is in `error`.
bool write_record_dump(const DumpSaveRequest& request, DumpSaverBuffers& b, CrashErrorChain& error);

// Creates or truncates the file and writes the bytes; on failure the error is in `error`.
bool write_whole_file(const char* path, const void* bytes, std::size_t size,
                      CrashErrorChain& error);

// The steps of save_dump_to_disk. On success b.path holds the path of the file written and
// `written` its bytes; on failure `error` holds the file operation's error.
bool save_dump_core(const DumpSaveRequest& request, DumpSaverBuffers& b, std::string_view& written,
                    CrashErrorChain& error);

}  // namespace vudo_crash_collection::detail
