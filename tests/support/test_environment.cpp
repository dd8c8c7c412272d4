/*
 * Gives tests a throwaway home and watches logged lines for registered secrets. A TempHome saves
 * the environment, redirects it and puts it back on destruction. Registered secrets sit in one
 * mutex-guarded list, which verificarLinha searches for Qt messages, log records and debug print
 * lines; a hit fails the test. Qt messages then go on, masked, to the previously installed
 * handler.
 */
#include "test_environment.h"

#include "core/logging/logger.h"

#include <QDir>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QStringList>

#include <gtest/gtest.h>

namespace qv::test {
namespace {
// Must name each variable the constructor sets or unsets, since the destructor restores only
// these.
const char *const kVars[] = {"HOME", "USERPROFILE", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
                             "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR", "LOCALAPPDATA", "TMPDIR"};
}

struct TempHome::Saved {
    // nullopt marks a variable that was unset, which restoring must tell apart from one set to an
    // empty string.
    QList<QPair<QByteArray, std::optional<QByteArray>>> values;
};

// m_dir already exists here, made on Unix under the old TMPDIR, so a TempHome created while
// another lives lies in the outer one's tmp folder and must be destroyed first.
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

namespace {

// Guards segredos(). It is not recursive, so code holding it must not log a Qt message: the
// handler would lock it again.
QMutex &segredosMutex() {
    static QMutex mutex;
    return mutex;
}

QStringList &segredos() {
    static QStringList lista;
    return lista;
}

QtMessageHandler &handlerAnterior() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Fails the running test when the line carries a registered secret; gives
// the line with the secrets masked.
QString verificarLinha(const QString &linha) {
    QString texto = linha;
    bool vazou = false;
    {
        QMutexLocker lock(&segredosMutex());
        for (const QString &segredo : segredos()) {
            if (texto.contains(segredo)) {
                vazou = true;
                texto.replace(segredo, QStringLiteral("<senha de teste>"));
            }
        }
    }
    // Runs with the mutex released and prints texto, which is already masked.
    if (vazou) {
        ADD_FAILURE() << "A logged line carries a test password: " << texto.toStdString();
    }
    return texto;
}

void guardaDeSenhas(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    const QString texto = verificarLinha(message);
    if (QtMessageHandler anterior = handlerAnterior()) {
        anterior(type, context, texto);
    }
}

}  // namespace

void registrarSenhaSecretaDeTeste(const QString &senha) {
    // QString::contains finds an empty string in every text, so registering one would fail each
    // logged line.
    if (senha.isEmpty()) {
        return;
    }
    QMutexLocker lock(&segredosMutex());
    if (!segredos().contains(senha)) {
        segredos().append(senha);
    }
}

bool carregaSenhaSecretaDeTeste(const QString &texto) {
    QMutexLocker lock(&segredosMutex());
    for (const QString &segredo : segredos()) {
        if (texto.contains(segredo)) {
            return true;
        }
    }
    return false;
}

void instalarGuardaDeSenhasNoLog() {
    static bool instalada = false;
    // Installing twice would store guardaDeSenhas as its own previous handler, and it would call
    // itself without end.
    if (!instalada) {
        instalada = true;
        handlerAnterior() = qInstallMessageHandler(guardaDeSenhas);
        // The program's own log records and console lines too.
        Logger::addSink([](const LogRecord &record) { verificarLinha(formatLogRecord(record)); });
        addDebugPrintSink([](const QString &line) { verificarLinha(line); });
    }
}

// The environment variable wins over the built-in path. A QT_TESTCASE_SOURCEDIR of /src/tests/unit
// gives /src/tests; without that definition an unset variable gives an empty string.
QString testSourceDir() {
    const QString fromEnvironment = qEnvironmentVariable("QV_TEST_SOURCE_DIR");
#ifdef QT_TESTCASE_SOURCEDIR
    if (fromEnvironment.isEmpty()) {
        // Qt Test's definition: the tests' folder of the source tree.
        return QDir::cleanPath(QStringLiteral(QT_TESTCASE_SOURCEDIR "/.."));
    }
#endif
    return fromEnvironment;
}

}  // namespace qv::test
