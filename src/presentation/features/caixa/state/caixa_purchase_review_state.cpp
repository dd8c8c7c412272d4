/*
 * Holds the working rows of a purchase review beside the snapshot they were loaded from, and
 * derives checks, change lines and the payload from the two. load() fills both; edits then change
 * the field texts and mark the review dirty. Weights, prices and totals are read again from those
 * texts at each call, not from the quantity and unit price in the record. A text that does not
 * read counts as 0 there, so checkBeforeApply() has to pass before the payload is built.
 * applyReviewedPayment() closes the round by loading the reviewed payment as the new starting
 * point.
 */
#include "presentation/features/caixa/state/caixa_purchase_review_state.h"

#include "core/utils/idempotency_key.h"
#include "core/utils/money_cents.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

// Rounded to cents through the 2-decimal text, as the service rounds.
double round2(double value) { return QString::number(value, 'f', 2).toDouble(); }

// A field's text: blank reads as 0, anything else by the field's rule.
std::optional<double> readField(const TypedNumber &read) {
    // A blank field and an unreadable one must stay apart: the first gives 0, the second no value,
    // which fieldError() reports.
    if (read.blank()) {
        return 0.0;
    }
    return read.value();
}

std::optional<double> readQty(const QString &text) { return readField(readQuantity(text, kCaixaReviewQtyDecimals)); }

std::optional<double> readPrice(const QString &text) {
    return readField(readUnitPrice(text, kCaixaReviewPriceDecimals));
}

double sumItemsTotal(const QList<CaixaPaymentItem> &items, double fallback) {
    if (items.isEmpty()) {
        return fallback;
    }
    double sum = 0;
    for (const CaixaPaymentItem &item : items) {
        sum += item.total;
    }
    // Items whose totals add up to less than a cent are taken as carrying no totals, and the
    // fallback, the order total in load(), stands in.
    return sum > 0.009 ? round2(sum) : fallback;
}

QString itemName(const CaixaReviewItem &item, int position) {
    const QString name = item.record.material.trimmed();
    return name.isEmpty() ? u"Item "_s + QString::number(position) : name;
}

QString quoted(const QString &name) { return u"\""_s + name + u"\""_s; }

}  // namespace

bool CaixaPurchaseReviewState::qtyReads(const QString &text) { return readQty(text).has_value(); }

bool CaixaPurchaseReviewState::priceReads(const QString &text) { return readPrice(text).has_value(); }

QString CaixaPurchaseReviewState::formatQtyInput(double value) {
    return decimalEditText(value, kCaixaReviewQtyDecimals, QuantityDecimals::fixed);
}

QString CaixaPurchaseReviewState::formatPriceInput(double value) {
    // Written as a negation so that NaN is refused as well as zero and negatives. The empty text
    // reads back as 0.
    if (!(value > 0) || !std::isfinite(value)) {
        return QString();
    }
    return unitPriceEditText(value, 2);
}

double CaixaPurchaseReviewState::reviewedValorOriginal(const CaixaPaymentLookup &reviewed, double current) {
    Q_UNUSED(current);
    // The normalised record's final value already falls back to its value.
    return reviewed.valorFinal;
}

// Starts the review afresh: texts, editing row, error, reason and dirty flag are reset. The
// reviewing flag, the counter of added rows and the idempotency key are left as they are.
void CaixaPurchaseReviewState::load(const CaixaPaymentLookup &lookup, double valorOriginal) {
    m_modoRestrito = lookup.modoRestrito;
    m_valorOriginal = valorOriginal;
    m_snapshot = lookup.items;
    m_items.clear();
    m_items.reserve(lookup.items.size());
    for (const CaixaPaymentItem &record : lookup.items) {
        m_items.append(CaixaReviewItem{.record = record, .unidade = u"kg"_s, .materialAntes = {}, .qtyText = {},
                                       .priceText = {}});
    }
    // With no previous rows, each field text is written from its record.
    rebuildFields({});
    // Taken from the totals in the loaded items, not from weight times price, and kept unchanged
    // through later edits as the "before" figure.
    m_itemsTotalOriginal = sumItemsTotal(m_snapshot, valorOriginal);
    m_dirty = false;
    m_editingRow.reset();
    m_reviewError.reset();
    m_reason.clear();
}

