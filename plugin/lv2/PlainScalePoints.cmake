# Rewrites the scale points of the listed parameters in an LV2 bundle's dsp.ttl
# as plain values.
#
#   cmake -DTURTLE=path/to/dsp.ttl -P PlainScalePoints.cmake
#
# The framework's LV2 client (7.0.5, as Debian ships it) gives each parameter its
# range in plain values ("Quality": 0 to 3) but writes the values of its scale
# points as positions from 0 to 1 (0, 0.333, 0.667, 1). Hosts send the value of
# the point the user picks, and the plug-in reads it as a plain value, so
# "Sunny Tape" (0.667) selected "Cold Digital". The i-th of n points is put at
# minimum + i * (maximum - minimum) / (n - 1), which is what the plug-in expects
# and what a corrected framework writes anyway.

cmake_minimum_required(VERSION 3.22)

if(NOT TURTLE OR NOT EXISTS "${TURTLE}")
    message(FATAL_ERROR "PlainScalePoints: TURTLE must name an existing dsp.ttl")
endif()

file(READ "${TURTLE}" text)

# The number after `keyword ` in `statement`, searching from its end.
function(last_number_after statement keyword out)
    string(FIND "${statement}" "${keyword} " at REVERSE)
    if(at EQUAL -1)
        set(${out} "" PARENT_SCOPE)
        return()
    endif()
    string(LENGTH "${keyword} " skip)
    math(EXPR at "${at} + ${skip}")
    string(SUBSTRING "${statement}" ${at} 32 tail)
    string(REGEX MATCH "^-?[0-9.]+" number "${tail}")
    set(${out} "${number}" PARENT_SCOPE)
endfunction()

set(result "")
set(rest "${text}")
while(TRUE)
    string(FIND "${rest}" "lv2:scalePoint" points_at)
    if(points_at EQUAL -1)
        break()
    endif()

    # The parameter's range precedes its scale points in the same statement.
    string(SUBSTRING "${rest}" 0 ${points_at} head)
    last_number_after("${head}" "lv2:minimum" minimum)
    last_number_after("${head}" "lv2:maximum" maximum)

    string(SUBSTRING "${rest}" ${points_at} -1 points)
    string(FIND "${points}" "] .\n" statement_end)
    if(statement_end EQUAL -1)
        message(FATAL_ERROR "PlainScalePoints: unterminated scale point list in ${TURTLE}")
    endif()
    math(EXPR statement_end "${statement_end} + 4")
    string(SUBSTRING "${points}" ${statement_end} -1 rest)
    string(SUBSTRING "${points}" 0 ${statement_end} points)

    string(REGEX MATCHALL "rdf:value " values "${points}")
    list(LENGTH values count)

    if(NOT minimum MATCHES "^-?[0-9]+$" OR NOT maximum MATCHES "^-?[0-9]+$" OR count LESS 2)
        message(WARNING "PlainScalePoints: left a parameter with range ${minimum} .. ${maximum} as it was")
    else()
        math(EXPR span "${maximum} - ${minimum}")
        math(EXPR intervals "${count} - 1")
        math(EXPR uneven "${span} % ${intervals}")
        if(NOT uneven EQUAL 0)
            message(WARNING "PlainScalePoints: ${count} points do not divide ${minimum} .. ${maximum} evenly")
        else()
            math(EXPR step "${span} / ${intervals}")
            set(rewritten "")
            set(index 0)
            while(TRUE)
                string(FIND "${points}" "rdf:value " value_at)
                if(value_at EQUAL -1)
                    string(APPEND rewritten "${points}")
                    break()
                endif()
                math(EXPR value_end "${value_at} + 10")
                string(SUBSTRING "${points}" 0 ${value_end} before)
                string(SUBSTRING "${points}" ${value_end} -1 points)
                string(REGEX REPLACE "^-?[0-9.e+-]+" "" points "${points}")
                math(EXPR plain "${minimum} + ${index} * ${step}")
                string(APPEND rewritten "${before}${plain}")
                math(EXPR index "${index} + 1")
            endwhile()
            set(points "${rewritten}")
        endif()
    endif()

    string(APPEND result "${head}${points}")
endwhile()
string(APPEND result "${rest}")

if(NOT result STREQUAL text)
    file(WRITE "${TURTLE}" "${result}")
endif()
