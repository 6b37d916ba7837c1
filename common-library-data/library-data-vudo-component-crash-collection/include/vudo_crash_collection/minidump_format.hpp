#pragma once
// The minidump file format as our writer produces it (x86-64 Linux), and how the crash
// context record maps onto it. Shared by the writer and by code that reads our dumps back.
//
// All numbers are little-endian. Records are packed: the writer serialises field by field at
// the byte offsets given here, so no C++ layout or padding rule is involved.

#include <cstdint>

namespace vudo_crash_collection::minidump {

// File header (32 bytes): signature, version, stream count, directory RVA, checksum,
// time stamp (seconds since 1970), flags (u64).
inline constexpr std::uint32_t kSignature = 0x504D444D;  // "MDMP"
inline constexpr std::uint32_t kVersion = 0xA793;
inline constexpr std::uint32_t kHeaderSize = 32;
// One directory entry (12 bytes): stream type, data size, RVA.
inline constexpr std::uint32_t kDirectoryEntrySize = 12;

enum StreamType : std::uint32_t {
    kThreadListStream = 3,
    kModuleListStream = 4,
    kMemoryListStream = 5,
    kExceptionStream = 6,
    kSystemInfoStream = 7,
    kMiscInfoStream = 15,
    kThreadNamesStream = 24,
    // Streams of the Breakpad family that Linux readers (lldb among them) understand.
    kBreakpadInfoStream = 0x47670001,
    kLinuxProcStatusStream = 0x47670004,
    kLinuxMapsStream = 0x47670009,
};

// Thread list: u32 count, then per thread (48 bytes): thread id, suspend count, priority
// class, priority (u32 each), TEB (u64), stack memory descriptor (16), context location (8).
inline constexpr std::uint32_t kThreadEntrySize = 48;
// Memory descriptor (16 bytes): start address (u64), data size (u32), RVA (u32).
inline constexpr std::uint32_t kMemoryDescriptorSize = 16;

// Module entry (108 bytes): base (u64), size, checksum, time stamp, name RVA (u32 each),
// fixed file information (52), CodeView record location (8), misc record location (8),
// two reserved u64.
inline constexpr std::uint32_t kModuleEntrySize = 108;
inline constexpr std::uint32_t kModuleCvRecordOffset = 76;
inline constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
// CodeView record of an ELF module: this signature ("BpEL"), then the GNU build id bytes.
inline constexpr std::uint32_t kCvSignatureElfBuildId = 0x4270454C;

// Strings: u32 byte length (without terminator), UTF-16LE code units, a 16-bit terminator.

// System information (56 bytes): architecture, level, revision (u16 each), processor count,
// product type (u8 each), major, minor, build, platform, CSD version string RVA (u32 each),
// suite mask, reserved (u16 each), then the x86 CPU information (24 bytes): vendor
// (3 x u32), version information, feature information, AMD extended features.
inline constexpr std::uint32_t kSystemInfoSize = 56;
inline constexpr std::uint16_t kArchitectureAmd64 = 9;
inline constexpr std::uint32_t kPlatformLinux = 0x8201;

// Miscellaneous information (24 bytes): size, flags, process id, create time, user time,
// kernel time (u32 each; times in seconds).
inline constexpr std::uint32_t kMiscInfoSize = 24;
inline constexpr std::uint32_t kMiscProcessId = 0x1;
inline constexpr std::uint32_t kMiscProcessTimes = 0x2;

// Breakpad information (12 bytes): validity, dump thread id, requesting thread id.
inline constexpr std::uint32_t kBreakpadInfoSize = 12;
inline constexpr std::uint32_t kBreakpadDumpThreadValid = 0x1;
inline constexpr std::uint32_t kBreakpadRequestingThreadValid = 0x2;

// Thread names: u32 count, then per thread (12 bytes): thread id (u32), name RVA (u64).
inline constexpr std::uint32_t kThreadNameEntrySize = 12;

// Exception stream (168 bytes): thread id, alignment (u32 each); the exception record
// (152 bytes): code, flags (u32), nested record (u64), address (u64), parameter count,
// alignment (u32), 15 parameters (u64); then the thread context location (8).
inline constexpr std::uint32_t kExceptionStreamSize = 168;

// x86-64 thread context (1232 bytes).
inline constexpr std::uint32_t kContextAmd64Size = 1232;
inline constexpr std::uint32_t kContextAmd64 = 0x00100000;
inline constexpr std::uint32_t kContextControl = kContextAmd64 | 0x1;  // ss, rsp, cs, rip, flags
inline constexpr std::uint32_t kContextInteger = kContextAmd64 | 0x2;
inline constexpr std::uint32_t kContextSegments = kContextAmd64 | 0x4;
inline constexpr std::uint32_t kContextFloatingPoint = kContextAmd64 | 0x8;
namespace context_offset {
inline constexpr std::uint32_t kContextFlags = 48;
inline constexpr std::uint32_t kMxCsr = 52;
inline constexpr std::uint32_t kSegCs = 56;  // then ds, es, fs, gs, ss (u16 each)
inline constexpr std::uint32_t kEFlags = 68;
inline constexpr std::uint32_t kRax = 120;  // then rcx, rdx, rbx, rsp, rbp, rsi, rdi, r8..r15
inline constexpr std::uint32_t kRip = 248;
inline constexpr std::uint32_t kFxSave = 256;  // 512 bytes in FXSAVE layout
}  // namespace context_offset

// How the crash context record (`ExternCrashStructMacos`) maps onto a dump written in the
// crashed process:
//   task            -> process id (misc information, /proc status)
//   thread          -> thread id of the exception stream and Breakpad requesting thread;
//                      the thread whose context is the signal's context
//   handler_thread  -> Breakpad dump thread; left out of the thread list
//   exception.kind  -> exception code: the signal number
//   exception.code  -> exception flags: the signal's si_code, as its 32-bit pattern
//   exception.sub_code -> exception address: the fault address (si_addr); present only for
//                      signals that the kernel raised (si_code > 0)
// A dump written for a record from another process has no exception stream and leaves the
// record's `thread` out of the thread list.

}  // namespace vudo_crash_collection::minidump
