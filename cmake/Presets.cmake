# Factory presets: presets/factory-presets.json becomes .vstpreset files in the build tree
# (build/presets/vst3, installed by scripts/run.sh and cmake --install) and presets inside
# the LV2 bundle, both made by korvex-presets from the processor's own state.
if(NOT TARGET korvex-presets)
    add_subdirectory("${PROJECT_SOURCE_DIR}/tools/presets" "${CMAKE_BINARY_DIR}/tools/presets")
endif()

set(KORVEX_VST3_PRESET_DIR "${CMAKE_BINARY_DIR}/presets/vst3")
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/presets/vst3.stamp"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${KORVEX_VST3_PRESET_DIR}"
    COMMAND korvex-presets --vst3 "${KORVEX_VST3_PRESET_DIR}"
    COMMAND ${CMAKE_COMMAND} -E touch "${CMAKE_BINARY_DIR}/presets/vst3.stamp"
    DEPENDS korvex-presets
    COMMENT "Writing the factory presets as .vstpreset files"
    VERBATIM)
add_custom_target(korvex_vst3_presets ALL DEPENDS "${CMAKE_BINARY_DIR}/presets/vst3.stamp")

if(TARGET Korvex_LV2)
    # juce_lv2_helper writes manifest.ttl anew at every link, so the presets go in after it;
    # the second rule brings them up to date when only the preset file changed.
    set(korvex_lv2_presets_command ${CMAKE_COMMAND}
        -DPRESETS_TOOL=$<TARGET_FILE:korvex-presets> -DBUNDLE=$<TARGET_FILE_DIR:Korvex_LV2>
        -DPLUGIN_URI=${KORVEX_LV2_URI} -P "${PROJECT_SOURCE_DIR}/cmake/Lv2Presets.cmake")
    add_dependencies(Korvex_LV2 korvex-presets)
    add_custom_command(TARGET Korvex_LV2 POST_BUILD COMMAND ${korvex_lv2_presets_command} VERBATIM)
    add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/presets/lv2.stamp"
        COMMAND ${korvex_lv2_presets_command}
        COMMAND ${CMAKE_COMMAND} -E touch "${CMAKE_BINARY_DIR}/presets/lv2.stamp"
        DEPENDS korvex-presets Korvex_LV2 "${PROJECT_SOURCE_DIR}/cmake/Lv2Presets.cmake"
        VERBATIM)
    add_custom_target(korvex_lv2_presets ALL DEPENDS "${CMAKE_BINARY_DIR}/presets/lv2.stamp")
endif()

# The host tests load every preset through the built bundles. Set on their one file only, so
# the framework objects of the host test keep their compile line (and cache).
if(TARGET korvex_tests_host)
    add_dependencies(korvex_tests_host korvex_vst3_presets korvex_lv2_presets)
    set_source_files_properties("${PROJECT_SOURCE_DIR}/tests/host/HostPresetTests.cpp"
        DIRECTORY "${PROJECT_SOURCE_DIR}/tests/host"
        PROPERTIES COMPILE_DEFINITIONS
        "KORVEX_FACTORY_PRESETS=\"${PROJECT_SOURCE_DIR}/presets/factory-presets.json\";KORVEX_VST3_PRESET_DIR=\"${KORVEX_VST3_PRESET_DIR}\"")
endif()
