#include "pepper/cpp/instance_handle.hpp"

#include "pepper/cpp/instance.hpp"

namespace pp {

InstanceHandle::InstanceHandle(const Instance* instance)
    : instance_(instance ? instance->pp_instance() : 0) {}

}  // namespace pp
