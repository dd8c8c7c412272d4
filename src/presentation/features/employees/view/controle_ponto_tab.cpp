/*
 * Builds the time-clock tab once and then redraws it from the controller's state. Each change the
 * controller announces runs render(), which picks one of three layouts by window width, derives
 * the figures and lists from the state, and shows, hides or refills the widgets. Clicks go the
 * other way: they spawn a coroutine that calls the controller or opens a dialog, and after a
 * successful edit the controller reloads what changed, which leads back to render(). Dialogs and
 * reloads can outlast the tab, so a coroutine checks that the tab still exists before it touches
 * members after a wait.
 */
#include "presentation/features/employees/view/controle_ponto_tab.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core_ui/theme/app_colors.h"
#include "core_ui/widgets/tab_reset_on_activate.h"
#include "presentation/features/employees/controller/controle_ponto_controller.h"
#include "presentation/features/employees/state/controle_ponto_tab_rules.h"
#include "presentation/features/employees/state/controle_ponto_tab_state.h"
#include "presentation/features/employees/state/ponto_rh_invalidacao_rules.h"
#include "presentation/features/employees/widgets/controle_ponto_registros_sheet.h"
#include "presentation/features/employees/widgets/employee_colaborador_form_dialog.h"
#include "presentation/features/employees/widgets/empresa_rep_dialog.h"
#include "presentation/features/employees/widgets/escala_colaborador_dialog.h"
#include "presentation/features/employees/widgets/ponto_correcoes_flow.h"
#include "presentation/features/employees/widgets/ponto_duplicata_banner.h"
#include "presentation/features/employees/widgets/ponto_historico_sheet.h"
#include "presentation/features/employees/widgets/ponto_importar_desde_dialog.h"
#include "presentation/features/employees/widgets/ponto_jornada_empresa_dialog.h"
#include "presentation/features/employees/widgets/ponto_manual_dialog.h"
#include "presentation/features/employees/widgets/ponto_registro_row.h"
#include "presentation/features/employees/widgets/ponto_relatorio_flow.h"
#include "presentation/features/employees/widgets/ponto_resumo_horas_panel.h"
#include "presentation/features/employees/widgets/ponto_rh_invalidacao_panel.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

using PontoTabTexts = ControlePontoTabTexts;

constexpr std::chrono::milliseconds kControlePontoSnack{4000};
const QString kControlePontoFormatoData = u"dd/MM/yyyy"_s;

QPushButton *controlePontoBotao(const QString &texto, QuarvGlyph glyph, const QString &nome, QWidget *parent) {
    auto *button = new QPushButton(texto, parent);
    button->setObjectName(nome);
    button->setIcon(QuarvIcon(glyph).toQIcon(18, AppColors::current().primary));
    button->setMinimumHeight(36);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// Checkable, so Qt flips the check by itself on a click; buildPeriodo's handler puts it back to
// what the state says.
QPushButton *controlePontoChip(const QString &texto, const QString &nome, QWidget *parent) {
    auto *chip = new QPushButton(texto, parent);
    chip->setObjectName(nome);
    chip->setCheckable(true);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setMinimumHeight(32);
    return chip;
}

// A device's chip: its status dot, its name and the download mark (a ring
// while an import runs).
QPushButton *controlePontoChipDispositivo(const PontoDispositivoConfig &dispositivo, bool online, bool importando,
                                          const QString &tooltip, QWidget *parent) {
    const AppColors &colors = AppColors::current();
    auto *chip = new QPushButton(parent);
    chip->setObjectName(u"controlePontoDispositivo_"_s + dispositivo.id);
    chip->setToolTip(tooltip);
    // One flag covers the whole import, so while it runs the chips of all devices are disabled and
    // show the ring.
    chip->setEnabled(!importando);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setMinimumHeight(32);
    auto *layout = new QHBoxLayout(chip);
    layout->setContentsMargins(10, 2, 8, 2);
    layout->setSpacing(6);
    auto *dot = new QLabel(chip);
    dot->setObjectName(online ? u"controlePontoDispositivoOnline"_s : u"controlePontoDispositivoOffline"_s);
    dot->setFixedSize(10, 10);
    const QColor cor = online ? QColor(0xFF2E7D32) : colors.error;
    // The radius is half the 10-pixel side, which makes the square label a round dot.
    dot->setStyleSheet(u"background-color: %1; border-radius: 5px;"_s.arg(cor.name()));
    layout->addWidget(dot);
    QLabel *nome = plainTextLabel(dispositivo.nome, chip);
    QFont font = nome->font();
    font.setPixelSize(12);
    nome->setFont(font);
    // The pointer passes through the label, so hovering and pressing the name act on the chip
    // itself.
    nome->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(nome);
    if (importando) {
        layout->addWidget(new QuarvProgressRing(14, colors.primary, chip));
    } else {
        auto *icone = new QLabel(chip);
        icone->setPixmap(QuarvIcon(QuarvGlyph::download).pixmap(16, colors.primary, chip->devicePixelRatioF()));
        icone->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(icone);
    }
    // A push button sizes itself by its own text and icon, both empty here, and not by a layout
    // placed inside it. Without this minimum the bar could squeeze the dot, name and mark
    // together.
    chip->setMinimumWidth(layout->sizeHint().width());
    return chip;
}

// The employee form's save: the service's upsert of the record.
QCoro::Task<bool> gravarColaboradorPonto(SalesLocalDataSource client, std::optional<qint64> codigo,
                                         QVariantMap registro) {
    // The client and the record are parameters taken by value, so they live in this coroutine's
    // frame until the save has ended.
    auto gravando = client.upsertEmployee(codigo, std::move(registro));
    const bool salvo = co_await std::move(gravando);
    co_return salvo;
}

EmployeeColaboradorSave salvarColaboradorPonto(SalesLocalDataSource client) {
    // The form calls with the record first and the code second; the coroutine takes them the other
    // way round. It gets its own copy of the client, so the save does not depend on this closure
    // staying alive.
    return [client](QVariantMap registro, std::optional<qint64> codigo) {
        return gravarColaboradorPonto(client, codigo, std::move(registro));
    };
}

// The hooks' dialogs, as free coroutines: what they need is copied in, so
// nothing of the hook's closure is read after a wait.
QCoro::Task<std::optional<QDate>> perguntarImportarDesde(QPointer<QWidget> tab, QDate inicial, QString nome) {
    // The tab may be gone by the time the controller asks. No answer is then returned, the same as
    // when no day comes back from the dialog.
    if (!tab) {
        co_return std::nullopt;
    }
    auto perguntando = mostrarDialogoImportarDesde(tab, inicial, std::move(nome));
    const std::optional<QDate> dia = co_await std::move(perguntando);
    co_return dia;
}

QCoro::Task<std::optional<PontoPeriodoRange>> escolherPeriodoPonto(QPointer<QWidget> tab, PontoPeriodoRange inicial) {
    if (!tab) {
        co_return std::nullopt;
    }
    // The current time sets the last day the picker offers; the first comes from
    // primeiroDiaPeriodoPersonalizado().
    const QDateTime agora = Clock::current().now();
    auto escolhendo = pickDateRange(tab, inicial.inicio.date(), inicial.fim.date(), primeiroDiaPeriodoPersonalizado(),
                                    ultimoInstantePeriodoPersonalizado(agora).date());
    const std::optional<PickedDateRange> escolhido = co_await std::move(escolhendo);
    if (!escolhido) {
        co_return std::nullopt;
    }
    // The picker returns days, the period needs instants, so both end days are taken whole: 3
    // March to 5 March becomes 3 March 00:00:00 to 5 March 23:59:59.
    co_return PontoPeriodoRange{.inicio = QDateTime(escolhido->start, QTime(0, 0)),
                                .fim = QDateTime(escolhido->end, QTime(23, 59, 59))};
}

// The HR panel's review button: where the punches to confirm are.
std::function<void()> revisarPendentes(QWidget *contexto) {
    // The message appears over the widget passed in: the tab for the tab's own panel, the sheet's
    // widget for the panel inside the sheet. It is held weakly because the callback may be kept
    // longer than the widget lives.
    const QPointer<QWidget> alvo(contexto);
    return [alvo] {
        if (alvo) {
            QuarvFeedback::showInfoSnack(alvo, PontoRhInvalidacaoTexts::kRevisarAviso, kControlePontoSnack);
        }
    };
}

}  // namespace

