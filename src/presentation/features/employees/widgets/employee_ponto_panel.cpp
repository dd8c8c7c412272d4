#include "presentation/features/employees/widgets/employee_ponto_panel.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "domain/entities/ponto_colaborador_opcao.h"
#include "domain/entities/ponto_jornada_config.h"
#include "domain/entities/ponto_registro.h"
#include "presentation/features/employees/state/employee_ponto_panel_rules.h"
#include "presentation/features/employees/widgets/escala_colaborador_dialog.h"
#include "presentation/features/employees/widgets/ponto_registros_colaborador_sheet.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "services/ponto/ponto_sync_service.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <chrono>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

using PontoPanelTexts = EmployeePontoPanelTexts;

constexpr std::chrono::milliseconds kPontoPanelSnack{4000};

QPushButton *pontoPanelButton(const QString &texto, QuarvGlyph glyph, const QString &nome, QWidget *parent) {
    auto *button = new QPushButton(texto, parent);
    button->setObjectName(nome);
    button->setIcon(QuarvIcon(glyph).toQIcon(18, AppColors::current().primary));
    button->setMinimumHeight(40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// One punch of the employee's punches sheet, dense, in a card without margin.
QWidget *pontoPanelRegistroRow(const QJsonObject &registro, const QHash<qint64, BatidaClassificada> &classificacao,
                               const QHash<qint64, PontoRegistroMetadados> &,
                               const QHash<qint64, DesvioBatida> &) {
    const EmployeePontoRegistroLinha linha = employeePontoRegistroLinha(registro, classificacao);
    const AppColors &colors = AppColors::current();
    auto *card = new QFrame;
    card->setObjectName(u"pontoPanelRegistro"_s);
    card->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(12);
    auto *icone = new QLabel(card);
    icone->setObjectName(linha.bloqueado ? u"pontoPanelRegistroBloqueado"_s : u"pontoPanelRegistroDigital"_s);
    const QuarvIcon glyph = linha.bloqueado ? QuarvIcon(QuarvGlyph::error) : QuarvIcon(QuarvGlyph::fingerprint);
    icone->setPixmap(glyph.pixmap(20, linha.bloqueado ? colors.error : colors.primary, card->devicePixelRatioF()));
    row->addWidget(icone, 0, Qt::AlignVCenter);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(0);
    textos->addWidget(plainTextLabel(linha.dataHora, card));
    if (!linha.detalhe.isEmpty()) {
        textos->addWidget(plainTextLabel(linha.detalhe, card));
    }
    row->addLayout(textos, 1);
    return card;
}

}  // namespace

EmployeePontoPanel::EmployeePontoPanel(Employee employee, QWidget *parent)
    : QWidget(parent),
      m_employee(std::move(employee)),
      m_dispositivos(SalesLocalDataSource()) {
    setObjectName(u"employeePontoPanel"_s);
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
    m_pilha->addWidget(carregando);
    buildConteudo();

    const std::optional<qint64> codigo = m_employee.codigo;
    m_fab = new MobileFanFabMenu({.actions = mobileFabActions(),
                                  .tag = u"emp_ponto_"_s + QString::number(codigo.value_or(0)),
                                  .openLabel = PontoPanelTexts::kAcoes,
                                  .closeLabel = PontoPanelTexts::kFechar},
                                 this);
    connect(m_fab, &MobileFanFabMenu::openChanged, this, [this] { posicionarFab(); });
    render();
    spawn(carregar());
}

void EmployeePontoPanel::buildConteudo() {
    auto *scroll = new QScrollArea(m_pilha);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *coluna = new QWidget(scroll);
    auto *layout = new QVBoxLayout(coluna);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(0);

    m_matricula = plainTextLabel(QString(), coluna);
    m_matricula->setObjectName(u"pontoPanelMatricula"_s);
    QFont titulo = m_matricula->font();
    titulo.setPixelSize(15);
    titulo.setWeight(QFont::DemiBold);
    m_matricula->setFont(titulo);
    layout->addWidget(m_matricula);
    layout->addSpacing(8);
    m_dispositivo = plainTextLabel(QString(), coluna);
    m_dispositivo->setObjectName(u"pontoPanelDispositivo"_s);
    m_dispositivo->setWordWrap(true);
    layout->addWidget(m_dispositivo);
    layout->addSpacing(8);
    QLabel *aviso = plainTextLabel(PontoPanelTexts::kAvisoHttp, coluna);
    aviso->setWordWrap(true);
    QFont pequena = aviso->font();
    pequena.setPixelSize(12);
    aviso->setFont(pequena);
    layout->addWidget(aviso);
    layout->addSpacing(16);

    m_botoes = new QWidget(coluna);
    auto *flow = new QuarvFlowLayout(8, m_botoes);
    flow->setContentsMargins(0, 0, 0, 0);
    m_verRegistros = pontoPanelButton(PontoPanelTexts::kVerRegistrosPonto, QuarvGlyph::history, u"pontoPanelVerRegistros"_s,
                                      m_botoes);
    connect(m_verRegistros, &QPushButton::clicked, this, [this] { spawn(verRegistros()); });
    m_enviar = pontoPanelButton(PontoPanelTexts::kEnviar, QuarvGlyph::refresh, u"pontoPanelEnviar"_s, m_botoes);
    connect(m_enviar, &QPushButton::clicked, this, [this] { spawn(sincronizar()); });
    m_enviandoRing = new QuarvProgressRing(16, AppColors::current().primary, m_enviar);
    m_enviandoRing->move(10, 12);
    m_capturar = pontoPanelButton(PontoPanelTexts::kCapturarBiometria, QuarvGlyph::personSearch, u"pontoPanelCapturar"_s,
                                  m_botoes);
    connect(m_capturar, &QPushButton::clicked, this, [this] { spawn(capturarBiometria()); });
    m_escala = pontoPanelButton(PontoPanelTexts::kEscala, QuarvGlyph::listAlt, u"pontoPanelEscala"_s, m_botoes);
    connect(m_escala, &QPushButton::clicked, this, [this] { spawn(abrirEscala()); });
    for (QPushButton *button : {m_verRegistros, m_enviar, m_capturar, m_escala}) {
        flow->addWidget(button);
    }
    layout->addWidget(m_botoes);
    // Room for the floating menu of the narrow layout.
    m_espacoFab = new QWidget(coluna);
    m_espacoFab->setFixedHeight(72);
    layout->addWidget(m_espacoFab);

    m_mensagemLabel = plainTextLabel(QString(), coluna);
    m_mensagemLabel->setObjectName(u"pontoPanelMensagem"_s);
    m_mensagemLabel->setWordWrap(true);
    m_mensagemLabel->setContentsMargins(0, 12, 0, 0);
    layout->addWidget(m_mensagemLabel);

    m_historico = new QWidget(coluna);
    m_historico->setObjectName(u"pontoPanelHistorico"_s);
    m_historicoLayout = new QVBoxLayout(m_historico);
    m_historicoLayout->setContentsMargins(0, 16, 0, 0);
    m_historicoLayout->setSpacing(4);
    layout->addWidget(m_historico);
    layout->addStretch(1);
    scroll->setWidget(coluna);
    m_pilha->addWidget(scroll);
}

QString EmployeePontoPanel::refPonto() const { return employeePontoRef(m_employee); }

// ---- rendering -----------------------------------------------------------------

QList<MobileFanFabAction> EmployeePontoPanel::mobileFabActions() {
    const bool temCodigo = m_employee.codigo.has_value();
    return {{.label = PontoPanelTexts::kVerRegistros,
             .icon = QuarvGlyph::history,
             .onPressed = [this] { spawn(verRegistros()); },
             .enabled = !m_busy},
            {.label = PontoPanelTexts::kEnviar,
             .icon = QuarvGlyph::refresh,
             .onPressed = [this] { spawn(sincronizar()); },
             .enabled = !m_busy && temCodigo},
            {.label = PontoPanelTexts::kCapturarFace,
             .icon = QuarvGlyph::personSearch,
             .onPressed = [this] { spawn(capturarBiometria()); },
             .enabled = !m_busy && temCodigo},
            {.label = PontoPanelTexts::kEscala,
             .icon = QuarvGlyph::listAlt,
             .onPressed = [this] { spawn(abrirEscala()); },
             .enabled = temCodigo}};
}

void EmployeePontoPanel::render() {
    m_pilha->setCurrentIndex(m_loading ? 0 : 1);
    const QString ref = refPonto();
    m_matricula->setText(PontoPanelTexts::kMatricula + (ref.isEmpty() ? PontoPanelTexts::kSemMatricula : ref));
    m_dispositivo->setText(m_ativo ? PontoPanelTexts::kDispositivo + employeePontoDispositivoRotulo(*m_ativo)
                                   : PontoPanelTexts::kSemDispositivo);
    const bool temCodigo = m_employee.codigo.has_value();
    m_verRegistros->setEnabled(!m_busy);
    m_enviar->setEnabled(!m_busy && temCodigo);
    m_enviandoRing->setVisible(m_busy);
    m_capturar->setEnabled(!m_busy && temCodigo);
    m_escala->setEnabled(temCodigo);
    m_mensagemLabel->setVisible(m_mensagem.has_value());
    m_mensagemLabel->setText(m_mensagem.value_or(QString()));

    esvaziarLayout(m_historicoLayout);
    m_historico->setVisible(!m_vinculos.isEmpty());
    if (!m_vinculos.isEmpty()) {
        QLabel *titulo = plainTextLabel(PontoPanelTexts::kHistorico, m_historico);
        QFont font = titulo->font();
        font.setWeight(QFont::DemiBold);
        titulo->setFont(font);
        m_historicoLayout->addWidget(titulo);
        for (const QJsonObject &vinculo : std::as_const(m_vinculos)) {
            auto *linha = new QWidget(m_historico);
            linha->setObjectName(u"pontoPanelVinculo"_s);
            auto *linhaLayout = new QVBoxLayout(linha);
            linhaLayout->setContentsMargins(0, 4, 0, 4);
            linhaLayout->setSpacing(0);
            linhaLayout->addWidget(plainTextLabel(employeePontoVinculoTitulo(vinculo), linha));
            QLabel *sub = plainTextLabel(employeePontoVinculoSubtitulo(vinculo), linha);
            sub->setWordWrap(true);
            linhaLayout->addWidget(sub);
            m_historicoLayout->addWidget(linha);
        }
    }
    // The fan menu's actions follow the busy flag; it keeps its open state.
    if (m_fab) {
        const bool aberto = m_fab->isOpen();
        auto *novo = new MobileFanFabMenu({.actions = mobileFabActions(),
                                           .tag = u"emp_ponto_"_s + QString::number(m_employee.codigo.value_or(0)),
                                           .openLabel = PontoPanelTexts::kAcoes,
                                           .closeLabel = PontoPanelTexts::kFechar},
                                          this);
        connect(novo, &MobileFanFabMenu::openChanged, this, [this] { posicionarFab(); });
        m_fab->hide();
        m_fab->deleteLater();
        m_fab = novo;
        m_fab->setOpen(aberto);
    }
    renderLargura();
    Q_EMIT estadoMudou();
}

void EmployeePontoPanel::renderLargura() {
    const QWidget *janela = window();
    const int largura = janela && janela != this ? janela->width() : width();
    m_wide = largura >= kLarguraAmpla;
    m_botoes->setVisible(m_wide);
    m_espacoFab->setVisible(!m_wide);
    if (m_fab) {
        m_fab->setVisible(!m_wide);
        posicionarFab();
    }
}

void EmployeePontoPanel::posicionarFab() {
    if (!m_fab || m_wide) {
        return;
    }
    m_fab->adjustSize();
    const QSize size = m_fab->sizeHint();
    m_fab->setGeometry(width() - size.width() - 16, height() - size.height() - 16, size.width(), size.height());
    m_fab->raise();
}

void EmployeePontoPanel::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    renderLargura();
}

