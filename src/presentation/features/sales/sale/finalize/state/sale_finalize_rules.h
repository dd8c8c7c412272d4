#pragma once

#include "domain/entities/material_item.h"
#include "domain/entities/sale_line.h"
#include "presentation/features/sales/state/sales_state.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// What to do with the receipt of a finalized sale.
enum class SaleReceiptAction { print, preview, none };

// "print", "preview", "none".
QString saleReceiptActionName(SaleReceiptAction action);

// The answer of the sale confirmation.
struct SaleConfirmResult {
    QDateTime saleDateTime;
    bool isPermuta = false;
    SaleReceiptAction receiptAction = SaleReceiptAction::preview;
    // Only with "Venda a prazo".
    std::optional<QDate> dueDate;
    // Only for an exchange, at least 1.
    std::optional<int> permutaDays;
    // The receipt setting asks every time: the chosen action is remembered.
    bool rememberReceiptAction = false;

    bool operator==(const SaleConfirmResult &other) const = default;
};

// The values of the confirmation while it is open, and what "Confirmar" may
// do with them.
struct SaleConfirmValues {
    inline static const QString kDaysError = QStringLiteral("Informe um prazo de pelo menos 1 dia.");

    QDateTime saleDateTime;
    bool isPermuta = false;
    bool onTerm = false;  // "Venda a prazo"
    std::optional<QDateTime> dueDate;
    int permutaDays = 30;
    std::optional<QString> daysError;
    std::optional<QString> dueDateError;
    SaleReceiptAction receiptAction = SaleReceiptAction::preview;
    bool askReceipt = false;

    // The days field changed: a whole number of at least 1, else the error
    // (the days keep their last valid value).
    void setDaysText(const QString &text);
    void setPermuta(bool permuta);
    // Ticking sets the due date (when none) to the default exchange due date
    // of the sale's day; unticking drops it.
    void setOnTerm(bool onTerm);
    void setSaleDateTime(const QDateTime &when);
    void setDueDate(const QDate &day);
    void revalidateDueDate();
    bool canConfirm() const;
    // The answer of "Confirmar"; none while it may not confirm.
    std::optional<SaleConfirmResult> result() const;
};

// How the receipt is handled after a sale, from the receipt setting and the
// last action remembered: "perguntar" asks (starting at the last one, preview
// when unknown), "imprimir" prints, anything else gives none.
struct SaleReceiptChoice {
    SaleReceiptAction action = SaleReceiptAction::none;
    bool ask = false;
};
SaleReceiptChoice saleReceiptChoice(const QString &setting, const std::optional<QString> &lastAction);

// A line whose unit price is not the catalogue's sale price.
struct SalePriceDivergence {
    QString material;
    double informado = 0;
    double tabela = 0;

    bool operator==(const SalePriceDivergence &other) const = default;
};

// The catalogue material of a line: by id, else by name ignoring case.
std::optional<MaterialItem> resolveMaterialForSaleLine(const SalesState &state, const SaleLine &line);
// The lines more than 0.009 away from their catalogue sale price, in order;
// materials without a sale price never diverge.
QList<SalePriceDivergence> collectSalePriceDivergences(const SalesState &state);
// The detail rows: the first ten, then "- ... e mais N item(ns)".
QStringList saleDivergenceRows(const QList<SalePriceDivergence> &divergences);

// Whether the finalize checklist is asked: switched on, and 6 lines or more,
// or 4 or 5 with a client.
bool requiresSaleFinalizeChecklist(bool enabled, const SalesState &state);

// One warning of the service about a material without enough stock.
struct SaleStockWarning {
    QString material;
    double missing = 0;
    std::optional<qint64> materialId;

    bool operator==(const SaleStockWarning &other) const = default;
};
// The "warnings" of the service's answer; an empty list without any.
QList<SaleStockWarning> saleStockWarnings(const QJsonObject &response);
// "- Cobre: falta 3.50", one line per warning.
QString saleStockWarningDetails(const QList<SaleStockWarning> &warnings);

// The closing message of a stored sale before the receipt's sentence.
QString saleStoredMessage(qint64 orderNumber, bool isPermuta, const std::optional<QString> &legacyCode);
// The same after the sale went through with negative stock.
QString saleStoredNegativeStockMessage(qint64 orderNumber, const std::optional<QString> &legacyCode);
// What a receipt that failed after the sale was stored reads.
QString saleStoredReceiptFailedMessage(qint64 orderNumber, const QString &failure);

}  // namespace qv
