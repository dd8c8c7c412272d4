// The user detail sheet's saving: the steps that write the data, the address,
// the keys, the accounts, the photo and the documents.
#include "presentation/features/payments/widgets/usuario_detail_sheet.h"
#include "presentation/features/payments/widgets/usuario_detail_sheet_parts.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/user_facing_error.h"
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
#include "presentation/widgets/area_imagem_zoomavel.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_unsaved_changes.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/text_controller.h"
#include "utils/documents/cnpj_utils.h"
#include "utils/pix/payment_beneficiary_rules.h"

#include <QApplication>

namespace qv {

namespace {

using usuario_detail_sheet_parts::FichaRec;
using usuario_detail_sheet_parts::fichaFlag;
using usuario_detail_sheet_parts::fichaFailureStatus;
using usuario_detail_sheet_parts::kFichaNew;
using usuario_detail_sheet_parts::kFichaRemoved;
using usuario_detail_sheet_parts::kFichaEdited;
using usuario_detail_sheet_parts::kFichaPrincipalChanged;

// The id of the last saved entry that gained the main mark in this sheet.
qint64 fichaPrincipalToMark(const QList<QJsonObject> &list) {
    // The result goes to persistPrincipalMark as the id to mark, and 0 means there is nothing to
    // mark. New entries are skipped because their id is still a local one; fichaAdotarIdSalvo
    // supplies theirs once they are written. With entry 4 main and changed, and entry 9 main,
    // changed and removed, the result is 4.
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
    // With localId 3 and savedId 41, the entry with id 3 becomes entry 41. If it is the main one,
    // it also gains the changed mark and the function returns 41.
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
            // The entry is no longer new, so this mark is what lets fichaPrincipalToMark find it
            // on a later save if the run stops before its main mark is sent.
            e.insert(kFichaPrincipalChanged, true);
            principal = savedId;
        }
    }
    return principal;
}

// Clears the mark from the whole list, not just from the entry that became main, because one call
// to the service settles the main entry for the list.
void fichaClearPrincipalChanged(QList<QJsonObject> &list) {
    for (QJsonObject &e : list) {
        e.remove(kFichaPrincipalChanged);
    }
}
}  // namespace

// ---- saving ---------------------------------------------------------------------

QCoro::Task<bool> UserDetailSheet::saveAll() {
    if (m_saving) {
        co_return false;  // one run at a time
    }
    // Returning false here also keeps onFooterSave from leaving the sheet, since it goes on only
    // after a completed save.
    if (!hasUnsaved()) {
        snack(UserDetailSheetTexts::kNadaParaSalvar);
        co_return false;
    }
    // The sheet can be destroyed while this coroutine is suspended. The guard turns null then, so
    // it must be checked after a co_await before any member is touched. The other coroutines here
    // follow the same rule.
    const QPointer<UserDetailSheet> alive(this);
    setSaving(true);
    bool done = false;
    try {
        auto running = runSteps();
        done = co_await std::move(running);
    } catch (...) {
        // An exception from a step must not leave the sheet stuck in its saving state, but that
        // state can be reset only if the sheet still exists. The exception then goes on to the
        // caller.
        if (alive) {
            setSaving(false);
        }
        throw;
    }
    if (!alive) {
        co_return false;
    }
    // A false result covers both a failure and a cancelled dialog. No message is added here
    // because the steps report their own failures. Whatever was written before the stop stays
    // written.
    if (!done) {
        setSaving(false);
        co_return false;
    }
    // The callback is the owner's code and may close the sheet, hence the new check of the guard
    // right after it. The saving state stays on through the refresh and the success dialog, so a
    // second saveAll is turned away until the user has closed that dialog.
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

// Runs the steps one after the other, skipping a part that has no changes, and stops at the first
// one that returns false. Nothing is rolled back: if the keys fail after the data and address were
// written, those two stay saved and the accounts, photo and documents are not attempted.
QCoro::Task<bool> UserDetailSheet::runSteps() {
    const QPointer<UserDetailSheet> alive(this);
    bool dadosSalvos = false;
    if (dadosDirty()) {
        auto step = saveUser();
        const bool ok = co_await std::move(step);
        if (!ok || !alive) {
            co_return false;
        }
        // Remembered so that a failing address can be told apart from a save where nothing was
        // written: the user then learns that the data did go through. If only the address was
        // changed, this stays false and just saveEndereco's own message appears.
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
    // Either a new photo or a request to remove the stored one calls for this step; both can be
    // set at once, which persistFoto handles as a removal followed by an upload.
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
    // Focus is taken away only from a widget inside this sheet; a focused widget elsewhere in the
    // application keeps it.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    if (m_scope) {
        auto leaving = m_scope->maybeLeave();
        co_await std::move(leaving);
    }
}

// Goes from checks that need no service to dialogs and then to the write, and a refusal at any
// point returns false before anything is saved. The document and phone are read once at the start,
// so typing during a dialog does not alter what this run sends.
QCoro::Task<bool> UserDetailSheet::saveUser() {
    const QPointer<UserDetailSheet> alive(this);
    const QString documento = m_cpfCtrl->text();
    const QString telefoneTexto = m_telefoneCtrl->text();
    // With a valid CNPJ and a name already stored, the stored name is used and the text in the
    // name field is ignored. Otherwise the typed name counts.
    const QString storedName = FichaRec::text(m_user, FichaRec::kNomeCompleto);
    QString nome = PaymentBeneficiaryRules::normalizeNameForSave(
        isValidCnpj(documento) && !storedName.isEmpty() ? storedName : m_nomeCtrl->text());

    // The checks run in order and a later one is skipped once a problem is found, so the user sees
    // one message at a time, the earliest.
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
    // The warning is skipped when the document is complete and either the contact is complete or
    // the document is a CNPJ. A complete CPF without a phone asks with the flags (true, false),
    // contact missing and document present; a complete CNPJ without a phone does not ask.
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
    // An incomplete document skips this preparation. When it runs, an empty result stops the save,
    // while an empty name or phone inside the result leaves the user's own value in place.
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
        // The fields are brought in line with the prepared values, so the sheet shows the holder
        // data that this save is about to send.
        m_nomeCtrl->setText(PaymentBeneficiaryRules::normalizeNameForSave(nome));
        if (!telefone.isEmpty()) {
            m_telefoneCtrl->setText(telefone);
        }
    }
    // This comes after the preparation because that step may have replaced the name: the user has
    // to confirm the final one. A name equal to the stored one in its display form needs no
    // confirmation.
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
    // The whole record is replaced by the service's answer before the baseline is taken.
    m_user = *saved;
    captureDadosBaseline();  // written: a later save does not send it again
    co_return true;
}

