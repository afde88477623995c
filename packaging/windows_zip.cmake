# The Windows zip: program, SDL2.dll, data files, licence notices; and
# SDL2.dll beside the program, so that it runs from the build folder.
# Included by the Windows build (the Debian package's rules are in
# CMakeLists.txt beside this file).
set(sdl_dll ${FP_WINDOWS_DEPS}/bin/SDL2.dll)
add_custom_command(TARGET fixedpoint POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${sdl_dll} ${CMAKE_BINARY_DIR}/SDL2.dll VERBATIM)
set(stage ${CMAKE_BINARY_DIR}/package/fixedpoint)
set(zip ${CMAKE_BINARY_DIR}/fixedpoint-windows.zip)
set(licenses ${FP_WINDOWS_DEPS}/share/licenses)
# The program links mingw-w64's runtime and winpthreads statically (MIT and
# others: the notices of Debian's mingw-w64 packages); the pictures carry
# DejaVu glyphs.
set(mingw_notice /usr/share/doc/mingw-w64-common/copyright)
set(font_notice /usr/share/doc/fonts-dejavu-core/copyright)
foreach(notice ${mingw_notice} ${font_notice})
  if(NOT EXISTS ${notice})
    message(FATAL_ERROR "${notice} is missing: the zip must carry it (scripts/install-packages installs it)")
  endif()
endforeach()
set(data_files banana.3dr titolo.raw scroll.raw creds.raw)
list(TRANSFORM data_files PREPEND ${FP_DATA_DIR}/)
add_custom_command(
  OUTPUT ${zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}/licenses
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:fixedpoint> ${sdl_dll} ${data_files} ${stage}
  COMMAND ${CMAKE_COMMAND} -E copy ${licenses}/SDL2-LICENSE.txt ${stage}/licenses/SDL2.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${licenses}/libopenmpt-LICENSE.txt ${stage}/licenses/libopenmpt.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/LICENSE ${stage}/licenses/fixedpoint.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${mingw_notice} ${stage}/licenses/mingw-w64.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${font_notice} ${stage}/licenses/dejavu-fonts.txt
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/package zip -q -r -X ${zip} fixedpoint
  DEPENDS fixedpoint fp_data ${data_files}
  COMMENT "Packing fixedpoint-windows.zip"
  VERBATIM)
add_custom_target(fp_windows_zip ALL DEPENDS ${zip})
