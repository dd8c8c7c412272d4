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
set(QV_APP_VERSION "${PROJECT_VERSION}" CACHE STRING "Version of the application reported to the service")
