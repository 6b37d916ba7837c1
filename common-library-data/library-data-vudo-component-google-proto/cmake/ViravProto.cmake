# virav_proto_library(<target> PROTO_ROOT <dir> PROTOS <file>... [DEPS <proto library>...])
#
# A static library of the message structs generated from .proto files. PROTOS are paths below
# PROTO_ROOT (the directory that import paths start from, e.g.
# "proto_google_orrin/web_socket/proto_client_info.proto"); DEPS are proto libraries whose
# files these import. The header of "a/b.proto" is included as "a/b.msg.hpp"; <target>_sources
# makes the generated files without compiling them.
#
# Generated sources compile at -g1 where the build has debug information (line tables, no type
# descriptions: most of their debug information would describe the same structs again) and in
# the Ninja pool virav_heavy (virav_heavy_message_user below).
#
# The pool holds the targets whose compiles reach about 1 to 2 GB (the generated code and what
# includes the envelope or a module index, scripts/build-cost.sh lists them); a target with one
# such file among many light ones stays out, or its light files would wait for the pool while
# the machine idles. It runs one compile per 1.8 GB of the machine's memory after 4 GB kept for
# the other jobs, which stay below 0.7 GB each.
find_program(VIRAV_PROTOC protoc REQUIRED)

cmake_host_system_information(RESULT virav_memory_mb QUERY TOTAL_PHYSICAL_MEMORY)
math(EXPR virav_heavy_jobs "(${virav_memory_mb} - 4096) / 1800")
if(virav_heavy_jobs LESS 1)
  set(virav_heavy_jobs 1)
endif()
# scripts/test.sh runs the scale check's and lint's compiles as many at once.
set(VIRAV_HEAVY_JOBS "${virav_heavy_jobs}" CACHE INTERNAL "Compiles of the heavy pool at once")
set_property(GLOBAL APPEND PROPERTY JOB_POOLS virav_heavy=${virav_heavy_jobs})

# virav_heavy_message_user(<target>...)
#
# Targets whose sources mostly include the command envelope or the module indexes: they compile
# in the pool above and, in builds with debug information, at -g1. At -g such a file took 1.0 to
# 1.3 GB and a third more time, most of its debug information describing every message struct
# again; line tables and function names are what crash and sanitizer reports read.
function(virav_heavy_message_user)
  foreach(target IN LISTS ARGN)
    # Batches of eight: a batch of sixteen such sources would pass the pool's share of memory.
    set_target_properties(${target} PROPERTIES JOB_POOL_COMPILE virav_heavy
      UNITY_BUILD_BATCH_SIZE 8)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
  endforeach()
endfunction()

function(virav_proto_library target)
  cmake_parse_arguments(ARG "" "PROTO_ROOT" "PROTOS;DEPS" ${ARGN})
  get_filename_component(root "${ARG_PROTO_ROOT}" ABSOLUTE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_generated")
  set(roots "${root}")
  set(inputs "")
  foreach(dep IN LISTS ARG_DEPS)
    get_target_property(dep_roots ${dep} VIRAV_PROTO_ROOTS)
    get_target_property(dep_files ${dep} VIRAV_PROTO_FILES)
    list(APPEND roots ${dep_roots})
    list(APPEND inputs ${dep_files})
  endforeach()
  list(REMOVE_DUPLICATES roots)
  set(sources "")
  set(headers "")
  set(abs_protos "")
  foreach(proto IN LISTS ARG_PROTOS)
    string(REGEX REPLACE "\\.proto$" "" base "${proto}")
    list(APPEND sources "${out}/${base}.msg.cpp")
    list(APPEND headers "${out}/${base}.msg.hpp")
    list(APPEND abs_protos "${root}/${proto}")
  endforeach()
  list(APPEND inputs ${abs_protos})
  set(include_flags "")
  foreach(r IN LISTS roots)
    list(APPEND include_flags "-I${r}")
  endforeach()
  file(MAKE_DIRECTORY "${out}")
  add_custom_command(
    OUTPUT ${sources} ${headers}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
      "${VIRAV_PROTOC}" "--plugin=protoc-gen-viravmsg=$<TARGET_FILE:vudo_google_proto_generator>"
      "--viravmsg_out=${out}" ${include_flags} ${ARG_PROTOS}
    WORKING_DIRECTORY "${root}"
    DEPENDS ${inputs} vudo_google_proto_generator "$<TARGET_FILE:vudo_google_proto_generator>"
    COMMENT "Generating message structs of ${target}"
    VERBATIM)
  # The generated files alone, for builds of the same sources that need no compiled message (the
  # fuzz build starts as soon as they exist instead of after this library).
  add_custom_target(${target}_sources DEPENDS ${sources} ${headers})
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC "${out}")
  target_link_libraries(${target} PUBLIC vudo_google_proto ${ARG_DEPS})
  virav_heavy_message_user(${target})
  set_target_properties(${target} PROPERTIES
    UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE 8)
  # Most of a small file's compile is the codec headers, so small files compile in batches of
  # eight that share it. A file that imports several others (an index, the envelope) carries
  # their messages, and a schema file of more than 12 KB declares a whole command set (some
  # eighty messages, over 700 KB of code), so each compiles on its own, beside the batches: two
  # such files in one batch were the release build's last two minutes, on one core.
  foreach(proto IN LISTS ARG_PROTOS)
    file(STRINGS "${root}/${proto}" imports REGEX "^import ")
    list(LENGTH imports import_count)
    file(SIZE "${root}/${proto}" proto_size)
    if(import_count GREATER 3 OR proto_size GREATER 12288)
      string(REGEX REPLACE "\\.proto$" "" base "${proto}")
      set_source_files_properties("${out}/${base}.msg.cpp" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES VIRAV_PROTO_ROOTS "${roots}" VIRAV_PROTO_FILES "${inputs}")
endfunction()
