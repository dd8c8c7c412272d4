find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network Sql PrintSupport Concurrent Svg Charts Pdf PdfWidgets DBus OpenGLWidgets)
find_package(QCoro6 REQUIRED COMPONENTS Core Network)
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBXCRYPT REQUIRED IMPORTED_TARGET libxcrypt)
pkg_check_modules(LIBQRENCODE REQUIRED IMPORTED_TARGET libqrencode)
pkg_check_modules(LIBSERIALPORT REQUIRED IMPORTED_TARGET libserialport)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(LIBMPV REQUIRED IMPORTED_TARGET mpv)
# libmpv's headers need none of the flags its package adds (-pthread, the
# include folders of its own dependencies); they would only make the
# precompiled headers of the layers above unusable.
set_target_properties(PkgConfig::LIBMPV PROPERTIES INTERFACE_COMPILE_OPTIONS "" INTERFACE_INCLUDE_DIRECTORIES "")
qcoro_enable_coroutines()
# libharu, the one PDF writer (Debian libhpdf-dev ships no pkg-config file).
find_path(HPDF_INCLUDE_DIR hpdf.h REQUIRED)
find_library(HPDF_LIBRARY NAMES hpdf REQUIRED)
add_library(qv_hpdf INTERFACE IMPORTED)
set_target_properties(qv_hpdf PROPERTIES INTERFACE_LINK_LIBRARIES "${HPDF_LIBRARY}")
# libcups, the Linux print service (PDF jobs and raw jobs).
if(NOT WIN32)
  find_package(Cups REQUIRED)
endif()
