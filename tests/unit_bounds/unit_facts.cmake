# virav_write_unit_facts(): writes what every target of the tree declares by path into the build
# tree's unit-facts.txt, for the unit bounds check (check_unit_bounds.py). Call it once, after the
# last target is defined.
#
# Each line is tab-separated: "root <source dir> <binary dir>" once, "directory <folder>" for
# every folder that CMake read a CMakeLists.txt from, and "path <target> <target's folder>
# <property> <entry>" for every entry of a target's sources, include directories and precompiled
# headers, its own and those it passes to its users, as declared (generator expressions kept).
# What a target receives from the targets it links is not there: that is how units meet.
function(virav_write_unit_facts)
  set(properties SOURCES INTERFACE_SOURCES INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES PRECOMPILE_HEADERS INTERFACE_PRECOMPILE_HEADERS)
  set(lines "root\t${CMAKE_SOURCE_DIR}\t${CMAKE_BINARY_DIR}\n")
  set(directories "${CMAKE_SOURCE_DIR}")
  while(directories)
    list(POP_FRONT directories directory)
    string(APPEND lines "directory\t${directory}\n")
    get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    list(APPEND directories ${subdirectories})
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      foreach(property IN LISTS properties)
        get_target_property(entries ${target} ${property})
        if(NOT entries)
          continue()
        endif()
        foreach(entry IN LISTS entries)
          string(APPEND lines "path\t${target}\t${directory}\t${property}\t${entry}\n")
        endforeach()
      endforeach()
    endforeach()
  endwhile()
  file(WRITE "${CMAKE_BINARY_DIR}/unit-facts.txt" "${lines}")
endfunction()
