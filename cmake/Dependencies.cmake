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