// Rows are matched by id, so a row without an id, or with id 0, gets its texts from the record.
// Added rows have negative ids and can match. The hash points into the previous list, which must
// stay alive and unmodified until the loop ends.
void CaixaPurchaseReviewState::rebuildFields(const QList<CaixaReviewItem> &previous) {
    // Rows that were already there keep what the cashier typed into them.
    QHash<qint64, const CaixaReviewItem *> typed;
    for (const CaixaReviewItem &item : previous) {
        if (item.record.id && *item.record.id != 0) {
            typed.insert(*item.record.id, &item);
        }
    }
    for (CaixaReviewItem &item : m_items) {
        const CaixaReviewItem *old = item.record.id ? typed.value(*item.record.id, nullptr) : nullptr;
        if (old) {
            item.qtyText = old->qtyText;
            item.priceText = old->priceText;
        } else {
            item.qtyText = formatQtyInput(item.record.quantity);
            item.priceText = formatPriceInput(item.record.unitPrice);
        }
    }
}

// Stores the text unchecked, so a half-typed number is kept as it is; fieldError() judges it
// later. Typing the old value back does not clear the dirty flag. An index out of range is
// ignored.
void CaixaPurchaseReviewState::setQtyText(int index, const QString &text) {
    if (index < 0 || index >= count()) {
        return;
    }
    m_items[index].qtyText = text;
    m_dirty = true;
}

void CaixaPurchaseReviewState::setPriceText(int index, const QString &text) {
    if (index < 0 || index >= count()) {
        return;
    }
    m_items[index].priceText = text;
    m_dirty = true;
}

// The index must be valid here, unlike in the setters. An unreadable text gives 0, the same as a
// blank one, so a caller that must tell them apart needs fieldError().
double CaixaPurchaseReviewState::itemQty(int index) const { return readQty(m_items.at(index).qtyText).value_or(0); }

double CaixaPurchaseReviewState::itemUnitPrice(int index) const {
    return readPrice(m_items.at(index).priceText).value_or(0);
}

// Left unrounded. totalAfter() rounds the whole sum and the payload rounds each row: three rows of
// 0,334 kg at 1,00 sum to 1.002, shown as 1.00, while each row is sent as 0.33.
double CaixaPurchaseReviewState::itemTotal(int index) const { return itemQty(index) * itemUnitPrice(index); }

double CaixaPurchaseReviewState::itemsTotalSum() const {
    double sum = 0;
    for (int i = 0; i < count(); ++i) {
        sum += itemTotal(i);
    }
    return sum;
}

// A discount of zero or less counts as none, which also leaves the row without a gross weight.
std::optional<double> CaixaPurchaseReviewState::itemDescontoPeso(int index) const {
    const std::optional<double> discount = m_items.at(index).record.descontoPeso;
    if (discount && *discount > 0) {
        return discount;
    }
    return std::nullopt;
}

std::optional<QString> CaixaPurchaseReviewState::itemTipoDesconto(int index) const {
    const QString kind = m_items.at(index).record.tipoDesconto.value_or(QString()).trimmed();
    return kind.isEmpty() ? std::nullopt : std::optional<QString>(kind);
}

// The gross weight follows the typed net weight: 40 kg typed with a discount of 2.5 gives 42.5.
std::optional<double> CaixaPurchaseReviewState::itemPesoBruto(int index) const {
    const std::optional<double> discount = itemDescontoPeso(index);
    if (!discount) {
        return std::nullopt;
    }
    return itemQty(index) + *discount;
}

// Reads the raw texts again because itemQty() and itemUnitPrice() turn an unreadable one into 0.
// Rows are checked in order, weight before price.
std::optional<QString> CaixaPurchaseReviewState::fieldError() const {
    for (int i = 0; i < count(); ++i) {
        const CaixaReviewItem &item = m_items.at(i);
        const QString name = itemName(item, i + 1);
        if (!readQty(item.qtyText)) {
            return u"Valor inválido em "_s + CaixaPurchaseReviewTexts::kWeightLabel + u" de "_s + name + u"."_s;
        }
        if (!readPrice(item.priceText)) {
            return u"Valor inválido em "_s + CaixaPurchaseReviewTexts::kPriceLabel + u" de "_s + name + u"."_s;
        }
    }
    return std::nullopt;
}

// The row flags come from the records; a price typed into a field does not change them.
bool CaixaPurchaseReviewState::precosDivergemTabela(bool lookupFlag) const {
    if (lookupFlag) {
        return true;
    }
    for (const CaixaReviewItem &item : m_items) {
        if (item.record.precoDiverge) {
            return true;
        }
    }
    return false;
}

void CaixaPurchaseReviewState::toggleEditingRow(int index) {
    // With no row open this comparison is false for each index, so the first call opens a row and
    // a second call with the same index closes it. An index out of range leaves the open row
    // alone.
    if (m_editingRow == index) {
        m_editingRow.reset();
    } else if (index >= 0 && index < count()) {
        m_editingRow = index;
    }
}

