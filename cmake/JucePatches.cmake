# How the JUCE framework is compiled into Korvex.
#
# 1. Patches. Every patches/*.patch is a unified diff against the installed JUCE modules
#    (paths "a/<module>/..." relative to ${JUCE_MODULES_DIR}). At configure time each module a
#    patch touches is copied into the build tree and the patches are applied to that copy, in
#    file-name order. The configure stops with an error naming the patch if one does not apply
#    exactly (no fuzz), so a changed framework is noticed instead of silently built unpatched.
#    The installed files are only ever read.
# 2. One include root in front of the installed one. The patched copies live in
#    ${KORVEX_JUCE_PATCHED_DIR}/<module>, which comes before ${JUCE_MODULES_DIR} on every JUCE
#    module's include path, so <juce_x/...> finds a patched module's copy and every other
#    module's installed files.
# 3. Framework code as system code. Both roots are system include directories, and each module
#    source a target compiles (juce_core.cpp, the plug-in wrappers...) is replaced by a
#    one-line stub in the build tree that includes it through that path. The compiler then
#    treats all framework code as system headers: no warnings from it, while our own code
#    keeps every warning.
#
# Call korvex_compile_juce_modules() once, right after find_package(JUCE), and link
# korvex_juce_system_headers publicly from the shared code target.

set(KORVEX_JUCE_PATCH_DIR "${CMAKE_CURRENT_LIST_DIR}/../patches")
get_filename_component(KORVEX_JUCE_PATCH_DIR "${KORVEX_JUCE_PATCH_DIR}" ABSOLUTE)
set(KORVEX_JUCE_PATCHED_DIR "${CMAKE_BINARY_DIR}/juce-patched")
set(KORVEX_JUCE_STUB_DIR "${CMAKE_BINARY_DIR}/juce-sources")

find_program(KORVEX_PATCH_PROGRAM patch REQUIRED)

# The modules a patch changes: the first path component of each "+++ b/..." line.
function(_korvex_modules_of_patch patch_file out_var)
    file(STRINGS "${patch_file}" targets REGEX "^\\+\\+\\+ ")
    set(modules "")
    foreach(line IN LISTS targets)
        if(line MATCHES "^\\+\\+\\+ b/([^/]+)/")
            list(APPEND modules "${CMAKE_MATCH_1}")
        else()
            message(FATAL_ERROR "Framework patch ${patch_file}: cannot read the target of '${line}' "
                                "(expected '+++ b/<module>/<file>').")
        endif()
    endforeach()
    list(REMOVE_DUPLICATES modules)
    set(${out_var} "${modules}" PARENT_SCOPE)
endfunction()

