/*
 * Runs a tab that loads withdrawals for a period, filters them in memory and shows the result in
 * one of two arrangements of the same widgets. The constructor builds the widgets, arranges them
 * and starts the first load; later loads come from the period controls, the refresh actions and
 * the retry button. A load fills the prepared rows and the drop-downs, then the filter step gives
 * the model those rows plus the indices that pass, and the counts, labels and visible page are
 * derived from the model. Rows are shared between tab and model and never edited in place: a load
 * replaces the whole list.
 */
#include "presentation/features/supplies/view/supplies_retiradas_tab.h"

#include "presentation/features/supplies/widgets/supplies_card_colors.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/theme_controller.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/state/supplies_format.h"
#include "presentation/features/supplies/state/supplies_providers.h"
#include "presentation/features/supplies/widgets/epi_entregas_report_flow.h"
#include "presentation/features/supplies/widgets/supplies_compact_card.h"
#include "presentation/features/supplies/widgets/supplies_retiradas_periodo_dialog.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/list_sheet_handle.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/quarv_status_page.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QThreadPool>
#include <QToolButton>

#include <array>
#include <utility>

namespace qv {

namespace {

// The kind's colour; every kind takes the on-surface colour in the monochrome look.
QColor suppliesTipoColor(TipoRetirada tipo) {
    // The look is read at call time, so a card painted after a change of look takes the new colour
    // without a model update.
    return MonochromeVisualBuildContext::current().monoStatusColor(QColor::fromRgba(corTipoRetirada(tipo)));
}

// Two-way choice: any kind other than epi falls to the inventory glyph, including a kind added
// later.
QuarvGlyph glyphTipoRetiradaCard(TipoRetirada tipo) {
    return tipo == TipoRetirada::epi ? QuarvGlyph::shield : QuarvGlyph::inventory;
}

QString rgbaRetiradas(const QColor &color, qreal opacity) {
    return QStringLiteral("rgbaRetiradas(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(opacity, 'f', 2));
}

// The object name is a parameter because the preset buttons share one name while the date and
// print buttons have their own.
QPushButton *botaoPeriodoRetiradas(QWidget *parent, const QString &texto, const QString &objectName) {
    auto *botao = new QPushButton(texto, parent);
    botao->setObjectName(objectName);
    botao->setCursor(Qt::PointingHandCursor);
    return botao;
}

// A drop-down under its label, added to the filters' row.
QComboBox *comboRotuladoRetiradas(QWidget *filtros, QBoxLayout *filtrosLayout, const QString &rotulo,
                                  const QString &objectName) {
    // The extra widget holds label and drop-down as one unit, so when the filters' row turns into
    // a column each label stays above its own drop-down.
    auto *box = new QWidget(filtros);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *label = new QLabel(rotulo, box);
    auto *combo = new QComboBox(box);
    combo->setObjectName(objectName);
    combo->setAccessibleName(rotulo);
    // With this policy the width hint comes from the minimum length below, about ten characters,
    // and not from the longest entry. A long category or recipient name therefore can't widen the
    // panel; the expanding size policy then lets the drop-down use the room there is.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(10);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    label->setBuddy(combo);
    column->addWidget(label);
    column->addWidget(combo);
    // Equal stretch of 1 for each box makes the drop-downs share the row evenly.
    filtrosLayout->addWidget(box, 1);
    return combo;
}

// The period presets, in the order of the buttons and of the menu.
std::array<std::pair<QString, PresetPeriodoRetiradas>, 3> presetsPeriodoRetiradas() {
    // The wide buttons and the compact menu both loop over this array, so a preset added here
    // appears in both; the array size in the return type has to grow with it.
    return {{
        {RetiradasTexts::hoje, PresetPeriodoRetiradas::hoje},
        {RetiradasTexts::semana, PresetPeriodoRetiradas::semana},
        {RetiradasTexts::mes, PresetPeriodoRetiradas::mes},
    }};
}

}  // namespace

// ---- model -----------------------------------------------------------------------

void SuppliesRetiradasModel::setLinhas(Linhas linhas, QList<int> filtradas) {
    // The two lists must change together inside one reset: the indices are positions in the row
    // list, and old indices over a new, shorter list would point past its end. Views drop their
    // indexes and ask for everything again.
    beginResetModel();
    m_linhas = std::move(linhas);
    m_filtradas = std::move(filtradas);
    endResetModel();
}

// Counts the rows that pass the filters, not the loaded ones. With loaded rows 0 to 4 and indices
// {0, 3} it returns 2, and model row 1 leads to loaded row 3. A valid parent gets 0 because a flat
// list has no children.
int SuppliesRetiradasModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_filtradas.size());
}

