#include "node_http_client/http_get.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <array>
#include <cstdlib>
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

// One GET; with a share handle, its connections, TLS sessions and names are those of the share.
HttpGetOutcome perform(const HttpGetRequest& request, CURLSH* share) {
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
    // Peers are always verified. A file of extra authorities is read beside the system's
    // directory of authorities, which libcurl's GnuTLS build keeps as its CA path.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string& authorities =
        request.authorities_file.empty() ? extra_authorities_file() : request.authorities_file;
    if (!authorities.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, authorities.c_str());
    if (share != nullptr) curl_easy_setopt(handle, CURLOPT_SHARE, share);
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

}  // namespace

HttpGetOutcome http_get(const HttpGetRequest& request) { return perform(request, nullptr); }

const std::string& extra_authorities_file() {
    static const std::string file = [] {
        const char* value = std::getenv("VIRAV_EXTRA_CA_FILE");
        return std::string(value == nullptr ? "" : value);
    }();
    return file;
}

// The share handle and a lock per kind of data it shares, which libcurl takes around each use.
struct HttpClient::Shared {
    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

    ~Shared() { curl_share_cleanup(share); }

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<Shared*>(self)->locks[data].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<Shared*>(self)->locks[data].unlock();
    }
};

std::expected<HttpClient, std::string> HttpClient::create(HttpGetRequest settings) {
    if (const char* failure = global_failure())
        return std::unexpected(fmt::format("curl_global_init failed: {}", failure));
    auto shared = std::make_shared<Shared>();
    shared->share = curl_share_init();
    if (shared->share == nullptr) return std::unexpected(std::string("curl_share_init failed"));
    curl_share_setopt(shared->share, CURLSHOPT_LOCKFUNC, &Shared::lock);
    curl_share_setopt(shared->share, CURLSHOPT_UNLOCKFUNC, &Shared::unlock);
    curl_share_setopt(shared->share, CURLSHOPT_USERDATA, shared.get());
    for (const curl_lock_data data :
         {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_DNS})
        if (const CURLSHcode code = curl_share_setopt(shared->share, CURLSHOPT_SHARE, data);
            code != CURLSHE_OK)
            return std::unexpected(
                fmt::format("curl_share_setopt failed: {}", curl_share_strerror(code)));
    return HttpClient(std::move(settings), std::move(shared));
}

HttpClient::HttpClient(HttpGetRequest settings, std::shared_ptr<Shared> shared)
    : settings_(std::move(settings)), shared_(std::move(shared)) {}

HttpGetOutcome HttpClient::get(std::string url) const {
    HttpGetRequest request = settings_;
    request.url = std::move(url);
    return perform(request, shared_->share);
}

bool http_get_async(HttpGetRequest request, std::move_only_function<void(HttpGetOutcome)> done) {
    return node_object_field::AddonRuntime::of_addon().spawn_blocking(
        [request = std::move(request), done = std::move(done)]() mutable {
            done(http_get(request));
        });
}

}  // namespace node_http_client
