// Interval tasks from JavaScript: a function called, or a frame object filled, periodically by a
// task of the add-on's runtime instead of a JavaScript timer. Handles are numbers of a table of
// live intervals, one numbering for both kinds. The runtime's callbacks get the number, never an
// address: a tick finds its interval in the table or does nothing, and it reaches JavaScript only
// through the interval's thread-safe function, while holding the table's lock, so no tick uses
// a thread-safe function that a removal has released. Calls that were queued before a removal
// are still delivered: the thread-safe function keeps its JavaScript function until its queue is
// empty. A data-copy queued before a removal is dropped, since the object it fills is let go.
#include <fmt/format.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "frame_reader/frame_reader_entries.hpp"
#include "logger_method.hpp"
#include "method_read_center.hpp"
#include "module_functions.hpp"
#include "node_object_field/argument_count.hpp"
#include "node_object_field/js_values.hpp"
#include "node_object_field/pending_error.hpp"
#include "node_object_field/value_of.hpp"

namespace frame_reader_module {

namespace {

// One interval task: its JavaScript function and the thread-safe function that calls it.
struct CAsyncTaskWrapper {
    void* m_task_ticket = nullptr;
    napi_ref m_function = nullptr;
    napi_threadsafe_function m_tsfn = nullptr;

    static std::int32_t task_exec_closure(void* ctx);
};

// One data-copy interval: the reader it copies from and the object it fills. At most one copy
// is queued at a time; a tick that finds one queued leaves it, and it reads the newest frame
// when it runs.
struct IntervalSetCopiedContext {
    std::int64_t m_reader_address = 0;
    napi_ref m_object = nullptr;
    void* m_task_ticket = nullptr;
    napi_threadsafe_function m_tsfn = nullptr;
    std::atomic<bool> m_copy_queued{false};

    static std::int32_t m_interval_set_data_copied_closure(void* ctx);
};

struct IntervalTable {
    std::mutex m_mutex;
    std::uint64_t m_next_handle = 1;
    std::map<std::uint64_t, std::unique_ptr<CAsyncTaskWrapper>> m_tasks;
    std::map<std::uint64_t, std::unique_ptr<IntervalSetCopiedContext>> m_copies;

