// The add-on's module entry and its three JavaScript functions. Each converts its argument on
// the JavaScript thread, returns a promise at once and starts its operation on a worker of the
// add-on's runtime; the result object is built on the JavaScript thread, its absent keys left
// out.
#include <node_api.h>

#include <string>

#include "netprobe_addon/net_probe.hpp"
#include "node_object_field/array_builder.hpp"
#include "node_object_field/expected_value.hpp"
#include "node_object_field/js_values.hpp"
#include "node_object_field/module_functions.hpp"
#include "node_object_field/object_builder.hpp"
#include "node_object_field/promise_task.hpp"

namespace {

using netprobe_addon::DnsLookupResult;
using netprobe_addon::NsLookupResult;
using node_object_field::ObjectBuilder;
using node_object_field::PromiseTask;

// Optional members go to the builder as they are; the address list needs its own test because it
// must be turned into an array first. A list that is present but empty still sets its key.
napi_value dns_lookup_value(napi_env env, const DnsLookupResult& result) {
    ObjectBuilder object(env);
    object.string("host", result.host).string("alias", result.alias);
    if (result.resolved_addresses) {
        const auto address_value = [env](const netprobe_addon::IpData& data) {
            return ObjectBuilder(env)
                .string("address", data.address)
                .string("name", data.name)
                .value();
        };
        object.set("resolvedAddresses",
                   node_object_field::js_array(env, *result.resolved_addresses, address_value));
    }
    return object.number("timestamp", result.timestamp).string("error", result.error).value();
}

napi_value nslookup_value(napi_env env, const NsLookupResult& result) {
    ObjectBuilder object(env);
    object.string("host", result.host);
    // As in dns_lookup_value, an absent list sets no key at all.
    if (result.resolved_ips)
        object.set("resolvedIps", node_object_field::js_string_array(env, *result.resolved_ips));
    return object.number("queryTime", result.query_time)
        .number("timestamp", result.timestamp)
        .string("error", result.error)
        .value();
}

// The promise of a look-up: the host argument converted, the operation started on a worker.
template <class Result, class Operation, class ToJs>
napi_value lookup_promise(napi_env env, napi_callback_info info, Operation operation, ToJs to_js) {
    // The arguments are checked before the promise is made, so a call that fails here returns
    // nullptr, starts no work and leaves no promise unsettled.
    const auto arguments = node_object_field::call_arguments(env, info, 1);
    if (!arguments) return nullptr;
    auto host = node_object_field::expected_string(env, (*arguments)[0]);
    if (!host) return nullptr;
    napi_value promise = nullptr;
    auto task = PromiseTask::create(env, &promise);
    if (!task) return nullptr;
    // The closure owns the task and the host, since the JavaScript call has returned by the time
    // the worker needs them. It is mutable so that both can be moved on into the operation.
    node_object_field::AddonRuntime::of_addon().spawn(
        [task = std::move(*task), host = std::move(*host), operation, to_js]() mutable {
            // The task moves into the completion callback, so the promise stays open until the
            // operation calls it, however many asynchronous steps that takes.
            operation(std::move(host), [task = std::move(task), to_js](
                                           netprobe_addon::ProbeOutcome<Result> outcome) mutable {
                // The one error an outcome can hold is ClockBeforeEpoch. A network failure arrives
                // as a normal result with its error text set and resolves the promise.
                if (!outcome) {
                    task.abort(std::nullopt);
                    return;
                }
                // The conversion uses the env handed to this callback and not the one of the
                // original call. The result is moved in because the worker's copy is gone when the
                // conversion runs.
                task.resolve([result = std::move(*outcome), to_js](napi_env env) {
                    return to_js(env, result);
                });
            });
        });
    return promise;
}

// Differs from the look-ups in taking no argument and in having no outcome to test: its callback
// gets a plain string, so the promise is resolved on each completion.
napi_value get_public_ip(napi_env env, napi_callback_info info) {
    if (!node_object_field::call_arguments(env, info, 0)) return nullptr;
    napi_value promise = nullptr;
    auto task = PromiseTask::create(env, &promise);
    if (!task) return nullptr;
    node_object_field::AddonRuntime::of_addon().spawn([task = std::move(*task)]() mutable {
        netprobe_addon::get_public_ip([task = std::move(task)](std::string address) mutable {
            task.resolve([address = std::move(address)](napi_env env) {
                return node_object_field::js_string(env, address);
            });
        });
    });
    return promise;
}

napi_value dns_lookup(napi_env env, napi_callback_info info) {
    // The operation is written with its namespace because the bare name would mean this wrapper.
    return lookup_promise<DnsLookupResult>(env, info, &netprobe_addon::dns_lookup,
                                           &dns_lookup_value);
}

napi_value nslookup(napi_env env, napi_callback_info info) {
    return lookup_promise<NsLookupResult>(env, info, &netprobe_addon::nslookup, &nslookup_value);
}

constexpr node_object_field::ModuleFunction kModuleFunctions[] = {
    {"getPublicIp", "get_public_ip", get_public_ip},
    {"dnsLookup", "dns_lookup", dns_lookup},
    {"nslookup", "nslookup", nslookup},
};

}  // namespace

NAPI_MODULE_INIT() {
    return node_object_field::register_module_functions(env, exports, kModuleFunctions) ? exports
                                                                                        : nullptr;
}
