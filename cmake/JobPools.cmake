# How many heavy compile jobs a build runs at once.
#
# A unity batch of the larger libraries and test programs takes one to two
# gigabytes while it compiles, several times what a single file takes. One
# job per core then fills a machine with many cores and little memory, which
# stalls with no swap to fall back on. So in a unity build the compiles of the
# targets marked HEAVY (qv_target_build_settings) run in a Ninja job pool,
# qv_heavy, as deep as the memory holds; every other job keeps the build's -j.
# Without unity batches no compile takes much over half a gigabyte and the
# pool is not used.
#
# The functions are kept free of side effects until qv_declare_job_pools(),
# so tests/tools/job_pools_test.cmake can include this file and check them.

# Peak resident memory of one heavy job, in MB, with its margin. Measured with
# GCC 12 (peak RSS of each compile; README, "Building for tests and CI"): the
# test build (Debug, no debug information) peaks at 1.32 GB; the optimised
# build with debug information (RelWithDebInfo) at 1.45 GB in all but three
# jobs, and 1.7, 2.0 and 2.1 GB in those, whose excess the reserve covers.
set(QV_HEAVY_JOB_MB_TEST 1400)
set(QV_HEAVY_JOB_MB_FULL 1600)
# Memory left to the system and to the build's other jobs, in MB.
set(QV_BUILD_RESERVE_MB 1024)

# qv_heavy_job_mb(OUT BUILD_TYPE DEBUG_INFO SANITIZE): the figure for a build
# profile; the test build's only for the profile it was measured in.
function(qv_heavy_job_mb out build_type debug_info sanitize)
  if(build_type STREQUAL "Debug" AND NOT debug_info AND sanitize STREQUAL "")
    set(${out} ${QV_HEAVY_JOB_MB_TEST} PARENT_SCOPE)
  else()
    set(${out} ${QV_HEAVY_JOB_MB_FULL} PARENT_SCOPE)
  endif()
endfunction()

# qv_heavy_job_count(OUT CORES MEMORY_MB JOB_MB): the jobs of JOB_MB each that
# MEMORY_MB holds once QV_BUILD_RESERVE_MB is set aside, at most one per core
# and never fewer than one. A MEMORY_MB of 0 (not known) gives one per core.
function(qv_heavy_job_count out cores memory_mb job_mb)
  if(NOT cores MATCHES "^[0-9]+$" OR cores LESS 1)
    set(cores 1)
  endif()
  if(NOT memory_mb MATCHES "^[0-9]+$" OR memory_mb EQUAL 0 OR NOT job_mb MATCHES "^[0-9]+$" OR job_mb EQUAL 0)
    set(${out} ${cores} PARENT_SCOPE)
    return()
  endif()
  math(EXPR jobs "(${memory_mb} - ${QV_BUILD_RESERVE_MB}) / ${job_mb}")
  if(jobs LESS 1)
    set(jobs 1)
  elseif(jobs GREATER cores)
    set(jobs ${cores})
  endif()
  set(${out} ${jobs} PARENT_SCOPE)
endfunction()

# qv_build_host_cores(OUT [NPROC program]): the cores this build may use.
# nproc follows the process's CPU mask (taskset, a container's cpuset), which
# CMake's own count does not; where nproc is missing or answers nothing
# usable, CMake's count of logical cores, else 1.
function(qv_build_host_cores out)
  cmake_parse_arguments(ARG "" "NPROC" "" ${ARGN})
  if(NOT ARG_NPROC)
    find_program(QV_NPROC nproc)
    set(ARG_NPROC "${QV_NPROC}")
  endif()
  set(cores "")
  if(ARG_NPROC)
    execute_process(COMMAND "${ARG_NPROC}" RESULT_VARIABLE status OUTPUT_VARIABLE cores
      ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
      set(cores "")
    endif()
  endif()
  if(NOT cores MATCHES "^[0-9]+$" OR cores EQUAL 0)
    cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
  endif()
  if(NOT cores MATCHES "^[0-9]+$" OR cores EQUAL 0)
    set(cores 1)
  endif()
  set(${out} ${cores} PARENT_SCOPE)
endfunction()

# qv_build_host_memory_mb(OUT): the machine's total memory in MB (on Linux,
# MemTotal of /proc/meminfo), or 0 where it cannot be read.
function(qv_build_host_memory_mb out)
  cmake_host_system_information(RESULT memory QUERY TOTAL_PHYSICAL_MEMORY)
  if(NOT memory MATCHES "^[0-9]+$")
    set(memory 0)
  endif()
  set(${out} ${memory} PARENT_SCOPE)
endfunction()

# qv_declare_job_pools(): declares the qv_heavy pool. QV_HEAVY_JOBS, when set,
# is its depth; empty, the depth is worked out again at every configure, so a
# folder moved to another machine (or given more memory) follows it.
# QV_HEAVY_JOBS_CHOSEN holds the depth in the caller's scope.
function(qv_declare_job_pools)
  set(QV_HEAVY_JOBS "" CACHE STRING
    "Heavy compile jobs at once (the unity batches of the larger targets); empty: from the memory and the cores")
  if(QV_HEAVY_JOBS STREQUAL "")
    qv_build_host_cores(cores)
    qv_build_host_memory_mb(memory_mb)
    qv_heavy_job_mb(job_mb "${CMAKE_BUILD_TYPE}" "${QV_DEBUG_INFO}" "${QV_SANITIZE}")
    qv_heavy_job_count(jobs ${cores} ${memory_mb} ${job_mb})
    if(memory_mb EQUAL 0)
      set(reason "${cores} cores, memory not known")
    else()
      set(reason "${cores} cores, ${memory_mb} MB, up to ${job_mb} MB a job")
    endif()
    message(STATUS "Heavy compile jobs at once: ${jobs} (${reason}; -DQV_HEAVY_JOBS=N sets it)")
  elseif(QV_HEAVY_JOBS MATCHES "^[0-9]+$" AND QV_HEAVY_JOBS GREATER 0)
    set(jobs ${QV_HEAVY_JOBS})
    message(STATUS "Heavy compile jobs at once: ${jobs} (QV_HEAVY_JOBS; -DQV_HEAVY_JOBS= for the automatic choice)")
  else()
    message(FATAL_ERROR "QV_HEAVY_JOBS is \"${QV_HEAVY_JOBS}\": a number of jobs of at least 1, or empty for the automatic choice")
  endif()
  if(NOT QV_UNITY)
    message(STATUS "No unity batches: every compile keeps the build's -j")
  endif()
  set_property(GLOBAL APPEND PROPERTY JOB_POOLS qv_heavy=${jobs})
  set(QV_HEAVY_JOBS_CHOSEN ${jobs} PARENT_SCOPE)
endfunction()
