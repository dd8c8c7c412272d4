/*
 * Shows a tab of supplier rows as status cards above a table on wide windows, and as cards above a
 * handle that opens a list sheet on narrow ones. The table and the sheet's list read one model,
 * and their search fields are bound to one text controller, so a filter typed in either holds for
 * both. Loads start from a timer after construction and from the refresh buttons; renderState then
 * carries the loading flag, error, counts and filter into the widgets. Layout is separate: resizes
 * lead to applyLayout and arrangeCards. The widgets must be built before either path runs.
 */
#include "presentation/features/orders/view/orders_fornecedor_comportamento_tab.h"
#include "presentation/features/orders/view/orders_fornecedor_comportamento_tab_parts.h"

#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "domain/entities/contact_summary.h"
#include "presentation/features/clients/view/client_detail_screen.h"
#include "presentation/features/clients/widgets/fornecedor_comportamento_panel.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_fit_scroll_area.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/draggable_list_sheet.h"
#include "presentation/widgets/list_sheet_handle.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/text_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

namespace fcbt = fornecedor_comportamento;
using FctTexts = OrdersFornecedorComportamentoTexts;

// The table's columns share the width 3:2:1:1:1:1:1.
constexpr std::array<int, 7> kFctColumnShares = {3, 2, 1, 1, 1, 1, 1};
constexpr int kFctTablePaddingH = 12;
// Includes the one-pixel divider at the foot of the line, so the cells themselves get 39 pixels.
constexpr int kFctTableLineHeight = 40;
constexpr int kFctTableHeaderHeight = 38;
constexpr int kFctCardHeightDesktop = 96;
constexpr int kFctCardHeightCompact = 72;
constexpr int kFctSheetCardHeight = 104;
// Counted inside each list item: an item is 104 + 8 = 112 pixels high and the delegate leaves the
// last 8 unpainted.
constexpr int kFctSheetCardGap = 8;

// Splits the area into the seven column rectangles, used by both the header and the lines so that
// they stay aligned. Each right edge comes from the running sum of shares, so rounding does not
// add up. With 105 pixels between the paddings the edges fall at 31, 52, 63, 73, 84, 94 and 105,
// which gives widths of 31, 21, 11, 10, 11, 10 and 11 with nothing left over.
QList<QRect> fctColumnRects(const QRect &area) {
    const int inner = area.width() - 2 * kFctTablePaddingH;
    int total = 0;
    for (int share : kFctColumnShares) {
        total += share;
    }
    QList<QRect> rects;
    int x = area.left() + kFctTablePaddingH;
    int used = 0;
    for (int i = 0; i < static_cast<int>(kFctColumnShares.size()); ++i) {
        used += kFctColumnShares[i];
        const int right = area.left() + kFctTablePaddingH + inner * used / total;
        // An area narrower than its two paddings makes the inner width negative; the columns then
        // get width 0 instead of a negative one.
        rects.append(QRect(x, area.top(), qMax(0, right - x), area.height()));
        x = right;
    }
    return rects;
}

// The text in at most `maxLines` lines of the width, the last one ending in
// "…" when the text goes on.
QStringList fctElidedLines(const QString &text, const QFont &font, int width, int maxLines) {
    QStringList lines;
    // A card too narrow for any text gets no lines at all, and fctDrawLines then draws nothing.
    if (width <= 0) {
        return lines;
    }
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        // The width has to be set before the line's length is read, because it decides how much
        // text the line takes.
        line.setLineWidth(width);
        const QString part = text.mid(line.textStart(), line.textLength());
        // The last allowed line with text still to come is not cut at its word break: everything
        // from its start is handed to the elision, which fills the width before the ellipsis.
        // simplified() turns line breaks in that rest into spaces so it stays on one line.
        if (lines.size() == maxLines - 1 && line.textStart() + line.textLength() < text.size()) {
            lines.append(metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
            break;
        }
        // Drops the space at which the text was wrapped, which would otherwise shift right-aligned
        // or centred lines.
        lines.append(part.trimmed());
    }
    layout.endLayout();
    return lines;
}

// Stacks the lines from the top of the rectangle, one font height each. The rectangle's height is
// not checked, so the caller has to pass room for as many lines as it asked fctElidedLines for.
void fctDrawLines(QPainter *p, const QRect &rect, const QStringList &lines, const QFont &font, Qt::Alignment align) {
    const QFontMetrics metrics(font);
    p->setFont(font);
    int y = rect.top();
    for (const QString &line : lines) {
        p->drawText(QRect(rect.left(), y, rect.width(), metrics.height()), int(align | Qt::AlignVCenter), line);
        y += metrics.height();
    }
}