QVariant SuppliesRetiradasModel::data(const QModelIndex &index, int role) const {
    // The upper bound catches an index kept from before a reset that left fewer rows; without it
    // the lookup below would read outside the index list.
    if (!index.isValid() || index.row() >= m_filtradas.size()) {
        return {};
    }
    const RetiradaLinha &row = linha(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return tituloRetirada(row);
        case SuppliesCardSubtitleRole:
            return subtituloRetirada(row);
        case SuppliesCardValueRole:
            return valorRetirada(row);
        case SuppliesCardGlyphRole:
            // The glyph travels as an int inside the QVariant, so whoever reads this role has to
            // cast it back.
            return static_cast<int>(glyphTipoRetiradaCard(row.tipo));
        case SuppliesCardGlyphColorRole:
            return suppliesTipoColor(row.tipo);
        default:
            return {};
    }
}

// ---- tab -------------------------------------------------------------------------

SuppliesRetiradasTab::SuppliesRetiradasTab(QWidget *parent) : QWidget(parent) {
    // Order matters here. The period is set first because the labels are written from it, the
    // widgets must exist before they are arranged or updated, and the load comes last because it
    // updates the widgets at once, before its first wait.
    setObjectName(QStringLiteral("suppliesRetiradasTab"));
    m_periodo = periodoRetiradasInicial(Clock::current().now());
    montar();
    arranjar();
    mostrarEstado();
    spawn(load());
}

SuppliesRetiradasTab::~SuppliesRetiradasTab() {
    // Takes back the filter installed when the tab was shown. A tab that is its own window never
    // installed one.
    if (QWidget *top = window(); top && top != this) {
        top->removeEventFilter(this);
    }
}

// Builds one summary card and hands its number label back through the last parameter, so the
// caller can keep it and rewrite the figure later. The card is a child of the summary row, which
// must therefore exist before this is called.
QWidget *SuppliesRetiradasTab::criarResumoCard(const QString &label, quint32 cor, int glyph, QLabel **valor) {
    const MonochromeVisualBuildContext look = MonochromeVisualBuildContext::current();
    // The colour is read as 0xAARRGGBB: 0xFF5C6BC0 gives alpha 255, red 92, green 107, blue 192.
    // The leading FF is needed, since a value without it would be fully transparent.
    const QColor color = look.monoStatusColor(QColor::fromRgba(cor));
    // The figures and labels in the type's colour, darkened where the tint
    // would be too light to read on the tab's surface.
    const QColor text = SuppliesCardColors::readableOn(color, look.colors().surface);
    auto *card = new QFrame(m_resumo);
    card->setObjectName(QStringLiteral("suppliesRetiradasResumo"));
    card->setStyleSheet(QStringLiteral("QFrame#suppliesRetiradasResumo { background: %1; border: 1px solid %2;"
                                       " border-radius: 12px; } QLabel { color: %3; background: transparent; }")
                            .arg(rgbaRetiradas(color, look.isMonochromeVisual() ? 0.08 : 0.12), rgbaRetiradas(color, 0.28),
                                 text.name()));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(2);
    auto *icon = new QLabel(card);
    icon->setPixmap(QuarvIcon(static_cast<QuarvGlyph>(glyph)).pixmap(20, color));
    column->addWidget(icon);
    *valor = new QLabel(QStringLiteral("0"), card);
    QFont font = (*valor)->font();
    font.setPixelSize(20);
    font.setWeight(QFont::ExtraBold);
    (*valor)->setFont(font);
    column->addWidget(*valor);
    auto *rotulo = new QLabel(label, card);
    rotulo->setAccessibleName(label);
    column->addWidget(rotulo);
    return card;
}

