#pragma once
// The entries of a fixture plug-in. Each entry appends one line to the call log, the file named
// by VIRAV_FIXTURE_CALL_LOG: the process id, the entry's name without its prefix and its
// arguments (pointers as "null" or "set", numbers in decimal). Then it does what
// VIRAV_FIXTURE_PLAN says for it, a ";"-separated list of "<entry>=<action>":
//   return:<n>  return n (the default is return:0);
//   take:<n>    set the flag that the entry's only argument points to, then return n;
//   task:<ms>   register a task that ends after ms milliseconds and then logs
//               "<entry> task-ended"; return 0;
//   block:<ms>  keep the calling thread for ms milliseconds; return 0;
//   write:<n>   write n bytes of text lines to standard output, then log "<entry> wrote <n>";
//               return 0;
//   trap[:<n>]  execute a trap instruction, after starting n threads that keep a processor busy
//               and logging "<entry> trap-at <ns>" with the monotonic clock's reading;
//   print:<n>   log "<entry> printed through the host" at level n through engine-host's log
//               entry, then return 0; print-invalid:<n> the same with bytes that are not UTF-8.
// An entry that takes a context and a reply callback as its last two arguments answers through
// the callback (and logs "<entry> request <hex>" of its request bytes, when it takes any):
//   reply:<hex>              call it once with the bytes and return its result;
//   reply-twice:<hex>:<hex>  call it with each, returning the second result;
//   reply-in-turn:<hex>:...  call it once with the n-th bytes at the entry's n-th call in this
//                            process (the last ones again after the list), return its result;
//   reply-bad                call it with bytes that are no message (a cut varint);
//   no-reply                 return 0 without calling it.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "vudo_base/plugin_declaration.hpp"
#include "vudo_base/plugin_entry_points.hpp"

namespace engine_host_fixture {

struct FixtureAction {
    enum class Kind {
        kReturn,
        kTake,
        kTask,
        kBlock,
        kWrite,
        kTrap,
        kPrint,
        kPrintInvalid,
        kReply,
        kReplyInTurn,
        kNoReply
    };
    Kind kind = Kind::kReturn;
    std::int64_t value = 0;
    // The replies of a reply action, in order (one of them per call for reply-in-turn).
    std::vector<std::vector<std::uint8_t>> replies;
};

FixtureAction action_of(std::string_view entry);
void record_call(std::string_view text);
// Every action but take and the reply actions.
std::int32_t perform(std::string_view entry, const FixtureAction& action);
// A reply action: logs the request bytes, then answers through the callback.
std::int32_t reply_through(std::string_view entry, const FixtureAction& action,
                           const std::uint8_t* request, std::size_t request_len, void* ctx,
                           PluginReplyCallback reply);

template <class T>
    requires std::is_pointer_v<T>
std::string describe(T pointer) {
    return pointer ? "set" : "null";
}
inline std::string describe(bool value) { return value ? "true" : "false"; }
template <std::integral T>
std::string describe(T value) {
    return std::to_string(value);
}

// The body of every entry: `EntryCall{"name"}(arguments...)`.
struct EntryCall {
    std::string_view entry;

    template <class... A>
    std::int32_t operator()(A... args) const {
        std::string text(entry);
        text += "(";
        std::string_view separator;
        ((text += std::string(separator) + describe(args), separator = ","), ...);
        record_call(text + ")");
        const FixtureAction action = action_of(entry);
        constexpr std::size_t count = sizeof...(A);
        if constexpr (count >= 2) {
            using Arguments = std::tuple<A...>;
            if constexpr (std::is_same_v<std::tuple_element_t<count - 2, Arguments>, void*> &&
                          std::is_same_v<std::tuple_element_t<count - 1, Arguments>,
                                         PluginReplyCallback>) {
                if (action.kind == FixtureAction::Kind::kReply ||
                    action.kind == FixtureAction::Kind::kReplyInTurn ||
                    action.kind == FixtureAction::Kind::kNoReply) {
                    const Arguments arguments(args...);
                    const std::uint8_t* request = nullptr;
                    std::size_t request_len = 0;
                    if constexpr (std::is_same_v<std::tuple_element_t<0, Arguments>,
                                                 const std::uint8_t*> &&
                                  std::is_same_v<std::tuple_element_t<1, Arguments>, std::size_t>) {
                        request = std::get<0>(arguments);
                        request_len = std::get<1>(arguments);
                    }
                    return reply_through(entry, action, request, request_len,
                                         std::get<count - 2>(arguments),
                                         std::get<count - 1>(arguments));
                }
            }
        }
        if (action.kind != FixtureAction::Kind::kTake) return perform(entry, action);
        if constexpr (sizeof...(A) == 1 && (std::is_same_v<A, bool*> && ...))
            ((args ? (void)(*args = true) : void()), ...);
        return static_cast<std::int32_t>(action.value);
    }
};

}  // namespace engine_host_fixture

#define FIXTURE_PLUGIN_ENTRY(entry, form)                                                  \
    extern "C" VUDO_PLUGIN_EXPORT std::int32_t plugin_c_##entry VUDO_PLUGIN_PARAMS(form) { \
        return ::engine_host_fixture::EntryCall{#entry} VUDO_PLUGIN_ARGS(form);            \
    }
