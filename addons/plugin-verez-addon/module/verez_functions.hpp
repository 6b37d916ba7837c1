#pragma once
// The add-on's four JavaScript functions. Each checks its argument count, then its argument
// object and the object's fields in order, runs its native entry on the calling JavaScript thread
// and answers undefined; a failure is thrown as a JavaScript Error.

#include <node_api.h>

namespace verez_module {

// (message, level): a log line at the level the text names.
napi_value m_closure_print_log_with_level_string(napi_env env, napi_callback_info info);
// ({ i_working_directory, i_log_level }): creation; sets m_listening_port on the same object.
napi_value m_closure_create_node_verez_manager(napi_env env, napi_callback_info info);
// ({ i_receive_closure }): makes the function the receiver of the relay's audio frames.
napi_value m_closure_register_audio_data_receiver(napi_env env, napi_callback_info info);
// (one frame of the user's audio): hands it to the relay.
napi_value m_closure_send_audio_data(napi_env env, napi_callback_info info);

}  // namespace verez_module
