#pragma once

#include "presentation/widgets/screen_title_bar.h"

#include <QColor>
#include <QMargins>
#include <QString>

#include <optional>

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace qv {

// The frame of a full-page screen: the page's own column without margins
// (the title bar across the top, rows a screen keeps above its body, the body,
// rows fixed below it), a frameless scroll area whose widget follows its width,
// and the content column inside it.
//
// A frame is a plain value built in a screen's constructor; the widgets it
// makes belong to the page, and the screen keeps the pointers it needs. Parts
// are made in the order the screen asks for them, which is also their order
// for the Tab key; the constructor with options makes the title bar, the
// scroll area and the column at once, the common case.
//
// Used by the settings hub and its pages (company, receipts printer, scales,
// time clocks, cash desk, theme, special functions, signing tablets), the
// offline pages, the fiscal pages, the field collection pages, the order
// details, the receipt preview and the remote signatures.
class ScreenPageFrame {
public:
    struct ScrollOptions {
        // The scroll area's object name (tests find a screen's list by it).
        QString objectName;
        Qt::ScrollBarPolicy horizontalScrollBar = Qt::ScrollBarAsNeeded;
        // Painted behind the content when valid; otherwise the window's colour.
        QColor background;
        // False: the screen places the scroll area itself (a page of its
        // stack); true: it takes the page's height left below the bar.
        bool placeInPage = true;
    };

    struct ColumnOptions {
        // The content widget's object name.
        QString objectName;
        // -1 on a side, or as the spacing, takes the style's.
        QMargins margins{16, 16, 16, 16};
        int spacing = 10;
        // At most this wide and centred in the page; 0 for the page's width.
        int maxWidth = 0;
    };

    // The content widget and its column (inside the centred box when the
    // column has a maximum width).
    struct Column {
        QWidget *widget = nullptr;
        QVBoxLayout *layout = nullptr;
    };

    struct Options {
        // The title bar at the top; none when empty.
        std::optional<ScreenTitleBar::Options> titleBar;
        ScrollOptions scroll;
        // The content column; none when the screen sets its own content.
        std::optional<ColumnOptions> column;
        // False: no scroll area, the column sits in the page below the bar.
        bool scrolls = true;
        // The gap between the page's rows; -1 for the style's spacing.
        int pageSpacing = 0;
    };

    // Only the page's column; the parts come from the add… calls.
    explicit ScreenPageFrame(QWidget *page, int pageSpacing = 0);
    ScreenPageFrame(QWidget *page, const Options &options);

    ScreenTitleBar *addTitleBar(const ScreenTitleBar::Options &options);
    QScrollArea *addScrollArea(const ScrollOptions &options);
    QScrollArea *addScrollArea();
    // The content column: the scroll area's widget when there is one, else a
    // row of the page taking the height left.
    Column addColumn(const ColumnOptions &options);
    Column addColumn();
    // A row kept fixed above the body, below the bar and the rows added before.
    void addAboveBody(QWidget *row);
    // A row kept fixed below the body.
    void addFooter(QWidget *row);

    // A page's scroll area not placed in a page: a tab's page, a page of a
    // stack built apart (placeInPage is not looked at).
    static QScrollArea *newScrollArea(const ScrollOptions &options, QWidget *parent = nullptr);
    // A content column not yet placed, for a screen that builds its content
    // again on every render and gives it to scrollArea()->setWidget().
    static Column newColumn(const ColumnOptions &options, QWidget *parent = nullptr);

    QWidget *page() const { return m_page; }
    QVBoxLayout *pageLayout() const { return m_pageLayout; }
    ScreenTitleBar *titleBar() const { return m_titleBar; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QWidget *content() const { return m_column.widget; }
    QVBoxLayout *contentLayout() const { return m_column.layout; }

private:
    QWidget *m_page = nullptr;
    QVBoxLayout *m_pageLayout = nullptr;
    ScreenTitleBar *m_titleBar = nullptr;
    QScrollArea *m_scroll = nullptr;
    Column m_column;
    // Where the next row above the body goes.
    int m_aboveBodyIndex = 0;
};

}  // namespace qv
