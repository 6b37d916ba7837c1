#include "pepper/cpp/resource.hpp"

#include <utility>

#include "browser_tables.hpp"

namespace pp {

Resource::Resource(PP_Resource resource) : resource_(resource) {
    if (resource_ != 0 && browser_tables().core) browser_tables().core->AddRefResource(resource_);
}

Resource::Resource(const Resource& other) : Resource(other.resource_) {}

Resource::Resource(Resource&& other) noexcept : resource_(std::exchange(other.resource_, 0)) {}

Resource& Resource::operator=(const Resource& other) {
    if (this != &other) {
        Resource copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Resource& Resource::operator=(Resource&& other) noexcept {
    if (this != &other) {
        Release();
        resource_ = std::exchange(other.resource_, 0);
    }
    return *this;
}

Resource::~Resource() { Release(); }

void Resource::PassRefFromConstructor(PP_Resource resource) {
    Release();
    resource_ = resource;
}

void Resource::Release() {
    if (resource_ != 0 && browser_tables().core) browser_tables().core->ReleaseResource(resource_);
    resource_ = 0;
}

}  // namespace pp