// Creates each widget once; later changes of layout only move, show or hide them. The filter panel
// comes first because most blocks are its children. It is left out of both the root layout and the
// scroll area here, as its place depends on the layout chosen afterwards.
void SuppliesRetiradasTab::montar() {
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_root->setSpacing(0);

    m_painel = new QWidget(this);
    m_painel->setObjectName(QStringLiteral("suppliesRetiradasFiltros"));
    m_painelLayout = new QVBoxLayout(m_painel);
    m_painelLayout->setContentsMargins(12, 12, 12, 8);
    m_painelLayout->setSpacing(8);

    montarBusca();
    montarResumo();
    montarFiltros();
    montarLinhaPeriodo();
    montarBotoesPeriodo();
    montarMenuPeriodo();
    montarFalha();
    montarCorpo();

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("suppliesRetiradasScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_alca = new ListSheetHandle({.label = RetiradasTexts::verRetiradas,
                                  .singular = QStringLiteral("retirada"),
                                  .plural = QStringLiteral("retiradas")},
                                 this);
    m_alca->setObjectName(QStringLiteral("suppliesRetiradasAlca"));
    m_alca->onOpen = [this] { spawn(abrirPainelLista()); };

    // The root holds scroll area, list body and handle in this order. The compact layout shows the
    // first and the last; the wide one shows the body and puts the panel above it at position 0.
    m_root->addWidget(m_scroll, 1);
    m_root->addWidget(m_corpo, 1);
    m_root->addWidget(m_alca);
}

// The search, with its clear action.
void SuppliesRetiradasTab::montarBusca() {
    m_rotuloBusca = new QLabel(RetiradasTexts::buscar, m_painel);
    m_busca = new QLineEdit(m_painel);
    m_busca->setObjectName(QStringLiteral("suppliesRetiradasBusca"));
    m_busca->setAccessibleName(RetiradasTexts::buscar);
    m_rotuloBusca->setBuddy(m_busca);
    m_busca->addAction(QuarvIcon(QuarvGlyph::search).toQIcon(18, palette().text().color()),
                       QLineEdit::LeadingPosition);
    auto *limpar = new QAction(QuarvIcon(QuarvGlyph::close).toQIcon(18, palette().text().color()),
                               RetiradasTexts::limparBusca, m_busca);
    limpar->setObjectName(QStringLiteral("suppliesRetiradasLimparBusca"));
    limpar->setVisible(false);
    m_busca->addAction(limpar, QLineEdit::TrailingPosition);
    // Clearing the field emits textChanged, so the handler below also resets the filter and hides
    // this action; nothing more is needed here.
    connect(limpar, &QAction::triggered, m_busca, &QLineEdit::clear);
    // Runs on every change of the text and needs the model, which is created later in the build,
    // so no text may be set in the field before the build is done.
    connect(m_busca, &QLineEdit::textChanged, this, [this, limpar](const QString &texto) {
        // Blank text counts as empty for the clear action only: three spaces leave it hidden, yet
        // the filter still receives the text as typed.
        limpar->setVisible(!texto.trimmed().isEmpty());
        m_filtro.busca = texto;
        refiltrar();
    });
}

// The three summary counts.
void SuppliesRetiradasTab::montarResumo() {
    m_resumo = new QWidget(m_painel);
    m_resumo->setObjectName(QStringLiteral("suppliesRetiradasResumoCards"));
    auto *resumoLayout = new QHBoxLayout(m_resumo);
    resumoLayout->setContentsMargins(0, 0, 0, 0);
    resumoLayout->setSpacing(8);
    resumoLayout->addWidget(criarResumoCard(RetiradasTexts::total, 0xFF5C6BC0,
                                            static_cast<int>(QuarvGlyph::inventory), &m_valorTotal),
                            1);
    resumoLayout->addWidget(criarResumoCard(RetiradasTexts::consumo, 0xFFFB8C00,
                                            static_cast<int>(QuarvGlyph::shoppingBag), &m_valorConsumo),
                            1);
    resumoLayout->addWidget(
        criarResumoCard(RetiradasTexts::epi, 0xFF43A047, static_cast<int>(QuarvGlyph::shield), &m_valorEpi), 1);
}

