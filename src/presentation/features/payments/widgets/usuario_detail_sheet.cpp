#include "presentation/features/payments/widgets/usuario_detail_sheet.h"

#include "core/async/spawn.h"
#include "core/http/api_failure.h"
#include "core/state/app_scope.h"
#include "core/utils/user_facing_error.h"
#include "core_ui/theme/app_colors.h"
#include "domain/entities/chave_pix_vinculada_exception.h"
#include "domain/entities/usuario_pagamento_record.h"
#include "domain/entities/usuarios_pagamento_list_result.h"
#include "infrastructure/sales/sales_local_data_source_payees.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/payments/widgets/conta_form_dialog.h"
#include "presentation/features/payments/widgets/endereco_form_fields.h"
#include "presentation/features/payments/widgets/payee_save_flow.h"
#include "presentation/features/payments/pix_chave_transferencia.h"
#include "presentation/features/payments/widgets/pix_form_dialog.h"
#include "presentation/features/payments/widgets/pix_name_confirm_dialog.h"
#include "presentation/features/payments/widgets/usuario_pagamento_avatar.h"
#include "presentation/widgets/area_imagem_zoomavel.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_unsaved_changes.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/text_controller.h"
#include "presentation/widgets/text_input_formatting.h"
#include "utils/access/access_control.h"
#include "utils/documents/cnpj_utils.h"
#include "utils/documents/input_formatters.h"
#include "utils/pix/payment_beneficiary_rules.h"
#include "utils/pix/payment_mask_formatter.h"

#include <QApplication>
#include <QBuffer>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QScreen>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

using FichaRec = UsuarioPagamentoRecord;

const QString kFichaNew = QStringLiteral("_new");
const QString kFichaRemoved = QStringLiteral("_removed");
const QString kFichaEdited = QStringLiteral("_edited");
const QString kFichaPrincipalChanged = QStringLiteral("_principalChanged");

bool fichaFlag(const QJsonObject &entry, const QString &key) { return entry.value(key).toBool(false); }

TextInputFormatting::Formatter fichaMask(const PaymentMaskFormatter &mask) {
    return [&mask](const TextEditingValue &oldValue, const TextEditingValue &newValue) {
        return mask.formatEditUpdate(oldValue, newValue);
    };
}

QLabel *fichaLabel(const QString &text, QWidget *parent, int pixelSize = 13, bool bold = false) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    if (bold) {
        f.setWeight(QFont::DemiBold);
    }
    label->setFont(f);
    return label;
}

void fichaLabelColor(QLabel *label, const QColor &color) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

// A negative id for an entry added in this sheet.
qint64 fichaNovoIdLocal() {
    static qint64 last = 0;
    qint64 id = -QDateTime::currentMSecsSinceEpoch() * 1000;
    if (id >= last && last != 0) {
        id = last - 1;  // two additions within the same instant stay distinct
    }
    last = id;
    return id;
}

bool fichaPodeVerDocumentos() {
    const AuthState &auth = AppScope::root().get<AuthController>().state();
    const std::optional<UserAccount> user = auth.isAuthenticated() ? auth.user : std::nullopt;
    return accessControlProvider().canViewPagamentoDocumentos(user);
}

int fichaFailureStatus(const std::exception_ptr &failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiFailure &e) {
        return e.statusCode();
    } catch (...) {
        return 0;
    }
}

}  // namespace

// ---- state ------------------------------------------------------------------

UserDetailSheet::UserDetailSheet(QJsonObject usuario, UserDetailSheetOptions options, QWidget *parent)
    : QWidget(parent), m_user(std::move(usuario)), m_options(std::move(options)) {
    setObjectName(QStringLiteral("userDetailSheet"));
    // Its own surface: shown over the dimmed window, the sheet must not let
    // the dark barrier show through behind its texts.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#userDetailSheet { background: %1; border-radius: 18px; }")
                      .arg(AppColors::current().surface.name(QColor::HexArgb)));
    for (TextController **ctrl : {&m_nomeCtrl, &m_cpfCtrl, &m_telefoneCtrl, &m_cepCtrl, &m_logradouroCtrl,
                                  &m_numeroCtrl, &m_complementoCtrl, &m_bairroCtrl, &m_cidadeCtrl, &m_ufCtrl,
                                  &m_referenciaCtrl}) {
        *ctrl = new TextController(this);
    }
    applyRecordTexts();
    applyEnderecoFromUser();
    resetWorkingCopies();
    captureBaseline();
    buildFrame();
    render();
    QTimer::singleShot(0, this, [this] { spawn(refreshUser(false)); });
}

UserDetailSheet::~UserDetailSheet() = default;

QuarvUnsavedPopScope *UserDetailSheet::unsavedScope() const { return m_scope.data(); }

void UserDetailSheet::attachScope(QuarvUnsavedPopScope *scope) { m_scope = scope; }

QString UserDetailSheet::mimeForFileName(const QString &fileName) {
    const QString lower = fileName.toLower();
    if (lower.endsWith(QStringLiteral(".pdf"))) {
        return QStringLiteral("application/pdf");
    }
    if (lower.endsWith(QStringLiteral(".png"))) {
        return QStringLiteral("image/png");
    }
    return QStringLiteral("image/jpeg");
}

qint64 UserDetailSheet::asId(const QJsonValue &value) { return FichaRec::lenientId(value); }

qint64 UserDetailSheet::userId() const { return asId(m_user.value(FichaRec::kId)); }

bool UserDetailSheet::storedDocumentIsCnpj() const { return isValidCnpj(FichaRec::text(m_user, FichaRec::kCpfCnpj)); }

void UserDetailSheet::applyRecordTexts() {
    m_nomeCtrl->setText(PaymentBeneficiaryRules::formatNameDisplay(FichaRec::text(m_user, FichaRec::kNomeCompleto)));
    m_cpfCtrl->setText(normalizeCpfOrCnpj(FichaRec::text(m_user, FichaRec::kCpfCnpj)));
    m_telefoneCtrl->setText(FichaRec::text(m_user, FichaRec::kTelefone));
}

void UserDetailSheet::applyEnderecoFromUser() {
    const QJsonValue endereco = m_user.value(FichaRec::kEndereco);
    const QJsonObject e = endereco.isObject() ? endereco.toObject() : QJsonObject();
    m_cepCtrl->setText(FichaRec::text(e, FichaRec::kCep));
    m_logradouroCtrl->setText(FichaRec::text(e, FichaRec::kLogradouro));
    m_numeroCtrl->setText(FichaRec::text(e, FichaRec::kNumero));
    m_complementoCtrl->setText(FichaRec::text(e, FichaRec::kComplemento));
    m_bairroCtrl->setText(FichaRec::text(e, FichaRec::kBairro));
    m_cidadeCtrl->setText(FichaRec::text(e, FichaRec::kCidade));
    m_ufCtrl->setText(e.contains(FichaRec::kEstado) ? FichaRec::text(e, FichaRec::kEstado) : FichaRec::text(e, QStringLiteral("uf")));
    m_referenciaCtrl->setText(FichaRec::text(e, FichaRec::kReferencia));
    const QJsonValue documentos = m_user.value(FichaRec::kDocumentos);
    if (documentos.isArray()) {
        m_documentos = copyMapList(documentos);
    }
}

QList<QJsonObject> UserDetailSheet::copyMapList(const QJsonValue &value) {
    QList<QJsonObject> out;
    if (!value.isArray()) {
        return out;
    }
    for (const QJsonValue &item : value.toArray()) {
        if (item.isObject()) {
            out.append(item.toObject());
        }
    }
    return out;
}

void UserDetailSheet::resetWorkingCopies() {
    m_pix = copyMapList(m_user.value(FichaRec::kPix));
    m_contas = copyMapList(m_user.value(FichaRec::kContas));
    m_novaFoto.reset();
    m_novaFotoNome = QStringLiteral("foto.jpg");
    m_removerFoto = false;
    m_documentosPendentes.clear();
    m_documentosExcluir.clear();
}

void UserDetailSheet::captureDadosBaseline() {
    m_baseNome = m_nomeCtrl->text().trimmed();
    m_baseCpf = m_cpfCtrl->text().trimmed();
    m_baseTelefone = m_telefoneCtrl->text().trimmed();
}

void UserDetailSheet::captureEnderecoBaseline() {
    m_baseCep = m_cepCtrl->text().trimmed();
    m_baseLogradouro = m_logradouroCtrl->text().trimmed();
    m_baseNumero = m_numeroCtrl->text().trimmed();
    m_baseComplemento = m_complementoCtrl->text().trimmed();
    m_baseBairro = m_bairroCtrl->text().trimmed();
    m_baseCidade = m_cidadeCtrl->text().trimmed();
    m_baseUf = m_ufCtrl->text().trimmed();
    m_baseReferencia = m_referenciaCtrl->text().trimmed();
}

void UserDetailSheet::captureBaseline() {
    captureDadosBaseline();
    captureEnderecoBaseline();
}

bool UserDetailSheet::dadosDirty() const {
    return m_nomeCtrl->text().trimmed() != m_baseNome || m_cpfCtrl->text().trimmed() != m_baseCpf ||
           m_telefoneCtrl->text().trimmed() != m_baseTelefone;
}

bool UserDetailSheet::enderecoDirty() const {
    return m_cepCtrl->text().trimmed() != m_baseCep || m_logradouroCtrl->text().trimmed() != m_baseLogradouro ||
           m_numeroCtrl->text().trimmed() != m_baseNumero ||
           m_complementoCtrl->text().trimmed() != m_baseComplemento ||
           m_bairroCtrl->text().trimmed() != m_baseBairro || m_cidadeCtrl->text().trimmed() != m_baseCidade ||
           m_ufCtrl->text().trimmed() != m_baseUf || m_referenciaCtrl->text().trimmed() != m_baseReferencia;
}

