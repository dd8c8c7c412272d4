#include "test_environment.h"

#include <QDir>
#include <QList>
#include <QPair>

namespace qv::test {
namespace {
const char *const kVars[] = {"HOME", "USERPROFILE", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                             "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR", "LOCALAPPDATA", "TMPDIR"};
}

struct TempHome::Saved {
    QList<QPair<QByteArray, std::optional<QByteArray>>> values;
};

TempHome::TempHome() : m_saved(std::make_unique<Saved>()) {
    for (const char *name : kVars) {
        if (qEnvironmentVariableIsSet(name)) {
            m_saved->values.append({name, qgetenv(name)});
        } else {
            m_saved->values.append({name, std::nullopt});
        }
    }
    const QString home = m_dir.path();
    QDir(home).mkpath(QStringLiteral(".local/share"));
    QDir(home).mkpath(QStringLiteral(".config"));
    QDir(home).mkpath(QStringLiteral(".cache"));
    QDir(home).mkpath(QStringLiteral("Documents"));
    QDir(home).mkpath(QStringLiteral("tmp"));
    qputenv("HOME", home.toUtf8());
    qunsetenv("USERPROFILE");
    qunsetenv("LOCALAPPDATA");
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (home + QStringLiteral("/Documents")).toUtf8());
    qputenv("TMPDIR", (home + QStringLiteral("/tmp")).toUtf8());
}

TempHome::~TempHome() {
    for (const auto &entry : m_saved->values) {
        if (entry.second) {
            qputenv(entry.first.constData(), *entry.second);
        } else {
            qunsetenv(entry.first.constData());
        }
    }
}

QString testSourceDir() { return qEnvironmentVariable("QV_TEST_SOURCE_DIR"); }

}  // namespace qv::test
