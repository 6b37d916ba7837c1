# Platform-dependent constants, chosen once for the whole build and handed to C++ through one header.
if(APPLE)
  set(VIRAV_TARGET_TRIPLE "x86_64-apple-darwin")
  set(VIRAV_SHARED_SUFFIX ".dylib")
else()
  set(VIRAV_TARGET_TRIPLE "x86_64-unknown-linux-gnu")
  set(VIRAV_SHARED_SUFFIX ".so")
endif()
string(TIMESTAMP VIRAV_BUILD_STAMP "%Y%m%d%H%M%S" UTC)  # one stamp per configured build tree
set(VIRAV_GENERATED_INCLUDE "${CMAKE_BINARY_DIR}/generated/include")
configure_file("${CMAKE_CURRENT_LIST_DIR}/platform_constants.hpp.in"
  "${VIRAV_GENERATED_INCLUDE}/vizuzaror_base/platform_constants.hpp" @ONLY)
