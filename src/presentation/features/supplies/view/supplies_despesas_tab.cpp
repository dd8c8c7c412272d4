/*
 * Shows the expenses of a period with their total, changes that period and starts the wizard for a
 * new expense. load() fills m_state and derives the display records in m_rows from it; render()
 * writes the state to the widgets, while the list model reads m_rows in place. User actions start
 * coroutines through spawn(), and those that change the period store it first and then await
 * load(). Each load takes a generation number so that an overtaken answer is dropped, and a
 * coroutine that touches the tab after a wait first checks that the tab still exists.
 * updateLayout() works apart from this, choosing between the button row and the menu by the
 * window's width.
 */
#include "presentation/features/supplies/view/supplies_despesas_tab.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/theme_controller.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/state/supplies_format.h"
#include "presentation/features/supplies/state/supplies_providers.h"
#include "presentation/features/supplies/widgets/nova_despesa_wizard_dialog.h"
#include "presentation/features/supplies/widgets/supplies_card_colors.h"
#include "presentation/features/supplies/widgets/supplies_compact_card.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"
#include "presentation/widgets/quarv_status_page.h"

#include <QAbstractListModel>
#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace qv {

namespace {

using Texts = SuppliesDespesasTexts;

constexpr std::chrono::milliseconds kDespesaCriadaDuration{4000};
constexpr int kDetailsMaxHeight = 360;
constexpr int kIconSize = 18;

// Presets, the opening period and the calendar's last day all take the time from the current
// Clock, so they follow a clock that has been replaced.
QDateTime despesasAgora() { return Clock::current().now(); }

// Looked up at each use: the controller belongs to the session, which may
// end while the tab lives. A request already sent works on its own client.
SuppliesController &despesasController() { return suppliesControllerProvider(AppScope::root()); }

// Writes a colour with its opacity for a style sheet; opaque white becomes "rgba(255, 255, 255,
// 1.000)". An invalid QColor would come out as opaque black, so the optional outline roles are
// swapped for a valid one before they get here.
QString corCss(const QColor &color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF(), 0, 'f', 3);
}

// The text colours of the total card. The white roles belong to the dark
// cards; this tab lies on the theme's surface, so outside the monochrome look
// the card takes the scheme's text colours (the accent stays the light red).
struct TotalCardColors {
    QColor border;
    QColor background;
    QColor primary;
    QColor secondary;
    QColor accent;
};

// Called once, while the card is being built, and the result is written into its style sheet and
// label palettes. Roles that a theme may leave unset fall back to one used as given: the container
// to the surface, the outline and the secondary text to onSurface.
TotalCardColors totalCardColors() {
    const MonochromeVisualBuildContext context = MonochromeVisualBuildContext::current();
    const AppColors &colors = context.colors();
    TotalCardColors out;
    out.background = colors.surfaceContainerHighest.isValid() ? colors.surfaceContainerHighest : colors.surface;
    out.accent = SuppliesCardColors::valueAccent(context);
    if (context.isMonochromeVisual()) {
        out.border = SuppliesCardColors::cardBorder(context);
        out.primary = SuppliesCardColors::primaryText(context);
        out.secondary = SuppliesCardColors::secondaryText(context);
    } else {
        // Only the background is thinned, to 35 %, so that the tab's surface shows through it.
        // That is also why the accent below is matched against the surface and not against the
        // container colour.
        out.background.setAlphaF(0.35);
        out.border = colors.outlineVariant.isValid() ? colors.outlineVariant : colors.onSurface;
        out.primary = colors.onSurface;
        out.secondary = colors.onSurfaceVariant.isValid() ? colors.onSurfaceVariant : colors.onSurface;
        // The light red accent of the dark cards, kept readable on this light card.
        out.accent = SuppliesCardColors::readableOn(out.accent, colors.surface);
    }
    return out;
}

// Plain text is forced because QLabel otherwise guesses the format, and an expense description
// that looks like markup would be rendered as rich text.
QLabel *plainLabel(const QString &text, QWidget *parent, const QString &name = {}) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (!name.isEmpty()) {
        label->setObjectName(name);
    }
    return label;
}

// A size of 0 keeps the size the label already has. The font is copied, changed and set again
// because a widget's font cannot be edited in place.
void setBold(QLabel *label, int pixelSize = 0) {
    QFont font = label->font();
    font.setBold(true);
    if (pixelSize > 0) {
        font.setPixelSize(pixelSize);
    }
    label->setFont(font);
}

