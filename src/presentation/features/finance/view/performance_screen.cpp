/*
 * Loads the stock performance figures and shows them as five cards, three summary lines and a
 * material list that can be searched and sorted. reload() stores the answer in m_figures, m_rows
 * and m_codes; renderFigures() then fills the cards and lines, applyRows() filters and orders the
 * list, and renderState() picks the loading, error or figures page. A wide window shows everything
 * on one page, while a narrow one keeps the cards and moves the rest to a sheet built at each
 * opening. Both forms share one model, one search text and one sort order, so a change made in one
 * holds in the other.
 */
#include "presentation/features/finance/view/performance_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/utils/money_cents.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_finance.h"
#include "infrastructure/sales/sales_local_data_source_materials.h"
#include "presentation/widgets/input/pull_to_refresh_gesture.h"
#include "presentation/widgets/draggable_list_sheet.h"
#include "presentation/widgets/finance/finance_dark_panel.h"
#include "presentation/widgets/gradient_figure_card.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/finance/finance_screen_background.h"
#include "presentation/widgets/list_sheet_handle.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/quarv_status_page.h"
#include "presentation/widgets/text_controller.h"

#include <QAbstractListModel>
#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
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

namespace qv {

namespace {

using PerfTexts = desempenho::PerformanceTexts;

constexpr int kPerfMargin = 16;
// Used by sizeHint() for each row. Less the 8 pixel margins above and below, 52 pixels remain for
// the title, a gap of 2 and two subtitle lines, so larger fonts in paint() need a larger value
// here.
constexpr int kPerfRowHeight = 68;
constexpr int kPerfTitleRole = Qt::UserRole + 1;
const QColor kPerfAmber(0xFF, 0xB3, 0x47);
const QColor kPerfGreen(0x43, 0xE9, 0x7B);
const QColor kPerfRed(0xFF, 0x58, 0x58);

QLabel *perfLabel(const QString &text, const FinanceTextStyle &style, QWidget *parent = nullptr) {
    auto *label = new QLabel(text, parent);
    // Plain text keeps a "<" or "&" in the text as typed; QLabel would otherwise guess whether it
    // is rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(style.font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, style.color);
    label->setPalette(palette);
    return label;
}

// The context only lends its palette. The label has no parent yet, so the caller must put it in a
// layout or panel.
QLabel *perfMutedLabel(const QString &text, QWidget *context) {
    return perfLabel(text, {pixelFont(14, QFont::Normal), FinancePalette::of(context).textMuted});
}

QListView *perfMaterialsView(QAbstractItemModel *model, QAbstractItemDelegate *delegate) {
    auto *view = new QListView;
    // A view does not take ownership of its model or delegate, so both need a parent elsewhere
    // that outlives their use here.
    view->setModel(model);
    view->setItemDelegate(delegate);
    // Rows of one height: the view lays out only what it shows.
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::NoFocus);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFrameShape(QFrame::NoFrame);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Viewport and view are both left unfilled, otherwise the list would paint its own background
    // over the panel behind it.
    view->viewport()->setAutoFillBackground(false);
    view->setAutoFillBackground(false);
    view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    return view;
}

// The five figure cards of a load, first to last.
QList<GradientFigureCard::Config> perfCardConfigsOf(const desempenho::PerformanceFigures &f) {
    auto config = [](QString title, QString value, QString subtitle, QColor from, QColor to, QuarvGlyph glyph) {
        GradientFigureCard::Config c;
        c.title = std::move(title);
        c.value = std::move(value);
        c.subtitle = std::move(subtitle);
        c.colors = {from, to};
        c.icon = QuarvIcon(glyph);
        return c;
    };
    // The order is a contract with PerformanceCardsBox::rebuild(), which places the cards by
    // position: the first two go in the upper row, the fifth is the compact one. It also draws
    // nothing unless there are exactly five.
    return {
        config(QStringLiteral("Valor total do estoque"), brlCurrencyText(f.valorTotalEstoque),
               QStringLiteral("Somente materiais com custo definido"), QColor(0xFF, 0xB3, 0x47),
               QColor(0xFF, 0x6B, 0x35), QuarvGlyph::inventory),
        config(QStringLiteral("Receita potencial"), brlCurrencyText(f.receitaPotencial),
               QStringLiteral("Somente materiais com estoque positivo"), QColor(0x43, 0xE9, 0x7B),
               QColor(0x11, 0x99, 0x8E), QuarvGlyph::payments),
        config(QStringLiteral("Lucro projetado total"), brlCurrencyText(f.lucroProjetadoTotal),
               QStringLiteral("Se vender o estoque atual hoje"), QColor(0x38, 0xF9, 0xD7), QColor(0x11, 0x99, 0x8E),
               QuarvGlyph::insertChart),
        config(QStringLiteral("Margem média do sistema"), desempenho::marginText(f.margemMediaPercentual),
               QStringLiteral("Base atual sem recorte por data"), QColor(0x66, 0x7E, 0xEA), QColor(0x76, 0x4B, 0xA2),
               QuarvGlyph::percent),
        config(QStringLiteral("Estoque sem custo"), brlCurrencyText(f.valorTotalEstoqueSemCusto),
               QStringLiteral("Materiais fora do lucro projetado"), QColor(0xFF, 0x58, 0x58),
               QColor(0xF8, 0x57, 0xA6), QuarvGlyph::warning),
    };
}

// One string for each of the three labels made in buildBody(); renderFigures() pairs them by
// index, so a new line here needs a new label there.
QStringList perfSummaryTextsOf(const desempenho::PerformanceFigures &f) {
    const QString bar = QStringLiteral("  |  ");
    return {
        QStringLiteral("Materiais com estoque: ") + QString::number(f.quantidadeMateriaisComEstoque),
        QStringLiteral("Com custo: ") + QString::number(f.materiaisComCusto) + bar + QStringLiteral("Válido: ") +
            QString::number(f.materiaisComCustoValido) + bar + QStringLiteral("Baixo suspeito: ") +
            QString::number(f.materiaisComCustoBaixo),
        QStringLiteral("Sem custo: ") + QString::number(f.materiaisSemCusto) + bar +
            QStringLiteral("Estoque negativo: ") + QString::number(f.materiaisEstoqueNegativo),
    };
}

// The five cards: stacked at height 96 when the width they have is below
// 720, else cards 1 and 2 (100 high) over cards 3, 4 and the compact 5 (96).
class PerformanceCardsBox : public QWidget {
public:
    explicit PerformanceCardsBox(QWidget *parent = nullptr) : QWidget(parent) {
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(12);
        // Fixed vertically, so spare height on the page goes to the list or the stretch below and
        // does not spread the cards apart.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    void setConfigs(QList<GradientFigureCard::Config> configs) {
        // Each call replaces all the card widgets, even when the configs are equal, so pointers
        // taken from cards() must not be kept across it.
        m_configs = std::move(configs);
        rebuild();
    }
    const QList<GradientFigureCard *> &cards() const { return m_cards; }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        // Compares with the arrangement last built, so most resizes cost nothing. The width is the
        // box's own, not the window's: in a window of 740 with page margins of 16 on each side the
        // box has at most 708, so the cards are stacked although the page is the wide one.
        if ((width() < PerformanceScreen::kCompactWidth) != m_stacked) {
            // Rearranged once the resize is over: the layout is not rebuilt
            // from inside its own geometry pass.
            QTimer::singleShot(0, this, [this] { rebuild(); });
        }
    }

private:
    void rebuild() {
        // Read again here because the width may have changed once more between the resize and the
        // timer.
        m_stacked = width() < PerformanceScreen::kCompactWidth;
        for (GradientFigureCard *card : std::as_const(m_cards)) {
            // deleteLater() acts only when control is back in the event loop. Without the hide,
            // the old cards would stay visible among the new ones until then.
            card->hide();
            card->deleteLater();
        }
        m_cards.clear();
        while (QLayoutItem *item = m_column->takeAt(0)) {
            delete item;  // the rows' layouts; their cards went above
        }
        // Guards the fixed positions read below. It also covers a resize that comes before the
        // first setConfigs(), which leaves the box empty.
        if (m_configs.size() != 5) {
            return;
        }
        // Equal minimum and maximum pin the height whatever the card's own hint is. Cards are
        // appended as they are made, so cards() follows the order of the configs in both
        // arrangements.
        auto card = [this](GradientFigureCard::Config config, qreal height, bool compact) {
            config.height = height;
            config.compact = compact;
            auto *widget = new GradientFigureCard(std::move(config), this);
            widget->setMinimumHeight(int(height));
            widget->setMaximumHeight(int(height));
            m_cards.append(widget);
            return widget;
        };
        if (m_stacked) {
            for (const auto &config : std::as_const(m_configs)) {
                m_column->addWidget(card(config, 96, false));
            }
        } else {
            auto *first = new QHBoxLayout;
            first->setSpacing(12);
            first->addWidget(card(m_configs.at(0), 100, false), 1);
            first->addWidget(card(m_configs.at(1), 100, false), 1);
            auto *second = new QHBoxLayout;
            second->setSpacing(12);
            second->addWidget(card(m_configs.at(2), 96, false), 1);
            second->addWidget(card(m_configs.at(3), 96, false), 1);
            second->addWidget(card(m_configs.at(4), 96, true), 1);
            m_column->addLayout(first);
            m_column->addLayout(second);
        }
        // The height wanted differs greatly between the arrangements: stacked it is 5 x 96 + 4 x
        // 12 = 528, in rows 100 + 12 + 96 = 208. The parent layout has to be told to ask for it
        // again.
        updateGeometry();
    }

