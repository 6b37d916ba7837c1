#pragma once
/* Every part of the CoreFoundation subset. */

#include "core_foundation_lite/cf_array.h"
#include "core_foundation_lite/cf_base.h"
#include "core_foundation_lite/cf_bundle.h"
#include "core_foundation_lite/cf_data.h"
#include "core_foundation_lite/cf_dictionary.h"
#include "core_foundation_lite/cf_error.h"
#include "core_foundation_lite/cf_number.h"
#include "core_foundation_lite/cf_property_list.h"
#include "core_foundation_lite/cf_string.h"
#include "core_foundation_lite/cf_url.h"
#include "core_foundation_lite/cf_uuid.h"
