# Paths of the tree named in compile definitions, kept out of the compiled text.
#
# Tests name their helper programs, scripts and data by absolute path
# (`ENGINE_HOST_PROGRAM="$<TARGET_FILE:engine-host>"`, `FOO="${CMAKE_CURRENT_SOURCE_DIR}/x.py"`).
# Such a path is part of every preprocessed file of its target, so a clone in another folder
# could never reuse the compiler cache's objects of that target. Here each such definition
# becomes an expression that reads the path from a symbol of its own: the symbols are defined in
# one small generated source per target, compiled apart from the target's files (an object
# library), so that the target's files compile the same text in every clone and only that source
# is compiled again. The macro stays a `const char*` expression; a use that needed a string
# literal (literal concatenation, a constant expression) names what it needs another way.

# virav_move_path_definitions(): rewrites the definitions of every target defined so far, in
# this directory and below, whose value is a path below the source or build folder or a target's
# file. Call it once, after the last add_subdirectory.
function(virav_move_path_definitions)
  # A definition `NAME="<path>"` whose path lies below the source or build folder, or is a
  # target's file; the folders taken literally.
  set(folders "")
  foreach(folder IN ITEMS "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}")
    string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" folder "${folder}")
    string(APPEND folders "${folder}/|")
  endforeach()
  set(path_definition
    "^([A-Za-z_][A-Za-z0-9_]*)=\"((${folders}\\$<TARGET_(FILE|FILE_DIR|LINKER_FILE|BUNDLE_DIR):).*)\"$")
  virav_tree_targets(targets)
  # An interface library's path definitions move to the targets that link it.
  set(interfaces "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(definitions ${target} INTERFACE_COMPILE_DEFINITIONS)
      set(moved "${definitions}")
      list(FILTER moved INCLUDE REGEX "${path_definition}")
      if(definitions AND moved)
        list(REMOVE_ITEM definitions ${moved})
        set_property(TARGET ${target} PROPERTY INTERFACE_COMPILE_DEFINITIONS "${definitions}")
        set(moved_${target} "${moved}")
        list(APPEND interfaces ${target})
      endif()
    endif()
  endforeach()
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    foreach(interface IN LISTS interfaces)
      if(interface IN_LIST links)
        set_property(TARGET ${target} APPEND PROPERTY COMPILE_DEFINITIONS "${moved_${interface}}")
      endif()
    endforeach()
    get_target_property(definitions ${target} COMPILE_DEFINITIONS)
    if(NOT definitions)
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "${target}" target_id)
    set(kept "")
    set(symbols "")
    set(flags "")
    foreach(definition IN LISTS definitions)
      if(definition MATCHES "${path_definition}")
        set(name "${CMAKE_MATCH_1}")
        set(value "${CMAKE_MATCH_2}")
        set(symbol "virav_path_${target_id}_${name}")
        string(APPEND symbols "extern \"C\" const char* const ${symbol} = \"${value}\";\n")
        # A flag, not a definition: a definition's text may hold no semicolon. The pointer is
        # loaded by its symbol's name in assembly, since GCC drops the assembler name of a
        # block-scope declaration in a template's instantiation.
        string(APPEND flags " '-D${name}=([]()->const char*{const char* virav_path_${name}"
          ";__asm__(\"movq ${symbol}(%%rip), %0\" : \"=r\"(virav_path_${name}))"
          ";return virav_path_${name};}())'")
        continue()
      endif()
      list(APPEND kept "${definition}")
    endforeach()
    if(NOT symbols)
      continue()
    endif()
    set_property(TARGET ${target} PROPERTY COMPILE_DEFINITIONS "${kept}")
    set_property(TARGET ${target} APPEND_STRING PROPERTY COMPILE_FLAGS "${flags}")
    set(source "${CMAKE_BINARY_DIR}/path-definitions/${target_id}.cpp")
    file(GENERATE OUTPUT "${source}" CONTENT "// The paths that ${target}'s definitions name.\n${symbols}"
      TARGET ${target})
    add_library(virav_paths_${target_id} OBJECT "${source}")
    set_target_properties(virav_paths_${target_id} PROPERTIES POSITION_INDEPENDENT_CODE ON
      UNITY_BUILD OFF)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:virav_paths_${target_id}>)
  endforeach()
endfunction()
