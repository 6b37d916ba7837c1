# Precompiled standard library headers for every C++ target of the tree.
#
# Most of a compile here is the front end, and a third of that or more is parsing the same
# standard library headers in every file. They are compiled once per build tree, in two forms,
# because GCC uses a precompiled header only where it was made with the same position-independence
# setting: `virav_pch_pic` for libraries (-fPIC) and `virav_pch_pie` for programs (-fPIE). Every
# other target reuses one of them; a file still includes what it uses, so a build without them
# compiles the same code.
#
# Unoptimised builds (the sanitizer presets) use them by default, and CI's -Og tree asks for them
# (scripts/test.sh): at -O2 and above, GCC 12 with these precompiled headers reports false
# -Warray-bounds and -Wstringop-overflow inside std::string's inlined copies, which the same code
# without them does not, and there the headers are a smaller share of a compile (about 12% of the
# CPU time against 25% at -O0, and a sixth at -Og).
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(pch_default ON)
else()
  set(pch_default OFF)
endif()
option(VIRAV_PCH "Precompile the standard library headers once per build tree" ${pch_default})
include(PrecompiledHeaderList)

# virav_precompile_headers(): gives every C++ target defined so far, in this directory and below,
# the precompiled headers of its kind. Call it once, after the last add_subdirectory.
function(virav_precompile_headers)
  if(NOT VIRAV_PCH)
    return()
  endif()
  set(host_source "${CMAKE_BINARY_DIR}/virav_pch_host.cpp")
  # Written only when its text changes, so that a new configure does not rebuild every target.
  file(CONFIGURE OUTPUT "${host_source}" CONTENT "// Compiles the shared precompiled headers.\n")
  add_library(virav_pch_pic OBJECT "${host_source}")
  set_target_properties(virav_pch_pic PROPERTIES POSITION_INDEPENDENT_CODE ON)
  add_library(virav_pch_pie OBJECT "${host_source}")
  set_target_properties(virav_pch_pie PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(virav_pch_pie PRIVATE -fPIE)
  foreach(host virav_pch_pic virav_pch_pie)
    target_precompile_headers(${host} PRIVATE ${VIRAV_PCH_HEADERS})
  endforeach()

  virav_tree_targets(targets)
  foreach(target IN LISTS targets)
    if(target MATCHES "^virav_pch_")
      continue()
    endif()
    # A program of C sources only (the C probe of the IPC add-on) has no C++ to precompile for.
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources EXCLUDE REGEX "\\.c$")
    if(NOT sources)
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
    if(type STREQUAL "EXECUTABLE" AND pic)
      target_precompile_headers(${target} REUSE_FROM virav_pch_pie)
    elseif(type MATCHES "^(SHARED|MODULE)_LIBRARY$" OR (type MATCHES "^(STATIC|OBJECT)_LIBRARY$" AND pic))
      target_precompile_headers(${target} REUSE_FROM virav_pch_pic)
    endif()
  endforeach()
endfunction()