ControlePontoTab::ControlePontoTab(ControlePontoTabArgs args, SalesLocalDataSource client, QWidget *parent)
    : QWidget(parent), m_args(std::move(args)), m_client(std::move(client)) {
    setObjectName(u"controlePontoTab"_s);
    // The hooks keep this weak pointer instead of "this", so a controller coroutine that resumes
    // after the tab was destroyed finds null rather than a dangling address.
    const QPointer<ControlePontoTab> self(this);
    ControlePontoHooks hooks;
    // On screen means here no more than that the tab still exists.
    hooks.naTela = [self] { return !self.isNull(); };
    hooks.importarDesde = [self](QDate inicial, QString nome) {
        return perguntarImportarDesde(self.data(), inicial, std::move(nome));
    };
    hooks.escolherPeriodo = [self](PontoPeriodoRange inicial) {
        return escolherPeriodoPonto(self.data(), std::move(inicial));
    };
    hooks.mensagem = [self](QString texto) {
        if (self) {
            QuarvFeedback::showInfoSnack(self, texto, kControlePontoSnack);
        }
    };
    m_controller = new ControlePontoController(m_client, std::move(hooks), this);
    // Connected before the controller is started below, so that the first load's changes are drawn
    // too.
    connect(m_controller, &NotifierBase::changed, this, [this] { render(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pilha = new QStackedWidget(this);
    layout->addWidget(m_pilha);
    auto *carregando = new QWidget(m_pilha);
    auto *carregandoLayout = new QVBoxLayout(carregando);
    carregandoLayout->addStretch(1);
    carregandoLayout->addWidget(new QuarvProgressRing(36, AppColors::current().primary, carregando), 0,
                                Qt::AlignCenter);
    carregandoLayout->addStretch(1);
    // Added before buildConteudo() adds the content, so this is page 0 and the content page 1.
    // render() selects the pages by these numbers; swapping the order would show the spinner once
    // loading is done.
    m_pilha->addWidget(carregando);
    // Must come before render(), which uses the widgets made here without testing them for null.
    buildConteudo();
    render();
    // The tab is made when HR first chooses it: that is its first entry.
    m_controller->start(true);
}

ControlePontoTab::~ControlePontoTab() = default;

// Constant, so the tests of it after a wait do not end a flow by themselves. What ends one is an
// empty result from guarded or a null pointer to the tab.
bool ControlePontoTab::naTela() const { return true; }

int ControlePontoTab::larguraJanela() const {
    // window() returns the tab itself when it has no window around it; its own width is then the
    // measure. Inside a window the whole window counts, not the part left to the tab.
    const QWidget *janela = window();
    return janela && janela != this ? janela->width() : width();
}

ControlePontoTab::Layout ControlePontoTab::layoutPelaLargura() const {
    const int largura = larguraJanela();
    // The lower bound of the wide layout belongs to it, and a width of exactly kLarguraMobile is
    // already the middle layout.
    if (largura >= kLarguraAmpla) {
        return Layout::ampla;
    }
    return largura < kLarguraMobile ? Layout::mobile : Layout::media;
}

// The header: the title, the report, the status refresh and the devices.
QHBoxLayout *ControlePontoTab::buildCabecalho(QWidget *conteudo) {
    const AppColors &colors = AppColors::current();
    auto *cabecalho = new QHBoxLayout;
    cabecalho->setSpacing(4);
    QLabel *titulo = plainTextLabel(PontoTabTexts::kTitulo, conteudo);
    QFont tituloFont = titulo->font();
    tituloFont.setPixelSize(16);
    tituloFont.setWeight(QFont::Medium);
    titulo->setFont(tituloFont);
    cabecalho->addWidget(titulo, 1);
    m_relatorio = new QToolButton(conteudo);
    m_relatorio->setObjectName(u"controlePontoRelatorio"_s);
    m_relatorio->setToolTip(PontoTabTexts::kRelatorioTooltip);
    m_relatorio->setAccessibleName(PontoTabTexts::kRelatorioTooltip);
    m_relatorio->setIcon(QuarvIcon(QuarvGlyph::pictureAsPdf).toQIcon(22, colors.onSurfaceVariant));
    m_relatorio->setAutoRaise(true);
    connect(m_relatorio, &QToolButton::clicked, this, [this] { spawn(imprimirRelatorio()); });
    cabecalho->addWidget(m_relatorio);
    m_status = new QToolButton(conteudo);
    m_status->setObjectName(u"controlePontoAtualizarStatus"_s);
    m_status->setToolTip(PontoTabTexts::kAtualizarStatus);
    m_status->setAccessibleName(PontoTabTexts::kAtualizarStatus);
    m_status->setIcon(QuarvIcon(QuarvGlyph::refresh).toQIcon(22, colors.onSurfaceVariant));
    m_status->setAutoRaise(true);
    m_status->setFixedSize(36, 36);
    m_statusRing = new QuarvProgressRing(20, colors.primary, m_status);
    // Centres the 20-pixel ring in the 36-pixel button: (36 - 20) / 2 = 8. The ring is a child
    // lying over the icon, which is why render() removes the icon while it turns.
    m_statusRing->move(8, 8);
    m_statusRing->hide();
    connect(m_status, &QToolButton::clicked, this, [this] { spawn(m_controller->atualizarStatus(false)); });
    cabecalho->addWidget(m_status);
    m_dispositivos = controlePontoBotao(PontoTabTexts::kDispositivos, QuarvGlyph::settings, u"controlePontoDispositivos"_s,
                                        conteudo);
    connect(m_dispositivos, &QPushButton::clicked, this, [this] { spawn(abrirConfiguracoes()); });
    cabecalho->addWidget(m_dispositivos);
    return cabecalho;
}

// The period: three presets and the dates chip.
void ControlePontoTab::buildPeriodo(QWidget *conteudo, QVBoxLayout *coluna) {
    const AppColors &colors = AppColors::current();
    m_periodo = new QWidget(conteudo);
    auto *periodoLayout = new QuarvFlowLayout(8, m_periodo);
    periodoLayout->setContentsMargins(0, 0, 0, 0);
    const QList<std::pair<PontoPeriodoPreset, QString>> presets{{PontoPeriodoPreset::hoje, u"hoje"_s},
                                                                 {PontoPeriodoPreset::semana, u"semana"_s},
                                                                 {PontoPeriodoPreset::mes, u"mes"_s}};
    for (const auto &[preset, nome] : presets) {
        QPushButton *chip = controlePontoChip(pontoPeriodoPresetRotulo(preset), u"controlePontoPeriodo_"_s + nome, m_periodo);
        // The preset is copied into the handler, since the loop's binding refers to a local list
        // that is gone when the click comes.
        connect(chip, &QPushButton::clicked, this, [this, preset = preset] {
            render();  // the chip's check follows the state, not the click
            spawn(m_controller->aplicarPeriodo(preset));
        });
        // render() finds a chip's preset by its position here, so this order must stay the same as
        // that of the list there.
        m_presets.append(chip);
        periodoLayout->addWidget(chip);
    }
    m_datas = new QPushButton(QuarvIcon(QuarvGlyph::dateRange).toQIcon(18, colors.primary), PontoTabTexts::kEscolherDatas,
                              m_periodo);
    m_datas->setObjectName(u"controlePontoPeriodoDatas"_s);
    m_datas->setMinimumHeight(32);
    m_datas->setCursor(Qt::PointingHandCursor);
    connect(m_datas, &QPushButton::clicked, this, [this] { spawn(m_controller->escolherPeriodoPersonalizado()); });
    periodoLayout->addWidget(m_datas);
    coluna->addWidget(m_periodo);
}

// The narrow window's employee field.
void ControlePontoTab::buildSeletorMobile(QWidget *conteudo, QVBoxLayout *coluna) {
    const AppColors &colors = AppColors::current();
    m_seletorMobileBox = new QWidget(conteudo);
    auto *seletorLayout = new QHBoxLayout(m_seletorMobileBox);
    seletorLayout->setContentsMargins(0, 0, 0, 0);
    auto *pessoa = new QLabel(m_seletorMobileBox);
    pessoa->setPixmap(QuarvIcon(QuarvGlyph::person).pixmap(20, colors.onSurfaceVariant, devicePixelRatioF()));
    seletorLayout->addWidget(pessoa);
    seletorLayout->addWidget(plainTextLabel(PontoTabTexts::kColaborador, m_seletorMobileBox));
    m_seletorMobile = new QComboBox(m_seletorMobileBox);
    m_seletorMobile->setObjectName(u"controlePontoSeletorMobile"_s);
    m_seletorMobile->setAccessibleName(PontoTabTexts::kColaborador);
    // Fires for a choice made by the user, not when render() refills the field. The first entry
    // carries a null value and stands for everybody, so it reaches the controller as no selection.
    connect(m_seletorMobile, &QComboBox::activated, this, [this](int index) {
        const QVariant chave = m_seletorMobile->itemData(index);
        spawn(m_controller->selecionarColaboradorTab(chave.isValid() && !chave.isNull()
                                                          ? std::optional<QString>(chave.toString())
                                                          : std::nullopt));
    });
    seletorLayout->addWidget(m_seletorMobile, 1);
    // Takes the field's place while there are no employees to choose; render() shows exactly one
    // of the two.
    m_seletorMobileVazio = plainTextLabel(PontoTabTexts::kSemColaborador, m_seletorMobileBox);
    m_seletorMobileVazio->setObjectName(u"controlePontoSeletorMobileVazio"_s);
    seletorLayout->addWidget(m_seletorMobileVazio, 1);
    coluna->addWidget(m_seletorMobileBox);
}

// Creates the column from top to bottom, once. Which parts are visible is left to render(), so a
// widget added here that belongs to one layout needs its visibility set there.
void ControlePontoTab::buildConteudo() {
    const AppColors &colors = AppColors::current();
    auto *conteudo = new QWidget(m_pilha);
    auto *coluna = new QVBoxLayout(conteudo);
    coluna->setContentsMargins(16, 16, 16, 16);
    coluna->setSpacing(8);

    coluna->addLayout(buildCabecalho(conteudo));

    buildPeriodo(conteudo, coluna);

    buildSeletorMobile(conteudo, coluna);

    // The button bar: the employee selector, the actions and the devices, in
    // one row that scrolls sideways.
    m_barraScroll = new QScrollArea(conteudo);
    m_barraScroll->setObjectName(u"controlePontoBarra"_s);
    m_barraScroll->setFrameShape(QFrame::NoFrame);
    m_barraScroll->setWidgetResizable(true);
    // No vertical bar is needed because renderBarra() fixes the area's height to that of the row,
    // plus the horizontal bar when one is due.
    m_barraScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_barraScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_barra = new QWidget(m_barraScroll);
    m_barraLayout = new QHBoxLayout(m_barra);
    m_barraLayout->setContentsMargins(0, 0, 0, 0);
    m_barraLayout->setSpacing(8);
    m_barraScroll->setWidget(m_barra);
    coluna->addWidget(m_barraScroll);

    m_jornada = plainTextLabel(QString(), conteudo);
    m_jornada->setObjectName(u"controlePontoJornada"_s);
    coluna->addWidget(m_jornada);
    m_avisoImpar = plainTextLabel(PontoTabTexts::kAvisoImpar, conteudo);
    m_avisoImpar->setObjectName(u"controlePontoAvisoImpar"_s);
    m_avisoImpar->setWordWrap(true);
    m_avisoImpar->setStyleSheet(u"color: %1;"_s.arg(colors.tertiary.name()));
    coluna->addWidget(m_avisoImpar);
    m_avisoCortado = plainTextLabel(qv::avisoPeriodoCortado(), conteudo);
    m_avisoCortado->setObjectName(u"controlePontoAvisoCortado"_s);
    m_avisoCortado->setWordWrap(true);
    m_avisoCortado->setStyleSheet(u"color: %1;"_s.arg(colors.error.name()));
    coluna->addWidget(m_avisoCortado);

    m_resumoScroll = new QScrollArea(conteudo);
    m_resumoScroll->setObjectName(u"controlePontoResumoScroll"_s);
    m_resumoScroll->setFrameShape(QFrame::NoFrame);
    m_resumoScroll->setWidgetResizable(true);
    // The cards can scroll down but not sideways, so the panel has to fit the width that
    // ajustarLarguraResumo() tells it.
    m_resumoScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_resumo = new PontoResumoHorasPanel(m_resumoScroll);
    m_resumoScroll->setWidget(m_resumo);
    coluna->addWidget(m_resumoScroll);

    m_divisor = new QFrame(conteudo);
    m_divisor->setFrameShape(QFrame::HLine);
    m_divisor->setFrameShadow(QFrame::Plain);
    m_divisor->setStyleSheet(u"color: %1;"_s.arg(colors.outlineVariant.name()));
    coluna->addWidget(m_divisor);

    auto *contagemLinha = new QHBoxLayout;
    m_registrosTitulo = plainTextLabel(QString(), conteudo);
    m_registrosTitulo->setObjectName(u"controlePontoRegistrosTitulo"_s);
    contagemLinha->addWidget(m_registrosTitulo, 1);
    m_contagem = plainTextLabel(QString(), conteudo);
    m_contagem->setObjectName(u"controlePontoContagem"_s);
    m_contagem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    contagemLinha->addWidget(m_contagem);
    coluna->addLayout(contagemLinha);

    // This box and the banner's stay empty here. Each render clears and refills them, and an empty
    // one takes up no widget space in the column.
    m_painelRhBox = new QVBoxLayout;
    m_painelRhBox->setContentsMargins(0, 0, 0, 0);
    coluna->addLayout(m_painelRhBox);
    m_bannerBox = new QVBoxLayout;
    m_bannerBox->setContentsMargins(0, 0, 0, 0);
    coluna->addLayout(m_bannerBox);

    m_lista = new PontoRegistrosListView(conteudo);
    m_lista->setObjectName(u"controlePontoLista"_s);
    // acionarRegistro takes the text by value, so its coroutine keeps a copy and does not depend
    // on the reference the signal delivers.
    connect(m_lista, &PontoRegistrosListView::acaoAcionada, this,
            [this](PontoRegistroAcao acao, qint64 id, const QString &texto, PontoCategoriaInvalidacao inicial) {
                spawn(acionarRegistro(acao, id, texto, inicial));
            });
    // The stretch gives the list the height the other rows leave. In the narrow layout the list is
    // hidden and the summary area expands instead.
    coluna->addWidget(m_lista, 1);

    m_verRegistros = controlePontoBotao(QString(), QuarvGlyph::list, u"controlePontoVerRegistros"_s, conteudo);
    connect(m_verRegistros, &QPushButton::clicked, this, [this] { spawn(abrirRegistrosSheet()); });
    coluna->addWidget(m_verRegistros);
    // Blank room at the end of the column, shown in the narrow layout, so the floating action
    // button does not cover the button above.
    m_espacoFab = new QWidget(conteudo);
    m_espacoFab->setFixedHeight(72);
    coluna->addWidget(m_espacoFab);
    m_pilha->addWidget(conteudo);
}

// ---- rendering -----------------------------------------------------------------

void ControlePontoTab::render() {
    // Redraws everything from the state and may run at any time after construction: on a
    // controller change, on showing the tab and when a resize crosses a layout limit. It keeps no
    // partial progress, so running it twice is harmless to the result. The layout is stored first
    // because renderBanner(), renderFab() and ajustarLarguraResumo() read it.
    const ControlePontoTabState &state = m_controller->state();
    m_layout = layoutPelaLargura();
    m_pilha->setCurrentIndex(state.loading ? 0 : 1);
    const bool ampla = m_layout == Layout::ampla;
    const bool mobile = m_layout == Layout::mobile;
    // Derived once and handed to the summary, the banner, the list and the open sheet, so that
    // they all show figures from the same moment.
    const ControlePontoDerivados derivados = derivarControlePonto(state, Clock::current().now());
    const PontoPeriodoRange periodo = periodoEmVigor(state, Clock::current().now());
    const std::optional<PontoColaboradorOpcao> escolhido = colaboradorSelecionado(state);

    m_status->setEnabled(!state.verificandoStatus);
    m_status->setIcon(state.verificandoStatus
                          ? QIcon()
                          : QuarvIcon(QuarvGlyph::refresh).toQIcon(22, AppColors::current().onSurfaceVariant));
    m_statusRing->setVisible(state.verificandoStatus);

    const QList<PontoPeriodoPreset> presets{PontoPeriodoPreset::hoje, PontoPeriodoPreset::semana,
                                            PontoPeriodoPreset::mes};
    // In the narrow layout the three presets and the dates chip share one row: the width less 32
    // of column margins and three gaps of 8, divided by four. A 360-pixel tab gives 76 each; a
    // 260-pixel one would give 51 and is held at 60. Other layouts reset the minimum to 0.
    const int larguraChip = mobile ? std::max(60, (width() - 32 - 3 * 8) / 4) : 0;
    for (int i = 0; i < m_presets.size(); ++i) {
        m_presets[i]->setChecked(state.preset == presets.value(i));
        m_presets[i]->setMinimumWidth(larguraChip);
        QFont font = m_presets[i]->font();
        font.setPixelSize(mobile ? 11 : 13);
        m_presets[i]->setFont(font);
    }
    m_datas->setText(state.preset == PontoPeriodoPreset::personalizado ? periodo.rotuloCurto(kControlePontoFormatoData)
                                                                       : PontoTabTexts::kEscolherDatas);
    m_datas->setMinimumWidth(larguraChip);

    // The narrow window's employee field.
    m_seletorMobileBox->setVisible(mobile);
    m_seletorMobile->setVisible(!state.opcoes.isEmpty());
    m_seletorMobileVazio->setVisible(state.opcoes.isEmpty());
    {
        // Clearing and refilling moves the current index, and the blocker keeps those steps from
        // being signalled as changes.
        const QSignalBlocker blocker(m_seletorMobile);
        m_seletorMobile->clear();
        m_seletorMobile->addItem(PontoTabTexts::kTodosColaboradores, QVariant());
        for (const PontoColaboradorOpcao &opcao : state.opcoes) {
            m_seletorMobile->addItem(opcao.nome, opcao.chaveSeletor());
        }
        // findData gives -1 when the selected key is no longer among the options; the line below
        // turns that into 0, the entry for everybody.
        const int atual = state.chaveSelecionada ? m_seletorMobile->findData(*state.chaveSelecionada) : 0;
        m_seletorMobile->setCurrentIndex(std::max(0, atual));
    }

    m_barraScroll->setVisible(!mobile);
    if (!mobile) {
        renderBarra();
    }
    m_jornada->setVisible(!ampla);
    m_jornada->setText(linhaJornada(state.jornada, state.escala));
    // The odd-punch warning concerns one person's day, so it needs a chosen employee as well as a
    // summary with such a day.
    const bool impar = escolhido && derivados.resumo && derivados.resumo->temDiaImpar;
    m_avisoImpar->setVisible(impar);
    m_avisoCortado->setVisible(state.periodoCortado);

    m_resumo->setLargura(ampla ? PontoResumoHorasPanel::Modo::amplo : PontoResumoHorasPanel::Modo::estreito);
    m_resumo->setToqueAbreDetalhe(mobile);
    // Width, mode and data are all set before the size hint is read below, because the panel's
    // height follows from them.
    ajustarLarguraResumo();
    m_resumo->setDados(derivados.apuracao, derivados.resumo, derivados.diaria);
    // Outside the narrow layout the minimum and maximum are both the panel's hint, which pins the
    // area to its content and leaves the spare height to the list. In the narrow layout both
    // limits are lifted and the area grows and scrolls.
    m_resumoScroll->setMaximumHeight(mobile ? QWIDGETSIZE_MAX : m_resumo->sizeHint().height());
    m_resumoScroll->setSizePolicy(QSizePolicy::Preferred, mobile ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    m_resumoScroll->setMinimumHeight(mobile ? 0 : m_resumo->sizeHint().height());

    const qsizetype total = derivados.exibidos.size();
    m_registrosTitulo->setVisible(m_layout == Layout::media);
    m_registrosTitulo->setText(PontoTabTexts::kRegistrosPrefixo + periodo.rotuloCurto(kControlePontoFormatoData) + u')');
    m_contagem->setVisible(!mobile);
    m_contagem->setText(QString::number(total) + PontoTabTexts::kRegistrosSufixo);

    renderPainelRh();
    renderBanner(derivados);

    m_lista->setVisible(!mobile);
    m_verRegistros->setVisible(mobile);
    m_espacoFab->setVisible(mobile);
    m_verRegistros->setText(PontoTabTexts::kVerRegistrosPrefixo + QString::number(total) + u')');
    // With one employee chosen in the wide layout each row belongs to the same person, so the rows
    // drop the identity and use the detail form. The sheet below gets a fresh context, where these
    // two flags keep their defaults and the names stay.
    const bool detalhe = ampla && escolhido.has_value();
    PontoRegistroLinhaContexto contexto = contextoLinhas(derivados);
    contexto.detalheColaborador = detalhe;
    contexto.exibirIdentidadeColaborador = !detalhe;
    // The hidden list is not refilled. Leaving the narrow layout goes through render() again,
    // which then brings it up to date.
    if (!mobile) {
        m_lista->setRegistros(derivados.exibidos, contexto);
    }
    if (m_sheet) {
        // The sheet shows what the tab holds now: a punch corrected from it
        // reads its new state there.
        m_sheet->setDados(derivados.exibidos, contextoLinhas(derivados), derivados.sugestoes, periodo);
    }
    renderFab();
    // Emitted last, so a listener finds the whole tab already redrawn.
    Q_EMIT renderizado();
}

void ControlePontoTab::renderBarra() {
    // A change landing while HR has the employee menu open (the silent status
    // check, a reload) leaves the bar as it is: building it again would take
    // the menu away from under the pointer. It is drawn once the menu closes.
    if (auto *aberto = m_barra->findChild<QMenu *>(u"controlePontoSeletorMenu"_s); aberto && aberto->isVisible()) {
        // The mark on the menu lets several changes during one opening queue a single redraw
        // instead of one each.
        if (!aberto->property("controlePontoRedesenhar").toBool()) {
            aberto->setProperty("controlePontoRedesenhar", true);
            // aboutToHide comes just before the menu is hidden. Rendering right there would still
            // find it visible and put the redraw off again, so a zero timer waits until control is
            // back in the event loop.
            connect(
                aberto, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, this, [this] { render(); }); },
                Qt::SingleShotConnection);
        }
        return;
    }
    const ControlePontoTabState &state = m_controller->state();
    // The bar is built anew each time because its buttons depend on the options, the selection,
    // the devices and their status.
    esvaziarLayout(m_barraLayout);
    const AppColors &colors = AppColors::current();

    // The employee selector.
    auto *seletor = new QToolButton(m_barra);
    seletor->setObjectName(u"controlePontoSeletor"_s);
    seletor->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    seletor->setIcon(QuarvIcon(QuarvGlyph::person).toQIcon(18, colors.primary));
    seletor->setMinimumHeight(36);
    const QString rotulo = rotuloSeletorColaborador(colaboradorSelecionado(state));
    // The label is cut at 200 pixels of text so that a long name does not push the actions away;
    // the tooltip carries it whole.
    seletor->setText(seletor->fontMetrics().elidedText(rotulo, Qt::ElideRight, 200));
    seletor->setToolTip(rotulo);
    seletor->setEnabled(!state.opcoes.isEmpty());
    if (!state.opcoes.isEmpty()) {
        // The menu is attached only when there are employees; without any, the button is disabled
        // and has nothing to open.
        seletor->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(seletor);
        menu->setObjectName(u"controlePontoSeletorMenu"_s);
        QAction *todos = menu->addAction(PontoTabTexts::kTodos);
        QFont negrito = menu->font();
        negrito.setWeight(QFont::DemiBold);
        if (!state.chaveSelecionada) {
            todos->setFont(negrito);
        }
        connect(todos, &QAction::triggered, this,
                [this] { spawn(m_controller->selecionarColaboradorTab(std::nullopt)); });
        for (const PontoColaboradorOpcao &opcao : state.opcoes) {
            // The key is copied for the handler, because the option belongs to a state that may
            // have been replaced before the entry is picked.
            const QString chave = opcao.chaveSeletor();
            QAction *item = menu->addAction(rotuloOpcaoSeletor(opcao));
            if (state.chaveSelecionada == chave) {
                item->setFont(negrito);
            }
            connect(item, &QAction::triggered, this,
                    [this, chave] { spawn(m_controller->selecionarColaboradorTab(chave)); });
        }
        seletor->setMenu(menu);
    }
    m_barraLayout->addWidget(seletor);

    const std::optional<PontoColaboradorOpcao> escolhido = colaboradorSelecionado(state);
    // A schedule is stored by employee code, so a missing code and a code of 0 both disable its
    // button, while 17 enables it.
    const bool temCodigo = escolhido && escolhido->codigo.value_or(0) > 0;
    struct Acao {
        QString texto;
        QuarvGlyph glyph;
        QString nome;
        bool habilitado;
        std::function<void()> executar;
    };
    // mobileFabActions() offers these same five actions under the same conditions for the narrow
    // layout, where this bar is hidden. A change to one list usually has to be made in the other.
    const QList<Acao> acoes{
        {PontoTabTexts::kPontoManual, QuarvGlyph::add, u"controlePontoManual"_s, true,
         [this] { spawn(incluirPontoManual()); }},
        {PontoTabTexts::kColaborador, QuarvGlyph::personAdd, u"controlePontoColaborador"_s, true,
         [this] { spawn(cadastrarColaborador()); }},
        {PontoTabTexts::kEscala, QuarvGlyph::listAlt, u"controlePontoEscala"_s, temCodigo, [this] { spawn(abrirEscala()); }},
        {PontoTabTexts::kEmpresaRep, QuarvGlyph::business, u"controlePontoEmpresaRep"_s, !state.dispositivos.isEmpty(),
         [this] { spawn(cadastrarEmpresa()); }},
        {PontoTabTexts::kHorarioEmpresa, QuarvGlyph::schedule, u"controlePontoHorarioEmpresa"_s, true,
         [this] { spawn(configurarJornada()); }},
    };
    for (const Acao &acao : acoes) {
        QPushButton *button = controlePontoBotao(acao.texto, acao.glyph, acao.nome, m_barra);
        button->setEnabled(acao.habilitado);
        // The connection keeps its own copy of the function, so the button still works after this
        // local list is gone.
        connect(button, &QPushButton::clicked, this, acao.executar);
        m_barraLayout->addWidget(button);
    }
    if (state.dispositivos.isEmpty()) {
        auto *cadastrar = new QPushButton(PontoTabTexts::kCadastrarDispositivo, m_barra);
        cadastrar->setObjectName(u"controlePontoCadastrarDispositivo"_s);
        cadastrar->setFlat(true);
        cadastrar->setCursor(Qt::PointingHandCursor);
        connect(cadastrar, &QPushButton::clicked, this, [this] { spawn(abrirConfiguracoes()); });
        m_barraLayout->addWidget(cadastrar);
    } else {
        for (const PontoDispositivoConfig &dispositivo : state.dispositivos) {
            const auto status = state.statuses.constFind(dispositivo.id);
            // A device whose status has not been read yet has no entry and is shown as offline.
            const bool online = status != state.statuses.cend() && status->online;
            QPushButton *chip = controlePontoChipDispositivo(dispositivo, online, state.importando,
                                                             tooltipDispositivo(dispositivo), m_barra);
            // The device is captured by value: the import uses the settings the chip was drawn
            // with, even if the state's list has changed since.
            connect(chip, &QPushButton::clicked, this,
                    [this, dispositivo] { spawn(m_controller->importarRegistros(dispositivo, false)); });
            m_barraLayout->addWidget(chip);
        }
    }
    m_barraLayout->addStretch(1);
    // Shown now, not at the layout's next pass, so the bar's height counts them.
    for (QWidget *controle : m_barra->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        controle->show();
    }
    // Room for the horizontal bar is added only when the row is wider than the area: a row of 900
    // in an area of 700 gets it, one of 600 does not. Without it the scroll bar would cover the
    // lower edge of the buttons.
    m_barraScroll->setFixedHeight(m_barra->sizeHint().height() +
                                  (m_barra->sizeHint().width() > m_barraScroll->width()
                                       ? m_barraScroll->horizontalScrollBar()->sizeHint().height()
                                       : 0));
}

void ControlePontoTab::renderPainelRh() {
    esvaziarLayout(m_painelRhBox);
    // Tested after the box was emptied, so a panel drawn earlier disappears once the user no
    // longer counts as an HR manager.
    if (!m_controller->gestorRhPonto()) {
        return;
    }
    auto *painel = new PontoRhInvalidacaoPanel(m_controller->state().resumoInvalidacoes, revisarPendentes(this), this);
    m_painelRhBox->addWidget(painel);
}

void ControlePontoTab::renderBanner(const ControlePontoDerivados &derivados) {
    esvaziarLayout(m_bannerBox);
    // Within the tab the banner belongs to the wide layout. The sheet makes its own through
    // novoBannerDuplicatas().
    if (m_layout != Layout::ampla || derivados.sugestoes.isEmpty()) {
        return;
    }
    QWidget *banner = novoBannerDuplicatas(derivados.sugestoes, this);
    m_bannerBox->addWidget(banner);
}

// Serves both the tab and the sheet, which differ only in the parent. Its callbacks hold the tab
// weakly, because a banner placed in the sheet is not the tab's direct child. The first asks for
// confirmation and invalidates the suggested punch, the second opens the general invalidation with
// the duplicate category preselected, and the third dismisses the suggestions.
QWidget *ControlePontoTab::novoBannerDuplicatas(const QList<PontoDuplicataSugestao> &sugestoes, QWidget *parent) {
    const QPointer<ControlePontoTab> self(this);
    return new PontoDuplicataAlertaBanner(
        sugestoes, u"HH:mm"_s,
        [self](const PontoDuplicataSugestao &sugestao) {
            if (self) {
                spawn(self->invalidarDuplicata(sugestao, true));
            }
        },
        [self](const PontoDuplicataSugestao &sugestao) {
            if (self) {
                spawn(self->acionarRegistro(PontoRegistroAcao::invalidar, sugestao.id, QString(),
                                            PontoCategoriaInvalidacao::duplicata));
            }
        },
        [self](const QList<PontoDuplicataSugestao> &ignoradas) {
            if (!self) {
                return;
            }
            // The controller remembers dismissed suggestions by punch id, so only the ids are
            // passed on.
            QList<qint64> ids;
            for (const PontoDuplicataSugestao &sugestao : ignoradas) {
                ids.append(sugestao.id);
            }
            self->m_controller->ignorarDuplicatas(ids);
        },
        parent);
}

QList<MobileFanFabAction> ControlePontoTab::mobileFabActions() {
    const ControlePontoTabState &state = m_controller->state();
    const std::optional<PontoColaboradorOpcao> escolhido = colaboradorSelecionado(state);
    const bool temCodigo = escolhido && escolhido->codigo.value_or(0) > 0;
    // Holds the bar's actions for the narrow layout, with the report in front. The handlers
    // capture the tab directly: the menu is the tab's child and is replaced on each render, which
    // also refreshes what is enabled.
    QList<MobileFanFabAction> acoes{
        {.label = PontoTabTexts::kRelatorioPdf, .icon = QuarvGlyph::pictureAsPdf, .onPressed = [this] {
             spawn(imprimirRelatorio());
         }},
        {.label = PontoTabTexts::kPontoManual, .icon = QuarvGlyph::add, .onPressed = [this] { spawn(incluirPontoManual()); }},
        {.label = PontoTabTexts::kColaborador, .icon = QuarvGlyph::personAdd, .onPressed = [this] {
             spawn(cadastrarColaborador());
         }},
        {.label = PontoTabTexts::kEscala,
         .icon = QuarvGlyph::listAlt,
         .onPressed = [this] { spawn(abrirEscala()); },
         .enabled = temCodigo},
        {.label = PontoTabTexts::kEmpresaRep,
         .icon = QuarvGlyph::business,
         .onPressed = [this] { spawn(cadastrarEmpresa()); },
         .enabled = !state.dispositivos.isEmpty()},
        {.label = PontoTabTexts::kHorarioEmpresa, .icon = QuarvGlyph::schedule, .onPressed = [this] {
             spawn(configurarJornada());
         }},
    };
    // With at least one device registered this entry is left out; the header's button still leads
    // to the same page.
    if (state.dispositivos.isEmpty()) {
        acoes.append({.label = PontoTabTexts::kDispositivo, .icon = QuarvGlyph::settings, .onPressed = [this] {
                          spawn(abrirConfiguracoes());
                      }});
    }
    return acoes;
}

void ControlePontoTab::renderFab() {
    const bool mobile = m_layout == Layout::mobile && !m_controller->state().loading;
    // The menu is replaced on each render, so its open state is read before the old one goes and
    // given to the new one. Otherwise a background change would close it under the user's finger.
    const bool aberto = m_fab && m_fab->isOpen();
    if (m_fab) {
        // Hidden at once because deleteLater() waits for the event loop. Deleting it directly
        // could destroy the menu while one of its own actions is still running and has caused this
        // render.
        m_fab->hide();
        m_fab->deleteLater();
        m_fab = nullptr;
    }
    if (!mobile) {
        return;
    }
    m_fab = new MobileFanFabMenu({.actions = mobileFabActions(),
                                  .tag = u"ponto_controle"_s,
                                  .openLabel = PontoTabTexts::kAcoes,
                                  .closeLabel = PontoTabTexts::kFechar},
                                 this);
    // Opening and closing change the menu's size, so it is placed again each time to stay anchored
    // at the bottom.
    connect(m_fab, &MobileFanFabMenu::openChanged, this, [this] { posicionarFab(); });
    m_fab->setOpen(aberto);
    m_fab->show();
    posicionarFab();
}

void ControlePontoTab::posicionarFab() {
    if (!m_fab) {
        return;
    }
    // The menu is in no layout, so its size has to be worked out by hand before its place can be.
    m_fab->adjustSize();
    const QSize size = m_fab->sizeHint();
    // Left of the corner, where the window's own floating note button sits.
    constexpr int kEspacoBotaoNotas = 64;
    // A 400-pixel tab with a 56-pixel menu puts it at 400 - 56 - 16 - 64 = 264. On a very narrow
    // tab the result could turn negative, and 16 keeps the menu's left edge visible.
    const int x = std::max(16, width() - size.width() - 16 - kEspacoBotaoNotas);
    m_fab->setGeometry(x, height() - size.height() - 16, size.width(), size.height());
    // Brings the menu above its sibling, the stacked pages, which fill the whole tab.
    m_fab->raise();
}

void ControlePontoTab::ajustarLarguraResumo() {
    // On a narrow window the cards scroll: they are measured by what the
    // scrolling area leaves beside its bar, so the second card is never cut.
    if (m_layout != Layout::mobile) {
        // Clears a width left over from the narrow layout, so the panel goes back to measuring for
        // itself.
        m_resumo->setLarguraTela(std::nullopt);
        return;
    }
    const int barra = m_resumoScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_resumoScroll);
    // The 32 added equals the column's two 16-pixel margins. A 400-pixel tab leaves the area 368;
    // with a scroll bar of 16 the panel is told 384.
    m_resumo->setLarguraTela(m_resumoScroll->width() - barra + 32);
}

void ControlePontoTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Dragging the window edge sends many resize events. A full redraw is kept for a change of
    // layout; within the same one only the summary's width and the floating menu follow.
    if (layoutPelaLargura() != m_layout) {
        render();
    } else {
        ajustarLarguraResumo();
        posicionarFab();
    }
}

