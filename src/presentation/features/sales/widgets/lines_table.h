#pragma once

#include "presentation/features/sales/state/line_row_data.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QListView;
class QPropertyAnimation;
class QStackedLayout;

namespace qv {

// The rows of a line table. setRows keeps what it can: rows that draw as they
// did are left alone, a changed row is reported alone, and only the stretch of
// keys that differs is removed and inserted, so the view repaints and lays out
// no more than what changed.
class LinesTableModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void setRows(QList<LineRowData> rows);
    const QList<LineRowData> &rows() const { return m_rows; }
    const LineRowData &row(int at) const { return m_rows.at(at); }

    // The height the delegate measured for a row at a width, kept until the
    // row changes.
    std::optional<int> cachedHeight(int row, int width) const;
    void cacheHeight(int row, int width, int height) const;

private:
    struct Measure {
        int width = -1;
        int height = 0;
    };
    QList<LineRowData> m_rows;
    mutable QList<Measure> m_measures;
};

// Draws one line as a card, in the operation layout (title and buttons above,
// quantity and price with the total below) or the weighing layout (title,
// quantity and buttons on one line), and turns clicks on its buttons into
// actions. Only the rows on the screen are drawn.
class LineRow : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kCardMarginV = 6;
    static constexpr int kCardRadius = 12;
    static constexpr int kPaddingH = 14;
    static constexpr int kPaddingV = 10;
    static constexpr int kButtonSize = 32;
    static constexpr int kButtonGap = 2;

    struct Button {
        LineRowAction action;
        QRect rect;
        bool enabled = true;
        QString tooltip;
    };
    // Where everything of a row goes inside its item rectangle, and what it says.
    struct Plan {
        QRect card;
        QStringList titleLines;
        QRect title;
        QRect chip;  // empty when the line is not being edited
        QList<Button> buttons;
        QStringList leftLines;  // operation layout: quantity (and price)
        QRect left;
        QString profitLine;  // "Lucro: ..." or empty
        QString totalLine;   // "Total: ..." or empty
        QRect right;
        QString quantityLine;  // weighing layout
        QRect quantity;
        int height = 0;
    };

    LineRow(LinesTableModel *model, QObject *parent = nullptr);

    void setWeighingLayout(bool weighing) { m_weighing = weighing; }
    bool weighingLayout() const { return m_weighing; }

    // The plan of a row at the top of a rectangle of the given width.
    Plan plan(const LineRowData &data, const QRect &rect) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Asks the operator through the shared confirmation; true only when the
    // operator confirmed. A confirm label with "excluir" (any case) gets the
    // destructive look.
    static QCoro::Task<bool> confirmAction(QWidget *context, QString confirmLabel, QString message, QString title);

Q_SIGNALS:
    // An enabled button of a row was clicked.
    void actionClicked(int row, qv::LineRowAction action);

private:
    LinesTableModel *m_model;
    bool m_weighing = false;
    // The button pressed and not yet released (row, action).
    std::optional<std::pair<QPersistentModelIndex, LineRowAction>> m_pressed;
};

// The table of the lines of an operation: a card with the empty message when
// there are none, otherwise the scrolling list of line cards. Adding lines
// scrolls the list smoothly to its end; removing or changing them does not.
class LinesTable : public QWidget {
    Q_OBJECT
public:
    static constexpr int kScrollToEndMs = 260;

    explicit LinesTable(QString emptyMessage, bool weighingLayout = false, QWidget *parent = nullptr);

    void setEmptyMessage(const QString &message);
    void setRows(QList<LineRowData> rows);
    void setWeighingLayout(bool weighing);

    const QString &emptyMessage() const { return m_emptyMessage; }
    const QList<LineRowData> &rows() const { return m_model->rows(); }
    bool showsEmptyMessage() const;
    QListView *listView() const { return m_view; }
    LineRow *rowDelegate() const { return m_delegate; }

    // Where a row's button is in the list's viewport; none when the row
    // does not show it.
    std::optional<LineRow::Button> button(int row, LineRowAction action) const;
    // The texts a row shows, top to bottom and left to right.
    QStringList shownTexts(int row) const;
    // Whether the smooth scroll to the end is under way.
    bool isScrollingToEnd() const;

    // The room kept free under the last row for the quick-notes button (0
    // when the table's corner is clear of it).
    int bottomClearance() const { return m_bottomClearance; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void runAction(int row, LineRowAction action);
    void scrollToEnd();
    // Keeps the rows' end clear of the quick-notes button over the corner.
    void keepClearOfNotesButton();

    QString m_emptyMessage;
    LinesTableModel *m_model = nullptr;
    LineRow *m_delegate = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_emptyCard = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QListView *m_view = nullptr;
    QPointer<QPropertyAnimation> m_rowsScroll;
    qsizetype m_lastRowCount = 0;
    int m_bottomClearance = 0;
};

}  // namespace qv
