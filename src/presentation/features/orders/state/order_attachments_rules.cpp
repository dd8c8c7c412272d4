/*
 * Turns the loosely typed JSON records of an order's attachments into consistent data: merged,
 * sorted, labelled, dated and tested for how they can be opened. Most fields are read through
 * text(), which makes missing values and unsupported types empty, so the rules mainly test for
 * emptiness. dedupeAttachments groups records by identityKey, settles clashes by attachmentScore
 * and then attachmentDate, and sorts by that same date. attachmentFromUploadResponse builds a
 * record with the same keys from the answer to an upload. No function changes shared state, so
 * they may be called in any order.
 */
#include "presentation/features/orders/state/order_attachments_rules.h"

#include "core/crypto/crypto.h"
#include "core/utils/safe_file_name.h"

#include <QJsonValue>
#include <QMap>
#include <QUrl>

#include <algorithm>

namespace qv::order_attachments {

using namespace Qt::StringLiterals;

namespace {

QString lowerTrim(const QJsonObject &record, const QString &key) { return text(record, key).trimmed().toLower(); }

// created_at wins, and uploadedAt is read only when it is empty. Scoring, sorting and the
// last-resort identity share this choice.
QString dateText(const QJsonObject &record) {
    QString value = text(record, u"created_at"_s);
    if (value.isEmpty()) {
        value = text(record, u"uploadedAt"_s);
    }
    return value.trimmed();
}

// The name comes first, so "Nota.pdf" and "nota.pdf" are one attachment even with different ids.
// The prefixes keep a name "7" apart from an id "7". Address and date together serve only when
// name, id and content_url are all blank.
QString identityKey(const QJsonObject &record) {
    const QString name = lowerTrim(record, u"name"_s);
    if (!name.isEmpty()) {
        return u"name:"_s + name;
    }
    const QString id = lowerTrim(record, u"id"_s);
    if (!id.isEmpty()) {
        return u"id:"_s + id;
    }
    const QString content = lowerTrim(record, u"content_url"_s);
    if (!content.isEmpty()) {
        return u"content:"_s + content;
    }
    return lowerTrim(record, u"url"_s) + u"|"_s + dateText(record).toLower();
}

// Takes what follows the last dot, so "a.tar.GZ" gives "gz". A name without a dot, or ending in
// one, gives an empty text.
QString extensionOf(const QString &name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

}  // namespace

QString text(const QJsonObject &record, const QString &key) {
    const QJsonValue value = record.value(key);
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        const qint64 whole = static_cast<qint64>(d);
        // Whole numbers are written without a fraction or exponent: 12.0 becomes "12" and 12.5
        // stays "12.5". This matters for numeric ids and sizes.
        return static_cast<double>(whole) == d ? QString::number(whole) : QString::number(d);
    }
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    default:
        return {};
    }
}

std::optional<QDateTime> attachmentDate(const QJsonObject &record) {
    QString value = dateText(record);
    if (value.isEmpty()) {
        return std::nullopt;
    }
    // Accepts a blank between date and time by changing the first one into the T that ISO format
    // expects: "2024-05-03 10:20:00" is read as "2024-05-03T10:20:00".
    if (!value.contains(u'T')) {
        const qsizetype blank = value.indexOf(u' ');
        if (blank >= 0) {
            value[blank] = u'T';
        }
    }
    QDateTime time = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!time.isValid()) {
        time = QDateTime::fromString(value, Qt::ISODate);
    }
    if (!time.isValid()) {
        return std::nullopt;
    }
    return time;
}

// Measures how complete a record is, from 0 to 7, for choosing between duplicates. An address
// alone scores 3, the same as content_url with a date, and then the date breaks the tie.
int attachmentScore(const QJsonObject &record) {
    int score = 0;
    score += text(record, u"url"_s).trimmed().isEmpty() ? 0 : 3;
    score += text(record, u"content_url"_s).trimmed().isEmpty() ? 0 : 2;
    score += dateText(record).isEmpty() ? 0 : 1;
    score += text(record, u"size"_s).trimmed().isEmpty() ? 0 : 1;
    return score;
}

QList<QJsonObject> dedupeAttachments(const QList<QJsonObject> &records) {
    // Remembers the order in which keys first appear, because QMap would return them sorted by
    // key.
    QStringList order;
    QMap<QString, QJsonObject> kept;
    for (const QJsonObject &record : records) {
        // With none of these four fields there is nothing to identify or open, so the record is
        // dropped.
        if (lowerTrim(record, u"name"_s).isEmpty() && lowerTrim(record, u"id"_s).isEmpty() &&
            lowerTrim(record, u"url"_s).isEmpty() && lowerTrim(record, u"content_url"_s).isEmpty()) {
            continue;
        }
        const QString key = identityKey(record);
        const auto held = kept.constFind(key);
        if (held == kept.constEnd()) {
            order.append(key);
            kept.insert(key, record);
            continue;
        }
        const int newScore = attachmentScore(record);
        const int heldScore = attachmentScore(*held);
        bool replace = newScore > heldScore;
        if (newScore == heldScore) {
            const std::optional<QDateTime> newDate = attachmentDate(record);
            const std::optional<QDateTime> heldDate = attachmentDate(*held);
            // On equal scores the newer record wins, and a dated one beats an undated one. With
            // equal dates, or no date on the new record, the one already held stays.
            replace = newDate && (!heldDate || *newDate > *heldDate);
        }
        if (replace) {
            kept.insert(key, record);
        }
    }
    QList<QJsonObject> result;
    result.reserve(order.size());
    for (const QString &key : order) {
        result.append(kept.value(key));
    }
    // Newest first, undated records last. The sort is stable, so equal dates and undated records
    // keep the order of first appearance.
    std::stable_sort(result.begin(), result.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const std::optional<QDateTime> da = attachmentDate(a);
        const std::optional<QDateTime> db = attachmentDate(b);
        if (da && db) {
            return *da > *db;
        }
        return da.has_value() && !db.has_value();
    });
    return result;
}