bool UserDetailSheet::pixDirty() const {
    return std::any_of(m_pix.cbegin(), m_pix.cend(), [](const QJsonObject &e) {
        return fichaFlag(e, kFichaNew) || fichaFlag(e, kFichaEdited) || fichaFlag(e, kFichaRemoved) || fichaFlag(e, kFichaPrincipalChanged);
    });
}

bool UserDetailSheet::contaDirty() const {
    return std::any_of(m_contas.cbegin(), m_contas.cend(), [](const QJsonObject &e) {
        return fichaFlag(e, kFichaNew) || fichaFlag(e, kFichaRemoved) || fichaFlag(e, kFichaPrincipalChanged);
    });
}

bool UserDetailSheet::docsDirty() const { return !m_documentosPendentes.isEmpty() || !m_documentosExcluir.isEmpty(); }

bool UserDetailSheet::hasUnsaved() const {
    return dadosDirty() || enderecoDirty() || pixDirty() || contaDirty() || m_novaFoto.has_value() ||
           m_removerFoto || docsDirty();
}

bool UserDetailSheet::enderecoValidado() const {
    for (const TextController *ctrl : {m_cepCtrl, m_logradouroCtrl, m_numeroCtrl, m_bairroCtrl, m_cidadeCtrl, m_ufCtrl}) {
        if (ctrl->text().trimmed().isEmpty()) {
            return false;
        }
    }
    return true;
}

void UserDetailSheet::snack(const QString &text, bool isError) {
    if (isError) {
        QuarvFeedback::showErrorSnack(this, text);
    } else {
        QuarvFeedback::showInfoSnack(this, text);
    }
}

void UserDetailSheet::setSaving(bool saving) {
    m_saving = saving;
    render();
}

void UserDetailSheet::entrarSecao(PixFichaSecao secao) {
    m_secaoAtiva = secao;
    render();
}

void UserDetailSheet::sairSecao() {
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    m_secaoAtiva.reset();
    render();
}

QCoro::Task<> UserDetailSheet::refreshUser(bool force) {
    const QPointer<UserDetailSheet> alive(this);
    const qint64 id = userId();
    SalesLocalDataSource dataSource = m_options.dataSource;
    std::optional<QJsonObject> answer;
    try {
        auto reading = dataSource.getUsuarioPagamento(id);
        answer = co_await std::move(reading);
    } catch (...) {
        co_return;
    }
    if (!alive || !answer) {
        co_return;
    }
    const bool keep = !force && hasUnsaved();
    m_user = *answer;
    if (!keep) {
        applyRecordTexts();
        applyEnderecoFromUser();
        resetWorkingCopies();
        captureBaseline();
        m_secaoAtiva.reset();
    }
    render();
}

// ---- working-copy edits -------------------------------------------------------

void UserDetailSheet::adicionarChave(const QString &chave, const QString &tipo) {
    const bool temPrincipal = std::any_of(m_pix.cbegin(), m_pix.cend(), [](const QJsonObject &e) {
        return !fichaFlag(e, kFichaRemoved) && fichaFlag(e, FichaRec::kPrincipal);
    });
    m_pix.append(QJsonObject{{FichaRec::kId, fichaNovoIdLocal()},
                             {FichaRec::kChavePix, chave},
                             {FichaRec::kTipoChavePix, tipo},
                             {FichaRec::kPrincipal, !temPrincipal},
                             {kFichaNew, true}});
    render();
}

void UserDetailSheet::alterarChave(qint64 id, const QString &chave, const QString &tipo) {
    for (QJsonObject &e : m_pix) {
        if (asId(e.value(FichaRec::kId)) == id) {
            e.insert(FichaRec::kChavePix, chave);
            e.insert(FichaRec::kTipoChavePix, tipo);
            if (!fichaFlag(e, kFichaNew)) {
                e.insert(kFichaEdited, true);
            }
        }
    }
    render();
}

namespace {
void fichaRemoveEntry(QList<QJsonObject> &list, qint64 id) {
    if (id < 0) {
        list.removeIf([id](const QJsonObject &e) { return UserDetailSheet::asId(e.value(FichaRec::kId)) == id; });
        return;
    }
    for (QJsonObject &e : list) {
        if (UserDetailSheet::asId(e.value(FichaRec::kId)) == id) {
            e.insert(kFichaRemoved, true);
        }
    }
}

void fichaMarkPrincipal(QList<QJsonObject> &list, qint64 id) {
    for (QJsonObject &e : list) {
        const bool before = fichaFlag(e, FichaRec::kPrincipal);
        const bool now = UserDetailSheet::asId(e.value(FichaRec::kId)) == id && !fichaFlag(e, kFichaRemoved);
        e.insert(FichaRec::kPrincipal, now);
        if (!fichaFlag(e, kFichaNew) && before != now) {
            e.insert(kFichaPrincipalChanged, true);
        }
    }
}

// The id of the last saved entry that gained the main mark in this sheet.
qint64 fichaPrincipalToMark(const QList<QJsonObject> &list) {
    qint64 id = 0;
    for (const QJsonObject &e : list) {
        if (!fichaFlag(e, kFichaRemoved) && !fichaFlag(e, kFichaNew) && fichaFlag(e, FichaRec::kPrincipal) && fichaFlag(e, kFichaPrincipalChanged)) {
            id = UserDetailSheet::asId(e.value(FichaRec::kId));
        }
    }
    return id;
}

// A new entry written: it is no longer new and takes the id the service gave
// it. Returns that id when the entry is the main one (its main mark is still
// to be sent), else 0.
qint64 fichaAdotarIdSalvo(QList<QJsonObject> &list, qint64 localId, qint64 savedId) {
    qint64 principal = 0;
    for (QJsonObject &e : list) {
        if (UserDetailSheet::asId(e.value(FichaRec::kId)) != localId) {
            continue;
        }
        e.remove(kFichaNew);
        if (savedId > 0) {
            e.insert(FichaRec::kId, savedId);
        }
        if (fichaFlag(e, FichaRec::kPrincipal) && savedId > 0) {
            e.insert(kFichaPrincipalChanged, true);
            principal = savedId;
        }
    }
    return principal;
}

void fichaClearPrincipalChanged(QList<QJsonObject> &list) {
    for (QJsonObject &e : list) {
        e.remove(kFichaPrincipalChanged);
    }
}
}  // namespace

void UserDetailSheet::removerChave(qint64 id) {
    fichaRemoveEntry(m_pix, id);
    render();
}

void UserDetailSheet::definirChavePrincipal(qint64 id) {
    fichaMarkPrincipal(m_pix, id);
    render();
}

void UserDetailSheet::adicionarConta(const QJsonObject &conta) {
    const bool temPrincipal = std::any_of(m_contas.cbegin(), m_contas.cend(), [](const QJsonObject &e) {
        return !fichaFlag(e, kFichaRemoved) && fichaFlag(e, FichaRec::kPrincipal);
    });
    m_contas.append(QJsonObject{{FichaRec::kId, fichaNovoIdLocal()},
                                {FichaRec::kAgencia, conta.value(FichaRec::kAgencia)},
                                {FichaRec::kConta, conta.value(FichaRec::kConta)},
                                {FichaRec::kBancoNome, conta.value(FichaRec::kBancoNome)},
                                {FichaRec::kBancoCodigo, conta.value(FichaRec::kBancoCodigo)},
                                {FichaRec::kTipoConta, conta.value(FichaRec::kTipoConta)},
                                {FichaRec::kPrincipal, !temPrincipal},
                                {kFichaNew, true}});
    render();
}

void UserDetailSheet::removerConta(qint64 id) {
    fichaRemoveEntry(m_contas, id);
    render();
}

void UserDetailSheet::definirContaPrincipal(qint64 id) {
    fichaMarkPrincipal(m_contas, id);
    render();
}

void UserDetailSheet::adicionarDocumento(DocumentoPendente documento) {
    m_documentosPendentes.append(std::move(documento));
    render();
}

void UserDetailSheet::trocarDocumentoPendente(int index, DocumentoPendente documento) {
    if (index >= 0 && index < m_documentosPendentes.size()) {
        m_documentosPendentes[index] = std::move(documento);
    }
    render();
}

void UserDetailSheet::trocarDocumentoSalvo(qint64 id, DocumentoPendente documento) {
    if (id <= 0) {
        return;
    }
    if (!m_documentosExcluir.contains(id)) {
        m_documentosExcluir.append(id);
    }
    m_documentosPendentes.append(std::move(documento));
    snack(UserDetailSheetTexts::kDocumentoSeraTrocado);
    render();
}

void UserDetailSheet::excluirDocumentoSalvo(qint64 id) {
    if (id > 0 && !m_documentosExcluir.contains(id)) {
        m_documentosExcluir.append(id);
    }
    render();
}

void UserDetailSheet::descartarDocumentoPendente(int index) {
    if (index >= 0 && index < m_documentosPendentes.size()) {
        m_documentosPendentes.removeAt(index);
    }
    render();
}

void UserDetailSheet::escolherFoto(QByteArray bytes, QString name) {
    m_novaFoto = std::move(bytes);
    m_novaFotoNome = name.trimmed().isEmpty() ? QStringLiteral("foto.jpg") : name;
    m_removerFoto = false;
    render();
}

void UserDetailSheet::descartarFoto() {
    m_novaFoto.reset();
    m_removerFoto = m_user.value(FichaRec::kTemFoto).toBool(false) || !FichaRec::text(m_user, FichaRec::kFotoUrl).trimmed().isEmpty();
    render();
}

// ---- saving ---------------------------------------------------------------------

