// The add-on's module entry: the class "HttpDNS" and the functions "getIp" and "ping". Each
// call converts its arguments on the JavaScript thread and returns a promise at once; the work
// runs on the add-on's runtime and the result object is built on the JavaScript thread, absent
// keys left out.
#include <node_api.h>

#include <string>

#include "http_dns_class.hpp"
#include "js_values.hpp"
#include "name_lookup_addon/http_ping.hpp"
#include "name_lookup_addon/system_resolver.hpp"
#include "node_object_field/expected_value.hpp"
#include "node_object_field/module_functions.hpp"
#include "node_object_field/promise_task.hpp"

namespace {

using name_lookup_addon::PingResult;
using node_object_field::PromiseTask;

napi_value get_ip(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::call_arguments(env, info, 1);
    if (!arguments) return nullptr;
    auto domain = node_object_field::expected_string(env, (*arguments)[0]);
    if (!domain) return nullptr;
    return node_object_field::spawn_promise(
        env, true,
        [domain = std::move(*domain)] {
            const auto address = name_lookup_addon::get_ip(domain);
            return std::expected<std::string, std::string>(address ? address->to_string() : "");
        },
        [](napi_env env, std::string text, napi_value* out) {
            return napi_create_string_utf8(env, text.data(), text.size(), out);
        });
}

napi_status ping_result_value(napi_env env, PingResult result, napi_value* out) {
    using name_lookup_addon::set_double;
    using name_lookup_addon::set_string;
    napi_status status = napi_create_object(env, out);
    status = set_string(env, *out, "host", result.host, status);
    status = set_string(env, *out, "ip", result.ip, status);
    if (result.ttl) status = set_double(env, *out, "ttl", *result.ttl, status);
    status = set_double(env, *out, "averageLatency", result.average_latency, status);
    status = set_double(env, *out, "maxLatency", result.max_latency, status);
    status = set_double(env, *out, "minLatency", result.min_latency, status);
    status = set_double(env, *out, "packetLoss", result.packet_loss, status);
    return set_string(env, *out, "error", result.error, status);
}

napi_value ping(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::call_arguments(env, info, 2);
    if (!arguments) return nullptr;
    auto host = node_object_field::expected_string(env, (*arguments)[0]);
    if (!host) return nullptr;
    const auto count = name_lookup_addon::expected_unsigned(env, (*arguments)[1], UINT8_MAX);
    if (!count) return nullptr;
    napi_value promise = nullptr;
    auto task = PromiseTask::create(env, &promise);
    if (!task) return nullptr;
    name_lookup_addon::http_ping(
        std::move(*host), static_cast<std::uint8_t>(*count),
        [task = std::move(*task)](std::optional<PingResult> result) mutable {
            if (!result) {
                task.abort(std::nullopt);
                return;
            }
            task.resolve([result = std::move(*result)](napi_env env, napi_value* out) mutable {
                return ping_result_value(env, std::move(result), out);
            });
        });
    return promise;
}

constexpr node_object_field::ModuleFunction kModuleFunctions[] = {
    {"getIp", "get_ip", get_ip},
    {"ping", "http_ping", ping},
};

}  // namespace

NAPI_MODULE_INIT() {
    if (!node_object_field::register_module_functions(env, exports, kModuleFunctions))
        return nullptr;
    napi_value http_dns = name_lookup_addon::define_http_dns_class(env);
    if (http_dns == nullptr ||
        napi_set_named_property(env, exports, "HttpDNS", http_dns) != napi_ok)
        return nullptr;
    return exports;
}
