#pragma once
// The browser's core services: resource references, the clock and the main thread.

#include <cstdint>

#include "pepper/cpp/completion_callback.hpp"
#include "pepper/pepper_abi.h"

namespace pp {

class Core {
  public:
    explicit Core(const PPB_Core* table) : table_(table) {}

    void AddRefResource(PP_Resource resource) const { table_->AddRefResource(resource); }
    void ReleaseResource(PP_Resource resource) const { table_->ReleaseResource(resource); }
    double GetTime() const { return table_->GetTime(); }
    // Runs the callback on the main thread after the delay; callable from any thread.
    void CallOnMainThread(std::int32_t delay_in_milliseconds, const CompletionCallback& callback,
                          std::int32_t result = PP_OK) const {
        table_->CallOnMainThread(delay_in_milliseconds, callback.pp_completion_callback(), result);
    }
    bool IsMainThread() const { return table_->IsMainThread() == PP_TRUE; }

  private:
    const PPB_Core* table_;
};

}  // namespace pp
