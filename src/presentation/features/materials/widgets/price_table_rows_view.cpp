/*
 * Draws each price row as a card and lays a line edit over the price box of the current row.
 * Painting and editor placement take their rectangles from the same helpers, so the editor lands
 * on the box that was painted. A keystroke goes from the line edit through commitData and
 * setModelData into the model, and setEditorData brings model text back. The view opens the editor
 * whenever the current row changes; editRow() does the same on request and also moves the keyboard
 * focus there.
 */
#include "presentation/features/materials/widgets/price_table_rows_view.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/materials/utils/price_table_edit_model.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

namespace qv {

namespace {

constexpr int kRowMargin = 12;
constexpr int kRowGap = 4;
const QString kRowCurrency = QStringLiteral("R$ ");

// A row at y 0 with height 76 gives a card from 2 to 71, 70 pixels high; the rest is the space
// between cards.
QRect rowCardRect(const QRect &row) { return row.adjusted(0, 2, 0, -kRowGap); }

// The box is placed from the card's right edge and sits a little below its middle, leaving room
// for the label above. In a row 500 wide and 76 high at the origin it starts at x 317 and y 30.
QRect rowFieldRect(const QRect &row) {
    const QRect card = rowCardRect(row);
    return QRect(card.right() - kRowMargin - PriceTableRowsView::kFieldWidth, card.center().y() - 6,
                 PriceTableRowsView::kFieldWidth, 30);
}

// Where the editor sits: the field without its "R$ " prefix.
QRect rowEditorRect(const QRect &row, const QFont &font) {
    // The prefix is measured in bold because paint() draws it in bold; the extra 10 cover the 8
    // pixels before it and a small gap after it. The inset of 1 on the other sides keeps the box's
    // border visible around the editor.
    const QRect field = rowFieldRect(row);
    QFont bold = font;
    bold.setBold(true);
    const int prefix = QFontMetrics(bold).horizontalAdvance(kRowCurrency) + 10;
    return field.adjusted(prefix, 1, -1, -1);
}

class PriceTableRowDelegate : public QStyledItemDelegate {
public:
    PriceTableRowDelegate(QString label, QObject *parent) : QStyledItemDelegate(parent), m_label(std::move(label)) {}

    // The same size for each index, which setUniformItemSizes(true) in the view depends on. Rows
    // of differing height would be laid out wrongly unless that setting went too.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override {
        return {PriceTableRowsView::kFieldWidth * 2, PriceTableRowsView::kRowHeight};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const AppColors &theme = AppColors::current();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect card = rowCardRect(option.rect);
        const bool invalid = index.data(PriceTableEditModel::InvalidRole).toBool();
        painter->setPen(QPen(invalid ? theme.error : theme.outlineVariant, invalid ? 2 : 1));
        painter->setBrush(theme.surfaceContainerLow);
        // The half-pixel inset puts the centre of a 1 pixel antialiased line on the middle of a
        // pixel, so the border isn't smeared over two.
        painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);

        const QRect field = rowFieldRect(option.rect);
        // Title and detail lines end 12 pixels before the price box and are elided there, so a
        // long name can't run into it.
        const int textRight = field.left() - kRowMargin;
        QFont title = option.font;
        title.setBold(true);
        painter->setFont(title);
        painter->setPen(theme.onSurface);
        const QFontMetrics titleMetrics(title);
        const QRect titleRect(card.left() + kRowMargin, card.top() + 8, textRight - card.left() - kRowMargin,
                              titleMetrics.height());
        painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                          titleMetrics.elidedText(index.data(PriceTableEditModel::TitleRole).toString(),
                                                  Qt::ElideRight, titleRect.width()));
        QFont small = option.font;
        small.setPointSizeF(small.pointSizeF() * 0.9);
        // This font and pen stay in force for the field's label further down as well, so changing
        // either in between would alter the label.
        painter->setFont(small);
        painter->setPen(theme.onSurfaceVariant);
        const QFontMetrics smallMetrics(small);
        int y = titleRect.bottom() + 3;
        for (const QString &line : index.data(PriceTableEditModel::DetailsRole).toStringList()) {
            const QRect lineRect(titleRect.left(), y, titleRect.width(), smallMetrics.height());
            painter->drawText(lineRect, Qt::AlignLeft | Qt::AlignVCenter,
                              smallMetrics.elidedText(line, Qt::ElideRight, lineRect.width()));
            y += smallMetrics.height();
        }

