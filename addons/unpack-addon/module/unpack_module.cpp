// The add-on's module entry and its three JavaScript functions. Each converts its arguments on
// the JavaScript thread (a missing or wrongly typed one throws at once), returns a promise and
// runs its file work as one task on the add-on runtime's pool for blocking work; a failure
// rejects with code "GenericFailure" and its text.
#include <node_api.h>

#include <cstdint>
#include <string>

#include "node_object_field/array_builder.hpp"
#include "node_object_field/expected_value.hpp"
#include "node_object_field/js_values.hpp"
#include "node_object_field/module_functions.hpp"
#include "node_object_field/object_builder.hpp"
#include "node_object_field/promise_task.hpp"
#include "unpack_addon/decompress.hpp"
#include "unpack_addon/directory_tools.hpp"

namespace {

using node_object_field::ObjectBuilder;
using node_object_field::PromiseTask;

// The counts and times are given as their low 32 bits.
std::uint32_t low_u32(std::uint64_t number) { return static_cast<std::uint32_t>(number); }

// Runs the work on a thread of the blocking pool; it settles the task itself, and an exception
// it lets out rejects with "Task failed: " and its text.
template <class Work>
napi_value blocking_promise(napi_env env, Work work) {
    napi_value promise = nullptr;
    auto task = PromiseTask::create(env, &promise);
    if (!task) return nullptr;
    node_object_field::AddonRuntime::of_addon().spawn_blocking(
        [task = std::move(*task), work = std::move(work)]() mutable {
            try {
                work(task);
            } catch (...) {
                const auto text = PromiseTask::abort_text(std::current_exception());
                task.reject("Task failed: " + text.value_or("the blocking task panicked"));
            }
        });
    return promise;
}

napi_value decompress(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::call_arguments(env, info, 2);
    if (!arguments) return nullptr;
    auto src = node_object_field::expected_string(env, (*arguments)[0]);
    if (!src) return nullptr;
    auto dest = node_object_field::expected_string(env, (*arguments)[1]);
    if (!dest) return nullptr;
    return blocking_promise(
        env, [src = std::move(*src), dest = std::move(*dest)](PromiseTask& task) {
            const auto result = unpack_addon::decompress_blocking(src, dest);
            const auto* extracted = std::get_if<unpack_addon::Extracted>(&result);
            if (!extracted) {
                task.reject(unpack_addon::failure_text(result));
                return;
            }
            task.resolve([output = *extracted](napi_env env) {
                return ObjectBuilder(env)
                    .number("totalTime", low_u32(output.elapsed_ms))
                    .number("fileCount", low_u32(output.file_count))
                    .value();
            });
        });
}

napi_value stat_map_value(napi_env env, const unpack_addon::StatMap& stats) {
    return ObjectBuilder(env)
        .set("failPaths", node_object_field::js_string_array(env, stats.fail_paths))
        .number("totalCount", low_u32(stats.total_count))
        .number("failCount", low_u32(stats.fail_count))
        .number("durationMs", low_u32(stats.duration_ms))
        .value();
}

napi_value remove_dir(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::call_arguments(env, info, 2);
    if (!arguments) return nullptr;
    auto dir = node_object_field::expected_string(env, (*arguments)[0]);
    if (!dir) return nullptr;
    auto keep_names = node_object_field::expected_string_array(env, (*arguments)[1]);
    if (!keep_names) return nullptr;
    return blocking_promise(
        env, [dir = std::move(*dir), keep_names = std::move(*keep_names)](PromiseTask& task) {
            auto stats = unpack_addon::remove_dir(dir, keep_names);
            if (!stats) {
                task.reject(std::move(stats.error()));
                return;
            }
            task.resolve(
                [stats = std::move(*stats)](napi_env env) { return stat_map_value(env, stats); });
        });
}

napi_value get_dir_size(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::call_arguments(env, info, 1);
    if (!arguments) return nullptr;
    auto paths = node_object_field::expected_string_array(env, (*arguments)[0]);
    if (!paths) return nullptr;
    return blocking_promise(env, [paths = std::move(*paths)](PromiseTask& task) {
        auto size = unpack_addon::get_dir_size(paths);
        if (!size) {
            task.reject(std::move(size.error()));
            return;
        }
        task.resolve(
            [size = *size](napi_env env) { return node_object_field::js_bigint(env, size); });
    });
}

constexpr node_object_field::ModuleFunction kModuleFunctions[] = {
    {"decompress", "decompress", decompress},
    {"removeDir", "remove_dir", remove_dir},
    {"getDirSize", "get_dir_size", get_dir_size},
};

}  // namespace

NAPI_MODULE_INIT() {
    return node_object_field::register_module_functions(env, exports, kModuleFunctions) ? exports
                                                                                        : nullptr;
}
