// The add-on's module entry: the class "HttpDNS" and the functions "getIp", "ping" and "trace".
// Each call converts its arguments on the JavaScript thread and returns a promise at once; the work
// runs on the add-on's runtime and the result object is built on the JavaScript thread, absent
// keys left out.
#include <node_api.h>

#include <string>

#include "http_dns_class.hpp"
#include "js_values.hpp"
#include "name_lookup_addon/http_ping.hpp"
#include "name_lookup_addon/route_trace.hpp"
#include "name_lookup_addon/system_resolver.hpp"
#include "node_object_field/expected_value.hpp"
#include "node_object_field/module_functions.hpp"
#include "node_object_field/pending_error.hpp"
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

// A key of the option object: absent when undefined; null or a value of another type throws.
template <class Convert>
bool option_key(napi_env env, napi_value object, const char* key, Convert convert) {
    napi_value value = nullptr;
    napi_valuetype type = napi_undefined;
    if (napi_get_named_property(env, object, key, &value) != napi_ok ||
        napi_typeof(env, value, &type) != napi_ok) {
        node_object_field::throw_last_error(env);
        return false;
    }
    return type == napi_undefined || convert(value);
}

// The optional second argument of "trace"; left out when undefined or null.
std::optional<std::optional<name_lookup_addon::TraceOption>> trace_option(napi_env env,
                                                                          napi_value value) {
    napi_valuetype type = napi_undefined;
    if (napi_typeof(env, value, &type) != napi_ok) {
        node_object_field::throw_last_error(env);
        return std::nullopt;
    }
    if (type == napi_undefined || type == napi_null)
        return std::optional<name_lookup_addon::TraceOption>();
    const auto object = node_object_field::expected_object(env, value);
    if (!object) return std::nullopt;
    name_lookup_addon::TraceOption option;
    const auto text = [&](std::optional<std::string>& field) {
        return [&, env](napi_value one) {
            field = node_object_field::expected_string(env, one);
            return field.has_value();
        };
    };
    const auto number = [&](auto& field, std::uint64_t maximum) {
        return [&, env, maximum](napi_value one) {
            const auto converted = name_lookup_addon::expected_unsigned(env, one, maximum);
            if (converted)
                field = static_cast<typename std::decay_t<decltype(field)>::value_type>(*converted);
            return converted.has_value();
        };
    };
    if (!option_key(env, *object, "srcIp", text(option.src_ip)) ||
        !option_key(env, *object, "dstIp", text(option.dst_ip)) ||
        !option_key(env, *object, "maxHop", number(option.max_hop, UINT8_MAX)) ||
        !option_key(env, *object, "traceTimeout", number(option.trace_timeout, UINT32_MAX)) ||
        !option_key(env, *object, "receiveTimeout", number(option.receive_timeout, UINT32_MAX)) ||
        !option_key(env, *object, "sendRate", number(option.send_rate, UINT32_MAX)))
        return std::nullopt;
    return std::optional<name_lookup_addon::TraceOption>(std::move(option));
}

napi_status trace_result_value(napi_env env, name_lookup_addon::TraceResult result,
                               napi_value* out) {
    using name_lookup_addon::set_double;
    using name_lookup_addon::set_string;
    napi_status status = napi_create_object(env, out);
    status = set_string(env, *out, "host", result.host, status);
    if (status != napi_ok || !result.hops) return status;
    napi_value hops = nullptr;
    status = napi_create_array_with_length(env, result.hops->size(), &hops);
    for (std::uint32_t index = 0; status == napi_ok && index < result.hops->size(); ++index) {
        const auto& hop = (*result.hops)[index];
        napi_value element = nullptr;
        status = napi_create_object(env, &element);
        status = set_double(env, element, "hopNumber", hop.hop_number, status);
        status = set_string(env, element, "ipAddress", hop.ip_address, status);
        status = set_double(env, element, "latency", hop.latency, status);
        status = set_double(env, element, "ttl", hop.ttl, status);
        if (status == napi_ok) status = napi_set_element(env, hops, index, element);
    }
    if (status == napi_ok) status = napi_set_named_property(env, *out, "hops", hops);
    return set_double(env, *out, "probeTime", static_cast<double>(result.probe_time.value_or(0)),
                      status);
}

napi_value trace(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::call_arguments(env, info, 2);
    if (!arguments) return nullptr;
    auto host = node_object_field::expected_string(env, (*arguments)[0]);
    if (!host) return nullptr;
    auto option = trace_option(env, (*arguments)[1]);
    if (!option) return nullptr;
    return node_object_field::spawn_promise(
        env, true,
        [host = std::move(*host), option = std::move(*option)]() mutable {
            return std::expected<name_lookup_addon::TraceResult, std::string>(
                name_lookup_addon::trace(std::move(host), option));
        },
        &trace_result_value);
}

constexpr node_object_field::ModuleFunction kModuleFunctions[] = {
    {"getIp", "get_ip", get_ip},
    {"ping", "http_ping", ping},
    {"trace", "trace", trace},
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