// The category and recipient filters.
void SuppliesRetiradasTab::montarFiltros() {
    m_filtros = new QWidget(m_painel);
    m_filtrosLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_filtros);
    m_filtrosLayout->setContentsMargins(0, 0, 0, 0);
    m_filtrosLayout->setSpacing(8);
    m_categoria = comboRotuladoRetiradas(m_filtros, m_filtrosLayout, RetiradasTexts::categoria,
                                         QStringLiteral("suppliesRetiradasCategoria"));
    m_destinatario = comboRotuladoRetiradas(m_filtros, m_filtrosLayout, RetiradasTexts::quemRecebeu,
                                            QStringLiteral("suppliesRetiradasDestinatario"));
    // activated is emitted for a choice made by the user, not for setCurrentIndex, so refilling
    // the drop-down after a load doesn't start another filter pass.
    connect(m_categoria, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_categoria->itemData(index);
        // The "all categories" entry carries no data, which gives an invalid QVariant and so an
        // empty optional: no category filter. A plain toLongLong would turn it into id 0 instead.
        m_filtro.categoria = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
        refiltrar();
    });
    connect(m_destinatario, &QComboBox::activated, this, [this](int index) {
        m_filtro.destinatario = m_destinatario->itemData(index).toString();
        refiltrar();
    });
    // Fills both drop-downs before any data has arrived, so they already offer their "all" entry
    // during the first load.
    preencherCategorias();
    preencherDestinatarios();
}

// The period's label with "Atualizar".
void SuppliesRetiradasTab::montarLinhaPeriodo() {
    m_linhaPeriodo = new QWidget(m_painel);
    auto *linhaPeriodo = new QHBoxLayout(m_linhaPeriodo);
    linhaPeriodo->setContentsMargins(0, 0, 0, 0);
    m_rotuloPeriodo = new QLabel(m_linhaPeriodo);
    m_rotuloPeriodo->setObjectName(QStringLiteral("suppliesRetiradasPeriodo"));
    m_rotuloPeriodo->setWordWrap(true);
    linhaPeriodo->addWidget(m_rotuloPeriodo, 1);
    m_atualizar = new QToolButton(m_linhaPeriodo);
    m_atualizar->setObjectName(QStringLiteral("suppliesRetiradasAtualizar"));
    m_atualizar->setToolTip(RetiradasTexts::atualizar);
    m_atualizar->setAccessibleName(RetiradasTexts::atualizar);
    m_atualizar->setIcon(QuarvIcon(QuarvGlyph::refresh).toQIcon(20, palette().text().color()));
    m_atualizar->setAutoRaise(true);
    linhaPeriodo->addWidget(m_atualizar);
    connect(m_atualizar, &QToolButton::clicked, this, [this] { spawn(load()); });
}

// The period buttons of the wide layout.
void SuppliesRetiradasTab::montarBotoesPeriodo() {
    m_botoesPeriodo = new QWidget(m_painel);
    m_botoesPeriodo->setObjectName(QStringLiteral("suppliesRetiradasBotoesPeriodo"));
    auto *flow = new QuarvFlowLayout(8, m_botoesPeriodo);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const auto &[texto, preset] : presetsPeriodoRetiradas()) {
        QPushButton *botao = botaoPeriodoRetiradas(m_botoesPeriodo, texto, QStringLiteral("suppliesRetiradasPreset"));
        flow->addWidget(botao);
        // The preset is copied into the lambda because the array it comes from lives only as long
        // as the loop.
        connect(botao, &QPushButton::clicked, this, [this, preset] { spawn(aplicarPreset(preset)); });
    }
    QPushButton *porData =
        botaoPeriodoRetiradas(m_botoesPeriodo, RetiradasTexts::filtrarPorData, QStringLiteral("suppliesRetiradasPorData"));
    porData->setIcon(QuarvIcon(QuarvGlyph::dateRange).toQIcon(18, palette().buttonText().color()));
    flow->addWidget(porData);
    connect(porData, &QPushButton::clicked, this, [this] { spawn(selecionarPeriodo()); });
    QPushButton *imprimir =
        botaoPeriodoRetiradas(m_botoesPeriodo, RetiradasTexts::imprimirEpi, QStringLiteral("suppliesRetiradasImprimir"));
    imprimir->setIcon(QuarvIcon(QuarvGlyph::print).toQIcon(18, palette().buttonText().color()));
    flow->addWidget(imprimir);
    connect(imprimir, &QPushButton::clicked, this, [this] { spawn(imprimirRelatorioEpi()); });
}