QCoro::Task<bool> UserDetailSheet::saveAll() {
    if (m_saving) {
        co_return false;  // one run at a time
    }
    if (!hasUnsaved()) {
        snack(UserDetailSheetTexts::kNadaParaSalvar);
        co_return false;
    }
    const QPointer<UserDetailSheet> alive(this);
    setSaving(true);
    bool done = false;
    try {
        auto running = runSteps();
        done = co_await std::move(running);
    } catch (...) {
        if (alive) {
            setSaving(false);
        }
        throw;
    }
    if (!alive) {
        co_return false;
    }
    if (!done) {
        setSaving(false);
        co_return false;
    }
    if (m_options.onChanged) {
        m_options.onChanged();
    }
    if (!alive) {
        co_return false;
    }
    auto refreshing = refreshUser(true);
    co_await std::move(refreshing);
    if (!alive) {
        co_return false;
    }
    QuarvDialogOptions dialogOptions;
    dialogOptions.message = UserDetailSheetTexts::kCadastroSalvo;
    dialogOptions.actions = QList<QuarvDialogAction>{
        QuarvDialogAction{.label = UserDetailSheetTexts::kOk, .value = true, .primary = true, .destructive = false}};
    auto confirming = showQuarvDialog(this, UserDetailSheetTexts::kCadastroSalvoTitle, QuarvDialogType::success,
                                      std::move(dialogOptions));
    co_await std::move(confirming);
    if (!alive) {
        co_return false;
    }
    setSaving(false);
    co_return true;
}

QCoro::Task<bool> UserDetailSheet::runSteps() {
    const QPointer<UserDetailSheet> alive(this);
    bool dadosSalvos = false;
    if (dadosDirty()) {
        auto step = saveUser();
        const bool ok = co_await std::move(step);
        if (!ok || !alive) {
            co_return false;
        }
        dadosSalvos = true;
    }
    if (enderecoDirty()) {
        auto step = saveEndereco();
        const bool ok = co_await std::move(step);
        if (!alive) {
            co_return false;
        }
        if (!ok) {
            if (dadosSalvos) {
                snack(UserDetailSheetTexts::kDadosSalvosEnderecoFalhou, true);
            }
            co_return false;
        }
    }
    if (pixDirty()) {
        auto step = persistEntries(false);
        const bool ok = co_await std::move(step);
        if (!ok || !alive) {
            co_return false;
        }
    }
    if (contaDirty()) {
        auto step = persistEntries(true);
        const bool ok = co_await std::move(step);
        if (!ok || !alive) {
            co_return false;
        }
    }
    if (m_novaFoto.has_value() || m_removerFoto) {
        auto step = persistFoto();
        const bool ok = co_await std::move(step);
        if (!ok || !alive) {
            co_return false;
        }
    }
    if (docsDirty()) {
        auto step = persistDocumentos();
        const bool ok = co_await std::move(step);
        if (!ok || !alive) {
            co_return false;
        }
    }
    co_return true;
}

QCoro::Task<> UserDetailSheet::onFooterSave() {
    const QPointer<UserDetailSheet> alive(this);
    auto saving = saveAll();
    const bool saved = co_await std::move(saving);
    if (!saved || !alive) {
        co_return;
    }
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    if (m_scope) {
        auto leaving = m_scope->maybeLeave();
        co_await std::move(leaving);
    }
}

QCoro::Task<bool> UserDetailSheet::saveUser() {
    const QPointer<UserDetailSheet> alive(this);
    const QString documento = m_cpfCtrl->text();
    const QString telefoneTexto = m_telefoneCtrl->text();
    const QString storedName = FichaRec::text(m_user, FichaRec::kNomeCompleto);
    QString nome = PaymentBeneficiaryRules::normalizeNameForSave(
        isValidCnpj(documento) && !storedName.isEmpty() ? storedName : m_nomeCtrl->text());

    std::optional<QString> problem = PaymentBeneficiaryRules::validateHolderNameForDocument(documento, nome);
    if (!problem) {
        problem = PaymentBeneficiaryRules::validateDocumentIfPresent(documento);
    }
    if (!problem) {
        problem = PaymentBeneficiaryRules::validateContactIfPresent(telefoneTexto);
    }
    if (!problem) {
        problem = PaymentBeneficiaryRules::validateAtLeastOneOfDocumentOrContact(telefoneTexto, documento);
    }
    if (problem) {
        snack(*problem, true);
        co_return false;
    }

    const bool docCompleto = PaymentBeneficiaryRules::isDocumentComplete(documento);
    const bool contatoCompleto = PaymentBeneficiaryRules::isContactComplete(telefoneTexto);
    const bool cnpj = isValidCnpj(documento);
    if (!(docCompleto && (contatoCompleto || cnpj))) {
        auto asking = confirmarAvisoDadosIncompletosProximoPagamento(this, !contatoCompleto, !docCompleto);
        const bool confirmed = co_await std::move(asking);
        if (!confirmed || !alive) {
            co_return false;
        }
    }
    QString telefone = telefoneTexto.trimmed();
    const qint64 id = userId();
    SalesLocalDataSource dataSource = m_options.dataSource;
    if (docCompleto) {
        auto preparing = prepararDocumentoBeneficiarioAntesSalvar(this, documento, dataSource, id, nome, telefone);
        const std::optional<QJsonObject> prepared = co_await std::move(preparing);
        if (!prepared || !alive) {
            co_return false;
        }
        const QString preparedName = FichaRec::text(*prepared, FichaRec::kNomeCompleto);
        if (!preparedName.isEmpty()) {
            nome = preparedName;
        }
        const QString preparedPhone = FichaRec::text(*prepared, FichaRec::kTelefone).trimmed();
        if (!preparedPhone.isEmpty()) {
            telefone = preparedPhone;
        }
        m_nomeCtrl->setText(PaymentBeneficiaryRules::normalizeNameForSave(nome));
        if (!telefone.isEmpty()) {
            m_telefoneCtrl->setText(telefone);
        }
    }
    if (nome != PaymentBeneficiaryRules::formatNameDisplay(storedName)) {
        auto confirmingName = confirmarNomeTitularPixCountdown(this, nome);
        const bool nameOk = co_await std::move(confirmingName);
        if (!nameOk || !alive) {
            co_return false;
        }
    }
    PayeeSaveRequest request{
        .document = documento.trimmed(), .editing = true, .name = nome, .contact = telefone, .usuarioId = id};
    auto saving = salvarUsuarioPagamentoComDesafio(this, std::move(request), dataSource);
    const std::optional<QJsonObject> saved = co_await std::move(saving);
    if (!alive) {
        co_return false;
    }
    if (!saved) {
        snack(UserDetailSheetTexts::kErroSalvarUsuario, true);
        co_return false;
    }
    m_user = *saved;
    captureDadosBaseline();  // written: a later save does not send it again
    co_return true;
}

QCoro::Task<bool> UserDetailSheet::saveEndereco() {
    const QPointer<UserDetailSheet> alive(this);
    const qint64 id = userId();
    if (id <= 0) {
        co_return false;
    }
    const QJsonObject body{{FichaRec::kCep, m_cepCtrl->text().trimmed()},
                           {FichaRec::kLogradouro, m_logradouroCtrl->text().trimmed()},
                           {FichaRec::kNumero, m_numeroCtrl->text().trimmed()},
                           {FichaRec::kComplemento, m_complementoCtrl->text().trimmed()},
                           {FichaRec::kBairro, m_bairroCtrl->text().trimmed()},
                           {FichaRec::kCidade, m_cidadeCtrl->text().trimmed()},
                           {FichaRec::kEstado, m_ufCtrl->text().trimmed().toUpper()},
                           {FichaRec::kReferencia, m_referenciaCtrl->text().trimmed()}};
    SalesLocalDataSource dataSource = m_options.dataSource;
    std::optional<QJsonObject> saved;
    bool failed = false;
    try {
        auto saving = dataSource.saveUsuarioPagamentoEndereco(id, body);
        saved = co_await std::move(saving);
    } catch (...) {
        failed = true;
    }
    if (!alive) {
        co_return false;
    }
    if (failed || !saved) {
        snack(UserDetailSheetTexts::kFalhaEndereco, true);
        co_return false;
    }
    m_user.insert(FichaRec::kEndereco, *saved);
    captureEnderecoBaseline();
    co_return true;
}

QCoro::Task<bool> UserDetailSheet::persistEntries(bool contas) {
    const QPointer<UserDetailSheet> alive(this);
    if (userId() < 1) {
        co_return false;
    }
    std::exception_ptr failure;
    bool ok = false;
    try {
        // Removals. An entry leaves the list once its removal was written.
        auto removing = persistRemovals(contas);
        const bool removed = co_await std::move(removing);
        if (!alive) {
            co_return false;
        }
        bool stop = !removed;
        // Changes (keys only: an account is removed and added again).
        if (!stop && !contas) {
            auto changing = persistPixChanges();
            const std::optional<bool> changed = co_await std::move(changing);
            if (!alive || !changed) {
                co_return false;
            }
            stop = !*changed;
        }
        // Additions. A written entry keeps its new id and loses `_new`; when it
        // is the main one it still waits for its main mark.
        QList<QJsonObject> &list = contas ? m_contas : m_pix;
        qint64 mainId = fichaPrincipalToMark(list);
        const QList<QJsonObject> additions = stop ? QList<QJsonObject>() : list;
        for (const QJsonObject &entry : additions) {
            if (!fichaFlag(entry, kFichaNew) || fichaFlag(entry, kFichaRemoved)) {
                continue;
            }
            auto adding = contas ? addContaEntry(entry) : addPixEntry(entry);
            const EntryAddition added = co_await std::move(adding);
            if (!alive || added.outcome == EntryAddition::cancelled) {
                co_return false;
            }
            if (added.outcome == EntryAddition::failed) {
                snack(contas ? UserDetailSheetTexts::kErroAdicionarConta : UserDetailSheetTexts::kErroAdicionarChave,
                      true);
                stop = true;
                break;
            }
            m_user = added.usuario;
            const qint64 localId = asId(entry.value(FichaRec::kId));
            if (const qint64 principal = fichaAdotarIdSalvo(list, localId, added.savedId); principal > 0) {
                mainId = principal;
            }
        }
        if (!stop) {
            auto marking = persistPrincipalMark(contas, mainId);
            const bool marked = co_await std::move(marking);
            if (!alive) {
                co_return false;
            }
            stop = !marked;
        }
        ok = !stop;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!alive) {
            co_return false;
        }
        if (isDadosPagamentoJaVinculados(failure)) {
            auto showing = exibirDialogoConflitoCadastroPagamento(this, mensagemErroCadastroPagamento(failure));
            co_await std::move(showing);
        } else {
            // The service failed or was not reached: the save failed, nothing
            // suggests a duplicate.
            snack((contas ? UserDetailSheetTexts::kFalhaSalvarContas : UserDetailSheetTexts::kFalhaSalvarChaves) +
                      QLatin1Char(' ') + userFacingError(failure),
                  true);
        }
        co_return false;
    }
    co_return ok;
}