void ControlePontoTab::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // While the constructor ran, the tab may not have been inside its window yet. Rendering on
    // show picks the layout by the width it really has.
    render();
}

// ---- actions -------------------------------------------------------------------

QCoro::Task<> ControlePontoTab::atualizarAoEntrar() { co_await m_controller->atualizarAoEntrar(); }

QCoro::Task<> ControlePontoTab::abrirConfiguracoes() {
    // The page comes from a factory in the arguments, which may be absent; the user is then told
    // instead of nothing happening.
    if (!m_args.dispositivosPage) {
        QuarvFeedback::showInfoSnack(this, PontoTabTexts::kDispositivosIndisponivel, kControlePontoSnack);
        co_return;
    }
    // Coming back from the page keeps HR on this tab.
    std::optional<ReentryHold> segurando(std::in_place, this);
    auto abrindo = Router::pushPageFrom(this, m_args.dispositivosPage());
    const std::optional<std::optional<QVariant>> fechado = co_await guarded(this, std::move(abrindo));
    // The outer optional tells whether the wait ended with the tab still there to continue; the
    // inner one is the page's own result, which is not used. Any return from the page leads to a
    // reload.
    const bool voltou = fechado.has_value();
    // The hold is an optional so that it can be released here, before the reload, instead of
    // lasting to the end of the coroutine.
    segurando.reset();
    if (!voltou || !naTela()) {
        co_return;
    }
    co_await m_controller->carregar();
}

