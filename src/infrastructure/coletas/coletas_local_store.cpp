/*
 * Reads and rewrites JSON arrays kept as text in the preferences, and cuts JSON text into its
 * top-level pieces without re-encoding them. A change starts with readArray, and the StoredArray
 * it returns is later handed to writeArray, which needs it to see whether the old value must be
 * set aside. The raw readers share one small scanner that tracks only nesting and quoted text; it
 * does not validate, so it relies on being given valid JSON.
 */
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
    // Broken JSON gives a document that is not an array, so isArray stays false while the text is
    // kept; that pair is what isUnreadable looks for. An empty array "[]" still sets isArray and
    // is an ordinary value.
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
    // The copy must succeed before the key is overwritten; throwing here leaves the old value in
    // place. With key "k" at millisecond 1700000000000 the copy goes to
    // "k_ilegivel_1700000000000".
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

namespace {

qsizetype skipBlanks(const QByteArray &json, qsizetype at) {
    while (at < json.size() && (json.at(at) == ' ' || json.at(at) == '\n' || json.at(at) == '\r' || json.at(at) == '\t')) {
        ++at;
    }
    return at;
}

// Where the value that starts at `at` ends (one past its last byte).
qsizetype valueEnd(const QByteArray &json, qsizetype at) {
    // Counts the brackets opened since the start. Texts and containers end after their closing
    // character; numbers, true, false and null have none and end before the next comma, blank or
    // closing bracket.
    int depth = 0;
    bool inText = false;
    for (; at < json.size(); ++at) {
        const char c = json.at(at);
        if (inText) {
            if (c == '\\') {
                // Steps over the escaped character, so that the inner quote of "a\"b" does not end
                // the text.
                ++at;
            } else if (c == '"') {
                inText = false;
                if (depth == 0) {
                    return at + 1;
                }
            }
            continue;
        }
        switch (c) {
        case '"':
            inText = true;
            break;
        case '[':
        case '{':
            ++depth;
            break;
        case ']':
        case '}':
            // This bracket closes the surrounding container, not the value: in [12], starting at
            // the 1, the result is the position of the bracket.
            if (depth == 0) {
                return at;
            }
            if (--depth == 0) {
                return at + 1;
            }
            break;
        case ',':
        case ' ':
        case '\n':
        case '\r':
        case '\t':
            if (depth == 0) {
                return at;
            }
            break;
        default:
            break;
        }
    }
    return at;
}

// The top-level values between the brackets, each as written; for an object
// each member's "key": value text.
QList<QByteArray> topLevelPieces(const QByteArray &json, char open, bool members) {
    QList<QByteArray> out;
    qsizetype at = skipBlanks(json, 0);
    if (at >= json.size() || json.at(at) != open) {
        return out;
    }
    at = skipBlanks(json, at + 1);
    while (at < json.size() && json.at(at) != ']' && json.at(at) != '}') {
        const qsizetype start = at;
        qsizetype end = valueEnd(json, at);
        // For a member the first end is only that of the key, so the scan goes on past the colon
        // to the end of the value. {"a": 1, "b":[2]} gives the pieces "a": 1 and "b":[2].
        if (members) {
            end = skipBlanks(json, end);
            if (end < json.size() && json.at(end) == ':') {
                end = valueEnd(json, skipBlanks(json, end + 1));
            }
        }
        // An empty piece, as before the first comma of [,1], stops the scan; pieces found earlier
        // are still returned.
        if (end <= start) {
            break;  // not the JSON this reader expects
        }
        out.append(json.mid(start, end - start));
        at = skipBlanks(json, end);
        if (at < json.size() && json.at(at) == ',') {
            at = skipBlanks(json, at + 1);
        }
    }
    return out;
}

}  // namespace

QList<QByteArray> rawArrayElements(const QByteArray &json) { return topLevelPieces(json, '[', false); }

QList<QPair<QString, QByteArray>> rawObjectMembers(const QByteArray &json) {
    QList<QPair<QString, QByteArray>> out;
    for (const QByteArray &member : topLevelPieces(json, '{', true)) {
        // The colon is searched for after the closing quote of the key, because the key may
        // contain one itself.
        const qsizetype keyEnd = valueEnd(member, 0);
        const qsizetype colon = member.indexOf(':', keyEnd);
        if (colon < 0) {
            return {};
        }
        // A QJsonDocument holds an array or an object, so the bare key is wrapped in brackets to
        // let the parser decode its escapes.
        const QJsonDocument key = QJsonDocument::fromJson("[" + member.left(keyEnd) + "]");
        out.append({key.array().at(0).toString(), member.mid(skipBlanks(member, colon + 1))});
    }
    return out;
}

QString localIsoTimestamp(const QDateTime &moment, int microsecondsInMillisecond) {
    QString text = moment.toLocalTime().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
    if (microsecondsInMillisecond > 0) {
        // Padded to three digits to keep its place value: 7 after ".123" gives ".123007". The
        // caller must pass at most 999.
        text += QString::number(microsecondsInMillisecond).rightJustified(3, u'0');
    }
    return text;
}

}  // namespace qv::coletas_store
