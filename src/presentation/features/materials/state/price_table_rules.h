#pragma once

// The rules of saving a price table, apart from the screen: which typed
// prices are changes, which change breaks the catalogue's sale price, how a
// price key finds its material and its label, the summary of what changed,
// and when a new table's name is already taken.
//
// A price key is a material's id when it has one, else its code (see
// MaterialsScreen::materialPriceKey); the keys handed in here are trimmed
// before they are compared.
#include "domain/entities/material_item.h"
#include "presentation/features/materials/state/material_price_rules.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

struct PriceTableTexts {
    static inline const QString editTable = QStringLiteral("Editar tabela");
    static inline const QString newTable = QStringLiteral("Nova tabela");
    static inline const QString purchaseKind = QStringLiteral("Compra");
    static inline const QString saveFailed = QStringLiteral("Não foi possível salvar a tabela de preços.");
    static inline const QString aboveSale = QStringLiteral(
        "A compra desta tabela não pode ser maior que a venda do catálogo. Ajuste a venda no catálogo antes, ou "
        "reduza a compra.");
    static inline const QString loadMaterialsFirst = QStringLiteral("Carregue os materiais antes de criar uma tabela.");
    static inline const QString nameTaken = QStringLiteral("Já existe uma tabela com esse nome. Use Editar tabela.");
    static inline const QString nameMissing = QStringLiteral("Informe um nome para a tabela.");
    static inline const QString invalidPrice = QStringLiteral("Preço de compra inválido");

    // "Preços padrão compra" for the default table, else "Preços <name> compra".
    static QString purchaseTitle(const QString &tableName);
    static QString updated(const QString &tableName);         // Tabela "x" atualizada.
    static QString updatedTitle(const QString &tableName);    // without the full stop
    static QString saved(const QString &tableName);           // Tabela "x" salva.
    static QString savedTitle(const QString &tableName);
    static QString partlySaved(qsizetype written, qsizetype total);  // Tabela salva em parte: 3 de 5 preços.
    // "<label>: Preço de compra inválido." for a material's unreadable price.
    static QString invalidPriceOf(const QString &label);
};

// A price as a price field starts: empty for 0, "NaN" for no number, the
// plain number from 1e21 up, else two decimals with a point.
QString priceTableFieldText(double value);

// A typed purchase price: none for a blank text (the caller's fallback
// applies), an error for a text that is no price or is below 0.
struct TypedPrice {
    std::optional<double> value;
    bool invalid = false;
};
TypedPrice readTypedTablePrice(const QString &text);

// The price a cancel compares with the starting one: the number typed, the
// starting price for an unreadable text, 0 for a blank one.
double priceTableCancelValue(const QString &text, double starting);

// The listed material a key designates: the first whose trimmed id, trimmed
// code or price key equals the trimmed key; none for a blank key.
const MaterialItem *priceTableItemForKey(const QList<MaterialItem> &materials, const QString &key);

// "Name (code)", the name alone without a code, or the trimmed key when no
// material has that id or code.
QString priceTableLabelForKey(const QList<MaterialItem> &materials, const QString &key);

// The entries of the given prices that are to be sent, in the given order
// with trimmed keys: all of them when sendEvery, else those that differ from
// the previous price of the table, or, for a key the table lacks, from the
// designated material's catalogue purchase price.
QList<QPair<QString, double>> priceTableChanges(const QList<MaterialItem> &materials,
                                                const QMap<QString, double> &previous,
                                                const QList<QPair<QString, double>> &given, bool sendEvery);

// The first change whose price is above its material's catalogue sale price
// (by more than the tolerance); none when every change may be saved.
std::optional<MaterialItem> firstChangeAboveSale(const QList<MaterialItem> &materials,
                                                 const QList<QPair<QString, double>> &changes);

// The purchase-price changes of the prices in `next` (those sent) against
// `previous` (0 for a key it lacks), sorted by label ignoring case; a key of
// `previous` that `next` lacks is unchanged and not listed.
QList<MaterialPriceChange> diffPurchasePriceMap(const QList<MaterialItem> &materials,
                                                const QMap<QString, double> &next,
                                                const QMap<QString, double> &previous);

// A new table's name already in use: trimmed and lower-cased it is one of
// the tables' names, or it names the default table.
bool priceTableNameTaken(const QString &name, const QStringList &existing);

}  // namespace qv
