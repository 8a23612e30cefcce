# Refuses an include of an area that the including file's area does not link: a file of an area
# may include headers of its own area, of include/, and of the areas its library links, directly or
# through another area (AREAS of brindlow_add_area in src/, kept as BRINDLOW_AREA_LINKS). The build
# refuses links that do not go down the ladder of src/CMakeLists.txt, so every allowed include goes
# down it too. Run as
#   cmake -DSOURCE_DIR=<repository> -DLADDER=<areas bottom to top, rungs joined by commas>
#         -DAREA_LINKS=<"<area>:<lower>,<lower>" entries> -P includeLadder.cmake
# Each quoted include is resolved by name against every area's headers (the areas are on the
# include path by folder, so names are unique) or by its relative path.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/areaLinks.cmake)

set(_rung 0)
set(_areas "")
foreach(rung IN LISTS LADDER)
    string(REPLACE "," ";" _members "${rung}")
    foreach(area IN LISTS _members)
        set(_level_${area} ${_rung})
        list(APPEND _areas ${area})
        brindlow_areas_below(${area} "${AREA_LINKS}" _allowed_${area})
    endforeach()
    math(EXPR _rung "${_rung} + 1")
endforeach()

# Which area owns each header name.
function(_area_of_dir dir out)
    if(dir MATCHES "^${SOURCE_DIR}/platform(/|$)")
        set(${out} platform PARENT_SCOPE)
    elseif(dir MATCHES "^${SOURCE_DIR}/src/([^/]+)")
        set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()

file(GLOB_RECURSE _headers ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/platform/*.h)
foreach(header IN LISTS _headers)
    get_filename_component(name ${header} NAME)
    get_filename_component(dir ${header} DIRECTORY)
    _area_of_dir(${dir} area)
    set(_owner_${name} ${area})
endforeach()

set(_faults "")
file(GLOB_RECURSE _files ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp
     ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/platform/*.cpp)
foreach(file IN LISTS _files)
    get_filename_component(dir ${file} DIRECTORY)
    _area_of_dir(${dir} from)
    if(dir STREQUAL "${SOURCE_DIR}/src")
        continue() # main.cpp stands above every area
    endif()
    if(NOT DEFINED _level_${from})
        list(APPEND _faults "${file}: the folder ${from} is not on the ladder")
        continue()
    endif()
    file(STRINGS ${file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS _includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
        if(included MATCHES "/")
            get_filename_component(target "${dir}/${included}" ABSOLUTE)
            get_filename_component(target_dir ${target} DIRECTORY)
            _area_of_dir(${target_dir} to)
        else()
            set(to "${_owner_${included}}")
        endif()
        if(to STREQUAL "" OR to STREQUAL from)
            continue() # generated, include/, a Qt header in quotes, or the file's own area
        endif()
        if(NOT ${_level_${to}} LESS ${_level_${from}})
            list(APPEND _faults "${file}: ${from} includes \"${included}\" of ${to}, which is not below it")
        elseif(NOT to IN_LIST _allowed_${from})
            list(APPEND _faults "${file}: ${from} includes \"${included}\" of ${to}, which ${from} does not link")
        endif()
    endforeach()
endforeach()

if(_faults)
    list(JOIN _faults "\n" _message)
    message(FATAL_ERROR "Includes of areas the including area does not link:\n${_message}")
endif()
list(LENGTH _files _count)
message(STATUS "${_count} files, every include goes down the ladder to an area the file's area links")