QCoro::Task<std::optional<bool>> UserDetailSheet::persistPixChanges() {
    const QPointer<UserDetailSheet> alive(this);
    SalesLocalDataSource dataSource = m_options.dataSource;
    const QList<QJsonObject> changes = m_pix;
    for (const QJsonObject &entry : changes) {
        const qint64 id = asId(entry.value(FichaRec::kId));
        if (fichaFlag(entry, kFichaRemoved) || !fichaFlag(entry, kFichaEdited) || fichaFlag(entry, kFichaNew) || id < 1) {
            continue;
        }
        const QString chave = FichaRec::text(entry, FichaRec::kChavePix);
        const QString tipo = FichaRec::text(entry, FichaRec::kTipoChavePix);
        SalvarChavePix<std::optional<QJsonObject>> save =
            [dataSource, id, chave, tipo](bool transferir,
                                          std::optional<qint64> origem) -> QCoro::Task<std::optional<QJsonObject>> {
            SalesLocalDataSource ds = dataSource;
            SalesLocalDataSource::ChavePixInput input{
                .chavePix = chave, .tipoChavePix = tipo, .transferir = transferir, .usuarioOrigemId = origem};
            return ds.updatePixOnUsuario(id, std::move(input));
        };
        auto changing = executarSalvarChavePixComTransferencia<std::optional<QJsonObject>>(this, std::move(save));
        const ResultadoSalvarChavePix<std::optional<QJsonObject>> result = co_await std::move(changing);
        if (!alive || result.cancelado) {
            co_return std::nullopt;
        }
        if (!result.dados || !*result.dados) {
            snack(UserDetailSheetTexts::kErroAtualizarChave, true);
            co_return false;
        }
        m_user = **result.dados;
        for (QJsonObject &e : m_pix) {
            if (asId(e.value(FichaRec::kId)) == id) {
                e.remove(kFichaEdited);
            }
        }
    }
    co_return true;
}

QCoro::Task<UserDetailSheet::EntryAddition> UserDetailSheet::addPixEntry(QJsonObject entry) {
    const QPointer<UserDetailSheet> alive(this);
    SalesLocalDataSource dataSource = m_options.dataSource;
    const qint64 usuarioId = userId();
    const QString chave = FichaRec::text(entry, FichaRec::kChavePix);
    const QString tipo = FichaRec::text(entry, FichaRec::kTipoChavePix);
    SalvarChavePix<std::optional<UsuarioPagamentoPixAdicionado>> save =
        [dataSource, usuarioId, chave, tipo](
            bool transferir, std::optional<qint64> origem) -> QCoro::Task<std::optional<UsuarioPagamentoPixAdicionado>> {
        SalesLocalDataSource ds = dataSource;
        SalesLocalDataSource::ChavePixInput input{
            .chavePix = chave, .tipoChavePix = tipo, .transferir = transferir, .usuarioOrigemId = origem};
        return ds.addPixToUsuario(usuarioId, std::move(input));
    };
    auto adding =
        executarSalvarChavePixComTransferencia<std::optional<UsuarioPagamentoPixAdicionado>>(this, std::move(save));
    const ResultadoSalvarChavePix<std::optional<UsuarioPagamentoPixAdicionado>> result = co_await std::move(adding);
    if (!alive || result.cancelado) {
        co_return EntryAddition{.outcome = EntryAddition::cancelled};
    }
    if (!result.dados || !*result.dados || (*result.dados)->usuario.isEmpty()) {
        co_return EntryAddition{.outcome = EntryAddition::failed};
    }
    const UsuarioPagamentoPixAdicionado &added = **result.dados;
    co_return EntryAddition{.outcome = EntryAddition::saved, .usuario = added.usuario, .savedId = added.pixId.value_or(0)};
}

QCoro::Task<UserDetailSheet::EntryAddition> UserDetailSheet::addContaEntry(QJsonObject entry) {
    const QPointer<UserDetailSheet> alive(this);
    SalesLocalDataSource dataSource = m_options.dataSource;
    const QString agencia = FichaRec::text(entry, FichaRec::kAgencia);
    const QString conta = FichaRec::text(entry, FichaRec::kConta);
    SalesLocalDataSource::ContaBancariaInput input{.agencia = agencia,
                                                   .bancoCodigo = FichaRec::text(entry, FichaRec::kBancoCodigo),
                                                   .bancoNome = FichaRec::text(entry, FichaRec::kBancoNome),
                                                   .conta = conta,
                                                   .tipoConta = FichaRec::text(entry, FichaRec::kTipoConta)};
    auto adding = dataSource.addContaToUsuario(userId(), std::move(input));
    const std::optional<QJsonObject> answer = co_await std::move(adding);
    if (!alive) {
        co_return EntryAddition{.outcome = EntryAddition::cancelled};
    }
    if (!answer) {
        co_return EntryAddition{.outcome = EntryAddition::failed};
    }
    // The saved account is the newest one with the agency and number sent.
    qint64 savedId = 0;
    const QList<QJsonObject> saved = copyMapList(answer->value(FichaRec::kContas));
    for (auto it = saved.crbegin(); it != saved.crend(); ++it) {
        if (FichaRec::text(*it, FichaRec::kAgencia) == agencia && FichaRec::text(*it, FichaRec::kConta) == conta) {
            savedId = asId(it->value(FichaRec::kId));
            break;
        }
    }
    co_return EntryAddition{.outcome = EntryAddition::saved, .usuario = *answer, .savedId = savedId};
}

QCoro::Task<bool> UserDetailSheet::persistRemovals(bool contas) {
    const QPointer<UserDetailSheet> alive(this);
    SalesLocalDataSource dataSource = m_options.dataSource;
    const QList<QJsonObject> removals = contas ? m_contas : m_pix;
    for (const QJsonObject &entry : removals) {
        const qint64 id = asId(entry.value(FichaRec::kId));
        if (!fichaFlag(entry, kFichaRemoved) || fichaFlag(entry, kFichaNew) || id < 1) {
            continue;
        }
        std::optional<QJsonObject> answer;
        if (contas) {
            auto removing = dataSource.deleteContaFromUsuario(id);
            answer = co_await std::move(removing);
        } else {
            auto removing = dataSource.deletePixFromUsuario(id);
            answer = co_await std::move(removing);
        }
        if (!alive) {
            co_return false;
        }
        if (!answer) {
            snack(contas ? UserDetailSheetTexts::kErroRemoverConta : UserDetailSheetTexts::kErroRemoverChave, true);
            co_return false;
        }
        m_user = *answer;
        (contas ? m_contas : m_pix).removeIf([id](const QJsonObject &e) {
            return asId(e.value(FichaRec::kId)) == id && fichaFlag(e, kFichaRemoved);
        });
    }
    co_return true;
}

QCoro::Task<bool> UserDetailSheet::persistPrincipalMark(bool contas, qint64 mainId) {
    const QPointer<UserDetailSheet> alive(this);
    if (mainId <= 0) {
        fichaClearPrincipalChanged(contas ? m_contas : m_pix);
        co_return true;
    }
    SalesLocalDataSource dataSource = m_options.dataSource;
    std::optional<QJsonObject> answer;
    if (contas) {
        auto marking = dataSource.setContaPrincipal(mainId);
        answer = co_await std::move(marking);
    } else {
        auto marking = dataSource.setPixPrincipal(mainId);
        answer = co_await std::move(marking);
    }
    if (!alive) {
        co_return false;
    }
    if (!answer) {
        snack(contas ? UserDetailSheetTexts::kErroMarcarConta : UserDetailSheetTexts::kErroMarcarChave, true);
        co_return false;
    }
    m_user = *answer;
    fichaClearPrincipalChanged(contas ? m_contas : m_pix);
    co_return true;
}

QCoro::Task<bool> UserDetailSheet::persistFoto() {
    const QPointer<UserDetailSheet> alive(this);
    const qint64 id = userId();
    if (id <= 0) {
        co_return false;
    }
    SalesLocalDataSource dataSource = m_options.dataSource;
    const bool remover = m_removerFoto && m_user.value(FichaRec::kTemFoto).toBool(false);
    const std::optional<QByteArray> foto = m_novaFoto;
    const QString nome = m_novaFotoNome;
    bool failed = false;
    try {
        if (remover) {
            auto removing = dataSource.deleteUsuarioPagamentoFoto(id);
            co_await std::move(removing);
            if (!alive) {
                co_return false;
            }
            m_removerFoto = false;
        }
        if (foto) {
            auto uploading = dataSource.uploadUsuarioPagamentoFoto(id, *foto, nome);
            const bool sent = co_await std::move(uploading);
            if (!alive) {
                co_return false;
            }
            if (sent) {
                m_novaFoto.reset();
            } else {
                failed = true;
            }
        }
    } catch (...) {
        failed = true;
    }
    if (!alive) {
        co_return false;
    }
    if (failed) {
        snack(UserDetailSheetTexts::kFalhaFoto, true);
        co_return false;
    }
    m_removerFoto = false;
    co_return true;
}

