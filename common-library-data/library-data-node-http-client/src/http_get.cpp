#include "node_http_client/http_get.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <memory>
#include <mutex>

#include "node_object_field/addon_runtime.hpp"

namespace node_http_client {

namespace {

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

// The body as it arrives, refused past its limit.
struct BodySink {
    std::string body;
    std::size_t limit = 0;
    bool over_limit = false;

    static std::size_t write(char* data, std::size_t, std::size_t size, void* self) {
        auto* sink = static_cast<BodySink*>(self);
        if (size > sink->limit - sink->body.size()) {
            sink->over_limit = true;
            return CURL_WRITEFUNC_ERROR;
        }
        sink->body.append(data, size);
        return size;
    }
};

// libcurl's global state, made once before the first transfer of the process.
const char* global_failure() {
    static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    return code == CURLE_OK ? nullptr : curl_easy_strerror(code);
}

// The user agent echo services answer in plain text.
const std::string& user_agent() {
    static const std::string agent =
        fmt::format("curl/{}", curl_version_info(CURLVERSION_NOW)->version);
    return agent;
}

}  // namespace

HttpGetOutcome http_get(const HttpGetRequest& request) {
    if (const char* failure = global_failure())
        return std::unexpected(fmt::format("curl_global_init failed: {}", failure));
    const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) return std::unexpected(std::string("curl_easy_init failed"));
    BodySink sink{{}, request.body_limit, false};
    char detail[CURL_ERROR_SIZE] = {};
    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, request.redirect_limit > 0 ? 1L : 0L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, request.redirect_limit);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(request.connect_time_limit.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.time_limit.count()));
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, user_agent().c_str());
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &BodySink::write);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    if (!request.authorities_file.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, request.authorities_file.c_str());
    const CURLcode code = curl_easy_perform(handle);
    if (code != CURLE_OK) {
        const std::string cause = sink.over_limit
                                      ? fmt::format("body larger than {} bytes", request.body_limit)
                                      : std::string(detail);
        return std::unexpected(cause.empty()
                                   ? std::string(curl_easy_strerror(code))
                                   : fmt::format("{}: {}", curl_easy_strerror(code), cause));
    }
    HttpResponse response;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(sink.body);
    return response;
}

bool http_get_async(HttpGetRequest request, std::move_only_function<void(HttpGetOutcome)> done) {
    return node_object_field::AddonRuntime::of_addon().spawn_blocking(
        [request = std::move(request), done = std::move(done)]() mutable {
            done(http_get(request));
        });
}

}  // namespace node_http_client
