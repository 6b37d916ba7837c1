// Dumps written without a crash: of this process, of another process, into a log directory
// with their file names, and the failure text file that takes a failed dump's place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

#include "crash_test_support.hpp"
#include "vizuzaror_base/texts/date_time.hpp"
#include "vizuzaror_base/values/base_string.hpp"
#include "vudo_crash_collection/extern_crash_struct.hpp"

namespace {

using namespace vudo_crash_collection;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
namespace fs = std::filesystem;

// Writes minidumps of live processes and checks what lands on disk. Each test fills a crash record
// by hand, saves it to a given path or into a directory, and compares the returned bytes, the file
// name or the content; dump content is read as the YAML text that obj2yaml prints. The cases cover
// this process, a forked child, a process that cannot be opened and a directory that cannot be
// written. The helpers below put the running executable's path and thread ids into the form that
// text uses.
std::string self_exe() { return fs::read_symlink("/proc/self/exe").string(); }

// EXPECT is used because a function that returns a value cannot contain ASSERT. When obj2yaml
// fails, its output is still returned, so the caller's own matches run on it. The path goes into
// the command between single quotes and so must not contain one.
std::string yaml_of(const fs::path& dump) {
    int status = 0;
    const std::string yaml =
        crash_test::command_output("obj2yaml '" + dump.string() + "'", &status);
    EXPECT_EQ(status, 0) << yaml;
    return yaml;
}

std::string tid_hex(pid_t tid) { return crash_test::hex_upper(static_cast<unsigned long>(tid)); }

TEST(MinidumpDump, OwnProcessWithExceptionLastAndBuildIds) {
    crash_test::TempDir dir;
    const auto self = static_cast<std::uint32_t>(getpid());
    // The record names the calling thread by its kernel thread id, which the Thread Id check below
    // looks for in the dump.
    const auto caller = static_cast<std::uint32_t>(syscall(SYS_gettid));
    ExternCrashStructMacos record{ExceptionInfo{7, 2, 0x1234}, self, caller, 0, false};
    const fs::path path = dir.path / "own.dmp";
    const auto bytes = record.save_dump_to_disk_with_file_path(path.string());
    ASSERT_TRUE(bytes) << bytes.error().detailed();
    EXPECT_EQ(crash_test::read_text(path), std::string(bytes->begin(), bytes->end()));
    const std::string yaml = yaml_of(path);
    EXPECT_THAT(yaml, HasSubstr("Module Name:     '" + self_exe() + "'"));
    EXPECT_THAT(yaml, HasSubstr("CodeView Record: 4C457042" + crash_test::build_id_of(self_exe())));
    EXPECT_THAT(yaml, HasSubstr("libc.so.6'"));
    EXPECT_THAT(yaml, HasSubstr("Thread Id:       " + tid_hex(static_cast<pid_t>(caller))));
    // Cuts the text from the last stream entry on, so the checks below hold only if the exception
    // stream is written last. With no entry at all, rfind gives npos and substr throws, which
    // fails the test.
    const std::string last = yaml.substr(yaml.rfind("- Type:"));
    EXPECT_THAT(last, HasSubstr("Type:            Exception"));
    EXPECT_THAT(last, HasSubstr("Exception Code:  0x7"));
    EXPECT_THAT(last, HasSubstr("Exception Flags: 0x2"));
    EXPECT_THAT(last, HasSubstr("Exception Address: 0x1234"));
}

TEST(MinidumpDump, WithoutExceptionThereIsNoExceptionStream) {
    crash_test::TempDir dir;
    ExternCrashStructMacos record{std::nullopt, static_cast<std::uint32_t>(getpid()), 0, 0, false};
    const fs::path path = dir.path / "plain.dmp";
    ASSERT_TRUE(record.save_dump_to_disk_with_file_path(path.string()));
    const std::string yaml = yaml_of(path);
    EXPECT_THAT(yaml, HasSubstr("Type:            ThreadList"));
    EXPECT_THAT(yaml, Not(HasSubstr("Type:            Exception")));
}

// The child blocks on the pipe while it is dumped twice, first with record thread 0 and then with
// the child's own thread id. Only the second dump must lack that thread.
TEST(MinidumpDump, AnotherProcessLeavesOutTheRecordsThread) {
    int hold[2];
    ASSERT_EQ(pipe(hold), 0);
    const pid_t child = fork();
    if (child == 0) {
        // Without this close the child would hold a write end itself, and its read would never see
        // the end of the pipe.
        close(hold[1]);
        char c;
        const ssize_t n = read(hold[0], &c, 1);
        // _exit ends the forked copy at once, without running exit handlers or the rest of the
        // tests.
        _exit(n < 0 ? 1 : 0);
    }
    close(hold[0]);
    crash_test::TempDir dir;
    const fs::path kept = dir.path / "kept.dmp";
    const fs::path left = dir.path / "left.dmp";
    ExternCrashStructMacos record{ExceptionInfo{11, 1, 0}, static_cast<std::uint32_t>(child), 0, 0,
                                  true};
    const auto with_thread = record.save_dump_to_disk_with_file_path(kept.string());
    // A forked child has one thread, whose id equals its process id, so this names the child's
    // only thread.
    record.thread = static_cast<std::uint32_t>(child);
    const auto without_thread = record.save_dump_to_disk_with_file_path(left.string());
    // Closing the last write end makes the child's read return 0, and it exits. This comes before
    // the assertions on the dumps, so a failed dump does not leave the child waiting.
    close(hold[1]);
    int status = 0;
    ASSERT_TRUE(crash_test::wait_child(child, std::chrono::seconds(10), status));
    ASSERT_TRUE(with_thread) << with_thread.error().detailed();
    ASSERT_TRUE(without_thread) << without_thread.error().detailed();
    const std::string yaml = yaml_of(kept);
    EXPECT_THAT(yaml, HasSubstr("Thread Id:       " + tid_hex(child)));
    // The record does carry an ExceptionInfo, yet a dump of another process is expected to have no
    // exception stream.
    EXPECT_THAT(yaml, Not(HasSubstr("Type:            Exception")));
    // A tab after "Pid:" is how /proc/<pid>/status spells it, so the dump holds the child's status
    // text.
    EXPECT_THAT(yaml, HasSubstr("Pid:\t" + std::to_string(child)));
    EXPECT_THAT(yaml_of(left), Not(HasSubstr("Thread Id:       " + tid_hex(child))));
}

TEST(MinidumpDump, SavedIntoTheLogDirectoryUnderACrashName) {
    crash_test::TempDir dir;
    ExternCrashStructMacos record{ExceptionInfo{6, 0, std::nullopt},
                                  static_cast<std::uint32_t>(getpid()),
                                  static_cast<std::uint32_t>(syscall(SYS_gettid)), 0, false};
    const auto saved = record.save_dump_to_disk(dir.path.string());
    ASSERT_TRUE(saved) << saved.error().detailed();
    const fs::path path = saved->first;
    EXPECT_EQ(path.parent_path(), dir.path);
    const std::string prefix = "crash-this-" + std::to_string(getpid()) + "-";
    const std::string name = path.filename().string();
    EXPECT_THAT(name,
                MatchesRegex(prefix + "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}-[0-9]{2}-[0-9]{2}\\."
                                      "[0-9]{6}\\+0800-[0-9A-F]{8}\\.dmp"));
    // The stamp is in its valid file-name form: the framework's microsecond time text with the
    // colons made "-", and the tag.
    const std::string stamp = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    // The stamp is what remains without the prefix and the four characters of ".dmp". Converting
    // it again must change nothing.
    EXPECT_EQ(vizuzaror_base::BaseString0Method::s_p_2_valid_file_name(stamp), stamp);
    // A time such as 2030-01-02T03-04-05.123456+0800 has 31 characters, with the dashes at 13 and
    // 16 standing for colons. The dash and the eight-digit tag after it are cut off.
    std::string time = stamp.substr(0, 31);
    time[13] = ':';
    time[16] = ':';
    const auto value = vizuzaror_base::DateTimeValue::from_time_string(time);
    ASSERT_TRUE(value) << time;
    EXPECT_EQ(value->offset_seconds, 8 * 3600);
    EXPECT_EQ(value->to_time_string_ltc_micro_offset().value_or(""), time);
    EXPECT_EQ(crash_test::read_text(path), std::string(saved->second.begin(), saved->second.end()));
    EXPECT_EQ(crash_test::files_in(dir.path).size(), 1u);
    // Saving the same record again must give a new name, so the first dump is kept. The file count
    // above is taken before this second save.
    const auto again = record.save_dump_to_disk(dir.path.string());
    ASSERT_TRUE(again);
    EXPECT_NE(again->first, saved->first);
}

TEST(MinidumpDump, FailedDumpLeavesTheFailureTextInstead) {
    crash_test::TempDir dir;
    // No such process: the writer cannot read it.
    ExternCrashStructMacos record{std::nullopt, 2147483000u, 5, 6, true};
    const auto saved = record.save_dump_to_disk(dir.path.string());
    // A failed dump still counts as a successful save: the result then holds the path and bytes of
    // the text file.
    ASSERT_TRUE(saved) << saved.error().detailed();
    const std::string name = fs::path(saved->first).filename().string();
    // The name carries this process's id, not the one in the record. "other" goes with the
    // record's last field being true, as "this" goes with false above. Searching backwards from
    // position 0 tests for a prefix.
    EXPECT_EQ(name.rfind("crash-other-" + std::to_string(getpid()) + "-dump-failed-", 0), 0u)
        << name;
    EXPECT_EQ(fs::path(name).extension(), ".txt");
    const std::string text = crash_test::read_text(saved->first);
    EXPECT_EQ(text, std::string(saved->second.begin(), saved->second.end()));
    EXPECT_EQ(text.rfind("crash thread id: " + record.crash_thread_id() +
                             ", crash dump save error, error save to: " + saved->first +
                             "\nCrateError, 1:\n[\n",
                         0),
              0u)
        << text;
    EXPECT_THAT(text, HasSubstr("minidump writer: cannot open process 2147483000"));
    EXPECT_EQ(crash_test::files_in(dir.path).size(), 1u);
}

// Directories cannot be created under /proc/self, even by root. The failure text would go into the
// same directory, so here the save itself returns the error.
TEST(MinidumpDump, NoFileWhenTheDirectoryCannotBeWritten) {
    ExternCrashStructMacos record{std::nullopt, static_cast<std::uint32_t>(getpid()), 0, 0, false};
    const auto saved = record.save_dump_to_disk("/proc/self/no-such-directory");
    ASSERT_FALSE(saved);
    EXPECT_THAT(saved.error().compact(), HasSubstr("new_file_result error: Os { code: 2"));
}

}  // namespace
