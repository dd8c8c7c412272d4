# Build-time settings of the application. They reach the code through the
# generated header qv_build_config.h (src/core/build_config.h.in).
set(QV_API_BASE_URL "https://localhost:5050" CACHE STRING "Base address of the service (http or https, no trailing slash)")
set(QV_SERVICE_DOMAIN "quarvex.com.br" CACHE STRING "Domain of the service hosts whose certificates are pinned")
set(QV_API_PIN "" CACHE STRING "SHA-256 of the service certificate's SubjectPublicKeyInfo, colon form (AA:BB:...)")
set(QV_API_EXTRA_PIN "" CACHE STRING "Optional second pin in the same form")
set(QV_PRODUCT "erp" CACHE STRING "Product built from this code base: erp or coletas")
set(QV_NFE_MODULE "" CACHE STRING "Fiscal-document module switch: true/1/yes, false/0/no, or empty (on for a base address on :5443)")
set(QV_INTERNET_PROBE_URL "http://connectivitycheck.gstatic.com/generate_204" CACHE STRING "Public endpoint that answers 204 (internet probe)")
set(QV_INTERNET_SITE_URL "https://www.google.com" CACHE STRING "Public web site tried when the 204 probe fails")
set(QV_VIACEP_BASE_URL "https://viacep.com.br" CACHE STRING "Base address of the public postal-code service; overridable by the environment variable of the same name")
set(QV_BRASILAPI_BASE_URL "https://brasilapi.com.br" CACHE STRING "Base address of the public bank-list and company-number service; overridable by the environment variable of the same name")
set(QV_AWESOMEAPI_CEP_BASE_URL "https://cep.awesomeapi.com.br" CACHE STRING "Base address of the second public postal-code service; overridable by the environment variable of the same name")
set(QV_APICEP_BASE_URL "https://cdn.apicep.com" CACHE STRING "Base address of the last public postal-code service; overridable by the environment variable of the same name")
set(QV_NOMINATIM_BASE_URL "https://nominatim.openstreetmap.org" CACHE STRING "Base address of the public geocoder used for address search and reverse geocoding; overridable by the environment variable of the same name")
set(QV_PHOTON_BASE_URL "https://photon.komoot.io" CACHE STRING "Base address of the second public geocoder of the address search; overridable by the environment variable of the same name")
set(QV_GOOGLE_GEOCODING_BASE_URL "https://maps.googleapis.com" CACHE STRING "Base address of the Google geocoder of the address search; overridable by the environment variable of the same name")
set(QV_GOOGLE_GEOCODING_KEY "" CACHE STRING "Google Geocoding key (empty: Google is never asked); overridable by the environment variable of the same name")
set(QV_MAPS_CO_BASE_URL "https://geocode.maps.co" CACHE STRING "Base address of the fallback public geocoder of the map's address search; overridable by the environment variable of the same name")
set(QV_GOOGLE_PLACES_BASE_URL "https://maps.googleapis.com" CACHE STRING "Base address of Google Places (suggestions and place details), asked only with the Google key; overridable by the environment variable of the same name")
set(QV_MAP_TILES_STANDARD_URL "https://{s}.basemaps.cartocdn.com/rastertiles/voyager/{z}/{x}/{y}.png" CACHE STRING "Template of the standard map tiles (http, https or file: with {s}, {z}, {x}, {y}; empty: no tiles); overridable by the environment variable of the same name")
set(QV_MAP_TILES_SATELLITE_URL "https://server.arcgisonline.com/ArcGIS/rest/services/World_Imagery/MapServer/tile/{z}/{y}/{x}" CACHE STRING "Template of the satellite map tiles (as the standard template); overridable by the environment variable of the same name")
set(QV_OSRM_BASE_URL "https://router.project-osrm.org" CACHE STRING "Base address of the public driving-route service (OSRM) of the dumpster map; overridable by the environment variable of the same name")
set(QV_GOOGLE_DIRECTIONS_BASE_URL "https://maps.googleapis.com" CACHE STRING "Base address of Google Directions, asked only with the Google key; overridable by the environment variable of the same name")
set(QV_MAPS_WEB_BASE_URL "https://www.google.com" CACHE STRING "Base address of the web maps page that takes a route's navigation; overridable by the environment variable of the same name")
set(QV_MESSAGING_SHARE_BASE_URL "https://wa.me" CACHE STRING "Base address of the messaging share link of a dumpster's location; overridable by the environment variable of the same name")
set(QV_GEOCODER_CONTACT_EMAIL "suporte@quarvex.com.br" CACHE STRING "Support contact placed in the geocoders' User-Agent; overridable by the environment variable of the same name")
set(QV_PORTAL_BASE_URL "" CACHE STRING "Base address of the account portal (password reset); overridable by the environment variable of the same name")
set(QV_PRODUCT_WEB_ADDRESS "www.quarvex.com.br" CACHE STRING "Web address of the product printed in the receipt footers")
set(QV_DEFAULT_OFFLINE_PASSWORD "" CACHE STRING "Offline mode password that applies while none has been set on the computer (empty: the first entry asks for a new one)")
set(QV_RESTRICTED_RECEIPT_BASE_URL "https://www.quarvex.com.br" CACHE STRING "Base address (https, no trailing slash) of the public page that opens a restricted receipt's link")
set(QV_APP_VERSION "${PROJECT_VERSION}" CACHE STRING "Version of the application reported to the service")
set(QV_UPDATE_PUBLIC_KEY_FILE "" CACHE FILEPATH "PEM public key that update packages must be signed with (empty: updates are refused)")
set(QV_UPDATE_PUBLIC_KEY_PEM "")
if(QV_UPDATE_PUBLIC_KEY_FILE)
  file(READ "${QV_UPDATE_PUBLIC_KEY_FILE}" QV_UPDATE_PUBLIC_KEY_PEM)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${QV_UPDATE_PUBLIC_KEY_FILE}")