using orders_fornecedor_comportamento_tab_parts::FctLine;

}  // namespace

namespace {

using FctModel = OrdersFornecedorComportamentoModel;

// The cast is unchecked and holds because both lists are given the model itself. With a proxy
// model in between, index.model() would be the proxy and this pointer would be wrong.
const FctModel *fctModelOf(const QModelIndex &index) { return static_cast<const FctModel *>(index.model()); }

// The order has to match kFctColumnShares and the titles in fctHeaderTitles, and the status must
// stay at position 1, which the table delegate draws in its own weight and colour. The row is a
// position in the filtered list and must be in range.
QStringList fctLineTexts(const FctModel *model, int row) {
    const fcbt::RowView &v = model->view(row);
    const FctLine &l = model->line(row);
    return {v.nome, l.statusText, v.freq, v.dias, v.indice, l.conf, v.qtd};
}

// A table line: the columns in one row, a thin divider under it.
class FctTableDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
        return {option.rect.width(), kFctTableLineHeight};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const AppColors &colors = AppColors::current();
        const FctModel *model = fctModelOf(index);
        const QStringList texts = fctLineTexts(model, index.row());
        // The painter is shared by all lines of the view, so pen and font changes are undone at
        // the end.
        p->save();
        if (option.state & QStyle::State_MouseOver) {
            p->fillRect(option.rect, withOpacity(colors.primary, 0.06));
        }
        // One pixel is taken off the bottom for the divider, the same as in the header.
        const QList<QRect> cells = fctColumnRects(option.rect.adjusted(0, 0, 0, -1));
        const QFont regular = pixelFont(13, QFont::Normal);
        const QFont strong = pixelFont(13, QFont::DemiBold);
        for (int i = 0; i < cells.size(); ++i) {
            // Keeps 6 pixels free at the right of each cell so that an elided text does not touch
            // the next column.
            const QRect cell = cells.at(i).adjusted(0, 0, -6, 0);
            const QFont &font = i == 1 ? strong : regular;
            p->setFont(font);
            p->setPen(i == 1 ? model->line(index.row()).statusColor : colors.onSurface);
            p->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(font).elidedText(texts.at(i), Qt::ElideRight, cell.width()));
        }
        p->setPen(QPen(colors.outlineVariant, 1));
        p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        p->restore();
    }
};

// The titles of the header row as drawn, each in its column. The columns
// line up with the table's lines, whose width leaves out the table's scroll
// bar; with no lines shown (an empty list) they take the header's width.
QList<std::pair<QRect, QString>> fctHeaderTitles(const QWidget *header, const QListView *table) {
    const QStringList titles = {FctTexts::kColNome,   FctTexts::kColStatus, FctTexts::kColFreq,
                                FctTexts::kColDias,   FctTexts::kColIndice, FctTexts::kColConf,
                                FctTexts::kColQtd};
    // The list is hidden while its stack shows the empty text; its viewport width may then be out
    // of date, so it is not used.
    const bool linesShown = table && table->isVisible() && table->viewport()->width() > 0;
    const int linesWidth = linesShown ? table->viewport()->width() : header->width();
    // For a header 800 wide and a viewport of 785 beside a scroll bar, the columns are laid out
    // over 785, as in the lines. The minimum keeps them inside the header if the viewport is still
    // the wider one during a resize.
    const QList<QRect> cells = fctColumnRects(QRect(0, 0, qMin(header->width(), linesWidth), header->height() - 1));
    // Must be the font the header paints with, since the titles are shortened to fit by its
    // metrics.
    const QFontMetrics metrics(pixelFont(13, QFont::Bold));
    QList<std::pair<QRect, QString>> out;
    for (int i = 0; i < cells.size() && i < titles.size(); ++i) {
        out.append({cells.at(i), metrics.elidedText(titles.at(i), Qt::ElideRight, cells.at(i).width())});
    }
    return out;
}

// The shaded header row of the table.
class FctTableHeader : public QWidget {
public:
    // Set after construction, once the list exists. It turns null if the list is destroyed first,
    // and the columns then follow the header's own width.
    QPointer<QListView> table;

    explicit FctTableHeader(QWidget *parent) : QWidget(parent) {
        setObjectName(u"fornecedorComportamentoTableHeader"_s);
        setFixedHeight(kFctTableHeaderHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const AppColors &colors = AppColors::current();
        QPainter p(this);
        p.fillRect(rect(), colors.surfaceContainerHigh);
        p.setFont(pixelFont(13, QFont::Bold));
        p.setPen(colors.onSurface);
        // The titles are worked out at each paint, so a change of the list's width needs only an
        // update() here; the tab's event filter asks for it.
        for (const auto &[cell, title] : fctHeaderTitles(this, table)) {
            p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, title);
        }
        p.setPen(QPen(colors.outlineVariant, 1));
        p.drawLine(rect().bottomLeft(), rect().bottomRight());
    }
};

