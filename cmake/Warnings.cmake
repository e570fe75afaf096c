# KORVEX_WERROR: every warning in Korvex's own code is an error. The framework compiles as system
# code (cmake/JucePatches.cmake), so this holds our code alone to a warning-free build.
# scripts/test.sh turns it on; call korvex_apply_werror() at the end of the top-level file,
# once every target exists.
option(KORVEX_WERROR "Treat compiler warnings in Korvex's own code as errors" OFF)

function(_korvex_collect_targets dir out_var)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _korvex_collect_targets("${sub}" sub_targets)
        list(APPEND targets ${sub_targets})
    endforeach()
    set(${out_var} "${targets}" PARENT_SCOPE)
endfunction()

function(korvex_apply_werror)
    if(NOT KORVEX_WERROR)
        return()
    endif()
    _korvex_collect_targets("${CMAKE_SOURCE_DIR}" targets)
    set(count 0)
    foreach(t IN LISTS targets)
        get_target_property(type ${t} TYPE)
        # juce_lv2_helper is the framework's own manifest tool, built from its sources.
        if(t MATCHES "^juce_" OR NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        # On the target's own source files only: the framework sources it compiles keep their
        # exact command line, so their cached objects stay shared with builds without the check.
        get_target_property(dir ${t} SOURCE_DIR)
        get_target_property(sources ${t} SOURCES)
        set(own "")
        foreach(src IN LISTS sources)
            if(src MATCHES "\\.(c|cc|cpp|cxx)$" AND NOT src MATCHES "^\\$<")
                if(NOT IS_ABSOLUTE "${src}")
                    set(src "${dir}/${src}")
                endif()
                list(APPEND own "${src}")
            endif()
        endforeach()
        if(own)
            set_property(SOURCE ${own} DIRECTORY "${dir}" APPEND PROPERTY COMPILE_OPTIONS -Werror)
            math(EXPR count "${count} + 1")
        endif()
    endforeach()
    message(STATUS "KORVEX_WERROR: warnings are errors in the own sources of ${count} targets")
endfunction()
