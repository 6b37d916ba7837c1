#include "pepper_host/pepper_browser.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace pepper_host {

namespace {

PepperBrowser* g_browser = nullptr;
constexpr std::size_t kKeptGaps = 4096;
constexpr PP_Module kModuleId = 1;

const void* get_browser_interface(const char* name) {
    return g_browser ? g_browser->browser_interface(name) : nullptr;
}

std::string unknown(const std::string& verb, const std::string& id) {
    return fmt::format("error {} {}: no such embed", verb, id);
}

}  // namespace

bool embed_id_allowed(const std::string& id) {
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

PepperBrowser::PepperBrowser(BrowserOptions options, MainLoop& loop)
    : options_(std::move(options)), loop_(loop) {
    g_browser = this;
}

PepperBrowser::~PepperBrowser() { g_browser = nullptr; }

PepperBrowser* PepperBrowser::current() { return g_browser; }

std::optional<std::string> PepperBrowser::load_module() {
    library_ = dlopen(options_.module_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library_) return fmt::format("cannot open module: {}", dlerror());
    const auto initialize =
        reinterpret_cast<PP_InitializeModule_Func>(dlsym(library_, "PPP_InitializeModule"));
    const auto get_interface =
        reinterpret_cast<PP_GetInterface_Func>(dlsym(library_, "PPP_GetInterface"));
    shutdown_ = reinterpret_cast<PP_ShutdownModule_Func>(dlsym(library_, "PPP_ShutdownModule"));
    if (!initialize || !get_interface || !shutdown_)
        return std::string("the module lacks one of its three entries");
    if (const std::int32_t result = initialize(kModuleId, &get_browser_interface); result != PP_OK)
        return fmt::format("module initialisation failed: {}", result);
    ppp_instance_ = static_cast<const PPP_Instance*>(get_interface(PPP_INSTANCE_INTERFACE));
    ppp_messaging_ = static_cast<const PPP_Messaging*>(get_interface(PPP_MESSAGING_INTERFACE));
    if (!ppp_instance_) return std::string("the module has no instance interface");
    return std::nullopt;
}

void PepperBrowser::shutdown_module() {
    if (shutdown_) shutdown_();
    shutdown_ = nullptr;
}

std::string PepperBrowser::embed(
    const std::string& id, std::int32_t width, std::int32_t height,
    const std::vector<std::pair<std::string, std::string>>& attributes) {
    if (!embed_id_allowed(id)) return fmt::format("error embed {}: not an embed id", id);
    if (embeds_.contains(id)) return fmt::format("error embed {}: the id is taken", id);
    const PP_Size size{width, height};
    if (!size_allowed(&size)) return fmt::format("error embed {}: size {}x{}", id, width, height);
    if (!ppp_instance_) return fmt::format("error embed {}: no module", id);
    Embed& embed = embeds_[id];
    embed.id = id;
    embed.instance = next_instance_++;
    embed.rect = PP_Rect{{0, 0}, size};
    order_.push_back(id);
    std::vector<const char*> names, values;
    for (const auto& [name, value] : attributes) {
        names.push_back(name.c_str());
        values.push_back(value.c_str());
    }
    if (ppp_instance_->DidCreate(embed.instance, static_cast<std::uint32_t>(names.size()),
                                 names.data(), values.data()) != PP_TRUE) {
        embeds_.erase(id);
        order_.erase(std::find(order_.begin(), order_.end(), id));
        return fmt::format("refused embed {}", id);
    }
    deliver_view(embeds_.at(id));
    return fmt::format("ok embed {}", id);
}

void PepperBrowser::deliver_view(const Embed& embed) {
    const PP_Instance instance = embed.instance;
    const PP_Rect clip{{0, 0}, embed.rect.size};
    const PP_Resource view = resources_.add(Resource{1, ViewResource{instance, embed.rect, clip}});
    ppp_instance_->DidChangeView(instance, view);
    resources_.release(view);
}

std::string PepperBrowser::change_view(const std::string& id, const PP_Rect& rect) {
    const auto found = embeds_.find(id);
    if (found == embeds_.end()) return unknown("view", id);
    if (!size_allowed(&rect.size))
        return fmt::format("error view {}: size {}x{}", id, rect.size.width, rect.size.height);
    found->second.rect = rect;
    deliver_view(found->second);
    return fmt::format("ok view {}", id);
}

std::string PepperBrowser::message(const std::string& id, const std::string& text) {
    const auto found = embeds_.find(id);
    if (found == embeds_.end()) return unknown("message", id);
    if (!ppp_messaging_) return fmt::format("error message {}: the module takes no messages", id);
    const PP_Var var = browser_interface(PPB_VAR_INTERFACE) ? resources_.add_text(text) : PP_Var{};
    ppp_messaging_->HandleMessage(found->second.instance, var);
    resources_.release_text(var);
    return fmt::format("ok message {}", id);
}

std::string PepperBrowser::snapshot(const std::string& id, const std::string& path) {
    const auto found = embeds_.find(id);
    if (found == embeds_.end()) return unknown("snapshot", id);
    const Embed& embed = found->second;
    const auto pixels =
        compose_element(embed.rect.size.width, embed.rect.size.height,
                        resources_.find_as<ContextResource>(embed.bound), options_.background);
    if (auto failed = write_png_file(path, pixels, embed.rect.size.width, embed.rect.size.height))
        return fmt::format("error snapshot {}: {}", id, *failed);
    return fmt::format("ok snapshot {}", id);
}

std::string PepperBrowser::stats(const std::string& id) {
    const auto found = embeds_.find(id);
    if (found == embeds_.end()) return unknown("stats", id);
    const Embed& embed = found->second;
    std::string context = "none";
    if (const auto* bound = resources_.find_as<ContextResource>(embed.bound))
        context = fmt::format("{}x{} scale {}", bound->width, bound->height, bound->shown_scale);
    std::vector<std::int64_t> gaps = embed.gaps_us;
    std::sort(gaps.begin(), gaps.end());
    const std::int64_t least = gaps.empty() ? -1 : gaps.front();
    const std::int64_t median = gaps.empty() ? -1 : gaps[gaps.size() / 2];
    return fmt::format(
        "stats {} view {}x{} context {} contexts {} flushes {} painted {} least-gap-us {} "
        "median-gap-us {}",
        id, embed.rect.size.width, embed.rect.size.height, context, embed.contexts_made,
        embed.flushes, embed.painted, least, median);
}

std::string PepperBrowser::destroy(const std::string& id) {
    const auto found = embeds_.find(id);
    if (found == embeds_.end()) return unknown("destroy", id);
    const PP_Instance instance = found->second.instance;
    // The page writes nothing more to the instance's notices after this.
    ppp_instance_->DidDestroy(instance);
    if (const auto still = embeds_.find(id); still != embeds_.end()) {
        resources_.release(still->second.bound);
        embeds_.erase(still);
        order_.erase(std::find(order_.begin(), order_.end(), id));
    }
    return fmt::format("ok destroy {}", id);
}

std::vector<std::string> PepperBrowser::embed_ids() const { return order_; }

const Embed* PepperBrowser::find_embed(const std::string& id) const {
    const auto found = embeds_.find(id);
    return found == embeds_.end() ? nullptr : &found->second;
}

Embed* PepperBrowser::embed_of_instance(PP_Instance instance) {
    for (auto& [id, embed] : embeds_)
        if (embed.instance == instance) return &embed;
    return nullptr;
}

PP_Bool PepperBrowser::bind_graphics(PP_Instance instance, PP_Resource device) {
    Embed* embed = embed_of_instance(instance);
    if (!embed) return PP_FALSE;
    if (device != 0) {
        const auto* context = resources_.find_as<ContextResource>(device);
        if (!context || context->instance != instance) return PP_FALSE;
        resources_.add_ref(device);
    }
    resources_.release(embed->bound);
    embed->bound = device;
    return PP_TRUE;
}

std::int32_t PepperBrowser::flush(PP_Resource graphics, PP_CompletionCallback callback) {
    if (!callback.func) return PP_ERROR_BLOCKS_MAIN_THREAD;
    ContextResource* context = resources_.find_as<ContextResource>(graphics);
    std::int32_t refused = PP_OK;
    if (!context)
        refused = PP_ERROR_BADRESOURCE;
    else if (context->flush_pending)
        refused = PP_ERROR_INPROGRESS;
    if (refused != PP_OK) {
        // A required callback learns of the failure later, never inside the call.
        if (callback.flags & PP_COMPLETIONCALLBACK_FLAG_OPTIONAL) return refused;
        loop_.post_task(std::chrono::milliseconds(0),
                        [callback, refused] { callback.func(callback.user_data, refused); });
        return PP_OK_COMPLETIONPENDING;
    }
    if (Embed* embed = embed_of_instance(context->instance)) {
        ++embed->flushes;
        if (embed->completed_at) {
            const auto gap = std::chrono::duration_cast<std::chrono::microseconds>(
                MainLoop::Clock::now() - *embed->completed_at);
            if (embed->gaps_us.size() == kKeptGaps) embed->gaps_us.erase(embed->gaps_us.begin());
            embed->gaps_us.push_back(gap.count());
            embed->completed_at.reset();
        }
    }
    const std::vector<PaintOperation> queued = std::move(context->queued);
    context->queued.clear();
    for (const PaintOperation& paint : queued) {
        if (const auto* image = resources_.find_as<ImageResource>(paint.image))
            paint_into(*context, *image, paint);
        resources_.release(paint.image);
    }
    context = resources_.find_as<ContextResource>(graphics);
    context->shown_scale = context->scale;
    context->flush_pending = true;
    loop_.post_task(options_.flush_delay,
                    [this, graphics, callback] { complete_flush(graphics, callback); });
    return PP_OK_COMPLETIONPENDING;
}

void PepperBrowser::complete_flush(PP_Resource graphics, PP_CompletionCallback callback) {
    std::int32_t result = PP_ERROR_ABORTED;
    if (auto* context = resources_.find_as<ContextResource>(graphics)) {
        context->flush_pending = false;
        result = PP_OK;
        if (Embed* embed = embed_of_instance(context->instance)) {
            ++embed->painted;
            embed->completed_at = MainLoop::Clock::now();
        }
    }
    callback.func(callback.user_data, result);
}

void PepperBrowser::post_message(PP_Instance instance, PP_Var message) {
    Embed* embed = embed_of_instance(instance);
    if (!embed) return;
    if (message.type != PP_VARTYPE_INT32) {
        const std::string* text = resources_.find_text(message);
        std::fputs(
            fmt::format("posted {} {}\n", embed->id, text ? *text : "(not an integer)").c_str(),
            stderr);
        return;
    }
    if (options_.notices_directory.empty()) return;
    // Written at once: the module may end the process right after posting.
    const std::string path = options_.notices_directory + "/" + embed->id + ".txt";
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (file < 0) return;
    const std::string line = fmt::format("{}\n", message.value.as_int);
    (void)!::write(file, line.data(), line.size());
    ::close(file);
}

}  // namespace pepper_host
