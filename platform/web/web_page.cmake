# fp_web_page(target): makes the emscripten program `target` the page's
# fixedpoint.js and fixedpoint.wasm in ${CMAKE_BINARY_DIR}/web/, with the four
# data files embedded, and puts beside them the page (index.html, page.js),
# the music player (music.js, music_worklet.js, libopenmpt.worklet.js), the
# song (music.mo3) and the third-party notices.
set(FP_WEB_DIR ${CMAKE_BINARY_DIR}/web)

function(fp_web_page target)
  set(data_files titolo.raw scroll.raw creds.raw banana.3dr)
  set(embed "")
  set(depends "")
  foreach(file ${data_files})
    list(APPEND embed "SHELL:--embed-file ${FP_WEB_DATA}/${file}@${file}")
    list(APPEND depends ${FP_WEB_DATA}/${file})
  endforeach()
  set(exports _fp_web_open _fp_web_begin _fp_web_frame _fp_web_position _fp_web_compose)
  list(JOIN exports "," exports)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME fixedpoint RUNTIME_OUTPUT_DIRECTORY ${FP_WEB_DIR}
                                             LINK_DEPENDS "${depends}")
  target_link_options(${target} PRIVATE ${embed} -sALLOW_MEMORY_GROWTH=1 -sEXPORTED_FUNCTIONS=${exports})

  set(web ${CMAKE_SOURCE_DIR}/platform/web)
  set(copies
    ${web}/index.html ${web}/page.js ${web}/music.js ${web}/music_worklet.js ${web}/THIRD-PARTY.txt
    ${FP_WEB_MUSIC_PLAYER}/libopenmpt.worklet.js ${FP_WEB_DATA}/music.mo3)
  set(outputs "")
  foreach(source ${copies})
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${FP_WEB_DIR}/${name}
                       COMMAND ${CMAKE_COMMAND} -E copy ${source} ${FP_WEB_DIR}/${name}
                       DEPENDS ${source} VERBATIM)
    list(APPEND outputs ${FP_WEB_DIR}/${name})
  endforeach()
  add_custom_target(${target}_page ALL DEPENDS ${outputs})
endfunction()
