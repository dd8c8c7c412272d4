# OpenGLWidgets: the DVR's OpenGL surface only, a module loaded on first use
# (src/modules/dvr_gl); the program itself links neither it nor Qt OpenGL.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network Sql PrintSupport Concurrent Svg Pdf DBus OpenGLWidgets Positioning)
find_package(QCoro6 REQUIRED COMPONENTS Core Network)
# OpenSSL's libcrypto: its headers only (in the compiler's own folders). The
# program loads the library when a secret, digest or signature first needs it
# (core/crypto/openssl_library), after the first window; the tests link it.
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
find_package(PkgConfig REQUIRED)
# gzip framing of the restricted receipt's sealed payload.
find_package(ZLIB REQUIRED)
# libxcrypt (password hashes), libqrencode, libserialport and libzip: their
# headers only, with the include flags of none (all sit in the compiler's own
# folders). Each is loaded the first time it is used, through a table of its
# functions (core/platform/optional_library): linked, every start would map
# them, and libzip's TLS library, before the first window. The tests link
# libzip and libqrencode themselves, to make and read archives and codes.
pkg_check_modules(LIBXCRYPT REQUIRED IMPORTED_TARGET libxcrypt)
pkg_check_modules(LIBQRENCODE REQUIRED IMPORTED_TARGET libqrencode)
pkg_check_modules(LIBSERIALPORT REQUIRED IMPORTED_TARGET libserialport)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
# libmpv: its headers only. The program loads the library when the first live
# camera view opens (presentation/widgets/dvr/dvr_mpv_library): linked, it
# would bring ffmpeg and a couple of hundred more libraries onto every start.
# None of the flags its package adds (-pthread, the include folders of its own
# dependencies) are needed; they would only make the precompiled headers of
# the layers above unusable.
pkg_check_modules(LIBMPV REQUIRED mpv)
add_library(qv_mpv_headers INTERFACE)
foreach(dir ${LIBMPV_INCLUDE_DIRS})
  if(EXISTS "${dir}/mpv/client.h")
    target_include_directories(qv_mpv_headers SYSTEM INTERFACE "${dir}")
  endif()
endforeach()
qcoro_enable_coroutines()
# libswscale, the bicubic scaler pictures are shrunk with (utils/images), is
# loaded on first use, not linked; its headers sit in the compiler's own
# multiarch folder (an include flag here would make the layers' precompiled
# headers unusable above it).
find_path(SWSCALE_INCLUDE_DIR libswscale/swscale.h REQUIRED)
# simdjson, the reader of the orders pages' bytes (Debian libsimdjson-dev): the
# library alone, its header is in the compiler's own folders (an include flag
# would make the layers' precompiled headers unusable; the one define its
# package adds is set where the header is included).
find_library(SIMDJSON_LIBRARY NAMES simdjson REQUIRED)
add_library(qv_simdjson INTERFACE IMPORTED)
set_target_properties(qv_simdjson PROPERTIES INTERFACE_LINK_LIBRARIES "${SIMDJSON_LIBRARY}")
# libharu, the one PDF writer (Debian libhpdf-dev ships no pkg-config file):
# its header only; utils/pdf/pdf_writer loads the library at the first document.
find_path(HPDF_INCLUDE_DIR hpdf.h REQUIRED)
# libcups, the Linux print service (PDF jobs and raw jobs): its headers only.
# services/printing/cups_print_job loads the library at the first job or
# printer list; linked, it would bring its TLS, Kerberos and service-discovery
# libraries onto every start.
if(NOT WIN32)
  find_package(Cups REQUIRED)
  add_library(qv_cups_headers INTERFACE)
  target_include_directories(qv_cups_headers SYSTEM INTERFACE ${CUPS_INCLUDE_DIRS})
endif()
