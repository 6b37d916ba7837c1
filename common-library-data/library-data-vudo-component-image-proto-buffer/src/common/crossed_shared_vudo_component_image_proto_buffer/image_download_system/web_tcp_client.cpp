// libcurl easy transfers over one share handle. Each GET runs curl_easy_perform on a detached
// thread that holds everything it touches and hands its outcome over a one-shot channel; its
// progress callback ends the transfer once the waiting side has gone.

#include "vudo_image_proto_buffer/web_tcp_client.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <array>
#include <mutex>
#include <system_error>
#include <thread>

#include "vizuzaror_base/async/oneshot.hpp"
#include "vizuzaror_base/files/program_input.hpp"

namespace vudo_image_proto_buffer {

// The share handle with one mutex per kind of shared data.
struct WebShareHandle {
    // Owned by this struct and null until build has set it. The address of the struct itself is
    // given to libcurl for the lock callbacks, so the object must stay where it was allocated;
    // clients share it by pointer.
    CURLSH* share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

    ~WebShareHandle() {
        // Runs before the mutexes are destroyed, which matters because libcurl calls the lock
        // callbacks during the cleanup.
        if (share) curl_share_cleanup(share);
    }
};

namespace {

using Outcome = std::expected<std::vector<std::uint8_t>, WebGetFailure>;

// libcurl calls this from whichever transfer thread needs the shared data. The access mode is
// ignored, so readers exclude each other too, but different kinds of data do not wait for one
// another.
void lock_share(CURL*, curl_lock_data data, curl_lock_access, void* handle) {
    static_cast<WebShareHandle*>(handle)->locks[data].lock();
}
void unlock_share(CURL*, curl_lock_data data, void* handle) {
    static_cast<WebShareHandle*>(handle)->locks[data].unlock();
}

std::string share_failure(CURLSHcode code) {
    return fmt::format("CurlShareError {{\n    code: {},\n    text: \"{}\",\n}}",
                       static_cast<int>(code), curl_share_strerror(code));
}

// One GET and what it needs, owned by its thread.
struct Transfer {
    Transfer(std::string url_, std::string user_agent_, std::uint64_t body_max_bytes_,
             std::shared_ptr<WebShareHandle> share_, vizuzaror_base::OneshotSender<Outcome> sender_)
        : url(std::move(url_)),
          user_agent(std::move(user_agent_)),
          body_max_bytes(body_max_bytes_),
          share(std::move(share_)),
          sender(std::move(sender_)) {}

    std::string url;
    std::string user_agent;
    std::uint64_t body_max_bytes = 0;
    std::shared_ptr<WebShareHandle> share;
    vizuzaror_base::OneshotSender<Outcome> sender;
    std::vector<std::uint8_t> body;
    bool over_limit = false;

    // libcurl passes the item size, which is always 1, and then the byte count, so only the second
    // number is used.
    static std::size_t write_body(char* data, std::size_t, std::size_t size, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        // The body never grows past the limit, so the subtraction cannot wrap, while adding the
        // sizes first could. With a limit of 10 and 8 bytes kept, a chunk of 3 exceeds the
        // remaining 2 and ends the transfer; a chunk of 2 still fits.
        if (size > transfer->body_max_bytes - transfer->body.size()) {
            transfer->over_limit = true;
            return CURL_WRITEFUNC_ERROR;
        }
        transfer->body.insert(transfer->body.end(), data, data + size);
        return size;
    }
    // A result other than 0 makes libcurl abort the transfer. This is how a detached thread
    // notices that nobody waits for its outcome any more.
    static int on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Transfer*>(self)->sender.is_closed() ? 1 : 0;
    }

    std::string failure_text(CURLcode code, const char* detail) const {
        // Refusing a chunk shows up in libcurl as a general write error, so the flag is needed to
        // name the real cause.
        std::string message =
            over_limit ? fmt::format("body larger than {} bytes", body_max_bytes) : detail;
        return fmt::format(
            "CurlError {{\n    code: {},\n    text: \"{}\",\n    detail: \"{}\",\n    url: "
            "\"{}\",\n}}",
            static_cast<int>(code), curl_easy_strerror(code), message, url);
    }

