/*
 * Resolves the libcrypto functions at run time into g_openssl, one table shared by the whole
 * program. opensslLibrary hands out a pointer to that table once the library is loaded, and null
 * otherwise, so a caller must test the result before calling through it.
 */
#include "core/crypto/openssl_library.h"

#include "core/platform/optional_library.h"

#include <QLibrary>

#include <openssl/opensslv.h>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

OpensslApi g_openssl;

bool resolveOpenssl(QLibrary &library, QString *why) {
    // Filled apart and copied only when every name was found, so g_openssl is not left half
    // resolved; && stops at the first missing one.
    OpensslApi api;
    using L = OptionalLibrary;
    const bool all = true
#define QV_OPENSSL_RESOLVE(name) &&L::resolve(library, #name, api.name, why)
        QV_OPENSSL_FUNCTIONS(QV_OPENSSL_RESOLVE)
#undef QV_OPENSSL_RESOLVE
        ;
    if (all) {
        g_openssl = api;
    }
    return all;
}

}  // namespace

const OpensslApi *opensslLibrary(QString *why) {
    // libcrypto.so.3 on Linux; on Windows the DLL of the OpenSSL 3 build for
    // the program's architecture, beside the program.
    static OptionalLibrary library({{u"crypto"_s, OPENSSL_VERSION_MAJOR},
#ifdef Q_OS_WIN
                                    {u"libcrypto-%1-x64"_s.arg(OPENSSL_VERSION_MAJOR)},
                                    {u"libcrypto-%1"_s.arg(OPENSSL_VERSION_MAJOR)},
#endif
                                    {u"crypto"_s}},
                                   resolveOpenssl);
    return library.ensureLoaded(why) ? &g_openssl : nullptr;
}

QString opensslLibraryMissingMessage() {
    return u"A biblioteca de criptografia (OpenSSL) não está instalada neste computador."_s;
}

}  // namespace qv
