#pragma once

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// Settings that belong to this computer, kept in one JSON file in the user's
// documents folder: loaded once, read from memory, rewritten whole on every change.
class LocalAppConfigStore {
public:
    // Loads the file into memory once per run (held in the state container's root).
    static QCoro::Task<> ensureLoaded();

    // The value's text form, or nullopt when the key is absent. Loads the file first when needed.
    static std::optional<QString> readString(const QString &key);
    // A switch stored as text: true when it reads "true" in any case, false for
    // any other text, nullopt when the key is absent or blank.
    static std::optional<bool> readSwitch(const QString &key);
    // Sets the key and saves the file. Loads the file first when needed.
    static QCoro::Task<> writeString(QString key, QString value);
    // Removes the key and saves the file (also when it was absent). Loads the file first when needed.
    static QCoro::Task<> deleteKey(QString key);

    static bool isLoaded();
    // Where the file lives: USERPROFILE + "\Documents\Quarvex_\config.json" when
    // USERPROFILE is set, else HOME (or the current folder) + "/.quarvex/config.json".
    static QString filePath();
    // The file's text for a set of entries (two-space indent).
    static QByteArray serialize(const QJsonObject &entries);

private:
    static void loadIfNeeded();
    static void load();
    static void save();
};

}  // namespace qv
