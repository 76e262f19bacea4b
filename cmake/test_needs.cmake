# What the tests and benchmarks need beyond the program's build, checked before any of it is
# configured, so that a missing piece is named with the Debian package that brings it rather
# than found halfway through tests/ (`bash scripts/install-deps.sh` installs them all).

# velmora_check_test_needs(): stops the configure with the list of missing packages, if any.
function(velmora_check_test_needs)
  set(missing "")
  if(NOT EXISTS ${VELMORA_GOOGLETEST_SOURCE}/CMakeLists.txt)
    list(APPEND missing "GoogleTest's sources at ${VELMORA_GOOGLETEST_SOURCE} (googletest)")
  endif()
  if(NOT WIN32)
    find_package(PkgConfig QUIET)
    # pkg-config module, then the package that brings it.
    set(modules osmesa libosmesa6-dev glu libglu1-mesa-dev xres libxres-dev x11 libx11-dev)
    while(modules)
      list(POP_FRONT modules module package)
      if(PKG_CONFIG_FOUND)
        pkg_check_modules(velmora_need_${module} QUIET ${module})
      endif()
      if(NOT velmora_need_${module}_FOUND)
        list(APPEND missing "${module} (${package})")
      endif()
    endwhile()
    find_package(benchmark QUIET)
    if(NOT benchmark_FOUND)
      list(APPEND missing "Google Benchmark (libbenchmark-dev)")
    endif()
  endif()
  if(missing)
    list(JOIN missing "\n  " listed)
    message(FATAL_ERROR "VELMORA_TESTS is on, but the tests need what is not installed:\n  "
                        "${listed}\n"
                        "Install the test suite's packages (bash scripts/install-deps.sh), or "
                        "configure with -DVELMORA_TESTS=OFF to build the program alone.")
  endif()
endfunction()