// The period menu of the compact layout.
void SuppliesRetiradasTab::montarMenuPeriodo() {
    m_menuPeriodo = new QToolButton(m_painel);
    m_menuPeriodo->setObjectName(QStringLiteral("suppliesRetiradasMenuPeriodo"));
    m_menuPeriodo->setToolTip(RetiradasTexts::filtrosPeriodo);
    m_menuPeriodo->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_menuPeriodo->setIcon(QuarvIcon(QuarvGlyph::tune).toQIcon(18, palette().buttonText().color()));
    // InstantPopup opens the menu on a plain press, as the button has no action of its own.
    m_menuPeriodo->setPopupMode(QToolButton::InstantPopup);
    m_menuPeriodo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_menu = new QMenu(m_menuPeriodo);
    for (const auto &[texto, preset] : presetsPeriodoRetiradas()) {
        QAction *acao = m_menu->addAction(texto);
        connect(acao, &QAction::triggered, this, [this, preset] { spawn(aplicarPreset(preset)); });
    }
    m_menu->addSeparator();
    // Kept as a member, unlike the other entries, because its text includes the current period and
    // is rewritten on each state update.
    m_acaoDatas = m_menu->addAction(RetiradasTexts::datas);
    connect(m_acaoDatas, &QAction::triggered, this, [this] { spawn(selecionarPeriodo()); });
    connect(m_menu->addAction(RetiradasTexts::atualizar), &QAction::triggered, this, [this] { spawn(load()); });
    m_menu->addSeparator();
    connect(m_menu->addAction(RetiradasTexts::imprimirEpi), &QAction::triggered, this,
            [this] { spawn(imprimirRelatorioEpi()); });
    m_menuPeriodo->setMenu(m_menu);
}

// A load not answered: what shows stays, with the way to try again.
void SuppliesRetiradasTab::montarFalha() {
    // The local pointer keeps the concrete type, needed for the retry button and the signal; the
    // member holds the page as a plain QWidget, enough to show, hide and arrange it.
    auto *falha = new QuarvStatusPage(QuarvStatusPage::State::error,
                                      {.objectName = QStringLiteral("suppliesRetiradasFalha"),
                                       .retryObjectName = QStringLiteral("suppliesRetiradasTentarNovamente"),
                                       .message = RetiradasTexts::falhaCarregar,
                                       .retryLabel = RetiradasTexts::tentarNovamente,
                                       .messageColor = AppColors::current().error,
                                       .arrangement = QuarvStatusArrangement::row,
                                       .margins = QMargins(10, 6, 10, 6)},
                                      m_painel);
    m_falha = falha;
    m_tentarNovamente = falha->retryButton();
    connect(falha, &QuarvStatusPage::retryRequested, this, [this] { spawn(load()); });
}

// The list, with the loading and empty pages.
void SuppliesRetiradasTab::montarCorpo() {
    m_corpo = new QStackedWidget(this);
    m_carregando = new QWidget(m_corpo);
    auto *carregandoLayout = new QVBoxLayout(m_carregando);
    auto *barra = new QProgressBar(m_carregando);
    // A range of 0 to 0 puts the bar in Qt's busy mode, with movement but no percentage, as the
    // progress of the reads is not known.
    barra->setRange(0, 0);
    barra->setTextVisible(false);
    barra->setMaximumWidth(160);
    carregandoLayout->addStretch(1);
    carregandoLayout->addWidget(barra, 0, Qt::AlignCenter);
    carregandoLayout->addStretch(1);
    m_vazio = new QLabel(RetiradasTexts::nenhuma, m_corpo);
    m_vazio->setObjectName(QStringLiteral("suppliesRetiradasVazio"));
    m_vazio->setAlignment(Qt::AlignCenter);
    m_model = new SuppliesRetiradasModel(this);
    m_lista = new SuppliesCompactCardList(m_corpo);
    m_lista->setObjectName(QStringLiteral("suppliesRetiradasLista"));
    m_lista->setModel(m_model);
    m_lista->setContentsMargins(12, 0, 12, 0);
    connect(m_lista, &SuppliesCompactCardList::detailsRequested, this,
            [this](int row) { pedirDetalhes(m_model, row); });
    m_corpo->addWidget(m_carregando);
    m_corpo->addWidget(m_vazio);
    m_corpo->addWidget(m_lista);
}

// Picks the layout from the width of the whole window, not of the tab. It is called on every
// resize and show, so it rearranges only when the choice flips, which spares rebuilding the panel
// at each step of a window drag.
void SuppliesRetiradasTab::atualizarLayout() {
    const QWidget *measured = window() ? window() : this;
    const bool compact = suppliesTabsCompact(measured->width());
    if (compact != m_compact || !m_arranjado) {
        m_compact = compact;
        arranjar();
    }
}