QCoro::Task<> ControlePontoTab::configurarJornada() {
    auto abrindo = mostrarDialogoJornadaEmpresa(this, m_client, m_controller->state().jornada);
    const std::optional<bool> salvo = co_await guarded(this, std::move(abrindo));
    // The order matters: an empty result has to stop the test before naTela() is called on the
    // tab. A dialog closed without saving gives false and skips the reload.
    if (!salvo || !*salvo || !naTela()) {
        co_return;
    }
    co_await m_controller->recarregarJornada();
}

QCoro::Task<> ControlePontoTab::cadastrarEmpresa() {
    // A copy, so the dialog works on the devices as they were at the click even if the state
    // changes while it is open.
    const QList<PontoDispositivoConfig> dispositivos = m_controller->state().dispositivos;
    if (dispositivos.isEmpty()) {
        QuarvFeedback::showInfoSnack(this, PontoTabTexts::kCadastreDispositivo, kControlePontoSnack);
        co_return;
    }
    auto abrindo = mostrarDialogoCadastroEmpresaRep(this, m_client, dispositivos);
    // The result is ignored and nothing is reloaded here, unlike after the other dialogs.
    co_await guarded(this, std::move(abrindo));
}

QCoro::Task<> ControlePontoTab::cadastrarColaborador() {
    auto abrindo = showEmployeeColaboradorFormDialog(this, m_controller->state().dispositivos,
                                                     salvarColaboradorPonto(m_client));
    const std::optional<bool> salvo = co_await guarded(this, std::move(abrindo));
    if (!salvo || !*salvo || !naTela()) {
        co_return;
    }
    // Only the employees are reloaded here, not the whole tab.
    co_await m_controller->recarregarFuncionarios();
}

