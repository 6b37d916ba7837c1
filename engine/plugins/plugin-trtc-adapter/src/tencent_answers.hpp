#pragma once
// The two answers of every command response, from the glue library that both adapters share.

#include "live_adapter_glue/command_answers.hpp"

namespace trtc_adapter {

using live_adapter_glue::answer_failed;
using live_adapter_glue::answer_success;

}  // namespace trtc_adapter
