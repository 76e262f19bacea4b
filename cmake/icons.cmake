# The program's icon, drawn at build time by tools/make_icon.cpp from the font sheet into
# build/icons/: velmora.ico for the Windows resource, NxN.png for the Linux hicolor folders.
# A cross build compiles the tool for the build machine with that machine's own compiler.

set(VELMORA_ICON_FOLDER ${CMAKE_BINARY_DIR}/icons)
set(VELMORA_ICON_PNG_SIZES 16 24 32 48 64 128 256)  # pixels, the hicolor folders; told to the tool
set(VELMORA_ICON_FILES ${VELMORA_ICON_FOLDER}/velmora.ico)
foreach(size IN LISTS VELMORA_ICON_PNG_SIZES)
  list(APPEND VELMORA_ICON_FILES ${VELMORA_ICON_FOLDER}/${size}x${size}.png)
endforeach()

if(CMAKE_CROSSCOMPILING)
  find_program(VELMORA_HOST_CXX NAMES c++ g++ REQUIRED)
  set(tool_sources tools/make_icon.cpp render/dib_decoder.cpp render/dib_failure_text.cpp)
  set(make_icon ${CMAKE_BINARY_DIR}/host/make_icon)
  add_custom_command(OUTPUT ${make_icon}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
                     COMMAND ${VELMORA_HOST_CXX} -std=c++17 -O2 -I. ${tool_sources} -o ${make_icon}
                     WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DEPENDS ${tool_sources}
                     COMMENT "Building the icon tool for the build machine")
else()
  set(make_icon make_icon)
  add_executable(make_icon tools/make_icon.cpp)
  target_link_libraries(make_icon PRIVATE velmora_dib_text)
endif()

add_custom_command(OUTPUT ${VELMORA_ICON_FILES}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_ICON_FOLDER}
                   COMMAND ${make_icon} ${VELMORA_FONT_SHEET} ${VELMORA_ICON_FOLDER}
                           ${VELMORA_ICON_PNG_SIZES}
                   DEPENDS ${make_icon} ${VELMORA_FONT_SHEET}
                   COMMENT "Drawing the icon from the font sheet")
add_custom_target(velmora_icons DEPENDS ${VELMORA_ICON_FILES})