void EmployeePontoPanel::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    renderLargura();
}

// ---- actions -------------------------------------------------------------------

QCoro::Task<> EmployeePontoPanel::carregar() {
    auto lendoAtivo = m_dispositivos.carregarAtivo();
    const std::optional<std::optional<PontoDispositivoConfig>> ativo = co_await guarded(this, std::move(lendoAtivo));
    if (!ativo) {
        co_return;
    }
    QList<QJsonObject> vinculos;
    if (m_employee.codigo) {
        try {
            auto lendo = m_client.fetchPontoVinculos(*m_employee.codigo);
            const std::optional<QList<QJsonObject>> lidos = co_await guarded(this, std::move(lendo));
            if (!lidos) {
                co_return;
            }
            vinculos = *lidos;
        } catch (...) {
            // A list the service cannot give shows no history.
        }
    }
    m_ativo = *ativo;
    m_vinculos = vinculos;
    m_loading = false;
    render();
}

QCoro::Task<> EmployeePontoPanel::registrarVinculo(QString status, std::optional<bool> temBiometria,
                                                   std::optional<QString> ultimoErro) {
    if (!m_ativo) {
        co_return;
    }
    const std::optional<QJsonObject> body = employeePontoVinculoBody(
        m_employee, *m_ativo, {.status = status, .temBiometria = temBiometria, .ultimoErro = ultimoErro});
    if (!body) {
        co_return;
    }
    try {
        auto gravando = m_client.upsertPontoVinculo(*body);
        const std::optional<std::optional<QJsonObject>> gravado = co_await guarded(this, std::move(gravando));
        if (!gravado) {
            co_return;
        }
    } catch (...) {
        // A link the service did not take leaves the history as it was.
    }
    co_await carregar();
}