    QVBoxLayout *m_column = nullptr;
    QList<GradientFigureCard::Config> m_configs;
    QList<GradientFigureCard *> m_cards;
    bool m_stacked = true;
};

}  // namespace

// The visible material rows, in the list's order, read once per change.
class PerformanceMaterialsModel : public QAbstractListModel {
public:
    explicit PerformanceMaterialsModel(QObject *parent) : QAbstractListModel(parent) {}

    // `shown` holds indexes into `rows` in display order: with rows A, B, C and shown {2, 0},
    // model row 0 is C and row 1 is A. Each index must be valid for `rows`. The texts are worked
    // out here once, so painting and scrolling do not read the JSON again.
    void setRows(const QList<QJsonObject> &rows, const QList<int> &shown) {
        beginResetModel();
        m_shown = shown;
        m_views.clear();
        m_views.reserve(shown.size());
        for (int index : shown) {
            m_views.append(desempenho::materialRowViewOf(rows.at(index)));
        }
        endResetModel();
    }
    const QList<int> &shown() const { return m_shown; }
    const desempenho::MaterialRowView &viewAt(int row) const { return m_views.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override {
        // The list is flat: a valid parent is a row, and rows have no children.
        return parent.isValid() ? 0 : static_cast<int>(m_views.size());
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) {
            return {};
        }
        const desempenho::MaterialRowView &view = m_views.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
        case kPerfTitleRole:
            return view.title;
        case Qt::AccessibleTextRole:
            // The delegate paints the subtitle and the trailing text itself, so assistive tools
            // learn of them only through this role.
            return view.title + u'\n' + view.subtitle + u'\n' + view.trailing;
        case Qt::ToolTipRole:
            // The whole subtitle, which the painted row may have cut short.
            return view.subtitle;
        default:
            return {};
        }
    }

