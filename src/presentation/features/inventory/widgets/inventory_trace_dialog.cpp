/*
 * Turns a trace summary into a dialog with figure cards, explanatory texts and a list of purchase
 * entries. The view's constructor reads the origins and hands them to the model, which formats
 * each row once; the delegate then measures and paints those rows without a widget per entry. The
 * cards are rebuilt from the summary when a resize crosses the compact width. The buttons only
 * emit signals, which showInventoryTraceDialog ties to closing the route and to the caller's
 * export callback. rowHeight() and paint() must change together, as one reserves the space that
 * the other fills.
 */
#include "presentation/features/inventory/widgets/inventory_trace_dialog.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/finance/finance_dark_panel.h"
#include "presentation/widgets/gradient_figure_card.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/finance/finance_screen_background.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qv {

namespace trace_texts = inventory_trace_dialog_texts;

namespace {

// Used for both the balance figure and the filled part of the bar. The FIFO note tells the user
// that the blue value is the balance, so another hue here needs another text there.
const QColor kTraceBalanceColour(0xFF4FACFE);
// Added after every line of a row, the last one included, by rowHeight() and paint() alike.
constexpr int kTraceLineGap = 2;
// The widest the balance column gets; on a narrow row paint() cuts it to half the width.
constexpr int kTraceRightBox = 140;

// The fonts of a row, by line.
struct TraceRowFonts {
    QFont name = pixelFont(14, QFont::DemiBold);
    QFont detail = pixelFont(12, QFont::Normal);
    QFont small = pixelFont(11, QFont::Normal);
    QFont balanceLabel = pixelFont(11, QFont::Medium);
    QFont balance = pixelFont(15, QFont::Bold);
    QFont percent = pixelFont(12, QFont::DemiBold);
};

// Built at the first call and shared afterwards, so measuring and painting use the same fonts and
// no row creates its own.
const TraceRowFonts &traceRowFonts() {
    static const TraceRowFonts fonts;
    return fonts;
}

int traceLineHeight(const QFont &font) { return QFontMetrics(font).height(); }

// A plain QFrame line is drawn in the palette's WindowText colour, which is why the divider's
// colour is set through that role.
QFrame *traceDivider(QWidget *parent, const QColor &colour) {
    auto *divider = new QFrame(parent);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::WindowText, colour);
    divider->setPalette(palette);
    return divider;
}

// fromRgba keeps the alpha byte of the number, which the QColor constructor taking a QRgb would
// ignore.
QList<QColor> traceGradient(QRgb from, QRgb to) { return {QColor::fromRgba(from), QColor::fromRgba(to)}; }

// A tonal button: the theme's primary colour, faint, behind its text in that
// colour, with a leading icon.
class TraceTonalButton : public QuarvStyledButton {
public:
    TraceTonalButton(const QString &label, QuarvIcon icon, std::function<void()> action, QWidget *parent)
        : QuarvStyledButton(parent) {
        const AppColors &colors = AppColors::current();
        // Starts from the secondary dialog button, so whatever is not overridden below keeps that
        // button's look.
        QuarvButtonStyle style = QuarvDialogButtonStyles::secondary();
        QColor fill = colors.primary;
        fill.setAlphaF(0.14F);
        style.background = fill;
        style.foreground = colors.primary;
        style.border = QColor();
        setButtonStyle(style);
        setLeadingIcon(std::move(icon));
        setPressedAction(std::move(action));
        setText(label);
    }
};

}  // namespace

// --- model ---

void InventoryTraceOriginModel::setOrigins(const QList<inventory::TraceOrigin> &origins, const QString &unit,
                                           double base) {
    // The reset tells an attached view to drop its indexes and cached row sizes; the rows may
    // change only between the begin and end calls.
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(origins.size());
    for (const inventory::TraceOrigin &origin : origins) {
        Row row;
        row.name = origin.displayName;
        row.payment = inventory::tracePaymentLine(origin);
        row.boughtUsed = inventory::traceBoughtUsedLine(origin, unit);
        row.remaining = inventory::traceQuantity(unit, origin.remaining);
        // Clamped because paint() multiplies the track's width by it: a share of 1.2 would run the
        // bar into the percentage box. The percentage text below is not clamped here.
        row.share = std::clamp(inventory::traceShare(origin.remaining, base), 0.0, 1.0);
        row.percent = inventory::traceSharePercent(origin.remaining, base);
        // An empty field leaves the optional unset instead of storing a bare prefix. rowHeight(),
        // paint() and rowTexts() all test the same optional, so the line vanishes from each of
        // them.
        if (!origin.document.isEmpty()) {
            row.document = inventory::inventory_trace_texts::kDocumentPrefix + origin.document;
        }
        if (!origin.contact.isEmpty()) {
            row.contact = inventory::inventory_trace_texts::kContactPrefix + origin.contact;
        }
        if (!origin.paymentForm.isEmpty()) {
            row.paymentForm = inventory::inventory_trace_texts::kPaymentFormPrefix + origin.paymentForm;
        }
        row.orderDate = inventory::traceOrderDateLine(origin);
        m_rows.append(std::move(row));
    }
    endResetModel();
}

