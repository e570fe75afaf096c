# Usage: cmake -DSORD_VALIDATE=... -DSPEC_DIR=/usr/lib/lv2 -DBUNDLE=<Korvex.lv2> -P ValidateBundle.cmake
# Reads every .ttl in the bundle, the preset files included. Fails on any error or warning sord_validate reports, and prints what it said.
file(GLOB_RECURSE bundle_ttl "${BUNDLE}/*.ttl")
file(GLOB spec_ttl "${SPEC_DIR}/*.lv2/*.ttl")
if(NOT bundle_ttl)
    message(FATAL_ERROR "No Turtle files in ${BUNDLE}: build Korvex_LV2 first.")
endif()
if(NOT spec_ttl)
    message(FATAL_ERROR "No LV2 specification bundles under ${SPEC_DIR}.")
endif()

execute_process(COMMAND "${SORD_VALIDATE}" ${spec_ttl} ${bundle_ttl}
                RESULT_VARIABLE result
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
message("${output}")
if(NOT result EQUAL 0 OR output MATCHES "(^|\n)(error|warning):" OR NOT output MATCHES "Found 0 errors")
    message(FATAL_ERROR "sord_validate found problems in ${BUNDLE} (exit ${result}).")
endif()
