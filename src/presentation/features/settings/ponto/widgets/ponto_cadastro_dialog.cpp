#include "presentation/features/settings/ponto/widgets/ponto_cadastro_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/utils/user_facing_error.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/pesagem/widgets/cadastro_dispositivo_dialog_parts.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_fit_scroll_area.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "services/ponto/evo_http_service.h"
#include "services/ponto/ponto_dispositivo_service.h"
#include "services/ponto/ponto_sync_service.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr int kPontoCadastroIcone = 18;

QLabel *pontoCadastroTextoPequeno(const QString &text, QWidget *parent) {
    QLabel *label = plainTextLabel(text, parent);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
    label->setPalette(palette);
    return label;
}

// A button whose icon gives way to a small turning ring while its action runs.
QPushButton *pontoCadastroBotao(const QString &text, QuarvGlyph glyph, const QString &objectName, QWidget *parent,
                                QuarvProgressRing **ring) {
    auto *button = new QPushButton(QuarvIcon(glyph).toQIcon(kPontoCadastroIcone, AppColors::current().primary), text,
                                   parent);
    button->setObjectName(objectName);
    button->setIconSize(QSize(kPontoCadastroIcone, kPontoCadastroIcone));
    button->setProperty("glyph", static_cast<int>(glyph));
    if (ring) {
        *ring = new QuarvProgressRing(16, AppColors::current().primary, button);
        (*ring)->setStrokeWidth(2);
        (*ring)->setObjectName(objectName + u"Progresso"_s);
        (*ring)->hide();
    }
    return button;
}

void pontoCadastroOcupado(QPushButton *button, QuarvProgressRing *ring, bool busy) {
    button->setEnabled(!busy);
    if (!ring) {
        return;
    }
    if (busy) {
        QPixmap vazio(kPontoCadastroIcone, kPontoCadastroIcone);
        vazio.fill(Qt::transparent);
        button->setIcon(QIcon(vazio));
        ring->move(12, (button->sizeHint().height() - 16) / 2);
        ring->show();
        ring->raise();
    } else {
        ring->hide();
        const auto glyph = static_cast<QuarvGlyph>(button->property("glyph").toInt());
        button->setIcon(QuarvIcon(glyph).toQIcon(kPontoCadastroIcone, AppColors::current().primary));
    }
}

}  // namespace

PontoCadastroDialog::PontoCadastroDialog(std::optional<PontoDispositivoConfig> existente,
                                         std::shared_ptr<PontoDispositivoService> store, QWidget *parent)
    : QuarvFormDialog({.type = QuarvDialogType::info,
                       .title = existente ? PontoCadastroTexts::kTituloEditar : PontoCadastroTexts::kTituloAdicionar,
                       .content = new QuarvFitScrollArea,
                       .actions = quarvFormCancelSaveActions({}, {}, saveOptionsCadastroDispositivo(u"Salvar"_s, false)),
                       .accentColor = AppColors::current().primary,
                       .maxWidth = 520,
                       .maxHeightFactor = 0.88,
                       .showClose = false},
                      parent),
      m_existente(std::move(existente)),
      m_store(std::move(store)) {
    setObjectName(u"pontoCadastroDialog"_s);
    montarFormularioCadastroDispositivo(this, [this](QWidget *body, QVBoxLayout *layout) { buildForm(body, layout); });
    preencher(camposIniciaisCadastroPonto(m_existente));
    renderAcoesRodape();
    renderBotoes();
}

