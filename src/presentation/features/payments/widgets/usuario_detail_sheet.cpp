/*
 * Keeps the editing state of the payee sheet and opens it as a dialog. The record from the service
 * sits in m_user, while the text fields, key and account lists, photo and document lists gather
 * the operator's changes apart from it. Text changes are found by comparison with a baseline and
 * list changes by flags on the entries; hasUnsaved joins them for the closing guard and for
 * refreshUser. Loading a record must keep its order: fill the fields, reset the working copies,
 * then capture the baseline.
 */
#include "presentation/features/payments/widgets/usuario_detail_sheet.h"
#include "presentation/features/payments/widgets/usuario_detail_sheet_parts.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "domain/entities/usuario_pagamento_record.h"
#include "infrastructure/sales/sales_local_data_source_payees.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/payments/widgets/conta_form_dialog.h"
#include "presentation/features/payments/widgets/endereco_form_fields.h"
#include "presentation/features/payments/pix_chave_transferencia.h"
#include "presentation/features/payments/widgets/pix_form_dialog.h"
#include "presentation/features/payments/widgets/pix_name_confirm_dialog.h"
#include "presentation/features/payments/widgets/usuario_pagamento_avatar.h"
#include "presentation/widgets/area_imagem_zoomavel.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_unsaved_changes.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/text_controller.h"
#include "utils/documents/cnpj_utils.h"
#include "utils/pix/payment_beneficiary_rules.h"

#include <QApplication>
#include <QDateTime>
#include <QTimer>