void setSmall(QLabel *label) {
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
}

// The style sheet is set only in the monochrome look; otherwise the button keeps the application's
// own style. Auto-default is off so that Enter does not press the button if the tab ever sits
// inside a dialog.
QPushButton *tonalButton(const QString &text, const QString &name, QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    if (const std::optional<FilledButtonStyle> mono =
            MonochromeFilledButtons::tonalStyleIfMono(MonochromeVisualBuildContext::current())) {
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                             " border-radius: 16px; padding: 6px 14px; }"
                                             " QPushButton:disabled { background: %3; color: %4; }")
                                  .arg(corCss(mono->background), corCss(mono->foreground),
                                       corCss(mono->disabledBackground), corCss(mono->disabledForeground)));
    }
    return button;
}

// The button is made without text: its caption holds a date of the period, which render() writes
// and rewrites.
QPushButton *outlinedButton(QuarvGlyph glyph, const QString &name, QWidget *parent) {
    const AppColors &colors = AppColors::current();
    auto *button = new QPushButton(QuarvIcon(glyph).toQIcon(kIconSize, colors.primary), QString(), parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 16px;"
                                         " padding: 6px 12px; background: transparent; }")
                              .arg(corCss(colors.outline.isValid() ? colors.outline : colors.onSurface)));
    return button;
}

// Returns the holder, not the child. Adding the child to the layout moves it under the holder,
// whatever parent it was created with, so the caller places and names the holder alone.
QWidget *centered(QWidget *child, QWidget *parent) {
    auto *holder = new QWidget(parent);
    auto *layout = new QVBoxLayout(holder);
    layout->addStretch(1);
    layout->addWidget(child, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return holder;
}

}  // namespace

// The rows of the list, read from the tab's display records.
class SuppliesDespesasTab::Model final : public QAbstractListModel {
public:
    // The model keeps a reference to the tab and no copy of the rows, so it can be used only with
    // a living tab. The tab is passed as the parent too and therefore deletes the model.
    Model(const SuppliesDespesasTab &tab, QObject *parent) : QAbstractListModel(parent), m_tab(tab) {}

    int rowCount(const QModelIndex &parent = {}) const override {
        // A row of a flat list has no children, so a valid parent must report 0 or views would
        // take the list for a tree.
        return parent.isValid() ? 0 : static_cast<int>(m_tab.m_rows.size());
    }

    QVariant data(const QModelIndex &index, int role) const override {
        // An index kept from a longer list may lie past the end of the present one; it gets an
        // empty value instead of an out-of-range read.
        if (!index.isValid() || index.row() >= m_tab.m_rows.size()) {
            return {};
        }
        const DespesaExibicao &row = m_tab.m_rows.at(index.row());
        switch (role) {
            case Qt::DisplayRole:
                return row.titulo;
            case Qt::ToolTipRole:
                return row.subtitulo.isEmpty() ? row.titulo : row.titulo + QStringLiteral("\n") + row.subtitulo;
            case SuppliesCardSubtitleRole:
                return row.subtitulo;
            case SuppliesCardValueRole:
                return row.valorTexto;
            case SuppliesCardGlyphRole:
                // An icon name without a known glyph falls back to the category glyph, so a card
                // is never left without one. The enum travels as an int because the role's value
                // is a QVariant.
                return static_cast<int>(quarvGlyphForIconName(row.icone).value_or(QuarvGlyph::category));
            case SuppliesCardGlyphColorRole: {
                // The card is drawn on the theme's surface: the monochrome
                // look's neutral colour, else the card's primary colour.
                const MonochromeVisualBuildContext context = MonochromeVisualBuildContext::current();
                if (context.isMonochromeVisual()) {
                    return SuppliesCardColors::primaryText(context);
                }
                return {};
            }
            default:
                return {};
        }
    }

    // The rows live in the tab, so the model has only to announce the change. Call it after m_rows
    // has been refilled; without it the views would go on with the old row count and cached texts.
    void reset() {
        beginResetModel();
        endResetModel();
    }

private:
    const SuppliesDespesasTab &m_tab;
};

