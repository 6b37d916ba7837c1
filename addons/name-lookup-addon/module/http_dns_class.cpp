#include "http_dns_class.hpp"

#include <memory>

#include "name_lookup_addon/http_dns_core.hpp"
#include "node_object_field/expected_value.hpp"
#include "node_object_field/object_builder.hpp"
#include "node_object_field/pending_error.hpp"
#include "node_object_field/promise_task.hpp"

namespace name_lookup_addon {

namespace {

using CoreHolder = std::shared_ptr<HttpDNSCore>;

// Marks the objects this class made, so that a method called on another wrapped object is
// refused rather than taking its pointer for a core.
constexpr napi_type_tag kHttpDnsTag = {0x6e616d655f6c6f6fULL, 0x6b75705f68747470ULL};

void finalize_core(napi_env, void* data, void*) { delete static_cast<CoreHolder*>(data); }

napi_value construct(napi_env env, napi_callback_info info) {
    napi_value self = nullptr;
    if (napi_get_cb_info(env, info, nullptr, nullptr, &self, nullptr) != napi_ok) {
        node_object_field::throw_last_error(env);
        return nullptr;
    }
    const auto arguments = node_object_field::call_arguments(env, info, 2);
    if (!arguments) return nullptr;
    const auto timeout = node_object_field::expected_unsigned(env, (*arguments)[0], UINT64_MAX);
    if (!timeout) return nullptr;
    const auto ttl = node_object_field::expected_unsigned(env, (*arguments)[1], UINT64_MAX);
    if (!ttl) return nullptr;
    auto core = HttpDNSCore::init(*timeout, *ttl);
    if (!core) {
        node_object_field::throw_text(env, core.error());
        return nullptr;
    }
    auto* holder = new CoreHolder(std::move(*core));
    if (napi_wrap(env, self, holder, &finalize_core, nullptr, nullptr) != napi_ok) {
        delete holder;
        node_object_field::throw_last_error(env);
        return nullptr;
    }
    if (napi_type_tag_object(env, self, &kHttpDnsTag) != napi_ok) {
        node_object_field::throw_last_error(env);
        return nullptr;
    }
    return self;
}

napi_value query_result_value(napi_env env, const QueryResult& result) {
    return node_object_field::ObjectBuilder(env)
        .string("url", result.url)
        .string("ipText", result.ip_text)
        .string("ip", result.ip)
        .string("domain", result.domain)
        .value();
}

napi_value query(napi_env env, napi_callback_info info) {
    napi_value self = nullptr;
    if (napi_get_cb_info(env, info, nullptr, nullptr, &self, nullptr) != napi_ok) {
        node_object_field::throw_last_error(env);
        return nullptr;
    }
    bool tagged = false;
    void* data = nullptr;
    if (napi_check_object_type_tag(env, self, &kHttpDnsTag, &tagged) != napi_ok || !tagged ||
        napi_unwrap(env, self, &data) != napi_ok) {
        node_object_field::throw_type_error(env,
                                            "query called on an object that is not an HttpDNS");
        return nullptr;
    }
    const auto arguments = node_object_field::call_arguments(env, info, 1);
    if (!arguments) return nullptr;
    auto url = node_object_field::expected_string(env, (*arguments)[0]);
    if (!url) return nullptr;
    return node_object_field::spawn_promise(
        env, true,
        [core = *static_cast<CoreHolder*>(data), url = std::move(*url)] {
            return std::expected<QueryResult, std::string>(core->query(url));
        },
        [](napi_env env, QueryResult result) { return query_result_value(env, result); });
}

}  // namespace

napi_value define_http_dns_class(napi_env env) {
    const napi_property_descriptor methods[] = {
        {"query", nullptr, &query, nullptr, nullptr, nullptr, napi_default_method, nullptr},
    };
    napi_value constructor = nullptr;
    if (napi_define_class(env, "HttpDNS", NAPI_AUTO_LENGTH, &construct, nullptr, 1, methods,
                          &constructor) != napi_ok) {
        node_object_field::throw_last_error(env);
        return nullptr;
    }
    return constructor;
}

}  // namespace name_lookup_addon
