#pragma once
// The add-on's JavaScript functions. Each checks its argument count first, runs on the calling
// JavaScript thread and throws a JavaScript Error for a failure, a TypeError for an argument of
// the wrong kind (a primitive where an object or a function belongs included).

#include <node_api.h>

namespace frame_reader_module {

#define FRAME_READER_JS_FUNCTION(name) napi_value name(napi_env env, napi_callback_info info);

// Settings, readers and frame reads.
FRAME_READER_JS_FUNCTION(m_closure_alloc_reader_manager)
FRAME_READER_JS_FUNCTION(m_closure_create_reader_with_reader_info)
FRAME_READER_JS_FUNCTION(m_closure_remove_reader)
FRAME_READER_JS_FUNCTION(m_closure_reader_read_data_copied)
FRAME_READER_JS_FUNCTION(m_closure_reader_set_data_copied)
FRAME_READER_JS_FUNCTION(m_closure_reader_print_return_integer_data)
FRAME_READER_JS_FUNCTION(m_closure_print_log_with_level_string)
FRAME_READER_JS_FUNCTION(m_closure_must_crash)
FRAME_READER_JS_FUNCTION(m_closure_read_random_data_copied)
FRAME_READER_JS_FUNCTION(m_closure_set_random_data_copied)
FRAME_READER_JS_FUNCTION(m_closure_test_log_readers)
// Interval tasks.
FRAME_READER_JS_FUNCTION(m_closure_interval_task_micro_sec)
FRAME_READER_JS_FUNCTION(m_closure_remove_interval_task)
FRAME_READER_JS_FUNCTION(m_closure_interval_set_data_copied_micro_sec)
FRAME_READER_JS_FUNCTION(m_closure_remove_interval_set_data_copied)
// Shared-memory writes and raw screen segments.
FRAME_READER_JS_FUNCTION(m_closure_write_shm)
FRAME_READER_JS_FUNCTION(m_closure_write_shm_raw)
FRAME_READER_JS_FUNCTION(m_closure_read_shm_raw)

#undef FRAME_READER_JS_FUNCTION

}  // namespace frame_reader_module