QCoro::Task<bool> UserDetailSheet::persistDocumentos() {
    const QPointer<UserDetailSheet> alive(this);
    const qint64 usuarioId = userId();
    if (usuarioId <= 0) {
        co_return false;
    }
    SalesLocalDataSource dataSource = m_options.dataSource;
    std::exception_ptr failure;
    try {
        const QList<qint64> excluir = m_documentosExcluir;
        for (const qint64 docId : excluir) {
            auto removing = dataSource.deleteUsuarioPagamentoDocumento(docId);
            const bool removed = co_await std::move(removing);
            if (!alive) {
                co_return false;
            }
            if (!removed) {
                snack(UserDetailSheetTexts::kFalhaExcluirDocumento, true);
                co_return false;
            }
            m_documentosExcluir.removeAll(docId);
            m_documentos.removeIf([docId](const QJsonObject &d) { return asId(d.value(FichaRec::kId)) == docId; });
        }
        while (!m_documentosPendentes.isEmpty()) {
            const DocumentoPendente doc = m_documentosPendentes.first();
            auto uploading = dataSource.uploadUsuarioPagamentoDocumento(usuarioId, doc.bytes, doc.name, doc.mime);
            const std::optional<QJsonObject> answer = co_await std::move(uploading);
            if (!alive) {
                co_return false;
            }
            if (!answer) {
                snack(UserDetailSheetTexts::kFalhaEnviarDocumento, true);
                co_return false;
            }
            m_documentosPendentes.removeFirst();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!alive) {
            co_return false;
        }
        snack(fichaFailureStatus(failure) == 403 ? UserDetailSheetTexts::kSemPermissaoDocumentos
                                            : UserDetailSheetTexts::kFalhaEnviarDocumento,
              true);
        render();
        co_return false;
    }
    co_return true;
}

// ---- drawing --------------------------------------------------------------------

namespace {

void fichaClearLayout(QLayout *layout) {
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();  // a pressed button may be the one being replaced
        } else if (QLayout *inner = item->layout()) {
            fichaClearLayout(inner);
        }
        delete item;
    }
}

QPushButton *fichaButton(const QString &text, QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QWidget *fichaFieldWithLabel(const QString &label, QLineEdit *field, QLabel **labelOut = nullptr) {
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QLabel *caption = fichaLabel(label, box, 12);
    layout->addWidget(caption);
    layout->addWidget(field);
    if (labelOut) {
        *labelOut = caption;
    }
    return box;
}

}  // namespace

QWidget *UserDetailSheet::fichaCard(const QString &title, const QString &hint, PixFichaSecao secao, QLayout *body,
                                    QWidget *badge) {
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("fichaCard"));
    card->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    auto *header = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->addWidget(fichaLabel(title, card, 15, true));
    texts->addWidget(fichaLabel(hint, card, 12));
    header->addLayout(texts, 1);
    if (badge) {
        badge->setParent(card);
        header->addWidget(badge);
    }
    QPushButton *action = fichaButton(UserDetailSheetTexts::kEditar, card);
    action->setObjectName(QStringLiteral("fichaSecaoAcao"));
    connect(action, &QPushButton::clicked, this, [this, secao] {
        if (m_secaoAtiva == secao) {
            sairSecao();
        } else {
            entrarSecao(secao);
        }
    });
    header->addWidget(action);
    layout->addLayout(header);
    layout->addLayout(body);
    m_cards.at(static_cast<size_t>(secao)) = card;
    m_secaoButtons.at(static_cast<size_t>(secao)) = action;
    return card;
}

void UserDetailSheet::buildFrame() {
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(12, 10, 12, 10);
    auto *back = new QToolButton(this);
    back->setText(QStringLiteral("←"));
    back->setObjectName(QStringLiteral("userDetailBack"));
    connect(back, &QToolButton::clicked, this, [this] { spawn(leave()); });
    bar->addWidget(back);
    auto *titles = new QVBoxLayout;
    const AppColors &colors = AppColors::current();
    QLabel *title = fichaLabel(UserDetailSheetTexts::kTitle, this, 18, true);
    title->setObjectName(QStringLiteral("userDetailTitle"));
    fichaLabelColor(title, colors.onSurface);
    titles->addWidget(title);
    QLabel *subtitle = fichaLabel(UserDetailSheetTexts::kSubtitle, this, 12);
    subtitle->setObjectName(QStringLiteral("userDetailSubtitle"));
    fichaLabelColor(subtitle, colors.onSurfaceVariant);
    titles->addWidget(subtitle);
    bar->addLayout(titles, 1);
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setObjectName(QStringLiteral("userDetailClose"));
    connect(close, &QToolButton::clicked, this, [this] { spawn(leave()); });
    bar->addWidget(close);
    root->addLayout(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 8, 16, 16);
    bodyLayout->setSpacing(12);
    m_avisoHost = new QVBoxLayout;
    bodyLayout->addLayout(m_avisoHost);

    // Personal data.
    const bool cnpj = storedDocumentIsCnpj();
    m_nomeField = new QLineEdit;
    m_nomeField->setObjectName(QStringLiteral("fichaNome"));
    TextInputFormatting::attach(m_nomeField, TextInputFormatting::Formatter(&UpperCaseTextFormatter::formatEditUpdate));
    TextController::bind(m_nomeField, m_nomeCtrl);
    m_documentoField = new QLineEdit;
    m_documentoField->setObjectName(QStringLiteral("fichaDocumento"));
    if (!cnpj) {
        TextInputFormatting::attach(m_documentoField, fichaMask(PaymentMaskFormatter::documentField()));
    }
    TextController::bind(m_documentoField, m_cpfCtrl);
    m_telefoneField = new QLineEdit;
    m_telefoneField->setObjectName(QStringLiteral("fichaTelefone"));
    m_telefoneField->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    TextInputFormatting::attach(m_telefoneField, fichaMask(PaymentMaskFormatter::phoneField()));
    TextController::bind(m_telefoneField, m_telefoneCtrl);

    const QScreen *screen = this->screen();
    const QSize available = screen ? screen->availableSize() : QSize(1280, 800);
    const bool wide = std::min(available.width(), available.height()) >= 600 &&
                      (m_options.dialogMode || available.width() >= 900);

    auto *dados = new QVBoxLayout;
    dados->addWidget(fichaFieldWithLabel(UserDetailSheetTexts::kNome, m_nomeField));
    QBoxLayout *docRow = wide ? static_cast<QBoxLayout *>(new QHBoxLayout) : new QVBoxLayout;
    docRow->addWidget(fichaFieldWithLabel(UserDetailSheetTexts::kDocumento, m_documentoField), 1);
    docRow->addWidget(fichaFieldWithLabel(cnpj ? UserDetailSheetTexts::kContato : UserDetailSheetTexts::kTelefone,
                                     m_telefoneField, &m_telefoneLabel),
                      1);
    dados->addLayout(docRow);
    m_fotoHost = new QVBoxLayout;
    dados->addLayout(m_fotoHost);
    QWidget *dadosCard =
        fichaCard(UserDetailSheetTexts::kDados, UserDetailSheetTexts::kDadosHint, PixFichaSecao::dados, dados);

    auto *endereco = new QVBoxLayout;
    m_enderecoFields = new EnderecoFormFields(EnderecoControllers{.cep = m_cepCtrl,
                                                                  .logradouro = m_logradouroCtrl,
                                                                  .numero = m_numeroCtrl,
                                                                  .complemento = m_complementoCtrl,
                                                                  .bairro = m_bairroCtrl,
                                                                  .cidade = m_cidadeCtrl,
                                                                  .uf = m_ufCtrl,
                                                                  .referencia = m_referenciaCtrl},
                                              {}, true);
    endereco->addWidget(m_enderecoFields);
    m_enderecoBadge = fichaLabel(UserDetailSheetTexts::kEnderecoValidado, nullptr, 12, true);
    m_enderecoBadge->setWordWrap(false);
    m_enderecoBadge->setStyleSheet(QStringLiteral("color: #2e7d32;"));
    QWidget *enderecoCard = fichaCard(UserDetailSheetTexts::kEndereco, UserDetailSheetTexts::kEnderecoHint,
                                      PixFichaSecao::endereco, endereco, m_enderecoBadge);
    for (TextController *ctrl : {m_cepCtrl, m_logradouroCtrl, m_numeroCtrl, m_bairroCtrl, m_cidadeCtrl, m_ufCtrl}) {
        connect(ctrl, &TextController::textChanged, this,
                [this] { m_enderecoBadge->setVisible(enderecoValidado()); });
    }

    m_pagamentoHost = new QVBoxLayout;
    QWidget *pagamentoCard = fichaCard(UserDetailSheetTexts::kPagamento, UserDetailSheetTexts::kPagamentoHint,
                                       PixFichaSecao::pagamento, m_pagamentoHost);
    m_documentosHost = new QVBoxLayout;
    QWidget *documentosCard =
        fichaCard(UserDetailSheetTexts::kDocumentosTitle,
                  fichaPodeVerDocumentos() ? UserDetailSheetTexts::kDocumentosHintVer
                                      : UserDetailSheetTexts::kDocumentosHintSemVer,
                  PixFichaSecao::documentos, m_documentosHost);

    if (wide) {
        auto *columns = new QHBoxLayout;
        auto *left = new QVBoxLayout;
        left->addWidget(dadosCard);
        left->addWidget(pagamentoCard);
        left->addStretch(1);
        auto *right = new QVBoxLayout;
        right->addWidget(enderecoCard);
        right->addStretch(1);
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);
        bodyLayout->addLayout(columns);
    } else {
        bodyLayout->addWidget(dadosCard);
        bodyLayout->addWidget(enderecoCard);
        bodyLayout->addWidget(pagamentoCard);
    }
    bodyLayout->addWidget(documentosCard);
    bodyLayout->addStretch(1);
    scroll->setWidget(body);
    root->addWidget(scroll, 1);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 10, 16, 12);
    m_cancelButton = fichaButton(UserDetailSheetTexts::kCancelar, this);
    m_cancelButton->setObjectName(QStringLiteral("userDetailCancel"));
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { spawn(leave()); });
    footer->addWidget(m_cancelButton);
    footer->addStretch(1);
    m_saveButton = fichaButton(UserDetailSheetTexts::kSalvar, this);
    m_saveButton->setObjectName(QStringLiteral("userDetailSave"));
    connect(m_saveButton, &QPushButton::clicked, this, [this] { spawn(onFooterSave()); });
    footer->addWidget(m_saveButton);
    root->addLayout(footer);
}