QCoro::Task<> ControlePontoTab::incluirPontoManual() {
    // The reference into the state is used up to the opening of the dialog and not after the wait,
    // when the state may have moved on.
    const ControlePontoTabState &state = m_controller->state();
    const std::optional<PontoColaboradorOpcao> escolhido = colaboradorSelecionado(state);
    std::optional<qint64> codigo;
    std::optional<QString> nome;
    if (escolhido) {
        codigo = escolhido->codigo;
        nome = escolhido->nome;
    }
    auto abrindo = mostrarDialogoRegistroPontoManual(this, codigo, nome, state.opcoes, m_client);
    const std::optional<std::optional<bool>> registrado = co_await guarded(this, std::move(abrindo));
    // Three outcomes end here: the wait gave nothing, the dialog closed without an answer, or it
    // answered false. Only an explicit true goes on.
    if (!registrado || !registrado->value_or(false) || !naTela()) {
        co_return;
    }
    // This second wait is not wrapped in guarded, so a weak pointer tells afterwards whether the
    // tab is still there. The message comes after the refresh, when the new punch can already be
    // in the list.
    const QPointer<ControlePontoTab> self(this);
    co_await m_controller->atualizarRegistros();
    if (self && self->naTela()) {
        QuarvFeedback::showSuccessSnack(self, PontoTabTexts::kPontoManualRegistrado, kControlePontoSnack);
    }
}

