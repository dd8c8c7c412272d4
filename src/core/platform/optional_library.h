#pragma once

#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <memory>

class QLibrary;

namespace qv {

// A C library the program calls without linking it, loaded the first time it
// is needed: libraries that bring many others with them (the camera player,
// the print service) stay off the start of the program, and a machine without
// one runs everything else. Thread-safe.
class OptionalLibrary {
public:
    struct Candidate {
        QString name;      // without prefix or suffix ("mpv", "libmpv-2")
        int version = -1;  // the major version of the file (libmpv.so.2); -1: none
    };
    // Fills the caller's function table from the loaded library; false, with
    // the reason, when something is missing or does not fit.
    using Resolver = std::function<bool(QLibrary &library, QString *why)>;

    OptionalLibrary(QList<Candidate> candidates, Resolver resolver);
    ~OptionalLibrary();
    OptionalLibrary(const OptionalLibrary &) = delete;
    OptionalLibrary &operator=(const OptionalLibrary &) = delete;

    // Where a module of the program's own (src/modules/) is looked for:
    // beside the program (bin/ of a build, the program's folder when
    // installed), in lib/quarvex/ of an installed tree, or in bin/ next to
    // the folder of a test or benchmark program of the build. Call it once
    // the application object exists.
    static QList<Candidate> programModule(const QString &name);

    // Whether the library is ready, loading it on the first call; a failed
    // load is tried again on the next call (a library installed meanwhile is
    // found). why, when given, gets the reason of a failure.
    bool ensureLoaded(QString *why = nullptr);
    bool isLoaded() const;

    // One function of the library into a pointer of its type; the reason
    // names it when the library lacks it.
    template <typename Fn>
    static bool resolve(QLibrary &library, const char *symbol, Fn &into, QString *why) {
        into = reinterpret_cast<Fn>(resolveSymbol(library, symbol));
        if (!into && why) {
            *why = QStringLiteral("the library has no %1").arg(QString::fromLatin1(symbol));
        }
        return into != nullptr;
    }

private:
    static void *resolveSymbol(QLibrary &library, const char *symbol);

    QList<Candidate> m_candidates;
    Resolver m_resolver;
    mutable QMutex m_mutex;
    std::unique_ptr<QLibrary> m_library;
    bool m_loaded = false;
};

}  // namespace qv