QCoro::Task<> UserDetailSheet::leave() {
    const QPointer<QuarvUnsavedPopScope> scope = m_scope;
    if (scope) {
        auto leaving = scope->maybeLeave();
        co_await std::move(leaving);
    }
}

void UserDetailSheet::render() {
    if (!m_saveButton) {
        return;  // still building
    }
    const bool cnpj = storedDocumentIsCnpj();
    const bool dados = m_secaoAtiva == PixFichaSecao::dados;
    m_nomeField->setReadOnly(cnpj || !dados);
    m_documentoField->setReadOnly(cnpj || !dados);
    m_telefoneField->setReadOnly(!dados);
    m_telefoneLabel->setText(cnpj ? UserDetailSheetTexts::kContato : UserDetailSheetTexts::kTelefone);
    m_enderecoFields->setReadOnly(m_secaoAtiva != PixFichaSecao::endereco);
    m_enderecoBadge->setVisible(enderecoValidado());

    for (size_t i = 0; i < m_cards.size(); ++i) {
        const auto secao = static_cast<PixFichaSecao>(i);
        QPushButton *action = m_secaoButtons.at(i);
        action->setText(m_secaoAtiva == secao ? UserDetailSheetTexts::kSair : UserDetailSheetTexts::kEditar);
        action->setToolTip(m_secaoAtiva == secao ? QString() : UserDetailSheetTexts::kEditar);
        action->setEnabled(!m_saving);
        const bool blurred = m_secaoAtiva.has_value() && m_secaoAtiva != secao;
        QWidget *card = m_cards.at(i);
        card->setEnabled(!blurred);
        if (blurred) {
            auto *fade = new QGraphicsOpacityEffect(card);
            fade->setOpacity(0.4);
            card->setGraphicsEffect(fade);
        } else {
            card->setGraphicsEffect(nullptr);
        }
    }

    fichaClearLayout(m_avisoHost);
    if (formatCpfOrCnpjDisplay(FichaRec::text(m_user, FichaRec::kCpfCnpj)).isEmpty()) {
        auto *aviso = new QFrame;
        aviso->setObjectName(QStringLiteral("fichaAvisoSemDocumento"));
        aviso->setFrameShape(QFrame::StyledPanel);
        auto *layout = new QVBoxLayout(aviso);
        layout->addWidget(fichaLabel(UserDetailSheetTexts::kSemDocumento, aviso, 14, true));
        layout->addWidget(fichaLabel(UserDetailSheetTexts::kCadastroIncompleto, aviso, 12));
        m_avisoHost->addWidget(aviso);
    }
    fillFoto();
    fillPagamento();
    fillDocumentos();

    m_saveButton->setText(m_saving ? UserDetailSheetTexts::kSalvando : UserDetailSheetTexts::kSalvar);
    m_saveButton->setEnabled(!m_saving);
    m_cancelButton->setEnabled(!m_saving);
}

void UserDetailSheet::fillFoto() {
    fichaClearLayout(m_fotoHost);
    const bool dados = m_secaoAtiva == PixFichaSecao::dados;
    const QString fotoUrl = FichaRec::text(m_user, FichaRec::kFotoUrl).trimmed();
    const bool stored = m_user.value(FichaRec::kTemFoto).toBool(false) || !fotoUrl.isEmpty();
    const bool attached = (m_novaFoto.has_value() || stored) && !m_removerFoto;
    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("fichaFotoBloco"));
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->addWidget(fichaLabel(UserDetailSheetTexts::kFotoTitle, block, 13, true));
    layout->addWidget(fichaLabel(UserDetailSheetTexts::kFotoHint, block, 12));
    auto *row = new QHBoxLayout;
    if (dados) {
        QPushButton *pick = fichaButton(UserDetailSheetTexts::kFotoButton, block);
        pick->setEnabled(!m_saving);
        connect(pick, &QPushButton::clicked, this, [this] { spawn(pickFoto()); });
        row->addWidget(pick);
        row->addSpacing(12);
    }
    if (!m_novaFoto) {
        UsuarioPagamentoAvatar::Config avatar;
        avatar.usuarioId = userId();
        avatar.nome = PaymentBeneficiaryRules::formatNameDisplay(FichaRec::text(m_user, FichaRec::kNomeCompleto));
        avatar.temFoto = stored && !m_removerFoto;
        avatar.fotoUrl = fotoUrl;
        avatar.radius = 24;
        avatar.hoverPreview = false;
        row->addWidget(new UsuarioPagamentoAvatar(std::move(avatar), block));
    } else {
        auto *thumb = new QLabel(block);
        thumb->setObjectName(QStringLiteral("fichaFotoNova"));
        QPixmap pixmap;
        pixmap.loadFromData(*m_novaFoto);
        if (!pixmap.isNull()) {
            thumb->setPixmap(pixmap.scaled(72, 48, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                                 .copy(0, 0, 72, 48));
        }
        thumb->setFixedSize(72, 48);
        row->addWidget(thumb);
    }
    if (attached) {
        QLabel *ok = fichaLabel(UserDetailSheetTexts::kImagemAnexada, block, 12);
        ok->setStyleSheet(QStringLiteral("color: #2e7d32;"));
        row->addWidget(ok);
    }
    if (dados) {
        QPushButton *remove = fichaButton(UserDetailSheetTexts::kRemover, block);
        remove->setEnabled(!m_saving);
        connect(remove, &QPushButton::clicked, this, [this] { descartarFoto(); });
        row->addWidget(remove);
    }
    row->addStretch(1);
    layout->addLayout(row);
    if (m_removerFoto) {
        layout->addWidget(fichaLabel(UserDetailSheetTexts::kFotoSeraRemovida, block, 12));
    }
    m_fotoHost->addWidget(block);
}

QWidget *UserDetailSheet::pixTile(const QJsonObject &entry) {
    auto *tile = new QFrame;
    tile->setObjectName(QStringLiteral("fichaPixTile"));
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(8, 4, 8, 4);
    const QString tipo = FichaRec::text(entry, FichaRec::kTipoChavePix).trimmed();
    row->addWidget(fichaLabel(QStringLiteral("PIX  ") + FichaRec::text(entry, FichaRec::kChavePix), tile, 13, true), 1);
    row->addWidget(fichaLabel(tipo.toUpper(), tile, 12));
    const bool principal = fichaFlag(entry, FichaRec::kPrincipal);
    if (principal) {
        row->addWidget(fichaLabel(UserDetailSheetTexts::kPrincipal, tile, 12, true));
    }
    if (m_secaoAtiva == PixFichaSecao::pagamento) {
        const qint64 id = asId(entry.value(FichaRec::kId));
        auto *menuButton = new QToolButton(tile);
        menuButton->setText(QStringLiteral("⋮"));
        menuButton->setToolTip(UserDetailSheetTexts::kOpcoesChave);
        menuButton->setPopupMode(QToolButton::InstantPopup);
        auto *menu = new QMenu(menuButton);
        if (!principal) {
            menu->addAction(UserDetailSheetTexts::kDefinirPrincipal, this, [this, id] { definirChavePrincipal(id); });
        }
        const QString lower = tipo.toLower();
        if (lower != QStringLiteral("cpf") && lower != QStringLiteral("cnpj")) {
            menu->addAction(UserDetailSheetTexts::kEditarChave, this, [this, entry] { spawn(editPix(entry)); });
        }
        menu->addAction(UserDetailSheetTexts::kRemoverChave, this, [this, id] { spawn(deletePix(id)); });
        menuButton->setMenu(menu);
        row->addWidget(menuButton);
    }
    return tile;
}

QWidget *UserDetailSheet::contaTile(const QJsonObject &entry) {
    auto *tile = new QFrame;
    tile->setObjectName(QStringLiteral("fichaContaTile"));
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(8, 4, 8, 4);
    const QString banco = entry.contains(FichaRec::kBancoNome) && !entry.value(FichaRec::kBancoNome).isNull()
                              ? FichaRec::text(entry, FichaRec::kBancoNome)
                              : QStringLiteral("Banco");
    row->addWidget(fichaLabel(banco + QStringLiteral(" · Ag ") + FichaRec::text(entry, FichaRec::kAgencia) +
                                  QStringLiteral(" · Conta ") + FichaRec::text(entry, FichaRec::kConta),
                              tile, 13),
                   1);
    const bool principal = fichaFlag(entry, FichaRec::kPrincipal);
    if (principal) {
        row->addWidget(fichaLabel(UserDetailSheetTexts::kPrincipal, tile, 12, true));
    }
    if (m_secaoAtiva == PixFichaSecao::pagamento) {
        const qint64 id = asId(entry.value(FichaRec::kId));
        auto *star = new QToolButton(tile);
        star->setText(principal ? QStringLiteral("★") : QStringLiteral("☆"));
        star->setToolTip(principal ? UserDetailSheetTexts::kContaPrincipal : UserDetailSheetTexts::kMarcarPrincipal);
        star->setEnabled(!principal);
        connect(star, &QToolButton::clicked, this, [this, id] { definirContaPrincipal(id); });
        row->addWidget(star);
        auto *remove = new QToolButton(tile);
        remove->setObjectName(QStringLiteral("fichaRemoverConta"));
        remove->setIcon(QuarvIcon(QuarvGlyph::deleteForever).toQIcon(18, AppColors::current().error));
        remove->setIconSize(QSize(18, 18));
        remove->setAccessibleName(UserDetailSheetTexts::kRemoverConta);
        remove->setToolTip(UserDetailSheetTexts::kRemoverConta);
        connect(remove, &QToolButton::clicked, this, [this, id] { spawn(deleteConta(id)); });
        row->addWidget(remove);
    }
    return tile;
}