void PontoCadastroDialog::buildForm(QWidget *body, QVBoxLayout *layout) {
    m_nome = new FormTextField({.label = u"Nome"_s, .hint = u"Ex.: Portaria, Refeitório"_s}, body);
    m_nome->setObjectName(u"pontoNome"_s);
    layout->addWidget(m_nome);

    auto *enderecoRow = new QHBoxLayout;
    enderecoRow->setSpacing(12);
    m_ip = new FormTextField({.label = u"IP"_s, .hint = u"192.168.0.94"_s}, body);
    m_ip->setObjectName(u"pontoIp"_s);
    m_porta = new FormTextField({.label = u"Porta"_s, .inputHints = Qt::ImhDigitsOnly}, body);
    m_porta->setObjectName(u"pontoPorta"_s);
    enderecoRow->addWidget(m_ip, 3);
    enderecoRow->addWidget(m_porta, 1);
    layout->addLayout(enderecoRow);

    auto *loginRow = new QHBoxLayout;
    loginRow->setSpacing(12);
    m_usuarioLogin = new FormTextField({.label = u"Usuário integração"_s}, body);
    m_usuarioLogin->setObjectName(u"pontoUsuarioLogin"_s);
    m_senhaLogin = new FormTextField({.label = u"Senha integração"_s, .obscured = true}, body);
    m_senhaLogin->setObjectName(u"pontoSenhaLogin"_s);
    loginRow->addWidget(m_usuarioLogin, 1);
    loginRow->addWidget(m_senhaLogin, 1);
    layout->addLayout(loginRow);

    m_usuarioWeb = new FormTextField({.label = u"Usuário web (porta 80)"_s, .hint = u"Padrao Evo: "_s + PontoCredenciaisPadrao::usuarioWeb()}, body);
    m_usuarioWeb->setObjectName(u"pontoUsuarioWeb"_s);
    layout->addWidget(m_usuarioWeb);
    m_senhaWeb = new FormTextField(
        {.label = u"Senha web"_s, .hint = u"Padrao Evo: "_s + PontoCredenciaisPadrao::senhaWeb(), .obscured = true},
        body);
    m_senhaWeb->setObjectName(u"pontoSenhaWeb"_s);
    layout->addWidget(m_senhaWeb);

    // The import day: a row that opens the calendar.
    auto *importar = new QPushButton(body);
    importar->setObjectName(u"pontoImportarDesde"_s);
    importar->setFlat(true);
    importar->setMinimumHeight(52);
    importar->setCursor(Qt::PointingHandCursor);
    auto *importarLayout = new QHBoxLayout(importar);
    importarLayout->setContentsMargins(8, 4, 8, 4);
    importarLayout->setSpacing(12);
    auto *calendario = new QLabel(importar);
    calendario->setPixmap(QuarvIcon(QuarvGlyph::history).pixmap(22, AppColors::current().primary));
    calendario->setAttribute(Qt::WA_TransparentForMouseEvents);
    importarLayout->addWidget(calendario);
    auto *importarTextos = new QVBoxLayout;
    importarTextos->setSpacing(2);
    QLabel *importarTitulo = plainTextLabel(PontoCadastroTexts::kImportarAPartir, importar);
    importarTitulo->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_importarDesdeRotulo = pontoCadastroTextoPequeno(QString(), importar);
    m_importarDesdeRotulo->setObjectName(u"pontoImportarDesdeRotulo"_s);
    m_importarDesdeRotulo->setAttribute(Qt::WA_TransparentForMouseEvents);
    importarTextos->addWidget(importarTitulo);
    importarTextos->addWidget(m_importarDesdeRotulo);
    importarLayout->addLayout(importarTextos, 1);
    connect(importar, &QPushButton::clicked, this, [this] { spawn(escolherImportarDesde()); });
    layout->addWidget(importar);

    m_modoCombo = new QComboBox(body);
    m_modoCombo->setObjectName(u"pontoModoRegistro"_s);
    for (const PontoModoRegistroRep modo : pontoModosRegistroRep()) {
        m_modoCombo->addItem(pontoModoRegistroRepLabel(modo), static_cast<int>(modo));
    }
    connect(m_modoCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_rendering || index < 0) {
            return;
        }
        m_modo = static_cast<PontoModoRegistroRep>(m_modoCombo->itemData(index).toInt());
        renderModo();
        Q_EMIT estadoMudou();
    });
    layout->addWidget(campoRotulado(PontoCadastroTexts::kModoRegistro, m_modoCombo));
    m_modoAjuda = pontoCadastroTextoPequeno(QString(), body);
    m_modoAjuda->setObjectName(u"pontoModoAjuda"_s);
    layout->addWidget(m_modoAjuda);

    auto *modoRow = new QHBoxLayout;
    modoRow->setSpacing(12);
    m_lerModo = pontoCadastroBotao(PontoCadastroTexts::kLerDoRep, QuarvGlyph::systemUpdate, u"pontoLerModo"_s, body,
                                   &m_lerModoProgresso);
    connect(m_lerModo, &QPushButton::clicked, this, [this] { spawn(lerModoDoRep()); });
    m_aplicarModo = pontoCadastroBotao(PontoCadastroTexts::kAplicarNoRep, QuarvGlyph::upload, u"pontoAplicarModo"_s,
                                       body, &m_aplicarModoProgresso);
    connect(m_aplicarModo, &QPushButton::clicked, this, [this] { spawn(aplicarModoNoRep()); });
    modoRow->addWidget(m_lerModo);
    modoRow->addWidget(m_aplicarModo);
    modoRow->addStretch(1);
    layout->addLayout(modoRow);

    m_numeroSerie =
        new FormTextField({.label = u"Número de série"_s, .hint = u"Preenchido automaticamente ao testar"_s}, body);
    m_numeroSerie->setObjectName(u"pontoNumeroSerie"_s);
    if (m_numeroSerie->lineEdit()) {
        m_numeroSerie->lineEdit()->setReadOnly(true);
    }
    layout->addWidget(m_numeroSerie);
    layout->addWidget(pontoCadastroTextoPequeno(PontoCadastroTexts::kProtocolo, body));

    auto *acoesRow = new QHBoxLayout;
    acoesRow->setSpacing(8);
    m_buscar = pontoCadastroBotao(PontoCadastroTexts::kBuscarNaRede, QuarvGlyph::search, u"pontoBuscarNaRede"_s, body,
                                  &m_buscarProgresso);
    connect(m_buscar, &QPushButton::clicked, this, [this] { spawn(buscarNaRede()); });
    m_testar = pontoCadastroBotao(PontoCadastroTexts::kTestarConexao, QuarvGlyph::checkCircle, u"pontoTestarConexao"_s,
                                  body, nullptr);
    connect(m_testar, &QPushButton::clicked, this, [this] { spawn(testar()); });
    m_testarAuth =
        pontoCadastroBotao(PontoCadastroTexts::kTestarAuth, QuarvGlyph::lock, u"pontoTestarAuth"_s, body, nullptr);
    connect(m_testarAuth, &QPushButton::clicked, this, [this] { spawn(testarAuth()); });
    acoesRow->addWidget(m_buscar);
    acoesRow->addWidget(m_testar);
    acoesRow->addWidget(m_testarAuth);
    acoesRow->addStretch(1);
    layout->addLayout(acoesRow);
    m_prefixoCampo = new FormTextField(
        {.label = PontoCadastroTexts::kPrefixoRede, .hint = u"192.168.0"_s, .inputHints = Qt::ImhPreferNumbers}, body);
    m_prefixoCampo->setObjectName(u"pontoPrefixoBusca"_s);
    m_prefixoCampo->hide();
    layout->addWidget(m_prefixoCampo);

    m_encontradosBloco = new QWidget(body);
    m_encontradosBloco->setObjectName(u"pontoEncontrados"_s);
    auto *encontradosLayout = new QVBoxLayout(m_encontradosBloco);
    encontradosLayout->setContentsMargins(0, 0, 0, 0);
    encontradosLayout->setSpacing(4);
    encontradosLayout->addWidget(tituloPequenoCadastroDispositivo(PontoCadastroTexts::kEncontrados, m_encontradosBloco));
    m_encontradosLista = new QVBoxLayout;
    m_encontradosLista->setSpacing(4);
    encontradosLayout->addLayout(m_encontradosLista);
    m_encontradosBloco->hide();
    layout->addWidget(m_encontradosBloco);

    m_statusRotulo = plainTextLabel(QString(), body);
    m_statusRotulo->setObjectName(u"pontoStatus"_s);
    m_statusRotulo->setWordWrap(true);
    m_statusRotulo->hide();
    layout->addWidget(m_statusRotulo);
    layout->addStretch(1);
}