# Copies the touched modules to a staging folder, applies every patch there, then updates the
# build-tree copy file by file (unchanged files keep their time stamp, so a re-configure does
# not rebuild the framework).
function(_korvex_apply_juce_patches out_modules)
    # CONFIGURE_DEPENDS: a patch added to the folder re-runs the configure of an existing build.
    file(GLOB patches LIST_DIRECTORIES false CONFIGURE_DEPENDS "${KORVEX_JUCE_PATCH_DIR}/*.patch")
    list(SORT patches)
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patches})

    set(modules "")
    foreach(patch_file IN LISTS patches)
        _korvex_modules_of_patch("${patch_file}" touched)
        list(APPEND modules ${touched})
    endforeach()
    list(REMOVE_DUPLICATES modules)

    set(staging "${CMAKE_BINARY_DIR}/juce-patched.staging")
    file(REMOVE_RECURSE "${staging}")
    file(MAKE_DIRECTORY "${staging}")
    foreach(module IN LISTS modules)
        if(NOT IS_DIRECTORY "${JUCE_MODULES_DIR}/${module}")
            message(FATAL_ERROR "A framework patch changes '${module}', which is not a module of the "
                                "installed JUCE (${JUCE_MODULES_DIR}).")
        endif()
        file(COPY "${JUCE_MODULES_DIR}/${module}" DESTINATION "${staging}")
    endforeach()

    foreach(patch_file IN LISTS patches)
        get_filename_component(patch_name "${patch_file}" NAME)
        execute_process(
            COMMAND "${KORVEX_PATCH_PROGRAM}" -p1 --forward --batch --fuzz=0 --no-backup-if-mismatch
                    --reject-file=- -d "${staging}" -i "${patch_file}"
            RESULT_VARIABLE result
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR
                "Framework patch ${patch_name} does not apply to the installed JUCE "
                "(${JUCE_MODULES_DIR}, JUCE ${JUCE_VERSION}).\n"
                "The framework source no longer matches what the patch was written for: check "
                "whether the framework now fixes the fault itself (then delete the patch and its "
                "line in docs/ARCHITECTURE.md) or rewrite the patch against the new source.\n"
                "patch said:\n${output}")
        endif()
        message(STATUS "Framework patch applied: ${patch_name}")
    endforeach()

    # Mirror the staging tree into the build-tree copy, writing only what changed.
    file(MAKE_DIRECTORY "${KORVEX_JUCE_PATCHED_DIR}")
    file(GLOB old_modules LIST_DIRECTORIES true RELATIVE "${KORVEX_JUCE_PATCHED_DIR}" "${KORVEX_JUCE_PATCHED_DIR}/*")
    foreach(old IN LISTS old_modules)
        if(NOT old IN_LIST modules)
            file(REMOVE_RECURSE "${KORVEX_JUCE_PATCHED_DIR}/${old}")
        endif()
    endforeach()
    foreach(module IN LISTS modules)
        file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${staging}" "${staging}/${module}/*")
        foreach(f IN LISTS files)
            configure_file("${staging}/${f}" "${KORVEX_JUCE_PATCHED_DIR}/${f}" COPYONLY)
        endforeach()
    endforeach()
    file(REMOVE_RECURSE "${staging}")

    set(${out_modules} "${modules}" PARENT_SCOPE)
endfunction()

# Every interface target through which JUCE hands out module sources or include paths.
function(_korvex_juce_targets out_var)
    get_property(modules GLOBAL PROPERTY _juce_module_names)
    set(targets ${modules} juce_audio_plugin_client_utils juce_vst3_headers juce_lilv_headers)
    foreach(kind AU AUv3 AAX LV2 Standalone Unity VST VST3)
        list(APPEND targets juce_audio_plugin_client_${kind})
    endforeach()
    set(result "")
    foreach(t IN LISTS targets)
        if(TARGET ${t})
            get_target_property(aliased ${t} ALIASED_TARGET)
            if(aliased)
                set(t ${aliased})
            endif()
            list(APPEND result ${t})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES result)
    set(${out_var} "${result}" PARENT_SCOPE)
endfunction()

function(korvex_compile_juce_modules)
    if(NOT JUCE_MODULES_DIR OR NOT IS_DIRECTORY "${JUCE_MODULES_DIR}")
        message(FATAL_ERROR "korvex_compile_juce_modules: JUCE_MODULES_DIR is not set; call it after find_package(JUCE).")
    endif()

    _korvex_apply_juce_patches(patched_modules)
    set_property(GLOBAL PROPERTY KORVEX_JUCE_PATCHED_MODULES "${patched_modules}")

    _korvex_juce_targets(targets)
    set(all_dirs "")
    foreach(t IN LISTS targets)
        # Include roots: the patched copy first, both as system directories. A path inside a
        # patched module (for example an SDK folder) moves to the copy.
        get_target_property(dirs ${t} INTERFACE_INCLUDE_DIRECTORIES)
        if(dirs)
            set(new_dirs "")
            foreach(d IN LISTS dirs)
                if(d STREQUAL JUCE_MODULES_DIR)
                    list(APPEND new_dirs "${KORVEX_JUCE_PATCHED_DIR}" "${JUCE_MODULES_DIR}")
                    continue()
                endif()
                foreach(module IN LISTS patched_modules)
                    string(REPLACE "${JUCE_MODULES_DIR}/${module}/" "${KORVEX_JUCE_PATCHED_DIR}/${module}/" d "${d}")
                endforeach()
                list(APPEND new_dirs "${d}")
            endforeach()
            set_target_properties(${t} PROPERTIES
                INTERFACE_INCLUDE_DIRECTORIES "${new_dirs}"
                INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${new_dirs}")
            list(APPEND all_dirs ${new_dirs})
        endif()

        # Module sources: a stub each, compiled in place of the file it includes.
        get_target_property(sources ${t} INTERFACE_SOURCES)
        if(NOT sources)
            continue()
        endif()
        set(new_sources "")
        foreach(src IN LISTS sources)
            string(FIND "${src}" "${JUCE_MODULES_DIR}/" at)
            if(NOT at EQUAL 0 OR NOT src MATCHES "\\.(c|cc|cpp|cxx)$")
                list(APPEND new_sources "${src}")
                continue()
            endif()
            file(RELATIVE_PATH rel "${JUCE_MODULES_DIR}" "${src}")
            set(stub "${KORVEX_JUCE_STUB_DIR}/${rel}")
            set(text "// Generated by cmake/JucePatches.cmake: compiles the framework file through the\n"
                     "// system include path (the patched copy first), so it builds as system code.\n"
                     "// GCC 12 reports -Wdangling-pointer from inlined framework code even there.\n"
                     "#if defined (__GNUC__) && ! defined (__clang__) && __GNUC__ >= 12\n"
                     " #pragma GCC diagnostic ignored \"-Wdangling-pointer\"\n"
                     "#endif\n"
                     "#include <${rel}>\n")
            string(JOIN "" text ${text})
            if(EXISTS "${stub}")
                file(READ "${stub}" old)
            else()
                set(old "")
            endif()
            if(NOT old STREQUAL text)
                file(WRITE "${stub}" "${text}")
            endif()
            list(APPEND new_sources "${stub}")
        endforeach()
        set_target_properties(${t} PROPERTIES INTERFACE_SOURCES "${new_sources}")
    endforeach()

    # Which modules come from the patched copy is part of every compile line: a patch that
    # starts to cover another module moves that module's includes to the copy, which the
    # dependency files of an existing build (listing the installed headers) would not notice.
    list(JOIN patched_modules "+" patched_list)
    if(TARGET juce_core)
        set_property(TARGET juce_core APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS
            "KORVEX_JUCE_PATCHED_MODULES=${patched_list}")
    endif()

    # The plug-in wrappers and korvex_link() copy the shared code's include directories as
    # their own, which would make them ordinary (-I) paths again; a target that links this one
    # sees them as system directories wherever they come from.
    list(REMOVE_DUPLICATES all_dirs)
    add_library(korvex_juce_system_headers INTERFACE)
    set_target_properties(korvex_juce_system_headers PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${all_dirs}")
endfunction()
