#pragma once

// The rules of the screen's bulk price dialogs that need no widget: how a
// typed price is read, how the sale-price list starts and is checked, and the
// texts those dialogs share (the table's own ones are PriceTableTexts').
//
// A typed price is read with the system's number notation ("1.234,56",
// "12,5", "1.500"). An empty field keeps the price it started from; a text
// that is not a number is refused and named, never taken for the old price or
// for 0.
#include "domain/entities/material_item.h"

#include <QList>
#include <QString>

#include <optional>

namespace qv {

struct MaterialBulkPriceTexts {
    // Sale-price list.
    static inline const QString saleListTitle = QStringLiteral("Preços de venda");
    static inline const QString saleListSubtitle =
        QStringLiteral("Altere os preços de venda desejados e clique em Salvar para atualizar em lote.");
    static inline const QString saleListField = QStringLiteral("Venda");
    static inline const QString saleListEmpty = QStringLiteral("Nenhum material disponível para editar venda.");
    static inline const QString saleListUnchanged = QStringLiteral("Nenhum preço de venda foi alterado.");
    static inline const QString saleListPartialTitle = QStringLiteral("Preços atualizados (parcial)");
    static inline const QString saleListDoneTitle = QStringLiteral("Preços de venda atualizados");

    // Default-table prices of one material.
    static inline const QString alterTitle = QStringLiteral("Preços padrão compra");
    static inline const QString purchaseField = QStringLiteral("Valor de compra");
    static inline const QString saleField = QStringLiteral("Valor de venda");
    static inline const QString purchaseAboveSale =
        QStringLiteral("Valor de compra não pode ser maior que o valor de venda.");
    static inline const QString purchaseInvalid = QStringLiteral("Valor de compra inválido.");
    static inline const QString saleInvalid = QStringLiteral("Valor de venda inválido.");
    static inline const QString alterFailed = QStringLiteral("Falha ao atualizar preços.");
    static inline const QString alterDoneTitle = QStringLiteral("Preços atualizados");

    // Purchase price of one material in a named table.
    static inline const QString tableField = QStringLiteral("Valor de compra (tabela)");
    static inline const QString tableEditSale = QStringLiteral("Editar venda do catálogo");
    static inline const QString tableFailed = QStringLiteral("Não foi possível atualizar o preço.");
    static inline const QString tableDoneTitle = QStringLiteral("Preço da tabela atualizado");

    static inline const QString cancel = QStringLiteral("Cancelar");
    static inline const QString save = QStringLiteral("Salvar");

    // "Preço de venda inválido para 07."
    static QString saleListInvalid(const MaterialItem &material);
    // "Venda de 07 não pode ser menor que a compra (R$ 10,00)."
    static QString saleListBelowPurchase(const MaterialItem &material, double purchase);
    // "Atualização parcial: 2 sucesso(s), 1 falha(s)."
    static QString saleListPartial(qsizetype successes, qsizetype failures);
    // The note above a named table's field, with the catalogue sale price.
    static QString tableNote(double salePrice);
};

// A price as the sale-price list starts it: two decimals after a comma and no
// thousands separator ("1234,50"); empty for 0.
QString saleListPriceText(double value);

// A typed price: the starting price for an empty field, none for a text that
// is not a number (an exponent, more than four decimals). A negative number is returned as typed for the caller to
// refuse.
std::optional<double> readTypedPrice(const QString &text, double start);

// The sale-price list's order: by name, letter case aside; equal names keep
// their order.
QList<MaterialItem> sortedForSaleList(QList<MaterialItem> materials);

// One row of the sale-price list as it is checked before a save.
struct SaleListRow {
    MaterialItem material;
    double purchase = 0;  // the price the screen shows for the active table
    QString text;         // as typed
};

// The message of the first row that may not be saved, in list order (a text
// that is not a number or a negative price, or a sale price below the
// purchase price, for a changed row); empty when every row may be saved.
QString checkSaleList(const QList<SaleListRow> &rows);

// The prices of the rows as they would be saved (a row that may not be saved
// keeps its material's sale price).
QList<double> saleListPrices(const QList<SaleListRow> &rows);

}  // namespace qv
