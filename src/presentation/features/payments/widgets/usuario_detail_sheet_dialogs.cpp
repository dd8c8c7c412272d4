// The user detail sheet's dialogs: adding and removing keys and accounts, and
// picking, replacing, removing and opening the photo and the documents.
#include "presentation/features/payments/widgets/usuario_detail_sheet.h"
#include "presentation/features/payments/widgets/usuario_detail_sheet_parts.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "domain/entities/usuario_pagamento_record.h"
#include "infrastructure/sales/sales_local_data_source_payees.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/payments/widgets/conta_form_dialog.h"
#include "presentation/features/payments/widgets/endereco_form_fields.h"
#include "presentation/features/payments/pix_chave_transferencia.h"
#include "presentation/features/payments/widgets/pix_form_dialog.h"
#include "presentation/features/payments/widgets/pix_name_confirm_dialog.h"
#include "presentation/widgets/area_imagem_zoomavel.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_unsaved_changes.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/text_controller.h"
#include "utils/access/access_control.h"
#include "utils/documents/cnpj_utils.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>

namespace qv {

namespace {

using usuario_detail_sheet_parts::FichaRec;
using usuario_detail_sheet_parts::fichaLabel;
using usuario_detail_sheet_parts::fichaFailureStatus;

}  // namespace

// ---- the cards' dialogs -------------------------------------------------------------

QCoro::Task<> UserDetailSheet::addPix() {
    // The QPointer turns null once the sheet is destroyed, which can happen while a dialog is
    // open. The coroutine frame does not keep the sheet alive, so this pointer has to be tested
    // after an await and before any member is touched.
    const QPointer<UserDetailSheet> alive(this);
    PixFormDialog::Args args{.documentoCadastro = normalizeCpfOrCnpj(FichaRec::text(m_user, FichaRec::kCpfCnpj)),
                             .telefoneCadastro = FichaRec::text(m_user, FichaRec::kTelefone),
                             .usuarioPagamentoId = userId(),
                             .dataSource = m_options.dataSource,
                             .editando = false,
                             .chaveAtual = std::nullopt,
                             .tipoChaveAtual = std::nullopt,
                             .chavesNaoSalvas = chavesDaFicha()};
    auto showing = showPixFormDialog(this, std::move(args));
    const std::optional<QJsonObject> result = co_await std::move(showing);
    if (!result || !alive) {
        co_return;
    }
    // Two outcomes share this result. With "saved" true the key needs no staging here and the
    // result may carry a fresh user record; otherwise the key and its type go to adicionarChave as
    // a change to the sheet.
    if (result->value(QStringLiteral("saved")).toBool(false)) {
        const QJsonValue usuario = result->value(QStringLiteral("usuario"));
        // The fresh record replaces m_user and m_pix only while neither list has pending edits. If
        // a key was already added or removed in the sheet, overwriting m_pix would drop that edit,
        // so the record is ignored and just the message appears.
        if (usuario.isObject() && !pixDirty() && !contaDirty()) {
            m_user = usuario.toObject();
            m_pix = copyMapList(m_user.value(FichaRec::kPix));
            render();
            if (m_options.onChanged) {
                m_options.onChanged();
            }
            // onChanged runs code supplied by the sheet's owner, which may destroy the sheet, so
            // the pointer is tested again before snack.
            if (!alive) {
                co_return;
            }
        }
        snack(UserDetailSheetTexts::kChaveQrRecebida);
        co_return;
    }
    adicionarChave(FichaRec::text(*result, FichaRec::kChavePix), FichaRec::text(*result, FichaRec::kTipoChavePix));
}

// The entry is taken by value, so the coroutine keeps its own copy. The tile menu that started it
// can be deleted by a render while the dialog is still open.
QCoro::Task<> UserDetailSheet::editPix(QJsonObject entry) {
    const QPointer<UserDetailSheet> alive(this);
    const QString tipo = FichaRec::text(entry, FichaRec::kTipoChavePix).trimmed().toLower();
    // Keys of type cpf and cnpj cannot be edited. pixTile leaves the edit action out of their
    // menu; this test holds the same rule for any other caller and tells the user why. The type is
    // trimmed and lowercased first, so " CPF " is caught too.
    if (tipo == QStringLiteral("cpf") || tipo == QStringLiteral("cnpj")) {
        snack(UserDetailSheetTexts::kChaveDocNaoEditavel, true);
        co_return;
    }
    const qint64 id = asId(entry.value(FichaRec::kId));
    // Zero means there is no entry to address. Negative ids pass, unlike in the document methods,
    // which stop at anything not above zero.
    if (id == 0) {
        co_return;
    }
    PixFormDialog::Args args{.documentoCadastro = normalizeCpfOrCnpj(FichaRec::text(m_user, FichaRec::kCpfCnpj)),
                             .telefoneCadastro = FichaRec::text(m_user, FichaRec::kTelefone),
                             .usuarioPagamentoId = userId(),
                             .dataSource = m_options.dataSource,
                             .editando = true,
                             .chaveAtual = FichaRec::text(entry, FichaRec::kChavePix),
                             .tipoChaveAtual = tipo,
                             .chavesNaoSalvas = chavesDaFicha()};
    auto showing = showPixFormDialog(this, std::move(args));
    const std::optional<QJsonObject> result = co_await std::move(showing);
    if (!result || !alive) {
        co_return;
    }
    // The change is addressed by id and not by list position, so it still finds its entry if m_pix
    // was rebuilt while the dialog was open.
    alterarChave(id, FichaRec::text(*result, FichaRec::kChavePix), FichaRec::text(*result, FichaRec::kTipoChavePix));
}

// Removal goes through a random code confirmation. Nothing changes before the await returns true,
// and a refusal ends the coroutine without a message.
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

// The form's result is passed on whole to adicionarConta. An empty result leaves the accounts as
// they were.
QCoro::Task<> UserDetailSheet::addConta() {
    const QPointer<UserDetailSheet> alive(this);
    auto showing = showContaFormDialog(this, m_options.dataSource);
    const std::optional<QJsonObject> result = co_await std::move(showing);
    if (result && alive) {
        adicionarConta(*result);
    }
}

// Same confirmation path as deletePix, ending in removerConta.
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
    // The photo belongs to a stored user, so without a positive id the picker is not even opened.
    if (userId() <= 0) {
        co_return;
    }
    // The shared pointer sits in the coroutine frame and keeps the platform service alive for as
    // long as the file picker is open.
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
        // Only the width is limited and the height follows in proportion: 3000 x 2000 becomes 1280
        // x 853, while 1000 x 4000 keeps its size. Smaller images are not enlarged.
        if (image.width() > 1280) {
            image = image.scaledToWidth(1280, Qt::SmoothTransformation);
        }
        QByteArray encoded;
        QBuffer buffer(&encoded);
        // The encoded copy replaces the picked bytes only if both the buffer and the encoder
        // succeed. When decoding or encoding fails, the bytes stay as they were picked.
        if (buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "JPEG", 85)) {
            bytes = encoded;
        }
    }
    // Because of that fallback, this stops an empty file and not one that failed to decode.
    if (bytes.isEmpty()) {
        snack(UserDetailSheetTexts::kArquivoIlegivel, true);
        co_return;
    }
    escolherFoto(bytes, picked->nomeArquivo);
}