// Sends all eight address fields, blank ones included, so a field the user cleared reaches the
// service as an empty text. The state is sent in capitals: " sp " becomes "SP".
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
        // An exception and an empty answer are treated as the same failure. The message waits
        // until after the guard check, because the sheet may be gone by the time the exception
        // arrives.
        failed = true;
    }
    if (!alive) {
        co_return false;
    }
    if (failed || !saved) {
        snack(UserDetailSheetTexts::kFalhaEndereco, true);
        co_return false;
    }
    // Only the address inside the user record is replaced; the rest of m_user stays as it was.
    m_user.insert(FichaRec::kEndereco, *saved);
    captureEnderecoBaseline();
    co_return true;
}

// Writes one of the two lists, accounts when contas is true and keys otherwise, in a fixed order:
// removals, key changes, additions, main mark. A failure skips the phases that follow. Entries
// lose their marks as they are written, so the next save takes up what is left.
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
            // No value means that the user cancelled or the sheet is gone, and the run ends at
            // once. A false value means a failure that persistPixChanges has already reported.
            if (!alive || !changed) {
                co_return false;
            }
            stop = !*changed;
        }
        // Additions. A written entry keeps its new id and loses `_new`; when it
        // is the main one it still waits for its main mark.
        QList<QJsonObject> &list = contas ? m_contas : m_pix;
        // Starts with a saved entry that became main. A new main entry written below overrides it,
        // since its id is not known yet.
        qint64 mainId = fichaPrincipalToMark(list);
        // The loop walks a copy because fichaAdotarIdSalvo changes the live list between
        // additions. After a failure the copy is empty, so nothing is added.
        const QList<QJsonObject> additions = stop ? QList<QJsonObject>() : list;
        for (const QJsonObject &entry : additions) {
            if (!fichaFlag(entry, kFichaNew) || fichaFlag(entry, kFichaRemoved)) {
                continue;
            }
            auto adding = contas ? addContaEntry(entry) : addPixEntry(entry);
            const EntryAddition added = co_await std::move(adding);
            // A cancelled dialog ends the run, yet entries added before it have already lost their
            // new mark and will not be added a second time by a later save.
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
            // The entry comes from the copy, so this is still the local id, which is what finds
            // the matching entry in the live list. If local entry 2 is main and is saved as 31,
            // mainId becomes 31 and the mark is sent for 31.
            const qint64 localId = asId(entry.value(FichaRec::kId));
            if (const qint64 principal = fichaAdotarIdSalvo(list, localId, added.savedId); principal > 0) {
                mainId = principal;
            }
        }
        // The main mark goes last because a new entry has no service id to mark until its addition
        // is written.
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
        // The exception is kept for later because C++ does not allow co_await inside a catch
        // handler, and the conflict dialog below has to be awaited.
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

