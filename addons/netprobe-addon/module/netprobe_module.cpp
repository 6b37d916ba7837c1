// The add-on's module entry and its three JavaScript functions. Each converts its argument on
// the JavaScript thread, returns a promise at once and starts its operation on a worker of the
// add-on's runtime; the result object is built on the JavaScript thread, its absent keys left
// out.
#include <node_api.h>

#include <string>

#include "netprobe_addon/net_probe.hpp"
#include "node_object_field/expected_value.hpp"
#include "node_object_field/module_functions.hpp"
#include "node_object_field/promise_task.hpp"

namespace {

using netprobe_addon::DnsLookupResult;
using netprobe_addon::NsLookupResult;
using node_object_field::PromiseTask;

napi_status set_string(napi_env env, napi_value object, const char* key, const std::string& text) {
    napi_value value = nullptr;
    if (const napi_status status = napi_create_string_utf8(env, text.data(), text.size(), &value);
        status != napi_ok)
        return status;
    return napi_set_named_property(env, object, key, value);
}

napi_status set_number(napi_env env, napi_value object, const char* key, std::int64_t number) {
    napi_value value = nullptr;
    if (const napi_status status = napi_create_double(env, static_cast<double>(number), &value);
        status != napi_ok)
        return status;
    return napi_set_named_property(env, object, key, value);
}

// Runs the steps in order, stopping at the first that fails.
template <class... Steps>
napi_status all_ok(Steps&&... steps) {
    napi_status status = napi_ok;
    ((status = status == napi_ok ? steps() : status), ...);
    return status;
}

napi_status dns_lookup_value(napi_env env, DnsLookupResult result, napi_value* out) {
    napi_value object = nullptr;
    if (const napi_status status = napi_create_object(env, &object); status != napi_ok)
        return status;
    napi_status status = set_string(env, object, "host", result.host);
    if (status == napi_ok && result.alias) status = set_string(env, object, "alias", *result.alias);
    if (status == napi_ok && result.resolved_addresses) {
        napi_value array = nullptr;
        status = napi_create_array_with_length(env, result.resolved_addresses->size(), &array);
        for (std::uint32_t index = 0;
             status == napi_ok && index < result.resolved_addresses->size(); ++index) {
            const auto& data = (*result.resolved_addresses)[index];
            napi_value element = nullptr;
            status = all_ok([&] { return napi_create_object(env, &element); },
                            [&] { return set_string(env, element, "address", data.address); },
                            [&] { return set_string(env, element, "name", data.name); },
                            [&] { return napi_set_element(env, array, index, element); });
        }
        if (status == napi_ok)
            status = napi_set_named_property(env, object, "resolvedAddresses", array);
    }
    if (status == napi_ok && result.timestamp)
        status = set_number(env, object, "timestamp", *result.timestamp);
    if (status == napi_ok && result.error) status = set_string(env, object, "error", *result.error);
    *out = object;
    return status;
}

napi_status nslookup_value(napi_env env, NsLookupResult result, napi_value* out) {
    napi_value object = nullptr;
    if (const napi_status status = napi_create_object(env, &object); status != napi_ok)
        return status;
    napi_status status = set_string(env, object, "host", result.host);
    if (status == napi_ok && result.resolved_ips) {
        napi_value array = nullptr;
        status = napi_create_array_with_length(env, result.resolved_ips->size(), &array);
        for (std::uint32_t index = 0; status == napi_ok && index < result.resolved_ips->size();
             ++index) {
            napi_value element = nullptr;
            const std::string& address = (*result.resolved_ips)[index];
            status = napi_create_string_utf8(env, address.data(), address.size(), &element);
            if (status == napi_ok) status = napi_set_element(env, array, index, element);
        }
        if (status == napi_ok) status = napi_set_named_property(env, object, "resolvedIps", array);
    }
    if (status == napi_ok && result.query_time)
        status = set_number(env, object, "queryTime", *result.query_time);
    if (status == napi_ok && result.timestamp)
        status = set_number(env, object, "timestamp", *result.timestamp);
    if (status == napi_ok && result.error) status = set_string(env, object, "error", *result.error);
    *out = object;
    return status;
}

// The promise of a look-up: the host argument converted, the operation started on a worker.
template <class Result, class Operation, class ToJs>
napi_value lookup_promise(napi_env env, napi_callback_info info, Operation operation, ToJs to_js) {
    const auto arguments = node_object_field::call_arguments(env, info, 1);
    if (!arguments) return nullptr;
    auto host = node_object_field::expected_string(env, (*arguments)[0]);
    if (!host) return nullptr;
    napi_value promise = nullptr;
    auto task = PromiseTask::create(env, &promise);
    if (!task) return nullptr;
    node_object_field::AddonRuntime::of_addon().spawn(
        [task = std::move(*task), host = std::move(*host), operation, to_js]() mutable {
            operation(std::move(host), [task = std::move(task), to_js](
                                           netprobe_addon::ProbeOutcome<Result> outcome) mutable {
                if (!outcome) {
                    task.abort(std::nullopt);
                    return;
                }
                task.resolve(
                    [result = std::move(*outcome), to_js](napi_env env, napi_value* out) mutable {
                        return to_js(env, std::move(result), out);
                    });
            });
        });
    return promise;
}

napi_value get_public_ip(napi_env env, napi_callback_info info) {
    if (!node_object_field::call_arguments(env, info, 0)) return nullptr;
    napi_value promise = nullptr;
    auto task = PromiseTask::create(env, &promise);
    if (!task) return nullptr;
    node_object_field::AddonRuntime::of_addon().spawn([task = std::move(*task)]() mutable {
        netprobe_addon::get_public_ip([task = std::move(task)](std::string address) mutable {
            task.resolve([address = std::move(address)](napi_env env, napi_value* out) {
                return napi_create_string_utf8(env, address.data(), address.size(), out);
            });
        });
    });
    return promise;
}

napi_value dns_lookup(napi_env env, napi_callback_info info) {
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
