# cmake --install and the Debian package.
#
#   <prefix>/lib/vst3/Korvex.vst3                         VST3 bundle
#   <prefix>/lib/lv2/Korvex.lv2                           LV2 bundle, factory presets inside
#   <prefix>/bin/korvex                                   Standalone app
#   <prefix>/bin/korvex-render                            command-line renderer
#   <prefix>/share/applications/korvex.desktop            menu entry for the Standalone app
#   <prefix>/share/icons/hicolor/scalable/apps/korvex.svg its icon
#   <prefix>/share/vst3/presets/Ombrel System/Korvex/     factory presets for VST3 hosts
#   <prefix>/share/doc/korvex/README.md
#
# scripts/package.sh builds korvex_<version>_<arch>.deb from these rules with CPack.
set(KORVEX_INSTALL_VST3_DIR "lib/vst3" CACHE STRING "VST3 bundles, relative to the prefix")
set(KORVEX_INSTALL_LV2_DIR "lib/lv2" CACHE STRING "LV2 bundles, relative to the prefix")
set(KORVEX_INSTALL_VST3_PRESET_DIR "share/vst3/presets/Ombrel System/Korvex"
    CACHE STRING "VST3 factory presets, relative to the prefix")

foreach(kind VST3 LV2)
    if(TARGET Korvex_${kind})
        get_target_property(korvex_bundle Korvex_${kind} JUCE_PLUGIN_ARTEFACT_FILE)
        # The bundle folder itself (no trailing slash), with its file modes.
        install(DIRECTORY "${korvex_bundle}" DESTINATION "${KORVEX_INSTALL_${kind}_DIR}"
                USE_SOURCE_PERMISSIONS COMPONENT korvex)
    endif()
endforeach()

if(TARGET Korvex_Standalone)
    install(PROGRAMS "$<TARGET_FILE:Korvex_Standalone>" DESTINATION bin RENAME korvex COMPONENT korvex)
    install(FILES "${PROJECT_SOURCE_DIR}/packaging/linux/korvex.desktop"
            DESTINATION share/applications COMPONENT korvex)
    install(FILES "${PROJECT_SOURCE_DIR}/packaging/linux/korvex.svg"
            DESTINATION share/icons/hicolor/scalable/apps COMPONENT korvex)
endif()

if(TARGET korvex-render)
    install(TARGETS korvex-render RUNTIME DESTINATION bin COMPONENT korvex)
endif()

if(TARGET korvex_vst3_presets)
    install(DIRECTORY "${KORVEX_VST3_PRESET_DIR}/" DESTINATION "${KORVEX_INSTALL_VST3_PRESET_DIR}"
            COMPONENT korvex FILES_MATCHING PATTERN "*.vstpreset")
endif()

install(FILES "${PROJECT_SOURCE_DIR}/README.md"
        DESTINATION share/doc/korvex COMPONENT korvex)

# Debian package: everything above under /usr, dependencies worked out by dpkg-shlibdeps.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "korvex")
set(CPACK_PACKAGE_VENDOR "Ombrel System")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "FET-style compressor plug-in (VST3, LV2, Standalone)")
set(CPACK_PACKAGE_DESCRIPTION
"Korvex is a FET-style compressor with a fixed threshold driven by its input gain,
 attack from 20 to 800 microseconds, release from 50 to 1100 ms, ratios of 2, 4,
 8, 12 and 20 to 1 and All Buttons In, a side-chain high-pass filter, an external
 side-chain input and a soft clipper or -0.5 dBFS ceiling after the output.
 .
 This package holds the VST3 and LV2 plug-ins with their factory presets, the
 Standalone application and the korvex-render command-line tool.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${KORVEX_COMPANY_WEBSITE}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Ombrel System <packages@ombrel-system.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION "sound")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT") # korvex_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The framework opens the X11 libraries at run time (dpkg-shlibdeps cannot see them) for the
# plug-in windows and the Standalone app; the panel text is set in Liberation, DejaVu as fallback.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6, libxcursor1, libxinerama1, libxrender1, libxrandr2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
include(CPack)