// A card of the sheet's list: the name and the status pill, then the four
// metric tiles; cards stand 8 apart.
class FctSheetCardDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
        // The gap is part of the item, so a click in the space under a card still counts for that
        // card.
        return {option.rect.width(), kFctSheetCardHeight + kFctSheetCardGap};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const AppColors &colors = AppColors::current();
        const FctModel *model = fctModelOf(index);
        const fcbt::RowView &v = model->view(index.row());
        const FctLine &l = model->line(index.row());
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Takes the gap off the bottom, then moves the edges in by half a pixel so that the
        // one-pixel outline falls on whole pixels and stays sharp with antialiasing.
        const QRectF card = QRectF(option.rect.adjusted(0, 0, 0, -kFctSheetCardGap)).adjusted(0.5, 0.5, -0.5, -0.5);
        p->setPen(QPen(colors.outlineVariant, 1));
        p->setBrush(colors.surfaceContainerLow);
        p->drawRoundedRect(card, 12, 12);

        // Rounding outwards gives back the whole card, so a 400-wide item leaves 376 by 84 pixels
        // inside the padding. The pill and the name hang from the top of this area and the tiles
        // stand on its bottom.
        const QRect inner = card.toAlignedRect().adjusted(12, 10, -12, -10);
        // The pill at the right.
        const QFont pillFont = pixelFont(11, QFont::DemiBold);
        const QFontMetrics pillMetrics(pillFont);
        // The text gets 8 pixels on each side, but the pill takes at most half the card so that a
        // long status leaves room for the name.
        const int pillWidth = qMin(pillMetrics.horizontalAdvance(l.statusText) + 16, inner.width() / 2);
        // The + 1 is there because QRect::right() is left + width - 1; it puts the pill's last
        // pixel on the last pixel of the inner area.
        const QRect pill(inner.right() - pillWidth + 1, inner.top(), pillWidth, pillMetrics.height() + 8);
        p->setPen(QPen(withOpacity(l.statusColor, 0.45), 1));
        p->setBrush(withOpacity(l.statusColor, 0.15));
        p->drawRoundedRect(QRectF(pill), pill.height() / 2.0, pill.height() / 2.0);
        p->setPen(l.statusColor);
        p->setFont(pillFont);
        // A text 60 wide makes a pill of 76 and a limit of 64, so it is shown whole. The elision
        // takes effect when the half-card cap has made the pill narrower than its text needs.
        p->drawText(pill, Qt::AlignCenter, pillMetrics.elidedText(l.statusText, Qt::ElideRight, pill.width() - 12));

        // The name, up to two lines.
        const QFont nameFont = pixelFont(14, QFont::Bold);
        // The name gets what the pill leaves, less 8 pixels between them, which is why the pill is
        // measured first. The height is that of the two lines asked for below.
        const QRect nameRect(inner.left(), inner.top(), qMax(0, pill.left() - inner.left() - 8),
                             2 * QFontMetrics(nameFont).height());
        p->setPen(colors.onSurface);
        fctDrawLines(p, nameRect, fctElidedLines(v.nome, nameFont, nameRect.width(), 2), nameFont, Qt::AlignLeft);

        // The metric tiles.
        const QList<QPair<QString, QString>> tiles = {{FctTexts::kTileDias, v.dias},
                                                      {FctTexts::kTileFreq, v.freq},
                                                      {FctTexts::kTileIndice, v.indice},
                                                      {FctTexts::kTileQtd, v.qtd}};
        const QFont tileLabelFont = pixelFont(11, QFont::Normal);
        const QFont tileValueFont = pixelFont(12, QFont::Bold);
        const int tileHeight = 26;
        const int gap = 6;
        // Four tiles and three gaps: with 376 pixels inside, (376 - 18) / 4 gives 89 each, and the
        // 2 pixels lost to rounding stay empty at the right.
        const int tileWidth = (inner.width() - 3 * gap) / 4;
        const int tileTop = inner.bottom() - tileHeight + 1;
        for (int i = 0; i < tiles.size(); ++i) {
            const QRect tile(inner.left() + i * (tileWidth + gap), tileTop, tileWidth, tileHeight);
            p->setPen(QPen(colors.outlineVariant, 1));
            p->setBrush(Qt::NoBrush);
            p->drawRoundedRect(QRectF(tile).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            // The trailing space is measured with the label and makes the distance between label
            // and value.
            const QString label = tiles.at(i).first + QLatin1Char(' ');
            const QFontMetrics labelMetrics(tileLabelFont);
            const int labelWidth = labelMetrics.horizontalAdvance(label);
            const QRect text = tile.adjusted(8, 0, -6, 0);
            p->setFont(tileLabelFont);
            p->setPen(colors.onSurfaceVariant);
            p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, label);
            p->setFont(tileValueFont);
            p->setPen(colors.onSurface);
            // The value starts where the label ends and is shortened to what remains of the tile;
            // the label itself is not shortened.
            const QRect valueRect = text.adjusted(labelWidth, 0, 0, 0);
            p->drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(tileValueFont).elidedText(tiles.at(i).second, Qt::ElideRight, valueRect.width()));
        }
        p->restore();
    }
};

