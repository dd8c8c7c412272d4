#pragma once

// The materials screen's bulk price dialogs:
// - the sale-price list, one sale-price field per material, checked and saved
//   in one go (a list model with field editors for the visible rows only, the
//   typed texts kept in the model);
// - the default-table prices of one material (catalogue purchase and sale);
// - a named table's purchase price of one material, with a way out to the
//   catalogue sale price.
// Every dialog keeps a purchase price from exceeding its sale price, refuses a
// typed text that is not a price, and asks before typed changes are thrown
// away. The dialogs only answer what was typed; the screen writes it.
#include "domain/entities/material_item.h"
#include "presentation/features/materials/state/material_bulk_price_rules.h"

#include <QAbstractListModel>
#include <QColor>
#include <QLineEdit>
#include <QSet>
#include <QStyledItemDelegate>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QListView;

namespace qv {

struct AppColors;

// A dialog is compact when its window is narrower than this.
inline constexpr int kCompactDialogBelow = 700;
bool isCompactDialog(const QWidget *context);

// The accent of a named table's price dialog: the table's colour when it is
// visible (opacity above 0.02), else the theme's primary colour, save that the
// purchase green is replaced by the tertiary colour (or the secondary one).
QColor tablePriceAccent(const std::optional<QColor> &tableColor, const AppColors &colors);

// The price field of these dialogs: bold, a bold "R$ " before the text, a
// keyboard for numbers.
class MaterialPriceLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaterialPriceLineEdit(const QString &label, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_prefix = nullptr;
};

// The sale-price list's rows: the material, the purchase price the screen
// shows for it, and the text typed in its field.
class MaterialSaleListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit MaterialSaleListModel(QList<SaleListRow> rows, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    // Display: "code - name" (the name alone without a code); Edit: the text.
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const QList<SaleListRow> &rows() const { return m_rows; }
    // Whether any field holds a price other than its material's sale price
    // (a text that is not a number counts as a change).
    bool changed() const;

private:
    QList<SaleListRow> m_rows;
};

// Paints a row's box and label and places its field editor.
class MaterialSaleListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setCompact(bool compact) { m_compact = compact; }
    bool isCompact() const { return m_compact; }
    // The field's place in a row.
    QRect fieldRect(const QRect &row) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    bool m_compact = false;
};

class MaterialSaleListForm : public QWidget {
    Q_OBJECT
public:
    // Rows in the order they are shown and checked.
    explicit MaterialSaleListForm(QList<SaleListRow> rows, QWidget *parent = nullptr);

    MaterialSaleListModel *model() const { return m_model; }
    QListView *list() const { return m_list; }
    // The open field of a row; none while the row is out of sight.
    QLineEdit *fieldAt(int row) const;
    int openFieldCount() const { return static_cast<int>(m_open.size()); }
    QString errorText() const;

    // Closes with the prices to write (one per row, in order) when every row
    // may be saved; else shows the first row's error and stays open.
    void save();
    // Closes without prices, asking first when a typed change would be lost.
    QCoro::Task<> cancel();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Opens the field editors of the rows in sight and closes the others.
    void syncEditors();
    void applyCompact();

    MaterialSaleListModel *m_model = nullptr;
    MaterialSaleListDelegate *m_delegate = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_error = nullptr;
    QSet<int> m_open;
};

// Opens the sale-price list; the price of every row, in order, or none when
// it was cancelled.
QCoro::Task<std::optional<QList<double>>> showMaterialSaleListDialog(QWidget *context, QList<SaleListRow> rows);

// The default table's two prices of one material.
class MaterialAlterPricesForm : public QWidget {
    Q_OBJECT
public:
    MaterialAlterPricesForm(double purchase, double sale, QWidget *parent = nullptr);

    QLineEdit *purchaseField() const { return m_purchase; }
    QLineEdit *saleField() const { return m_sale; }
    QString errorText() const;

    void save();
    QCoro::Task<> cancel();

    struct Typed {
        std::optional<double> purchase;  // none: not a price
        std::optional<double> sale;
    };
    Typed typed() const;

private:
    // Shows what stops a save (empty when nothing does); true when nothing does.
    bool check();

    double m_startPurchase = 0;
    double m_startSale = 0;
    QLineEdit *m_purchase = nullptr;
    QLineEdit *m_sale = nullptr;
    QLabel *m_error = nullptr;
};

struct MaterialAlteredPrices {
    double purchase = 0;
    double sale = 0;
};

// Opens the default-table prices of the material; the prices to write, or
// none when it was cancelled.
QCoro::Task<std::optional<MaterialAlteredPrices>> showMaterialAlterPricesDialog(QWidget *context,
                                                                              MaterialItem material,
                                                                              double purchase, double sale);

// A named table's purchase price of one material.
class MaterialTablePriceForm : public QWidget {
    Q_OBJECT
public:
    MaterialTablePriceForm(double purchase, double salePrice, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QString errorText() const;

    void save();
    QCoro::Task<> cancel();
    // Closes, asking for the catalogue sale-price dialog instead.
    void editCatalogueSale();

    // The typed price: the starting one for an empty field, none when it is
    // not a price.
    std::optional<double> typed() const;

private:
    bool check();

    double m_start = 0;
    double m_sale = 0;
    QLineEdit *m_field = nullptr;
    QLabel *m_error = nullptr;
};

struct MaterialTablePriceChoice {
    bool editCatalogueSale = false;  // "Editar venda do catálogo"
    double price = 0;                // the purchase price to save otherwise
};

QCoro::Task<std::optional<MaterialTablePriceChoice>> showMaterialTablePriceDialog(QWidget *context,
                                                                                MaterialItem material,
                                                                                QString title, double purchase,
                                                                                double salePrice, QColor accent);

}  // namespace qv
