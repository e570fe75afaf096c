# Usage: cmake -DPRESETS_TOOL=<korvex-presets> -DBUNDLE=<Korvex.lv2> -DPLUGIN_URI=<uri> -P Lv2Presets.cmake
# Writes the factory presets into the LV2 bundle: one presets/<slug>.ttl per preset holding
# its label, notes and the plug-in's own state block (the string the LV2 wrapper stores and
# restores), and a manifest entry for each so hosts list them. Safe to run again: the
# manifest's preset section and the presets folder are replaced, not appended to.
foreach(var PRESETS_TOOL BUNDLE PLUGIN_URI)
    if(NOT ${var})
        message(FATAL_ERROR "Lv2Presets.cmake: ${var} is not set")
    endif()
endforeach()

set(manifest "${BUNDLE}/manifest.ttl")
if(NOT EXISTS "${manifest}")
    message(FATAL_ERROR "Lv2Presets.cmake: ${manifest} does not exist")
endif()

execute_process(COMMAND "${PRESETS_TOOL}" --lv2-states
    OUTPUT_VARIABLE states ERROR_VARIABLE problems RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR states STREQUAL "")
    message(FATAL_ERROR "Lv2Presets.cmake: ${PRESETS_TOOL} --lv2-states failed (${status}): ${problems}")
endif()

set(begin_mark "# Factory presets (cmake/Lv2Presets.cmake)")
set(end_mark "# End of factory presets")
set(pset "http://lv2plug.in/ns/ext/presets#")
set(lv2 "http://lv2plug.in/ns/lv2core#")
set(rdfs "http://www.w3.org/2000/01/rdf-schema#")

file(REMOVE_RECURSE "${BUNDLE}/presets")
file(MAKE_DIRECTORY "${BUNDLE}/presets")

string(REPLACE ";" "\\;" states "${states}")
string(REPLACE "\n" ";" lines "${states}")
set(entries "")
set(count 0)
foreach(line IN LISTS lines)
    if(line STREQUAL "")
        continue()
    endif()
    string(REPLACE "\t" ";" fields "${line}")
    list(LENGTH fields field_count)
    if(NOT field_count EQUAL 4)
        message(FATAL_ERROR "Lv2Presets.cmake: unexpected line from ${PRESETS_TOOL}: ${line}")
    endif()
    list(GET fields 0 slug)
    list(GET fields 1 label)
    list(GET fields 2 notes)
    list(GET fields 3 state)
    set(uri "${PLUGIN_URI}/presets/${slug}")

    file(WRITE "${BUNDLE}/presets/${slug}.ttl"
"@prefix lv2:   <${lv2}> .
@prefix pset:  <${pset}> .
@prefix rdfs:  <${rdfs}> .
@prefix state: <http://lv2plug.in/ns/ext/state#> .

<${uri}>
	a pset:Preset ;
	lv2:appliesTo <${PLUGIN_URI}> ;
	rdfs:label \"${label}\" ;
	rdfs:comment \"${notes}\" ;
	state:state [
		<${PLUGIN_URI}:StateString> \"${state}\"
	] .
")
    string(APPEND entries
"<${uri}>
	a <${pset}Preset> ;
	<${lv2}appliesTo> <${PLUGIN_URI}> ;
	<${rdfs}seeAlso> <presets/${slug}.ttl> .

")
    math(EXPR count "${count} + 1")
endforeach()

# The state property the presets use, described so that validators know it.
set(state_property
"<${PLUGIN_URI}:StateString>
	a <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;
	<${rdfs}label> \"Korvex state\" ;
	<${rdfs}comment> \"The plug-in's saved state block, in the framework's base64 text.\" ;
	<${rdfs}range> <http://www.w3.org/2001/XMLSchema#string> .

")

file(READ "${manifest}" text)
string(FIND "${text}" "${begin_mark}" at)
if(at GREATER_EQUAL 0)
    string(SUBSTRING "${text}" 0 ${at} text)
endif()
string(STRIP "${text}" text)
file(WRITE "${manifest}" "${text}\n\n${begin_mark}\n${state_property}${entries}${end_mark}\n")
message(STATUS "LV2 bundle: ${count} factory presets")
