# Usage: cmake -DTTL=<bundle>/dsp.ttl -P FixLv2Manifest.cmake
# JUCE 7.0.5's LV2 wrapper writes the scale points of discrete parameters as normalised
# positions (0, 0.2 ... 1) while lv2:minimum/maximum are plain values (0 ... 5). Hosts then
# show and send the wrong choice. Rewrites every scale point of a block whose range is
# integral to its plain value: min + index * (max - min) / (count - 1).
file(READ "${TTL}" ttl)
string(REPLACE ";" "<SEMI>" ttl "${ttl}")
string(REPLACE "\n\n" ";" blocks "${ttl}")
set(out "")
foreach(block IN LISTS blocks)
    if(block MATCHES "lv2:scalePoint"
       AND block MATCHES "lv2:minimum (-?[0-9]+)[ \t]"
       AND block MATCHES "lv2:maximum (-?[0-9]+)[ \t]")
        string(REGEX MATCH "lv2:minimum (-?[0-9]+)[ \t]" _ "${block}")
        set(lo "${CMAKE_MATCH_1}")
        string(REGEX MATCH "lv2:maximum (-?[0-9]+)[ \t]" _ "${block}")
        set(hi "${CMAKE_MATCH_1}")
        string(REGEX MATCHALL "rdf:value [^ ]+ <SEMI>" points "${block}")
        list(LENGTH points count)
        if(NOT hi STREQUAL "" AND count GREATER 1)
            math(EXPR span "${hi} - ${lo}")
            math(EXPR last "${count} - 1")
            # Rebuild the block point by point, in order.
            set(rest "${block}")
            set(rebuilt "")
            foreach(i RANGE ${last})
                string(FIND "${rest}" "rdf:value " at)
                string(SUBSTRING "${rest}" 0 ${at} head)
                string(SUBSTRING "${rest}" ${at} -1 rest)
                string(FIND "${rest}" " <SEMI>" stop)
                string(SUBSTRING "${rest}" ${stop} -1 rest)
                math(EXPR plain "${lo} + ${i} * ${span} / ${last}")
                string(APPEND rebuilt "${head}rdf:value ${plain}")
            endforeach()
            set(block "${rebuilt}${rest}")
        endif()
    endif()
    string(APPEND out "${block}\n\n")
endforeach()
string(REGEX REPLACE "\n\n$" "" out "${out}")
string(REPLACE "<SEMI>" ";" out "${out}")

# The LV2 wrapper marks the ports of a bus that is off by default (the side chain) as
# lv2:connectionOptional, but then copies from every input port on each run, so a host that
# leaves them unconnected makes it read a null buffer. Declaring them required makes every
# conforming host connect them (silence when nothing is routed).
string(REPLACE "\t\tlv2:portProperty lv2:connectionOptional ;\n" "" out "${out}")
file(WRITE "${TTL}" "${out}")