// The order of the steps matters. The period must be set before render() prints it and load() asks
// for it, and the widgets must exist before updateLayout() and render() use them. Loading comes
// last because load() itself renders at once.
SuppliesDespesasTab::SuppliesDespesasTab(QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("suppliesDespesasTab"));
    m_openWizard = [](QWidget *screen, QList<QJsonObject> categorias, QList<QJsonObject> itens) {
        return NovaDespesaWizardDialog::show(screen, std::move(categorias), std::move(itens));
    };
    m_state.periodo = periodoInicialDespesas(despesasAgora());
    buildUi();
    updateLayout();
    render();
    spawn(load());
}

SuppliesDespesasTab::~SuppliesDespesasTab() = default;

// Replaces the wizard that openCreateExpense() opens. The opener is called there without a test
// for emptiness, so it must be callable, and its awaited result must be true only when an expense
// was created, since that triggers the message and a reload.
void SuppliesDespesasTab::setWizardOpener(WizardOpener opener) { m_openWizard = std::move(opener); }

// The sections are stacked in the order of these calls. The wide controls and the period menu are
// both built, whatever the width, and updateLayout() shows one of them.
void SuppliesDespesasTab::buildUi() {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 8);
    column->setSpacing(12);
    buildHeader(column);
    buildTotalCard(column);
    buildWideControls(column);
    buildPeriodMenu(column);
    buildFailure(column);
    buildListArea(column);
}

// Header: the title and "Nova Despesa".
void SuppliesDespesasTab::buildHeader(QVBoxLayout *column) {
    const AppColors &colors = AppColors::current();
    // A QBoxLayout is used and not a QHBoxLayout because updateLayout() turns it between a row and
    // a column.
    m_header = new QBoxLayout(QBoxLayout::LeftToRight);
    m_header->setSpacing(8);
    QLabel *title = plainLabel(Texts::titulo, this, QStringLiteral("suppliesDespesasTitle"));
    setBold(title, 18);
    m_header->addWidget(title, 1);
    m_novaDespesa = new QPushButton(QuarvIcon(QuarvGlyph::add).toQIcon(kIconSize, colors.onPrimary),
                                    Texts::novaDespesa, this);
    m_novaDespesa->setObjectName(QStringLiteral("suppliesNovaDespesa"));
    m_novaDespesa->setAutoDefault(false);
    m_novaDespesa->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                                " border-radius: 18px; padding: 8px 16px; font-weight: 600; }"
                                                " QPushButton:disabled { background: %3; color: %4; }")
                                     .arg(corCss(colors.primary), corCss(colors.onPrimary),
                                          corCss(withOpacity(colors.onSurface, 0.12)),
                                          corCss(withOpacity(colors.onSurface, 0.38))));
    connect(m_novaDespesa, &QPushButton::clicked, this, [this] { spawn(openCreateExpense()); });
    m_header->addWidget(m_novaDespesa, 0, Qt::AlignRight);
    column->addLayout(m_header);
}

// The total card.
void SuppliesDespesasTab::buildTotalCard(QVBoxLayout *column) {
    const TotalCardColors card = totalCardColors();
    auto *totalCard = new QFrame(this);
    totalCard->setObjectName(QStringLiteral("suppliesDespesasTotalCard"));
    // The selector names this one frame. Labels are frames as well, so a bare rule would draw the
    // border and background around each text in the card.
    totalCard->setStyleSheet(QStringLiteral("QFrame#suppliesDespesasTotalCard { border: 1px solid %1;"
                                            " border-radius: 12px; background: %2; }")
                                 .arg(corCss(card.border), corCss(card.background)));
    auto *cardRow = new QHBoxLayout(totalCard);
    cardRow->setContentsMargins(16, 12, 16, 12);
    auto *cardText = new QVBoxLayout;
    cardText->setSpacing(2);
    QLabel *totalTitle = plainLabel(Texts::totalNoPeriodo, totalCard);
    setBold(totalTitle);
    setTextColor(totalTitle, card.primary);
    // The period, the count and the total are created empty; render() fills them.
    m_periodo = plainLabel(QString(), totalCard, QStringLiteral("suppliesDespesasPeriodo"));
    setSmall(m_periodo);
    setTextColor(m_periodo, card.secondary);
    m_count = plainLabel(QString(), totalCard, QStringLiteral("suppliesDespesasCount"));
    setSmall(m_count);
    setTextColor(m_count, card.secondary);
    cardText->addWidget(totalTitle);
    cardText->addWidget(m_periodo);
    cardText->addWidget(m_count);
    cardRow->addLayout(cardText, 1);
    // The ring shares the row with the total, and render() shows one of the two at a time.
    m_totalBusy = new QuarvProgressRing(22, QColor(), totalCard);
    m_totalBusy->setObjectName(QStringLiteral("suppliesDespesasTotalBusy"));
    cardRow->addWidget(m_totalBusy, 0, Qt::AlignVCenter);
    m_total = plainLabel(QString(), totalCard, QStringLiteral("suppliesDespesasTotal"));
    QFont totalFont = m_total->font();
    totalFont.setPixelSize(24);
    totalFont.setWeight(QFont::ExtraBold);
    m_total->setFont(totalFont);
    setTextColor(m_total, card.accent);
    cardRow->addWidget(m_total, 0, Qt::AlignVCenter);
    column->addWidget(totalCard);
}