private:
    QList<int> m_shown;
    QList<desempenho::MaterialRowView> m_views;
};

namespace {

// A dense row: the name over the row text (two lines at most, ending in "…"),
// and at the right "SEM CUSTO" in amber or the potential profit in green or
// red; a thin divider between consecutive rows.
class PerformanceRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {240, kPerfRowHeight}; }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        // The model class has no Q_OBJECT, so qobject_cast cannot be used. With a proxy model in
        // between, the cast gives null and the row is left unpainted.
        const auto *model = dynamic_cast<const PerformanceMaterialsModel *>(index.model());
        if (!model || index.row() < 0 || index.row() >= model->rowCount()) {
            return;
        }
        const desempenho::MaterialRowView &view = model->viewAt(index.row());
        const FinancePalette palette = FinancePalette::of(option.widget);
        p->save();
        const QRect inner = option.rect.adjusted(12, 8, -12, -8);

        const QFont trailingFont = pixelFont(14, QFont::Bold);
        const QFontMetrics trailingMetrics(trailingFont);
        const int trailingWidth = trailingMetrics.horizontalAdvance(view.trailing);
        // The trailing text takes the width it needs and the name gets the rest. In a row 400 wide
        // starting at 0, inner runs from 12 to 387; a trailing text of 90 starts at 297, which
        // leaves 297 - 12 - 12 = 273 for the name.
        const QRect trailing(inner.right() - trailingWidth, inner.top(), trailingWidth, inner.height());
        p->setFont(trailingFont);
        p->setPen(view.tone == desempenho::MaterialRowView::Tone::semCusto ? kPerfAmber
                  : view.tone == desempenho::MaterialRowView::Tone::lucro  ? kPerfGreen
                                                               : kPerfRed);
        p->drawText(trailing, Qt::AlignRight | Qt::AlignVCenter, view.trailing);

        // Held at zero, as a long trailing text in a narrow row would make the width negative.
        const int textWidth = qMax(0, trailing.left() - 12 - inner.left());
        const QFont titleFont = pixelFont(14, QFont::DemiBold);
        const QFontMetrics titleMetrics(titleFont);
        p->setFont(titleFont);
        p->setPen(palette.text);
        p->drawText(QRect(inner.left(), inner.top(), textWidth, titleMetrics.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, titleMetrics.elidedText(view.title, Qt::ElideRight, textWidth));

        const QFont subtitleFont = pixelFont(12, QFont::Normal);
        p->setFont(subtitleFont);
        p->setPen(palette.textMuted);
        const QFontMetrics subtitleMetrics(subtitleFont);
        // The layout only finds where the lines break; drawText() below does the drawing, because
        // the last line has to be elided.
        QTextLayout layout(view.subtitle, subtitleFont);
        layout.beginLayout();
        int y = inner.top() + titleMetrics.height() + 2;
        for (int line = 0; line < 2; ++line) {
            QTextLine textLine = layout.createLine();
            if (!textLine.isValid()) {
                break;
            }
            // The line has no usable length before its width is set, so this must come ahead of
            // the textLength() calls below.
            textLine.setLineWidth(textWidth);
            const QString rest = view.subtitle.mid(textLine.textStart());
            const bool last = line == 1 || textLine.textStart() + textLine.textLength() >= view.subtitle.size();
            // The last line drawn is given all the text that remains, not just its own part, so
            // that eliding can see there is more. With a text of three lines, the first is drawn
            // as broken and the second gets the rest, cut with "…"; a text that fits in one line
            // is drawn unchanged.
            const QString shown = last ? subtitleMetrics.elidedText(rest, Qt::ElideRight, textWidth)
                                       : view.subtitle.mid(textLine.textStart(), textLine.textLength());
            p->drawText(QRect(inner.left(), y, textWidth, subtitleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        shown);
            y += subtitleMetrics.height();
            if (last) {
                break;
            }
        }
        layout.endLayout();

        // Drawn on the bottom pixel line inside the row's own rectangle, so it adds no height; the
        // last row has none.
        if (index.row() + 1 < model->rowCount()) {
            p->fillRect(QRect(option.rect.left() + 12, option.rect.bottom(), option.rect.width() - 24, 1),
                        palette.border);
        }
        p->restore();
    }
};