QLabel *fctCentredLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    // Keeps Qt from reading the text as rich text should it contain something that looks like
    // markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

// ---- Status card ----

namespace {

// Builds what the base class needs before the card object itself exists. The figure starts at 0
// and is replaced by setCount; the card's size comes from the tab, which sets its geometry in
// arrangeCards.
GradientFigureCard::Config fctStatusCardConfig(const fcbt::StatusCardInfo &info, std::function<void()> onTap) {
    // fromRgba takes the alpha from the value too, so a colour given with a zero alpha byte would
    // be fully transparent.
    const QColor color = QColor::fromRgba(info.color);
    GradientFigureCard::Config config;
    config.title = info.desktopLabel;
    config.compactTitle = info.compactLabel;
    config.value = u"0"_s;
    config.colors = {color, withOpacity(color, 0.75)};
    config.height = 0;
    config.form = GradientFigureCard::Form::FigureBelow;
    config.radius = 14;
    config.inset = 1;
    config.readableFill = false;
    config.shadow = false;
    config.onTap = std::move(onTap);
    config.tapHighlight = false;
    return config;
}

}  // namespace

// The base is constructed first, so its configuration is made from the parameter and not from
// m_card, which has no value at that point.
OrdersFornecedorComportamentoStatusCard::OrdersFornecedorComportamentoStatusCard(fcbt::StatusCard card,
                                                                                   QWidget *parent)
    : GradientFigureCard(fctStatusCardConfig(fcbt::statusCardInfo(card),
                                             [this] {
                                                 // Read at the tap and not at construction: the
                                                 // callback is assigned after the card is made, and a
                                                 // card without one ignores taps.
                                                 if (onTap) {
                                                     onTap();
                                                 }
                                             }),
                         parent),
      m_card(card) {
    setObjectName(u"fornecedorComportamentoStatusCard"_s);
}

// Goes through the shared count format, so what the card shows is text made from the number and
// not the number itself.
void OrdersFornecedorComportamentoStatusCard::setCount(int count) { setValue(fcbt::fmtCount(count)); }

// ---- The tab ----

OrdersFornecedorComportamentoTab::OrdersFornecedorComportamentoTab(AppScope &scope, QWidget *parent)
    : QWidget(parent), m_scope(scope) {
    setObjectName(u"ordersFornecedorComportamentoTab"_s);
    // The controller and the model come before buildUi, which binds the search field to the one
    // and gives the other to the table.
    m_search = new TextController(this);
    m_model = new OrdersFornecedorComportamentoModel(this);
    buildUi();
    // A single connection covers both search fields, since the sheet's field is bound to the same
    // controller when it is built.
    connect(m_search, &TextController::textChanged, this, [this] { applyLocalFilter(); });
    renderState();
    // The first load starts right after the tab's first build.
    QTimer::singleShot(0, this, [this] { spawn(reload()); });
}

OrdersFornecedorComportamentoTab::~OrdersFornecedorComportamentoTab() = default;

