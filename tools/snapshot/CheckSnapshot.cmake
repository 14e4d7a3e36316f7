# Runs velunor-snapshot and checks that it writes a 900 x 560 PNG, and that it
# refuses a value the parameter does not know instead of picking one.
#   cmake -DSNAPSHOT=<program> -DOUTPUT=<file.png> -P CheckSnapshot.cmake

file(REMOVE "${OUTPUT}")
execute_process(
    COMMAND "${SNAPSHOT}" "${OUTPUT}" --set freeze=on --set quality=3 --set "predelay=120 ms"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "velunor-snapshot exited with ${result}")
endif()
if(NOT EXISTS "${OUTPUT}")
    message(FATAL_ERROR "velunor-snapshot wrote no ${OUTPUT}")
endif()

# PNG signature, then the IHDR chunk: length 13, "IHDR", width, height (big endian).
file(READ "${OUTPUT}" header LIMIT 24 HEX)
string(SUBSTRING "${header}" 0 16 signature)
string(SUBSTRING "${header}" 24 8 chunkType)
string(SUBSTRING "${header}" 32 8 widthHex)
string(SUBSTRING "${header}" 40 8 heightHex)
if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT chunkType STREQUAL "49484452")
    message(FATAL_ERROR "${OUTPUT} is not a PNG (header ${header})")
endif()
if(NOT widthHex STREQUAL "00000384" OR NOT heightHex STREQUAL "00000230")
    message(FATAL_ERROR "${OUTPUT} is 0x${widthHex} x 0x${heightHex} pixels, not 900 x 560")
endif()

execute_process(
    COMMAND "${SNAPSHOT}" "${OUTPUT}.rejected.png" --set "quality=Warm Vinyl"
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(result EQUAL 0)
    message(FATAL_ERROR "velunor-snapshot accepted an unknown quality")
endif()

message(STATUS "${OUTPUT}: PNG, 900 x 560")
