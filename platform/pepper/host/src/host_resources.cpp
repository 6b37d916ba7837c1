#include "pepper_host/host_resources.hpp"

#include <utility>

namespace pepper_host {

PP_Resource ResourceTable::add(Resource resource) {
    const PP_Resource id = next_++;
    resources_.emplace(id, std::move(resource));
    return id;
}

void ResourceTable::add_ref(PP_Resource id) {
    if (Resource* found = find(id)) ++found->references;
}

void ResourceTable::release(PP_Resource id) {
    const auto found = resources_.find(id);
    if (found == resources_.end() || --found->second.references > 0) return;
    std::vector<PaintOperation> queued;
    if (auto* context = std::get_if<ContextResource>(&found->second.body))
        queued = std::move(context->queued);
    resources_.erase(found);
    for (const PaintOperation& paint : queued) release(paint.image);
}

Resource* ResourceTable::find(PP_Resource id) {
    const auto found = resources_.find(id);
    return found == resources_.end() ? nullptr : &found->second;
}

PP_Var ResourceTable::add_text(std::string text) {
    PP_Var var{};
    var.type = PP_VARTYPE_STRING;
    var.value.as_id = next_text_++;
    texts_.emplace(var.value.as_id, Text{1, std::move(text)});
    return var;
}

void ResourceTable::add_ref_text(const PP_Var& var) {
    if (var.type != PP_VARTYPE_STRING) return;
    if (const auto found = texts_.find(var.value.as_id); found != texts_.end())
        ++found->second.references;
}

void ResourceTable::release_text(const PP_Var& var) {
    if (var.type != PP_VARTYPE_STRING) return;
    const auto found = texts_.find(var.value.as_id);
    if (found != texts_.end() && --found->second.references == 0) texts_.erase(found);
}

const std::string* ResourceTable::find_text(const PP_Var& var) const {
    if (var.type != PP_VARTYPE_STRING) return nullptr;
    const auto found = texts_.find(var.value.as_id);
    return found == texts_.end() ? nullptr : &found->second.text;
}

bool size_allowed(const PP_Size* size) {
    if (!size || size->width <= 0 || size->height <= 0) return false;
    if (size->width > kMaxSide || size->height > kMaxSide) return false;
    return static_cast<std::int64_t>(size->width) * size->height <= kMaxPixels;
}

}  // namespace pepper_host