// Stacks the headers of both layouts, the error line and the pages in one column; applyLayout
// later shows the half that fits. Icons, style sheets and palettes take their colours here once,
// while the delegates and the table header look them up at each paint.
void OrdersFornecedorComportamentoTab::buildUi() {
    const AppColors &colors = AppColors::current();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Holds everything that keeps the outer margin. The handle is added beside it in the outer
    // layout, which has none.
    auto *mainArea = new QWidget(this);
    auto *column = new QVBoxLayout(mainArea);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(10);
    outer->addWidget(mainArea, 1);

    // Makes the refresh button of either layout; inside this method the name hides the member
    // function refreshButton(). Both buttons start the same load, and renderState enables and
    // disables them together.
    const auto refreshButton = [&](bool compact, QWidget *parent) {
        auto *button = new QPushButton(FctTexts::kAtualizar, parent);
        button->setObjectName(compact ? u"fornecedorComportamentoAtualizarCompacto"_s
                                      : u"fornecedorComportamentoAtualizar"_s);
        button->setIcon(QuarvIcon(QuarvGlyph::refresh).toQIcon(compact ? 16 : 18, compact ? colors.onSecondaryContainer
                                                                                          : colors.primary));
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [this] { spawn(reload()); });
        return button;
    };

    // Desktop header: the note beside a raised button.
    m_desktopHeader = new QWidget(this);
    auto *desktopRow = new QHBoxLayout(m_desktopHeader);
    desktopRow->setContentsMargins(0, 0, 0, 0);
    auto *desktopNote = new QLabel(FctTexts::kNotaDesktop, m_desktopHeader);
    desktopNote->setWordWrap(true);
    desktopRow->addWidget(desktopNote, 1);
    m_refreshDesktop = refreshButton(false, m_desktopHeader);
    desktopRow->addWidget(m_refreshDesktop);
    column->addWidget(m_desktopHeader);

    // Compact header: the shorter note above a tonal button at the right.
    m_compactHeader = new QWidget(this);
    auto *compactColumn = new QVBoxLayout(m_compactHeader);
    compactColumn->setContentsMargins(0, 0, 0, 0);
    compactColumn->setSpacing(6);
    auto *compactNote = new QLabel(FctTexts::kNotaCompacta, m_compactHeader);
    compactNote->setWordWrap(true);
    compactColumn->addWidget(compactNote);
    m_refreshCompact = refreshButton(true, m_compactHeader);
    // The colours enter the style sheet through name(), which writes red, green and blue without
    // the alpha.
    m_refreshCompact->setStyleSheet(u"QPushButton { background: %1; color: %2; border: none; border-radius: 16px;"
                                    " padding: 6px 14px; }"_s.arg(colors.secondaryContainer.name(),
                                                                 colors.onSecondaryContainer.name()));
    compactColumn->addWidget(m_refreshCompact, 0, Qt::AlignRight);
    column->addWidget(m_compactHeader);

    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(u"fornecedorComportamentoErro"_s);
    m_errorLabel->setWordWrap(true);
    // Load errors are shown as they come, so they must not be read as rich text.
    m_errorLabel->setTextFormat(Qt::PlainText);
    QPalette errorPalette = m_errorLabel->palette();
    errorPalette.setColor(QPalette::WindowText, colors.error);
    m_errorLabel->setPalette(errorPalette);
    column->addWidget(m_errorLabel);

    // The order of the pages matters: renderState selects them by number, 0 for the progress and 1
    // for the content.
    m_pages = new QStackedWidget(this);
    auto *loadingPage = new QWidget(m_pages);
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    m_progress = new QuarvProgressRing(36, {}, loadingPage);
    m_progress->setObjectName(u"fornecedorComportamentoCarregando"_s);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(m_progress, 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    m_pages->addWidget(loadingPage);

    auto *content = new QWidget(m_pages);
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(10);
    contentColumn->addWidget(buildCards());
    m_desktopBody = buildDesktopBody();
    // Also creates m_handle, so it has to run before the handle is added to the outer layout
    // below.
    m_compactBody = buildCompactBody();
    contentColumn->addWidget(m_desktopBody, 1);
    contentColumn->addWidget(m_compactBody, 1);
    m_pages->addWidget(content);
    column->addWidget(m_pages, 1);
    // The compact handle spans the whole width at the foot of the tab.
    outer->addWidget(m_handle);
}

// Makes one card for each entry of statusCards(), in that order. arrangeCards places the cards by
// their position in m_cards, so the order of the entries decides where each one stands.
QWidget *OrdersFornecedorComportamentoTab::buildCards() {
    m_cardsArea = new QScrollArea(this);
    m_cardsArea->setObjectName(u"fornecedorComportamentoCards"_s);
    m_cardsArea->setFrameShape(QFrame::NoFrame);
    m_cardsArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cardsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // arrangeCards sizes the box itself, sometimes wider than the area so that it scrolls; a
    // resizable widget would be fitted to the viewport instead.
    m_cardsArea->setWidgetResizable(false);
    m_cardsArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_cardsArea->viewport()->setAutoFillBackground(false);
    m_cardsBox = new QWidget;
    m_cardsBox->setAutoFillBackground(false);
    for (const fcbt::StatusCardInfo &info : fcbt::statusCards()) {
        auto *card = new OrdersFornecedorComportamentoStatusCard(info.card, m_cardsBox);
        // The callback outlives the loop and the entry it refers to, so it keeps its own copy of
        // the filter.
        const QString filter = info.filter;
        card->onTap = [this, filter] { selectStatus(filter); };
        m_cards.append(card);
    }
    // The box was made without a parent; the scroll area takes ownership of it here.
    m_cardsArea->setWidget(m_cardsBox);
    // Watches the area's resizes to lay the cards out again. It is installed after the box and the
    // cards exist, because arrangeCards uses both.
    m_cardsArea->installEventFilter(this);
    return m_cardsArea;
}