// Shared picker for new and replacement documents. It returns nullopt when the user has no
// positive id, the choice is cancelled, the sheet is gone or the file is empty, so callers just do
// nothing on nullopt. The empty file is reported here, and callers need no message of their own.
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
    // Unlike the photo, the bytes are kept exactly as picked. The MIME type is derived from the
    // file name, not from the content.
    co_return DocumentoPendente{
        .bytes = picked->bytes, .mime = mimeForFileName(picked->nomeArquivo), .name = picked->nomeArquivo};
}

QCoro::Task<> UserDetailSheet::pickDocumento() {
    const QPointer<UserDetailSheet> alive(this);
    auto picking = escolherDocumento();
    std::optional<DocumentoPendente> doc = co_await std::move(picking);
    // The caller tests its own pointer as well, since the check inside escolherDocumento covers
    // that coroutine and not the code that runs after it.
    if (doc && alive) {
        adicionarDocumento(std::move(*doc));
    }
}

// The index is the row's position in m_documentosPendentes when the row was drawn. Pending
// documents are addressed by position, saved ones by id.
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
    // A saved document needs a positive id; testing it first avoids asking for a file that could
    // not be attached to anything.
    if (id <= 0) {
        co_return;
    }
    auto picking = escolherDocumento();
    std::optional<DocumentoPendente> doc = co_await std::move(picking);
    if (doc && alive) {
        trocarDocumentoSalvo(id, std::move(*doc));
    }
}

