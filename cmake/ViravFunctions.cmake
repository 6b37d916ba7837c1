# Build functions shared by every library, plug-in and program of the tree.

# Every object of the tree keeps its symbols to its own library: template and inline statics
# must not merge across plug-ins, or each plug-in's runtime, logger and counters become one.
add_compile_options(-fvisibility=hidden $<$<COMPILE_LANGUAGE:CXX>:-fvisibility-inlines-hidden> -fno-gnu-unique)

# The link scripts are written only when their text changes (file(CONFIGURE)): every deliverable
# depends on its script, so a configure that rewrote them would link everything again.
set(VIRAV_PLUGIN_VERSION_SCRIPT "${CMAKE_BINARY_DIR}/generated/plugin.version")
file(CONFIGURE OUTPUT "${VIRAV_PLUGIN_VERSION_SCRIPT}"
  CONTENT "{\n  global: plugin_*;\n  local: *;\n};\n" @ONLY)
set(VIRAV_HOST_DYNAMIC_LIST "${CMAKE_BINARY_DIR}/generated/engine-host.dynamic")
file(CONFIGURE OUTPUT "${VIRAV_HOST_DYNAMIC_LIST}" CONTENT "{\n  binary_g_engine_host_*;\n};\n" @ONLY)

# COMMAND ${VIRAV_STAGE} <folder> <file>...: in a custom command, puts the files into the folder
# as hard links (cmake/stage_files.cmake), for tests that run a program beside its plug-ins.
set(VIRAV_STAGE "${CMAKE_COMMAND}" -P "${CMAKE_CURRENT_LIST_DIR}/stage_files.cmake")

# virav_tree_targets(<var>): every target defined so far in the current folder and below, folder
# by folder, for the functions that the root CMakeLists calls after its last add_subdirectory.
function(virav_tree_targets var)
  set(found "")
  set(directories "${CMAKE_CURRENT_SOURCE_DIR}")
  while(directories)
    list(POP_FRONT directories directory)
    get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    list(APPEND directories ${subdirectories})
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND found ${targets})
  endwhile()
  set(${var} "${found}" PARENT_SCOPE)
endfunction()