QWidget *OrdersFornecedorComportamentoTab::buildDesktopBody() {
    const AppColors &colors = AppColors::current();
    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    m_searchField = new QLineEdit(body);
    m_searchField->setObjectName(u"fornecedorComportamentoPesquisa"_s);
    m_searchField->setPlaceholderText(FctTexts::kPesquisar);
    m_searchField->setAccessibleName(FctTexts::kPesquisar);
    m_searchField->setClearButtonEnabled(true);
    m_searchField->addAction(QuarvIcon(QuarvGlyph::search).toQIcon(18, colors.onSurfaceVariant),
                             QLineEdit::LeadingPosition);
    TextController::bind(m_searchField, m_search);
    column->addWidget(m_searchField);

    auto *card = new QFrame(body);
    card->setObjectName(u"fornecedorComportamentoTabela"_s);
    // The rule names the object because the list and the labels inside are QFrames too and would
    // otherwise get the same border.
    card->setStyleSheet(u"QFrame#fornecedorComportamentoTabela { border: 1px solid %1; border-radius: 12px;"
                        " background: %2; }"_s.arg(colors.outlineVariant.name(), colors.surface.name()));
    auto *cardColumn = new QVBoxLayout(card);
    // One pixel on each side keeps the header and the lines from painting over the card's border.
    cardColumn->setContentsMargins(1, 1, 1, 1);
    cardColumn->setSpacing(0);
    auto *header = new FctTableHeader(card);
    m_tableHeader = header;
    cardColumn->addWidget(m_tableHeader);
    // renderState picks the page by number: 0 is the list and 1 the empty text, so the list must
    // be added first.
    m_tableStack = new QStackedWidget(card);
    m_table = new QListView(m_tableStack);
    m_table->setObjectName(u"fornecedorComportamentoLinhas"_s);
    m_table->setModel(m_model);
    m_table->setItemDelegate(new FctTableDelegate(m_table));
    // Lets the view measure one line and use its height for the rest, which holds because the
    // delegate's height is fixed.
    m_table->setUniformItemSizes(true);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setMouseTracking(true);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header->table = m_table;
    // The viewport changes width when the vertical scroll bar comes or goes, while the header
    // keeps its size and would not repaint on its own.
    m_table->viewport()->installEventFilter(this);
    // The row passed on is the position in the filtered list, not the index in m_rows.
    connect(m_table, &QListView::clicked, this, [this](const QModelIndex &index) {
        spawn(openDetail(index.row()));
    });
    m_tableStack->addWidget(m_table);
    m_tableEmpty = fctCentredLabel(FctTexts::kVazio, m_tableStack);
    m_tableEmpty->setObjectName(u"fornecedorComportamentoVazio"_s);
    m_tableStack->addWidget(m_tableEmpty);
    cardColumn->addWidget(m_tableStack, 1);
    column->addWidget(card, 1);
    return body;
}

QWidget *OrdersFornecedorComportamentoTab::buildCompactBody() {
    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_hint = fctCentredLabel(FctTexts::kDicaAlca, body);
    m_hint->setObjectName(u"fornecedorComportamentoDica"_s);
    column->addWidget(m_hint, 1);
    // The tab and not this body is the parent, so hiding the body does not hide the handle;
    // applyLayout and renderState set its visibility themselves.
    m_handle = new ListSheetHandle({.label = FctTexts::kVerFornecedores,
                                    .singular = FctTexts::kFornecedorSingular,
                                    .plural = FctTexts::kFornecedorPlural},
                                   this);
    m_handle->setObjectName(u"fornecedorComportamentoAlca"_s);
    m_handle->onOpen = [this] { spawn(openListSheet()); };
    return body;
}