int InventoryTraceOriginModel::rowCount(const QModelIndex &parent) const {
    // A flat list: rows exist only under the invalid root index, and an entry has no children of
    // its own.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant InventoryTraceOriginModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    // The whole row as one text, for accessibility and other readers of the model. The delegate
    // does not paint from it but takes the fields through rowAt().
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return rowTexts(index.row()).join(QLatin1Char('\n'));
    }
    return {};
}

// The order repeats that of paint(), so a line moved there has to move here as well. The row is
// not range-checked; data() does that before calling.
QStringList InventoryTraceOriginModel::rowTexts(int row) const {
    const Row &r = m_rows.at(row);
    QStringList texts{r.name};
    for (const std::optional<QString> &line : {r.payment, r.boughtUsed}) {
        if (line) {
            texts.append(*line);
        }
    }
    texts.append(trace_texts::kBalanceLabel);
    texts.append(r.remaining);
    texts.append(r.percent);
    for (const std::optional<QString> &line : {r.document, r.contact, r.paymentForm, r.orderDate}) {
        if (line) {
            texts.append(*line);
        }
    }
    return texts;
}

// --- delegate ---

InventoryTraceOriginDelegate::InventoryTraceOriginDelegate(InventoryTraceOriginModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model) {}

// Adds up the same bands that paint() draws. If name, balance label, balance and percentage were
// 17, 13, 18 and 15 pixels high, a row without optional lines would take 19 + 33 + 17 + 14 = 83
// pixels, gaps included. A 15-pixel detail line would add 17 more.
int InventoryTraceOriginDelegate::rowHeight(const InventoryTraceOriginModel::Row &row) const {
    const TraceRowFonts &fonts = traceRowFonts();
    int height = traceLineHeight(fonts.name) + kTraceLineGap;
    if (row.payment) {
        height += traceLineHeight(fonts.detail) + kTraceLineGap;
    }
    // The bought and used line beside the balance and its label.
    const int right = traceLineHeight(fonts.balanceLabel) + traceLineHeight(fonts.balance);
    // The two sides share one band, so the taller one counts and not their sum: a 15-pixel line
    // beside a 31-pixel balance block leaves the band at 31.
    height += std::max(row.boughtUsed ? traceLineHeight(fonts.detail) : 0, right) + kTraceLineGap;
    height += std::max(kBarHeight, traceLineHeight(fonts.percent)) + kTraceLineGap;
    for (const std::optional<QString> &line : {row.document, row.contact, row.paymentForm}) {
        if (line) {
            height += traceLineHeight(fonts.detail) + kTraceLineGap;
        }
    }
    if (row.orderDate) {
        height += traceLineHeight(fonts.small) + kTraceLineGap;
    }
    return height + kGapBelow;
}

QSize InventoryTraceOriginDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    if (!index.isValid() || index.row() >= m_model->rowCount()) {
        return {};
    }
    // The height does not depend on the width, because no line wraps: long texts are elided
    // instead. The width is kept at 1 or more for a view that has no room yet.
    return {std::max(1, option.rect.width()), rowHeight(m_model->rowAt(index.row()))};
}

void InventoryTraceOriginDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const {
    if (!index.isValid() || index.row() >= m_model->rowCount()) {
        return;
    }
    const InventoryTraceOriginModel::Row &row = m_model->rowAt(index.row());
    const FinancePalette palette = FinancePalette::of(option.widget);
    const TraceRowFonts &fonts = traceRowFonts();
    // The painter is shared with the view's other rows, so the font, pen and render hint set here
    // are undone by the restore at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect area = option.rect;
    int y = area.top();
    // Draws one full line at y and moves y past it and its gap. It captures y by reference, so the
    // blocks that draw by hand below must advance the same variable or later lines would overlap
    // them.
    const auto line = [&](const QString &text, const QFont &font, const QColor &colour, int width) {
        const int height = traceLineHeight(font);
        painter->setFont(font);
        painter->setPen(colour);
        const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, width);
        painter->drawText(QRect(area.left(), y, width, height), Qt::AlignLeft | Qt::AlignVCenter, shown);
        y += height + kTraceLineGap;
    };

    line(row.name, fonts.name, palette.text, area.width());
    if (row.payment) {
        line(*row.payment, fonts.detail, palette.textMuted, area.width());
    }

    // Bought and used on the left; the balance and its label at the end.
    const int labelHeight = traceLineHeight(fonts.balanceLabel);
    const int balanceHeight = traceLineHeight(fonts.balance);
    const int blockHeight = std::max(row.boughtUsed ? traceLineHeight(fonts.detail) : 0, labelHeight + balanceHeight);
    // Half the row at most, so the left text keeps some room: a 400-pixel row gives the balance
    // 140 pixels, a 200-pixel row only 100.
    const int rightWidth = std::min(kTraceRightBox, area.width() / 2);
    // QRect::right() is the last pixel inside, hence the + 1. For a row from 0 with width 400 it
    // is 399, so the column starts at 260 and ends exactly at the row's edge.
    const QRect right(area.right() + 1 - rightWidth, y, rightWidth, blockHeight);
    if (row.boughtUsed) {
        painter->setFont(fonts.detail);
        painter->setPen(palette.textMuted);
        // Keeps 8 pixels clear before the balance: 400 - 140 - 8 leaves 252. The floor of 0 stops
        // a tiny row from passing a negative width to the elision.
        const int leftWidth = std::max(0, area.width() - rightWidth - 8);
        painter->drawText(QRect(area.left(), y, leftWidth, traceLineHeight(fonts.detail)),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(fonts.detail).elidedText(*row.boughtUsed, Qt::ElideRight, leftWidth));
    }
    painter->setFont(fonts.balanceLabel);
    painter->setPen(palette.textMuted);
    painter->drawText(QRect(right.left(), right.top(), right.width(), labelHeight), Qt::AlignRight | Qt::AlignVCenter,
                      trace_texts::kBalanceLabel);
    painter->setFont(fonts.balance);
    painter->setPen(kTraceBalanceColour);
    painter->drawText(QRect(right.left(), right.top() + labelHeight, right.width(), balanceHeight),
                      Qt::AlignRight | Qt::AlignVCenter, row.remaining);
    y += blockHeight + kTraceLineGap;

    // The share bar, rounded ends, and its percentage in a 52-pixel box.
    const int barLine = std::max(kBarHeight, traceLineHeight(fonts.percent));
    const int barWidth = std::max(0, area.width() - kPercentBox - 8);
    // Centres the bar on the percentage's line: with a line of 15 and a bar of 8 it sits 3.5
    // pixels down, a half that QRectF can hold. A 400-pixel row leaves the track 400 - 52 - 8 =
    // 340 pixels.
    const QRectF track(area.left(), y + (barLine - kBarHeight) / 2.0, barWidth, kBarHeight);
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, kBarHeight / 2.0, kBarHeight / 2.0);
    painter->fillPath(trackPath, palette.surfaceHigh);
    if (row.share > 0) {
        QRectF filled = track;
        // Never shorter than the bar is high, so the rounded ends still form a full dot. A share
        // of 0.01 on a 340-pixel track is 3.4 pixels and is drawn as 8; a share of 0 draws
        // nothing.
        filled.setWidth(std::max(static_cast<double>(kBarHeight), track.width() * row.share));
        QPainterPath fillPath;
        fillPath.addRoundedRect(filled, kBarHeight / 2.0, kBarHeight / 2.0);
        painter->fillPath(fillPath, kTraceBalanceColour);
    }
    painter->setFont(fonts.percent);
    painter->setPen(palette.textMuted);
    painter->drawText(QRect(area.right() + 1 - kPercentBox, y, kPercentBox, barLine), Qt::AlignRight | Qt::AlignVCenter,
                      row.percent);
    y += barLine + kTraceLineGap;

    // Same lines and same order as in rowHeight() and rowTexts(); a line added only here would run
    // into the gap and then the next row.
    for (const std::optional<QString> &detail : {row.document, row.contact, row.paymentForm}) {
        if (detail) {
            line(*detail, fonts.detail, palette.textMuted, area.width());
        }
    }
    if (row.orderDate) {
        line(*row.orderDate, fonts.small, palette.textMuted, area.width());
    }
    painter->restore();
}

