// Hands the promise and argument helpers to JavaScript: promises settled by work on the add-on's
// runtime in each way a task can end, and each argument conversion.
#include <node_api.h>
#include <pthread.h>

#include <expected>
#include <stdexcept>
#include <string>

#include "node_object_field/expected_value.hpp"
#include "node_object_field/js_values.hpp"
#include "node_object_field/promise_task.hpp"

namespace {

using node_object_field::PromiseTask;

// Has the shape that spawn_promise is given as its maker: the environment and the work's
// std::string in, a JavaScript value out.
napi_value make_string(napi_env env, const std::string& text) {
    return node_object_field::js_string(env, text);
}

// The first argument as a string, for the functions that take just one; nothing when it cannot be
// read, and the caller then returns null without starting any work.
std::optional<std::string> string_argument(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::call_arguments(env, info, 1);
    if (!arguments) return std::nullopt;
    return node_object_field::expected_string(env, (*arguments)[0]);
}

// Names the thread that calls it, so it has to be called inside the work to show where the work
// ran.
std::string thread_name() {
    // Zeroed, so a failed lookup gives an empty name and not stray bytes.
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

// resolveText(text, blocking): resolves with "<text>@<thread name>".
napi_value resolve_text(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::call_arguments(env, info, 2);
    if (!arguments) return nullptr;
    auto text = node_object_field::expected_string(env, (*arguments)[0]);
    if (!text) return nullptr;
    // The arguments are all converted before the work is spawned, so a bad one ends the call here
    // and no promise is made.
    const auto blocking = node_object_field::expected_boolean(env, (*arguments)[1]);
    if (!blocking) return nullptr;
    // The text is moved into the work as a std::string, because JavaScript handles must not be
    // used on another thread. Only make_string touches the environment.
    return node_object_field::spawn_promise(
        env, *blocking,
        [text = std::move(*text)]() -> std::expected<std::string, std::string> {
            return text + "@" + thread_name();
        },
        make_string);
}

// rejectText(text): the work fails with the text.
napi_value reject_text(napi_env env, napi_callback_info info) {
    auto text = string_argument(env, info);
    if (!text) return nullptr;
    return node_object_field::spawn_promise(
        env, false,
        [text = std::move(*text)]() -> std::expected<std::string, std::string> {
            // The lambda is not mutable, so its text is const and is copied into the error, not
            // moved.
            return std::unexpected(text);
        },
        make_string);
}

// panicWith(kind, text): the work throws a standard exception ("exception"), a string
// ("string") or a number (anything else).
napi_value panic_with(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::call_arguments(env, info, 2);
    if (!arguments) return nullptr;
    auto kind = node_object_field::expected_string(env, (*arguments)[0]);
    if (!kind) return nullptr;
    auto text = node_object_field::expected_string(env, (*arguments)[1]);
    if (!text) return nullptr;
    // Here the work throws, where rejectText returns its failure as a value.
    return node_object_field::spawn_promise(
        env, true,
        [kind = std::move(*kind),
         text = std::move(*text)]() -> std::expected<std::string, std::string> {
            // The three throws match the cases of PromiseTask::abort_text: the first gives its
            // what(), the second the string itself, and the number gives nothing, for which abort
            // falls back to kPanicText.
            if (kind == "exception") throw std::runtime_error(text);
            if (kind == "string") throw text;
            throw 42;
        },
        make_string);
}

// dropTask(): the task is dropped unsettled on a worker.
napi_value drop_task(napi_env env, napi_callback_info) {
    napi_value promise = nullptr;
    // Made here because create calls Node-API, which needs the JavaScript thread; only the
    // finished task moves to the worker.
    auto task = PromiseTask::create(env, &promise);
    if (!task) return nullptr;
    // Moving the task into a local ends its life inside the body, on the worker, where its
    // destructor rejects the promise with kPanicText. Left in the capture, it would live until the
    // closure itself is destroyed. The lambda is mutable so that the capture can be moved from.
    node_object_field::AddonRuntime::of_addon().spawn(
        [task = std::move(*task)]() mutable { PromiseTask dropped = std::move(task); });
    return promise;
}

// failingMaker(kind): the value's maker throws ("throw") or fails a Node-API call.
napi_value failing_maker(napi_env env, napi_callback_info info) {
    auto kind = string_argument(env, info);
    if (!kind) return nullptr;
    // The work itself succeeds and just hands the kind on, so the failure comes from the maker and
    // not from the work.
    return node_object_field::spawn_promise(
        env, false,
        [kind = std::move(*kind)]() -> std::expected<std::string, std::string> { return kind; },
        [](napi_env env, std::string kind) -> napi_value {
            // Leaves an exception pending, so the promise's reason is that very Error, with the
            // code "MakerCode".
            if (kind == "throw") {
                napi_throw_error(env, "MakerCode", "the maker threw");
                return nullptr;
            }
            // A failed call that leaves nothing pending: the reason is made from its error.
            napi_value value = nullptr;
            // A null pointer with a length of 3 is refused as an invalid argument, which records
            // an error without throwing.
            napi_create_string_utf8(env, nullptr, 3, &value);
            return nullptr;
        });
}

// settleTwice(): resolves with "first", then tries to reject and resolve again.
napi_value settle_twice(napi_env env, napi_callback_info) {
    napi_value promise = nullptr;
    auto task = PromiseTask::create(env, &promise);
    if (!task) return nullptr;
    node_object_field::AddonRuntime::of_addon().spawn([task = std::move(*task)]() mutable {
        // The maker takes the environment as a parameter because it runs later, on the JavaScript
        // thread; on this thread it is only stored.
        task.resolve([](napi_env env) { return make_string(env, "first"); });
        // resolve has already cleared the task's pending state, so this call and the abort after
        // it, which goes through reject, return at once. The promise keeps "first".
        task.reject("second");
        task.abort(std::nullopt);
    });
    return promise;
}

// expectValue(kind, value): the conversion of the kind's helper, given back to JavaScript.
napi_value expect_value(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::call_arguments(env, info, 2);
    if (!arguments) return nullptr;
    const auto kind = node_object_field::expected_string(env, (*arguments)[0]);
    if (!kind) return nullptr;
    napi_value value = (*arguments)[1];
    napi_value result = nullptr;
    // Each branch converts with one helper and turns the result back into a JavaScript value, so
    // JavaScript can compare what it passed with what C++ received. A failed conversion returns
    // null at once.
    if (*kind == "string") {
        const auto text = node_object_field::expected_string(env, value);
        if (!text) return nullptr;
        result = make_string(env, *text);
    } else if (*kind == "number") {
        const auto number = node_object_field::expected_number(env, value);
        if (!number || napi_create_double(env, *number, &result) != napi_ok) return nullptr;
    } else if (*kind == "unsigned8") {
        // The limit passed to the helper is 255, the largest value of a byte.
        const auto number = node_object_field::expected_unsigned(env, value, UINT8_MAX);
        if (!number) return nullptr;
        result = node_object_field::js_number(env, static_cast<double>(*number));
    } else if (*kind == "int32") {
        const auto number = node_object_field::expected_int32(env, value);
        if (!number) return nullptr;
        result = node_object_field::js_number(env, *number);
    } else if (*kind == "boolean") {
        const auto flag = node_object_field::expected_boolean(env, value);
        if (!flag || napi_get_boolean(env, *flag, &result) != napi_ok) return nullptr;
    } else if (*kind == "object") {
        const auto object = node_object_field::expected_object(env, value);
        if (!object) return nullptr;
        // Gives back the same object, not a copy, so JavaScript can compare it by identity.
        result = *object;
    } else if (*kind == "array") {
        // Only the number of elements is returned: an array of two gives 2.
        const auto elements = node_object_field::expected_array(env, value);
        if (!elements || napi_create_uint32(env, elements->size(), &result) != napi_ok)
            return nullptr;
    } else {
        // Any kind not named above ends here as well.
        const auto texts = node_object_field::expected_string_array(env, value);
        if (!texts) return nullptr;
        std::string joined;
        // The bar follows each text and does not just separate them, so empty elements stay
        // visible: ["a", ""] gives "a||", while an empty array gives "".
        for (const std::string& text : *texts) joined += text + "|";
        result = make_string(env, joined);
    }
    return result;
}

// argumentsOf(...): the first three arguments as an array, undefined where fewer were given.
napi_value arguments_of(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::call_arguments(env, info, 3);
    if (!arguments) return nullptr;
    napi_value array = nullptr;
    // The length comes from the helper's result, which is padded, so a call with one argument
    // still gives an array of three.
    if (napi_create_array_with_length(env, arguments->size(), &array) != napi_ok) return nullptr;
    for (std::size_t index = 0; index < arguments->size(); ++index)
        napi_set_element(env, array, static_cast<std::uint32_t>(index), (*arguments)[index]);
    return array;
}

}  // namespace

NAPI_MODULE_INIT() {
    // The array takes its size from its rows, and the count passed below is computed from it, so a
    // new function needs only a new row.
    const napi_property_descriptor functions[] = {
        {"resolveText", nullptr, resolve_text, nullptr, nullptr, nullptr, napi_default, nullptr},
        {"rejectText", nullptr, reject_text, nullptr, nullptr, nullptr, napi_default, nullptr},
        {"panicWith", nullptr, panic_with, nullptr, nullptr, nullptr, napi_default, nullptr},
        {"dropTask", nullptr, drop_task, nullptr, nullptr, nullptr, napi_default, nullptr},
        {"failingMaker", nullptr, failing_maker, nullptr, nullptr, nullptr, napi_default, nullptr},
        {"settleTwice", nullptr, settle_twice, nullptr, nullptr, nullptr, napi_default, nullptr},
        {"expectValue", nullptr, expect_value, nullptr, nullptr, nullptr, napi_default, nullptr},
        {"argumentsOf", nullptr, arguments_of, nullptr, nullptr, nullptr, napi_default, nullptr},
    };
    if (napi_define_properties(env, exports, sizeof functions / sizeof functions[0], functions) !=
        napi_ok)
        return nullptr;
    return exports;
}
