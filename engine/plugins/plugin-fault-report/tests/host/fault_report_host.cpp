// A program that loads the report plug-in as the loader does (beside itself, with this process's
// registry) and runs the steps of its command line against the plug-in's settings callbacks and
// C entries, printing one line per answer:
//   step:handoff=crash:<dump path>:<toml|builtin>  a crash hand-off swapped into the setting's slot
//   step:handoff=crash-no-dump:<toml|builtin>      a crash hand-off whose dump path is missing
//   step:handoff=log:<directory>:<toml|builtin>    a log-directory hand-off
//   step:handoff=crash-live:<toml|builtin>         a crash hand-off of a live process of ours (a
//                                                  child that waits) without a dump yet
//   step:handoff=log-own:<toml|builtin>            a log-directory hand-off of this process's own
//                                                  log directory
//   step:handoff=empty                             the slot emptied
//   step:70_0, step:70_1, step:70_2                "<entry> <result> <text>"
//   step:70_3[=<n>]                                "tag <key>=<value>" per call, then "70_3
//   <result>";
//                                                  with n, the n-th call answers -7
//   step:null                                      each callback entry with a null callback
//   step:facts                                     "stamp <build stamp>", "symbol <schema stamp>"
//   step:start=<attachment path>                   "20_0 <answer>" (an empty path: no attachment)
//   step:capture=<level>:<logger>:<message>        "20_1 <answer>"
//   step:close=<crash flag>:<seconds>              "20_3 <answer>", the flag passed as a C
//                                                  caller's 32-bit integer
//   step:transaction                               21_0, 21_2, 21_3 and 21_1 on their handles:
//                                                  "21 <answer> <answer> <answer> <answer>"
//   step:null-handles                              "21_null <21_1 answer> <21_3 answer>"
//   step:report                                    "10_0 <answer>": the report of the hand-off
//   step:hold-system-info                          holds the system-information generator
//                                                  until the program ends
//   step:download=<file>                           the downloader's TCP probe of the URL that
//                                                  the file holds (kept off the command line),
//                                                  its failure logged as a download logs it:
//                                                  "probed <0|-1>"
// The hand-offs carry this process's version settings ("--extra-version-info=" and the others).
#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "crab_base/compiled_info.hpp"
#include "proto_google_orrin/business/auto_proto_build_info.msg.hpp"
#include "report_settings/report_settings_callbacks.hpp"
#include "vizuzaror_base/files/program_input.hpp"
#include "vizuzaror_base/logging/log_macros.hpp"
#include "vizuzaror_base/platform_constants.hpp"
#include "vizuzaror_base/settings/const_value_directory.hpp"
#include "vudo_base/entry_body.hpp"
#include "vudo_base/plugin_entry_points.hpp"
#include "vudo_base/plugin_library.hpp"
#include "vudo_base/plugin_proxy.hpp"
#include "vudo_crash_collection/context_crash_version_info.hpp"
#include "vudo_crash_collection/crash_passer_setting.hpp"
#include "vudo_system_info/system_generator_info.hpp"
#include "vudo_udp_proto/udp_client_system_native/tcp_native_client.hpp"

using namespace vudo_crash_collection;

