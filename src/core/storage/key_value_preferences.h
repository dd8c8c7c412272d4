#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class QSettings;

namespace qv {

class AppScope;

// Plain key-value settings of this user (not secret): the shared preferences of
// every store that keeps small values and drafts.
class KeyValuePreferences {
public:
    virtual ~KeyValuePreferences() = default;

    virtual std::optional<QVariant> value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual void remove(const QString &key) = 0;
    virtual QStringList keys() const = 0;
    // Stores the value and tells whether it reached the store: false when the
    // store could not be written (a full disk, a read-only or missing folder).
    // Stores without a backing file always succeed.
    virtual bool writeChecked(const QString &key, const QVariant &value) {
        setValue(key, value);
        return true;
    }

    bool contains(const QString &key) const { return value(key).has_value(); }
    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;
    void setString(const QString &key, const QString &v) { setValue(key, v); }
    void setBool(const QString &key, bool v) { setValue(key, v); }
    void setInt(const QString &key, qint64 v) { setValue(key, v); }
    void setDouble(const QString &key, double v) { setValue(key, v); }
    void setStringList(const QString &key, const QStringList &v) { setValue(key, v); }

    // The store of the state container's root: an INI file in the application
    // data folder unless a test put another in its place.
    static KeyValuePreferences &instance();
    static std::shared_ptr<KeyValuePreferences> createDefault(AppScope &scope);
};

// QSettings in INI form at a given path; every change is written at once.
class IniKeyValuePreferences final : public KeyValuePreferences {
public:
    explicit IniKeyValuePreferences(const QString &path);
    ~IniKeyValuePreferences() override;
    std::optional<QVariant> value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;
    QStringList keys() const override;
    // Writes the file at once and reads QSettings' status after the sync.
    bool writeChecked(const QString &key, const QVariant &value) override;

private:
    std::unique_ptr<QSettings> m_settings;
};

class InMemoryKeyValuePreferences final : public KeyValuePreferences {
public:
    std::optional<QVariant> value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;
    QStringList keys() const override { return m_values.keys(); }

private:
    QMap<QString, QVariant> m_values;
};

}  // namespace qv
