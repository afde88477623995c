# Runs "fixedpoint-tools compose" twice and compares both outputs with each
# other and with the build's music.it.
foreach(run a b)
  execute_process(COMMAND ${TOOL} compose ${OUT}/compose-${run}.it RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "compose failed: ${rc}")
  endif()
endforeach()
foreach(other ${OUT}/compose-b.it ${BUILT})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/compose-a.it ${other} RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${OUT}/compose-a.it and ${other} differ")
  endif()
endforeach()