// Returns true when no change is left to write, false after a failure it has reported, and no
// value when the user cancelled or the sheet was destroyed.
QCoro::Task<std::optional<bool>> UserDetailSheet::persistPixChanges() {
    const QPointer<UserDetailSheet> alive(this);
    SalesLocalDataSource dataSource = m_options.dataSource;
    const QList<QJsonObject> changes = m_pix;
    for (const QJsonObject &entry : changes) {
        const qint64 id = asId(entry.value(FichaRec::kId));
        // A new key that was also edited is skipped here: addPixEntry sends it with its current
        // values, so it needs no separate update.
        if (fichaFlag(entry, kFichaRemoved) || !fichaFlag(entry, kFichaEdited) || fichaFlag(entry, kFichaNew) || id < 1) {
            continue;
        }
        const QString chave = FichaRec::text(entry, FichaRec::kChavePix);
        const QString tipo = FichaRec::text(entry, FichaRec::kTipoChavePix);
        // The helper calls this with its choice of transfer and source user. The lambda holds
        // copies and no pointer to the sheet or the loop entry, so it does not depend on either
        // staying alive.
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
        // There are two layers to test: the helper may bring no data, and the data may itself be
        // an empty answer. Both count as a failure, and both must be ruled out before the double
        // dereference below.
        if (!result.dados || !*result.dados) {
            snack(UserDetailSheetTexts::kErroAtualizarChave, true);
            co_return false;
        }
        m_user = **result.dados;
        // The mark is cleared on the live list as soon as this key is written. If keys 7 and 8
        // were edited and 8 fails, the next save sends only 8.
        for (QJsonObject &e : m_pix) {
            if (asId(e.value(FichaRec::kId)) == id) {
                e.remove(kFichaEdited);
            }
        }
    }
    co_return true;
}

// The entry is taken by value so that the coroutine owns it across its suspensions. Failures are
// returned without a message, because persistEntries shows one that suits the list.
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
    // An answer without a user record also counts as a failure, since persistEntries would put
    // that empty record in place of m_user.
    if (!result.dados || !*result.dados || (*result.dados)->usuario.isEmpty()) {
        co_return EntryAddition{.outcome = EntryAddition::failed};
    }
    const UsuarioPagamentoPixAdicionado &added = **result.dados;
    // A missing key id becomes 0, which fichaAdotarIdSalvo reads as an unknown id.
    co_return EntryAddition{.outcome = EntryAddition::saved, .usuario = added.usuario, .savedId = added.pixId.value_or(0)};
}

// The service answers with the user record rather than the new account's id, so the id has to be
// looked up among the accounts in that record.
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
    // Searching from the end picks the last match: if accounts 12 and 20, in that order, share the
    // agency and number, the result is 20. Without a match savedId stays 0.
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
    // A copy is walked because written removals are taken out of the live list inside the loop.
    const QList<QJsonObject> removals = contas ? m_contas : m_pix;
    for (const QJsonObject &entry : removals) {
        const qint64 id = asId(entry.value(FichaRec::kId));
        // An entry that was added and removed before saving never reached the service, so there is
        // nothing to delete there. persistEntries skips it among the additions as well.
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
    // No entry needs a call, so only the leftover marks are cleared and the phase counts as done.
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
    // The changed marks stay in place on failure, so the next save finds the same main entry and
    // sends it again.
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
    // A delete call is made only if the stored record has a photo; without one, the removal
    // request is simply cleared at the end.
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
            // Cleared right after the delete, before the upload. If the upload then fails, a new
            // save sends the photo without deleting again.
            m_removerFoto = false;
        }
        if (foto) {
            auto uploading = dataSource.uploadUsuarioPagamentoFoto(id, *foto, nome);
            const bool sent = co_await std::move(uploading);
            if (!alive) {
                co_return false;
            }
            if (sent) {
                // Dropped only once the service has accepted it; after a failure the photo stays
                // pending for the next save.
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

// Deletes the documents marked for removal first, then uploads the pending ones in order. Both
// lists shrink as the service confirms, so a run that stops halfway can be resumed by saving
// again.
QCoro::Task<bool> UserDetailSheet::persistDocumentos() {
    const QPointer<UserDetailSheet> alive(this);
    const qint64 usuarioId = userId();
    if (usuarioId <= 0) {
        co_return false;
    }
    SalesLocalDataSource dataSource = m_options.dataSource;
    std::exception_ptr failure;
    try {
        // The loop needs its own copy because confirmed ids are taken out of m_documentosExcluir
        // as it goes.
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
            // Copied so that the bytes stay valid during the upload even if the queue changes. The
            // document leaves the queue only after an answer: if the second of three fails, two
            // remain and the next save starts with that second one.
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
        // HTTP status 403 means the service refused permission. Failures that are not an
        // ApiFailure give status 0 and get the general message.
        snack(fichaFailureStatus(failure) == 403 ? UserDetailSheetTexts::kSemPermissaoDocumentos
                                            : UserDetailSheetTexts::kFalhaEnviarDocumento,
              true);
        // Documents deleted before the exception have already left m_documentos, so the sheet is
        // drawn again from the current lists.
        render();
        co_return false;
    }
    co_return true;
}

}  // namespace qv