QCoro::Task<> EmployeePontoPanel::sincronizar() {
    if (!m_ativo) {
        m_mensagem = PontoPanelTexts::kCadastreDispositivo;
        render();
        co_return;
    }
    if (!m_employee.codigo || m_busy) {
        co_return;
    }
    m_busy = true;
    render();
    const PontoDispositivoConfig dispositivo = *m_ativo;
    auto enviando = PontoSyncService::sincronizarColaborador(m_employee.cpfCnpj, dispositivo, m_employee.nome);
    const std::optional<PontoOperacaoResultado> resultado = co_await guarded(this, std::move(enviando));
    if (!resultado) {
        co_return;
    }
    // The link is written by a coroutine of ours: the panel may close while it waits.
    const QPointer<EmployeePontoPanel> self(this);
    if (resultado->sucesso) {
        co_await registrarVinculo(PontoPanelTexts::kStatusOk);
    } else {
        co_await registrarVinculo(PontoPanelTexts::kStatusErro, std::nullopt, resultado->mensagem);
    }
    if (!self) {
        co_return;
    }
    m_busy = false;
    m_mensagem = resultado->mensagem;
    render();
}

QCoro::Task<> EmployeePontoPanel::capturarBiometria() {
    if (!m_ativo || !m_employee.codigo || m_busy) {
        co_return;
    }
    m_busy = true;
    render();
    auto capturando = PontoSyncService::capturarBiometria();
    const std::optional<PontoOperacaoResultado> resultado = co_await guarded(this, std::move(capturando));
    if (!resultado) {
        co_return;
    }
    const QPointer<EmployeePontoPanel> self(this);
    if (resultado->sucesso) {
        co_await registrarVinculo(PontoPanelTexts::kStatusOk, true);
    }
    if (!self) {
        co_return;
    }
    m_busy = false;
    m_mensagem = resultado->mensagem;
    render();
}

