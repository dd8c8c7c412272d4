#include "presentation/features/employees/widgets/empresa_rep_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_fit_scroll_area.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/link_opener.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "services/ponto/evo_http_service.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <chrono>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::milliseconds kEmpresaRepSnack{4000};

QList<QWidget *> acoesEmpresaRep() {
    return {new QuarvDialogSecondaryButton({.label = EmpresaRepTexts::kPainelWeb}),
            new QuarvDialogSecondaryButton({.label = EmpresaRepTexts::kCancelar}),
            new QuarvDialogPrimaryButton({.label = EmpresaRepTexts::kSalvar, .accent = AppColors::current().primary})};
}

}  // namespace

EmpresaRepDialog::EmpresaRepDialog(SalesLocalDataSource client, QList<PontoDispositivoConfig> dispositivos,
                                   QWidget *parent)
    : QuarvFormDialog({.type = QuarvDialogType::info,
                       .title = EmpresaRepTexts::kTitulo,
                       .content = new QStackedWidget,
                       .actions = acoesEmpresaRep(),
                       .maxWidth = 520,
                       .maxHeightFactor = 0.75,
                       .showClose = false},
                      parent),
      m_client(std::move(client)),
      m_dispositivos(std::move(dispositivos)),
      m_idSelecionado(dispositivoInicialEmpresaRep(m_dispositivos)) {
    setObjectName(u"empresaRepDialog"_s);
    const QList<QWidget *> &botoes = actionBar()->buttons();
    m_painelWeb = static_cast<QuarvDialogSecondaryButton *>(botoes.at(0));
    m_painelWeb->setObjectName(u"empresaRepPainelWeb"_s);
    m_cancelar = static_cast<QuarvDialogSecondaryButton *>(botoes.at(1));
    m_cancelar->setObjectName(u"empresaRepCancelar"_s);
    m_salvar = static_cast<QuarvDialogPrimaryButton *>(botoes.at(2));
    m_salvar->setObjectName(u"empresaRepSalvar"_s);
    // The three actions side by side: stacked they would take the height the
    // form needs on a 768-pixel screen.
    actionBar()->setStacked(false);

    m_pilha = static_cast<QStackedWidget *>(content());
    auto *carregando = new QWidget(m_pilha);
    carregando->setObjectName(u"empresaRepCarregando"_s);
    auto *carregandoLayout = new QVBoxLayout(carregando);
    carregandoLayout->addStretch(1);
    carregandoLayout->addWidget(new QuarvProgressRing(36, AppColors::current().primary, carregando), 0,
                                Qt::AlignCenter);
    carregandoLayout->addStretch(1);
    m_pilha->addWidget(carregando);
    m_pilha->addWidget(buildForm());
    renderEstado();
    spawn(carregar());
}

