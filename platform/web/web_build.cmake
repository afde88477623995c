# The web build (emcmake cmake -S . -B build-web -DFP_WEB=ON): the frame's
# code as it is, the web form of the console, and the page in build-web/web/.
# The content tools stay native: the data files come from a native build.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "FP_WEB needs emscripten: emcmake cmake -S . -B build-web -DFP_WEB=ON")
endif()
set(FP_WEB_DATA ${CMAKE_SOURCE_DIR}/build/data CACHE PATH
    "The native build's data folder: titolo.raw, scroll.raw, creds.raw, banana.3dr, music.mo3")
set(FP_WEB_MUSIC_PLAYER ${CMAKE_SOURCE_DIR}/node_modules/chiptune3 CACHE PATH
    "The npm package chiptune3 (libopenmpt in wasm for the AudioWorklet), from npm ci")
foreach(file titolo.raw scroll.raw creds.raw banana.3dr music.mo3)
  if(NOT EXISTS ${FP_WEB_DATA}/${file})
    message(FATAL_ERROR "No ${FP_WEB_DATA}/${file}: build the native tree first "
                        "(cmake -S . -B build && cmake --build build) or set FP_WEB_DATA")
  endif()
endforeach()
if(NOT EXISTS ${FP_WEB_MUSIC_PLAYER}/libopenmpt.worklet.js)
  message(FATAL_ERROR "No ${FP_WEB_MUSIC_PLAYER}/libopenmpt.worklet.js: run npm ci at the top of the tree")
endif()

# A throw must reach its catch (the loaders' out-of-memory paths), not abort.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Debian's emscripten optimises the output with node modules of its own.
if(NOT DEFINED ENV{NODE_PATH} AND EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()

include_directories(${CMAKE_SOURCE_DIR})
foreach(dir render platform/web assets frame demo)
  add_subdirectory(${dir})
endforeach()