QCoro::Task<> ControlePontoTab::abrirEscala() {
    const std::optional<PontoColaboradorOpcao> escolhido = colaboradorSelecionado(m_controller->state());
    // Repeats the condition that disables the button, so the method can also be called from
    // elsewhere. Past this test the code is present and above 0, which the dereference below
    // relies on.
    if (!escolhido || escolhido->codigo.value_or(0) <= 0) {
        co_return;
    }
    const qint64 codigo = *escolhido->codigo;
    auto abrindo = mostrarDialogoEscalaColaborador(this, codigo, m_client, m_controller->state().jornada,
                                                   escolhido->nome);
    const std::optional<std::optional<bool>> salvo = co_await guarded(this, std::move(abrindo));
    if (!salvo || !salvo->value_or(false) || !naTela()) {
        co_return;
    }
    // Uses the code taken before the dialog opened; the selection itself is not read again.
    co_await m_controller->carregarEscalaColaborador(codigo);
}

QCoro::Task<> ControlePontoTab::imprimirRelatorio() {
    const ControlePontoTabState &state = m_controller->state();
    // The report gets its own copies of the period, punches and options as they stand at the
    // click. Later changes to the state do not reach a report already under way.
    PontoRelatorioContexto contexto{.tab = this,
                                    .client = m_client,
                                    .periodo = periodoEmVigor(state, Clock::current().now()),
                                    .jornada = state.jornada,
                                    .registros = state.registros,
                                    .opcoes = state.opcoes,
                                    .selecionado = colaboradorSelecionado(state),
                                    .periodoCortado = state.periodoCortado};
    // The preview opens over the screen; coming back keeps HR on this tab.
    const ReentryHold segurando(this);
    // The hold above is a local of this coroutine, so it lasts until the report flow has finished.
    co_await imprimirRelatorioPonto(std::move(contexto));
}

