# Run by CPack's External generator once it has installed the package's tree into its staging
# folder: packs that tree, in one folder named as the package, as the zip (Windows) or the
# tarball (Linux). The same tree gives the same bytes on any file system and for any builder:
# entries in name order, every time SOURCE_DATE_EPOCH (the zip's DOS times in UTC), owner
# root, no extra fields (zip -X), no name or time in the gzip header (gzip -n), which CPack's
# own archives do not all give. CPACK_VELMORA_ARCHIVE is "zip" or "tar.gz". Beside each zip,
# the same folder becomes the Windows installer (msi.cmake), its cabinet's times those same.

set(pack ${CPACK_TOPLEVEL_DIRECTORY}/pack)
set(folder ${CPACK_PACKAGE_FILE_NAME})
set(archive ${CPACK_TOPLEVEL_DIRECTORY}/${folder}.${CPACK_VELMORA_ARCHIVE})
set(epoch $ENV{SOURCE_DATE_EPOCH})
set(built ${archive})

# velmora_run(COMMAND...): runs COMMAND in the packing folder, or ends CPack with its error.
function(velmora_run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${pack} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "packing ${folder}: ${ARGV0} failed: ${result}")
  endif()
endfunction()

# The staged tree becomes the archive's one folder; every entry of it, in name order.
file(REMOVE_RECURSE ${pack} ${archive})
file(MAKE_DIRECTORY ${pack})
file(RENAME ${CPACK_TEMPORARY_DIRECTORY} ${pack}/${folder})
file(CHMOD ${pack}/${folder} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
           GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${pack} ${pack}/${folder}/*)
list(APPEND entries ${folder})
list(SORT entries)
list(JOIN entries "\n" listing)
file(WRITE ${CPACK_TOPLEVEL_DIRECTORY}/entries "${listing}\n")
velmora_run(touch -h -d @${epoch} ${entries})

if(CPACK_VELMORA_ARCHIVE STREQUAL "zip")
  velmora_run(zip -X -9 -q ${archive} -@ INPUT_FILE ${CPACK_TOPLEVEL_DIRECTORY}/entries)
  set(VELMORA_MSI_TREE ${pack}/${folder})
  set(VELMORA_MSI_ICON ${CPACK_VELMORA_ICON})
  set(VELMORA_MSI_VERSION ${CPACK_PACKAGE_VERSION})
  set(VELMORA_MSI_BITS ${CPACK_VELMORA_WINDOWS_BITS})
  set(VELMORA_MSI_OUTPUT ${CPACK_TOPLEVEL_DIRECTORY}/${folder}.msi)
  include(${CMAKE_CURRENT_LIST_DIR}/msi.cmake)
  list(APPEND built ${VELMORA_MSI_OUTPUT})
else()
  velmora_run(tar --create --file=- --format=gnu --no-recursion --owner=0 --group=0
              --numeric-owner --mtime=@${epoch} --files-from=${CPACK_TOPLEVEL_DIRECTORY}/entries
              COMMAND gzip -9 -n OUTPUT_FILE ${archive})
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES ${built})