QLineEdit *performanceSearchField(TextController *controller, QWidget *context) {
    auto *field = new QLineEdit;
    field->setPlaceholderText(PerfTexts::buscarDica);
    field->setAccessibleName(PerfTexts::buscarDica);
    field->setClearButtonEnabled(true);
    field->addAction(QuarvIcon(QuarvGlyph::search).toQIcon(18, FinancePalette::of(context).textMuted),
                     QLineEdit::LeadingPosition);
    // The page's field and the sheet's field are bound to the same controller, so one search text
    // serves both lists.
    TextController::bind(field, controller);
    return field;
}

QComboBox *performanceSortSelector(QWidget *context) {
    auto *selector = new QComboBox;
    selector->setAccessibleName(PerfTexts::ordenarDica);
    selector->setToolTip(PerfTexts::ordenarDica);
    const QIcon icon = QuarvIcon(QuarvGlyph::sort).toQIcon(18, FinancePalette::of(context).textMuted);
    for (desempenho::Ordenacao ordenacao : desempenho::ordenacoes()) {
        // The enum value travels as item data, and the handler in buildBody() casts it back.
        // Positions follow ordenacoes(), which is why the current index is looked up there and not
        // taken from the enum's number.
        selector->addItem(icon, desempenho::ordenacaoLabel(ordenacao), static_cast<int>(ordenacao));
    }
    return selector;
}

}  // namespace

// The widgets of one summary, search bar and list (the wide page or the sheet).
struct PerformanceScreen::Body {
    // The root the other widgets are placed under. The struct itself owns nothing and is only a
    // way to hand the pointers to the caller.
    QWidget *widget = nullptr;
    QList<QLabel *> summary;
    QLineEdit *search = nullptr;
    QComboBox *sort = nullptr;
    QStackedWidget *stack = nullptr;
    QListView *list = nullptr;
    QLabel *empty = nullptr;
};

