#pragma once
// The number of an instance, for making browser objects that belong to it.

#include "pepper/pepper_abi.h"

namespace pp {

class Instance;

class InstanceHandle {
  public:
    explicit InstanceHandle(PP_Instance instance) : instance_(instance) {}
    explicit InstanceHandle(const Instance* instance);

    PP_Instance pp_instance() const { return instance_; }

  private:
    PP_Instance instance_;
};

}  // namespace pp
