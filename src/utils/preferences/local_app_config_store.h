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

    // Changes made while a batch is open stay in memory; commit() writes them
    // all in one atomic rewrite of the file and reports whether it was
    // written. A batch that is not committed, or whose write fails, puts the
    // memory back to what it held when the batch began. A batch opened while
    // another is open joins it: its commit writes nothing and answers true,
    // and the outermost commit writes (and reports) the changes of both. The
    // changes between begin and commit must not wait on anything else.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

        // What a failed write does with the batch's changes in memory: put
        // back (the default), or kept for this run as a plain write keeps them.
        enum class OnFailure { restore, keep };
        // True when the file now holds every change of the batch.
        bool commit(OnFailure onFailure = OnFailure::restore);

    private:
        QJsonObject m_before;
        bool m_open = true;
        bool m_joined = false;
    };
    // Where the file lives: USERPROFILE + "\Documents\Quarvex_\config.json" when
    // USERPROFILE is set, else HOME (or the current folder) + "/.quarvex/config.json".
    static QString filePath();
    // The file's text for a set of entries (two-space indent).
    static QByteArray serialize(const QJsonObject &entries);

private:
    static void loadIfNeeded();
    static void load();
    // False when the file could not be written (the memory keeps the change).
    static bool save();
};

}  // namespace qv