PerformanceScreen::PerformanceScreen(QWidget *parent) : QWidget(parent) {
    m_search = new TextController(this);
    m_model = new PerformanceMaterialsModel(this);
    // The controller and the model must exist by now, since the fields and lists built here attach
    // to them. The text signal is connected afterwards, when all that applyRows() touches is in
    // place.
    buildUi();
    connect(m_search, &TextController::textChanged, this, [this] { applyRows(); });
    // The first load starts right after the tab is built.
    QTimer::singleShot(0, this, [this] { spawn(reload()); });
}

PerformanceScreen::~PerformanceScreen() = default;

// Called once for the wide page and again at each opening of the sheet. The widget comes back
// without a parent, and the caller has to place it.
PerformanceScreen::Body PerformanceScreen::buildBody(bool sheet) {
    Body body;
    body.widget = new QWidget;
    auto *column = new QVBoxLayout(body.widget);
    // The sheet needs side margins of its own; the wide page's column already has them.
    column->setContentsMargins(sheet ? kPerfMargin : 0, 0, sheet ? kPerfMargin : 0, 0);
    column->setSpacing(10);
    const FinanceTextStyle subtitle = FinanceDashboardTheme::subtituloSecao(this);
    for (int i = 0; i < 3; ++i) {
        auto *line = perfLabel(QString(), subtitle);
        line->setObjectName(QStringLiteral("desempenhoResumo%1").arg(i + 1));
        body.summary.append(line);
        column->addWidget(line);
    }

    auto *bar = new QWidget;
    body.search = performanceSearchField(m_search, this);
    body.sort = performanceSortSelector(this);
    // A sheet opened later starts on the order in force, not on the first one.
    body.sort->setCurrentIndex(static_cast<int>(desempenho::ordenacoes().indexOf(m_ordenacao)));
    // activated comes only from the user's choice, not from setCurrentIndex(). So setOrdenacao()
    // can set both selectors without being called again by them.
    connect(body.sort, &QComboBox::activated, this, [this, sort = body.sort](int index) {
        if (index >= 0) {
            setOrdenacao(static_cast<desempenho::Ordenacao>(sort->itemData(index).toInt()));
        }
    });
    if (sheet) {
        auto *stacked = new QVBoxLayout(bar);
        stacked->setContentsMargins(0, 0, 0, 0);
        stacked->setSpacing(8);
        stacked->addWidget(body.search);
        stacked->addWidget(body.sort);
    } else {
        // The field takes three fifths of the width.
        auto *row = new QHBoxLayout(bar);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        row->addWidget(body.search, 3);
        row->addWidget(body.sort, 2);
    }
    column->addWidget(new FinanceDarkPanel({.child = bar, .padding = QMargins(12, 12, 12, 12)}));

    body.stack = new QStackedWidget;
    auto *listBox = new QWidget;
    auto *listColumn = new QVBoxLayout(listBox);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(6);
    auto *title = perfLabel(PerfTexts::detalhe, {pixelFont(16, QFont::Bold), FinancePalette::of(this).text});
    listColumn->addWidget(title);
    // The delegate goes away with this body, while the model belongs to the screen and outlives
    // any sheet that shows it.
    body.list = perfMaterialsView(m_model, new PerformanceRowDelegate(body.widget));
    body.list->setObjectName(sheet ? QStringLiteral("desempenhoListaFolha") : QStringLiteral("desempenhoLista"));
    listColumn->addWidget(body.list, 1);
    // Page 0 is the list and page 1 the empty message; applyRows() and emptyText() rely on these
    // numbers.
    body.stack->addWidget(new FinanceDarkPanel({.child = listBox, .padding = QMargins(12, 12, 12, 12)}));
    body.empty = perfMutedLabel(PerfTexts::semMateriais, this);
    body.empty->setObjectName(QStringLiteral("desempenhoVazio"));
    auto *emptyBox = new QWidget;
    auto *emptyColumn = new QVBoxLayout(emptyBox);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    emptyColumn->addWidget(new FinanceDarkPanel({.child = body.empty, .padding = QMargins(16, 16, 16, 16)}));
    emptyColumn->addStretch(1);
    body.stack->addWidget(emptyBox);
    column->addWidget(body.stack, 1);
    watchPull(body.list);
    // With no rows the list is hidden and cannot be pulled, so the page that stands in for it gets
    // the gesture too.
    new PullToRefreshGesture(emptyBox, [this] { spawn(reload()); }, kPullDistance);
    return body;
}

