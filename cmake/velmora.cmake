# Project-wide compile flags and small helpers shared by the CMake files of each folder.

if(MSVC)
  add_compile_options(/W4)
else()
  add_compile_options(-Wall -Wextra -Wshadow -Wno-missing-field-initializers)
endif()

if(VELMORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The system libraries the program calls on Windows.
if(WIN32)
  add_library(velmora_win32_system INTERFACE)
  target_link_libraries(velmora_win32_system INTERFACE user32 gdi32 opengl32 glu32 winmm)
endif()

# data/font.bmp copied into bin/data/, so a program starts from its build folder as well as
# from the repository root.
set(VELMORA_FONT_SHEET ${PROJECT_SOURCE_DIR}/data/font.bmp)
set(VELMORA_FONT_SHEET_COPY ${CMAKE_BINARY_DIR}/bin/data/font.bmp)
if(EXISTS ${VELMORA_FONT_SHEET})
  add_custom_command(OUTPUT ${VELMORA_FONT_SHEET_COPY}
                     COMMAND ${CMAKE_COMMAND} -E copy ${VELMORA_FONT_SHEET}
                             ${VELMORA_FONT_SHEET_COPY}
                     DEPENDS ${VELMORA_FONT_SHEET})
  add_custom_target(velmora_font_sheet ALL DEPENDS ${VELMORA_FONT_SHEET_COPY})
else()
  add_custom_target(velmora_font_sheet)
endif()

function(velmora_uses_font_sheet target)
  add_dependencies(${target} velmora_font_sheet)
endfunction()

# velmora_add_test(NAME [SERIAL] [OWN_MAIN] SOURCES... LIBS...): a GoogleTest program registered
# with CTest. Native builds list each test case; the cross build registers the program as one
# test, run by Wine. SERIAL cases run while no other test does (they need the X server's focus to
# themselves). OWN_MAIN: SOURCES hold the program's main() (GoogleTest's is not linked).
function(velmora_add_test name)
  cmake_parse_arguments(ARG "SERIAL;OWN_MAIN" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
  else()
    include(GoogleTest)
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
                         DISCOVERY_TIMEOUT 60 PROPERTIES RUN_SERIAL ${ARG_SERIAL})
  endif()
endfunction()