// The period controls of the wide layout.
void SuppliesDespesasTab::buildWideControls(QVBoxLayout *column) {
    const AppColors &colors = AppColors::current();
    m_wideControls = new QWidget(this);
    m_wideControls->setObjectName(QStringLiteral("suppliesDespesasControls"));
    auto *flow = new QuarvFlowLayout(8, m_wideControls);
    flow->setContentsMargins(0, 0, 0, 0);
    m_hoje = tonalButton(Texts::hoje, QStringLiteral("suppliesDespesasHoje"), m_wideControls);
    m_semana = tonalButton(Texts::semana, QStringLiteral("suppliesDespesasSemana"), m_wideControls);
    m_mes = tonalButton(Texts::mes, QStringLiteral("suppliesDespesasMes"), m_wideControls);
    m_inicio = outlinedButton(QuarvGlyph::dateRange, QStringLiteral("suppliesDespesasInicio"), m_wideControls);
    m_fim = outlinedButton(QuarvGlyph::event, QStringLiteral("suppliesDespesasFim"), m_wideControls);
    m_refresh = new QToolButton(m_wideControls);
    m_refresh->setObjectName(QStringLiteral("suppliesDespesasAtualizar"));
    m_refresh->setIcon(QuarvIcon(QuarvGlyph::refresh).toQIcon(20, colors.primary));
    m_refresh->setToolTip(Texts::atualizar);
    m_refresh->setAutoRaise(true);
    // The element type is spelled out because the list mixes push buttons and a tool button, from
    // which no common type can be deduced.
    for (QWidget *control : std::initializer_list<QWidget *>{m_hoje, m_semana, m_mes, m_inicio, m_fim, m_refresh}) {
        flow->addWidget(control);
    }
    connect(m_hoje, &QPushButton::clicked, this, [this] { spawn(aplicarPreset(SuppliesDespesasPreset::hoje)); });
    connect(m_semana, &QPushButton::clicked, this, [this] { spawn(aplicarPreset(SuppliesDespesasPreset::semana)); });
    connect(m_mes, &QPushButton::clicked, this, [this] { spawn(aplicarPreset(SuppliesDespesasPreset::mes)); });
    // True stands for the start of the period and false for its end, here and in the menu's
    // handler.
    connect(m_inicio, &QPushButton::clicked, this, [this] { spawn(pickFilterDate(true)); });
    connect(m_fim, &QPushButton::clicked, this, [this] { spawn(pickFilterDate(false)); });
    connect(m_refresh, &QToolButton::clicked, this, [this] { spawn(load()); });
    column->addWidget(m_wideControls);
}