// Builds the content of the list sheet without a parent, so the caller has to take ownership. It
// shares the model and the search text with the table, and the filter therefore carries over when
// the sheet opens. The member pointers are set to the newest content, which is how renderState
// reaches it.
QWidget *OrdersFornecedorComportamentoTab::buildSheetContent() {
    const AppColors &colors = AppColors::current();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 0, 12, 12);
    column->setSpacing(8);
    auto *search = new QLineEdit(content);
    search->setObjectName(u"fornecedorComportamentoBuscar"_s);
    search->setPlaceholderText(FctTexts::kBuscar);
    search->setAccessibleName(FctTexts::kBuscar);
    search->addAction(QuarvIcon(QuarvGlyph::search).toQIcon(16, colors.onSurfaceVariant), QLineEdit::LeadingPosition);
    TextController::bind(search, m_search);
    column->addWidget(search);
    // Uses the same page numbers as the table's stack. It starts on the list, the first page
    // added, until renderState chooses.
    auto *stack = new QStackedWidget(content);
    auto *list = new QListView(stack);
    list->setObjectName(u"fornecedorComportamentoLista"_s);
    list->setModel(m_model);
    list->setItemDelegate(new FctSheetCardDelegate(list));
    list->setUniformItemSizes(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(list, &QListView::clicked, this, [this](const QModelIndex &index) { spawn(openDetail(index.row())); });
    stack->addWidget(list);
    auto *empty = fctCentredLabel(FctTexts::kVazio, stack);
    stack->addWidget(empty);
    column->addWidget(stack, 1);
    m_sheetList = list;
    m_sheetSearch = search;
    m_sheetEmpty = empty;
    m_sheetStack = stack;
    return content;
}

// Measures the whole window, so a narrow tab in a wide window keeps the desktop layout. A window
// exactly kCompactWidth wide counts as compact.
bool OrdersFornecedorComportamentoTab::isCompact() const {
    const QWidget *w = window();
    return (w ? w->width() : width()) <= kCompactWidth;
}

// Follows the layout last applied, not the present width, so it returns the button of the header
// that was made visible.
QPushButton *OrdersFornecedorComportamentoTab::refreshButton() const {
    return m_compactShown ? m_refreshCompact : m_refreshDesktop;
}

OrdersFornecedorComportamentoStatusCard *OrdersFornecedorComportamentoTab::statusCard(fcbt::StatusCard card) const {
    for (OrdersFornecedorComportamentoStatusCard *c : m_cards) {
        if (c->card() == card) {
            return c;
        }
    }
    return nullptr;
}

// The model's shown() holds positions in m_rows, in display order: with {4, 0} the result is row 4
// followed by row 0. The positions are valid only for the rows they were computed from, so m_rows
// and the model have to change together.
QList<QJsonObject> OrdersFornecedorComportamentoTab::filteredRows() const {
    QList<QJsonObject> out;
    out.reserve(m_model->shown().size());
    for (int at : m_model->shown()) {
        out.append(m_rows.at(at));
    }
    return out;
}

int OrdersFornecedorComportamentoTab::filteredCount() const { return static_cast<int>(m_model->shown().size()); }

// Returns the titles as they are drawn now, shortened to their columns, so the result depends on
// the current width.
QStringList OrdersFornecedorComportamentoTab::tableHeaderTitles() const {
    QStringList out;
    if (m_tableHeader) {
        for (const auto &[cell, title] : fctHeaderTitles(m_tableHeader, m_table)) {
            out.append(title);
        }
    }
    return out;
}

QStringList OrdersFornecedorComportamentoTab::tableLineTexts(int filteredRow) const {
    // fctLineTexts does not check the row, so one outside the filtered list is answered here with
    // an empty list.
    if (filteredRow < 0 || filteredRow >= filteredCount()) {
        return {};
    }
    return fctLineTexts(m_model, filteredRow);
}

int OrdersFornecedorComportamentoTab::tableRowAt(const QPoint &viewportPos) const {
    // Gives -1 where no line lies under the point, because an invalid index has that row;
    // tableLineTexts accepts it and returns nothing.
    return m_table->indexAt(viewportPos).row();
}

void OrdersFornecedorComportamentoTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The first resize applies the layout whatever the width, and later ones do so when the
    // compact limit is crossed. Other changes of width reach the cards through the event filter.
    if (!m_arranged || isCompact() != m_compactShown) {
        applyLayout();
    }
}

// Reacts to two resizes and passes every event on, so the watched widgets still handle their own.
bool OrdersFornecedorComportamentoTab::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_cardsArea && event->type() == QEvent::Resize) {
        arrangeCards();
    } else if (m_table && watched == m_table->viewport() && event->type() == QEvent::Resize) {
        m_tableHeader->update();
    }
    return QWidget::eventFilter(watched, event);
}

void OrdersFornecedorComportamentoTab::applyLayout() {
    m_arranged = true;
    // Set before the rest because the visibilities below and arrangeCards read it.
    m_compactShown = isCompact();
    m_desktopHeader->setVisible(!m_compactShown);
    m_compactHeader->setVisible(m_compactShown);
    m_desktopBody->setVisible(!m_compactShown);
    m_compactBody->setVisible(m_compactShown);
    // The same condition stands in renderState, since either a layout change or a load can alter
    // it; the two have to stay alike.
    m_handle->setVisible(m_compactShown && !m_loading);
    for (OrdersFornecedorComportamentoStatusCard *card : m_cards) {
        card->setCompact(m_compactShown);
    }
    arrangeCards();
}