void UserDetailSheet::fillPagamento() {
    fichaClearLayout(m_pagamentoHost);
    const bool editing = m_secaoAtiva == PixFichaSecao::pagamento;
    m_pagamentoHost->addWidget(fichaLabel(UserDetailSheetTexts::kChavesPix, nullptr, 13, true));
    bool anyPix = false;
    for (const QJsonObject &entry : std::as_const(m_pix)) {
        if (!fichaFlag(entry, kFichaRemoved)) {
            m_pagamentoHost->addWidget(pixTile(entry));
            anyPix = true;
        }
    }
    if (!anyPix) {
        m_pagamentoHost->addWidget(fichaLabel(UserDetailSheetTexts::kSemChaves, nullptr, 12));
    }
    if (editing) {
        QPushButton *add = fichaButton(UserDetailSheetTexts::kAdicionarChave, nullptr);
        add->setObjectName(QStringLiteral("fichaAdicionarChave"));
        add->setEnabled(!m_saving);
        connect(add, &QPushButton::clicked, this, [this] { spawn(addPix()); });
        m_pagamentoHost->addWidget(add);
    }
    m_pagamentoHost->addWidget(fichaLabel(UserDetailSheetTexts::kContas, nullptr, 13, true));
    bool anyConta = false;
    for (const QJsonObject &entry : std::as_const(m_contas)) {
        if (!fichaFlag(entry, kFichaRemoved)) {
            m_pagamentoHost->addWidget(contaTile(entry));
            anyConta = true;
        }
    }
    if (!anyConta) {
        m_pagamentoHost->addWidget(fichaLabel(UserDetailSheetTexts::kSemContas, nullptr, 12));
    }
    if (editing) {
        QPushButton *add = fichaButton(UserDetailSheetTexts::kAdicionarConta, nullptr);
        add->setObjectName(QStringLiteral("fichaAdicionarConta"));
        add->setEnabled(!m_saving);
        connect(add, &QPushButton::clicked, this, [this] { spawn(addConta()); });
        m_pagamentoHost->addWidget(add);
    }
}

void UserDetailSheet::fillDocumentos() {
    fichaClearLayout(m_documentosHost);
    const bool editing = m_secaoAtiva == PixFichaSecao::documentos;
    const bool podeVer = fichaPodeVerDocumentos();
    bool anyRow = false;
    if (!podeVer && !editing) {
        const QJsonValue count = m_user.value(FichaRec::kDocumentosCount);
        if (count.toDouble(0) > 0) {
            m_documentosHost->addWidget(
                fichaLabel(FichaRec::text(m_user, FichaRec::kDocumentosCount) + UserDetailSheetTexts::kDocumentosCadastrados,
                           nullptr, 12));
        }
    } else {
        for (const QJsonObject &doc : std::as_const(m_documentos)) {
            const qint64 id = asId(QJsonValue(FichaRec::text(doc, FichaRec::kId)));
            if (id > 0 && m_documentosExcluir.contains(id)) {
                continue;
            }
            anyRow = true;
            auto *rowBox = new QFrame;
            rowBox->setObjectName(QStringLiteral("fichaDocumentoSalvo"));
            rowBox->setFrameShape(QFrame::StyledPanel);
            auto *layout = new QVBoxLayout(rowBox);
            const QString nome = doc.contains(QStringLiteral("nome_original"))
                                     ? FichaRec::text(doc, QStringLiteral("nome_original"))
                                     : QStringLiteral("documento");
            auto *title = new QHBoxLayout;
            title->addWidget(fichaLabel(nome, rowBox, 13), 1);
            auto *shield = new QLabel(rowBox);
            shield->setObjectName(QStringLiteral("fichaDocumentoProtegido"));
            shield->setPixmap(QuarvIcon(QuarvGlyph::safety).pixmap(16, QColor(0x2e, 0x7d, 0x32), devicePixelRatioF()));
            title->addWidget(shield);
            layout->addLayout(title);
            layout->addWidget(fichaLabel(UserDetailSheetTexts::kCriptografado, rowBox, 11));
            auto *buttons = new QHBoxLayout;
            if (podeVer) {
                QPushButton *ver = fichaButton(UserDetailSheetTexts::kVer, rowBox);
                connect(ver, &QPushButton::clicked, this, [this, doc] { spawn(abrirDocumento(doc)); });
                buttons->addWidget(ver);
            }
            if (editing) {
                QPushButton *editar = fichaButton(UserDetailSheetTexts::kEditar, rowBox);
                editar->setEnabled(!m_saving && id > 0);
                connect(editar, &QPushButton::clicked, this, [this, id] { spawn(pickTrocaSalvo(id)); });
                buttons->addWidget(editar);
                QPushButton *excluir = fichaButton(UserDetailSheetTexts::kExcluir, rowBox);
                excluir->setEnabled(!m_saving && id > 0);
                connect(excluir, &QPushButton::clicked, this, [this, id] { spawn(confirmExcluirDocumento(id)); });
                buttons->addWidget(excluir);
            }
            buttons->addStretch(1);
            layout->addLayout(buttons);
            m_documentosHost->addWidget(rowBox);
        }
    }
    for (int i = 0; i < m_documentosPendentes.size(); ++i) {
        anyRow = true;
        auto *rowBox = new QFrame;
        rowBox->setObjectName(QStringLiteral("fichaDocumentoPendente"));
        rowBox->setFrameShape(QFrame::StyledPanel);
        auto *layout = new QHBoxLayout(rowBox);
        layout->addWidget(
            fichaLabel(m_documentosPendentes.at(i).name + UserDetailSheetTexts::kSeraEnviado, rowBox, 13), 1);
        if (editing) {
            QPushButton *editar = fichaButton(UserDetailSheetTexts::kEditar, rowBox);
            editar->setEnabled(!m_saving);
            connect(editar, &QPushButton::clicked, this, [this, i] { spawn(pickTrocaPendente(i)); });
            layout->addWidget(editar);
            QPushButton *excluir = fichaButton(UserDetailSheetTexts::kExcluir, rowBox);
            excluir->setEnabled(!m_saving);
            connect(excluir, &QPushButton::clicked, this, [this, i] { descartarDocumentoPendente(i); });
            layout->addWidget(excluir);
        }
        m_documentosHost->addWidget(rowBox);
    }
    if ((podeVer || editing) && !anyRow) {
        m_documentosHost->addWidget(fichaLabel(UserDetailSheetTexts::kNenhumDocumento, nullptr, 12));
    }
    if (editing) {
        QPushButton *enviar = fichaButton(UserDetailSheetTexts::kEnviarDocumento, nullptr);
        enviar->setObjectName(QStringLiteral("fichaEnviarDocumento"));
        enviar->setEnabled(!m_saving);
        connect(enviar, &QPushButton::clicked, this, [this] { spawn(pickDocumento()); });
        m_documentosHost->addWidget(enviar);
    }
}

// ---- the cards' dialogs -------------------------------------------------------------

QCoro::Task<> UserDetailSheet::addPix() {
    const QPointer<UserDetailSheet> alive(this);
    PixFormDialog::Args args{.documentoCadastro = normalizeCpfOrCnpj(FichaRec::text(m_user, FichaRec::kCpfCnpj)),
                             .telefoneCadastro = FichaRec::text(m_user, FichaRec::kTelefone),
                             .usuarioPagamentoId = userId(),
                             .dataSource = m_options.dataSource,
                             .editando = false,
                             .chaveAtual = std::nullopt,
                             .tipoChaveAtual = std::nullopt};
    auto showing = showPixFormDialog(this, std::move(args));
    const std::optional<QJsonObject> result = co_await std::move(showing);
    if (!result || !alive) {
        co_return;
    }
    if (result->value(QStringLiteral("saved")).toBool(false)) {
        const QJsonValue usuario = result->value(QStringLiteral("usuario"));
        if (usuario.isObject() && !pixDirty() && !contaDirty()) {
            m_user = usuario.toObject();
            m_pix = copyMapList(m_user.value(FichaRec::kPix));
            render();
            if (m_options.onChanged) {
                m_options.onChanged();
            }
            if (!alive) {
                co_return;
            }
        }
        snack(UserDetailSheetTexts::kChaveQrRecebida);
        co_return;
    }
    adicionarChave(FichaRec::text(*result, FichaRec::kChavePix), FichaRec::text(*result, FichaRec::kTipoChavePix));
}

