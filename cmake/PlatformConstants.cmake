# Platform-dependent constants, chosen once for the whole build and handed to C++ through one header,
# and the build tree's own stamp, in a header of its own.
if(APPLE)
  set(VIRAV_TARGET_TRIPLE "x86_64-apple-darwin")
  set(VIRAV_SHARED_SUFFIX ".dylib")
else()
  set(VIRAV_TARGET_TRIPLE "x86_64-unknown-linux-gnu")
  set(VIRAV_SHARED_SUFFIX ".so")
endif()
# One stamp per build tree, made at its first configure and kept in its cache, so that running
# configure again changes no header and rebuilds nothing: the time (UTC) of that configure, and
# a 64-bit identity from random bytes, the time and the tree's path, so that two trees never
# share one even when configured in the same second.
if(NOT DEFINED CACHE{VIRAV_BUILD_TIME} OR NOT DEFINED CACHE{VIRAV_BUILD_STAMP})
  string(TIMESTAMP build_time "%Y%m%d%H%M%S" UTC)
  string(TIMESTAMP build_micros "%s%f" UTC)
  string(RANDOM LENGTH 32 ALPHABET "0123456789abcdef" build_random)
  string(SHA256 build_identity "${build_random}-${build_micros}-${CMAKE_BINARY_DIR}")
  string(SUBSTRING "${build_identity}" 0 16 build_identity)
  set(VIRAV_BUILD_TIME "${build_time}" CACHE INTERNAL "configure time (UTC) of this build tree")
  set(VIRAV_BUILD_STAMP "0x${build_identity}" CACHE INTERNAL "identity of this build tree")
endif()
set(VIRAV_GENERATED_INCLUDE "${CMAKE_BINARY_DIR}/generated/include")
configure_file("${CMAKE_CURRENT_LIST_DIR}/platform_constants.hpp.in"
  "${VIRAV_GENERATED_INCLUDE}/vizuzaror_base/platform_constants.hpp" @ONLY)
configure_file("${CMAKE_CURRENT_LIST_DIR}/build_stamp.hpp.in"
  "${VIRAV_GENERATED_INCLUDE}/vizuzaror_base/build_stamp.hpp" @ONLY)
