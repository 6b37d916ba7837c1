#pragma once
// The registries that the libraries of this process made, one table per process outside every
// registry, kept by the same shared library as the environment lock. A library adopts a handed
// registry only when its address is in this table, so a stray number is refused, never read.

#include "vizuzaror_base/registry/live_handle_table.hpp"

extern "C" vizuzaror_base::LiveHandleTable* virav_process_live_registries();