QWidget *PerformanceScreen::buildHeader(QVBoxLayout *&cardsHolder) {
    auto *header = new QWidget;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(perfLabel(PerfTexts::titulo, FinanceDashboardTheme::tituloSecao(this)));
    column->addWidget(perfLabel(PerfTexts::subtitulo, FinanceDashboardTheme::subtituloSecao(this)));
    column->addSpacing(8);
    // The header's own column is handed out so that the caller can add its cards box under the
    // titles. The header is built twice, as one widget cannot sit in both the wide and the compact
    // page.
    cardsHolder = column;
    return header;
}

// The order of the addWidget() calls on m_pages fixes the page numbers that renderState() uses.
void PerformanceScreen::buildUi() {
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget;
    root->addWidget(new FinanceScreenBackground(m_pages));

    // 0: loading.
    m_pages->addWidget(new QuarvStatusPage(
        QuarvStatusPage::State::loading, {.busy = QuarvStatusBusy::ring, .busyColor = FinancePalette::of(this).accent}));

    // 1: the error view.
    const QColor errorText = FinancePalette::of(this).text;
    auto *failure = new QuarvStatusPage(QuarvStatusPage::State::error,
                                        {.retryLabel = PerfTexts::tentarNovamente,
                                         .retryIcon = QuarvIcon(QuarvGlyph::refresh).toQIcon(18, errorText),
                                         .messageFont = pixelFont(15, QFont::Normal),
                                         .messageColor = errorText});
    m_errorLabel = failure->messageLabel();
    m_retry = failure->retryButton();
    m_retry->setCursor(Qt::PointingHandCursor);
    connect(failure, &QuarvStatusPage::retryRequested, this, [this] { spawn(reload()); });
    m_pages->addWidget(failure);

    // 2: the figures, wide or compact.
    m_layouts = new QStackedWidget;
    m_wide = new QWidget;
    auto *wideColumn = new QVBoxLayout(m_wide);
    wideColumn->setContentsMargins(kPerfMargin, kPerfMargin, kPerfMargin, kPerfMargin);
    wideColumn->setSpacing(12);
    QVBoxLayout *wideCardsHolder = nullptr;
    m_wideHeader = buildHeader(wideCardsHolder);
    m_wideCards = new PerformanceCardsBox;
    wideCardsHolder->addWidget(m_wideCards);
    wideColumn->addWidget(m_wideHeader);
    Body wide = buildBody(false);
    // The wide page's widgets stay in members for the life of the screen. The compact page has no
    // list of its own, which is why the sheet's widgets are tracked apart.
    m_summary = wide.summary;
    m_searchField = wide.search;
    m_sortSelector = wide.sort;
    m_listStack = wide.stack;
    m_list = wide.list;
    m_listEmpty = wide.empty;
    wideColumn->addWidget(wide.widget, 1);

    m_compactPage = new QWidget;
    auto *compactColumn = new QVBoxLayout(m_compactPage);
    compactColumn->setContentsMargins(0, 0, 0, 0);
    compactColumn->setSpacing(0);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *scrolled = new QWidget;
    scrolled->setAutoFillBackground(false);
    auto *scrolledColumn = new QVBoxLayout(scrolled);
    scrolledColumn->setContentsMargins(kPerfMargin, kPerfMargin, kPerfMargin, kPerfMargin);
    QVBoxLayout *compactCardsHolder = nullptr;
    m_compactHeader = buildHeader(compactCardsHolder);
    m_compactCards = new PerformanceCardsBox;
    compactCardsHolder->addWidget(m_compactCards);
    scrolledColumn->addWidget(m_compactHeader);
    scrolledColumn->addStretch(1);
    scroll->setWidget(scrolled);
    // The handle is added below the scroll area, not inside it, so it stays in view however far
    // the cards are scrolled.
    compactColumn->addWidget(scroll, 1);
    m_handle = new ListSheetHandle(
        {.label = PerfTexts::verMateriais, .singular = PerfTexts::materialSingular, .plural = PerfTexts::materialPlural});
    m_handle->onOpen = [this] {
        if (!m_sheetOpen) {
            spawn(openListSheet());
        }
    };
    compactColumn->addWidget(m_handle);

    m_layouts->addWidget(m_wide);
    m_layouts->addWidget(m_compactPage);
    m_pages->addWidget(m_layouts);

    // Fills every page once before the first load, so that no widget is shown without its text. It
    // must come last: applyRows() needs the handle and the list stack made above.
    renderFigures();
    applyRows();
    applyLayout();
    renderState();
}