// Moves the shared widgets into the layout named by the compact flag. It can run repeatedly in
// either direction, and it ends with a state update, since the visibility of the summary and the
// failure row depends on loading state and not on the layout.
void SuppliesRetiradasTab::arranjar() {
    m_arranjado = true;
    // The panel's parts in the order of the layout.
    while (m_painelLayout->count() > 0) {
        // Deletes only the layout item or the stretch, not the widget behind it; the widgets stay
        // children of the panel and are added again below in the new order.
        delete m_painelLayout->takeAt(0);
    }
    QList<QWidget *> ordem;
    if (m_compact) {
        ordem = {m_resumo, m_menuPeriodo, m_busca, m_filtros, m_falha};
        m_filtrosLayout->setDirection(QBoxLayout::TopToBottom);
        m_busca->setPlaceholderText(RetiradasTexts::dicaBuscaCompacta);
    } else {
        ordem = {m_rotuloBusca, m_busca, m_resumo, m_filtros, m_linhaPeriodo, m_botoesPeriodo, m_falha};
        m_filtrosLayout->setDirection(QBoxLayout::LeftToRight);
        m_busca->setPlaceholderText(RetiradasTexts::dicaBusca);
    }
    // Only these four differ between the layouts. The search field, summary, filters and failure
    // row are in both lists, and showing the failure row here would make it appear without a
    // failure.
    for (QWidget *part : std::initializer_list<QWidget *>{m_rotuloBusca, m_linhaPeriodo, m_botoesPeriodo, m_menuPeriodo}) {
        part->setVisible(ordem.contains(part));
    }
    for (QWidget *part : std::as_const(ordem)) {
        m_painelLayout->addWidget(part);
    }
    if (m_compact) {
        // The stretch takes the spare height at the bottom, so the parts stay together at the top
        // when the panel is shorter than the scroll area.
        m_painelLayout->addStretch(1);
        if (m_scroll->widget() != m_painel) {
            // The panel leaves the root layout before the scroll area takes it over as its child
            // and owner.
            m_root->removeWidget(m_painel);
            m_scroll->setWidget(m_painel);
        }
        m_scroll->show();
        m_corpo->hide();
        m_alca->show();
    } else {
        if (m_scroll->widget() == m_painel) {
            // Takes the panel back from the scroll area, which otherwise owns it. It has no parent
            // from here until the setParent below.
            m_scroll->takeWidget();
        }
        m_painel->setParent(this);
        m_root->insertWidget(0, m_painel);
        // Needed because setParent hides a widget, even one that was visible before.
        m_painel->show();
        m_scroll->hide();
        m_corpo->show();
        m_alca->hide();
    }
    mostrarEstado();
}

// Watches the window from the moment the tab is shown, as only then is it sure to sit in its final
// window. Removing before installing keeps a single filter however often the tab is shown.
void SuppliesRetiradasTab::showEvent(QShowEvent *event) {
    if (QWidget *top = window(); top && top != this) {
        top->removeEventFilter(this);
        top->installEventFilter(this);
    }
    atualizarLayout();
    QWidget::showEvent(event);
}

void SuppliesRetiradasTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    atualizarLayout();
}

bool SuppliesRetiradasTab::eventFilter(QObject *watched, QEvent *event) {
    // The comparison with the current window ignores resizes of a former one, in case the tab was
    // moved elsewhere. The event is only observed: the base call returns false, so the window
    // still handles it.
    if (watched == window() && event->type() == QEvent::Resize) {
        atualizarLayout();
    }
    return QWidget::eventFilter(watched, event);
}

// Rebuilds the list from the last categories read and then restores the user's choice by id, not
// by position. With "all", id 3 and id 7 in the list and 7 chosen, the lookup gives index 2. A
// category without a usable id is skipped, since it could not be filtered by.
void SuppliesRetiradasTab::preencherCategorias() {
    const QSignalBlocker blocker(m_categoria);
    m_categoria->clear();
    m_categoria->addItem(RetiradasTexts::todasCategorias);
    for (const QJsonObject &categoria : std::as_const(m_categorias)) {
        const std::optional<qint64> id = idDeRetirada(categoria.value(QLatin1String("id")));
        if (id) {
            m_categoria->addItem(categoria.value(QLatin1String("nome")).toVariant().toString(),
                                 QVariant::fromValue<qint64>(*id));
        }
    }
    // A chosen category that is no longer loaded still filters (nothing passes)
    // until another entry is chosen; the drop-down then shows none.
    m_categoria->setCurrentIndex(
        m_filtro.categoria ? m_categoria->findData(QVariant::fromValue<qint64>(*m_filtro.categoria)) : 0);
}