// ---- rendering -----------------------------------------------------------------

void PontoCadastroDialog::preencher(const PontoCadastroCampos &campos) {
    m_nome->setText(campos.nome);
    m_ip->setText(campos.ip);
    m_porta->setText(campos.porta);
    m_numeroSerie->setText(campos.numeroSerie);
    m_usuarioLogin->setText(campos.usuarioLogin);
    m_senhaLogin->setText(campos.senhaLogin);
    m_usuarioWeb->setText(campos.usuarioWeb);
    m_senhaWeb->setText(campos.senhaWeb);
    m_modo = campos.modo;
    m_importarDesde = campos.importarDesde;
    renderModo();
    renderImportarDesde();
}

PontoCadastroCampos PontoCadastroDialog::campos() const {
    return {.nome = m_nome->text(),
            .ip = m_ip->text(),
            .porta = m_porta->text(),
            .numeroSerie = m_numeroSerie->text(),
            .usuarioLogin = m_usuarioLogin->text(),
            .senhaLogin = m_senhaLogin->text(),
            .usuarioWeb = m_usuarioWeb->text(),
            .senhaWeb = m_senhaWeb->text(),
            .modo = m_modo,
            .importarDesde = m_importarDesde};
}

PontoConfigMontada PontoCadastroDialog::montarConfig(bool temporario) const {
    return montarConfigCadastroPonto(campos(), m_existente, temporario);
}