// coroutine guard: both reads go through guarded(); a tab closed meanwhile is
// not touched.
QCoro::Task<> PerformanceScreen::reload() {
    // Each load keeps its own number. If a pull starts load 2 while load 1 waits, m_generation is
    // 2; load 1 then finds 1 != 2 after its reads, changes nothing and leaves m_loading to load 2.
    const quint64 generation = ++m_generation;
    m_loading = true;
    m_error.reset();
    renderState();

    SalesLocalDataSource &source = ordersLocalDataSourceProvider(AppScope::root());
    // The catalogue only lends the search the codes of the rows' ids; a failed
    // read leaves no codes and the load goes on.
    QHash<QString, QString> codes;
    try {
        auto reading = source.fetchMaterials();
        // An empty optional means the tab was destroyed during the read. A failed read arrives as
        // an exception instead, so the two cases cannot be confused.
        const std::optional<QList<MaterialItem>> catalogue = co_await guarded(this, std::move(reading));
        if (!catalogue) {
            co_return;  // the tab is gone
        }
        codes = desempenho::codesByMaterialId(*catalogue);
    } catch (...) {
        debugPrint(PerfTexts::logFalha + describeException(std::current_exception()));
    }

    std::optional<SalesLocalDataSource::FinancePerformanceReading> answer;
    QString failure;
    try {
        auto reading = source.fetchFinancePerformanceReading();
        answer = co_await guarded(this, std::move(reading));
        if (!answer) {
            co_return;  // the tab is gone
        }
    } catch (...) {
        // Only noted here and dealt with after the generation test, so the failure of an overtaken
        // load does not replace what a newer one shows.
        failure = describeException(std::current_exception());
    }
    if (generation != m_generation) {
        // A newer load runs: its answer is the one that counts.
        Q_EMIT loadFinished();
        co_return;
    }
    m_loading = false;
    // An answer may arrive and still say that it was not answered; that counts as a failure, so
    // its figures are not shown as if they were real.
    if (answer && answer->answered) {
        m_figures = desempenho::figuresOf(answer->figures);
        // Rows and codes are replaced together and with no suspension between them, so the search
        // does not pair new rows with old codes.
        m_rows = desempenho::materialRowsOf(answer->figures);
        m_codes = std::move(codes);
    } else {
        // The last good figures stay behind the error view.
        m_error = PerfTexts::falhaCarregar;
        // The user sees one fixed sentence and the cause goes only to the log. An empty `failure`
        // means the read threw nothing but came back unanswered.
        debugPrint(PerfTexts::logFalha +
                   (failure.isEmpty() ? QStringLiteral("o serviço não respondeu à leitura de desempenho") : failure));
    }
    renderFigures();
    applyRows();
    renderState();
    // Sent last, so a listener already finds the new figures, rows and page in place.
    Q_EMIT loadFinished();
}

void PerformanceScreen::setOrdenacao(desempenho::Ordenacao ordenacao) {
    m_ordenacao = ordenacao;
    const int index = static_cast<int>(desempenho::ordenacoes().indexOf(ordenacao));
    // Brings the selectors in line when the order was set from code or from the other layout's
    // selector.
    m_sortSelector->setCurrentIndex(index);
    if (m_sheetSort) {
        m_sheetSort->setCurrentIndex(index);
    }
    applyRows();
}

// Indexes into m_rows in the order shown, not positions in the list.
QList<int> PerformanceScreen::visibleRows() const { return m_model->shown(); }

void PerformanceScreen::applyRows() {
    // The rows stay as loaded; only the list of indexes is worked out again. This runs for each
    // change of the search text and resets the model each time.
    m_model->setRows(m_rows, desempenho::visibleRows(m_rows, desempenho::searchQueryOf(m_search->text()), m_ordenacao, m_codes));
    const bool shows = m_model->rowCount() > 0;
    // Tells a stock without materials from a search that found none.
    const QString empty = m_rows.isEmpty() ? PerfTexts::semMateriais : PerfTexts::semResultado;
    m_listEmpty->setText(empty);
    m_listStack->setCurrentIndex(shows ? 0 : 1);
    // The sheet's widgets exist only once it has been opened, whereas those of the wide page are
    // always there.
    if (m_sheetStack) {
        m_sheetEmpty->setText(empty);
        m_sheetStack->setCurrentIndex(shows ? 0 : 1);
    }
    // The count of every row, not of those the search keeps.
    m_handle->setCount(static_cast<int>(m_rows.size()));
}