QCoro::Task<> ControlePontoTab::abrirRegistrosSheet() {
    const ControlePontoTabState &state = m_controller->state();
    const ControlePontoDerivados derivados = derivarControlePonto(state, Clock::current().now());
    const QPointer<ControlePontoTab> self(this);
    // The sheet calls these two factories to build its own HR panel and duplicate banner. A null
    // result means there is nothing to show. They read the tab's state at the time of the call, so
    // a sheet that stays open gets the current summary.
    auto *sheet = new ControlePontoRegistrosSheet(
        [self](QWidget *parent) -> QWidget * {
            if (!self || !self->m_controller->gestorRhPonto()) {
                return nullptr;
            }
            return new PontoRhInvalidacaoPanel(self->m_controller->state().resumoInvalidacoes, revisarPendentes(parent),
                                               parent);
        },
        [self](QWidget *parent, const QList<PontoDuplicataSugestao> &sugestoes) -> QWidget * {
            if (!self || sugestoes.isEmpty()) {
                return nullptr;
            }
            return self->novoBannerDuplicatas(sugestoes, parent);
        },
        this);
    // Stored before the sheet is shown, so that each render() during its life passes the new
    // punches on to it.
    m_sheet = sheet;
    connect(sheet, &ControlePontoRegistrosSheet::acaoAcionada, this,
            [this](PontoRegistroAcao acao, qint64 id, const QString &texto, PontoCategoriaInvalidacao inicial) {
                spawn(acionarRegistro(acao, id, texto, inicial));
            });
    // Filled before it is shown, so it does not open empty and wait for the next change of the
    // state.
    sheet->setDados(derivados.exibidos, contextoLinhas(derivados), derivados.sugestoes,
                    periodoEmVigor(state, Clock::current().now()));
    auto exibindo = sheet->exibir();
    co_await std::move(exibindo);
}

