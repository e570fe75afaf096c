# KORVEX_SANITIZE: AddressSanitizer + UndefinedBehaviorSanitizer build of everything in this
# tree (plug-in bundles, tests, tools), for its own build folder (scripts/test-sanitizers.sh
# uses build-asan). Every finding stops the process with a report; the tests fail on it.
option(KORVEX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(NOT KORVEX_SANITIZE)
    return()
endif()

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "KORVEX_SANITIZE needs GCC or Clang")
endif()

# -O1 -g: fast enough for the host tests, with usable stack traces. The framework's compile
# flags add nothing for RelWithDebInfo, so these are the optimisation flags actually used.
if(NOT CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    message(FATAL_ERROR "KORVEX_SANITIZE builds use -DCMAKE_BUILD_TYPE=RelWithDebInfo (given: '${CMAKE_BUILD_TYPE}')")
endif()
set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g -DNDEBUG" CACHE STRING "" FORCE)
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g -DNDEBUG" CACHE STRING "" FORCE)

set(KORVEX_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${KORVEX_SANITIZER_FLAGS})
add_link_options(${KORVEX_SANITIZER_FLAGS})
add_compile_definitions(KORVEX_SANITIZED=1)

# Per-target exclusions for framework code, applied once every target exists.
function(korvex_sanitizer_exceptions)
    # The framework's FLAC reader shifts decoded (signed) samples left to full 32-bit scale
    # (juce_FlacAudioFormat.cpp, FlacReader::useSamples: src[j] << bitsToShift). A left shift of
    # a negative value is undefined before C++20 but is the two's complement multiplication that
    # GCC and Clang emit; every FLAC file with a negative sample reaches it. Only that check is
    # switched off, and only for the audio-formats module.
    # The module's source file as the targets compile it (the installed file, or a build-tree
    # stand-in when the framework is compiled through one).
    get_target_property(module_sources juce_audio_formats INTERFACE_SOURCES)
    list(FILTER module_sources INCLUDE REGEX "juce_audio_formats\\.cpp$")
    if(NOT module_sources)
        message(FATAL_ERROR "KORVEX_SANITIZE: cannot find juce_audio_formats.cpp among the module's sources")
    endif()
    foreach(target IN LISTS ARGN)
        if(TARGET ${target})
            set_source_files_properties(${module_sources}
                TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "-fno-sanitize=shift-base")
        endif()
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL korvex_sanitizer_exceptions Korvex korvex_tests_host)