        // The field: its label above, the box with the bold "R$ " and the text.
        painter->drawText(QRect(field.left(), card.top() + 6, field.width(), smallMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, m_label);
        painter->setPen(QPen(invalid ? theme.error : theme.outline, 1));
        painter->setBrush(theme.surface);
        painter->drawRoundedRect(QRectF(field).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(theme.onSurface);
        painter->drawText(field.adjusted(8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, kRowCurrency);
        // The text is painted for the current row too; the open editor lies over this same
        // rectangle.
        painter->drawText(rowEditorRect(option.rect, option.font).adjusted(2, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override {
        auto *editor = new QLineEdit(parent);
        editor->setObjectName(QStringLiteral("priceTableField"));
        editor->setAccessibleName(m_label + QStringLiteral(" ") + index.data(PriceTableEditModel::TitleRole).toString());
        editor->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        editor->setFrame(false);
        QFont bold = editor->font();
        bold.setBold(true);
        editor->setFont(bold);
        // Every keystroke reaches the model, so nothing typed waits in an editor.
        connect(editor, &QLineEdit::textEdited, this, [this, editor] {
            // createEditor() is const, but commitData is a signal and so a non-const member, hence
            // the cast. closeEditor is not emitted, so the field stays open while the user types.
            // textEdited doesn't fire on setText(), so filling the field from the model starts no
            // new commit.
            auto *self = const_cast<PriceTableRowDelegate *>(this);
            Q_EMIT self->commitData(editor);
        });
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        auto *field = static_cast<QLineEdit *>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // setText() moves the cursor to the end. When the model reports the change a keystroke
        // just made, the texts are equal, and skipping the call keeps the cursor in place for
        // someone typing in the middle of a price.
        if (field->text() != text) {
            field->setText(text);
        }
    }

    // Hands over the raw text, even half typed; it is read as a price only when the dialog saves
    // or cancels.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override {
        model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override {
        editor->setGeometry(rowEditorRect(option.rect, option.font));
    }

private:
    QString m_label;
};

}  // namespace

PriceTableRowsView::PriceTableRowsView(PriceTableEditModel *model, QString fieldLabel, QWidget *parent)
    : QListView(parent), m_fieldLabel(std::move(fieldLabel)) {
    setObjectName(QStringLiteral("priceTableRows"));
    setModel(model);
    // A view doesn't take ownership of its delegate, so the delegate gets the view as its parent.
    // The model remains the caller's.
    setItemDelegate(new PriceTableRowDelegate(m_fieldLabel, this));
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // CurrentChanged is what carries the editor along: making a row current by key, click or code
    // opens its field.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                    QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(true);
    viewport()->setAutoFillBackground(false);
}

void PriceTableRowsView::editRow(int row) {
    const QModelIndex at = model()->index(row, 0);
    if (!at.isValid()) {
        return;
    }
    scrollTo(at, QAbstractItemView::PositionAtCenter);
    // A field already open only gets the focus back; its cursor and selection are left alone.
    if (currentIndex() == at && openField()) {
        openField()->setFocus();
        return;
    }
    setCurrentIndex(at);
    // Changing the current row normally opens the field by itself. If the row was already current
    // with its field closed, nothing changed and it must be opened here.
    if (!openField()) {
        edit(at);
    }
    if (QLineEdit *field = openField()) {
        field->setFocus();
        field->selectAll();
    }
}

QLineEdit *PriceTableRowsView::openField() const {
    const QModelIndex at = currentIndex();
    if (!at.isValid()) {
        return nullptr;
    }
    // indexWidget() also returns an open editor of the index; the cast gives null when there is
    // none.
    return qobject_cast<QLineEdit *>(indexWidget(at));
}

QModelIndex PriceTableRowsView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    // One column: Tab goes down a row, Shift+Tab up.
    if (cursorAction == MoveNext) {
        cursorAction = MoveDown;
    } else if (cursorAction == MovePrevious) {
        cursorAction = MoveUp;
    }
    return QListView::moveCursor(cursorAction, modifiers);
}

}  // namespace qv
