# The factory presets as a static library (the preset file built in, its checks, state blocks
# and VST3 preset files), shared by korvex-presets, korvex-render and the tests.
include_guard(GLOBAL)

# The preset file is compiled in as text. Reading it here makes it part of the configuration:
# editing it re-runs CMake, which rewrites the generated source, so every user is rebuilt.
set(korvex_presets_json "${PROJECT_SOURCE_DIR}/presets/factory-presets.json")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${korvex_presets_json}")
file(READ "${korvex_presets_json}" KORVEX_PRESETS_JSON)
if(KORVEX_PRESETS_JSON MATCHES "\\)korvex_presets\"")
    message(FATAL_ERROR "${korvex_presets_json} holds the text that ends its embedding")
endif()
configure_file("${CMAKE_CURRENT_LIST_DIR}/PresetData.cpp.in" "${CMAKE_BINARY_DIR}/generated/KorvexPresetData.cpp" @ONLY)

add_library(korvex_presets_core STATIC
    "${CMAKE_CURRENT_LIST_DIR}/FactoryPresets.cpp"
    "${CMAKE_BINARY_DIR}/generated/KorvexPresetData.cpp")
korvex_link(korvex_presets_core)
target_include_directories(korvex_presets_core PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