// The period menu of the compact layout.
void SuppliesDespesasTab::buildPeriodMenu(QVBoxLayout *column) {
    const AppColors &colors = AppColors::current();
    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QStringLiteral("suppliesDespesasPeriodoMenu"));
    m_menuButton->setToolTip(Texts::filtrosPeriodo);
    m_menuButton->setIcon(QuarvIcon(QuarvGlyph::tune).toQIcon(kIconSize, colors.primary));
    m_menuButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button has no action of its own, so a press opens the menu directly.
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menu = new QMenu(m_menuButton);
    m_menu->setObjectName(QStringLiteral("suppliesDespesasPeriodoMenuItems"));
    // An entry is recognised by the value stored in its data and not by its text, because render()
    // rewrites the text of the two date entries. A new entry needs a branch in the triggered
    // handler below, or choosing it does nothing.
    const auto addEntry = [this, &colors](QuarvGlyph glyph, const QString &text, const QString &value) {
        QAction *action = m_menu->addAction(QuarvIcon(glyph).toQIcon(kIconSize, colors.onSurface), text);
        action->setData(value);
        return action;
    };
    addEntry(QuarvGlyph::calendarToday, Texts::hoje, QStringLiteral("hoje"));
    addEntry(QuarvGlyph::dateRange, Texts::semana, QStringLiteral("semana"));
    addEntry(QuarvGlyph::calendarToday, Texts::mes, QStringLiteral("mes"));
    m_menu->addSeparator();
    // The start and end entries hold only their prefix until render() appends the dates.
    addEntry(QuarvGlyph::dateRange, Texts::inicio, QStringLiteral("inicio"));
    addEntry(QuarvGlyph::event, Texts::fim, QStringLiteral("fim"));
    m_menu->addSeparator();
    addEntry(QuarvGlyph::refresh, Texts::atualizar, QStringLiteral("atualizar"));
    connect(m_menu, &QMenu::triggered, this, [this](QAction *action) {
        const QString value = action->data().toString();
        if (value == QLatin1String("hoje")) {
            spawn(aplicarPreset(SuppliesDespesasPreset::hoje));
        } else if (value == QLatin1String("semana")) {
            spawn(aplicarPreset(SuppliesDespesasPreset::semana));
        } else if (value == QLatin1String("mes")) {
            spawn(aplicarPreset(SuppliesDespesasPreset::mes));
        } else if (value == QLatin1String("inicio")) {
            spawn(pickFilterDate(true));
        } else if (value == QLatin1String("fim")) {
            spawn(pickFilterDate(false));
        } else if (value == QLatin1String("atualizar")) {
            spawn(load());
        }
    });
    m_menuButton->setMenu(m_menu);
    column->addWidget(m_menuButton, 0, Qt::AlignLeft);
}

// The failure of the newest load: what is shown is an older answer.
void SuppliesDespesasTab::buildFailure(QVBoxLayout *column) {
    const AppColors &colors = AppColors::current();
    auto *failure = new QuarvStatusPage(QuarvStatusPage::State::error,
                                        {.objectName = QStringLiteral("suppliesDespesasFalha"),
                                         .retryObjectName = QStringLiteral("suppliesDespesasTentarNovamente"),
                                         .message = Texts::falhaLeitura,
                                         .retryLabel = Texts::tentarNovamente,
                                         .messageColor = colors.error,
                                         .buttonsAutoDefault = false,
                                         .arrangement = QuarvStatusArrangement::row},
                                        this);
    connect(failure, &QuarvStatusPage::retryRequested, this, [this] { spawn(load()); });
    m_failure = failure;
    column->addWidget(m_failure);
}

// The list area: busy, empty, the list, and a blank page before any answer.
void SuppliesDespesasTab::buildListArea(QVBoxLayout *column) {
    const AppColors &colors = AppColors::current();
    m_area = new QStackedWidget(this);
    // The ring is created under the tab, but centered() moves it into a holder, and that holder is
    // the page render() selects.
    m_listBusy = centered(new QuarvProgressRing(32, QColor(), this), m_area);
    m_listBusy->setObjectName(QStringLiteral("suppliesDespesasListBusy"));
    m_empty = plainLabel(Texts::vazio, m_area, QStringLiteral("suppliesDespesasVazio"));
    m_empty->setAlignment(Qt::AlignCenter);
    setTextColor(m_empty, colors.onSurfaceVariant);
    m_list = new SuppliesCompactCardList(m_area);
    m_list->setObjectName(QStringLiteral("suppliesDespesasList"));
    m_model = new Model(*this, this);
    m_list->setModel(m_model);
    connect(m_list, &SuppliesCompactCardList::detailsRequested, this, [this](int row) { spawn(abrirDetalhes(row)); });
    m_area->addWidget(m_listBusy);
    m_area->addWidget(m_empty);
    m_area->addWidget(m_list);
    // This page must stay last. No member points to it, so render() reaches it as count() - 1,
    // which is 3 after the busy, empty and list pages at 0, 1 and 2.
    m_area->addWidget(new QWidget(m_area));  // nothing known yet
    column->addWidget(m_area, 1);
}

