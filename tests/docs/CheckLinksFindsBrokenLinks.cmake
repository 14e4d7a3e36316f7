# Runs check-links.sh on a small tree of Markdown with good and broken links and
# checks that it names every broken one and none of the good ones.
#   cmake -DCHECK_LINKS=<check-links.sh> -DFIXTURE=<folder> -DWORK_DIR=<folder> -P CheckLinksFindsBrokenLinks.cmake

file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${FIXTURE}/" DESTINATION "${WORK_DIR}")
execute_process(COMMAND sh "${CHECK_LINKS}" "${WORK_DIR}" RESULT_VARIABLE result OUTPUT_VARIABLE output)
message("${output}")
if(result EQUAL 0)
    message(FATAL_ERROR "check-links.sh passed a tree with broken links")
endif()

set(broken
    "README.md:4: docs/missing.png"
    "README.md:6: docs/guide.md#no-such-part"
    "README.md:7: #nowhere"
    "README.md:9: docs/absent.png"
    "README.md:10: docs/also-missing.md"
    "README.md:11: ../../secret.txt")
foreach(line IN LISTS broken)
    string(FIND "${output}" "${line} " found)
    if(found EQUAL -1)
        message(FATAL_ERROR "check-links.sh did not report ${line}")
    endif()
endforeach()

string(REGEX MATCHALL "\n[^\n]*:[0-9]+: " reported "\n${output}")
list(LENGTH reported reportedCount)
list(LENGTH broken brokenCount)
if(NOT reportedCount EQUAL brokenCount)
    message(FATAL_ERROR "check-links.sh reported ${reportedCount} broken links, not ${brokenCount}")
endif()
