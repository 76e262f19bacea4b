# What `cmake --install` puts where, and the CPack packages made of that same tree: on Windows
# a zip of one folder (the program, its data, README.txt and both licences) and an installer
# of that folder for the current user (packaging/msi.cmake); on Linux a Debian
# package and a tarball in the Debian games layout, with a launcher that starts the program in
# the folder that holds its data. The texts they carry are in cmake/packaging/; the release
# notes in CHANGELOG.md (packaging/changelog.cmake).

set(VELMORA_PACKAGING_SOURCE ${CMAKE_CURRENT_LIST_DIR}/packaging)
set(VELMORA_PACKAGING_BUILD ${CMAKE_BINARY_DIR}/packaging)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# velmora_packaging_file(NAME): packaging/NAME.in with the build's values, as NAME in the build.
function(velmora_packaging_file name)
  configure_file(${VELMORA_PACKAGING_SOURCE}/${name}.in ${VELMORA_PACKAGING_BUILD}/${name} @ONLY)
endfunction()

set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "The Velmora developers")
set(CPACK_PACKAGE_CONTACT "The Velmora developers <velmora@example.org>")
# Every package is of the newest release in CHANGELOG.md; configuring stops where it is not.
include(${VELMORA_PACKAGING_SOURCE}/changelog.cmake)
velmora_read_changelog(VELMORA_CHANGELOG_RECORDS)
velmora_check_releases("${VELMORA_CHANGELOG_RECORDS}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines of at most 80 characters, as Debian's package descriptions want them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Velmora asks whether to run fullscreen, opens an 800 x 600 window (or switches"
       "the display to 800 x 600 at 16 bits per pixel) and draws a spinning cube"
       "textured with a bitmap font sheet. Over the cube it prints, with that font,"
       "its frame rate twice: the rate of the last frame and the rate averaged over"
       "the last window of more than half a second. Hold H for the help panel; F1"
       "switches between fullscreen and windowed mode; Escape ends it.")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
# The zips and the tarball: the tree CPack installs, packed by packaging/archive.cmake.
set(CPACK_EXTERNAL_ENABLE_STAGING ON)
set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${VELMORA_PACKAGING_SOURCE}/archive.cmake)
# Read by CPack for each package: the build's SOURCE_DATE_EPOCH and time zone.
velmora_packaging_file(cpack_options.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${VELMORA_PACKAGING_BUILD}/cpack_options.cmake)

# velmora_windows_text(SOURCE NAME [BOM]): SOURCE configured into the build folder as NAME with
# Windows line ends, for the zip and the installer. BOM: UTF-8 behind a byte-order mark, the one
# sign by which every Notepad (before Windows 10 1903 too) reads a text as UTF-8, not as the
# ANSI code page, and shows its Slovak letters.
function(velmora_windows_text source name)
  file(READ ${source} text)
  if(ARGV2 STREQUAL "BOM")
    string(ASCII 239 187 191 bom)
    string(PREPEND text "${bom}")
  endif()
  file(CONFIGURE OUTPUT ${VELMORA_PACKAGING_BUILD}/${name} CONTENT "${text}" @ONLY
       NEWLINE_STYLE CRLF)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  install(FILES ${VELMORA_PACKAGING_BUILD}/${name} DESTINATION .)
endfunction()

# velmora_debian_licence(FILE VAR): the licence in FILE from "Permission is hereby granted" on,
# as the body of a licence paragraph of a Debian copyright file (indented, blank lines ".").
function(velmora_debian_licence file var)
  file(READ ${file} text)
  string(FIND "${text}" "Permission is hereby granted" start)
  string(SUBSTRING "${text}" ${start} -1 text)
  string(STRIP "${text}" text)
  string(REPLACE "\n\n" "\n.\n" text "${text}")
  string(REPLACE "\n" "\n " text "${text}")
  set(${var} " ${text}" PARENT_SCOPE)
endfunction()

