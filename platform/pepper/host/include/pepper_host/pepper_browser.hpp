#pragma once
// A browser of our own for Pepper modules: it loads one module through its three entries, makes
// instances for elements ("embeds") with given attributes, reports their views, hands them page
// messages, keeps the views, images and 2D contexts they make, completes their flushes on the
// main loop after a set delay, writes every integer an instance posts to that embed's notices
// file at once, and composes what an element shows into PNG snapshots. Everything runs on the
// thread of its main loop; one browser per process, since the module's tables reach it without
// a context pointer.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pepper/pepper_abi.h"
#include "pepper_host/element_compose.hpp"
#include "pepper_host/host_resources.hpp"
#include "pepper_host/main_loop.hpp"

namespace pepper_host {

struct BrowserOptions {
    std::string module_path;
    // Where "<id>.txt" notices files go; none are written when empty.
    std::string notices_directory;
    Rgb background{255, 255, 255};
    std::chrono::milliseconds flush_delay{16};
};

// One element and what its instance did.
struct Embed {
    std::string id;
    PP_Instance instance = 0;
    PP_Rect rect{};
    // The bound context, with a reference of the browser's own.
    PP_Resource bound = 0;
    std::uint64_t contexts_made = 0;
    // Flushes taken, and those completed with PP_OK.
    std::uint64_t flushes = 0;
    std::uint64_t painted = 0;
    // From a completed flush to the instance's next flush call: the module's own time between
    // frames (its interval and its read and paint), in microseconds, the last 4096.
    std::optional<MainLoop::Clock::time_point> completed_at;
    std::vector<std::int64_t> gaps_us;
};

class PepperBrowser {
  public:
    PepperBrowser(BrowserOptions options, MainLoop& loop);
    ~PepperBrowser();
    PepperBrowser(const PepperBrowser&) = delete;
    PepperBrowser& operator=(const PepperBrowser&) = delete;

    static PepperBrowser* current();

    // Opens and initialises the module; the error text, or nothing.
    std::optional<std::string> load_module();
    void shutdown_module();

    // The commands; each answers its output line ("ok ...", "refused ...", "stats ..." or
    // "error ..."). An instance may end the process inside a call.
    std::string embed(const std::string& id, std::int32_t width, std::int32_t height,
                      const std::vector<std::pair<std::string, std::string>>& attributes);
    std::string change_view(const std::string& id, const PP_Rect& rect);
    std::string message(const std::string& id, const std::string& text);
    std::string snapshot(const std::string& id, const std::string& path);
    std::string stats(const std::string& id);
    std::string destroy(const std::string& id);

    // Embeds in the order they were made.
    std::vector<std::string> embed_ids() const;
    const Embed* find_embed(const std::string& id) const;
    MainLoop& loop() { return loop_; }
    ResourceTable& resources() { return resources_; }
    const BrowserOptions& options() const { return options_; }

    // For the tables.
    Embed* embed_of_instance(PP_Instance instance);
    const void* browser_interface(const char* name) const;
    std::int32_t flush(PP_Resource graphics, PP_CompletionCallback callback);
    void post_message(PP_Instance instance, PP_Var message);
    PP_Bool bind_graphics(PP_Instance instance, PP_Resource device);

  private:
    void deliver_view(const Embed& embed);
    void complete_flush(PP_Resource graphics, PP_CompletionCallback callback);

    BrowserOptions options_;
    MainLoop& loop_;
    ResourceTable resources_;
    void* library_ = nullptr;
    PP_ShutdownModule_Func shutdown_ = nullptr;
    const PPP_Instance* ppp_instance_ = nullptr;
    const PPP_Messaging* ppp_messaging_ = nullptr;
    std::map<std::string, Embed> embeds_;
    std::vector<std::string> order_;
    PP_Instance next_instance_ = 1;
};

// An embed id names a notices file: 1 to 64 letters, digits, '-' or '_'.
bool embed_id_allowed(const std::string& id);

}  // namespace pepper_host
