#pragma once

// The rows of the clients list: a model of the listed counterparties (and the
// footer that asks for more), a delegate that draws the wide and the compact
// row, and the list view that turns taps, long presses, a drag down past the
// top and the rows' menu button into signals. Only the rows on the screen are
// drawn. Names too wide for a compact row scroll sideways, all of them driven
// by the one timer of the view.
#include "domain/entities/contact_summary.h"
#include "presentation/widgets/input/long_press_gesture.h"

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QList>
#include <QListView>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QStaticText>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>
#include <vector>

class QTimer;

namespace qv {

class ClientsListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Replaces every row (one reset). `canViewAccount` decides, for all of
    // them, whether balances and debtor marks show.
    void setRows(QList<ContactSummary> rows, bool canViewAccount);
    const QList<ContactSummary> &rows() const { return m_rows; }
    const ContactSummary &row(int at) const { return m_rows.at(at); }
    int clientCount() const { return static_cast<int>(m_rows.size()); }
    bool canViewAccount() const { return m_canViewAccount; }
    // The row shows the debtor mark.
    bool isDebtorRow(int at) const;

    // The footer after the rows while more may be loaded; it shows a spinner
    // while that load runs.
    void setFooter(bool shown, bool loading);
    bool hasFooter() const { return m_footer; }
    bool footerLoading() const { return m_footerLoading; }
    bool isFooter(int at) const { return m_footer && at == clientCount(); }

    // The table each row shows ("Padrão" without a resolver).
    void setTableResolver(std::function<QString(const ContactSummary &)> resolver);
    QString tableOf(int at) const;
    // Every row's table may have changed: repaint them.
    void tablesChanged();

private:
    QList<ContactSummary> m_rows;
    bool m_canViewAccount = false;
    bool m_footer = false;
    bool m_footerLoading = false;
    std::function<QString(const ContactSummary &)> m_tableOf;
};

class ClientsListView;

class ClientRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kWideHeight = 76;
    static constexpr int kCompactHeight = 62;
    static constexpr int kFooterHeight = 48;
    static constexpr int kMenuButtonSize = 36;
    static constexpr int kNameLineHeight = 22;
    // The gap between the name and its repeat while it scrolls.
    static constexpr int kMarqueeGap = 28;

    // Where the parts of a row go inside its rectangle.
    struct Plan {
        QRect avatar;     // wide only
        QRect name;       // the room the name has
        QRect tag;        // "DEVEDOR", empty without the mark
        QRect subtitle;   // wide: code, document, table, payee; compact: the table
        QRect saldo;      // the balance indicator; empty without the account right
        QRect menuButton;
        QString subtitleText;
        std::optional<QString> saldoLabel;
    };

    ClientRowDelegate(ClientsListModel *model, ClientsListView *view);

    Plan plan(int row, const QRect &rect, bool compact) const;
    // The width of a row's name on one line in the name's font.
    int nameWidth(int row, bool compact) const;
    // Whether the name does not fit its room (by more than 2 pixels).
    bool nameOverflows(int row, const QRect &rect, bool compact) const;
    // The shift of a scrolling name at the time, in pixels (0 up to width + gap).
    static double marqueeOffset(qint64 elapsedMs, int textWidth);
    // A loop's length: (width + gap) x 28 ms, within 3.5 s and 14 s.
    static int marqueeDurationMs(int textWidth);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Forgets what was measured and laid out for the rows: their texts, their
    // tables, the account right or the view's font changed.
    void forgetLayouts();

private:
    // What is measured and laid out once per row: the name's widths and its
    // laid-out text in the wide and the compact font, and the plan of the
    // last rectangle the row was drawn in.
    // A text elided to a room and laid out.
    struct ElidedLine {
        QString text;
        int room = -1;
        QStaticText shown;
    };
    struct RowLayout {
        QString name;
        bool measured[2] = {false, false};  // wide, compact
        int nameWidth[2] = {0, 0};
        QStaticText nameText[2];
        ElidedLine elidedName[2];
        ElidedLine subtitle;
        bool planned = false;
        bool plannedCompact = false;
        QRect plannedRect;
        Plan plan;
    };
    RowLayout &layoutOf(int row) const;
    Plan makePlan(int row, const QRect &rect, bool compact) const;
    static const QStaticText &elided(ElidedLine &line, const QString &text, const QFont &font, int room);
    void measure(RowLayout &layout, int row, bool compact) const;
    const Plan &cachedPlan(int row, const QRect &rect, bool compact) const;
    const QFont &nameFontOf(bool compact, bool debtor) const;
    const QFont &smallFontOf() const;
    void refreshFonts() const;
    void paintFooter(QPainter *painter, const QRect &rect) const;

    ClientsListModel *m_model;
    ClientsListView *m_view;
    mutable std::vector<RowLayout> m_layouts;
    // The fonts made from the view's font, and the font they were made from.
    mutable QFont m_fontsOf;
    mutable bool m_fontsMade = false;
    mutable QFont m_nameFonts[2][2];  // [compact][debtor]
    mutable QFont m_smallFont;
    mutable QFont m_avatarFont;
};

class ClientsListView : public QListView {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = LongPressGesture::kDefaultIntervalMs;
    // How far a tap or a held press may wander and still be one.
    static constexpr int kTapSlop = 8;
    static constexpr int kPullDistance = 72;
    static constexpr int kMarqueeFrameMs = 16;

    explicit ClientsListView(ClientsListModel *model, QWidget *parent = nullptr);

    ClientsListModel *clientsModel() const { return m_model; }
    ClientRowDelegate *rowDelegate() const { return m_delegate; }

    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }

    // Where a row is in the viewport (empty when it is not laid out).
    QRect rowRect(int row) const;
    // Where a row's menu button is, in the viewport.
    QRect menuButtonRect(int row) const;
    // The texts a row shows, top to bottom.
    QStringList shownTexts(int row) const;

    // The shared timer of the scrolling names: running while a compact row on
    // the screen has a name too wide for it.
    bool isMarqueeRunning() const;
    qint64 marqueeElapsedMs() const;
    // The rows on the screen whose names scroll.
    QList<int> scrollingNameRows() const;
    // One frame of the scrolling names: their rectangles repainted.
    void marqueeFrame();
    // Starts or stops the timer after the rows, the width or the scroll moved.
    void syncMarquee();
    // The part of the viewport being painted: empty outside a paint of the
    // view (everything is drawn then).
    const QRegion &paintingRegion() const { return m_painting; }

Q_SIGNALS:
    void rowActivated(int row);
    void rowLongPressed(int row);
    void menuRequested(int row);
    void pulledToRefresh();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    int clientRowAt(const QPoint &pos) const;

    ClientsListModel *m_model;
    ClientRowDelegate *m_delegate;
    bool m_compact = false;
    QTimer *m_marquee = nullptr;
    QElapsedTimer m_marqueeClock;
    QRegion m_painting;
    LongPressGesture *m_longPress = nullptr;
    std::optional<QPoint> m_pressAt;
    int m_pressRow = -1;
    bool m_pressAtTop = false;
    bool m_pulled = false;
};

}  // namespace qv
