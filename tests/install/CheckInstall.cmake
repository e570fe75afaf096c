# Usage: cmake -DBUILD_DIR=<build> -DPREFIX=<scratch> -DPRESETS=<factory-presets.json> -P CheckInstall.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE problems)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${problems}")
endif()

set(missing "")
foreach(path
        lib/vst3/Korvex.vst3/Contents/x86_64-linux/Korvex.so
        lib/lv2/Korvex.lv2/libKorvex.so lib/lv2/Korvex.lv2/manifest.ttl lib/lv2/Korvex.lv2/dsp.ttl
        bin/korvex bin/korvex-render
        share/applications/korvex.desktop share/icons/hicolor/scalable/apps/korvex.svg
        share/doc/korvex/README.md)
    if(NOT EXISTS "${PREFIX}/${path}")
        list(APPEND missing "${path}")
    endif()
endforeach()

# Every factory preset, in both places, and listed in the LV2 manifest.
file(READ "${PRESETS}" json)
string(JSON count LENGTH "${json}" presets)
file(READ "${PREFIX}/lib/lv2/Korvex.lv2/manifest.ttl" manifest)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
    string(JSON name GET "${json}" presets ${i} name)
    string(TOLOWER "${name}" slug)
    string(REGEX REPLACE "[^a-z0-9]+" "-" slug "${slug}")
    string(REGEX REPLACE "^-|-$" "" slug "${slug}")
    foreach(path "share/vst3/presets/Ombrel System/Korvex/${name}.vstpreset" "lib/lv2/Korvex.lv2/presets/${slug}.ttl")
        if(NOT EXISTS "${PREFIX}/${path}")
            list(APPEND missing "${path}")
        endif()
    endforeach()
    string(FIND "${manifest}" "<presets/${slug}.ttl>" at)
    if(at LESS 0)
        list(APPEND missing "manifest entry for presets/${slug}.ttl")
    endif()
endforeach()

# The menu entry starts the installed app.
file(STRINGS "${PREFIX}/share/applications/korvex.desktop" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=korvex")
    list(APPEND missing "Exec=korvex in korvex.desktop (found '${exec}')")
endif()

if(missing)
    list(JOIN missing "\n  " text)
    message(FATAL_ERROR "missing after cmake --install:\n  ${text}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "install layout complete: ${count} presets in both formats")
