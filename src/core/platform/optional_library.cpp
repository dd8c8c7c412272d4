#include "core/platform/optional_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QMutexLocker>

namespace qv {

OptionalLibrary::OptionalLibrary(QList<Candidate> candidates, Resolver resolver)
    : m_candidates(std::move(candidates)), m_resolver(std::move(resolver)) {}

QList<OptionalLibrary::Candidate> OptionalLibrary::programModule(const QString &name) {
    const QDir programDir(QCoreApplication::applicationDirPath());
    QList<Candidate> candidates;
    for (const char *folder : {".", "../lib/quarvex", "../bin"}) {
        candidates.append({QDir::cleanPath(programDir.absoluteFilePath(QLatin1String(folder) + QLatin1Char('/') + name))});
    }
    return candidates;
}

// The library stays mapped until the process ends: its threads (a player's
// decoder, say) may outlive whatever used it last.
OptionalLibrary::~OptionalLibrary() = default;

bool OptionalLibrary::ensureLoaded(QString *why) {
    QMutexLocker lock(&m_mutex);
    if (m_loaded) {
        return true;
    }
    QString reason = QStringLiteral("no library to load");
    for (const Candidate &candidate : std::as_const(m_candidates)) {
        auto library = candidate.version >= 0 ? std::make_unique<QLibrary>(candidate.name, candidate.version)
                                              : std::make_unique<QLibrary>(candidate.name);
        if (!library->load()) {
            reason = library->errorString();
            continue;
        }
        QString mismatch;
        if (!m_resolver(*library, &mismatch)) {
            reason = library->fileName() + QStringLiteral(": ") + mismatch;
            library->unload();
            continue;
        }
        m_library = std::move(library);
        m_loaded = true;
        return true;
    }
    if (why) {
        *why = reason;
    }
    return false;
}

bool OptionalLibrary::isLoaded() const {
    QMutexLocker lock(&m_mutex);
    return m_loaded;
}

void *OptionalLibrary::resolveSymbol(QLibrary &library, const char *symbol) {
    return reinterpret_cast<void *>(library.resolve(symbol));
}

}  // namespace qv