// --- view ---

InventoryTraceView::InventoryTraceView(const InventoryItem &item, inventory::TraceSummary summary, QWidget *parent)
    : QWidget(parent), m_summary(std::move(summary)) {
    setObjectName(QStringLiteral("inventoryTraceView"));
    const FinancePalette palette = FinancePalette::of(parent);
    const AppColors &colors = AppColors::current();
    const FinanceTextStyle titleStyle = FinanceDashboardTheme::tituloSecao(parent);
    const FinanceTextStyle subtitleStyle = FinanceDashboardTheme::subtituloSecao(parent);

    // Built without a parent; it joins the view at the end of the constructor, when the background
    // takes it.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);

    // Header: the eye, the title and the close button, a divider below.
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *eye = new QLabel(content);
    eye->setPixmap(QuarvIcon(QuarvGlyph::visibility).toQIcon(22, palette.text).pixmap(22, 22));
    header->addWidget(eye, 0);
    auto *title = new QLabel(trace_texts::kTitle, content);
    title->setObjectName(QStringLiteral("inventoryTraceTitle"));
    title->setFont(titleStyle.font);
    setTextColor(title, titleStyle.color);
    header->addWidget(title, 1);
    auto *close = new QToolButton(content);
    close->setObjectName(QStringLiteral("inventoryTraceCloseIcon"));
    close->setToolTip(trace_texts::kClose);
    close->setAccessibleName(trace_texts::kClose);
    close->setAutoRaise(true);
    close->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(22, palette.text));
    close->setIconSize(QSize(22, 22));
    connect(close, &QToolButton::clicked, this, &InventoryTraceView::closeRequested);
    header->addWidget(close, 0);
    column->addLayout(header);
    column->addWidget(traceDivider(content, palette.border));

    // The material and its figures.
    auto *name = new QLabel(m_summary.materialName, content);
    name->setObjectName(QStringLiteral("inventoryTraceMaterial"));
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(true);
    QFont nameFont = titleStyle.font;
    nameFont.setPixelSize(18);
    name->setFont(nameFont);
    setTextColor(name, titleStyle.color);
    column->addWidget(name);
    // A code made only of spaces counts as none, and its label is left out.
    const QString code = item.code.trimmed();
    if (!code.isEmpty()) {
        auto *codeLabel = new QLabel(trace_texts::kCodePrefix + code, content);
        codeLabel->setObjectName(QStringLiteral("inventoryTraceCode"));
        codeLabel->setTextFormat(Qt::PlainText);
        codeLabel->setFont(subtitleStyle.font);
        setTextColor(codeLabel, subtitleStyle.color);
        column->addWidget(codeLabel);
    }
    m_cardsRow = new QWidget(content);
    auto *cardsLayout = new QHBoxLayout(m_cardsRow);
    cardsLayout->setContentsMargins(0, 0, 0, 0);
    cardsLayout->setSpacing(12);
    column->addWidget(m_cardsRow);
    // Builds the first pair of cards; a later resize replaces them if the row proves narrow. The
    // row's layout has to exist by now.
    setCardsCompact(false);

    if (m_summary.traceable) {
        QLabel *note = addText(column, trace_texts::kFifoNote, QStringLiteral("inventoryTraceNote"));
        note->setFont(subtitleStyle.font);
        setTextColor(note, subtitleStyle.color);
        if (const std::optional<QString> warning = inventory::traceDivergenceWarning(m_summary)) {
            QLabel *label = addText(column, *warning, QStringLiteral("inventoryTraceWarning"));
            label->setFont(pixelFont(13, QFont::Normal));
            setTextColor(label, colors.error);
        }
    } else {
        QLabel *label = addText(column, trace_texts::kNotTraceable, QStringLiteral("inventoryTraceNotTraceable"));
        label->setFont(pixelFont(14, QFont::DemiBold));
        setTextColor(label, colors.error);
    }

    // The entries' panel.
    const QList<inventory::TraceOrigin> origins = inventory::readTraceOrigins(m_summary.origins);
    auto *inner = new QWidget;
    auto *panelColumn = new QVBoxLayout(inner);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    panelColumn->setSpacing(8);
    QLabel *panelTitle = addText(panelColumn, trace_texts::kPanelTitle, QStringLiteral("inventoryTracePanelTitle"));
    QFont panelFont = titleStyle.font;
    panelFont.setPixelSize(16);
    panelTitle->setFont(panelFont);
    setTextColor(panelTitle, titleStyle.color);
    QLabel *countLine = addText(panelColumn, inventory::traceOriginsLine(origins, m_summary.unit),
                                QStringLiteral("inventoryTraceCount"));
    countLine->setFont(subtitleStyle.font);
    setTextColor(countLine, subtitleStyle.color);
    // Two different reasons for an empty panel, each with its own text: a stock that cannot be
    // traced, or a traceable one without entries. No list or model is made here, so originList()
    // and originModel() return null.
    if (!m_summary.traceable || origins.isEmpty()) {
        QLabel *empty = addText(panelColumn, m_summary.traceable ? trace_texts::kNoOrigins : trace_texts::kNothingToTrace,
                                QStringLiteral("inventoryTraceEmpty"));
        setTextColor(empty, palette.textMuted);
        // Takes up the space the list would have filled, keeping the texts at the top of the
        // panel.
        panelColumn->addStretch(1);
    } else {
        m_model = new InventoryTraceOriginModel(this);
        // Filled before the list is attached, so the view lays out the finished rows once. One
        // base serves all rows, which makes their shares comparable.
        m_model->setOrigins(origins, m_summary.unit, inventory::traceShareBase(origins, m_summary.currentStock));
        m_list = new QListView(inner);
        m_list->setObjectName(QStringLiteral("inventoryTraceOrigins"));
        m_list->setFrameShape(QFrame::NoFrame);
        m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_list->setSelectionMode(QAbstractItemView::NoSelection);
        // Lays the rows out again whenever the list is resized; without it they would keep the
        // widths of the first layout.
        m_list->setResizeMode(QListView::Adjust);
        // Lets the panel's own background show behind the rows, as the delegate paints none.
        m_list->viewport()->setAutoFillBackground(false);
        m_list->setModel(m_model);
        // A view does not take ownership of its delegate, so the list is also passed as its parent
        // and deletes it. The delegate reads rows straight from m_model, so both must be given the
        // same model.
        m_list->setItemDelegate(new InventoryTraceOriginDelegate(m_model, m_list));
        panelColumn->addWidget(m_list, 1);
    }
    auto *panel = new FinanceDarkPanel({.child = inner, .padding = QMargins(16, 16, 16, 16)}, content);
    panel->setObjectName(QStringLiteral("inventoryTracePanel"));
    column->addWidget(panel, 1);

    // The actions.
    column->addWidget(traceDivider(content, palette.border));
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    // The button callbacks are plain functions that no connection to this view would cut off, so
    // they check this pointer before emitting.
    const QPointer<InventoryTraceView> held(this);
    // When export is not offered the button is not created and exportButton() returns null.
    if (inventory::traceExportOffered(m_summary)) {
        auto *exporting = new TraceTonalButton(trace_texts::kExport, QuarvIcon(QuarvGlyph::pictureAsPdf),
                                               [held] {
                                                   if (held) {
                                                       Q_EMIT held->exportRequested();
                                                   }
                                               },
                                               content);
        exporting->setObjectName(QStringLiteral("inventoryTraceExport"));
        actions->addWidget(exporting);
        m_export = exporting;
    }
    auto *closing = new QuarvDialogSecondaryButton({trace_texts::kClose, [held] {
                                                        if (held) {
                                                            Q_EMIT held->closeRequested();
                                                        }
                                                    }},
                                                   content);
    closing->setObjectName(QStringLiteral("inventoryTraceClose"));
    actions->addWidget(closing);
    m_close = closing;
    column->addLayout(actions);

    auto *background = new FinanceScreenBackground(content, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);
}

