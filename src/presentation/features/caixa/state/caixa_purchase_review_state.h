#pragma once

// The order's items as the cash desk reviews a purchase before paying it: the
// working items with the weight and price fields as typed, the snapshot they
// were loaded from, the checks before a review is sent, the change lines the
// cashier confirms, the items sent to the service and how a reviewed payment
// is taken back into the payment lookup. No widget: the order card and the
// materials sheet draw it and write the typed texts into it.
//
// Every number typed is read as every typed number of the program is
// ("1.234,56" is 1234.56, "1.500" is 1500): a weight in kg with up to 3
// decimals, a unit price with up to 4, neither with a sign or an exponent. A
// field that does not read is an error of its own ("Valor inválido em
// <campo>.") that blocks applying the review and the payment. Texts the state
// writes into fields use the decimal comma, so they read back as written.
#include "domain/entities/caixa_payment_lookup.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

inline constexpr int kCaixaReviewQtyDecimals = 3;
inline constexpr int kCaixaReviewPriceDecimals = 4;

struct CaixaPurchaseReviewTexts {
    static inline const QString kNoChange = QStringLiteral("Altere algum item antes de aplicar a revisão.");
    static inline const QString kReasonTooShort = QStringLiteral("Informe o motivo da revisão (mín. 5 caracteres).");
    static inline const QString kNoItems =
        QStringLiteral("O pedido precisa ter ao menos um material. Não é possível excluir todos.");
    static inline const QString kOnlyMaterial = QStringLiteral("Não é possível excluir o único material do pedido.");
    static inline const QString kMaterialIncomplete = QStringLiteral("Informe material, quantidade e preço.");
    static inline const QString kApplyFailed = QStringLiteral("Nao foi possivel aplicar a revisao.");
    static inline const QString kApplied = QStringLiteral("Revisão da compra aplicada com sucesso.");
    static inline const QString kPaymentMissing =
        QStringLiteral("Revisão gravada, mas o pagamento atualizado não veio. Feche e abra o pagamento de novo.");
    static inline const QString kWeightLabel = QStringLiteral("Peso (kg)");
    static inline const QString kPriceLabel = QStringLiteral("Preço unitário");
};

// One working item: the record as loaded (or as changed by a replacement) and
// its two fields as the cashier typed them.
struct CaixaReviewItem {
    CaixaPaymentItem record;
    QString unidade;        // the unit label ("kg" when the record has none)
    QString materialAntes;  // the first material of a replaced row; empty otherwise
    QString qtyText;        // weight field (net kg)
    QString priceText;      // unit price field

    bool operator==(const CaixaReviewItem &other) const = default;
};

// One line of the review's confirmation.
struct CaixaReviewChangeLine {
    QString material;
    std::optional<QString> previousMaterial;  // only when the material changed
    double weightBefore = 0;
    double weightAfter = 0;
    double priceBefore = 0;
    double priceAfter = 0;
    bool weightChanged = false;
    bool priceChanged = false;
    bool added = false;

    bool operator==(const CaixaReviewChangeLine &other) const = default;
};

// A material chosen in the add or replace form.
struct CaixaReviewMaterialChoice {
    QString materialId;  // the catalogue's id as text
    QString name;
    double salePrice = 0;
    QString qtyText;
    QString priceText;
};

class CaixaPurchaseReviewState {
public:
    // Takes the items of the lookup as the working items and the snapshot;
    // `valorOriginal` is the order total the items fall back to.
    void load(const CaixaPaymentLookup &lookup, double valorOriginal);

    const QList<CaixaReviewItem> &items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    const QList<CaixaPaymentItem> &snapshot() const { return m_snapshot; }
    double valorOriginal() const { return m_valorOriginal; }
    bool modoRestrito() const { return m_modoRestrito; }

    // The field texts; an edit sets the review as changed.
    void setQtyText(int index, const QString &text);
    void setPriceText(int index, const QString &text);

    double itemQty(int index) const;
    double itemUnitPrice(int index) const;
    double itemTotal(int index) const;
    double itemsTotalSum() const;
    std::optional<double> itemDescontoPeso(int index) const;
    std::optional<QString> itemTipoDesconto(int index) const;
    std::optional<double> itemPesoBruto(int index) const;
    // "Valor inválido em Peso (kg) de COBRE." for the first field that does
    // not read; none when every field reads (a blank field reads as 0).
    std::optional<QString> fieldError() const;

    bool precosDivergemTabela(bool lookupFlag) const;

    // Editing row, review changed, applying, error, reason.
    std::optional<int> editingRow() const { return m_editingRow; }
    void toggleEditingRow(int index);
    void clearEditingRow() { m_editingRow.reset(); }
    bool dirty() const { return m_dirty; }
    bool reviewing() const { return m_reviewing; }
    void setReviewing(bool reviewing) { m_reviewing = reviewing; }
    const std::optional<QString> &reviewError() const { return m_reviewError; }
    void setReviewError(std::optional<QString> error) { m_reviewError = std::move(error); }
    const QString &reason() const { return m_reason; }
    void setReason(const QString &reason) { m_reason = reason; }

    // False (with the review error set) when the row is the only material.
    bool removeItem(int index);
    // Adds or replaces a material; false with "Informe material, quantidade e
    // preço." when the choice does not make a row. Field texts of the other
    // rows are kept as typed.
    bool addMaterial(const CaixaReviewMaterialChoice &choice);
    bool replaceMaterial(int index, const CaixaReviewMaterialChoice &choice);

    // The checks before a review is sent; the first failure.
    std::optional<QString> validateItems() const;
    // The reason to send or the error that stops applying (no change, short
    // reason, a field that does not read, an item check).
    std::optional<QString> checkBeforeApply() const;

    QList<CaixaReviewChangeLine> changeLines() const;
    QStringList removedMaterials() const;
    double totalBefore() const;
    double totalAfter() const;

    QList<QJsonObject> buildReviewItemsPayload() const;
    double expectedTotal() const;
    QList<qint64> expectedItemIds() const;

    // One key per review decision (the same items and reason): a retry of the
    // same review after a failure sends the same key, a changed one a new key.
    QString idempotencyKeyFor(const QList<QJsonObject> &payload, const QString &reason);

    // Takes the reviewed payment: items, flag and table into `target` (the
    // dialog's lookup), the working items, snapshot and fields rebuilt, the
    // review unchanged again. Returns the new order total.
    double applyReviewedPayment(const CaixaPaymentLookup &reviewed, CaixaPaymentLookup &target);

    // Whether a typed weight or price reads (a blank one reads as 0).
    static bool qtyReads(const QString &text);
    static bool priceReads(const QString &text);
    // "120,000" and "500,00" (empty for a price not above 0).
    static QString formatQtyInput(double value);
    static QString formatPriceInput(double value);
    // The order total of a reviewed payment: its final value, else its value,
    // else the current one.
    static double reviewedValorOriginal(const CaixaPaymentLookup &reviewed, double current);

private:
    void rebuildFields(const QList<CaixaReviewItem> &previous);

    QList<CaixaReviewItem> m_items;
    QList<CaixaPaymentItem> m_snapshot;
    double m_valorOriginal = 0;
    double m_itemsTotalOriginal = 0;
    bool m_modoRestrito = false;
    std::optional<int> m_editingRow;
    bool m_dirty = false;
    bool m_reviewing = false;
    std::optional<QString> m_reviewError;
    QString m_reason;
    qint64 m_newItemSeq = 0;
    QString m_keyFingerprint;
    QString m_key;
};

}  // namespace qv
