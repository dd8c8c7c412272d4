#pragma once

// The editor of one price table: every listed material's purchase price in
// that table, in one dialog, and for a named table its colour. Materials are
// listed by name ignoring case; a field starts with the table's price, else
// the catalogue's. Saving reads every typed price in this system's notation
// ("1.234,56"): a blank field takes the catalogue purchase price, a text that
// is no price (or is below 0) keeps the dialog open and names the material.
// Cancelling with a changed price or colour asks before throwing it away.
#include "core_ui/theme/app_colors.h"
#include "domain/entities/material_item.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;

namespace qv {

class PriceTableEditModel;
class PriceTableRowsView;

struct PriceTableEditResult {
    QMap<QString, double> prices;  // price key to purchase price, for the rows whose text was changed
    std::optional<QColor> color;
};

struct PriceTableEditorTexts {
    static inline const QString colorRow = QStringLiteral("Cor da tabela");
    static inline const QString change = QStringLiteral("Alterar");
    static inline const QString field = QStringLiteral("Preço de compra");
    static inline const QString code = QStringLiteral("Cód: ");
    static inline const QString unit = QStringLiteral("Un: ");
};

// The default table's green accent.
inline constexpr QRgb kDefaultPriceTableAccent = 0xFF388E3C;

// A table's accent: green for the default table; a named table's usable
// colour, else the theme's primary (its tertiary, or secondary, when the
// primary is that same green).
QColor priceTableAccent(bool defaultTable, std::optional<QColor> color, const AppColors &theme);

class PriceTableEditor : public QWidget {
    Q_OBJECT
public:
    PriceTableEditor(const QList<MaterialItem> &materials, std::optional<QColor> color,
                     const QMap<QString, double> &prices, QString tableName, QWidget *parent = nullptr);

    PriceTableEditModel *model() const { return m_model; }
    PriceTableRowsView *rows() const { return m_rows; }
    std::optional<QColor> currentColor() const { return m_color; }
    QColor accent() const;
    bool isDefaultTable() const { return m_default; }
    // The refusal of the last save; empty when none.
    QString errorText() const;
    // The colour square of a named table (none for the default table).
    QWidget *colorSquare() const { return m_square; }

    // Every material's price when all typed prices read; else none, with the
    // first refused material marked and named.
    std::optional<PriceTableEditResult> collect();
    void save();
    QCoro::Task<> cancel();
    QCoro::Task<> pickColor();
    // Takes the colour a pick answered (a transparent one clears it).
    void setColor(std::optional<QColor> color);

Q_SIGNALS:
    void accentChanged(QColor accent);

private:
    void renderColor();

    PriceTableEditModel *m_model = nullptr;
    PriceTableRowsView *m_rows = nullptr;
    QLabel *m_error = nullptr;
    QWidget *m_square = nullptr;
    std::optional<QColor> m_startColor;
    std::optional<QColor> m_color;
    bool m_default = false;
};

// Opens the editor; its prices and colour when saved, none when cancelled.
QCoro::Task<std::optional<PriceTableEditResult>> openPriceTableEditor(QWidget *context, QList<MaterialItem> materials,
                                                                      std::optional<QColor> color,
                                                                      QMap<QString, double> prices,
                                                                      QString tableName);

}  // namespace qv

Q_DECLARE_METATYPE(qv::PriceTableEditResult)