    static IntervalTable& of_process() {
        static auto* table = new IntervalTable();
        return *table;
    }
};

void* context_of(std::uint64_t handle) { return reinterpret_cast<void*>(handle); }
std::uint64_t handle_of(void* ctx) { return reinterpret_cast<std::uintptr_t>(ctx); }

std::int32_t CAsyncTaskWrapper::task_exec_closure(void* ctx) {
    IntervalTable& table = IntervalTable::of_process();
    napi_status status = napi_ok;
    {
        const std::lock_guard lock(table.m_mutex);
        const auto found = table.m_tasks.find(handle_of(ctx));
        if (found == table.m_tasks.end() || !found->second->m_tsfn) return 0;
        // The queue is unlimited, so the blocking mode never waits.
        status = napi_call_threadsafe_function(found->second->m_tsfn, ctx, napi_tsfn_blocking);
    }
    if (status != napi_ok)
        LoggerMethod::print_error(fmt::format("async err: {}", static_cast<int>(status)));
    return 0;
}

std::int32_t IntervalSetCopiedContext::m_interval_set_data_copied_closure(void* ctx) {
    IntervalTable& table = IntervalTable::of_process();
    napi_status status = napi_ok;
    {
        const std::lock_guard lock(table.m_mutex);
        const auto found = table.m_copies.find(handle_of(ctx));
        if (found == table.m_copies.end() || !found->second->m_tsfn) return 0;
        if (found->second->m_copy_queued.exchange(true)) return 0;
        status = napi_call_threadsafe_function(found->second->m_tsfn, ctx, napi_tsfn_nonblocking);
        if (status != napi_ok) found->second->m_copy_queued = false;
    }
    if (status != napi_ok)
        LoggerMethod::print_error(fmt::format("async err: {}", static_cast<int>(status)));
    return 0;
}

// On the JavaScript thread: the interval task's call, also one queued before its removal.
void call_task_function(napi_env env, napi_value function, void*, void*) {
    if (!env || !function) return;
    napi_value receiver = node_object_field::js_undefined(env);
    napi_value result = nullptr;
    napi_call_function(env, receiver, function, 0, nullptr, &result);
}

// On the JavaScript thread: the data-copy interval's copy, when its interval still exists.
void copy_into_object(napi_env env, napi_value, void*, void* data) {
    if (!env) return;
    std::int64_t address = 0;
    napi_value object = nullptr;
    {
        IntervalTable& table = IntervalTable::of_process();
        const std::lock_guard lock(table.m_mutex);
        const auto found = table.m_copies.find(handle_of(data));
        if (found == table.m_copies.end()) return;
        found->second->m_copy_queued = false;
        address = found->second->m_reader_address;
        if (napi_get_reference_value(env, found->second->m_object, &object) != napi_ok || !object)
            return;
    }
    MethodReadCenter::m_closure_reader_set_data_copied_extern_with_closure(
        env, object, address, &plugin_g_frame_reader_40_03_read_data_from_address);
}

// The environment is going away with the interval still there: its thread-safe function is no
// longer to be called.
void forget_tsfn(napi_env, void* data, void*) {
    IntervalTable& table = IntervalTable::of_process();
    const std::lock_guard lock(table.m_mutex);
    if (const auto task = table.m_tasks.find(handle_of(data)); task != table.m_tasks.end())
        task->second->m_tsfn = nullptr;
    if (const auto copy = table.m_copies.find(handle_of(data)); copy != table.m_copies.end())
        copy->second->m_tsfn = nullptr;
}

std::optional<napi_threadsafe_function> make_tsfn(napi_env env, napi_value function,
                                                  std::uint64_t handle,
                                                  napi_threadsafe_function_call_js call) {
    napi_value name = nullptr;
    napi_threadsafe_function tsfn = nullptr;
    if (napi_create_string_utf8(env, "", 0, &name) != napi_ok ||
        napi_create_threadsafe_function(env, function, nullptr, name, 0, 1, context_of(handle),
                                        &forget_tsfn, nullptr, call, &tsfn) != napi_ok) {
        node_object_field::throw_last_error(env);
        return std::nullopt;
    }
    return tsfn;
}

// The period argument: an integer Number of micro-seconds above 0 and exact as a double.
std::optional<std::uint64_t> period_of(napi_env env, napi_value value, std::string_view function) {
    const auto period = node_object_field::int64_of(env, value);
    if (!period) return std::nullopt;
    const auto exact = node_object_field::double_of(env, value);
    if (!exact) return std::nullopt;
    const double number = *exact;
    if (!(number >= 1 && number <= 9007199254740991.0 && std::trunc(number) == number)) {
        node_object_field::throw_text(
            env, fmt::format("{} period err: {}, expect: a positive integer of micro-seconds",
                             function, number));
        return std::nullopt;
    }
    LoggerMethod::print_info(fmt::format("{} micro sec: {}", function, *period));
    return static_cast<std::uint64_t>(*period);
}

void release(napi_env env, CAsyncTaskWrapper& wrapper) {
    plugin_g_frame_reader_51_00_cancel_async_task(wrapper.m_task_ticket);
    napi_delete_reference(env, wrapper.m_function);
    if (wrapper.m_tsfn) napi_release_threadsafe_function(wrapper.m_tsfn, napi_tsfn_release);
}

void release(napi_env env, IntervalSetCopiedContext& context) {
    plugin_g_frame_reader_51_00_cancel_async_task(context.m_task_ticket);
    napi_delete_reference(env, context.m_object);
    if (context.m_tsfn) napi_release_threadsafe_function(context.m_tsfn, napi_tsfn_release);
}

// Puts the interval in the table, spawns its task and answers its handle; a refused spawn
// takes it out again and throws.
template <class Interval>
napi_value start(napi_env env,
                 std::map<std::uint64_t, std::unique_ptr<Interval>> IntervalTable::*kind,
                 std::uint64_t handle, std::unique_ptr<Interval> interval, std::uint64_t period,
                 IntervalCallbackFunction callback) {
    IntervalTable& table = IntervalTable::of_process();
    Interval* at = interval.get();
    {
        const std::lock_guard lock(table.m_mutex);
        (table.*kind)[handle] = std::move(interval);
    }
    const std::int32_t spawned = plugin_g_frame_reader_50_00_spawn_micro_sec_async_task(
        context_of(handle), period, &at->m_task_ticket, callback);
    LoggerMethod::print_info(fmt::format("spawn_result: {}", spawned));
    if (spawned != 0) {
        std::unique_ptr<Interval> removed;
        {
            const std::lock_guard lock(table.m_mutex);
            removed = std::move((table.*kind)[handle]);
            (table.*kind).erase(handle);
        }
        release(env, *removed);
        node_object_field::throw_text(
            env,
            fmt::format("plugin_g_frame_reader_50_00_spawn_micro_sec_async_task err: {}", spawned));
        return nullptr;
    }
    LoggerMethod::print_info(fmt::format("i_task_ticket: 0x{:X}, wrapper_address: 0x{:X}",
                                         reinterpret_cast<std::uintptr_t>(at->m_task_ticket),
                                         handle));
    return node_object_field::js_number(env, static_cast<double>(handle));
}

std::uint64_t next_handle() {
    IntervalTable& table = IntervalTable::of_process();
    const std::lock_guard lock(table.m_mutex);
    return table.m_next_handle++;
}

// Removes the interval of that handle and kind; any other number changes nothing.
template <class Interval>
napi_value remove(napi_env env, napi_callback_info info,
                  std::map<std::uint64_t, std::unique_ptr<Interval>> IntervalTable::*kind,
                  std::string_view function) {
    const auto arguments = node_object_field::exact_arguments(env, info, 1);
    if (!arguments) return nullptr;
    const auto handle = node_object_field::int64_of(env, (*arguments)[0]);
    if (!handle) return nullptr;
    const auto number = static_cast<std::uint64_t>(*handle);
    LoggerMethod::print_info(fmt::format("{} wrapper_address: 0x{:X}", function, number));
    std::unique_ptr<Interval> removed;
    {
        IntervalTable& table = IntervalTable::of_process();
        const std::lock_guard lock(table.m_mutex);
        if (const auto found = (table.*kind).find(number); found != (table.*kind).end()) {
            removed = std::move(found->second);
            (table.*kind).erase(found);
        }
    }
    if (removed) release(env, *removed);
    LoggerMethod::print_info(
        fmt::format("{} delete finished wrapper_address: 0x{:X}", function, number));
    return nullptr;
}

}  // namespace

// (period, function): the function called at once and then every period micro-seconds.
napi_value m_closure_interval_task_micro_sec(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::exact_arguments(env, info, 2);
    if (!arguments) return nullptr;
    const auto period = period_of(env, (*arguments)[0], "m_closure_interval_task_micro_sec");
    if (!period) return nullptr;
    if (!node_object_field::expect_function(env, (*arguments)[1])) return nullptr;
    const std::uint64_t handle = next_handle();
    auto wrapper = std::make_unique<CAsyncTaskWrapper>();
    if (napi_create_reference(env, (*arguments)[1], 1, &wrapper->m_function) != napi_ok) {
        node_object_field::throw_last_error(env);
        return nullptr;
    }
    const auto tsfn = make_tsfn(env, (*arguments)[1], handle, &call_task_function);
    if (!tsfn) {
        napi_delete_reference(env, wrapper->m_function);
        return nullptr;
    }
    wrapper->m_tsfn = *tsfn;
    return start(env, &IntervalTable::m_tasks, handle, std::move(wrapper), *period,
                 &CAsyncTaskWrapper::task_exec_closure);
}

napi_value m_closure_remove_interval_task(napi_env env, napi_callback_info info) {
    return remove(env, info, &IntervalTable::m_tasks, "m_closure_remove_interval_task");
}

// (reader address, object, period): the object filled with the reader's newest frame at once
// and then every period micro-seconds.
napi_value m_closure_interval_set_data_copied_micro_sec(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::exact_arguments(env, info, 3);
    if (!arguments) return nullptr;
    const auto address = node_object_field::int64_of(env, (*arguments)[0]);
    if (!address) return nullptr;
    if (!node_object_field::expect_object(env, (*arguments)[1])) return nullptr;
    const auto period =
        period_of(env, (*arguments)[2], "m_closure_interval_set_data_copied_micro_sec");
    if (!period) return nullptr;
    const std::uint64_t handle = next_handle();
    auto context = std::make_unique<IntervalSetCopiedContext>();
    context->m_reader_address = *address;
    if (napi_create_reference(env, (*arguments)[1], 1, &context->m_object) != napi_ok) {
        node_object_field::throw_last_error(env);
        return nullptr;
    }
    const auto tsfn = make_tsfn(env, nullptr, handle, &copy_into_object);
    if (!tsfn) {
        napi_delete_reference(env, context->m_object);
        return nullptr;
    }
    context->m_tsfn = *tsfn;
    return start(env, &IntervalTable::m_copies, handle, std::move(context), *period,
                 &IntervalSetCopiedContext::m_interval_set_data_copied_closure);
}

napi_value m_closure_remove_interval_set_data_copied(napi_env env, napi_callback_info info) {
    return remove(env, info, &IntervalTable::m_copies, "m_closure_remove_interval_set_data_copied");
}

}  // namespace frame_reader_module