QCoro::Task<> UserDetailSheet::editPix(QJsonObject entry) {
    const QPointer<UserDetailSheet> alive(this);
    const QString tipo = FichaRec::text(entry, FichaRec::kTipoChavePix).trimmed().toLower();
    if (tipo == QStringLiteral("cpf") || tipo == QStringLiteral("cnpj")) {
        snack(UserDetailSheetTexts::kChaveDocNaoEditavel, true);
        co_return;
    }
    const qint64 id = asId(entry.value(FichaRec::kId));
    if (id == 0) {
        co_return;
    }
    PixFormDialog::Args args{.documentoCadastro = normalizeCpfOrCnpj(FichaRec::text(m_user, FichaRec::kCpfCnpj)),
                             .telefoneCadastro = FichaRec::text(m_user, FichaRec::kTelefone),
                             .usuarioPagamentoId = userId(),
                             .dataSource = m_options.dataSource,
                             .editando = true,
                             .chaveAtual = FichaRec::text(entry, FichaRec::kChavePix),
                             .tipoChaveAtual = tipo};
    auto showing = showPixFormDialog(this, std::move(args));
    const std::optional<QJsonObject> result = co_await std::move(showing);
    if (!result || !alive) {
        co_return;
    }
    alterarChave(id, FichaRec::text(*result, FichaRec::kChavePix), FichaRec::text(*result, FichaRec::kTipoChavePix));
}

QCoro::Task<> UserDetailSheet::deletePix(qint64 id) {
    const QPointer<UserDetailSheet> alive(this);
    QuarvRandomCodeConfirmOptions options;
    options.destructiveConfirm = true;
    auto asking = showRandomCodeConfirmDialog(this, UserDetailSheetTexts::kRemoverChave,
                                              UserDetailSheetTexts::kRemoverChaveMsg, UserDetailSheetTexts::kRemover,
                                              std::move(options));
    const bool confirmed = co_await std::move(asking);
    if (confirmed && alive) {
        removerChave(id);
    }
}

QCoro::Task<> UserDetailSheet::addConta() {
    const QPointer<UserDetailSheet> alive(this);
    auto showing = showContaFormDialog(this, m_options.dataSource);
    const std::optional<QJsonObject> result = co_await std::move(showing);
    if (result && alive) {
        adicionarConta(*result);
    }
}

QCoro::Task<> UserDetailSheet::deleteConta(qint64 id) {
    const QPointer<UserDetailSheet> alive(this);
    QuarvRandomCodeConfirmOptions options;
    options.destructiveConfirm = true;
    auto asking = showRandomCodeConfirmDialog(this, UserDetailSheetTexts::kRemoverContaTitle,
                                              UserDetailSheetTexts::kRemoverContaMsg, UserDetailSheetTexts::kRemover,
                                              std::move(options));
    const bool confirmed = co_await std::move(asking);
    if (confirmed && alive) {
        removerConta(id);
    }
}

QCoro::Task<> UserDetailSheet::pickFoto() {
    const QPointer<UserDetailSheet> alive(this);
    if (userId() <= 0) {
        co_return;
    }
    const std::shared_ptr<ArquivoPlataforma> plataforma = AppScope::root().share<ArquivoPlataforma>();
    const QStringList extensoes{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png")};
    auto picking = plataforma->escolherArquivo(this, UserDetailSheetTexts::kFotoTitle, extensoes);
    const std::optional<ArquivoEscolhido> picked = co_await std::move(picking);
    if (!picked || !alive) {
        co_return;
    }
    // At most 1280 pixels wide, encoded at quality 85.
    QByteArray bytes = picked->bytes;
    QImage image;
    if (image.loadFromData(bytes)) {
        if (image.width() > 1280) {
            image = image.scaledToWidth(1280, Qt::SmoothTransformation);
        }
        QByteArray encoded;
        QBuffer buffer(&encoded);
        if (buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "JPEG", 85)) {
            bytes = encoded;
        }
    }
    if (bytes.isEmpty()) {
        snack(UserDetailSheetTexts::kArquivoIlegivel, true);
        co_return;
    }
    escolherFoto(bytes, picked->nomeArquivo);
}

QCoro::Task<std::optional<DocumentoPendente>> UserDetailSheet::escolherDocumento() {
    const QPointer<UserDetailSheet> alive(this);
    if (userId() <= 0) {
        co_return std::nullopt;
    }
    const std::shared_ptr<ArquivoPlataforma> plataforma = AppScope::root().share<ArquivoPlataforma>();
    const QStringList extensoes{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                QStringLiteral("pdf")};
    auto picking = plataforma->escolherArquivo(this, UserDetailSheetTexts::kEnviarDocumento, extensoes);
    const std::optional<ArquivoEscolhido> picked = co_await std::move(picking);
    if (!picked || !alive) {
        co_return std::nullopt;
    }
    if (picked->bytes.isEmpty()) {
        snack(UserDetailSheetTexts::kArquivoIlegivel, true);
        co_return std::nullopt;
    }
    co_return DocumentoPendente{
        .bytes = picked->bytes, .mime = mimeForFileName(picked->nomeArquivo), .name = picked->nomeArquivo};
}

QCoro::Task<> UserDetailSheet::pickDocumento() {
    const QPointer<UserDetailSheet> alive(this);
    auto picking = escolherDocumento();
    std::optional<DocumentoPendente> doc = co_await std::move(picking);
    if (doc && alive) {
        adicionarDocumento(std::move(*doc));
    }
}

QCoro::Task<> UserDetailSheet::pickTrocaPendente(int index) {
    const QPointer<UserDetailSheet> alive(this);
    auto picking = escolherDocumento();
    std::optional<DocumentoPendente> doc = co_await std::move(picking);
    if (doc && alive) {
        trocarDocumentoPendente(index, std::move(*doc));
    }
}

QCoro::Task<> UserDetailSheet::pickTrocaSalvo(qint64 id) {
    const QPointer<UserDetailSheet> alive(this);
    if (id <= 0) {
        co_return;
    }
    auto picking = escolherDocumento();
    std::optional<DocumentoPendente> doc = co_await std::move(picking);
    if (doc && alive) {
        trocarDocumentoSalvo(id, std::move(*doc));
    }
}

QCoro::Task<> UserDetailSheet::confirmExcluirDocumento(qint64 id) {
    const QPointer<UserDetailSheet> alive(this);
    QuarvRandomCodeConfirmOptions options;
    options.destructiveConfirm = true;
    auto asking = showRandomCodeConfirmDialog(this, UserDetailSheetTexts::kRemoverDocumento,
                                              UserDetailSheetTexts::kRemoverDocumentoMsg,
                                              UserDetailSheetTexts::kRemover, std::move(options));
    const bool confirmed = co_await std::move(asking);
    if (confirmed && alive) {
        excluirDocumentoSalvo(id);
    }
}

QCoro::Task<> UserDetailSheet::abrirDocumento(QJsonObject documento) {
    const QPointer<UserDetailSheet> alive(this);
    const qint64 id = asId(QJsonValue(FichaRec::text(documento, FichaRec::kId)));
    if (id <= 0) {
        co_return;
    }
    setSaving(true);
    SalesLocalDataSource dataSource = m_options.dataSource;
    std::optional<QByteArray> bytes;
    std::exception_ptr failure;
    try {
        auto fetching = dataSource.fetchUsuarioPagamentoDocumentoBytes(id);
        bytes = co_await std::move(fetching);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) {
        co_return;
    }
    if (failure) {
        snack(fichaFailureStatus(failure) == 403 ? QStringLiteral("Somente Gerente/Master podem visualizar documentos.")
                                            : QStringLiteral("Falha ao abrir documento."),
              true);
    } else if (!bytes || bytes->isEmpty()) {
        snack(QStringLiteral("Nao foi possivel abrir o documento."), true);
    } else {
        const QString nome = documento.contains(QStringLiteral("nome_original"))
                                 ? FichaRec::text(documento, QStringLiteral("nome_original"))
                                 : QStringLiteral("documento");
        QWidget *content = nullptr;
        if (FichaRec::text(documento, QStringLiteral("content_type")).toLower().contains(QStringLiteral("pdf"))) {
            QLabel *notice = fichaLabel(
                QStringLiteral("Documento PDF baixado na visualizacao. A abertura foi registrada na auditoria."),
                nullptr, 13);
            notice->setAlignment(Qt::AlignCenter);
            content = notice;
        } else {
            auto *area = new AreaImagemZoomavel;
            area->setSlide(SlideCarregado::carregado(*bytes, std::nullopt));
            content = area;
        }
        content->setFixedSize(420, 420);
        QuarvDialogOptions options;
        options.details = content;
        options.actions = QList<QuarvDialogAction>{QuarvDialogAction{
            .label = QStringLiteral("Fechar"), .value = true, .primary = true, .destructive = false}};
        auto showing = showQuarvDialog(this, nome, QuarvDialogType::info, std::move(options));
        co_await std::move(showing);
        if (!alive) {
            co_return;
        }
        snack(QStringLiteral("Visualizacao registrada na auditoria."));
    }
    setSaving(false);
}

// ---- opening ------------------------------------------------------------------------

QCoro::Task<> abrirDetalheUsuarioPagamento(QWidget *context, QJsonObject usuario, UserDetailSheetOptions options) {
    auto *sheet = new UserDetailSheet(std::move(usuario), std::move(options));
    const QPointer<UserDetailSheet> sheetRef(sheet);
    QuarvUnsavedPopScope::Config config;
    config.hasChanges = [sheetRef] { return sheetRef && sheetRef->hasUnsaved(); };
    config.onSave = [sheetRef]() -> QCoro::Task<bool> {
        if (!sheetRef) {
            return []() -> QCoro::Task<bool> { co_return false; }();
        }
        return sheetRef->saveAll();
    };
    config.discardLabel = UserDetailSheetTexts::kSairSemSalvar;
    config.child = sheet;
    auto *scope = new QuarvUnsavedPopScope(std::move(config));
    sheet->attachScope(scope);
    QWidget *host = context ? context->window() : nullptr;
    const QSize area = host ? host->size() : QSize(1200, 800);
    scope->setMinimumSize(std::min(1100, area.width() - 56), std::max(360, static_cast<int>(area.height() * 0.9) - 48));
    QuarvRouteOptions route;
    route.barrierDismissible = false;
    auto showing = showQuarvDialogRoute(context, scope, route);
    co_await std::move(showing);
}

}  // namespace qv