bool CaixaPurchaseReviewState::removeItem(int index) {
    // Refused without an error text while a review is being applied, so the rows cannot shrink
    // under it.
    if (m_reviewing || index < 0 || index >= count()) {
        return false;
    }
    if (count() == 1) {
        m_reviewError = CaixaPurchaseReviewTexts::kOnlyMaterial;
        return false;
    }
    // The editing row is a position, so it has to follow its material: with row 3 open, removing
    // row 1 moves it to 2.
    if (m_editingRow) {
        if (*m_editingRow == index) {
            m_editingRow.reset();
        } else if (*m_editingRow > index) {
            m_editingRow = *m_editingRow - 1;
        }
    }
    m_items.removeAt(index);
    m_dirty = true;
    m_reviewError.reset();
    return true;
}

bool CaixaPurchaseReviewState::addMaterial(const CaixaReviewMaterialChoice &choice) {
    bool idOk = false;
    const qint64 materialId = choice.materialId.trimmed().toLongLong(&idOk);
    const std::optional<double> qty = readQty(choice.qtyText);
    const std::optional<double> price = readPrice(choice.priceText);
    // A blank weight reads as 0 and is refused, while a blank price reads as 0 and is accepted.
    // The negated test on the weight would stop NaN too.
    if (!idOk || materialId <= 0 || !qty || !price || !(*qty > 0) || *price < 0) {
        m_reviewError = CaixaPurchaseReviewTexts::kMaterialIncomplete;
        return false;
    }
    // Added rows get -1, -2 and so on. Positive ids mark rows that came with the order, so
    // changeLines(), removedMaterials() and expectedItemIds() can tell the two kinds apart by
    // sign. load() does not reset the counter, so this object does not hand out the same id twice.
    --m_newItemSeq;
    CaixaPaymentItem record;
    record.id = m_newItemSeq;
    record.materialId = materialId;
    record.material = choice.name;
    record.quantity = *qty;
    record.unitPrice = *price;
    record.saleUnitPrice = choice.salePrice;
    // The texts are written anew from the numbers read, so a weight typed as "12" shows as
    // "12,000".
    m_items.append(CaixaReviewItem{.record = record,
                                   .unidade = u"kg"_s,
                                   .materialAntes = {},
                                   .qtyText = formatQtyInput(*qty),
                                   .priceText = formatPriceInput(*price)});
    m_dirty = true;
    m_reviewError.reset();
    return true;
}

bool CaixaPurchaseReviewState::replaceMaterial(int index, const CaixaReviewMaterialChoice &choice) {
    if (index < 0 || index >= count()) {
        return addMaterial(choice);
    }
    bool idOk = false;
    const qint64 materialId = choice.materialId.trimmed().toLongLong(&idOk);
    const std::optional<double> qty = readQty(choice.qtyText);
    const std::optional<double> price = readPrice(choice.priceText);
    if (!idOk || materialId <= 0 || !qty || !price || !(*qty > 0) || *price < 0) {
        m_reviewError = CaixaPurchaseReviewTexts::kMaterialIncomplete;
        return false;
    }
    CaixaReviewItem &item = m_items[index];
    // Only the first replacement stores the old name. COBRE replaced by LATAO and then by ZINCO
    // still has COBRE here, the name the order was loaded with.
    if (item.materialAntes.trimmed().isEmpty()) {
        item.materialAntes = item.record.material;
    }
    // The record keeps its id, so the row is still compared with its snapshot item and shows as
    // changed, not as one removed and one added. The new weight goes into the field text alone.
    item.record.materialId = materialId;
    item.record.material = choice.name;
    item.record.unitPrice = *price;
    item.record.saleUnitPrice = choice.salePrice;
    item.qtyText = formatQtyInput(*qty);
    item.priceText = formatPriceInput(*price);
    m_dirty = true;
    m_reviewError.reset();
    return true;
}

// Expects fieldError() to have passed: an unreadable price would count as 0 and get through, since
// a price of 0 is allowed. A missing material id counts as 0 and is refused.
std::optional<QString> CaixaPurchaseReviewState::validateItems() const {
    if (m_items.isEmpty()) {
        return CaixaPurchaseReviewTexts::kNoItems;
    }
    for (int i = 0; i < count(); ++i) {
        const CaixaReviewItem &item = m_items.at(i);
        const QString name = quoted(item.record.material);
        if (!(itemQty(i) > 0)) {
            return u"Quantidade inválida no item "_s + name + u"."_s;
        }
        if (itemUnitPrice(i) < 0) {
            return u"Preço unitário inválido no item "_s + name + u"."_s;
        }
        if (item.record.materialId.value_or(0) < 1) {
            return u"Material inválido no item "_s + name + u"."_s;
        }
    }
    return std::nullopt;
}

