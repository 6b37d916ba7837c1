// The add-on's module entry: the class "HttpDNS" and the functions "getIp", "ping" and "trace".
// Each call converts its arguments on the JavaScript thread and returns a promise at once; the work
// runs on the add-on's runtime and the result object is built on the JavaScript thread, absent
// keys left out.
#include <node_api.h>

#include <string>

#include "http_dns_class.hpp"
#include "name_lookup_addon/http_ping.hpp"
#include "name_lookup_addon/route_trace.hpp"
#include "name_lookup_addon/system_resolver.hpp"
#include "node_object_field/array_builder.hpp"
#include "node_object_field/expected_value.hpp"
#include "node_object_field/js_values.hpp"
#include "node_object_field/module_functions.hpp"
#include "node_object_field/object_builder.hpp"
#include "node_object_field/pending_error.hpp"
#include "node_object_field/promise_task.hpp"

namespace {

using name_lookup_addon::PingResult;
using node_object_field::ObjectBuilder;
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
        [](napi_env env, std::string text) { return node_object_field::js_string(env, text); });
}

napi_value ping_result_value(napi_env env, const PingResult& result) {
    return ObjectBuilder(env)
        .string("host", result.host)
        .string("ip", result.ip)
        .number("ttl", result.ttl)
        .number("averageLatency", result.average_latency)
        .number("maxLatency", result.max_latency)
        .number("minLatency", result.min_latency)
        .number("packetLoss", result.packet_loss)
        .string("error", result.error)
        .value();
}

napi_value ping(napi_env env, napi_callback_info info) {
    const auto arguments = node_object_field::call_arguments(env, info, 2);
    if (!arguments) return nullptr;
    auto host = node_object_field::expected_string(env, (*arguments)[0]);
    if (!host) return nullptr;
    const auto count = node_object_field::expected_unsigned(env, (*arguments)[1], UINT8_MAX);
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
            task.resolve([result = std::move(*result)](napi_env env) {
                return ping_result_value(env, result);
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
            const auto converted = node_object_field::expected_unsigned(env, one, maximum);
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

// The host, and with the hops the hop list and the probe time.
napi_value trace_result_value(napi_env env, const name_lookup_addon::TraceResult& result) {
    ObjectBuilder object(env);
    object.string("host", result.host);
    if (!result.hops) return object.value();
    const auto hop_value = [env](const name_lookup_addon::TraceHop& hop) {
        return ObjectBuilder(env)
            .number("hopNumber", hop.hop_number)
            .string("ipAddress", hop.ip_address)
            .number("latency", hop.latency)
            .number("ttl", hop.ttl)
            .value();
    };
    return object.set("hops", node_object_field::js_array(env, *result.hops, hop_value))
        .number("probeTime", static_cast<double>(result.probe_time.value_or(0)))
        .value();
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
        [](napi_env env, name_lookup_addon::TraceResult result) {
            return trace_result_value(env, result);
        });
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
    return node_object_field::ObjectBuilder(env, exports)
        .set("HttpDNS", name_lookup_addon::define_http_dns_class(env))
        .value();
}
