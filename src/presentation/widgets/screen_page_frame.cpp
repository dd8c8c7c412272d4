/*
 * Builds the widget tree of a full-page screen on one vertical layout owned by the page. The
 * static makers create a scroll area or column and touch no member, while the add calls place the
 * result in the page and remember it for later calls. Order matters: a column goes into the scroll
 * area only if that was added first, and footers are appended, so they come after the body.
 */
#include "presentation/widgets/screen_page_frame.h"

#include <QHBoxLayout>
#include <QPalette>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace qv {

namespace {

// Changes only the Window role on a copy of the palette, so text and button colours stay. The fill
// must be on too, as a plain child widget does not paint its background by itself.
void paintWindow(QWidget *widget, const QColor &colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}  // namespace

ScreenPageFrame::ScreenPageFrame(QWidget *page, int pageSpacing) : m_page(page) {
    m_pageLayout = new QVBoxLayout(page);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    m_pageLayout->setSpacing(pageSpacing);
}

ScreenPageFrame::ScreenPageFrame(QWidget *page, const Options &options) : ScreenPageFrame(page, options.pageSpacing) {
    if (options.titleBar) {
        addTitleBar(*options.titleBar);
    }
    // Comes before the column, which looks at m_scroll to choose its parent.
    if (options.scrolls) {
        addScrollArea(options.scroll);
    }
    if (options.column) {
        addColumn(*options.column);
    }
}

ScreenTitleBar *ScreenPageFrame::addTitleBar(const ScreenTitleBar::Options &options) {
    m_titleBar = new ScreenTitleBar(options, m_page);
    // Index 0 keeps the bar on top even when rows are already there. The insertion point then
    // moves by one: with a bar and one row above the body it goes 0, 1, 2.
    m_pageLayout->insertWidget(0, m_titleBar);
    ++m_aboveBodyIndex;
    return m_titleBar;
}

QScrollArea *ScreenPageFrame::newScrollArea(const ScrollOptions &options, QWidget *parent) {
    auto *scroll = new QScrollArea(parent);
    if (!options.objectName.isEmpty()) {
        scroll->setObjectName(options.objectName);
    }
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    if (options.horizontalScrollBar != Qt::ScrollBarAsNeeded) {
        scroll->setHorizontalScrollBarPolicy(options.horizontalScrollBar);
    }
    if (options.background.isValid()) {
        paintWindow(scroll->viewport(), options.background);
    }
    return scroll;
}

QScrollArea *ScreenPageFrame::addScrollArea(const ScrollOptions &options) {
    m_scroll = newScrollArea(options, m_page);
    // Without placing, the page is still the parent, and addColumn() still fills this scroll area.
    if (options.placeInPage) {
        m_pageLayout->addWidget(m_scroll, 1);
    }
    return m_scroll;
}

ScreenPageFrame::Column ScreenPageFrame::newColumn(const ColumnOptions &options, QWidget *parent) {
    Column column;
    column.widget = new QWidget(parent);
    if (!options.objectName.isEmpty()) {
        column.widget->setObjectName(options.objectName);
    }
    QWidget *holder = column.widget;
    if (options.maxWidth > 0) {
        // The column keeps its width on a wide page, the space left shared
        // out on both sides.
        auto *centring = new QHBoxLayout(column.widget);
        centring->setContentsMargins(0, 0, 0, 0);
        centring->setSpacing(0);
        holder = new QWidget(column.widget);
        holder->setMaximumWidth(options.maxWidth);
        // The holder alone has a stretch factor, so it grows first and the side spacers take what
        // is left: a maximum of 600 in a width of 1000 leaves 200 on each side.
        centring->addStretch(0);
        centring->addWidget(holder, 1);
        centring->addStretch(0);
    }
    column.layout = new QVBoxLayout(holder);
    // Margins lie inside the maximum width: 600 with 16 on both sides leaves 568 for content.
    column.layout->setContentsMargins(options.margins);
    column.layout->setSpacing(options.spacing);
    return column;
}

ScreenPageFrame::Column ScreenPageFrame::addColumn(const ColumnOptions &options) {
    m_column = newColumn(options, m_scroll ? static_cast<QWidget *>(m_scroll) : m_page);
    if (m_scroll) {
        // setWidget() turns on the column's own background fill, which would cover the viewport's
        // colour if the column did not carry it too.
        if (m_scroll->viewport()->autoFillBackground()) {
            paintWindow(m_column.widget, m_scroll->viewport()->palette().color(QPalette::Window));
        }
        // The layout is already set here, as QScrollArea requires. A second call deletes the
        // column set before.
        m_scroll->setWidget(m_column.widget);
    } else {
        m_pageLayout->addWidget(m_column.widget, 1);
    }
    return m_column;
}

QScrollArea *ScreenPageFrame::addScrollArea() { return addScrollArea(ScrollOptions{}); }

ScreenPageFrame::Column ScreenPageFrame::addColumn() { return addColumn(ColumnOptions{}); }

void ScreenPageFrame::addAboveBody(QWidget *row) { m_pageLayout->insertWidget(m_aboveBodyIndex++, row); }

void ScreenPageFrame::addFooter(QWidget *row) { m_pageLayout->addWidget(row); }

}  // namespace qv
