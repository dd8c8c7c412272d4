# The heavy compile jobs' pool (cmake/JobPools.cmake), run as
#   cmake -DQV_SOURCE_DIR=<source> [-DQV_NINJA_BUILD_DIR=<build folder>
#         -DQV_HEAVY_JOBS_CHOSEN=N -DQV_UNITY=ON|OFF] -P job_pools_test.cmake
# Each build profile's figure; the pool's depth against a table of machines;
# the cores found where nproc is missing, says nothing usable, or runs under a
# CPU mask; and, given a configured Ninja build, that its Ninja files declare
# the pool and run the heavy targets' compiles, and only theirs, in it.
cmake_minimum_required(VERSION 3.25)
include(${QV_SOURCE_DIR}/cmake/JobPools.cmake)

set(failures 0)
macro(expect_equal what actual expected)
  if(NOT "${actual}" STREQUAL "${expected}")
    message(SEND_ERROR "${what}: ${actual}, expected ${expected}")
    math(EXPR failures "${failures} + 1")
  endif()
endmacro()

# Called as a child under a CPU mask: print what it finds and stop.
if(QV_PRINT_CORES)
  qv_build_host_cores(cores)
  message(STATUS "cores=${cores}")
  return()
endif()

# The figure of a build profile: the test build's only where it was measured.
qv_heavy_job_mb(test_mb Debug OFF "")
qv_heavy_job_mb(full_mb RelWithDebInfo ON "")
foreach(profile "Debug;ON;" "Debug;OFF;address,undefined" "Release;OFF;" "RelWithDebInfo;OFF;" ";OFF;")
  list(GET profile 0 build_type)
  list(GET profile 1 debug_info)
  list(GET profile 2 sanitize)
  qv_heavy_job_mb(job_mb "${build_type}" "${debug_info}" "${sanitize}")
  expect_equal("figure of [${profile}]" "${job_mb}" "${full_mb}")
endforeach()
if(NOT test_mb LESS full_mb)
  expect_equal("the test build's figure below the full one" "${test_mb}" "less than ${full_mb}")
endif()

# cores, memory (MB, as MemTotal reads it), profile, heavy jobs at once.
set(machines
  "8 8192 test 5"     # a yard PC: 8 cores, 8 GB
  "8 8192 full 4"
  "8 7820 test 4"     # the same, as its kernel may count it
  "4 8192 test 4"     # memory for more than the cores
  "15 24099 test 15"  # 15 cores, 24 GB: one per core
  "15 24099 full 14"
  "2 24576 test 2"    # 2 cores, 24 GB
  "2 24576 full 2"
  "64 16384 test 10"  # many cores, 16 GB: the memory decides
  "64 16384 full 9"
  "16 4096 test 2"    # 4 GB
  "1 65536 full 1"    # one core
  "0 8192 test 1"     # no core counted: still one
  "8 512 full 1"      # less than one job's memory: still one
  "8 1024 test 1"     # no more than the reserve: still one
  "8 0 full 8")       # memory not known: one per core
foreach(machine IN LISTS machines)
  string(REPLACE " " ";" fields "${machine}")
  list(GET fields 0 cores)
  list(GET fields 1 memory)
  list(GET fields 2 profile)
  list(GET fields 3 expected)
  qv_heavy_job_count(jobs ${cores} ${memory} ${${profile}_mb})
  expect_equal("${cores} cores, ${memory} MB, ${profile} build" "${jobs}" "${expected}")
endforeach()

# Where nproc is missing or answers no number, CMake's own count.
cmake_host_system_information(RESULT logical_cores QUERY NUMBER_OF_LOGICAL_CORES)
qv_build_host_cores(cores NPROC ${CMAKE_CURRENT_LIST_DIR}/no-such-nproc)
expect_equal("cores without nproc" "${cores}" "${logical_cores}")
qv_build_host_cores(cores NPROC ${CMAKE_COMMAND})
expect_equal("cores when nproc answers no number" "${cores}" "${logical_cores}")
qv_build_host_memory_mb(memory)
if(NOT memory MATCHES "^[0-9]+$")
  expect_equal("memory" "${memory}" "a number of MB")
endif()

# Under a mask of one CPU the build counts one core, whatever the machine has.
find_program(taskset taskset)
if(taskset AND logical_cores GREATER 1)
  execute_process(COMMAND ${taskset} -c 0 ${CMAKE_COMMAND} -DQV_SOURCE_DIR=${QV_SOURCE_DIR} -DQV_PRINT_CORES=ON
      -P ${CMAKE_CURRENT_LIST_FILE}
    OUTPUT_VARIABLE masked ERROR_VARIABLE masked_error RESULT_VARIABLE status)
  string(REGEX MATCH "cores=[0-9]+" masked "${masked}")
  expect_equal("cores under a mask of one CPU (${masked_error})" "${masked}" "cores=1")
endif()

if(QV_NINJA_BUILD_DIR)
  # The pool's declaration (among the rules) and each compile edge's pool.
  file(STRINGS ${QV_NINJA_BUILD_DIR}/CMakeFiles/rules.ninja rules REGEX "^(pool |  depth = )")
  file(STRINGS ${QV_NINJA_BUILD_DIR}/build.ninja edges REGEX "^(build |  pool = )")
  set(lines ${rules} ${edges})
  set(depth "")
  set(in_declaration OFF)
  set(edge "")
  foreach(line IN LISTS lines)
    if(line STREQUAL "pool qv_heavy")
      set(in_declaration ON)
    elseif(in_declaration AND line MATCHES "^  depth = ([0-9]+)$")
      set(depth ${CMAKE_MATCH_1})
      set(in_declaration OFF)
    elseif(line MATCHES "^build ([^:]*CMakeFiles/([A-Za-z0-9_]+)\\.dir/[^:]*\\.o): CXX_COMPILER")
      set(edge ${CMAKE_MATCH_1})
      set(edge_target ${CMAKE_MATCH_2})
      list(APPEND edges_${edge_target} ${edge})
    elseif(line MATCHES "^build ")
      set(edge "")
    elseif(edge AND line STREQUAL "  pool = qv_heavy")
      list(APPEND pooled_${edge_target} ${edge})
    endif()
  endforeach()
  expect_equal("depth of the qv_heavy pool in the Ninja files" "${depth}" "${QV_HEAVY_JOBS_CHOSEN}")
  # In a unity build the presentation layer and the screens' tests in the
  # pool, every compile; a small layer and the test programs' entry never.
  foreach(target qv_presentation qv_tests_presentation)
    if(NOT edges_${target})
      expect_equal("compiles of ${target} in build.ninja" "none" "some")
    endif()
    if(QV_UNITY)
      expect_equal("compiles of ${target} in the pool" "${pooled_${target}}" "${edges_${target}}")
    else()
      expect_equal("compiles of ${target} in the pool without unity batches" "${pooled_${target}}" "")
    endif()
  endforeach()
  foreach(target qv_domain qv_test_main_core)
    if(NOT edges_${target})
      expect_equal("compiles of ${target} in build.ninja" "none" "some")
    endif()
    expect_equal("compiles of ${target} in the pool" "${pooled_${target}}" "")
  endforeach()
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} check(s) failed")
endif()
message(STATUS "job pools: every check held")