// Derives what the widgets show from m_state and keeps nothing itself, so it has to be called
// after a change of that state. The list's rows are not part of it; they are announced through the
// model's reset().
void SuppliesDespesasTab::render() {
    const bool loading = m_state.loading;
    // The new-expense button is also locked while a wizard is being prepared or is open. The
    // period controls look at loading alone, so they stay enabled during that time.
    m_novaDespesa->setEnabled(!loading && !m_state.preparingNew);
    for (QWidget *control : std::initializer_list<QWidget *>{m_hoje, m_semana, m_mes, m_inicio, m_fim, m_refresh,
                                                            m_menuButton}) {
        control->setEnabled(!loading);
    }
    const QString inicio = dataExibicaoDespesas(m_state.periodo.inicio);
    const QString fim = dataExibicaoDespesas(m_state.periodo.fim);
    const QString rotulo = rotuloPeriodoDespesas(m_state.periodo);
    m_inicio->setText(Texts::inicio + inicio);
    m_fim->setText(Texts::fim + fim);
    m_menuButton->setText(Texts::periodoPrefixo + rotulo + QStringLiteral("  ▾"));
    // Separators carry no data, so they match neither value and are passed over.
    for (QAction *action : m_menu->actions()) {
        const QString value = action->data().toString();
        if (value == QLatin1String("inicio")) {
            action->setText(Texts::inicio + inicio);
        } else if (value == QLatin1String("fim")) {
            action->setText(Texts::fim + fim);
        }
    }

    m_periodo->setText(rotulo);
    m_count->setText(QString::number(m_state.despesas.size()) + Texts::despesasSufixo);
    // Before the first answer a count of 0 would be a claim about the period, so the label stays
    // hidden.
    m_count->setVisible(!loading && m_state.answeredOnce);
    m_totalBusy->setVisible(loading);
    m_total->setVisible(!loading);
    // The sum is kept in whole cents and divided only for display, so adding many amounts gathers
    // no rounding error: 12345 cents become 123.45. Before the first answer a dash stands in place
    // of a zero total.
    m_total->setText(m_state.answeredOnce
                         ? formatSuppliesMoeda(static_cast<double>(totalDespesasPeriodoCentavos(m_state.despesas)) /
                                               100.0)
                         : QStringLiteral("—"));
    // The failed flag stays set while a retry runs; hiding the row during loading keeps the old
    // failure from showing beside the busy ring.
    m_failure->setVisible(!loading && m_state.failed);

    // Rows come first, so a reload or a failure leaves the earlier list in view, and the large
    // ring appears only when there is nothing to show. An empty list that was answered gets the
    // empty text; if the next load then fails, the blank page replaces it.
    if (!m_state.despesas.isEmpty()) {
        m_area->setCurrentWidget(m_list);
    } else if (loading) {
        m_area->setCurrentWidget(m_listBusy);
    } else if (m_state.answeredOnce && !m_state.failed) {
        m_area->setCurrentWidget(m_empty);
    } else {
        // Nothing was read: an empty period would be a guess.
        m_area->setCurrentIndex(m_area->count() - 1);
    }
}

void SuppliesDespesasTab::updateLayout() {
    // The window is measured and not the tab, so this layout switches at the same width as the
    // screen's tab labels, which use the same test.
    const QWidget *measured = window() ? window() : this;
    const bool compact = suppliesTabsCompact(measured->width());
    m_compact = compact;
    m_header->setDirection(compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // In the column arrangement the alignment keeps the button at its natural width on the right;
    // without it the button would stretch across the tab.
    m_header->setAlignment(m_novaDespesa, Qt::AlignRight);
    m_wideControls->setVisible(!compact);
    m_menuButton->setVisible(compact);
}

void SuppliesDespesasTab::showEvent(QShowEvent *event) {
    if (QWidget *top = window(); top && top != this) {
        // Removing the filter before installing it keeps one registration however often the tab is
        // shown. The filter is needed because the layout depends on the window's width, which can
        // change without the tab's own size changing.
        top->removeEventFilter(this);
        top->installEventFilter(this);
    }
    updateLayout();
    QWidget::showEvent(event);
}

void SuppliesDespesasTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    updateLayout();
}

