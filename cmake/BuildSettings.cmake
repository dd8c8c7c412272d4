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
set(QV_PORTAL_BASE_URL "" CACHE STRING "Base address of the account portal (password reset); overridable by the environment variable of the same name")
set(QV_PRODUCT_WEB_ADDRESS "www.quarvex.com.br" CACHE STRING "Web address of the product printed in the receipt footers")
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
if(QV_SANITIZE)
  add_compile_options(-fsanitize=${QV_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${QV_SANITIZE})
endif()

# LLVM's linker links the test programs in a fraction of the time of GNU ld.
find_program(QV_LLD ld.lld)
if(QV_LLD)
  add_link_options(-fuse-ld=lld)
endif()