    void run() {
        CURL* easy = curl_easy_init();
        if (!easy) {
            (void)sender.send(std::unexpected(WebGetFailure{false, "curl_easy_init failed"}));
            return;
        }
        // libcurl writes into this buffer during the transfer, so it has to live until the easy
        // handle is cleaned up. It starts empty because libcurl may fail without writing a detail.
        char detail[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_SHARE, share->share);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, user_agent.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirect targets are limited as well, so a server cannot lead the transfer to another
        // scheme such as file.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        // Keeps libcurl from using signals for its timeouts, which do not work well with transfers
        // on several threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, detail);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::write_body);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        // The progress callback is called only when this option is 0; without it a dropped wait
        // would not stop the transfer.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::on_progress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        if (const std::string& authorities = WebTcpClient::trusted_authorities_file();
            !authorities.empty())
            curl_easy_setopt(easy, CURLOPT_CAINFO, authorities.c_str());
        const CURLcode code = curl_easy_perform(easy);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // An HTTP error status is still CURLE_OK here: a 404 with a complete body gives that body.
        // The status only sorts failures, as it stays 0 when no response arrived.
        Outcome outcome =
            code == CURLE_OK
                ? Outcome(std::move(body))
                : Outcome(std::unexpected(WebGetFailure{status != 0, failure_text(code, detail)}));
        // The texts are built before this point, and the share handle is still held by this
        // transfer, which the easy handle needs while it is being cleaned up.
        curl_easy_cleanup(easy);
        (void)sender.send(std::move(outcome));
    }
};

}  // namespace

vizuzaror_base::CrateResult<WebTcpClient> WebTcpClient::build(std::string user_agent) {
    // Runs once per process, under the language's guard for static locals. Its result is kept, so
    // after a failure every later build fails too.
    static const CURLcode global = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (global != CURLE_OK)
        return std::unexpected(
            VIZ_ERR(fmt::format("curl_global_init error: {}", curl_easy_strerror(global))));
    auto handle = std::make_shared<WebShareHandle>();
    handle->share = curl_share_init();
    if (!handle->share) return std::unexpected(VIZ_ERR("curl_share_init error"));
    for (const curl_lock_data shared :
         {CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_SSL_SESSION}) {
        // An early return drops the only pointer to the handle, whose destructor then frees the
        // share.
        if (const CURLSHcode code = curl_share_setopt(handle->share, CURLSHOPT_SHARE, shared))
            return std::unexpected(VIZ_ERR(share_failure(code)));
    }
    curl_share_setopt(handle->share, CURLSHOPT_LOCKFUNC, &lock_share);
    curl_share_setopt(handle->share, CURLSHOPT_UNLOCKFUNC, &unlock_share);
    curl_share_setopt(handle->share, CURLSHOPT_USERDATA, handle.get());
    return WebTcpClient(std::move(user_agent), std::move(handle));
}

const std::string& WebTcpClient::trusted_authorities_file() {
    static const std::string file =
        vizuzaror_base::ProgramInput::filter_from_input_prefix("image-download-ca-file")
            .value_or(std::string());
    return file;
}

vizuzaror_base::Task<std::expected<std::vector<std::uint8_t>, WebGetFailure>>
WebTcpClient::get_body(std::string url, std::uint64_t body_max_bytes) const {
    auto [sender, receiver] = vizuzaror_base::oneshot_channel<Outcome>();
    // The transfer gets copies of the user agent and the share pointer, so once it exists the
    // thread no longer depends on this client object.
    auto transfer = std::make_shared<Transfer>(std::move(url), user_agent_, body_max_bytes, share_,
                                               std::move(sender));
    std::string not_started;
    try {
        // The lambda's copy of the pointer keeps the transfer alive until run returns, even when
        // the awaiting coroutine has been destroyed.
        std::thread([transfer] { transfer->run(); }).detach();
    } catch (const std::system_error& error) {
        not_started = fmt::format("thread start error: {}", error.what());
    }
    if (!not_started.empty()) co_return std::unexpected(WebGetFailure{false, not_started});
    auto outcome = co_await std::move(receiver);
    if (!outcome) co_return std::unexpected(WebGetFailure{false, "transfer thread ended"});
    // The outer result belongs to the channel, the inner one is the GET's own body or failure.
    co_return std::move(*outcome);
}

}  // namespace vudo_image_proto_buffer