// Gathers what the rows need from the derived data and the state. The two flags on identity and
// detail are left at their defaults, which suit the sheet; render() sets them for the tab's own
// list.
PontoRegistroLinhaContexto ControlePontoTab::contextoLinhas(const ControlePontoDerivados &derivados) const {
    PontoRegistroLinhaContexto contexto;
    contexto.classificacao = derivados.classificacao;
    contexto.metadados = derivados.metadados;
    contexto.desvios = derivados.desvios;
    contexto.nomesPorRef = m_controller->state().nomesPorRef;
    contexto.gestorRh = m_controller->gestorRhPonto();
    return contexto;
}

PontoCorrecaoContexto ControlePontoTab::contextoCorrecao() const {
    const ControlePontoTabState &state = m_controller->state();
    // The cast is needed because the method is const while the context takes a modifiable tab. The
    // other fields describe the state at the moment of the action, so a correction works on the
    // punches the user was looking at.
    return PontoCorrecaoContexto{.tab = const_cast<ControlePontoTab *>(this),
                                 .client = m_client,
                                 .registros = state.registros,
                                 .opcoes = state.opcoes,
                                 .chaveSelecionada = state.chaveSelecionada,
                                 .gestorRh = m_controller->gestorRhPonto()};
}

// The shared end of each correction: it waits for the given task and reloads the punches only when
// the task reports true. The reload makes the controller announce a change, and render() then
// updates the list and an open sheet alike.
QCoro::Task<> ControlePontoTab::aplicarCorrecao(QCoro::Task<bool> correcao) {
    const std::optional<bool> mudou = co_await guarded(this, std::move(correcao));
    if (!mudou || !*mudou || !naTela()) {
        co_return;
    }
    co_await m_controller->recarregarRegistros();
}

QCoro::Task<> ControlePontoTab::acionarRegistro(PontoRegistroAcao acao, qint64 id, QString textoBatida,
                                                PontoCategoriaInvalidacao inicial) {
    // History only reads and therefore bypasses aplicarCorrecao. The other three change a punch
    // and go through it, each with a context made at that moment.
    switch (acao) {
    case PontoRegistroAcao::historico:
        co_await mostrarPontoRegistroHistoricoSheet(this, m_client, id, textoBatida);
        break;
    case PontoRegistroAcao::invalidar:
        co_await aplicarCorrecao(invalidarPontoRegistro(contextoCorrecao(), id, inicial));
        break;
    case PontoRegistroAcao::reativar:
        co_await aplicarCorrecao(reativarPontoRegistro(contextoCorrecao(), id));
        break;
    case PontoRegistroAcao::confirmarRh:
        co_await aplicarCorrecao(confirmarInvalidacaoRh(contextoCorrecao(), id));
        break;
    }
}

QCoro::Task<> ControlePontoTab::invalidarDuplicata(PontoDuplicataSugestao sugestao, bool confirmarAntes) {
    // The suggestion is a by-value parameter, so it can be moved into the task without touching
    // the banner's own list.
    co_await aplicarCorrecao(invalidarDuplicataSugerida(contextoCorrecao(), std::move(sugestao), confirmarAntes));
}

}  // namespace qv
