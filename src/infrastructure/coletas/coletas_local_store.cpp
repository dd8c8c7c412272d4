#include "infrastructure/coletas/coletas_local_store.h"

#include "core/clock/clock.h"
#include "core/errors/state_error.h"
#include "core/storage/key_value_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace qv::coletas_store {

using namespace Qt::StringLiterals;

StoredArray readArray(const QString &key) {
    StoredArray stored;
    stored.text = KeyValuePreferences::instance().getString(key);
    if (!stored.text || stored.text->trimmed().isEmpty()) {
        return stored;
    }
    const QJsonDocument document = QJsonDocument::fromJson(stored.text->toUtf8());
    if (document.isArray()) {
        stored.isArray = true;
        stored.array = document.array();
    }
    return stored;
}

QList<QJsonObject> readObjects(const QString &key) {
    QList<QJsonObject> out;
    const QJsonArray array = readArray(key).array;
    out.reserve(array.size());
    for (const QJsonValue &entry : array) {
        if (entry.isObject()) {
            out.append(entry.toObject());
        }
    }
    return out;
}

void writeArray(const QString &key, const QByteArray &json, const StoredArray &before) {
    KeyValuePreferences &prefs = KeyValuePreferences::instance();
    if (before.isUnreadable()) {
        const QString aside = key + u"_ilegivel_"_s + QString::number(Clock::current().nowMs());
        if (!prefs.writeChecked(aside, *before.text)) {
            throw StateError(kStoreWriteFailed);
        }
    }
    if (!prefs.writeChecked(key, QString::fromUtf8(json))) {
        throw StateError(kStoreWriteFailed);
    }
}

QString localIsoTimestamp(const QDateTime &moment, int microsecondsInMillisecond) {
    QString text = moment.toLocalTime().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
    if (microsecondsInMillisecond > 0) {
        text += QString::number(microsecondsInMillisecond).rightJustified(3, u'0');
    }
    return text;
}

}  // namespace qv::coletas_store