QCoro::Task<PontoJornadaConfig> EmployeePontoPanel::jornadaEmpresa() {
    try {
        const std::optional<PontoJornadaConfig> jornada = co_await m_client.fetchPontoJornada();
        if (jornada) {
            co_return *jornada;
        }
    } catch (...) {
        // Without the company's journey the standard week stands in.
    }
    co_return PontoJornadaConfig::padraoSemanal();
}

QCoro::Task<> EmployeePontoPanel::verRegistros() {
    const QString ref = refPonto();
    if (ref.isEmpty()) {
        QuarvFeedback::showInfoSnack(this, PontoPanelTexts::kInformeCpfOuCodigo, kPontoPanelSnack);
        co_return;
    }
    auto lendo = jornadaEmpresa();
    const std::optional<PontoJornadaConfig> jornada = co_await guarded(this, std::move(lendo));
    if (!jornada) {
        co_return;
    }
    const PontoColaboradorOpcao opcao{.ref = canonizarRefPonto(ref),
                                      .nome = m_employee.nome,
                                      .codigo = m_employee.codigo,
                                      .periodicidade = m_employee.periodicidadePagamento};
    co_await mostrarRegistrosColaboradorPonto(&pontoPanelRegistroRow, opcao, this, m_client, *jornada);
}

QCoro::Task<> EmployeePontoPanel::abrirEscala() {
    if (!m_employee.codigo) {
        co_return;
    }
    auto lendo = jornadaEmpresa();
    const std::optional<PontoJornadaConfig> jornada = co_await guarded(this, std::move(lendo));
    if (!jornada) {
        co_return;
    }
    co_await mostrarDialogoEscalaColaborador(this, *m_employee.codigo, m_client, *jornada, m_employee.nome);
}

}  // namespace qv