namespace qv {

namespace {

using usuario_detail_sheet_parts::FichaRec;
using usuario_detail_sheet_parts::fichaFlag;
using usuario_detail_sheet_parts::kFichaNew;
using usuario_detail_sheet_parts::kFichaRemoved;
using usuario_detail_sheet_parts::kFichaEdited;
using usuario_detail_sheet_parts::kFichaPrincipalChanged;

// A negative id for an entry added in this sheet.
qint64 fichaNovoIdLocal() {
    static qint64 last = 0;
    // Milliseconds times 1000 leave room between two instants: at 1700000000000 ms the id is
    // -1700000000000000, and a second entry in that same millisecond gets -1700000000000001. The
    // test against the last id also covers a clock set back, so ids keep falling while the program
    // runs.
    qint64 id = -QDateTime::currentMSecsSinceEpoch() * 1000;
    if (id >= last && last != 0) {
        id = last - 1;  // two additions within the same instant stay distinct
    }
    last = id;
    return id;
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
    // The controllers must exist before the apply calls below write to them. They are children of
    // the sheet and are deleted with it.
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
    // Runs from the event loop, after the constructor has returned and the caller has attached the
    // scope. With the sheet as context object, the call is dropped if the sheet is destroyed
    // first.
    QTimer::singleShot(0, this, [this] { spawn(refreshUser(false)); });
}

UserDetailSheet::~UserDetailSheet() = default;

QuarvUnsavedPopScope *UserDetailSheet::unsavedScope() const { return m_scope.data(); }

void UserDetailSheet::attachScope(QuarvUnsavedPopScope *scope) { m_scope = scope; }

// Judged by the ending alone, without regard to case: "SCAN.PDF" is a PDF, while a name with
// another ending or none at all counts as JPEG.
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

// Looks at the record, not at the text field, so a number being typed does not change the answer.
bool UserDetailSheet::storedDocumentIsCnpj() const { return isValidCnpj(FichaRec::text(m_user, FichaRec::kCpfCnpj)); }

// The name and the document are reformatted on the way in, so the fields can differ from the
// record. That is why the baseline is taken from the fields: compared with the record, mere
// formatting would look like an edit.
void UserDetailSheet::applyRecordTexts() {
    m_nomeCtrl->setText(PaymentBeneficiaryRules::formatNameDisplay(FichaRec::text(m_user, FichaRec::kNomeCompleto)));
    m_cpfCtrl->setText(normalizeCpfOrCnpj(FichaRec::text(m_user, FichaRec::kCpfCnpj)));
    m_telefoneCtrl->setText(FichaRec::text(m_user, FichaRec::kTelefone));
}

void UserDetailSheet::applyEnderecoFromUser() {
    const QJsonValue endereco = m_user.value(FichaRec::kEndereco);
    // An address that is missing or not an object becomes an empty one, which clears the fields
    // left by an earlier record.
    const QJsonObject e = endereco.isObject() ? endereco.toObject() : QJsonObject();
    m_cepCtrl->setText(FichaRec::text(e, FichaRec::kCep));
    m_logradouroCtrl->setText(FichaRec::text(e, FichaRec::kLogradouro));
    m_numeroCtrl->setText(FichaRec::text(e, FichaRec::kNumero));
    m_complementoCtrl->setText(FichaRec::text(e, FichaRec::kComplemento));
    m_bairroCtrl->setText(FichaRec::text(e, FichaRec::kBairro));
    m_cidadeCtrl->setText(FichaRec::text(e, FichaRec::kCidade));
    // The "uf" key is consulted only when the state key is absent; a state key that is present but
    // empty leaves it unread.
    m_ufCtrl->setText(e.contains(FichaRec::kEstado) ? FichaRec::text(e, FichaRec::kEstado) : FichaRec::text(e, QStringLiteral("uf")));
    m_referenciaCtrl->setText(FichaRec::text(e, FichaRec::kReferencia));
    const QJsonValue documentos = m_user.value(FichaRec::kDocumentos);
    // A record without a document array keeps the documents already held, while an empty array
    // clears them.
    if (documentos.isArray()) {
        m_documentos = copyMapList(documentos);
    }
}

// Entries that are not objects are dropped. The copies can be flagged and changed without touching
// m_user.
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

// Throws away pending changes to keys, accounts, photo and documents. The text fields are not
// touched here; the apply methods reload them.
void UserDetailSheet::resetWorkingCopies() {
    m_pix = copyMapList(m_user.value(FichaRec::kPix));
    m_contas = copyMapList(m_user.value(FichaRec::kContas));
    m_novaFoto.reset();
    m_novaFotoNome = QStringLiteral("foto.jpg");
    m_removerFoto = false;
    m_documentosPendentes.clear();
    m_documentosExcluir.clear();
}

// Trimmed here and again in dadosDirty; both sides must follow the same rule, or spaces around a
// text would count as an edit.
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

// An entry with one of the flags is enough. Since removed entries of the record stay in the list
// with their flag, a removal is seen here as well.
bool UserDetailSheet::pixDirty() const {
    return std::any_of(m_pix.cbegin(), m_pix.cend(), [](const QJsonObject &e) {
        return fichaFlag(e, kFichaNew) || fichaFlag(e, kFichaEdited) || fichaFlag(e, kFichaRemoved) || fichaFlag(e, kFichaPrincipalChanged);
    });
}

// Has no edited flag to test, because accounts are only added, removed or made the main one in
// this code.
bool UserDetailSheet::contaDirty() const {
    return std::any_of(m_contas.cbegin(), m_contas.cend(), [](const QJsonObject &e) {
        return fichaFlag(e, kFichaNew) || fichaFlag(e, kFichaRemoved) || fichaFlag(e, kFichaPrincipalChanged);
    });
}

bool UserDetailSheet::docsDirty() const { return !m_documentosPendentes.isEmpty() || !m_documentosExcluir.isEmpty(); }

bool UserDetailSheet::hasUnsaved() const {
    // A chosen photo counts by its presence, even if its bytes are empty.
    return dadosDirty() || enderecoDirty() || pixDirty() || contaDirty() || m_novaFoto.has_value() ||
           m_removerFoto || docsDirty();
}

// Checks only that the required fields are not blank, not their format. The complement and the
// reference may stay empty, so they are left out.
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
    // Focus is released only when it lies inside the sheet, so a widget elsewhere in the
    // application keeps its own.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    m_secaoAtiva.reset();
    render();
}

QCoro::Task<> UserDetailSheet::refreshUser(bool force) {
    // The sheet may be destroyed while the read is pending. After the await no member is touched
    // until this pointer has been tested.
    const QPointer<UserDetailSheet> alive(this);
    const qint64 id = userId();
    // A copy in the coroutine's frame, so the read does not go through the sheet's options while
    // it is suspended.
    SalesLocalDataSource dataSource = m_options.dataSource;
    std::optional<QJsonObject> answer;
    try {
        auto reading = dataSource.getUsuarioPagamento(id);
        answer = co_await std::move(reading);
    } catch (...) {
        // A failed read keeps the record on screen and says nothing; leaving at once also avoids
        // touching a sheet that may be gone.
        co_return;
    }
    if (!alive || !answer) {
        co_return;
    }
    // Decided after the answer arrives, so edits made during the read are protected too. m_user is
    // replaced either way; when edits are kept, the fields, lists and baseline still belong to the
    // earlier record. Force discards the edits.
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

QList<QJsonObject> UserDetailSheet::chavesDaFicha() const {
    // Gives only key and type, without ids or flags, and leaves out keys marked as removed.
    QList<QJsonObject> out;
    for (const QJsonObject &e : m_pix) {
        if (!fichaFlag(e, kFichaRemoved)) {
            out.append(QJsonObject{{FichaRec::kChavePix, e.value(FichaRec::kChavePix)},
                                   {FichaRec::kTipoChavePix, e.value(FichaRec::kTipoChavePix)}});
        }
    }
    return out;
}

void UserDetailSheet::adicionarChave(const QString &chave, const QString &tipo) {
    // Compared in normalised form, so the same key written in another way is still recognised. A
    // removed key does not count, which lets the operator add it again.
    const QString comparavel = PixFormDialog::normalizarChavePixParaComparacao(chave, tipo);
    const bool jaNaFicha = std::any_of(m_pix.cbegin(), m_pix.cend(), [&](const QJsonObject &e) {
        return !fichaFlag(e, kFichaRemoved) &&
               PixFormDialog::normalizarChavePixParaComparacao(FichaRec::text(e, FichaRec::kChavePix),
                                                               FichaRec::text(e, FichaRec::kTipoChavePix)) == comparavel;
    });
    if (jaNaFicha) {
        return;
    }
    // The first key becomes the main one. If the only main key was marked as removed, the next one
    // added takes its place, because removed entries are not considered.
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
            // A new entry stays just new: it has no stored version to update, and its changed text
            // is already in the entry.
            if (!fichaFlag(e, kFichaNew)) {
                e.insert(kFichaEdited, true);
            }
        }
    }
    render();
}

