#include "minidump_writer.hpp"

#include <cpuid.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>

#include "proc_threads.hpp"
#include "vudo_crash_collection/minidump_format.hpp"

namespace vudo_crash_collection::detail {

namespace md = vudo_crash_collection::minidump;

namespace {

constexpr std::uint64_t kStackLimit = 64 * 1024;
constexpr std::uint64_t kRedZone = 128;
constexpr std::uint64_t kInstructionWindow = 256;

void put16(MmapBuffer& out, std::size_t at, std::uint16_t v) {
    std::memcpy(out.data() + at, &v, 2);
}
void put32(MmapBuffer& out, std::size_t at, std::uint32_t v) {
    std::memcpy(out.data() + at, &v, 4);
}
void put64(MmapBuffer& out, std::size_t at, std::uint64_t v) {
    std::memcpy(out.data() + at, &v, 8);
}

// Zeroed room for `size` bytes at the next multiple of `alignment`; returns its RVA.
std::uint32_t reserve_block(MmapBuffer& out, std::size_t size, std::size_t alignment = 8) {
    out.align(alignment);
    const std::size_t at = out.size();
    out.resize(at + size);
    return static_cast<std::uint32_t>(at);
}

std::uint32_t append_block(MmapBuffer& out, const void* bytes, std::size_t size) {
    const std::uint32_t rva = reserve_block(out, size);
    if (!out.failed()) std::memcpy(out.data() + rva, bytes, size);
    return rva;
}

void push16(MmapBuffer& out, std::uint16_t unit) { out.append(&unit, 2); }

// A length-prefixed UTF-16LE string made from UTF-8 text; invalid bytes become U+FFFD.
std::uint32_t append_string(MmapBuffer& out, std::string_view utf8) {
    const std::uint32_t rva = reserve_block(out, 4, 4);
    const std::size_t first = out.size();
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        std::uint32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else {
            const std::size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
            if (need && i + need <= utf8.size()) {
                std::uint32_t v = b & (0xFF >> (need + 1));
                std::size_t k = 1;
                for (; k < need && (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80; ++k)
                    v = v << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
                const std::uint32_t least = need == 2 ? 0x80 : need == 3 ? 0x800 : 0x10000;
                if (k == need && v >= least && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) {
                    cp = v;
                    len = need;
                }
            }
        }
        if (cp >= 0x10000) {
            push16(out, static_cast<std::uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            push16(out, static_cast<std::uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            push16(out, static_cast<std::uint16_t>(cp));
        }
        i += len;
    }
    const auto bytes = static_cast<std::uint32_t>(out.size() - first);
    push16(out, 0);
    if (!out.failed()) put32(out, rva, bytes);
    return rva;
}

void put_location(MmapBuffer& out, std::size_t at, std::uint32_t size, std::uint32_t rva) {
    put32(out, at, size);
    put32(out, at + 4, rva);
}

void put_memory_descriptor(MmapBuffer& out, std::size_t at, std::uint64_t start, std::uint32_t size,
                           std::uint32_t rva) {
    put64(out, at, start);
    put_location(out, at + 8, size, rva);
}

// The x86-64 context of the crashed thread, from the signal's user context.
void put_full_context(MmapBuffer& out, std::size_t at, const CrashCpuState& cpu) {
    namespace off = md::context_offset;
    const greg_t* g = cpu.context.uc_mcontext.gregs;
    std::uint32_t flags = md::kContextControl | md::kContextInteger | md::kContextSegments;
    if (cpu.has_fpstate) flags |= md::kContextFloatingPoint;
    put32(out, at + off::kContextFlags, flags);
    const auto csgsfs = static_cast<std::uint64_t>(g[REG_CSGSFS]);
    put16(out, at + off::kSegCs, static_cast<std::uint16_t>(csgsfs & 0xFFFF));
    put16(out, at + off::kSegCs + 6, static_cast<std::uint16_t>((csgsfs >> 32) & 0xFFFF));  // fs
    put16(out, at + off::kSegCs + 8, static_cast<std::uint16_t>((csgsfs >> 16) & 0xFFFF));  // gs
    put32(out, at + off::kEFlags, static_cast<std::uint32_t>(g[REG_EFL]));
    // Context order: rax, rcx, rdx, rbx, rsp, rbp, rsi, rdi, r8 .. r15.
    const int order[16] = {REG_RAX, REG_RCX, REG_RDX, REG_RBX, REG_RSP, REG_RBP, REG_RSI, REG_RDI,
                           REG_R8,  REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15};
    for (int i = 0; i < 16; ++i)
        put64(out, at + off::kRax + 8 * static_cast<std::size_t>(i),
              static_cast<std::uint64_t>(g[order[i]]));
    put64(out, at + off::kRip, static_cast<std::uint64_t>(g[REG_RIP]));
    if (cpu.has_fpstate) {
        put32(out, at + off::kMxCsr, cpu.fpstate.mxcsr);
        static_assert(sizeof(cpu.fpstate) == 512);
        std::memcpy(out.data() + at + off::kFxSave, &cpu.fpstate, 512);
    }
}

void put_control_context(MmapBuffer& out, std::size_t at, std::uint64_t sp, std::uint64_t pc) {
    namespace off = md::context_offset;
    put32(out, at + off::kContextFlags, md::kContextControl);
    put64(out, at + off::kRax + 8 * 4, sp);
    put64(out, at + off::kRip, pc);
}

bool ranges_overlap(std::uint64_t a, std::uint64_t a_size, std::uint64_t b, std::uint64_t b_size) {
    return a < b + b_size && b < a + a_size;
}

// Copies process memory [start, start + size) into the dump; the record of what was read.
MemoryRecord append_memory(const MinidumpInput& input, MmapBuffer& out, std::uint64_t start,
                           std::uint64_t size) {
    MemoryRecord record;
    const std::uint32_t rva = reserve_block(out, size, 16);
    if (out.failed()) return record;
    const std::size_t got = input.process->read_memory(start, out.data() + rva, size);
    out.resize(rva + got);
    if (got == 0) return record;
    record.start = start;
    record.rva = rva;
    record.size = static_cast<std::uint32_t>(got);
    return record;
}

const CrashCpuState* saved_context(const MinidumpInput& in, pid_t tid) {
    for (std::size_t i = 0; i < in.other_count; ++i) {
        const SavedThreadContext& t = in.others[i];
        if (t.tid == tid && __atomic_load_n(&t.saved, __ATOMIC_ACQUIRE) == 1) return &t.cpu;
    }
    return nullptr;
}

// The readable mapping that holds `address` or, when the address lies in a guard page or the
// gap below a stack (a thread that overflowed its stack), the next one above it.
const MapsLine* stack_mapping(const MmapArray<MapsLine>& lines, std::uint64_t address) {
    const MapsLine* at = find_mapping(lines, address);
    if (at && at->readable) return at;
    const MapsLine* above = nullptr;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const MapsLine& line = lines[i];
        if (line.start > address && line.start - address <= kStackLimit && line.readable &&
            (!above || line.start < above->start))
            above = &line;
    }
    return above;
}

// The stack above `sp` within its mapping, the red zone included, up to the limit, and below
// `strings_start`: the argument and environment strings at the top of the main thread's stack
// never reach a dump.
MemoryRecord append_stack(const MinidumpInput& input, const MinidumpScratch& scratch,
                          MmapBuffer& out, std::uint64_t sp, std::uint64_t strings_start) {
    const MapsLine* mapping = stack_mapping(scratch.lines, sp);
    if (!mapping) return {};
    std::uint64_t start = sp > kRedZone ? (sp - kRedZone) & ~std::uint64_t{0xF} : 0;
    if (start < mapping->start) start = mapping->start;
    std::uint64_t end = start + kStackLimit;
    if (end > mapping->end) end = mapping->end;
    if (strings_start > mapping->start && strings_start < mapping->end) {
        if (start >= strings_start) return {};
        if (end > strings_start) end = strings_start;
    }
    return append_memory(input, out, start, end - start);
}

std::uint64_t field_value(std::string_view text, int index) {
    // Fields of /proc/<pid>/stat after the command name in parentheses; field 3 is the state.
    const std::size_t close = text.rfind(')');
    if (close == std::string_view::npos) return 0;
    std::size_t at = close + 2;
    for (int field = 3; field < index && at < text.size(); ++field) {
        at = text.find(' ', at);
        if (at == std::string_view::npos) return 0;
        ++at;
    }
    std::uint64_t v = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        v = v * 10 + static_cast<std::uint64_t>(text[at] - '0');
    return v;
}

std::uint64_t boot_time(MmapBuffer& scratch) {
    const int fd = ::open("/proc/stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const bool ok = read_fd_to_end(fd, scratch);
    ::close(fd);
    if (!ok) return 0;
    const std::string_view text = scratch.view();
    const std::size_t at = text.find("\nbtime ");
    if (at == std::string_view::npos) return 0;
    std::uint64_t v = 0;
    for (std::size_t i = at + 7; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        v = v * 10 + static_cast<std::uint64_t>(text[i] - '0');
    return v;
}

void append_misc_info(const MinidumpInput& input, MinidumpScratch& scratch, MmapBuffer& out,
                      std::uint32_t& rva) {
    rva = reserve_block(out, md::kMiscInfoSize, 4);
    if (out.failed()) return;
    put32(out, rva, md::kMiscInfoSize);
    put32(out, rva + 8, static_cast<std::uint32_t>(input.process->pid()));
    std::uint32_t flags = md::kMiscProcessId;
    const long ticks = input.facts->clock_ticks > 0 ? input.facts->clock_ticks : 100;
    if (input.process->read_file("stat", scratch.text)) {
        const std::string_view stat = scratch.text.view();
        const std::uint64_t user = field_value(stat, 14);
        const std::uint64_t kernel = field_value(stat, 15);
        const std::uint64_t started = field_value(stat, 22);
        const std::uint64_t boot = boot_time(scratch.status);
        put32(out, rva + 12,
              static_cast<std::uint32_t>(boot + started / static_cast<std::uint64_t>(ticks)));
        put32(out, rva + 16, static_cast<std::uint32_t>(user / static_cast<std::uint64_t>(ticks)));
        put32(out, rva + 20,
              static_cast<std::uint32_t>(kernel / static_cast<std::uint64_t>(ticks)));
        flags |= md::kMiscProcessTimes;
    }
    put32(out, rva + 4, flags);
}

void append_system_info(const SystemFacts& facts, MmapBuffer& out, std::uint32_t& rva) {
    rva = reserve_block(out, md::kSystemInfoSize, 4);
    if (out.failed()) return;
    const std::uint32_t family = (facts.cpu_version >> 8) & 0xF;
    const std::uint32_t ext_family = (facts.cpu_version >> 20) & 0xFF;
    std::uint32_t model = (facts.cpu_version >> 4) & 0xF;
    if (family == 6 || family == 0xF) model |= ((facts.cpu_version >> 16) & 0xF) << 4;
    put16(out, rva, md::kArchitectureAmd64);
    put16(out, rva + 2, static_cast<std::uint16_t>(family == 0xF ? family + ext_family : family));
    put16(out, rva + 4, static_cast<std::uint16_t>(model << 8 | (facts.cpu_version & 0xF)));
    out.data()[rva + 6] =
        static_cast<std::uint8_t>(facts.processor_count > 255 ? 255 : facts.processor_count);
    // Kernel release "major.minor.build...".
    std::uint32_t parts[3] = {};
    const char* c = facts.names.release;
    for (int i = 0; i < 3 && *c; ++i) {
        for (; *c >= '0' && *c <= '9'; ++c)
            parts[i] = parts[i] * 10 + static_cast<std::uint32_t>(*c - '0');
        if (*c != '.') break;
        ++c;
    }
    put32(out, rva + 8, parts[0]);
    put32(out, rva + 12, parts[1]);
    put32(out, rva + 16, parts[2]);
    put32(out, rva + 20, md::kPlatformLinux);
    for (int i = 0; i < 3; ++i)
        put32(out, rva + 32 + 4 * static_cast<std::size_t>(i), facts.cpu_vendor[i]);
    put32(out, rva + 44, facts.cpu_version);
    put32(out, rva + 48, facts.cpu_features);
    put32(out, rva + 52, facts.cpu_amd_features);
    // The CSD version: the kernel's release and version texts.
    char csd[2 * sizeof facts.names.release + 2];
    const std::size_t release = strnlen(facts.names.release, sizeof facts.names.release);
    const std::size_t version = strnlen(facts.names.version, sizeof facts.names.version);
    std::memcpy(csd, facts.names.release, release);
    csd[release] = ' ';
    std::memcpy(csd + release + 1, facts.names.version, version);
    const std::uint32_t string_rva =
        append_string(out, std::string_view(csd, release + 1 + version));
    if (!out.failed()) put32(out, rva + 24, string_rva);
}

}  // namespace

SystemFacts SystemFacts::collect() {
    SystemFacts facts;
    uname(&facts.names);
    unsigned a, b, c, d;
    if (__get_cpuid(0, &a, &b, &c, &d)) {
        facts.cpu_vendor[0] = b;
        facts.cpu_vendor[1] = d;
        facts.cpu_vendor[2] = c;
    }
    if (__get_cpuid(1, &a, &b, &c, &d)) {
        facts.cpu_version = a;
        facts.cpu_features = d;
    }
    if (__get_cpuid(0x80000001, &a, &b, &c, &d)) facts.cpu_amd_features = d;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        facts.processor_count = static_cast<std::uint32_t>(CPU_COUNT(&set));
    facts.clock_ticks = sysconf(_SC_CLK_TCK);
    return facts;
}

bool write_minidump(const MinidumpInput& input, MinidumpScratch& scratch, MmapBuffer& out,
                    MmapBuffer& error) {
    error.clear();
    out.clear();
    if (!input.process || !input.process->is_open()) {
        error.append("minidump writer: the process is not open");
        return false;
    }
    SystemFacts local_facts;
    const SystemFacts* facts = input.facts;
    if (!facts) {
        local_facts = SystemFacts::collect();
        facts = &local_facts;
    }
    MinidumpInput in = input;
    in.facts = facts;

    if (!input.process->read_file("maps", scratch.maps)) {
        error.append("minidump writer: cannot read /proc/")
            .dec(static_cast<std::uint64_t>(input.process->pid()));
        error.append("/maps, errno ").dec(static_cast<std::uint64_t>(errno));
        return false;
    }
    const std::string_view maps = scratch.maps.view();
    if (!parse_maps(maps, scratch.lines) ||
        !collect_modules(*input.process, maps, scratch.lines, scratch.modules)) {
        error.append("minidump writer: out of memory while reading the memory map");
        return false;
    }
    if (!list_threads(*input.process, scratch.tids)) {
        error.append("minidump writer: cannot list the threads of process ")
            .dec(static_cast<std::uint64_t>(input.process->pid()));
        return false;
    }

    const std::uint32_t stream_count = in.has_exception ? 10 : 9;
    out.resize(md::kHeaderSize + stream_count * md::kDirectoryEntrySize);
    std::uint32_t stream_types[10];
    std::uint32_t stream_rvas[10];
    std::uint32_t stream_sizes[10];
    std::uint32_t streams = 0;
    auto add_stream = [&](std::uint32_t type, std::uint32_t rva, std::uint32_t size) {
        stream_types[streams] = type;
        stream_rvas[streams] = rva;
        stream_sizes[streams] = size;
        ++streams;
    };

    // Where the argument and environment strings begin (/proc/<pid>/stat fields 48 to 51: the
    // arguments' start and end, the environment's start and end); 0 when unknown.
    std::uint64_t strings_start = 0;
    if (input.process->read_file("stat", scratch.text)) {
        const std::string_view stat = scratch.text.view();
        for (const int field : {48, 50}) {
            const std::uint64_t at = field_value(stat, field);
            if (at && (!strings_start || at < strings_start)) strings_start = at;
        }
    }

    // Contexts and stacks of the threads.
    scratch.threads.clear();
    scratch.memory.clear();
    std::uint32_t crash_context_rva = 0;
    std::uint64_t crash_pc = 0;
    for (pid_t tid : scratch.tids) {
        if (tid == in.left_out_thread) continue;
        ThreadRecord thread;
        thread.tid = tid;
        thread.context_rva = reserve_block(out, md::kContextAmd64Size, 16);
        if (out.failed()) break;
        std::uint64_t sp = 0;
        std::uint64_t pc = 0;
        const CrashCpuState* cpu = tid == in.requesting_thread ? in.cpu : saved_context(in, tid);
        if (cpu) {
            put_full_context(out, thread.context_rva, *cpu);
            sp = static_cast<std::uint64_t>(cpu->context.uc_mcontext.gregs[REG_RSP]);
            pc = static_cast<std::uint64_t>(cpu->context.uc_mcontext.gregs[REG_RIP]);
        } else if (blocked_thread_pointers(*in.process, tid, scratch.text, sp, pc)) {
            put_control_context(out, thread.context_rva, sp, pc);
        } else {
            put32(out, thread.context_rva + md::context_offset::kContextFlags, md::kContextAmd64);
        }
        if (tid == in.requesting_thread) {
            crash_context_rva = thread.context_rva;
            crash_pc = pc;
        }
        if (sp) {
            const MemoryRecord stack = append_stack(in, scratch, out, sp, strings_start);
            thread.stack_start = stack.start;
            thread.stack_rva = stack.rva;
            thread.stack_size = stack.size;
            if (stack.size) scratch.memory.push_back(stack);
        }
        scratch.threads.push_back(thread);
    }
    // The code around the crashed instruction, unless a stack already holds it.
    if (crash_pc > kInstructionWindow / 2) {
        const std::uint64_t start = crash_pc - kInstructionWindow / 2;
        bool overlaps = false;
        for (const MemoryRecord& m : scratch.memory)
            overlaps = overlaps || ranges_overlap(start, kInstructionWindow, m.start, m.size);
        if (!overlaps) {
            const MapsLine* mapping = find_mapping(scratch.lines, crash_pc);
            if (mapping) {
                std::uint64_t s = start < mapping->start ? mapping->start : start;
                std::uint64_t e = start + kInstructionWindow > mapping->end
                                      ? mapping->end
                                      : start + kInstructionWindow;
                const MemoryRecord code = append_memory(in, out, s, e - s);
                if (code.size) scratch.memory.push_back(code);
            }
        }
    }

    // Thread list.
    {
        const std::uint32_t count = static_cast<std::uint32_t>(scratch.threads.size());
        const std::uint32_t size = 4 + count * md::kThreadEntrySize;
        const std::uint32_t rva = reserve_block(out, size, 8);
        if (!out.failed()) {
            put32(out, rva, count);
            for (std::uint32_t i = 0; i < count; ++i) {
                const ThreadRecord& t = scratch.threads[i];
                const std::size_t at = rva + 4 + i * md::kThreadEntrySize;
                put32(out, at, static_cast<std::uint32_t>(t.tid));
                put_memory_descriptor(out, at + 24, t.stack_start, t.stack_size, t.stack_rva);
                put_location(out, at + 40, md::kContextAmd64Size, t.context_rva);
            }
        }
        add_stream(md::kThreadListStream, rva, size);
    }
    // Memory list.
    {
        const std::uint32_t count = static_cast<std::uint32_t>(scratch.memory.size());
        const std::uint32_t size = 4 + count * md::kMemoryDescriptorSize;
        const std::uint32_t rva = reserve_block(out, size, 8);
        if (!out.failed()) {
            put32(out, rva, count);
            for (std::uint32_t i = 0; i < count; ++i) {
                const MemoryRecord& m = scratch.memory[i];
                put_memory_descriptor(out, rva + 4 + i * md::kMemoryDescriptorSize, m.start, m.size,
                                      m.rva);
            }
        }
        add_stream(md::kMemoryListStream, rva, size);
    }
    // System information.
    {
        std::uint32_t rva = 0;
        append_system_info(*facts, out, rva);
        add_stream(md::kSystemInfoStream, rva, md::kSystemInfoSize);
    }
    // Module list: names and CodeView records first, then the entries that point at them.
    {
        const std::uint32_t count = static_cast<std::uint32_t>(scratch.modules.size());
        scratch.rvas.clear();
        for (std::uint32_t i = 0; i < count && !out.failed(); ++i) {
            const ModuleInfo& m = scratch.modules[i];
            scratch.rvas.push_back(append_string(out, maps.substr(m.path_offset, m.path_length)));
            std::uint8_t cv[4 + sizeof m.build_id];
            std::memcpy(cv, &md::kCvSignatureElfBuildId, 4);
            std::memcpy(cv + 4, m.build_id, m.build_id_length);
            scratch.rvas.push_back(m.build_id_length ? append_block(out, cv, 4 + m.build_id_length)
                                                     : 0);
        }
        const std::uint32_t size = 4 + count * md::kModuleEntrySize;
        const std::uint32_t rva = reserve_block(out, size, 8);
        if (!out.failed() && !scratch.rvas.failed()) {
            put32(out, rva, count);
            for (std::uint32_t i = 0; i < count; ++i) {
                const ModuleInfo& m = scratch.modules[i];
                const std::size_t at = rva + 4 + i * md::kModuleEntrySize;
                put64(out, at, m.base);
                put32(out, at + 8, static_cast<std::uint32_t>(m.end - m.base));
                put32(out, at + 20, scratch.rvas[2 * i]);
                put32(out, at + 24, md::kFixedFileInfoSignature);
                if (m.build_id_length)
                    put_location(out, at + md::kModuleCvRecordOffset, 4 + m.build_id_length,
                                 scratch.rvas[2 * i + 1]);
            }
        }
        add_stream(md::kModuleListStream, rva, size);
    }
    // Miscellaneous information.
    {
        std::uint32_t rva = 0;
        append_misc_info(in, scratch, out, rva);
        add_stream(md::kMiscInfoStream, rva, md::kMiscInfoSize);
    }
    // Breakpad information: which thread wrote the dump and which one asked for it.
    {
        const std::uint32_t rva = reserve_block(out, md::kBreakpadInfoSize, 4);
        if (!out.failed()) {
            std::uint32_t validity = 0;
            if (in.dump_thread) validity |= md::kBreakpadDumpThreadValid;
            if (in.requesting_thread) validity |= md::kBreakpadRequestingThreadValid;
            put32(out, rva, validity);
            put32(out, rva + 4, static_cast<std::uint32_t>(in.dump_thread));
            put32(out, rva + 8, static_cast<std::uint32_t>(in.requesting_thread));
        }
        add_stream(md::kBreakpadInfoStream, rva, md::kBreakpadInfoSize);
    }
    // Thread names.
    {
        const std::uint32_t count = static_cast<std::uint32_t>(scratch.threads.size());
        scratch.rvas.clear();
        for (std::uint32_t i = 0; i < count && !out.failed(); ++i) {
            thread_name(*in.process, scratch.threads[i].tid, scratch.text);
            scratch.rvas.push_back(append_string(out, scratch.text.view()));
        }
        const std::uint32_t size = 4 + count * md::kThreadNameEntrySize;
        const std::uint32_t rva = reserve_block(out, size, 8);
        if (!out.failed() && !scratch.rvas.failed()) {
            put32(out, rva, count);
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::size_t at = rva + 4 + i * md::kThreadNameEntrySize;
                put32(out, at, static_cast<std::uint32_t>(scratch.threads[i].tid));
                put64(out, at + 4, scratch.rvas[i]);
            }
        }
        add_stream(md::kThreadNamesStream, rva, size);
    }
    // The memory map and the process status as text, for Linux-aware readers.
    add_stream(md::kLinuxMapsStream, append_block(out, maps.data(), maps.size()),
               static_cast<std::uint32_t>(maps.size()));
    if (!input.process->read_file("status", scratch.status)) scratch.status.clear();
    add_stream(md::kLinuxProcStatusStream,
               append_block(out, scratch.status.data(), scratch.status.size()),
               static_cast<std::uint32_t>(scratch.status.size()));
    // The exception, as the last stream.
    if (in.has_exception) {
        const std::uint32_t rva = reserve_block(out, md::kExceptionStreamSize, 8);
        if (!out.failed()) {
            put32(out, rva, static_cast<std::uint32_t>(in.requesting_thread));
            put32(out, rva + 8, in.exception_code);
            put32(out, rva + 12, in.exception_flags);
            put64(out, rva + 24, in.exception_address);
            if (crash_context_rva)
                put_location(out, rva + 160, md::kContextAmd64Size, crash_context_rva);
        }
        add_stream(md::kExceptionStream, rva, md::kExceptionStreamSize);
    }

    if (out.failed() || scratch.threads.failed() || scratch.memory.failed()) {
        error.append("minidump writer: out of memory while writing the dump");
        return false;
    }
    put32(out, 0, md::kSignature);
    put32(out, 4, md::kVersion);
    put32(out, 8, streams);
    put32(out, 12, md::kHeaderSize);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    put32(out, 20, static_cast<std::uint32_t>(now.tv_sec));
    for (std::uint32_t i = 0; i < streams; ++i) {
        const std::size_t at = md::kHeaderSize + i * md::kDirectoryEntrySize;
        put32(out, at, stream_types[i]);
        put_location(out, at + 4, stream_sizes[i], stream_rvas[i]);
    }
    return true;
}

}  // namespace vudo_crash_collection::detail