QWidget *EmpresaRepDialog::buildForm() {
    // The form scrolls inside the dialog's height instead of squeezing its
    // fields: on a 768-pixel screen every field keeps its height and its
    // message under it.
    auto *rolagem = new QuarvFitScrollArea(m_pilha);
    rolagem->setObjectName(u"empresaRepRolagem"_s);
    rolagem->setFitToContent(false);
    auto *form = new QWidget;
    form->setObjectName(u"empresaRepFormulario"_s);
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 8, 0);
    layout->setSpacing(12);
    QLabel *dica = plainTextLabel(EmpresaRepTexts::kDica, form);
    dica->setWordWrap(true);
    QFont pequena = dica->font();
    pequena.setPointSizeF(pequena.pointSizeF() * 0.9);
    dica->setFont(pequena);
    layout->addWidget(dica);

    if (m_dispositivos.size() > 1) {
        m_dispositivoCombo = new QComboBox(form);
        m_dispositivoCombo->setObjectName(u"empresaRepDispositivo"_s);
        for (const PontoDispositivoConfig &dispositivo : std::as_const(m_dispositivos)) {
            m_dispositivoCombo->addItem(dispositivo.nome + u" ("_s + dispositivo.host + u')', dispositivo.id);
        }
        // The drop-down shows the device the dialog starts on.
        m_dispositivoCombo->setCurrentIndex(m_dispositivoCombo->findData(m_idSelecionado.value_or(QString())));
        connect(m_dispositivoCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (m_rendering || index < 0) {
                return;
            }
            spawn(trocarDispositivo(m_dispositivoCombo->itemData(index).toString()));
        });
        layout->addWidget(campoRotulado(EmpresaRepTexts::kDispositivo, m_dispositivoCombo));
    }

    m_razaoSocial = new FormTextField({.label = EmpresaRepTexts::kRazaoSocial}, form);
    m_razaoSocial->setObjectName(u"empresaRepRazaoSocial"_s);
    layout->addWidget(m_razaoSocial);
    m_local = new FormTextField({.label = EmpresaRepTexts::kLocal}, form);
    m_local->setObjectName(u"empresaRepLocal"_s);
    layout->addWidget(m_local);

    auto *documentoRow = new QHBoxLayout;
    documentoRow->setSpacing(12);
    m_tipoDocumentoCombo = new QComboBox(form);
    m_tipoDocumentoCombo->setObjectName(u"empresaRepTipoDocumento"_s);
    m_tipoDocumentoCombo->addItem(u"CNPJ"_s, u"cnpj"_s);
    m_tipoDocumentoCombo->addItem(u"CPF"_s, u"cpf"_s);
    connect(m_tipoDocumentoCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_rendering || index < 0) {
            return;
        }
        m_tipoDocumento = m_tipoDocumentoCombo->itemData(index).toString();
        renderTipoDocumento();
        Q_EMIT estadoMudou();
    });
    documentoRow->addWidget(campoRotulado(EmpresaRepTexts::kTipoDocumento, m_tipoDocumentoCombo), 1);
    m_numeroDocumento = new FormTextField({.label = u"CNPJ"_s, .inputHints = Qt::ImhDigitsOnly}, form);
    m_numeroDocumento->setObjectName(u"empresaRepNumeroDocumento"_s);
    documentoRow->addWidget(m_numeroDocumento, 2);
    layout->addLayout(documentoRow);

    auto *complementoRow = new QHBoxLayout;
    complementoRow->setSpacing(12);
    m_tipoComplementoCombo = new QComboBox(form);
    m_tipoComplementoCombo->setObjectName(u"empresaRepTipoComplemento"_s);
    m_tipoComplementoCombo->addItem(u"CNO"_s, u"cno"_s);
    m_tipoComplementoCombo->addItem(u"CEI"_s, u"cei"_s);
    connect(m_tipoComplementoCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_rendering || index < 0) {
            return;
        }
        m_tipoComplemento = m_tipoComplementoCombo->itemData(index).toString();
        Q_EMIT estadoMudou();
    });
    complementoRow->addWidget(campoRotulado(EmpresaRepTexts::kTipoComplemento, m_tipoComplementoCombo), 1);
    m_numeroComplemento = new FormTextField({.label = EmpresaRepTexts::kNumeroComplemento}, form);
    m_numeroComplemento->setObjectName(u"empresaRepNumeroComplemento"_s);
    complementoRow->addWidget(m_numeroComplemento, 2);
    layout->addLayout(complementoRow);
    layout->addStretch(1);

    // A message under a field stands until that field changes.
    for (FormTextField *campo : {m_razaoSocial, m_local, m_numeroDocumento}) {
        connect(campo, &FormTextField::textChanged, this, [campo] {
            if (campo->errorText()) {
                campo->setErrorText(std::nullopt);
            }
        });
    }
    renderTipoDocumento();
    rolagem->setContent(form);
    return rolagem;
}

// ---- rendering -----------------------------------------------------------------

EmpresaRepCampos EmpresaRepDialog::campos() const {
    return {.razaoSocial = m_razaoSocial->text(),
            .local = m_local->text(),
            .tipoDocumento = m_tipoDocumento,
            .numeroDocumento = m_numeroDocumento->text(),
            .tipoComplemento = m_tipoComplemento,
            .numeroComplemento = m_numeroComplemento->text()};
}