namespace {

using SetTextEntry = std::int32_t (*)(void*, FaultReportSetTextCallback);
using KeyValueEntry = std::int32_t (*)(void*, FaultReportKeyValueCallback);

struct Entries {
    SetTextEntry storage = nullptr;
    SetTextEntry release = nullptr;
    SetTextEntry dsn = nullptr;
    KeyValueEntry tags = nullptr;
};

std::int32_t keep_text(void* ctx, const std::uint8_t* text, std::size_t len) {
    static_cast<std::string*>(ctx)->assign(reinterpret_cast<const char*>(text), len);
    return 0;
}

struct TagRecorder {
    std::size_t calls = 0;
    std::size_t refuse_at = 0;
};

std::int32_t record_tag(void* ctx, const std::uint8_t* key, std::size_t key_len,
                        const std::uint8_t* value, std::size_t value_len) {
    auto* recorder = static_cast<TagRecorder*>(ctx);
    ++recorder->calls;
    std::printf("tag %.*s=%.*s\n", static_cast<int>(key_len), reinterpret_cast<const char*>(key),
                static_cast<int>(value_len), reinterpret_cast<const char*>(value));
    return recorder->calls == recorder->refuse_at ? -7 : 0;
}

CrashPasserExtraInfo extra_info(std::string_view dsn) {
    return CrashPasserExtraInfo::from_dsn(dsn == "toml" ? CrashReportDsnInfoEnum::TomlConfiguredDsn
                                                        : CrashReportDsnInfoEnum::BuiltInDefaultDsn,
                                          crash_version_info_of_process(),
                                          NativeBuildTargetInfo::from_compiled_build_info());
}

ExternCrashStructMacos crash_context() {
    ExternCrashStructMacos crash;
    crash.task = 4711;
    crash.thread = 4712;
    crash.exception = ExceptionInfo{11, 1, 0x10};
    return crash;
}

// A child that waits until it is killed: the live process of a crash context.
pid_t g_waiting_child = -1;

pid_t waiting_child() {
    if (g_waiting_child > 0) return g_waiting_child;
    g_waiting_child = ::fork();
    if (g_waiting_child == 0) {
        for (;;) ::pause();
    }
    return g_waiting_child;
}

void end_waiting_child() {
    if (g_waiting_child <= 0) return;
    ::kill(g_waiting_child, SIGKILL);
    ::waitpid(g_waiting_child, nullptr, 0);
}

// "kind:rest" of a hand-off step; the last ":"-part is the DSN kind.
void swap_hand_off(std::string_view value) {
    const auto slot = &once_cell_crash_passer_setting()->m_sentry_context_file_path_wrapper;
    if (value == "empty") {
        slot->swap_object(nullptr);
        return;
    }
    const std::size_t kind_end = value.find(':');
    const std::size_t dsn_at = value.rfind(':');
    const std::string_view kind = value.substr(0, kind_end);
    const std::string_view dsn = value.substr(dsn_at + 1);
    const std::string path(value.substr(kind_end + 1, dsn_at - kind_end - 1));
    PasserExtraInfoEnum what;
    if (kind == "crash") {
        what = PasserExtraInfoEnum::from_crash_info(path, crash_context());
    } else if (kind == "log-own") {
        what = PasserExtraInfoEnum::from_log_directory_path(
            vizuzaror_base::ConstValueDirectory::get_log_directory_path());
    } else if (kind == "crash-live") {
        ExternCrashStructMacos crash;
        crash.task = static_cast<std::uint32_t>(waiting_child());
        crash.thread = crash.task;
        crash.m_other_process = true;
        auto content = std::make_shared<PasserExtraInfoElementCrashContent>();
        content->m_crash_context.swap_object(std::make_shared<const ExternCrashStructMacos>(crash));
        what = {std::shared_ptr<const PasserExtraInfoElementCrashContent>(std::move(content))};
    } else if (kind == "crash-no-dump") {
        auto content = std::make_shared<PasserExtraInfoElementCrashContent>();
        content->m_crash_context.swap_object(
            std::make_shared<const ExternCrashStructMacos>(crash_context()));
        what = {std::shared_ptr<const PasserExtraInfoElementCrashContent>(std::move(content))};
    } else {
        what = PasserExtraInfoEnum::from_log_directory_path(path);
    }
    slot->swap_object(std::make_shared<const CrashPasserWrapper>(
        CrashPasserWrapper{std::move(what), extra_info(dsn)}));
}

// The entry's own answer, reached through the loader as the proxy stubs reach it.
template <class F, class... Args>
std::int32_t call(const char* entry, Args... args) {
    return vudo_base::PluginProxy::call_for_answer<F>("plugin-fault-report", entry, __FILE__,
                                                      __LINE__, args...);
}

const std::uint8_t* bytes(std::string_view text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

void capture_step(std::string_view value) {
    const std::size_t first = value.find(':');
    const std::size_t second = value.find(':', first + 1);
    const std::size_t level = std::stoul(std::string(value.substr(0, first)));
    const std::string_view logger = value.substr(first + 1, second - first - 1);
    const std::string message(value.substr(second + 1));
    std::printf("20_1 %d\n", call<decltype(plugin_c_fault_report_20_1_sentry_capture_event)>(
                                 "plugin_c_fault_report_20_1_sentry_capture_event", level,
                                 bytes(logger), logger.size(), bytes(message), message.size()));
}

void close_step(std::string_view value) {
    const std::size_t cut = value.find(':');
    const std::int32_t flag = std::stoi(std::string(value.substr(0, cut)));
    const std::uint64_t seconds = std::stoull(std::string(value.substr(cut + 1)));
    // How a C caller that keeps the flag in an int calls the entry.
    using CCallerForm = std::int32_t(std::int32_t, std::uint64_t);
    std::printf("20_3 %d\n",
                call<CCallerForm>("plugin_c_fault_report_20_3_sentry_flush_close_with_time_sec",
                                  flag, seconds));
}

void transaction_step() {
    void* transaction = nullptr;
    void* span = nullptr;
    const std::string name = "report";
    const std::string operation = "task";
    const std::int32_t started =
        call<decltype(plugin_c_fault_report_21_0_sentry_transaction_alloc)>(
            "plugin_c_fault_report_21_0_sentry_transaction_alloc", &transaction, bytes(name),
            name.size(), bytes(operation), operation.size());
    const std::int32_t spanned =
        call<decltype(plugin_c_fault_report_21_2_sentry_transaction_span_alloc)>(
            "plugin_c_fault_report_21_2_sentry_transaction_span_alloc", &span, transaction,
            bytes(operation), operation.size(), bytes(name), name.size());
    const std::int32_t span_finished =
        call<decltype(plugin_c_fault_report_21_3_sentry_transaction_span_finished)>(
            "plugin_c_fault_report_21_3_sentry_transaction_span_finished", span);
    const std::int32_t finished =
        call<decltype(plugin_c_fault_report_21_1_sentry_transaction_finished)>(
            "plugin_c_fault_report_21_1_sentry_transaction_finished", transaction);
    std::printf("21 %d %d %d %d\n", started, spanned, span_finished, finished);
}

void text_step(std::string_view name, SetTextEntry entry) {
    std::string text;
    const std::int32_t result = entry(&text, &keep_text);
    std::printf("%.*s %d %s\n", static_cast<int>(name.size()), name.data(), result, text.c_str());
}

}  // namespace

int main() {
    auto library = vudo_base::PluginLibrary::once_cell_library_with_arch(
        "plugin-fault-report", vizuzaror_base::kTargetTriple);
    if (library) library = vudo_base::PluginLibrary::pass_context_env(*std::move(library));
    if (!library) {
        std::printf("load error %s\n", library.error().compact().c_str());
        return 2;
    }
    void* handle = library->m_library->native();
    Entries entries{
        reinterpret_cast<SetTextEntry>(
            dlsym(handle, "plugin_g_fault_report_70_0_sentry_storage_directory_path")),
        reinterpret_cast<SetTextEntry>(dlsym(handle, "plugin_g_fault_report_70_1_release_name")),
        reinterpret_cast<SetTextEntry>(
            dlsym(handle, "plugin_g_fault_report_70_2_sentry_dsn_url_path")),
        reinterpret_cast<KeyValueEntry>(
            dlsym(handle, "plugin_g_fault_report_70_3_append_event_key_value")),
    };
    if (!entries.storage || !entries.release || !entries.dsn || !entries.tags) {
        std::printf("symbol error\n");
        return 3;
    }
    for (const auto& argument : vizuzaror_base::ProgramInput::input_argument_string_vector()) {
        std::string_view step = argument;
        if (!step.starts_with("step:")) continue;
        step.remove_prefix(5);
        if (step.starts_with("handoff=")) {
            swap_hand_off(step.substr(8));
        } else if (step == "70_0") {
            text_step(step, entries.storage);
        } else if (step == "70_1") {
            text_step(step, entries.release);
        } else if (step == "70_2") {
            text_step(step, entries.dsn);
        } else if (step.starts_with("70_3")) {
            TagRecorder recorder;
            if (step.starts_with("70_3="))
                recorder.refuse_at = std::stoul(std::string(step.substr(5)));
            std::printf("70_3 %d\n", entries.tags(&recorder, &record_tag));
        } else if (step == "null") {
            std::printf("null %d %d %d %d\n", entries.storage(nullptr, nullptr),
                        entries.release(nullptr, nullptr), entries.dsn(nullptr, nullptr),
                        entries.tags(nullptr, nullptr));
        } else if (step.starts_with("start=")) {
            const std::string_view path = step.substr(6);
            std::printf("20_0 %d\n",
                        call<decltype(plugin_c_fault_report_20_0_sentry_initialization_with_path)>(
                            "plugin_c_fault_report_20_0_sentry_initialization_with_path",
                            path.empty() ? nullptr : bytes(path), path.size()));
        } else if (step.starts_with("capture=")) {
            capture_step(step.substr(8));
        } else if (step.starts_with("close=")) {
            close_step(step.substr(6));
        } else if (step == "transaction") {
            transaction_step();
        } else if (step == "null-handles") {
            std::printf(
                "21_null %d %d\n",
                call<decltype(plugin_c_fault_report_21_1_sentry_transaction_finished)>(
                    "plugin_c_fault_report_21_1_sentry_transaction_finished", nullptr),
                call<decltype(plugin_c_fault_report_21_3_sentry_transaction_span_finished)>(
                    "plugin_c_fault_report_21_3_sentry_transaction_span_finished", nullptr));
        } else if (step == "report") {
            std::printf("10_0 %d\n",
                        call<decltype(plugin_c_fault_report_10_0_process_external_crash_context)>(
                            "plugin_c_fault_report_10_0_process_external_crash_context"));
        } else if (step.starts_with("download=")) {
            std::ifstream in{std::string(step.substr(9))};
            std::string url;
            std::getline(in, url);
            auto probed = vudo_base::block_on_task(vudo_udp_proto::TcpNativeClient::h3_check(url));
            if (!probed) VIZ_LOG_ERROR("download error: {}", probed.error().detailed());
            std::printf("probed %d\n", probed ? 0 : -1);
        } else if (step == "hold-system-info") {
            static auto held =
                vudo_system_info::SystemGeneratorWrapper::once_cell_system_generator_wrapper()
                    ->m_generator->try_write();
            std::printf("held %d\n", held.has_value() ? 1 : 0);
        } else if (step == "facts") {
            std::printf("stamp %s\nsymbol %s\n",
                        crab_base::CompiledInfo::make_default().m_compiled_time_stamp.c_str(),
                        ::vudo_google_proto::business::auto_proto_build_info::AutoProtoBuildInfo{}
                            .symbol_time_stamp.c_str());
        }
        std::fflush(stdout);
    }
    end_waiting_child();
    std::fflush(nullptr);
    _exit(0);
}
