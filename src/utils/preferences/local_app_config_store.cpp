#include "utils/preferences/local_app_config_store.h"

#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/utils/json_values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>
#include <QVariant>

namespace qv {
namespace {

struct StoreState {
    QJsonObject cache;
    bool loaded = false;
    // Set when a file exists that could neither be read nor set aside: it is
    // never overwritten during this run and changes stay in memory.
    bool persistenceBlocked = false;
    // Batches open (an inner one joins the outermost): changes wait in
    // memory for the outermost commit.
    int batchDepth = 0;
};

StoreState &configState() { return AppScope::root().get<StoreState>(); }

Logger logger() { return Logger(QStringLiteral("LocalAppConfigStore")); }

QString envIfSet(const char *name) {
    const QString value = qEnvironmentVariable(name);
    return value.trimmed().isEmpty() ? QString() : value;
}

// Moves an unusable file out of the way so the next save cannot erase what it held.
bool setAside(const QString &path) {
    const QString stamp = Clock::current().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".corrupt-") + stamp;
    for (int n = 1; QFileInfo::exists(target); ++n) {
        target = path + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
    }
    if (!QFile::rename(path, target)) {
        return false;
    }
    logger().warning(QStringLiteral("config file could not be used; kept aside as ") + target);
    return true;
}

QString textForm(const QJsonValue &value) { return jsonText(value); }

}  // namespace

QString LocalAppConfigStore::filePath() {
    const QString profile = envIfSet("USERPROFILE");
    if (!profile.isEmpty()) {
#ifdef Q_OS_WIN
        return profile + QStringLiteral("\\Documents\\Quarvex_\\config.json");
#else
        return profile + QStringLiteral("/Documents/Quarvex_/config.json");
#endif
    }
    QString base = envIfSet("HOME");
    if (base.isEmpty()) {
        base = QDir::currentPath();
    }
    if (base.isEmpty()) {
        return {};
    }
    return base + QStringLiteral("/.quarvex/config.json");
}

QCoro::Task<> LocalAppConfigStore::ensureLoaded() {
    // The load is a short synchronous read, so it completes before any other
    // caller can start one: every caller shares the first load.
    loadIfNeeded();
    co_return;
}

bool LocalAppConfigStore::isLoaded() { return configState().loaded; }

void LocalAppConfigStore::load() {
    StoreState &s = configState();
    s.loaded = true;
    s.cache = QJsonObject();
    s.persistenceBlocked = false;
    const QString path = filePath();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        s.persistenceBlocked = true;
        logger().warning(QStringLiteral("config file could not be read; changes are kept in memory only: ") +
                         path, file.errorString());
        return;
    }
    const QByteArray content = file.readAll();
    file.close();
    if (content.trimmed().isEmpty()) {
        return;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(content, &error);
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        s.cache = doc.object();
        return;
    }
    if (!setAside(path)) {
        s.persistenceBlocked = true;
        logger().warning(
            QStringLiteral("config file is not a JSON object and could not be set aside; changes are kept "
                           "in memory only: ") + path);
    }
}

// Every access loads first: a change made before the first load must not
// replace the file with a cache that lacks the stored keys.
void LocalAppConfigStore::loadIfNeeded() {
    if (!configState().loaded) {
        load();
    }
}

std::optional<QString> LocalAppConfigStore::readString(const QString &key) {
    loadIfNeeded();
    const QJsonObject &cache = configState().cache;
    const auto it = cache.constFind(key);
    if (it == cache.constEnd() || it->isNull() || it->isUndefined()) {
        return std::nullopt;
    }
    return textForm(*it);
}

std::optional<bool> LocalAppConfigStore::readSwitch(const QString &key) {
    const std::optional<QString> stored = readString(key);
    if (!stored || stored->trimmed().isEmpty()) {
        return std::nullopt;
    }
    return stored->trimmed().toLower() == QStringLiteral("true");
}

QCoro::Task<> LocalAppConfigStore::writeString(QString key, QString value) {
    loadIfNeeded();
    configState().cache.insert(key, value);
    save();
    co_return;
}

QCoro::Task<> LocalAppConfigStore::deleteKey(QString key) {
    loadIfNeeded();
    configState().cache.remove(key);
    save();
    co_return;
}

QByteArray LocalAppConfigStore::serialize(const QJsonObject &entries) {
    if (entries.isEmpty()) {
        return QByteArrayLiteral("{}");
    }
    // Qt indents by four spaces; lines never start inside a string (newlines
    // are escaped), so halving each line's leading blanks gives two.
    const QByteArray indented = QJsonDocument(entries).toJson(QJsonDocument::Indented);
    QByteArray out;
    out.reserve(indented.size());
    for (const QByteArray &line : indented.split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        qsizetype blanks = 0;
        while (blanks < line.size() && line.at(blanks) == ' ') {
            ++blanks;
        }
        if (!out.isEmpty()) {
            out += '\n';
        }
        out += QByteArray(blanks / 2, ' ');
        out += line.mid(blanks);
    }
    return out;
}

bool LocalAppConfigStore::save() {
    // Saves run one after another on the UI thread, each writing the cache as it is now.
    const StoreState &s = configState();
    if (s.batchDepth > 0) {
        return true;
    }
    if (s.persistenceBlocked) {
        return false;
    }
    const QString path = filePath();
    if (path.isEmpty()) {
        return false;
    }
    // A failed save loses only the persistence of this change; the cache keeps it.
    const QString folder = QFileInfo(QDir::fromNativeSeparators(path)).absolutePath();
    if (!QDir().mkpath(folder)) {
        logger().warning(QStringLiteral("config folder could not be created: ") + folder);
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        logger().warning(QStringLiteral("config file could not be opened for writing: ") + path, file.errorString());
        return false;
    }
    file.write(serialize(s.cache));
    if (!file.commit()) {
        logger().warning(QStringLiteral("config file could not be written: ") + path, file.errorString());
        return false;
    }
    return true;
}

LocalAppConfigStore::Batch::Batch() {
    loadIfNeeded();
    StoreState &s = configState();
    m_before = s.cache;
    m_joined = s.batchDepth > 0;
    ++s.batchDepth;
}

LocalAppConfigStore::Batch::~Batch() {
    if (m_open) {
        StoreState &s = configState();
        s.cache = m_before;
        --s.batchDepth;
    }
}

bool LocalAppConfigStore::Batch::commit(OnFailure onFailure) {
    if (!m_open) {
        return false;
    }
    m_open = false;
    StoreState &s = configState();
    --s.batchDepth;
    // A joined batch leaves the write, and its report, to the outermost one.
    if (m_joined) {
        return true;
    }
    // Written even when nothing changed: the caller asks that the file hold
    // these values, and a file that cannot be written does not.
    if (save()) {
        return true;
    }
    if (onFailure == OnFailure::restore) {
        s.cache = m_before;
    }
    return false;
}

}  // namespace qv