const PontoDispositivoConfig *EmpresaRepDialog::dispositivoSelecionado() const {
    if (!m_idSelecionado) {
        return nullptr;
    }
    for (const PontoDispositivoConfig &dispositivo : m_dispositivos) {
        if (dispositivo.id == *m_idSelecionado) {
            return &dispositivo;
        }
    }
    return nullptr;
}

void EmpresaRepDialog::preencher(const EmpresaRepCampos &campos) {
    m_razaoSocial->setText(campos.razaoSocial);
    m_local->setText(campos.local);
    m_tipoDocumento = campos.tipoDocumento;
    m_numeroDocumento->setText(campos.numeroDocumento);
    m_tipoComplemento = campos.tipoComplemento;
    m_numeroComplemento->setText(campos.numeroComplemento);
    m_rendering = true;
    m_tipoDocumentoCombo->setCurrentIndex(m_tipoDocumentoCombo->findData(m_tipoDocumento));
    m_tipoComplementoCombo->setCurrentIndex(m_tipoComplementoCombo->findData(m_tipoComplemento));
    m_rendering = false;
    renderTipoDocumento();
    Q_EMIT estadoMudou();
}

void EmpresaRepDialog::renderTipoDocumento() {
    const bool cpf = m_tipoDocumento == u"cpf"_s;
    const QString rotulo = cpf ? u"CPF"_s : u"CNPJ"_s;
    for (QLabel *label : m_numeroDocumento->findChildren<QLabel *>()) {
        if (label->text() == u"CPF"_s || label->text() == u"CNPJ"_s) {
            label->setText(rotulo);
            break;
        }
    }
    // Only digits, up to the kind's length, as typed; a number filled in
    // before the kind changed stays whole, so saving tells it is wrong.
    if (QLineEdit *line = m_numeroDocumento->lineEdit()) {
        line->setValidator(new QRegularExpressionValidator(
            QRegularExpression(cpf ? u"\\d{0,11}"_s : u"\\d{0,14}"_s), m_numeroDocumento));
    }
}

void EmpresaRepDialog::renderErros() {
    m_razaoSocial->setErrorText(m_erros.razaoSocial);
    m_local->setErrorText(m_erros.local);
    m_numeroDocumento->setErrorText(m_erros.documento);
}

void EmpresaRepDialog::renderEstado() {
    m_pilha->setCurrentIndex(m_loading ? 0 : 1);
    const bool livre = !m_loading && !m_saving;
    m_painelWeb->setConfig({.label = EmpresaRepTexts::kPainelWeb,
                            .onPressed = livre ? std::function<void()>([this] {
                                if (const PontoDispositivoConfig *dispositivo = dispositivoSelecionado()) {
                                    abrirPainelWeb(dispositivo->host);
                                }
                            })
                                               : std::function<void()>()});
    m_cancelar->setConfig({.label = EmpresaRepTexts::kCancelar,
                           .onPressed = livre ? std::function<void()>([this] { closeQuarvDialog(this, QVariant(false)); })
                                              : std::function<void()>()});
    m_salvar->setConfig({.label = m_saving ? EmpresaRepTexts::kSalvando : EmpresaRepTexts::kSalvar,
                         .onPressed = livre ? std::function<void()>([this] { spawn(salvar()); })
                                            : std::function<void()>(),
                         .accent = AppColors::current().primary});
    for (QComboBox *combo : {m_dispositivoCombo, m_tipoDocumentoCombo, m_tipoComplementoCombo}) {
        if (combo) {
            combo->setEnabled(!m_saving);
        }
    }
    Q_EMIT estadoMudou();
}

// ---- actions -------------------------------------------------------------------