bool SuppliesDespesasTab::eventFilter(QObject *watched, QEvent *event) {
    // Only the window the tab is in now counts; one it was in earlier may still carry the filter.
    if (watched == window() && event->type() == QEvent::Resize) {
        updateLayout();
    }
    return QWidget::eventFilter(watched, event);
}

// coroutine guard: a QPointer made before the reads is checked before the tab
// is touched again; a newer load's generation drops the answer.
QCoro::Task<> SuppliesDespesasTab::load() {
    const QPointer<SuppliesDespesasTab> self(this);
    // Suppose load 1 is waiting when load 2 starts: the member becomes 2, so when the answers to
    // load 1 arrive, 1 no longer matches and they are dropped. Load 1 then leaves the loading flag
    // alone, and load 2 clears it.
    const quint64 generation = ++m_generation;
    // The flag is set and rendered before the requests go out, which disables the period controls.
    // The failed flag is kept until an answer arrives.
    m_state.loading = true;
    render();

    // Both reads are under way before either is awaited.
    auto despesas = despesasController().fetchExpensesRead(isoDateDespesas(m_state.periodo.inicio),
                                                   isoDateDespesas(m_state.periodo.fim));
    auto categorias = despesasController().fetchCategoriesRead();
    // The order of the two waits does not affect the result, since both requests are already
    // running and the total wait is that of the slower one.
    const SuppliesListRead lidasDespesas = co_await std::move(despesas);
    const SuppliesListRead lidasCategorias = co_await std::move(categorias);
    // The pointer has to be tested first, because m_generation is a member and cannot be read once
    // the tab is gone.
    if (!self || generation != m_generation) {
        co_return;  // the tab is gone, or a newer load answers for it
    }
    m_state.loading = false;
    // Both answers are required, since each row is built from an expense together with the
    // categories. If one of them fails, neither is stored, and the expenses and categories shown
    // still belong to the same load.
    if (lidasDespesas.answered && lidasCategorias.answered) {
        m_state.failed = false;
        m_state.answeredOnce = true;
        m_state.despesas = lidasDespesas.rows;
        m_state.categorias = lidasCategorias.rows;
        // The records are rebuilt in the order of m_state.despesas and before the reset, because
        // the model and abrirDetalhes() find a record by its row number alone.
        m_rows.clear();
        m_rows.reserve(m_state.despesas.size());
        for (const QJsonObject &despesa : m_state.despesas) {
            m_rows.append(exibicaoDespesa(despesa, m_state.categorias));
        }
        m_model->reset();
    } else {
        m_state.failed = true;  // the rows and total shown stay
    }
    render();
}

QCoro::Task<> SuppliesDespesasTab::aplicarPreset(SuppliesDespesasPreset preset) {
    // A preset is ignored while a load runs, in keeping with the disabled controls, so the period
    // shown stays the one that was asked for.
    if (m_state.loading) {
        co_return;
    }
    m_state.periodo = periodoPresetDespesas(preset, despesasAgora());
    // Nothing of the tab is used after this wait, so no pointer check is needed here.
    co_await load();
}

// coroutine guard: a QPointer made before the calendar is checked before the
// tab is touched again.
QCoro::Task<> SuppliesDespesasTab::pickFilterDate(bool inicio) {
    if (m_state.loading) {
        co_return;
    }
    const QPointer<SuppliesDespesasTab> self(this);
    // The time is read once, before the calendar opens, so the last selectable day does not move
    // while the user is choosing.
    const QDateTime agora = despesasAgora();
    const QDate atual = inicio ? m_state.periodo.inicio : m_state.periodo.fim;
    auto picking = pickDate(this, atual, primeiroDiaCalendarioDespesas(), ultimoDiaCalendarioDespesas(agora));
    const std::optional<QDate> dia = co_await std::move(picking);
    // The existence test comes first because the last condition reads a member. No day means the
    // calendar was closed without a choice, and the period stays as it was. Loading is tested
    // again because the test at the top says nothing about a load begun while the calendar was
    // open.
    if (!self || !dia || !dia->isValid() || m_state.loading) {
        co_return;
    }
    // The helper builds a whole new period from the old one and the chosen day, and load() reads
    // both bounds from it, so it must be stored before the call.
    m_state.periodo = inicio ? periodoComInicio(m_state.periodo, *dia) : periodoComFim(m_state.periodo, *dia);
    co_await load();
}