QString tipoLabel(const QString &tipo) {
    const QString lower = tipo.toLower();
    if (lower == u"pix"_s) {
        return u"PIX"_s;
    }
    if (lower == u"nfe"_s) {
        return u"Nota Fiscal"_s;
    }
    if (lower == u"termo"_s) {
        return u"Termo"_s;
    }
    // Unknown kinds are shown as they come in capitals: "boleto" becomes "BOLETO".
    return tipo.toUpper();
}

bool isPdfAttachment(const QJsonObject &record, const QString &name) {
    return text(record, u"mime_type"_s).toLower().contains(u"pdf"_s) || name.toLower().endsWith(u".pdf"_s);
}

bool isImageName(const QString &name) {
    const QString lower = name.toLower();
    return lower.endsWith(u".jpg"_s) || lower.endsWith(u".jpeg"_s) || lower.endsWith(u".png"_s) ||
           lower.endsWith(u".webp"_s);
}

// Reads created_at alone, without falling back to uploadedAt, and gives an empty text when it
// cannot be parsed. The time is converted to the local zone: 12:00 UTC shows as 09:00 at three
// hours behind.
QString rowDate(const QJsonObject &record) {
    const QString value = text(record, u"created_at"_s).trimmed();
    if (value.isEmpty()) {
        return {};
    }
    QDateTime time = QDateTime::fromString(value, Qt::ISODateWithMs);
    if (!time.isValid()) {
        return {};
    }
    return time.toLocalTime().toString(u"dd/MM/yyyy HH:mm"_s);
}

bool isOpenable(const QJsonObject &record) {
    return !text(record, u"name"_s).trimmed().isEmpty() || !text(record, u"url"_s).isEmpty() ||
           !text(record, u"content_url"_s).isEmpty();
}

// Looks at the name only, never at the bytes. Whatever is neither pdf nor png, a name without
// extension included, gets image/jpeg.
QString mimeForFileName(const QString &fileName) {
    const QString extension = extensionOf(fileName);
    if (extension == u"pdf"_s) {
        return u"application/pdf"_s;
    }
    if (extension == u"png"_s) {
        return u"image/png"_s;
    }
    return u"image/jpeg"_s;
}

// Equal only for the same kind, type and content, so the same bytes sent under another tipo give a
// different signature. The hash covers the bytes; the other parts are plain text in front of it.
QString uploadSignature(const QByteArray &bytes, const QString &mime, const QString &tipo) {
    return tipo + u"|"_s + mime + u"|"_s + QString::number(bytes.size()) + u"|"_s +
           QString::fromLatin1(crypto::sha256(bytes).toHex());
}

std::optional<QJsonObject> attachmentFromUploadResponse(const QJsonObject &answer, const QString &fileName,
                                                        const QString &tipo) {
    // The record may be nested under "attachment" or be the answer itself.
    const QJsonObject source =
        answer.value(u"attachment"_s).isObject() ? answer.value(u"attachment"_s).toObject() : answer;
    QString name;
    bool found = false;
    for (const QString &key : {u"name"_s, u"filename"_s, u"arquivo"_s}) {
        const QJsonValue value = source.value(key);
        // The first key that is present and not null decides, even if its text is empty, and an
        // empty name then yields no record. fileName serves only when all three are absent or
        // null.
        if (!value.isUndefined() && !value.isNull()) {
            name = text(source, key);
            found = true;
            break;
        }
    }
    if (!found) {
        name = fileName;
    }
    name = name.trimmed();
    if (name.isEmpty()) {
        return std::nullopt;
    }
    QJsonObject record{{u"name"_s, name}};
    const QJsonValue sourceTipo = source.value(u"tipo"_s);
    // The caller's tipo fills in only for an absent key; a null one becomes an empty text.
    record.insert(u"tipo"_s, sourceTipo.isUndefined() ? tipo : text(source, u"tipo"_s));
    for (const QString &key : {u"url"_s, u"content_url"_s, u"created_at"_s, u"uploadedAt"_s, u"mime_type"_s,
                               u"tamanho"_s, u"size"_s}) {
        const QJsonValue value = source.value(key);
        if (!value.isUndefined() && !value.isNull()) {
            // Copied as the original JSON value, so a numeric size stays a number.
            record.insert(key, value);
        }
    }
    return record;
}

bool isSystemOpenableName(const QString &name) {
    static const QStringList allowed{u"pdf"_s,  u"jpg"_s,  u"jpeg"_s, u"png"_s,  u"webp"_s, u"gif"_s,  u"bmp"_s,
                                     u"tif"_s,  u"tiff"_s, u"heic"_s, u"xml"_s,  u"txt"_s,  u"csv"_s,  u"doc"_s,
                                     u"docx"_s, u"xls"_s,  u"xlsx"_s, u"ppt"_s,  u"pptx"_s, u"odt"_s,  u"ods"_s,
                                     u"odp"_s,  u"rtf"_s};
    // Tests the extension of the name that safeFileName returns, not of the raw one. A name
    // without an extension matches nothing in the list and is refused.
    return allowed.contains(extensionOf(safeFileName(name, QString())));
}

QString downloadFileName(const QString &name) { return safeFileName(name, u"anexo.bin"_s); }

// Needs a valid address with scheme http or https and a host, so relative paths and other schemes
// are refused. Outer blanks are trimmed first because strict parsing would reject them.
bool isWebLink(const QString &url) {
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !parsed.host().isEmpty();
}

}  // namespace qv::order_attachments