// Here the name is both the text and the data of an entry, and the "all" entry holds an empty
// string, which is what the filter stores for no recipient.
void SuppliesRetiradasTab::preencherDestinatarios() {
    const QSignalBlocker blocker(m_destinatario);
    m_destinatario->clear();
    m_destinatario->addItem(RetiradasTexts::todos, QString());
    for (const QString &nome : std::as_const(m_destinatarios)) {
        m_destinatario->addItem(nome, nome);
    }
    // A chosen recipient absent from this load stays chosen, at the end.
    const QString escolhido = m_filtro.destinatario;
    if (!escolhido.trimmed().isEmpty() && !m_destinatarios.contains(escolhido)) {
        m_destinatario->addItem(escolhido, escolhido);
    }
    // An empty choice, or one of blanks only, that isn't found gives -1; the maximum turns it into
    // 0, so the drop-down shows the "all" entry and not a blank.
    m_destinatario->setCurrentIndex(std::max(0, m_destinatario->findData(escolhido)));
}

// Applies all filters to the loaded rows without a new read. The model must receive its indices
// before the state update, because the counts and the choice between list and empty page are read
// from the model.
void SuppliesRetiradasTab::refiltrar() {
    m_model->setLinhas(m_linhas, filtrarRetiradas(*m_linhas, m_filtro));
    mostrarEstado();
}

// Derives everything visible from the model, the period and the loading and failure flags, so it
// can be called after any change of these. It needs every widget built. The figures count filtered
// rows: a search that matches nothing shows 0 and the empty page, even with rows loaded.
void SuppliesRetiradasTab::mostrarEstado() {
    const ResumoRetiradas contagem = resumo();
    m_valorTotal->setText(QString::number(contagem.total));
    m_valorConsumo->setText(QString::number(contagem.consumo));
    m_valorEpi->setText(QString::number(contagem.epi));
    m_resumo->setVisible(!m_loading);
    const QString rotulo = periodoLabel();
    m_rotuloPeriodo->setText(RetiradasTexts::retiradasDe + rotulo);
    m_menuPeriodo->setText(RetiradasTexts::periodo + rotulo);
    m_menuPeriodo->setEnabled(!m_loading);
    m_acaoDatas->setText(RetiradasTexts::datas + rotulo);
    // Hidden while a load runs, so a retry removes the message at once; it returns only if that
    // load fails too.
    m_falha->setVisible(m_falhou && !m_loading);
    m_alca->setCount(contagem.total);
    if (m_loading) {
        m_corpo->setCurrentWidget(m_carregando);
    } else if (contagem.total == 0) {
        m_corpo->setCurrentWidget(m_vazio);
    } else {
        m_corpo->setCurrentWidget(m_lista);
    }
}

QList<QJsonObject> SuppliesRetiradasTab::retiradasFiltradas() const {
    QList<QJsonObject> registros;
    registros.reserve(m_model->filtradas().size());
    for (const int at : m_model->filtradas()) {
        // The indices come from the model but are applied to the tab's own rows. This holds
        // because filtering always gives the model the tab's current list, and the load runs from
        // swapping the list to filtering it without a wait in between.
        registros.append(m_linhas->at(at).registro());
    }
    return registros;
}

ResumoRetiradas SuppliesRetiradasTab::resumo() const {
    return resumoRetiradas(*m_model->linhas(), m_model->filtradas());
}