// coroutine guard: a QPointer made before the first request is checked after
// every wait before the tab is touched.
QCoro::Task<> SuppliesDespesasTab::openCreateExpense() {
    // This also stops a second start that arrives while the first is waiting for its reads or has
    // its wizard open.
    if (m_state.preparingNew || m_state.loading) {
        co_return;
    }
    const QPointer<SuppliesDespesasTab> self(this);
    // The flag stays set until the wizard closes. The returns between here and its clearing happen
    // only when the tab no longer exists, so a living tab is not left with the button locked.
    m_state.preparingNew = true;
    render();

    // The missing predefined categories are created only over an answered
    // read; a failed one leaves the wizard to read them itself.
    auto garantindo = despesasController().garantirCategoriasPredefinidas();
    const SuppliesListRead categorias = co_await std::move(garantindo);
    if (!self) {
        co_return;
    }
    // The items are requested only after the categories have been dealt with, one after the other,
    // unlike the two parallel reads in load().
    auto lendoItens = despesasController().fetchItems();
    const QList<QJsonObject> itens = co_await std::move(lendoItens);
    if (!self) {
        co_return;
    }
    auto abrindo = m_openWizard(this, categorias.rows, itens);
    const std::optional<bool> criada = co_await std::move(abrindo);
    if (!self) {
        co_return;
    }
    m_state.preparingNew = false;
    render();
    // A wizard closed without a result counts as nothing created, so neither the message nor the
    // reload follows.
    if (criada.value_or(false)) {
        QuarvFeedback::showSuccessSnack(this, Texts::despesaCriada, kDespesaCriadaDuration);
        // The new expense is not added to the list by hand; reading again lets it appear only if
        // it belongs to the chosen period. The message is shown first so that it does not wait for
        // the reads. A load already under way is overtaken by this one.
        co_await load();
    }
}

// Builds the dialog's content from the record alone and reads nothing from the tab's state. The
// widget is returned without a parent, and the caller hands it to the dialog through its options.
QWidget *SuppliesDespesasTab::buildDetails(const DespesaExibicao &exibicao) const {
    auto *details = new QWidget;
    details->setObjectName(QStringLiteral("suppliesDespesaDetalhes"));
    auto *column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (const QString &line : exibicao.linhasDetalhes) {
        QLabel *label = plainLabel(line, details);
        label->setWordWrap(true);
        // The total line is recognised by its leading text, so the prefix must match what the
        // display record writes; a changed wording there would lose the bold type.
        if (line.startsWith(QLatin1String("Total: "))) {
            setBold(label);
        }
        column->addWidget(label);
    }
    auto *divider = new QFrame(details);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    column->addWidget(divider);
    for (const DespesaItemLinha &item : exibicao.itens) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        QLabel *left = plainLabel(item.descricao, details);
        left->setWordWrap(true);
        QLabel *right = plainLabel(item.valores, details);
        setSmall(right);
        // The description takes the spare width and wraps, while the amounts keep their natural
        // width, so long descriptions do not squeeze the figures.
        row->addWidget(left, 1);
        row->addWidget(right, 0, Qt::AlignRight | Qt::AlignVCenter);
        column->addLayout(row);
    }
    return details;
}

QCoro::Task<> SuppliesDespesasTab::abrirDetalhes(int row) {
    // The row number comes from the list view and is checked against the present records, so one
    // that is out of range opens nothing.
    if (row < 0 || row >= m_rows.size()) {
        co_return;
    }
    // The record is copied into the coroutine, because a load that finishes while the dialog is
    // open replaces m_rows, and a reference into it would dangle.
    const DespesaExibicao exibicao = m_rows.at(row);
    QuarvDialogOptions options;
    // A click beside the dialog does not close it.
    options.barrierDismissible = false;
    options.icon = QuarvIcon(QuarvGlyph::receiptLong);
    options.details = buildDetails(exibicao);
    options.detailsMaxHeight = kDetailsMaxHeight;
    options.actions = QList<QuarvDialogAction>{{Texts::fechar, true, true}};
    // Nothing of the tab is used once the dialog is up.
    auto showing = showQuarvDialog(this, exibicao.tituloDetalhes, QuarvDialogType::info, std::move(options));
    co_await std::move(showing);
}

}  // namespace qv
