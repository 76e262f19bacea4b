# The Windows installer of one architecture, made on Linux by wixl (msitools) from velmora.wxs
# and the zip's folder; included by archive.cmake beside the zip, or run on its own (the tests
# make installers of other versions so):
#   cmake -D VELMORA_MSI_TREE=FOLDER -D VELMORA_MSI_ICON=velmora.ico -D VELMORA_MSI_VERSION=1.2.0
#         -D VELMORA_MSI_BITS=64 -D VELMORA_MSI_OUTPUT=FILE.msi -P cmake/packaging/msi.cmake
#
# The same inputs give the same bytes. wixl writes three things of its own into the summary
# information stream: a random package code (PID_REVISION) and the time it ran, twice
# (PID_CREATE_DTM, PID_LASTSAVE_DTM); it has no switch for them. They are pinned afterwards
# with msitools: the stream is exported as a table (msiinfo export _SummaryInformation), those
# three rows rewritten, and the table imported again (msibuild -i), which changes nothing else.
# The package code is then a name-based UUID of the version, the architecture and a digest of
# every input (a package code names one package's contents), the times SOURCE_DATE_EPOCH.
# The cabinet inside holds the files in velmora.wxs's order with their modification times,
# which archive.cmake has set to SOURCE_DATE_EPOCH.

set(velmora_msi_wxs ${CMAKE_CURRENT_LIST_DIR}/velmora.wxs)
# The namespace of the product and package codes, fixed for ever: the product code of one
# version of one architecture is always the same, and differs from every other's.
set(velmora_msi_namespace d85d7baf-2663-4595-82c2-83d5315eb853)
# The folder's files, as velmora.wxs installs them; the zip's folder must hold these alone.
set(velmora_msi_files FONT-LICENSE.txt LICENSE.txt README.txt data/font.bmp velmora.exe)

foreach(name TREE ICON VERSION BITS OUTPUT)
  if(NOT DEFINED VELMORA_MSI_${name})
    message(FATAL_ERROR "msi.cmake: VELMORA_MSI_${name} not given")
  endif()
endforeach()
find_program(VELMORA_WIXL wixl REQUIRED)
find_program(VELMORA_MSIINFO msiinfo REQUIRED)
find_program(VELMORA_MSIBUILD msibuild REQUIRED)

# velmora_msi_run(COMMAND...): runs COMMAND in the folder, or ends with its error.
function(velmora_msi_run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${VELMORA_MSI_TREE} RESULT_VARIABLE result
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "making ${VELMORA_MSI_OUTPUT}: ${ARGV0} failed: ${result}\n${output}")
  endif()
endfunction()

# A file in the folder that the installer would leave out is an error, not a silent omission.
file(GLOB_RECURSE found RELATIVE ${VELMORA_MSI_TREE} ${VELMORA_MSI_TREE}/*)
list(SORT found)
if(NOT found STREQUAL velmora_msi_files)
  message(FATAL_ERROR
          "msi.cmake: ${VELMORA_MSI_TREE} holds ${found}, the installer ${velmora_msi_files}")
endif()

if(VELMORA_MSI_BITS EQUAL 64)
  set(arch win64)
  set(wixl_arch x64)
else()
  set(arch win32)
  set(wixl_arch x86)
endif()
set(digests)
list(TRANSFORM velmora_msi_files PREPEND ${VELMORA_MSI_TREE}/ OUTPUT_VARIABLE inputs)
foreach(input ${velmora_msi_wxs} ${VELMORA_MSI_ICON} ${inputs})
  file(SHA256 ${input} digest)
  list(APPEND digests ${digest})
endforeach()
string(SHA256 digest "${digests}")
string(UUID product_code NAMESPACE ${velmora_msi_namespace}
       NAME "velmora-${arch}-${VELMORA_MSI_VERSION}" TYPE SHA1 UPPER)
string(UUID package_code NAMESPACE ${velmora_msi_namespace}
       NAME "velmora-${arch}-${VELMORA_MSI_VERSION}-${digest}" TYPE SHA1 UPPER)

# wixl finds sources relative to the folder it runs in (absolute ones it refuses).
file(RELATIVE_PATH icon ${VELMORA_MSI_TREE} ${VELMORA_MSI_ICON})
get_filename_component(output ${VELMORA_MSI_OUTPUT} ABSOLUTE)
file(REMOVE ${output})
velmora_msi_run(${VELMORA_WIXL} --arch ${wixl_arch} -D Bits=${VELMORA_MSI_BITS}
                -D Version=${VELMORA_MSI_VERSION} -D ProductCode=${product_code} -D Tree=.
                -D Icon=${icon} -o ${output} ${velmora_msi_wxs})

# The summary information's own rows pinned: the package code and both times. The times are
# written as UTC (libmsi reads them in the local zone); string(TIMESTAMP) is SOURCE_DATE_EPOCH's.
set(ENV{TZ} UTC)
string(TIMESTAMP when "%Y/%m/%d %H:%M:%S" UTC)
execute_process(COMMAND ${VELMORA_MSIINFO} export ${output} _SummaryInformation
                OUTPUT_VARIABLE summary RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "msiinfo export of ${output} failed: ${result}")
endif()
string(REGEX REPLACE "\n9\t[^\r\n]*" "\n9\t{${package_code}}" summary "${summary}")
string(REGEX REPLACE "\n12\t[^\r\n]*" "\n12\t${when}" summary "${summary}")
string(REGEX REPLACE "\n13\t[^\r\n]*" "\n13\t${when}" summary "${summary}")
set(table ${output}.summary/_SummaryInformation.idt)
file(WRITE ${table} "${summary}")
velmora_msi_run(${VELMORA_MSIBUILD} ${output} -i ${table})
file(REMOVE_RECURSE ${output}.summary)