QCoro::Task<> SuppliesRetiradasTab::load() {
    // The tab may be destroyed while the coroutine waits, so this pointer is checked before any
    // member is touched again.
    const QPointer<SuppliesRetiradasTab> self(this);
    // Each load takes the next number. If load 1 is waiting and a preset starts load 2, the
    // counter is 2; when load 1 resumes, its 1 no longer matches and it leaves without touching
    // rows or the loading flag, which still belong to load 2.
    const quint64 geracao = ++m_geracao;
    const PeriodoRetiradas periodo = m_periodo;
    m_loading = true;
    mostrarEstado();

    SuppliesController &controller = suppliesControllerProvider(AppScope::root());
    // All three calls are made before the first await, so no read has to wait for the answer of
    // another to be requested.
    auto lendoMovimentos = controller.fetchStockMovementRowsRead();
    auto lendoItens = controller.fetchItemsRead();
    auto lendoCategorias = controller.fetchCategoriesRead();
    SuppliesMovementRowsRead movimentos = co_await std::move(lendoMovimentos);
    const SuppliesListRead itens = co_await std::move(lendoItens);
    const SuppliesListRead categorias = co_await std::move(lendoCategorias);
    // A newer load owns the list (and its loading flag) from here on.
    if (!self || geracao != m_geracao) {
        co_return;
    }
    m_loading = false;
    // The previous load's rows, freed off this thread once the model lets go.
    SuppliesRetiradasModel::Linhas anteriores;
    // One unanswered read fails the whole load. Rows, categories and recipients then all stay as
    // they were, so they keep matching each other.
    m_falhou = !movimentos.answered || !itens.answered || !categorias.answered;
    if (!m_falhou) {
        const CatalogoRetiradas catalogo = catalogoRetiradas(itens.rows, categorias.rows);
        // The exchange keeps the old list alive in the local variable while the model still uses
        // it; it stays null when the load failed.
        anteriores = std::exchange(
            m_linhas, std::make_shared<const QList<RetiradaLinha>>(
                          prepararRetiradas(std::move(movimentos.rows), catalogo, periodo)));
        m_categorias = categorias.rows;
        m_destinatarios = destinatariosDisponiveis(*m_linhas);
        preencherCategorias();
        preencherDestinatarios();
        m_lista->scrollToTop();
    }
    // Also runs after a failure, where it filters the same rows again and brings the view out of
    // the loading state.
    refiltrar();
    if (anteriores) {
        // Must follow the filter step, which makes the model drop its share of the old list.
        // Handed over earlier, the worker could release its share first and leave the freeing of a
        // long list to this thread.
        QThreadPool::globalInstance()->start([anteriores = std::move(anteriores)]() mutable { anteriores.reset(); });
    }
}

// The bounds are taken by value because a coroutine keeps its own copies, so the caller's dates
// may go out of scope while the load waits. Nothing in the tab is touched after the await, hence
// no guard pointer here.
QCoro::Task<> SuppliesRetiradasTab::aplicarPeriodo(QDateTime inicio, QDateTime fim) {
    m_periodo = periodoRetiradasAplicado(inicio, fim);
    mostrarEstado();
    co_await load();
}

// Not a coroutine itself: it works out the bounds from the current time and returns the task of
// the call, which the caller awaits or spawns.
QCoro::Task<> SuppliesRetiradasTab::aplicarPreset(PresetPeriodoRetiradas preset) {
    const PeriodoRetiradas periodo = periodoRetiradasPreset(preset, Clock::current().now());
    return aplicarPeriodo(periodo.inicio, periodo.fim);
}

QCoro::Task<> SuppliesRetiradasTab::selecionarPeriodo() {
    const QPointer<SuppliesRetiradasTab> self(this);
    auto choosing = selecionarPeriodoRetiradas(this, m_periodo, Clock::current().now().date());
    const std::optional<PeriodoRetiradas> escolhido = co_await std::move(choosing);
    // A dialog closed without a choice gives an empty optional and leaves period and rows as they
    // are. The guard comes first, as the tab may be gone by the time the dialog ends.
    if (!self || !escolhido) {
        co_return;
    }
    m_periodo = *escolhido;
    mostrarEstado();
    // Started on its own and not awaited, so this task ends once the period is chosen, unlike the
    // preset path, whose task lasts until the load is done.
    spawn(load());
}

QCoro::Task<> SuppliesRetiradasTab::imprimirRelatorioEpi() {
    // The qualifier is required: inside the class the bare name finds this member, which takes no
    // arguments, and not the free function. Rows and label are gathered at the click, so a later
    // filter change doesn't alter the report; rows of every kind are passed on, without a
    // selection here.
    return qv::imprimirRelatorioEpi(this, retiradasFiltradas(), periodoLabel());
}

}  // namespace qv
