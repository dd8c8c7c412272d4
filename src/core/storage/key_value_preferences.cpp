/*
 * Reads and writes typed settings over an abstract key-value store, with one variant on an INI
 * file and one in memory. The typed getters go through the virtual value(), so both variants share
 * the same conversions, and a missing key and an unusable value come back alike as nullopt. The
 * INI variant syncs after each change, so a write touches the disk before it returns.
 */
#include "core/storage/key_value_preferences.h"

#include "core/state/app_scope.h"
#include "core/storage/app_paths.h"

#include <QDir>
#include <QSettings>

namespace qv {

std::optional<QString> KeyValuePreferences::getString(const QString &key) const {
    const auto v = value(key);
    if (!v || !v->canConvert<QString>()) {
        return std::nullopt;
    }
    return v->toString();
}

std::optional<bool> KeyValuePreferences::getBool(const QString &key) const {
    const auto v = value(key);
    if (!v) {
        return std::nullopt;
    }
    if (v->typeId() == QMetaType::Bool) {
        return v->toBool();
    }
    // An INI file hands a stored bool back as text, so the text forms count too: " TRUE " and "1"
    // give true, while "yes" gives nullopt rather than false.
    const QString s = v->toString().trimmed().toLower();
    if (s == QLatin1String("true") || s == QLatin1String("1")) {
        return true;
    }
    if (s == QLatin1String("false") || s == QLatin1String("0")) {
        return false;
    }
    return std::nullopt;
}

std::optional<qint64> KeyValuePreferences::getInt(const QString &key) const {
    const auto v = value(key);
    if (!v) {
        return std::nullopt;
    }
    bool ok = false;
    // Parsing the text form accepts whole numbers only: " 12 " gives 12, but "2.5" gives nullopt
    // instead of being rounded.
    const qint64 n = v->toString().trimmed().toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return n;
}

std::optional<double> KeyValuePreferences::getDouble(const QString &key) const {
    const auto v = value(key);
    if (!v) {
        return std::nullopt;
    }
    bool ok = false;
    const double d = v->toString().trimmed().toDouble(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return d;
}

std::optional<QStringList> KeyValuePreferences::getStringList(const QString &key) const {
    const auto v = value(key);
    if (!v) {
        return std::nullopt;
    }
    if (v->typeId() == QMetaType::QStringList || v->typeId() == QMetaType::QVariantList) {
        return v->toStringList();
    }
    if (v->typeId() == QMetaType::QString) {
        // QSettings keeps a one-element list as a plain text.
        return QStringList{v->toString()};
    }
    return std::nullopt;
}

KeyValuePreferences &KeyValuePreferences::instance() { return AppScope::root().get<KeyValuePreferences>(); }

// The class is abstract, so the container cannot construct it and calls this instead. appDataDir()
// creates the folder before the file in it is used.
std::shared_ptr<KeyValuePreferences> KeyValuePreferences::createDefault(AppScope &) {
    return std::make_shared<IniKeyValuePreferences>(QDir(appDataDir()).filePath(QStringLiteral("preferences.ini")));
}

IniKeyValuePreferences::IniKeyValuePreferences(const QString &path)
    : m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

// Defined here because the header only forward-declares QSettings, and unique_ptr needs the full
// type to delete it.
IniKeyValuePreferences::~IniKeyValuePreferences() = default;

std::optional<QVariant> IniKeyValuePreferences::value(const QString &key) const {
    if (!m_settings->contains(key)) {
        return std::nullopt;
    }
    return m_settings->value(key);
}

void IniKeyValuePreferences::setValue(const QString &key, const QVariant &value) {
    m_settings->setValue(key, value);
    m_settings->sync();
}

bool IniKeyValuePreferences::writeChecked(const QString &key, const QVariant &value) {
    m_settings->setValue(key, value);
    // The sync must come before status(): until then the value may sit in memory and a failed
    // write would not show.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

void IniKeyValuePreferences::remove(const QString &key) {
    m_settings->remove(key);
    m_settings->sync();
}

QStringList IniKeyValuePreferences::keys() const { return m_settings->allKeys(); }

std::optional<QVariant> InMemoryKeyValuePreferences::value(const QString &key) const {
    auto it = m_values.constFind(key);
    if (it == m_values.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

void InMemoryKeyValuePreferences::setValue(const QString &key, const QVariant &value) {
    m_values.insert(key, value);
}

void InMemoryKeyValuePreferences::remove(const QString &key) { m_values.remove(key); }

}  // namespace qv
