# Fails when any C++ source of the project differs from its clang-format form,
# or when there is no clang-format to ask.
if(NOT CLANG_FORMAT)
  message(FATAL_ERROR "clang-format not found: install it (scripts/install-packages does)")
endif()
set(globs)
foreach(dir render assets frame demo platform tracker content tools tests bench fuzz)
  list(APPEND globs ${ROOT}/${dir}/*.cpp ${ROOT}/${dir}/*.h)
endforeach()
file(GLOB_RECURSE sources ${globs})
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "clang-format: the files above need formatting")
endif()