// Places the cards for the current layout and fits the area's height to them. Setting that height
// resizes the area and leads back here through the event filter; this ends because the width is
// unchanged and gives the same height again.
void OrdersFornecedorComportamentoTab::arrangeCards() {
    if (!m_cardsArea) {
        return;
    }
    const int available = m_cardsArea->width();
    const int gap = kCardSpacing;
    if (m_compactShown) {
        // Normal and attention, risk and no history, then all rows across.
        const int h = kFctCardHeightCompact;
        // The right-hand card takes what the left one leaves, so an odd pixel is not lost: for 401
        // pixels and a gap of 8, the left is 196 and the right 197.
        const int half = qMax(0, (available - gap) / 2);
        const std::array<QRect, 5> places = {QRect(0, 0, half, h), QRect(half + gap, 0, available - half - gap, h),
                                             QRect(0, h + gap, half, h),
                                             QRect(half + gap, h + gap, available - half - gap, h),
                                             QRect(0, 2 * (h + gap), available, h)};
        for (int i = 0; i < m_cards.size(); ++i) {
            // There are five places, and at() throws for a sixth card, so a new status needs a new
            // place as well.
            m_cards.at(i)->setGeometry(places.at(static_cast<std::size_t>(i)));
        }
        m_cardsBox->resize(available, 3 * h + 2 * gap);
        m_cardsOneRow = false;
        m_cardsArea->setFixedHeight(m_cardsBox->height());
        return;
    }
    const int h = kFctCardHeightDesktop;
    m_cardsOneRow = available >= kCardsRowWidth;
    const int count = static_cast<int>(m_cards.size());
    if (m_cardsOneRow) {
        // Needs at least one card, as it divides by their number. For five cards, 1003 pixels and
        // a gap of 8, each gets (1003 - 32) / 5 = 194.
        const int each = (available - (count - 1) * gap) / count;
        int x = 0;
        for (int i = 0; i < count; ++i) {
            // The last card takes the rest, so the row ends at the edge: in the same example it
            // starts at 808 and is 195 wide.
            const int w = i == count - 1 ? available - x : each;
            m_cards.at(i)->setGeometry(x, 0, w, h);
            x += w + gap;
        }
        m_cardsBox->resize(available, h);
        m_cardsArea->setFixedHeight(h);
    } else {
        for (int i = 0; i < count; ++i) {
            m_cards.at(i)->setGeometry(i * (kScrollCardWidth + gap), 0, kScrollCardWidth, h);
        }
        // No gap follows the last card, so scrolling ends at its edge.
        m_cardsBox->resize(count * kScrollCardWidth + (count - 1) * gap, h);
        // Room for the scroll bar is added below the cards; without it the bar would cover their
        // lower edge.
        m_cardsArea->setFixedHeight(h + m_cardsArea->horizontalScrollBar()->sizeHint().height());
    }
}

void OrdersFornecedorComportamentoTab::renderCards() {
    // The filter is turned into its card once, and each card is then told whether it is that one,
    // so the mark of the earlier choice is cleared in the same pass.
    const fcbt::StatusCard chosen = fcbt::cardOfFilter(m_filter);
    for (OrdersFornecedorComportamentoStatusCard *card : m_cards) {
        card->setCount(m_counts.of(card->card()));
        card->setSelected(card->card() == chosen);
    }
}

// Brings the widgets in line with the members and changes none of the state itself, so it can be
// repeated freely. It has to run after a change of the loading flag, the error, the filter, the
// counts or the model's rows.
void OrdersFornecedorComportamentoTab::renderState() {
    m_refreshDesktop->setEnabled(!m_loading);
    m_refreshCompact->setEnabled(!m_loading);
    m_errorLabel->setVisible(m_error.has_value());
    // A cleared error also empties the label, so no old text is left in the hidden widget.
    m_errorLabel->setText(m_error.value_or(QString()));
    m_pages->setCurrentIndex(m_loading ? 0 : 1);
    // While a load runs nothing shows below the progress, the handle neither.
    m_handle->setVisible(m_compactShown && !m_loading);
    renderCards();
    // The number after filtering, which the handle shows and which decides between list and empty
    // text in both layouts.
    const int shown = filteredCount();
    m_handle->setCount(shown);
    m_tableStack->setCurrentIndex(shown > 0 ? 0 : 1);
    // The sheet's content is built apart from the tab, so its stack may not be there.
    if (m_sheetStack) {
        m_sheetStack->setCurrentIndex(shown > 0 ? 0 : 1);
    }
}

}  // namespace qv
