#pragma once
// The tools' logger: one file per process, records written in order by a writer thread of its
// own. A record is one line
//
//   yyyy-MM-dd HH:mm:ss.SSS <thread> <LEVEL> <function> <line>: <message>
//
// with the time in the fixed +08:00 local time, the thread label empty on the main thread, else
// the label of the dispatch queue whose item runs, else the thread's name, else "thread-" and its
// id (spaces made dashes: always one word), the level VERBOSE, DEBUG, INFO, WARNING or ERROR, the
// function spelled as the caller names it (through(processId:proxiedId:logFilePath:); spaces
// removed) and the caller's line. Every level is recorded. The file is made (or appended to) at
// the first record: `logFilePath` + "/through.log" for the relay, `logFilePath` itself for the
// capture tool; a later path changes nothing. A file that cannot be opened is reported once on
// standard error and the records are dropped. At exit (any exit) what was recorded before is
// written first, within two seconds; a logging thread waits while 65,536 records wait.

#include <chrono>
#include <source_location>
#include <string>
#include <string_view>

namespace tool_base {

enum class LogLevel { Verbose, Debug, Info, Warning, Error };

// The logging library's logger: what every part of a tool logs through.
class LogRecords {
  public:
    void verbose(std::string_view function, std::string_view message,
                 std::source_location where = std::source_location::current());
    void debug(std::string_view function, std::string_view message,
               std::source_location where = std::source_location::current());
    void info(std::string_view function, std::string_view message,
              std::source_location where = std::source_location::current());
    void warning(std::string_view function, std::string_view message,
                 std::source_location where = std::source_location::current());
    void error(std::string_view function, std::string_view message,
               std::source_location where = std::source_location::current());
    void record(LogLevel level, std::string_view function, std::string_view message,
                std::source_location where);

    // Waits until every record made before the call is in the file, at most `bound`; whether
    // they are.
    bool drain(std::chrono::milliseconds bound);
};

class Logger {
  public:
    enum class FileForm {
        DirectoryWithThroughLog,  // the relay: logFilePath names a directory
        FilePath,                 // the capture tool: logFilePath names the file
    };

    // "." until set; read when the first record is made.
    static void setLogFilePath(std::string path);
    static void setFileForm(FileForm form);
    // The file of `path` in `form`.
    static std::string logFileOf(const std::string& path, FileForm form);

    static Logger& loggerShared();
    LogRecords log;
};

// loggerShared().log
LogRecords& logger();

}  // namespace tool_base
