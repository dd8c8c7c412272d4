#pragma once

// libzip, the one reader and writer of zip archives (update packages, the
// fiscal export's package). The program does not link it: with the TLS
// library it brings, it would weigh on every start. It is loaded the first
// time an archive is read or written; its header gives the types only.
#include <QString>

#include <zip.h>

namespace qv {

#define QV_ZIP_FUNCTIONS(X)                                                                                   \
    X(zip_open)                                                                                               \
    X(zip_open_from_source)                                                                                   \
    X(zip_close)                                                                                              \
    X(zip_discard)                                                                                            \
    X(zip_get_num_entries)                                                                                    \
    X(zip_get_name)                                                                                           \
    X(zip_stat_init)                                                                                          \
    X(zip_stat_index)                                                                                         \
    X(zip_fopen_index)                                                                                        \
    X(zip_fread)                                                                                              \
    X(zip_fclose)                                                                                             \
    X(zip_file_add)                                                                                           \
    X(zip_file_get_external_attributes)                                                                       \
    X(zip_file_set_external_attributes)                                                                       \
    X(zip_register_progress_callback_with_state)                                                              \
    X(zip_source_buffer_create)                                                                               \
    X(zip_source_file)                                                                                        \
    X(zip_source_free)                                                                                        \
    X(zip_error_init)                                                                                         \
    X(zip_error_fini)                                                                                         \
    X(zip_error_strerror)

// The functions of libzip the program calls, under their own names.
struct ZipApi {
#define QV_ZIP_MEMBER(name) decltype(&::name) name = nullptr;
    QV_ZIP_FUNCTIONS(QV_ZIP_MEMBER)
#undef QV_ZIP_MEMBER
};

// libzip, loaded on the first call (a failed load is tried again on the
// next); none when the machine has no usable copy, with the reason in why.
const ZipApi *zipLibrary(QString *why = nullptr);

// What the user is told when there is no libzip.
QString zipLibraryMissingMessage();

}  // namespace qv