QCoro::Task<> EmpresaRepDialog::carregar() {
    m_loading = true;
    renderEstado();
    std::optional<QJsonObject> empresa;
    try {
        auto lendo = m_client.getEmpresaLogada();
        const std::optional<std::optional<QJsonObject>> lida = co_await guarded(this, std::move(lendo));
        if (!lida) {
            co_return;
        }
        empresa = *lida;
    } catch (...) {
        // A company the service cannot give leaves the fields as they are.
    }
    if (empresa) {
        preencher(aplicarEmpresaMapRep(campos(), empresaRepDoServico(*empresa)));
    }
    if (const PontoDispositivoConfig *dispositivo = dispositivoSelecionado()) {
        const QString host = dispositivo->host;
        const auto login = EvoHttpService::credenciaisWebDispositivo(dispositivo->senhaWeb, dispositivo->usuarioWeb);
        auto lendoRep = EvoHttpService::obterEmpresa(host, login.second, login.first);
        const std::optional<EvoHttpResult> doRep = co_await guarded(this, std::move(lendoRep));
        if (!doRep) {
            co_return;
        }
        if (doRep->sucesso && doRep->dados) {
            preencher(aplicarEmpresaMapRep(campos(), *doRep->dados));
        }
    }
    m_loading = false;
    renderEstado();
}

QCoro::Task<> EmpresaRepDialog::trocarDispositivo(QString id) {
    m_idSelecionado = id;
    co_await carregar();
}

QCoro::Task<> EmpresaRepDialog::salvar() {
    if (m_saving || m_loading) {
        co_return;
    }
    const EmpresaRepCampos atuais = campos();
    m_erros = validarEmpresaRep(atuais);
    renderErros();
    if (!m_erros.valido()) {
        Q_EMIT estadoMudou();
        co_return;
    }
    const PontoDispositivoConfig *dispositivo = dispositivoSelecionado();
    if (!dispositivo) {
        QuarvFeedback::showInfoSnack(this, EmpresaRepTexts::kSemDispositivo, kEmpresaRepSnack);
        co_return;
    }
    const QString host = dispositivo->host;
    const auto login = EvoHttpService::credenciaisWebDispositivo(dispositivo->senhaWeb, dispositivo->usuarioWeb);
    m_saving = true;
    renderEstado();
    auto gravando = EvoHttpService::salvarEmpresa(empresaRepPayload(atuais), host, login.second, login.first);
    const std::optional<EvoHttpResult> resultado = co_await guarded(this, std::move(gravando));
    if (!resultado) {
        co_return;
    }
    m_saving = false;
    renderEstado();
    if (resultado->sucesso) {
        QuarvFeedback::showSuccessSnack(this, EmpresaRepTexts::kGravado, kEmpresaRepSnack);
        closeQuarvDialog(this, QVariant(true));
        co_return;
    }
    co_await mostrarErroEmpresa(resultado->mensagem, host);
}

QCoro::Task<> EmpresaRepDialog::mostrarErroEmpresa(QString mensagem, QString host) {
    auto perguntando = showQuarvDialog(this, EmpresaRepTexts::kErroTitulo, QuarvDialogType::error,
                                       {.actions = QList<QuarvDialogAction>{
                                            {.label = EmpresaRepTexts::kFechar, .value = QVariant()},
                                            {.label = EmpresaRepTexts::kAbrirPainel, .value = u"web"_s, .primary = true}},
                                        .message = mensagem});
    const std::optional<std::optional<QVariant>> escolha = co_await guarded(this, std::move(perguntando));
    if (!escolha) {
        co_return;
    }
    if (*escolha && (*escolha)->toString() == u"web"_s) {
        abrirPainelWeb(host);
    }
}

void EmpresaRepDialog::abrirPainelWeb(const QString &host) {
    const QString endereco = painelWebEmpresaRep(host);
    if (!AppScope::root().get<LinkOpener>().abrirUrl(QUrl(endereco))) {
        QuarvFeedback::showInfoSnack(this, EmpresaRepTexts::kAbraManualmente + endereco, kEmpresaRepSnack);
    }
}

QCoro::Task<std::optional<bool>> mostrarDialogoCadastroEmpresaRep(QWidget *context, SalesLocalDataSource client,
                                                                  QList<PontoDispositivoConfig> dispositivos) {
    auto *dialog = new EmpresaRepDialog(std::move(client), std::move(dispositivos), context);
    const std::optional<QVariant> result =
        co_await showQuarvDialogRoute(context, dialog, {.barrierDismissible = false, .useRootNavigator = true});
    co_return quarvValueAs<bool>(result);
}

}  // namespace qv
