# Runs the blue-noise generator and compares what it writes with the
# header in the tree: cmake -DGENERATOR=... -DHEADER=... -DOUTPUT=... -P this
execute_process(COMMAND ${GENERATOR} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${HEADER} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${HEADER} is not what ${GENERATOR} writes; write it anew")
endif()
message(STATUS "${HEADER} is what ${GENERATOR} writes")
