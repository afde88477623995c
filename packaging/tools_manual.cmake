# Writes the manual page of fixedpoint-tools: the template with its
# subcommands section made from what "fixedpoint-tools --help" prints, so that
# the page lists every subcommand of the tool's table and nothing else.
#   cmake -DTOOLS=<program> -DTEMPLATE=<.1.in> -DOUT=<.1> -DPROJECT_VERSION=<v> -P tools_manual.cmake
execute_process(COMMAND ${TOOLS} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TOOLS} --help failed: ${rc}")
endif()

# Roff takes a backslash as an escape and a plain '-' as a hyphen.
function(roff_text text out)
  string(REPLACE "<semicolon>" ";" text "${text}")
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# One list item a line (a ';' in the text would split it: keep it aside).
string(REPLACE ";" "<semicolon>" help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(FP_TOOLS_SUBCOMMANDS "")
set(in_list FALSE)
foreach(line IN LISTS lines)
  if(line STREQUAL "subcommands:")
    set(in_list TRUE)
  elseif(in_list AND line MATCHES "^      (.*)$")
    roff_text("${CMAKE_MATCH_1}" summary)
    string(APPEND FP_TOOLS_SUBCOMMANDS "${summary}\n")
  elseif(in_list AND line MATCHES "^  (.*)$")
    roff_text("${CMAKE_MATCH_1}" usage)
    string(APPEND FP_TOOLS_SUBCOMMANDS ".TP\n.B \"${usage}\"\n")
  endif()
endforeach()
if(FP_TOOLS_SUBCOMMANDS STREQUAL "")
  message(FATAL_ERROR "${TOOLS} --help lists no subcommand")
endif()
string(STRIP "${FP_TOOLS_SUBCOMMANDS}" FP_TOOLS_SUBCOMMANDS)
configure_file(${TEMPLATE} ${OUT} @ONLY)
