# One static library per top folder of src/; sources are picked up by folder.
set(QV_PCH_HEADERS
  <QtCore/QObject> <QtCore/QString> <QtCore/QByteArray> <QtCore/QList> <QtCore/QMap>
  <QtCore/QHash> <QtCore/QVariant> <QtCore/QDateTime> <QtCore/QJsonObject> <QtCore/QJsonArray>
  <QtCore/QJsonDocument> <QtCore/QJsonValue> <QtCore/QPointer> <QtCore/QTimer>
  <qcoro/qcorotask.h> <optional> <memory> <functional> <vector> <chrono>)
# What the widget libraries and their tests include almost everywhere.
set(QV_PCH_WIDGETS
  <QtWidgets/QWidget> <QtWidgets/QLabel> <QtWidgets/QBoxLayout> <QtWidgets/QPushButton>
  <QtWidgets/QLineEdit> <QtWidgets/QDialog> <QtWidgets/QApplication> <QtGui/QPainter>
  <QtGui/QColor> <QtGui/QFont> <QtGui/QPixmap>)

# Unity builds: a library's files are compiled in batches, so the Qt and QCoro
# headers are parsed once per batch instead of once per file. File-level
# names (anonymous namespaces) must therefore be unique within a library.
set(QV_UNITY_BATCH 24 CACHE STRING "Files per unity batch")
# moc through a wrapper that passes it the project's include folders only
# (cmake/moc_project_only.sh.in says why): a build's moc steps take a small
# part of their time.
if(NOT WIN32 AND TARGET Qt6::moc)
  get_target_property(QV_QT_MOC Qt6::moc IMPORTED_LOCATION)
  if(NOT QV_QT_MOC)
    get_target_property(QV_QT_MOC Qt6::moc IMPORTED_LOCATION_RELEASE)
  endif()
  if(QV_QT_MOC)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/moc_project_only.sh.in ${PROJECT_BINARY_DIR}/generated/moc_project_only.sh
      @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(QV_MOC_WRAPPER ${PROJECT_BINARY_DIR}/generated/moc_project_only.sh)
  endif()
endif()

# HEAVY: the target's unity batches take a gigabyte or more each to compile;
# in a unity build its compiles run in the qv_heavy pool
# (cmake/JobPools.cmake), as many at once as the memory holds.
function(qv_target_build_settings target)
  cmake_parse_arguments(ARG "HEAVY" "" "" ${ARGN})
  if(ARG_HEAVY AND QV_UNITY)
    set_property(TARGET ${target} PROPERTY JOB_POOL_COMPILE qv_heavy)
  endif()
  if(QV_MOC_WRAPPER)
    set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${QV_MOC_WRAPPER})
  endif()
  if(QV_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QV_UNITY_BATCH})
  endif()
  # Designated initialisers that leave members at their defaults are how state
  # structs are written here, so that one -Wextra warning is off.
  # In a unity batch GCC warns about test fixtures kept in anonymous namespaces
  # of the files after the first (their names stay file-local); that one is off too.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers -Wno-subobject-linkage)
  # The moc collection file of a target is usually empty (moc output is included
  # by the sources); loading a precompiled header of a hundred megabytes for it
  # costs more than the few Qt headers a non-empty one parses.
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  if(QV_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# HEAVY: see qv_target_build_settings.
function(qv_add_layer name folder)
  cmake_parse_arguments(ARG "HEAVY" "PCH_FROM" "LIBS;PCH_EXTRA;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  # Files built into a library of their own (paths under src/).
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/src/${excluded})
  endforeach()
  if(NOT WIN32)
    list(FILTER sources EXCLUDE REGEX "_win\\.cpp$")
  endif()
  if(NOT sources)
    set(stub ${PROJECT_BINARY_DIR}/generated/${name}_stub.cpp)
    file(WRITE ${stub} "// ${name} has no sources yet.\n")
    set(sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  # Layers with the same headers share one precompiled header (PCH_FROM).
  if(ARG_PCH_FROM)
    target_precompile_headers(${name} REUSE_FROM ${ARG_PCH_FROM})
  else()
    target_precompile_headers(${name} PRIVATE ${QV_PCH_HEADERS} ${ARG_PCH_EXTRA})
  endif()
  if(ARG_HEAVY)
    qv_target_build_settings(${name} HEAVY)
  else()
    qv_target_build_settings(${name})
  endif()
endfunction()

# qv_sanitizer_test_environment(OUT): the variables a test needs in a
# sanitizer build (empty otherwise). Leaks inside system libraries are listed,
# each with its reason, in tests/tools/lsan.supp; nothing of the program's own
# goes there.
function(qv_sanitizer_test_environment out)
  set(environment "")
  if(QV_SANITIZE)
    list(APPEND environment "ASAN_OPTIONS=detect_leaks=1" "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tools/lsan.supp:print_suppressions=0")
  endif()
  set(${out} "${environment}" PARENT_SCOPE)
endfunction()

# One test program per folder of tests/ (support excluded), one ctest entry per program: its cases run in
# one process, so an order dependence between them shows.
# HEAVY: see qv_target_build_settings.
# SHARDS n: the program's cases are split over n ctest entries (name.0 …), each
# its own process running every n-th case (GoogleTest's sharding), so a long
# program does not hold the end of a run on few cores.
function(qv_add_test_program name folder)
  cmake_parse_arguments(ARG "HEAVY" "PCH_FROM;SHARDS" "LIBS;ALONE" ${ARGN})
  if(NOT ARG_PCH_FROM)
    set(ARG_PCH_FROM qv_test_support)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/tests/${folder}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE qv_test_support ${ARG_LIBS})
  target_precompile_headers(${name} REUSE_FROM ${ARG_PCH_FROM})
  if(ARG_HEAVY)
    qv_target_build_settings(${name} HEAVY)
  else()
    qv_target_build_settings(${name})
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen;QV_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  qv_sanitizer_test_environment(sanitizer_environment)
  list(APPEND environment ${sanitizer_environment})
  # ALONE: cases that run in a process of their own, after no other case of
  # the program (a race whose outcome the cases before it can sway).
  set(rest_filter "")
  if(ARG_ALONE)
    list(JOIN ARG_ALONE ":" alone_filter)
    set(rest_filter "--gtest_filter=-${alone_filter}")
    add_test(NAME ${name}.alone COMMAND ${name} "--gtest_filter=${alone_filter}")
    set_tests_properties(${name}.alone PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 600)
  endif()
  if(ARG_SHARDS AND ARG_SHARDS GREATER 1)
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${name}.${shard} COMMAND ${name} ${rest_filter})
      set_tests_properties(${name}.${shard} PROPERTIES
        ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}" TIMEOUT 600)
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name} ${rest_filter})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 600)
  endif()
endfunction()