# virav_framework_library(<target>): a static framework library from the current folder's
# include/ and src/ (all .cpp below src/); a folder without sources gives a library of headers
# only.
function(virav_framework_library target)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp")
  if(NOT sources)
    # A library of headers only.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE
      "${CMAKE_CURRENT_SOURCE_DIR}/include" "${VIRAV_GENERATED_INCLUDE}")
    target_link_libraries(${target} INTERFACE ${ARG_LIBS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC
    "${CMAKE_CURRENT_SOURCE_DIR}/include" "${VIRAV_GENERATED_INCLUDE}"
    PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/src")
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()

# virav_benchmark(<target>...): programs that measure, run by hand. The `benchmarks` target builds
# them (the release preset's figures come from there); the other builds leave them out of their
# default target, since no test runs them.
function(virav_benchmark)
  foreach(target IN LISTS ARGN)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    add_dependencies(benchmarks ${target})
  endforeach()
endfunction()

# virav_library_tests(<target> [LEAVING] [LIBS ...]): one GoogleTest program from the folder's
# tests/*.cpp. LEAVING: its tests leave threads running (runtimes, hubs), so the program ends
# with _exit after them instead of destroying statics under those threads.
function(virav_library_tests target)
  cmake_parse_arguments(ARG "LEAVING" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
  add_executable(${target}_tests ${sources})
  set(main GTest::gtest_main)
  if(ARG_LEAVING)
    set(main virav_leaving_test_main)
  endif()
  target_link_libraries(${target}_tests PRIVATE ${target} ${ARG_LIBS} ${main} GTest::gmock)
  gtest_discover_tests(${target}_tests DISCOVERY_TIMEOUT 60)
endfunction()

# virav_plugin(<library name> SOURCES ... [LIBS ...] [CALLS_PLUGINS] [EXPORTS symbol ...]): a
# plug-in shared library named "lib" + name + "-" + target triple + suffix that exports only its
# plugin_ entries and the given extra C entries (a Pepper module's PPP_ entries).
# CALLS_PLUGINS links the proxy stubs (plugin_r_ entries) of a plug-in that calls other plug-ins.
function(virav_plugin name)
  cmake_parse_arguments(ARG "CALLS_PLUGINS" "" "SOURCES;LIBS;EXPORTS" ${ARGN})
  set(script "${VIRAV_PLUGIN_VERSION_SCRIPT}")
  if(ARG_EXPORTS)
    set(script "${CMAKE_BINARY_DIR}/generated/${name}.version")
    list(JOIN ARG_EXPORTS ";\n    " extra)
    file(CONFIGURE OUTPUT "${script}"
      CONTENT "{\n  global: plugin_*;\n    ${extra};\n  local: *;\n};\n" @ONLY)
  endif()
  add_library(${name} SHARED ${ARG_SOURCES})
  if(ARG_CALLS_PLUGINS)
    target_link_libraries(${name} PRIVATE vudo_base_proxy_stubs)
  endif()
  set_target_properties(${name} PROPERTIES
    PREFIX "lib" OUTPUT_NAME "${name}-${VIRAV_TARGET_TRIPLE}" SUFFIX "${VIRAV_SHARED_SUFFIX}"
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin"
    LINK_DEPENDS "${script}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE
    "-Wl,--exclude-libs,ALL" "-Wl,-Bsymbolic" "-Wl,--no-undefined"
    "-Wl,--version-script=${script}")
endfunction()

# virav_node_addon(<name> SOURCES ... [LIBS ...] [EXPORTS symbol ...]): a Node add-on module
# "<name>.node" in the build's bin/, built against the machine's Node-API headers (version 8).
# It keeps the plug-ins' symbol rules and exports napi_register_module_v1 and the given extra C
# entries only; its Node-API calls stay undefined at link time and resolve from the node binary.
# It stays mapped once loaded (-z nodelete): when a Worker that loaded it ends, Node closes it,
# while threads of its own or of the plug-ins it called may still run its code.
find_path(VIRAV_NODE_API_INCLUDE_DIR node_api.h
  PATHS /usr/include/node "${PROJECT_SOURCE_DIR}/addons/node_modules/node-api-headers/include"
  NO_DEFAULT_PATH REQUIRED)
function(virav_node_addon name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;EXPORTS" ${ARGN})
  set(script "${CMAKE_BINARY_DIR}/generated/${name}.node.version")
  list(JOIN ARG_EXPORTS ";\n    " extra)
  if(extra)
    set(extra "\n    ${extra};")
  endif()
  file(CONFIGURE OUTPUT "${script}"
    CONTENT "{\n  global: napi_register_module_v1;${extra}\n  local: *;\n};\n" @ONLY)
  add_library(${name} MODULE ${ARG_SOURCES})
  target_include_directories(${name} SYSTEM PRIVATE "${VIRAV_NODE_API_INCLUDE_DIR}")
  target_compile_definitions(${name} PRIVATE NAPI_VERSION=8)
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".node" LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin"
    LINK_DEPENDS "${script}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE
    "-Wl,--exclude-libs,ALL" "-Wl,-Bsymbolic" "-Wl,-z,nodelete" "-Wl,--version-script=${script}")
endfunction()

# virav_engine_host_program(<target> SOURCES ... [LIBS ...]): a program that exports only its
# binary_g_engine_host_ entries to the plug-ins it loads.
function(virav_engine_host_program target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin"
    LINK_DEPENDS "${VIRAV_HOST_DYNAMIC_LIST}")
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} ${CMAKE_DL_LIBS})
  # The static libraries' symbols stay inside: at -O0 their batches define libstdc++'s inline
  # members (std::exception_ptr's) weakly, which the linker would otherwise export beside the list.
  target_link_options(${target} PRIVATE "-Wl,--dynamic-list=${VIRAV_HOST_DYNAMIC_LIST}"
    "-Wl,--exclude-libs,ALL")
endfunction()