// The order decides which message the cashier sees first. Field texts are checked before the item
// rules, because those work on numbers in which an unreadable text is already 0.
std::optional<QString> CaixaPurchaseReviewState::checkBeforeApply() const {
    if (!m_dirty) {
        return CaixaPurchaseReviewTexts::kNoChange;
    }
    // Blanks around the reason do not count towards the five characters.
    if (m_reason.trimmed().size() < 5) {
        return CaixaPurchaseReviewTexts::kReasonTooShort;
    }
    if (std::optional<QString> error = fieldError()) {
        return error;
    }
    return validateItems();
}

// Walks the working rows, so removed items do not appear here; removedMaterials() lists them. A
// row with no visible change gives no line, even when the review is dirty.
QList<CaixaReviewChangeLine> CaixaPurchaseReviewState::changeLines() const {
    // Points into the snapshot, which does not change during this method.
    QHash<qint64, const CaixaPaymentItem *> byId;
    for (const CaixaPaymentItem &record : m_snapshot) {
        if (record.id && *record.id > 0) {
            byId.insert(*record.id, &record);
        }
    }
    QList<CaixaReviewChangeLine> lines;
    for (int i = 0; i < count(); ++i) {
        const CaixaReviewItem &item = m_items.at(i);
        const qint64 id = item.record.id.value_or(0);
        const CaixaPaymentItem *before = id > 0 ? byId.value(id, nullptr) : nullptr;
        QString name = item.record.material.trimmed();
        // A nameless row borrows the snapshot's name and falls back to its position, counted from
        // 1.
        if (name.isEmpty() && before) {
            name = before->material.trimmed();
        }
        if (name.isEmpty()) {
            name = u"Item "_s + QString::number(i + 1);
        }
        CaixaReviewChangeLine line{.material = name,
                                   .previousMaterial = std::nullopt,
                                   .weightBefore = 0,
                                   .weightAfter = itemQty(i),
                                   .priceBefore = 0,
                                   .priceAfter = itemUnitPrice(i)};
        // Without a snapshot item there is nothing to compare, so the "before" figures stay 0 and
        // the changed flags stay false; the added flag alone marks the line.
        if (!before) {
            line.added = true;
            lines.append(line);
            continue;
        }
        line.weightBefore = before->quantity;
        line.priceBefore = before->unitPrice;
        // A hair above each threshold, so that 40,009 against 40 (0.00900000000000034
        // in binary) is no change, as it reads.
        line.weightChanged = std::abs(line.weightAfter - line.weightBefore) > 0.0005 + 1e-9;
        // One cent is a change (0.01 is above 0.009), but 10,005 against 10,00 is not, as the
        // difference is 0.005.
        line.priceChanged = std::abs(line.priceAfter - line.priceBefore) > 0.009 + 1e-9;
        const QString previous = item.materialAntes.trimmed();
        // A row replaced and then set back to its first material has equal names here and is not
        // reported as a material change.
        const bool materialChanged = !previous.isEmpty() && previous != item.record.material.trimmed();
        if (materialChanged) {
            line.previousMaterial = previous;
        }
        if (line.weightChanged || line.priceChanged || materialChanged) {
            lines.append(line);
        }
    }
    return lines;
}

QStringList CaixaPurchaseReviewState::removedMaterials() const {
    // Ids still present among the working rows; a snapshot item whose id is missing from this set
    // was removed. A replaced row keeps its id and so does not count as removed.
    QSet<qint64> kept;
    for (const CaixaReviewItem &item : m_items) {
        if (item.record.id && *item.record.id > 0) {
            kept.insert(*item.record.id);
        }
    }
    QStringList names;
    for (const CaixaPaymentItem &record : m_snapshot) {
        if (!record.id || *record.id <= 0 || kept.contains(*record.id)) {
            continue;
        }
        const QString name = record.material.trimmed();
        // Uses the id, not a position as changeLines() does, because a removed item no longer has
        // a row.
        names.append(name.isEmpty() ? u"Item "_s + QString::number(*record.id) : name);
    }
    return names;
}

double CaixaPurchaseReviewState::totalBefore() const {
    return m_itemsTotalOriginal > 0.009 ? m_itemsTotalOriginal : 0;
}

