# Release files that come out the same, byte for byte, whoever builds a commit, in whatever
# folder, at whatever time: no folder's path in the programs, no link time in the .exe, and
# every date the packages hold (archive entries, the man page) taken from SOURCE_DATE_EPOCH,
# which is the commit's time unless the environment gives one.

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(VELMORA_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE VELMORA_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE result ERROR_QUIET)
  if(NOT result EQUAL 0 OR VELMORA_SOURCE_DATE_EPOCH STREQUAL "")
    # Not a git checkout (an unpacked source archive): the time its files were packed with.
    file(TIMESTAMP ${PROJECT_SOURCE_DIR}/CMakeLists.txt VELMORA_SOURCE_DATE_EPOCH "%s" UTC)
  endif()
endif()
# For string(TIMESTAMP) in this configure run; CPack gets it through the packaging options.
set(ENV{SOURCE_DATE_EPOCH} ${VELMORA_SOURCE_DATE_EPOCH})

if(NOT MSVC)
  # The later map is tried first: the build folder lies inside the source folder.
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                      -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
endif()
if(MINGW)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
