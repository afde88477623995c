# The package's copyright file in Debian's machine-readable format, made from
# LICENSE (the one home of our licence text) and from the DejaVu fonts' own
# notice, whose glyphs the pictures carry.
#   include(copyright.cmake), then fp_write_copyright(OUT FONT_NOTICE)
# FONT_NOTICE "" (no fonts-dejavu-core on this machine) leaves the glyphs'
# paragraph out.

# Text as the paragraph body of a copyright file: each line indented by one
# space, an empty line as " .".
function(fp_copyright_body text out)
  string(REGEX REPLACE "\n+$" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(body "")
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      string(APPEND body " .\n")
    else()
      string(APPEND body " ${line}\n")
    endif()
  endforeach()
  set(${out} "${body}" PARENT_SCOPE)
endfunction()

function(fp_write_copyright out font_notice)
  file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence)
  # The MIT terms alone: from "Permission" to the disclaimer's last line.
  string(REGEX MATCH "Permission is hereby granted.*SOFTWARE\\.\n" terms "${licence}")
  string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" holder "${licence}")
  set(holder "${CMAKE_MATCH_1}")
  if(terms STREQUAL "" OR holder STREQUAL "")
    message(FATAL_ERROR "LICENSE: no MIT terms or copyright line found")
  endif()
  fp_copyright_body("${terms}" expat)
  set(text "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
  string(APPEND text "Upstream-Name: Fixed Point\n"
         "Upstream-Contact: ${CPACK_PACKAGE_CONTACT}\n\n"
         "Files: *\nCopyright: ${holder}\nLicense: Expat\n"
         "Comment: The programs' code and the data the build generates: the banana\n"
         " model, the three pictures and the song.\n\n")
  if(font_notice)
    file(READ ${font_notice} notice)
    string(REGEX MATCH "\nLicense: bitstream-vera\n(( [^\n]*\n)+)" found "${notice}")
    set(vera "${CMAKE_MATCH_1}")
    if(vera STREQUAL "")
      message(FATAL_ERROR "${font_notice}: no bitstream-vera licence paragraph")
    endif()
    string(APPEND text
           "Files: usr/share/fixedpoint/titolo.raw usr/share/fixedpoint/scroll.raw\n"
           " usr/share/fixedpoint/creds.raw\n"
           "Copyright: ${holder}\n"
           " 2003 Bitstream, Inc. (the glyphs; DejaVu's changes are in the public domain)\n"
           "License: Expat and bitstream-vera\n"
           "Comment: The pictures carry glyphs of the DejaVu fonts; their notice in full\n"
           " is dejavu-fonts.copyright in this folder.\n\n")
  endif()
  string(APPEND text "License: Expat\n${expat}")
  if(font_notice)
    string(APPEND text "\nLicense: bitstream-vera\n${vera}")
  endif()
  file(WRITE ${out} "${text}")
endfunction()