double CaixaPurchaseReviewState::totalAfter() const { return round2(itemsTotalSum()); }

// Builds one object per working row from the typed texts. Unreadable texts would be sent as 0,
// which is why checkBeforeApply() comes first.
QList<QJsonObject> CaixaPurchaseReviewState::buildReviewItemsPayload() const {
    QList<QJsonObject> out;
    out.reserve(m_items.size());
    for (int i = 0; i < count(); ++i) {
        const CaixaReviewItem &item = m_items.at(i);
        const double qty = itemQty(i);
        const double price = itemUnitPrice(i);
        // An absent id is sent as an explicit null and an added row with its negative id. The
        // total is rounded per row: 1.234 kg at 10.50 is 12.957 and goes out as 12.96.
        QJsonObject row{
            {u"id"_s, item.record.id ? QJsonValue(*item.record.id) : QJsonValue(QJsonValue::Null)},
            {u"material_id"_s,
             item.record.materialId ? QJsonValue(*item.record.materialId) : QJsonValue(QJsonValue::Null)},
            {u"quantity"_s, qty},
            {u"unitPrice"_s, price},
            {u"total"_s, round2(qty * price)},
        };
        if (item.record.saleUnitPrice != 0) {
            row.insert(u"saleUnitPrice"_s, item.record.saleUnitPrice);
        }
        const std::optional<double> discount = itemDescontoPeso(i);
        const std::optional<QString> kind = itemTipoDesconto(i);
        // The three discount fields go together or not at all: a discount without a kind, or a
        // kind without a discount, adds nothing. The gross weight is worked out again from the
        // typed weight.
        if (discount && kind) {
            row.insert(u"descontoPeso"_s, *discount);
            row.insert(u"pesoBruto"_s, qty + *discount);
            row.insert(u"tipoDesconto"_s, *kind);
        }
        const QString antes = item.materialAntes.trimmed();
        if (!antes.isEmpty()) {
            row.insert(u"materialAntes"_s, antes);
        }
        out.append(row);
    }
    return out;
}

// The total as loaded, whatever has been edited since. Together with expectedItemIds() it
// describes the order the review started from.
double CaixaPurchaseReviewState::expectedTotal() const { return m_itemsTotalOriginal; }

QList<qint64> CaixaPurchaseReviewState::expectedItemIds() const {
    QList<qint64> ids;
    for (const CaixaPaymentItem &record : m_snapshot) {
        // Read from the snapshot, so rows removed in the review are still listed and added ones
        // are not.
        if (record.id && *record.id >= 1) {
            ids.append(*record.id);
        }
    }
    return ids;
}

QString CaixaPurchaseReviewState::idempotencyKeyFor(const QList<QJsonObject> &payload, const QString &reason) {
    QJsonArray rows;
    for (const QJsonObject &row : payload) {
        rows.append(row);
    }
    // QJsonObject keeps its keys sorted, so equal rows give equal text. Compact JSON escapes line
    // breaks inside strings, so the first line break always separates rows from reason. Row order
    // matters, blanks around the reason do not.
    const QString fingerprint =
        QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact)) + u'\n' + reason.trimmed();
    // Only the latest fingerprint is remembered: going from review A to B and back to A makes a
    // third key, not the first one again.
    if (m_key.isEmpty() || fingerprint != m_keyFingerprint) {
        m_key = IdempotencyKey::create();
        m_keyFingerprint = fingerprint;
    }
    return m_key;
}

// Copies items, price flags and table name into the target but not the order total, which the
// caller gets as the return value.
double CaixaPurchaseReviewState::applyReviewedPayment(const CaixaPaymentLookup &reviewed, CaixaPaymentLookup &target) {
    target.items = reviewed.items;
    target.precosDivergemTabela = reviewed.precosDivergemTabela;
    // An empty table name in the reviewed payment leaves the name the target already had.
    if (!reviewed.tabelaPrecosNome.isEmpty()) {
        target.tabelaPrecosNome = reviewed.tabelaPrecosNome;
    }
    target.modoRestrito = reviewed.modoRestrito;
    const double valorOriginal = reviewedValorOriginal(reviewed, m_valorOriginal);
    // Replaces the working rows and the snapshot together, so the next change lines compare
    // against the reviewed items. The typed texts and the reason are dropped here.
    load(reviewed, valorOriginal);
    // The next review is a new decision.
    m_key.clear();
    m_keyFingerprint.clear();
    return valorOriginal;
}

}  // namespace qv
