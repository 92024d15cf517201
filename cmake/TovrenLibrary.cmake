# One static library per folder: every .cpp of the folder goes into it, but for the named PROGRAMS (files
# of the folder that are the main file of a program of their own). The folder's headers without a .cpp
# belong to it too. A folder's windows are in its sub-folder gui/, a library of its own.
function(tovren_library name)
    cmake_parse_arguments(ARG "" "" "PROGRAMS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(program IN LISTS ARG_PROGRAMS)
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${program})
    endforeach()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    set_property(DIRECTORY PROPERTY TOVREN_FOLDER_LIBRARY ${name})
endfunction()

# Adds every direct sub-folder that has a CMakeLists.txt.
function(tovren_add_subfolders)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