# velmora_gzip(NAME): the configured file NAME in the build folder compressed beside it as
# NAME.gz, as Debian wants (best compression, no name or time stamp inside).
function(velmora_gzip name)
  find_program(VELMORA_GZIP gzip REQUIRED)
  execute_process(COMMAND ${VELMORA_GZIP} -9 -n -k -f ${VELMORA_PACKAGING_BUILD}/${name}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip of ${name} failed: ${result}")
  endif()
endfunction()

if(WIN32)
  # One folder, started by double-click: the program, data\font.bmp, README.txt, licences.
  math(EXPR VELMORA_WINDOWS_BITS "${CMAKE_SIZEOF_VOID_P} * 8")
  install(TARGETS velmora RUNTIME DESTINATION .)
  install(FILES ${VELMORA_FONT_SHEET} DESTINATION data)
  velmora_windows_text(${VELMORA_PACKAGING_SOURCE}/README.txt.in README.txt BOM)
  velmora_windows_text(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt)
  velmora_windows_text(${PROJECT_SOURCE_DIR}/FONT-LICENSE FONT-LICENSE.txt)

  set(CPACK_GENERATOR External)
  set(CPACK_VELMORA_ARCHIVE zip)
  set(CPACK_VELMORA_WINDOWS_BITS ${VELMORA_WINDOWS_BITS})
  set(CPACK_VELMORA_ICON ${VELMORA_ICON_FOLDER}/velmora.ico)
  set(CPACK_PACKAGE_FILE_NAME velmora-${PROJECT_VERSION}-win${VELMORA_WINDOWS_BITS})
else()
  # The Debian games layout under the prefix: the launcher on the PATH in games/, the program
  # in lib/games/velmora/, its data in share/games/velmora/data/.
  set(VELMORA_LAUNCHER_DIR games)
  set(VELMORA_PROGRAM_DIR lib/games/velmora)
  set(VELMORA_DATA_DIR share/games/velmora)
  set(VELMORA_APPSTREAM_ID org.example.velmora)
  file(RELATIVE_PATH VELMORA_LAUNCHER_TO_PREFIX /prefix/${VELMORA_LAUNCHER_DIR} /prefix)
  string(TIMESTAMP VELMORA_MAN_DATE "%Y-%m-%d" UTC)  # of SOURCE_DATE_EPOCH
  velmora_appstream_releases("${VELMORA_CHANGELOG_RECORDS}" VELMORA_APPSTREAM_RELEASES)
  velmora_debian_changelog("${VELMORA_CHANGELOG_RECORDS}" "${CPACK_PACKAGE_CONTACT}"
                           ${VELMORA_PACKAGING_BUILD}/changelog)
  velmora_packaging_file(velmora.sh)
  velmora_packaging_file(velmora.6)
  velmora_packaging_file(velmora.metainfo.xml)
  velmora_gzip(velmora.6)
  velmora_gzip(changelog)
  velmora_debian_licence(${PROJECT_SOURCE_DIR}/LICENSE VELMORA_EXPAT_TEXT)
  velmora_debian_licence(${PROJECT_SOURCE_DIR}/FONT-LICENSE VELMORA_VERA_TEXT)
  velmora_packaging_file(copyright)

  install(PROGRAMS ${VELMORA_PACKAGING_BUILD}/velmora.sh DESTINATION ${VELMORA_LAUNCHER_DIR}
          RENAME velmora)
  install(TARGETS velmora RUNTIME DESTINATION ${VELMORA_PROGRAM_DIR})
  install(FILES ${VELMORA_FONT_SHEET} DESTINATION ${VELMORA_DATA_DIR}/data)
  install(FILES ${VELMORA_PACKAGING_SOURCE}/velmora.desktop DESTINATION share/applications)
  install(FILES ${VELMORA_PACKAGING_BUILD}/velmora.metainfo.xml DESTINATION share/metainfo
          RENAME ${VELMORA_APPSTREAM_ID}.metainfo.xml)
  foreach(size IN LISTS VELMORA_ICON_PNG_SIZES)
    install(FILES ${VELMORA_ICON_FOLDER}/${size}x${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME velmora.png)
  endforeach()
  install(FILES ${VELMORA_PACKAGING_BUILD}/velmora.6.gz DESTINATION share/man/man6)
  install(FILES ${VELMORA_PACKAGING_BUILD}/copyright ${VELMORA_PACKAGING_BUILD}/changelog.gz
          DESTINATION share/doc/velmora)

  set(CPACK_GENERATOR DEB External)
  set(CPACK_VELMORA_ARCHIVE tar.gz)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_PACKAGE_FILE_NAME velmora-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # A game, as Debian files programs like it: section games, /usr/games, man section 6, and
  # the desktop entry's Game category, all in agreement.
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # SDL opens libGL.so.1 at run time, out of dpkg-shlibdeps' sight; Mesa's drivers are what
  # renders where the graphics card maker's are not installed, as Debian's GL games have it.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS libgl1)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libgl1-mesa-dri)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

include(CPack)