void PontoCadastroDialog::setStatus(std::optional<QString> status) {
    m_status = std::move(status);
    m_statusRotulo->setText(m_status.value_or(QString()));
    m_statusRotulo->setVisible(m_status.has_value() && !m_status->isEmpty());
    if (m_statusRotulo->isVisibleTo(this)) {
        // The line sits below the form's last buttons: bring it into view
        // once the layout has taken it, or an answer goes unseen.
        QTimer::singleShot(0, this, [this] {
            for (QWidget *parent = m_statusRotulo->parentWidget(); parent; parent = parent->parentWidget()) {
                if (auto *area = qobject_cast<QScrollArea *>(parent)) {
                    area->ensureWidgetVisible(m_statusRotulo);
                    return;
                }
            }
        });
    }
    Q_EMIT estadoMudou();
}

void PontoCadastroDialog::renderModo() {
    m_rendering = true;
    m_modoCombo->setCurrentIndex(static_cast<int>(pontoModosRegistroRep().indexOf(m_modo)));
    m_rendering = false;
    m_modoAjuda->setText(ajudaModoRegistroCadastroPonto(m_modo));
}

void PontoCadastroDialog::renderImportarDesde() {
    m_importarDesdeRotulo->setText(rotuloImportarDesdeCadastroPonto(m_importarDesde));
}

void PontoCadastroDialog::renderBotoes() {
    pontoCadastroOcupado(m_buscar, m_buscarProgresso, m_buscando);
    m_buscar->setText(m_buscando ? PontoCadastroTexts::kBuscando : PontoCadastroTexts::kBuscarNaRede);
    pontoCadastroOcupado(m_testar, nullptr, m_testando);
    pontoCadastroOcupado(m_testarAuth, nullptr, m_testandoAuth);
    pontoCadastroOcupado(m_lerModo, m_lerModoProgresso, m_lendoModo);
    pontoCadastroOcupado(m_aplicarModo, m_aplicarModoProgresso, m_aplicandoModo);
    m_modoCombo->setEnabled(!m_salvando);
    Q_EMIT estadoMudou();
}

void PontoCadastroDialog::renderAcoesRodape() {
    updateQuarvFormCancelSaveActions(
        actionBar()->buttons(), [this] { closeQuarvDialog(this); }, [this] { spawn(salvar()); },
        saveOptionsCadastroDispositivo(u"Salvar"_s, m_salvando));
}

void PontoCadastroDialog::renderEncontrados() {
    esvaziarLayout(m_encontradosLista);
    for (const PontoDispositivoDescoberto &descoberto : std::as_const(m_encontrados)) {
        auto *row = new QFrame(m_encontradosBloco);
        row->setObjectName(u"pontoEncontrado"_s);
        row->setProperty("host", descoberto.host);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(4, 4, 4, 4);
        rowLayout->setSpacing(12);
        auto *icon = new QLabel(row);
        icon->setPixmap(QuarvIcon(QuarvGlyph::fingerprint).pixmap(22, AppColors::current().primary));
        rowLayout->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(plainTextLabel(descoberto.rotulo(), row));
        texts->addWidget(pontoCadastroTextoPequeno(
            descoberto.numeroSerie.isEmpty() ? u"Evo / Henry"_s : u"Série "_s + descoberto.numeroSerie, row));
        rowLayout->addLayout(texts, 1);
        auto *usar = new QPushButton(PontoCadastroTexts::kUsar, row);
        usar->setObjectName(u"pontoUsarEncontrado"_s);
        connect(usar, &QPushButton::clicked, this, [this, descoberto] { aplicarDescoberto(descoberto); });
        rowLayout->addWidget(usar);
        m_encontradosLista->addWidget(row);
    }
    m_encontradosBloco->setVisible(!m_encontrados.isEmpty());
}