namespace {
void fichaRemoveEntry(QList<QJsonObject> &list, qint64 id) {
    // A negative id was made in this sheet, so the entry vanishes without trace. An entry with id
    // 42 stays in the list marked as removed, which keeps the removal known and the sheet unsaved.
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
        // Exactly the entry with this id becomes main and the others lose the mark; a removed
        // entry can't receive it. Moving it from 1 to 2 marks both as changed, and moving it back
        // does not lift those marks. New entries need no such mark, being unsaved already.
        const bool now = UserDetailSheet::asId(e.value(FichaRec::kId)) == id && !fichaFlag(e, kFichaRemoved);
        e.insert(FichaRec::kPrincipal, now);
        if (!fichaFlag(e, kFichaNew) && before != now) {
            e.insert(kFichaPrincipalChanged, true);
        }
    }
}

}  // namespace

// Removing the main key does not choose another; that is left to definirChavePrincipal or to the
// next key added.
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
    // Only the named fields are taken from the form's map; anything else in it is left behind. The
    // account becomes main when no remaining one is.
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
    // The index comes from the list as last shown; one that no longer fits is ignored.
    if (index >= 0 && index < m_documentosPendentes.size()) {
        m_documentosPendentes[index] = std::move(documento);
    }
    render();
}

void UserDetailSheet::trocarDocumentoSalvo(qint64 id, DocumentoPendente documento) {
    if (id <= 0) {
        return;
    }
    // A swap is a deletion plus a pending upload: for document 7, the 7 joins the deletions and
    // the new file joins the pending ones. Swapping it twice lists the 7 once, but keeps both
    // files.
    if (!m_documentosExcluir.contains(id)) {
        m_documentosExcluir.append(id);
    }
    m_documentosPendentes.append(std::move(documento));
    snack(UserDetailSheetTexts::kDocumentoSeraTrocado);
    render();
}

void UserDetailSheet::excluirDocumentoSalvo(qint64 id) {
    // Only marks the id; m_documentos itself stays unchanged. Unsaved documents have no id and go
    // through descartarDocumentoPendente.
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
    // A new photo and the removal of the old one exclude each other, so choosing one cancels a
    // removal asked for earlier.
    m_removerFoto = false;
    render();
}

void UserDetailSheet::descartarFoto() {
    m_novaFoto.reset();
    // Besides dropping a newly chosen photo, this asks for the stored one to be removed if the
    // record has one, by its flag or by a URL. Without a stored photo nothing is left to save.
    m_removerFoto = m_user.value(FichaRec::kTemFoto).toBool(false) || !FichaRec::text(m_user, FichaRec::kFotoUrl).trimmed().isEmpty();
    render();
}

// ---- opening ------------------------------------------------------------------------

QCoro::Task<> abrirDetalheUsuarioPagamento(QWidget *context, QJsonObject usuario, UserDetailSheetOptions options) {
    auto *sheet = new UserDetailSheet(std::move(usuario), std::move(options));
    // The callbacks below are kept by the scope and may be called when the sheet no longer exists,
    // so they hold a guarded pointer instead of the raw one.
    const QPointer<UserDetailSheet> sheetRef(sheet);
    QuarvUnsavedPopScope::Config config;
    config.hasChanges = [sheetRef] { return sheetRef && sheetRef->hasUnsaved(); };
    config.onSave = [sheetRef]() -> QCoro::Task<bool> {
        if (!sheetRef) {
            // This lambda is not a coroutine itself, so it returns the task of a small one that
            // answers false: without a sheet nothing was saved. The inner lambda captures nothing,
            // so its task can't refer to a closure that is already gone.
            return []() -> QCoro::Task<bool> { co_return false; }();
        }
        return sheetRef->saveAll();
    };
    config.discardLabel = UserDetailSheetTexts::kSairSemSalvar;
    config.child = sheet;
    auto *scope = new QuarvUnsavedPopScope(std::move(config));
    // The sheet is created first because the scope takes it as its child; only then can it learn
    // about its scope.
    sheet->attachScope(scope);
    QWidget *host = context ? context->window() : nullptr;
    const QSize area = host ? host->size() : QSize(1200, 800);
    // A window of 1200 by 800 gives 1100 wide, as 1144 is over the limit, and 720 - 48 = 672 high.
    // One of 900 by 400 gives 844 wide, and 360 high because 312 is below the minimum.
    scope->setMinimumSize(std::min(1100, area.width() - 56), std::max(360, static_cast<int>(area.height() * 0.9) - 48));
    QuarvRouteOptions route;
    // A tap outside does not close the sheet, so a stray one can't interrupt an edit.
    route.barrierDismissible = false;
    auto showing = showQuarvDialogRoute(context, scope, route);
    co_await std::move(showing);
}

}  // namespace qv