// Every label made here is also recorded for bodyTexts(), so the order of calls is the order
// reported; the title, name and code are built by hand and stay out of it. The layout must already
// belong to a widget, which becomes the label's parent. Plain text format shows any markup in the
// data literally.
QLabel *InventoryTraceView::addText(QVBoxLayout *column, const QString &text, const QString &name) {
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    column->addWidget(label);
    m_texts.append(label);
    return label;
}

QStringList InventoryTraceView::bodyTexts() const {
    QStringList texts;
    for (const QLabel *label : m_texts) {
        texts.append(label->text());
    }
    return texts;
}

// A window of 1000 by 800 gives 940 by 704. The floor of 1 keeps the size valid for a window that
// reports zero.
QSize InventoryTraceView::dialogSize(QSize window) {
    return {std::max(1, static_cast<int>(std::lround(window.width() * 0.94))),
            std::max(1, static_cast<int>(std::lround(window.height() * 0.88)))};
}

void InventoryTraceView::adaptToScreen(const QuarvScreenMetrics &metrics) { setFixedSize(dialogSize(metrics.size)); }

// Takes the width from the event and derives the row's from it: a view 551 pixels wide leaves 519
// and gets compact cards, while 552 leaves 520 and gets the full ones.
void InventoryTraceView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The cards' row spans the content less its 16-pixel margins.
    setCardsCompact(event->size().width() - 32 < kCompactCardsWidth);
}