endif()

# Build profile. scripts/test.sh (and so CI) builds Debug without debug
# information and with unity builds: the tests need neither optimisation nor
# a debugger, and the build cost is what CI waits for. scripts/run.sh keeps
# RelWithDebInfo.
option(QV_DEBUG_INFO "Emit debug information in Debug builds" ON)
option(QV_UNITY "Unity builds per library and test program" OFF)
option(QV_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
set(QV_SANITIZE "" CACHE STRING "Sanitizers to build with, e.g. address,undefined (empty: none)")
if(NOT QV_DEBUG_INFO)
  string(REGEX REPLACE "(^| )-g[0-9]*( |$)" " " CMAKE_CXX_FLAGS_DEBUG "${CMAKE_CXX_FLAGS_DEBUG}")
  string(REGEX REPLACE "(^| )-g[0-9]*( |$)" " " CMAKE_C_FLAGS_DEBUG "${CMAKE_C_FLAGS_DEBUG}")
  string(APPEND CMAKE_CXX_FLAGS_DEBUG " -g0")
  string(APPEND CMAKE_C_FLAGS_DEBUG " -g0")
endif()
# The compiler hands its assembly to the assembler through a pipe, not a file
# in /tmp: a machine whose /tmp is small (or nearly full) still builds.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-pipe)
endif()
if(QV_SANITIZE)
  add_compile_options(-fsanitize=${QV_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${QV_SANITIZE})
endif()

# The start program (src/app/main.cpp) shows the main window, then loads the
# rest of the program from a library beside it (libquarvex_program.so), so the
# window does not wait for Qt Network, Sql and the rest to be mapped and bound.
# That library is made of the layers' archives, which are therefore compiled
# position independent (every target alike, so precompiled headers are shared);
# no symbol of ours is interposed, so calls within a library stay direct.
# Where it is off (Windows), the program is one executable as before.
if(UNIX AND NOT APPLE)
  option(QV_SPLIT_START "Show the window from a small start program, then load the rest" ON)
else()
  set(QV_SPLIT_START OFF)
endif()
if(QV_SPLIT_START)
  add_compile_options(-fPIC)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fno-semantic-interposition)
  endif()
endif()

# mold links a test program in about a third of the time of LLVM's linker,
# which links it in a fraction of the time of GNU ld; the fastest one present
# is used (every program here is linked, so it is a sizeable part of a build).
find_program(QV_MOLD mold)
find_program(QV_LLD ld.lld)
if(QV_MOLD)
  add_link_options(-fuse-ld=mold)
elseif(QV_LLD)
  add_link_options(-fuse-ld=lld)
endif()
# The code run once at start (static initialisers, .text.startup) and the code
# the compiler judged cold (.text.unlikely) each in a block of its own, not
# beside each file's other code: the pages a start touches, and so what the
# program holds resident, are fewer.
if(QV_MOLD OR QV_LLD)
  add_link_options(-Wl,-z,keep-text-section-prefix)
endif()
