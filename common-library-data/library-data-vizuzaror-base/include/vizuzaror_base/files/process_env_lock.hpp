#pragma once
// The process-wide lock of the environment: one object per process from the first use on,
// outside the registry, shared by every library that the process loads.

#include <shared_mutex>

extern "C" std::shared_mutex* virav_process_env_lock();