// ---- actions -------------------------------------------------------------------

QCoro::Task<> PontoCadastroDialog::testar() {
    if (m_testando) {
        co_return;
    }
    const PontoConfigMontada montada = montarConfig(true);
    if (!montada.config) {
        setStatus(montada.erro);
        co_return;
    }
    m_testando = true;
    setStatus(std::nullopt);
    renderBotoes();
    auto testando = PontoTcpService::testarConexao(*montada.config);
    const std::optional<PontoStatusConexao> resultado = co_await guarded(this, std::move(testando));
    if (!resultado) {
        co_return;
    }
    m_testando = false;
    renderBotoes();
    if (resultado->online && !resultado->numeroSerie.isEmpty()) {
        m_numeroSerie->setText(resultado->numeroSerie);
    }
    setStatus(statusTesteCadastroPonto(*resultado));
}

QCoro::Task<> PontoCadastroDialog::testarAuth() {
    if (m_testandoAuth) {
        co_return;
    }
    const PontoConfigMontada montada = montarConfig(true);
    if (!montada.config) {
        setStatus(montada.erro);
        co_return;
    }
    m_testandoAuth = true;
    setStatus(std::nullopt);
    renderBotoes();
    auto testando = PontoSyncService::testarAutenticacao(*montada.config);
    const std::optional<PontoOperacaoResultado> resultado = co_await guarded(this, std::move(testando));
    if (!resultado) {
        co_return;
    }
    m_testandoAuth = false;
    renderBotoes();
    setStatus(resultado->mensagem);
}

QCoro::Task<> PontoCadastroDialog::buscarNaRede() {
    if (m_buscando) {
        co_return;
    }
    m_buscando = true;
    m_encontrados.clear();
    renderEncontrados();
    setStatus(std::nullopt);
    renderBotoes();
    // The network first: only a private (or the loopback) one is searched.
    std::optional<QString> prefixo = m_prefixoBusca;
    if (!prefixo && m_prefixoCampo->isVisible() && !m_prefixoCampo->text().trimmed().isEmpty()) {
        prefixo = m_prefixoCampo->text().trimmed();
    }
    auto decidindo = IntelbrasDvrService::prefixoBusca(prefixo);
    const std::optional<PrefixoBuscaRede> rede = co_await guarded(this, std::move(decidindo));
    if (!rede) {
        co_return;
    }
    if (!rede->prefixo) {
        m_buscando = false;
        renderBotoes();
        if (rede->pedirPrefixo || m_prefixoCampo->isVisible()) {
            m_prefixoCampo->show();
            m_prefixoCampo->setFocus();
        }
        setStatus(rede->mensagem);
        co_return;
    }
    std::optional<QList<PontoDispositivoDescoberto>> achados;
    QString falha;
    try {
        auto procurando = PontoTcpService::descobrir(*rede->prefixo);
        achados = co_await guarded(this, std::move(procurando));
        if (!achados) {
            co_return;
        }
    } catch (...) {
        falha = userFacingError(std::current_exception(), QString());
    }
    m_buscando = false;
    renderBotoes();
    if (!achados) {
        setStatus(PontoCadastroTexts::kFalhaBusca + falha);
        co_return;
    }
    m_encontrados = *achados;
    renderEncontrados();
    if (m_encontrados.isEmpty()) {
        setStatus(PontoCadastroTexts::kNenhumEncontrado);
    } else {
        Q_EMIT estadoMudou();
    }
}

void PontoCadastroDialog::aplicarDescoberto(const PontoDispositivoDescoberto &descoberto) {
    const PontoDescobertoAplicado aplicado = aplicarDescobertoCadastroPonto(campos(), descoberto);
    preencher(aplicado.campos);
    setStatus(aplicado.status);
}

