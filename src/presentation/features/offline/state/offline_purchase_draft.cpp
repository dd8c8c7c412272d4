/*
 * Turns an unfinished purchase into JSON text and back. Writing goes through a small object writer
 * that joins ready-made pieces of text, because the key order has to stay fixed. Reading uses Qt's
 * parser and is tolerant: a text that is not an object gives no draft, but a bad line or field is
 * dropped or defaulted and the rest is kept. Ids pass through a whole-number reader that is also
 * offered to other code.
 */
#include "presentation/features/offline/state/offline_purchase_draft.h"

#include "core/crypto/crypto.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace qv {
namespace {

// One JSON value in its compact text form.
QString draftJsonText(const QJsonValue &value) {
    // The value is wrapped in a one-element array because a QJsonDocument takes only an array or
    // an object at its top. Cutting the first and last byte removes the brackets: ["a"] becomes
    // "a", with its quotes and escapes kept.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// An object written with its members in the order given (QJsonObject sorts them).
class DraftJsonObject {
public:
    // The text must already be valid JSON, as it is joined in unescaped. A plain string therefore
    // has to be wrapped in QJsonValue by the caller, or this overload takes it and writes it
    // without quotes.
    void add(const QString &key, const QString &valueText) {
        m_parts.append(draftJsonText(key) + u':' + valueText);
    }
    void add(const QString &key, const QJsonValue &value) { add(key, draftJsonText(value)); }
    QString text() const { return u'{' + m_parts.join(u',') + u'}'; }

private:
    // The "key:value" pieces in the order of the add calls, which is the order of the written
    // keys. A key added twice would be written twice.
    QStringList m_parts;
};

// A number as it is, else its text read as a decimal with a point, else 0.
double draftNumber(const QJsonValue &value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (value.isString()) {
        bool ok = false;
        const double read = value.toString().trimmed().toDouble(&ok);
        return ok ? read : 0.0;
    }
    return 0.0;
}

QString draftLineText(const PurchaseLine &line) {
    DraftJsonObject object;
    object.add(QStringLiteral("id"), QJsonValue(line.id));
    object.add(QStringLiteral("material"), QJsonValue(line.material));
    // Without an id the key is left out, not written as null. The reader takes both as none.
    if (line.materialId) {
        object.add(QStringLiteral("material_id"), QJsonValue(*line.materialId));
    }
    object.add(QStringLiteral("quantity"), QJsonValue(line.quantity));
    object.add(QStringLiteral("unitPrice"), QJsonValue(line.unitPrice));
    object.add(QStringLiteral("saleUnitPrice"), QJsonValue(line.saleUnitPrice));
    return object.text();
}

}  // namespace

bool OfflinePurchaseDraft::isEmpty() const {
    // The local order number is not looked at: on its own, without the order's uuid, it does not
    // make a draft worth keeping.
    return lines.isEmpty() && !supplierId && !pagamentoId && !editingOrderUuid;
}

std::optional<qint64> offlineJsonInteger(const QJsonValue &value) {
    QString text;
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The cast cuts off the decimals, so a fraction no longer compares equal: 12.5 becomes 12
        // and gives none, while 12.0 passes.
        if (number != static_cast<double>(static_cast<qint64>(number))) {
            return std::nullopt;
        }
        text = QString::number(static_cast<qint64>(number));
    } else if (value.isString()) {
        text = value.toString().trimmed();
    } else {
        return std::nullopt;
    }
    bool ok = false;
    // Numbers and strings meet here. An empty text, one such as "12.5" and one beyond the 64-bit
    // range clear ok and give none.
    const qint64 read = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(read) : std::nullopt;
}

QString encodeOfflinePurchaseDraft(const OfflinePurchaseDraft &draft) {
    QStringList lines;
    lines.reserve(draft.lines.size());
    for (const PurchaseLine &line : draft.lines) {
        lines.append(draftLineText(line));
    }
    DraftJsonObject object;
    // The array is joined from finished objects, so it goes in through the raw text overload. With
    // no lines it is written as [].
    object.add(QStringLiteral("lines"), u'[' + lines.join(u',') + u']');
    if (draft.supplierId) {
        object.add(QStringLiteral("supplierId"), QJsonValue(*draft.supplierId));
    }
    if (draft.pagamentoId) {
        object.add(QStringLiteral("pagamentoId"), QJsonValue(*draft.pagamentoId));
    }
    if (draft.editingOrderUuid) {
        object.add(QStringLiteral("editingOrderUuid"), QJsonValue(*draft.editingOrderUuid));
    }
    if (draft.editingOrderLocalNumber) {
        object.add(QStringLiteral("editingOrderLocalNumber"), QJsonValue(*draft.editingOrderLocalNumber));
    }
    return object.text();
}

std::optional<OfflinePurchaseDraft> decodeOfflinePurchaseDraft(const QString &text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    OfflinePurchaseDraft draft;
    const QJsonValue lines = object.value(QStringLiteral("lines"));
    if (lines.isArray()) {
        for (const QJsonValue &element : lines.toArray()) {
            if (!element.isObject()) {
                continue;
            }
            const QJsonObject item = element.toObject();
            const QJsonValue materialValue = item.value(QStringLiteral("material"));
            const QString material = materialValue.isString() ? materialValue.toString() : QString();
            const double quantity = draftNumber(item.value(QStringLiteral("quantity")));
            // Written as a negated comparison so that NaN is dropped too; a test for quantity <= 0
            // would let it through.
            if (material.trimmed().isEmpty() || !(quantity > 0)) {
                continue;
            }
            PurchaseLine line;
            const QJsonValue id = item.value(QStringLiteral("id"));
            // A numeric id is kept as its text, so 5 becomes "5". With any other type, or no id,
            // the line gets a new one, since lines are found by id when edited or removed.
            line.id = id.isString() ? id.toString() : id.isDouble() ? draftJsonText(id) : crypto::uuidV4();
            line.material = material;
            line.quantity = quantity;
            line.unitPrice = draftNumber(item.value(QStringLiteral("unitPrice")));
            line.saleUnitPrice = draftNumber(item.value(QStringLiteral("saleUnitPrice")));
            line.materialId = offlineJsonInteger(item.value(QStringLiteral("material_id")));
            draft.lines.append(line);
        }
    }
    draft.supplierId = offlineJsonInteger(object.value(QStringLiteral("supplierId")));
    draft.pagamentoId = offlineJsonInteger(object.value(QStringLiteral("pagamentoId")));
    const QJsonValue uuid = object.value(QStringLiteral("editingOrderUuid"));
    // Only a JSON string is taken as the uuid; a number or null leaves the draft without one.
    if (uuid.isString()) {
        draft.editingOrderUuid = uuid.toString();
    }
    draft.editingOrderLocalNumber = offlineJsonInteger(object.value(QStringLiteral("editingOrderLocalNumber")));
    return draft;
}

}  // namespace qv
