#pragma once

// The list of a whole-catalogue price list: each material as a card with its
// name, its smaller lines and a price field at the end. The field of the
// current row is the one editor there is; moving with Tab, the arrows or a
// click carries it to the next row, so thousands of rows cost one editor.
#include <QListView>

class QLineEdit;

namespace qv {

class PriceTableEditModel;

class PriceTableRowsView : public QListView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 76;
    static constexpr int kFieldWidth = 170;

    // fieldLabel names the price field of every row ("Preço de compra").
    PriceTableRowsView(PriceTableEditModel *model, QString fieldLabel, QWidget *parent = nullptr);

    QString fieldLabel() const { return m_fieldLabel; }
    // Makes the row current and puts the keyboard in its field.
    void editRow(int row);
    // The field open on the current row, if any.
    QLineEdit *openField() const;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    QString m_fieldLabel;
};

}  // namespace qv
