# The renderer's logic as a static library, shared by the korvex-render tool and its tests.
# Included from tools/render and tests/render; whichever comes first defines it.
include_guard(GLOBAL)
include("${CMAKE_CURRENT_LIST_DIR}/../presets/PresetsCore.cmake")

add_library(korvex_render_core STATIC
    "${CMAKE_CURRENT_LIST_DIR}/CommandLine.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/InputCheck.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/ParameterText.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/RenderOptions.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/Renderer.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/TemporaryFileGuard.cpp")
korvex_link(korvex_render_core)
target_include_directories(korvex_render_core PUBLIC "${CMAKE_CURRENT_LIST_DIR}")
target_link_libraries(korvex_render_core PUBLIC korvex_presets_core)
target_compile_definitions(korvex_render_core PRIVATE KORVEX_VERSION_STRING="${PROJECT_VERSION}")