// Takes the same random code confirmation as keys and accounts, then hands the id to
// excluirDocumentoSalvo.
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
    // The id is read as text and then converted, the same way fillDocumentos reads it, so the row
    // and this method agree on it.
    const qint64 id = asId(QJsonValue(FichaRec::text(documento, FichaRec::kId)));
    if (id <= 0) {
        co_return;
    }
    setSaving(true);
    // A local copy lives in the coroutine frame, so the fetch does not depend on m_options, which
    // goes away with the sheet.
    SalesLocalDataSource dataSource = m_options.dataSource;
    std::optional<QByteArray> bytes;
    std::exception_ptr failure;
    try {
        auto fetching = dataSource.fetchUsuarioPagamentoDocumentoBytes(id);
        bytes = co_await std::move(fetching);
    } catch (...) {
        // The exception is stored instead of handled here, so that the test of the pointer below
        // comes first for success and failure alike.
        failure = std::current_exception();
    }
    if (!alive) {
        co_return;
    }
    if (failure) {
        // A 403 status means the user's role may not view documents and gets its own message;
        // other failures share the general one.
        snack(fichaFailureStatus(failure) == 403 ? QStringLiteral("Somente Gerente/Master podem visualizar documentos.")
                                            : QStringLiteral("Falha ao abrir documento."),
              true);
    } else if (!bytes || bytes->isEmpty()) {
        snack(QStringLiteral("Nao foi possivel abrir o documento."), true);
    } else {
        // The fallback name is used when the field is absent, not when it is present but blank.
        const QString nome = documento.contains(QStringLiteral("nome_original"))
                                 ? FichaRec::text(documento, QStringLiteral("nome_original"))
                                 : QStringLiteral("documento");
        QWidget *content = nullptr;
        // The test is a lowercase substring match, so "Application/PDF" counts. A PDF is not
        // drawn, just announced by a notice; everything else, a missing content type included,
        // goes to the zoomable image area.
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
        // Both kinds of content get the same square size, so the dialog looks alike for either.
        content->setFixedSize(420, 420);
        QuarvDialogOptions options;
        options.details = content;
        options.actions = QList<QuarvDialogAction>{QuarvDialogAction{
            .label = QStringLiteral("Fechar"), .value = true, .primary = true, .destructive = false}};
        auto showing = showQuarvDialog(this, nome, QuarvDialogType::info, std::move(options));
        // The dialog's answer is not used. The await is there so that the closing message and the
        // release of the saving flag wait until the viewer is closed.
        co_await std::move(showing);
        if (!alive) {
            co_return;
        }
        snack(QStringLiteral("Visualizacao registrada na auditoria."));
    }
    // Failure, empty content and a closed viewer all arrive here, so the flag raised before the
    // fetch is lowered again. The paths that skip it are those where the sheet no longer exists.
    setSaving(false);
}

}  // namespace qv