void InventoryTraceView::setCardsCompact(bool compact) {
    // The optional starts unset and then equals neither true nor false, so the first call always
    // builds. Afterwards only a change of form gets past this point, and dragging a window edge
    // does not recreate the cards at each step.
    if (m_compactCards == compact) {
        return;
    }
    m_compactCards = compact;
    // The cast relies on the constructor having given m_cardsRow a QHBoxLayout.
    auto *layout = static_cast<QHBoxLayout *>(m_cardsRow->layout());
    // deleteLater leaves an old card alive until the event loop runs again, which suits a call
    // from inside a resize event. Until then it is still a child of the row, so it is taken out of
    // the layout and hidden to keep it from showing beside the new ones.
    for (GradientFigureCard *card : std::as_const(m_cards)) {
        layout->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    const int height = compact ? 96 : 110;
    const auto add = [&](const QString &title, double value, QuarvGlyph glyph, QList<QColor> colours) {
        GradientFigureCard::Config config;
        config.title = title;
        config.value = inventory::traceQuantity(m_summary.unit, value);
        config.icon = glyph;
        config.colors = std::move(colours);
        config.height = height;
        config.compact = compact;
        auto *card = new GradientFigureCard(std::move(config), m_cardsRow);
        card->setFixedHeight(height);
        card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(card, 1);
        m_cards.append(card);
    };
    add(trace_texts::kCurrentStock, m_summary.currentStock, QuarvGlyph::inventory,
        traceGradient(0xFF38F9D7, 0xFF11998E));
    add(trace_texts::kIdentified, m_summary.identifiedTotal, QuarvGlyph::checklist,
        traceGradient(0xFF667EEA, 0xFF764BA2));
    // The row follows the height of its cards, so the space below moves up when they turn compact.
    m_cardsRow->setFixedHeight(height);
}

// The item comes by reference and is read only while the view is built, before the first
// suspension. Code after the co_await must not use it, since the caller's object may be gone by
// then.
QCoro::Task<void> showInventoryTraceDialog(QWidget *context, const InventoryItem &item,
                                           inventory::TraceSummary summary,
                                           std::function<void(InventoryTraceView *)> onExport) {
    auto *view = new InventoryTraceView(item, std::move(summary));
    const QPointer<InventoryTraceView> held(view);
    QObject::connect(view, &InventoryTraceView::closeRequested, view, [held] {
        if (held) {
            closeQuarvDialog(held);
        }
    });
    // The callback is moved into the connection and so lives as long as the view. An empty one is
    // allowed: the press then does nothing.
    QObject::connect(view, &InventoryTraceView::exportRequested, view, [held, onExport = std::move(onExport)] {
        if (held && onExport) {
            onExport(held);
        }
    });
    QuarvRouteOptions options;
    options.barrierDismissible = true;
    // The view already stays clear of the window's edges by its own 94% and 88% size, so the route
    // is given no further margin.
    options.insets = QMargins(0, 0, 0, 0);
    // Closing carries no value, so the answer is dropped: the buttons and a tap outside end the
    // task in the same way.
    const std::optional<QVariant> closed = co_await showQuarvDialogRoute(context, view, options);
    Q_UNUSED(closed);
}

}  // namespace qv
