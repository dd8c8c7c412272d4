#pragma once

// The rows of a client's statement: single movements and receipt groups, as
// list tiles in the wide layout and as cards that open on a tap in the
// compact one. Only the rows on the screen are drawn; every figure is read
// from the one ledger of the load.
#include "domain/entities/client_account_entry.h"
#include "utils/credit/client_credit_operations.h"

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QWidget>

#include <memory>
#include <optional>

class QListView;

namespace qv {

struct ClientAccountRowColors {
    static inline const QColor kCredit{0xFF388E3C};
    static inline const QColor kDebit{0xFFD32F2F};
};

// What the rows show of one load.
struct ClientAccountRowsContent {
    std::shared_ptr<const ClientAccountLedger> ledger;
    QList<ClientStatementRow> rows;
    bool compact = false;
    // Without the whole history no credit action is offered.
    bool actionsAllowed = true;
};

// One line of a drawn row.
struct ClientAccountRowLine {
    enum class Role { header, text, chips, child };
    Role role = Role::text;
    QString text;
    QString right;  // right-aligned text of the same line
    QStringList chips;
    QString glyph;  // the arrow at the start of a header or child line
    QColor color;
    QColor rightColor;
    QColor glyphColor;
    int pixelSize = 13;
    int weight = 400;
    int rightWeight = 400;
    bool wrap = false;           // shown whole over several lines; else cut with "…"
    std::optional<qint64> menuFor;  // the movement whose actions menu ends the line
    bool menuGap = false;           // the menu's place kept empty
    QString expandGlyph;            // the open / closed sign at the end of a header

    // Where it went in the last plan.
    QRect rect;
    QRect menuRect;
};

struct ClientAccountRowPlan {
    QList<ClientAccountRowLine> lines;
    QRect card;
    int height = 0;
};

class ClientAccountStatementModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void setContent(ClientAccountRowsContent content);
    const ClientAccountRowsContent &content() const { return m_content; }
    const ClientStatementRow &row(int at) const { return m_content.rows.at(at); }

    std::optional<qint64> expandedEntry() const { return m_expandedEntry; }
    const QSet<QString> &expandedGroups() const { return m_expandedGroups; }
    bool isOpen(int row) const;
    // A tap on a row: a group opens or closes; in the compact layout a card
    // opens and the card open before closes.
    void toggle(int row);

    // The lines of a row laid out at the top of `rect`.
    ClientAccountRowPlan plan(int row, const QRect &rect) const;
    std::optional<int> cachedHeight(int row, int width) const;
    void cacheHeight(int row, int width, int height) const;

private:
    QList<ClientAccountRowLine> lines(int row) const;
    QList<ClientAccountRowLine> entryTileLines(const ClientAccountEntry &entry) const;
    QList<ClientAccountRowLine> groupTileLines(const ClientStatementRow &row, bool open) const;
    QList<ClientAccountRowLine> entryCardLines(const ClientAccountEntry &entry, bool open) const;
    QList<ClientAccountRowLine> groupCardLines(const ClientStatementRow &row, bool open) const;
    void appendGroupDetail(QList<ClientAccountRowLine> &out, const ClientStatementRow &row, bool tile) const;
    void appendPermutaParciais(QList<ClientAccountRowLine> &out, const ClientAccountEntry &entry) const;
    std::optional<QString> abatimentoPedidoLabel(const ClientAccountEntry &entry) const;
    bool hasMenu(const ClientAccountEntry &entry) const;
    void invalidateHeights();

    ClientAccountRowsContent m_content;
    std::optional<qint64> m_expandedEntry;
    QSet<QString> m_expandedGroups;
    struct Measure {
        int width = -1;
        int height = 0;
    };
    mutable QList<Measure> m_measures;
};

class ClientAccountStatementDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kMenuSize = 28;

    explicit ClientAccountStatementDelegate(ClientAccountStatementModel *model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

Q_SIGNALS:
    void menuClicked(qint64 entryId, QPoint globalPos);
    void rowTapped(int row);

private:
    ClientAccountStatementModel *m_model;
};

// The scrolling list of the rows.
class ClientAccountStatementList : public QWidget {
    Q_OBJECT
public:
    explicit ClientAccountStatementList(QWidget *parent = nullptr);

    void setContent(ClientAccountRowsContent content);
    ClientAccountStatementModel *model() const { return m_model; }
    QListView *listView() const { return m_view; }
    int rowCount() const;

    // The texts a row shows, top to bottom, left to right.
    QStringList shownTexts(int row) const;
    // The movements whose actions menu the row shows.
    QList<qint64> menuEntries(int row) const;
    // Where a row's menu button of that movement is in the viewport; none
    // when not shown.
    std::optional<QRect> menuRect(int row, qint64 entryId) const;
    // Where the row is in the viewport.
    QRect rowRect(int row) const;
    // The first row that holds the movement (single or in a group).
    std::optional<int> rowOf(qint64 entryId) const;

Q_SIGNALS:
    void menuRequested(const qv::ClientAccountEntry &entry, QPoint globalPos);

private:
    ClientAccountStatementModel *m_model = nullptr;
    ClientAccountStatementDelegate *m_delegate = nullptr;
    QListView *m_view = nullptr;
};

}  // namespace qv
