# Fails when any C++ source of the project differs from its clang-format form.
file(GLOB_RECURSE sources
  ${ROOT}/driver/*.cpp ${ROOT}/driver/*.h
  ${ROOT}/assets/*.cpp ${ROOT}/assets/*.h
  ${ROOT}/render/*.cpp ${ROOT}/render/*.h
  ${ROOT}/music/*.cpp ${ROOT}/music/*.h
  ${ROOT}/platform/*.cpp ${ROOT}/platform/*.h
  ${ROOT}/tools/*.cpp ${ROOT}/tools/*.h
  ${ROOT}/tests/*.cpp ${ROOT}/tests/*.h
  ${ROOT}/bench/*.cpp ${ROOT}/bench/*.h)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "clang-format: the files above need formatting")
endif()