void PerformanceScreen::renderFigures() {
    const QList<GradientFigureCard::Config> configs = perfCardConfigsOf(m_figures);
    // Both boxes are filled whichever is showing, so applyLayout() can switch pages without
    // drawing the figures again. The casts hold because buildUi() makes both as
    // PerformanceCardsBox.
    static_cast<PerformanceCardsBox *>(m_wideCards)->setConfigs(configs);
    static_cast<PerformanceCardsBox *>(m_compactCards)->setConfigs(configs);
    const QStringList lines = perfSummaryTextsOf(m_figures);
    for (int i = 0; i < m_summary.size(); ++i) {
        // value() gives an empty string for an index past the end, so a missing line clears its
        // label.
        m_summary.at(i)->setText(lines.value(i));
        if (i < m_sheetSummary.size() && m_sheetSummary.at(i)) {
            m_sheetSummary.at(i)->setText(lines.value(i));
        }
    }
}

void PerformanceScreen::renderState() {
    m_errorLabel->setText(m_error.value_or(QString()));
    // Loading wins over an error, and an error over the figures. A reload therefore hides the old
    // figures until it ends.
    m_pages->setCurrentIndex(m_loading ? 0 : (m_error ? 1 : 2));
}

void PerformanceScreen::applyLayout() {
    const QWidget *host = window();
    // Judged by the window's width and not the tab's own, so a side panel does not turn a wide
    // window compact. The limit itself is wide: at 720, 719 is compact and 720 is not.
    const bool compact = (host ? host->width() : width()) < kCompactWidth;
    // m_arranged lets the first call through even when the result equals the initial m_compact, so
    // the page is set at least once.
    if (m_arranged && compact == m_compact) {
        return;
    }
    m_arranged = true;
    m_compact = compact;
    m_layouts->setCurrentWidget(compact ? m_compactPage : m_wide);
}

QCoro::Task<> PerformanceScreen::openListSheet() {
    if (m_sheetOpen) {
        co_return;
    }
    // Set before the first suspension, so a second call made while the sheet is open returns
    // above.
    m_sheetOpen = true;
    Body body = buildBody(true);
    m_sheetList = body.list;
    m_sheetStack = body.stack;
    m_sheetEmpty = body.empty;
    m_sheetSort = body.sort;
    m_sheetSummary.clear();
    for (QLabel *line : body.summary) {
        m_sheetSummary.append(line);
    }
    // The new labels are still blank and the new stack is on its first page, so they are filled
    // before the sheet appears.
    renderFigures();
    applyRows();
    // The callback may be called after the tab has gone, so it holds a pointer that turns null and
    // not a bare `this`.
    const QPointer<PerformanceScreen> self(this);
    auto showing = showDraggableListSheet(this, body.widget, {.title = QString(), .openExtent = 1.0, .minExtent = 0.5},
                                          [self](DraggableListSheet *sheet) {
                                              if (self) {
                                                  self->m_sheet = sheet;
                                              }
                                          });
    const bool sheetClosed = co_await guarded(this, std::move(showing));
    if (!sheetClosed) {
        co_return;  // the tab is gone
    }
    // Reached only after the sheet has closed with the tab still alive; from here the handle can
    // open a new one.
    m_sheetOpen = false;
    m_sheet = nullptr;
}

void PerformanceScreen::watchPull(QListView *list) {
    new PullToRefreshGesture(list, [this] { spawn(reload()); }, kPullDistance);
}


void PerformanceScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

void PerformanceScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The final window width may be known only at the show, with no resize of the tab to follow.
    // When nothing changed, applyLayout() returns early.
    applyLayout();
}

// Empty while the list has rows, so a non-empty result also says that the message is showing.
QString PerformanceScreen::emptyText() const { return m_listStack->currentIndex() == 1 ? m_listEmpty->text() : QString(); }

QList<GradientFigureCard *> PerformanceScreen::cards() const {
    // The cards of the layout in use. The next renderFigures() or rearrangement replaces them, so
    // the pointers are for immediate use.
    return static_cast<PerformanceCardsBox *>(m_compact ? m_compactCards : m_wideCards)->cards();
}

QStringList PerformanceScreen::summaryLines() const {
    QStringList lines;
    // Read from the wide page's labels, which renderFigures() keeps up to date in the compact
    // layout as well.
    for (QLabel *line : m_summary) {
        lines.append(line->text());
    }
    return lines;
}

}  // namespace qv