QCoro::Task<> PontoCadastroDialog::lerModoDoRep() {
    if (m_lendoModo) {
        co_return;
    }
    const PontoConfigMontada montada = montarConfig(true);
    if (!montada.config) {
        setStatus(montada.erro);
        co_return;
    }
    m_lendoModo = true;
    setStatus(std::nullopt);
    renderBotoes();
    const PontoDispositivoConfig &config = *montada.config;
    const auto login = EvoHttpService::credenciaisWebDispositivo(config.senhaWeb, config.usuarioWeb);
    auto lendo = EvoHttpService::obterConfigRep(config.host, login.second, login.first);
    const std::optional<EvoHttpResult> resultado = co_await guarded(this, std::move(lendo));
    if (!resultado) {
        co_return;
    }
    m_lendoModo = false;
    renderBotoes();
    if (resultado->sucesso && resultado->dados) {
        m_modo = EvoHttpService::interpretarModoRegistroRep(*resultado->dados);
        renderModo();
        setStatus(PontoCadastroTexts::kModoLido + pontoModoRegistroRepLabel(m_modo));
        co_return;
    }
    setStatus(resultado->mensagem.isEmpty() ? PontoCadastroTexts::kFalhaLerModo : resultado->mensagem);
}

QCoro::Task<> PontoCadastroDialog::aplicarModoNoRep() {
    if (m_aplicandoModo) {
        co_return;
    }
    const PontoConfigMontada montada = montarConfig(true);
    if (!montada.config) {
        setStatus(montada.erro);
        co_return;
    }
    m_aplicandoModo = true;
    setStatus(std::nullopt);
    renderBotoes();
    const PontoDispositivoConfig &config = *montada.config;
    const PontoModoRegistroRep modo = m_modo;
    const auto login = EvoHttpService::credenciaisWebDispositivo(config.senhaWeb, config.usuarioWeb);
    auto aplicando = EvoHttpService::aplicarModoRegistroRep(config.host, modo, login.second, login.first);
    const std::optional<EvoHttpResult> resultado = co_await guarded(this, std::move(aplicando));
    if (!resultado) {
        co_return;
    }
    m_aplicandoModo = false;
    renderBotoes();
    if (resultado->sucesso) {
        setStatus(PontoCadastroTexts::kModoAplicado + pontoModoRegistroRepLabel(modo));
        co_return;
    }
    setStatus(resultado->mensagem.isEmpty() ? PontoCadastroTexts::kFalhaAplicarModo : resultado->mensagem);
}

QCoro::Task<> PontoCadastroDialog::escolherImportarDesde() {
    const QDate hoje = Clock::current().now().toLocalTime().date();
    const QDate inicio = m_importarDesde.value_or(hoje);
    auto escolhendo = pickDate(this, inicio, QDate(2020, 1, 1), hoje.addDays(365),
                               {.helpText = PontoCadastroTexts::kImportarAjuda});
    const std::optional<std::optional<QDate>> escolhido = co_await guarded(this, std::move(escolhendo));
    if (!escolhido || !*escolhido) {
        co_return;
    }
    m_importarDesde = **escolhido;
    renderImportarDesde();
    Q_EMIT estadoMudou();
}

QCoro::Task<> PontoCadastroDialog::salvar() {
    if (m_salvando) {
        co_return;
    }
    const PontoConfigMontada montada = montarConfig(false);
    if (!montada.config) {
        setStatus(montada.erro);
        co_return;
    }
    m_salvando = true;
    renderAcoesRodape();
    renderBotoes();
    PontoDispositivoConfig config = *montada.config;
    auto sondando = PontoTcpService::testarConexao(config);
    const std::optional<PontoStatusConexao> status = co_await guarded(this, std::move(sondando));
    if (!status) {
        co_return;
    }
    if (status->online && !status->numeroSerie.isEmpty()) {
        config.numeroSerie = status->numeroSerie;
    }
    // The store outlives the dialog: the record is stored even when the
    // dialog is closed meanwhile.
    std::shared_ptr<PontoDispositivoService> store = m_store;
    auto salvando = store->salvar(config);
    const std::optional<PontoDispositivoConfig> salvo = co_await guarded(this, std::move(salvando));
    if (!salvo) {
        co_return;
    }
    closeQuarvDialog(this, QVariant::fromValue(*salvo));
}

QCoro::Task<std::optional<PontoDispositivoConfig>> mostrarDialogoCadastroPonto(
    QWidget *context, std::optional<PontoDispositivoConfig> existente, std::shared_ptr<PontoDispositivoService> store) {
    auto *dialog = new PontoCadastroDialog(std::move(existente), std::move(store), context);
    const std::optional<QVariant> result =
        co_await showQuarvDialogRoute(context, dialog, {.barrierDismissible = false, .useRootNavigator = true});
    co_return quarvValueAs<PontoDispositivoConfig>(result);
}

}  // namespace qv
