/*
 * Takes a payee recorded offline through its form, its upload and the user's answer to each
 * refusal, until a service id is known or the user gives up. revisarEEnviarPagamentoOffline() is
 * the outer loop around the form, and tentarEnviarComResolucao() the inner loop around the upload,
 * whose EnvioPagamentoResult says whether the form comes back. vincularExistente() links to a
 * payee already online instead, and linkOfflinePayeeBySearch() does so without an upload, starting
 * from a search. The context widget may vanish during an await, so a QPointer guards its later
 * use, and the record is read again before steps that act on its row.
 */
#include "presentation/features/offline/view/offline_pagamento_sync_dialog.h"

#include "core/utils/json_values.h"
#include "core/utils/user_facing_error.h"
#include "offline/models/offline_sync_error.h"
#include "presentation/features/offline/widgets/offline_payment_form_dialog.h"
#include "presentation/features/offline/widgets/offline_sync_error_dialog.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/input/cupom_wedge_detector.h"
#include "presentation/widgets/text_input_formatting.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <memory>

namespace qv {

namespace {

using PayeeReviewTexts = OfflinePagamentoSyncTexts;

constexpr std::chrono::milliseconds kReviewSnackDuration{4000};
constexpr int kMaxChallengeSimilar = 5;

// The outcome of one upload with its resolutions: the service id when the
// payee was sent or linked, and whether the review shows the form again.
struct EnvioPagamentoResult {
    std::optional<qint64> usuarioId;
    bool reopenForm = false;
};

// A blank or non-string value counts as missing, so a row with "nome_completo" of two spaces and
// "nome" of "Teste" gives "Teste". With neither usable the fixed no-name text is returned, so the
// result can go straight into a sentence.
QString reviewRowName(const QJsonObject &row) {
    for (const char *key : {"nome_completo", "nome"}) {
        const QString name = row.value(QLatin1String(key)).toString().trimmed();
        if (!name.isEmpty()) {
            return name;
        }
    }
    return PayeeReviewTexts::kNoName;
}

// jsonTextForm() is used because QJsonValue::toString() gives an empty text for a document that
// arrives as a JSON number.
QString reviewRowDocument(const QJsonObject &row) { return jsonTextForm(row.value(QLatin1String("cpf_cnpj"))).trimmed(); }

// The payee as the table holds it now: an upload may have moved it to its
// service id, and a later step must act on that row, not on the old id.
OfflinePagamentoRecord reviewFreshRecord(OfflinePagamentoService *service, const OfflinePagamentoRecord &record) {
    // When the lookup finds nothing, the caller's copy is used as it stands.
    return service->resolveForSupplierPagamentoId(record.id).value_or(record);
}

// An exception_ptr can't be asked for its type, so it is thrown again and caught by type. The
// pointer must not be null, as std::rethrow_exception() requires; the caller tests for that first.
bool isPayeeSyncFailure(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const OfflinePagamentoSyncException &) {
        return true;
    } catch (...) {
        return false;
    }
}

// Asks before a link to a payee that is not known to be the same person.
QCoro::Task<bool> confirmReviewLink(QWidget *context, qint64 id, QJsonObject row, OfflinePayeeMatchRule rule) {
    // The question carries the id, the match rule and the row's name and document, so that the
    // user can compare the person before agreeing.
    auto asking = showConfirmActionDialog(context, PayeeReviewTexts::kConfirmLinkTitle, offlinePayeeLinkQuestion(id, row, rule),
                                          PayeeReviewTexts::kConfirmLink,
                                          QuarvConfirmActionOptions{.cancelLabel = PayeeReviewTexts::kDontLink});
    co_return co_await std::move(asking);
}

// Links to the service payee the failure names, else to one of its similar
// payees, else to the one the search finds. Only a document or PIX-key match
// links without asking.
QCoro::Task<std::optional<qint64>> vincularExistente(QWidget *context, OfflinePagamentoService *service,
                                                     OfflinePagamentoRecord record, OfflineSyncErrorInfo info) {
    const QPointer<QWidget> alive(context);
    std::optional<qint64> id;
    QJsonObject row;
    // A duplicate document is the same person; the other failures name a
    // payee found by its name, its phone or a similarity.
    const bool sameDocument = info.kind == OfflineSyncErrorKind::paymentDocumentDuplicate;
    // This rule holds for a payee taken from the failure itself. If the search below supplies the
    // payee, the rule it reports replaces this one.
    OfflinePayeeMatchRule rule = sameDocument ? OfflinePayeeMatchRule::document : OfflinePayeeMatchRule::name;
    // Ids of zero or less count as no id, here and in the steps below.
    if (info.existingUsuarioId && *info.existingUsuarioId > 0) {
        id = info.existingUsuarioId;
        // The row serves only to fill the question. If the named id is not among the similar
        // payees the row stays empty, and the question shows the no-name text and "não informado".
        for (const QJsonObject &similar : std::as_const(info.similar)) {
            if (jsonIdFromText(similar.value(QLatin1String("id"))) == id) {
                row = similar;
                break;
            }
        }
    }
    if (!id) {
        // The first similar payee with a usable id wins, in the order received: ids 0, 42 and 57
        // give 42.
        for (const QJsonObject &similar : std::as_const(info.similar)) {
            const std::optional<qint64> candidate = jsonIdFromText(similar.value(QLatin1String("id")));
            if (candidate && *candidate > 0) {
                id = candidate;
                row = similar;
                break;
            }
        }
    }
    // The service is searched only when the failure brought no usable id.
    if (!id) {
        auto finding = service->findOnlineUsuario(record);
        const FindOnlineUsuarioResult found = co_await std::move(finding);
        if (!alive) {
            co_return std::nullopt;
        }
        if (found.found && found.usuarioId && *found.usuarioId > 0) {
            id = found.usuarioId;
            row = found.row.value_or(QJsonObject());
            rule = found.rule;
        }
    }
    // The caller gets none here and shows the form again, as it also does when the user declines
    // the link.
    if (!id) {
        QuarvFeedback::showInfoSnack(context, PayeeReviewTexts::kNoEquivalent, kReviewSnackDuration);
        co_return std::nullopt;
    }
    // A match by name, by phone or by no stated rule asks first. A search that matched by phone
    // opens the question, while one that matched by PIX key goes on to the link at once.
    if (rule != OfflinePayeeMatchRule::document && rule != OfflinePayeeMatchRule::pixKey) {
        auto asking = confirmReviewLink(context, *id, row, rule);
        const bool yes = co_await std::move(asking);
        if (!alive || !yes) {
            co_return std::nullopt;
        }
    }
    // The record is read again because time has passed in the search or the question, and the link
    // must act on the row the payee has now.
    auto linking = service->linkToExistingOnline(reviewFreshRecord(service, record), id);
    co_return co_await std::move(linking);
}

// One upload, and the user's resolution of each refusal until the payee is
// sent, left, or the form is to be shown again.
QCoro::Task<EnvioPagamentoResult> tentarEnviarComResolucao(QWidget *context, OfflinePagamentoRecord record,
                                                           OfflinePagamentoService *service) {
    const QPointer<QWidget> alive(context);
    // Both stay empty for the first upload. They are filled together by the security confirmation
    // and cleared together by a retry, so a code is not sent without its challenge.
    std::optional<QString> challengeId;
    std::optional<QString> codigo;
    while (true) {
        std::optional<qint64> id;
        std::exception_ptr failure;
        // C++ does not allow co_await inside a catch handler, so the exception is only stored here
        // and the dialogs that deal with it run after the handler has ended.
        try {
            auto pushing = service->pushPendingToServer(record, challengeId, codigo);
            id = co_await std::move(pushing);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!alive) {
            co_return EnvioPagamentoResult{};
        }
        if (!failure) {
            // An upload that ends without an exception but gives no positive id is treated as
            // failed, and the form comes back with the data.
            if (id && *id > 0) {
                co_return EnvioPagamentoResult{.usuarioId = id};
            }
            QuarvFeedback::showErrorSnack(context, PayeeReviewTexts::kPushFailed, kReviewSnackDuration);
            co_return EnvioPagamentoResult{.reopenForm = true};
        }
        // Errors of another type offer no resolution. The message is shown and the review ends
        // without the form.
        if (!isPayeeSyncFailure(failure)) {
            QuarvFeedback::showErrorSnack(context, userFacingError(failure));
            co_return EnvioPagamentoResult{};
        }
        const OfflineSyncErrorInfo info = OfflineSyncErrorInfo::fromException(failure);
        auto asking = showOfflineSyncErrorDialog(context, info, record.nomeCompleto, true);
        const std::optional<OfflineSyncResolution> choice = co_await std::move(asking);
        // Closing the dialog without a choice ends this upload and, since reopenForm stays false,
        // the whole review.
        if (!alive || !choice) {
            co_return EnvioPagamentoResult{};
        }
        // Read again before the switch because several branches use it: a retry uploads this
        // record, a skip dismisses it and a link attaches it.
        record = reviewFreshRecord(service, record);
        // Inside the cases, continue belongs to the while loop and starts the next upload; the
        // other branches leave the coroutine.
        switch (*choice) {
        case OfflineSyncResolution::retry:
            // The next upload then goes out like the first one, without a challenge from an
            // earlier refusal.
            challengeId.reset();
            codigo.reset();
            continue;
        case OfflineSyncResolution::skip:
            // Skipping takes the payee off the sync queue. The case after it returns the same
            // empty result but leaves the queue alone.
            service->dismissFromSyncQueue(record);
            co_return EnvioPagamentoResult{};
        case OfflineSyncResolution::sendWithoutPayment:
            co_return EnvioPagamentoResult{};
        case OfflineSyncResolution::useExistingOnlineRegistration: {
            auto linking = vincularExistente(context, service, record, info);
            const std::optional<qint64> linked = co_await std::move(linking);
            if (!alive) {
                co_return EnvioPagamentoResult{};
            }
            // A link that was declined, found nobody or returned no id brings the form back, so
            // the user can correct the data and send again.
            if (linked && *linked > 0) {
                co_return EnvioPagamentoResult{.usuarioId = linked};
            }
            co_return EnvioPagamentoResult{.reopenForm = true};
        }
        case OfflineSyncResolution::confirmDespiteSimilar: {
            const QString shownCode = info.codigoDesafio.value_or(QString());
            // The confirmation needs both the challenge id and the code to display. If either is
            // missing there is nothing to confirm, and the form comes back.
            if (info.challengeId.value_or(QString()).isEmpty() || shownCode.isEmpty()) {
                QuarvFeedback::showErrorSnack(context, PayeeReviewTexts::kNoChallenge, kReviewSnackDuration);
                co_return EnvioPagamentoResult{.reopenForm = true};
            }
            auto typing = showOfflinePagamentoChallengeDialog(context, shownCode, info.similar, info.message);
            const std::optional<QString> typed = co_await std::move(typing);
            if (!alive || !typed) {
                co_return EnvioPagamentoResult{};
            }
            // The typed code travels with the challenge id of this same refusal on the next turn
            // of the loop. If that upload is refused too, the new failure's challenge replaces
            // both.
            challengeId = info.challengeId;
            codigo = typed;
            continue;
        }
        case OfflineSyncResolution::editPaymentRecord:
            co_return EnvioPagamentoResult{.reopenForm = true};
        }
        // Reached only by a value outside the cases above; it ends the review instead of repeating
        // the upload.
        co_return EnvioPagamentoResult{};
    }
}

// The content of the security confirmation.
class OfflineChallengePanel : public QWidget {
public:
    OfflineChallengePanel(const QString &code, const QList<QJsonObject> &similar, const QString &message) {
        setObjectName(QStringLiteral("offlinePagamentoChallenge"));
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        outer->addWidget(scroll);
        // The body has no parent until scroll->setWidget() takes ownership of it near the end of
        // the constructor.
        auto *body = new QWidget;
        body->setMinimumWidth(480);
        auto *layout = new QVBoxLayout(body);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        // Each label is a child of the body, and its plain text format shows messages and names
        // from the service literally.
        auto text = [body](const QString &value, const QString &name = {}) {
            auto *label = new QLabel(value, body);
            label->setWordWrap(true);
            label->setTextFormat(Qt::PlainText);
            if (!name.isEmpty()) {
                label->setObjectName(name);
            }
            return label;
        };
        if (!message.trimmed().isEmpty()) {
            layout->addWidget(text(message, QStringLiteral("offlineChallengeMessage")));
        }
        const QStringList lines = offlineChallengeSimilarLines(similar);
        if (!lines.isEmpty()) {
            layout->addWidget(text(PayeeReviewTexts::kSimilarHeading));
            for (const QString &line : lines) {
                layout->addWidget(text(line, QStringLiteral("offlineChallengeSimilar")));
            }
        }
        layout->addWidget(text(PayeeReviewTexts::kTypeCode));
        auto *codeLabel = text(code, QStringLiteral("offlineChallengeCode"));
        codeLabel->setAlignment(Qt::AlignCenter);
        codeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont big = codeLabel->font();
        big.setPixelSize(32);
        big.setWeight(QFont::ExtraBold);
        big.setLetterSpacing(QFont::AbsoluteSpacing, 4);
        codeLabel->setFont(big);
        layout->addWidget(codeLabel);
        // The digits hint only advises an on-screen keyboard. The formatter attached below is what
        // applies the digit pattern to the text in the field.
        m_field = new FormTextField({.label = PayeeReviewTexts::kCodeLabel, .inputHints = Qt::ImhDigitsOnly}, body);
        m_field->setObjectName(QStringLiteral("offlineChallengeField"));
        // Typed by a person, however fast: never a scanned receipt.
        CupomWedgeDetector::registerTypedCodeField(m_field);
        const FilteringTextInputFormatter digits(QRegularExpression(QStringLiteral("[0-9]")));
        TextInputFormatting::attach(m_field->lineEdit(),
                                    [digits](const TextEditingValue &before, const TextEditingValue &after) {
                                        return digits.formatEditUpdate(before, after);
                                    });
        layout->addWidget(m_field);
        layout->addStretch(1);
        scroll->setWidget(body);
        connect(m_field->lineEdit(), &QLineEdit::returnPressed, this, [this] { confirm(); });
        // Focus waits for the next turn of the event loop, when the constructor has returned and
        // the dialog can have taken the panel in. The line edit is the timer's context object, so
        // the call is dropped if the field is deleted first.
        QTimer::singleShot(0, m_field->lineEdit(), [edit = m_field->lineEdit()] { edit->setFocus(Qt::OtherFocusReason); });
    }

    // Both Enter and the confirm button come here. A blank code marks the field and leaves the
    // dialog open; otherwise the dialog closes with the trimmed text as a QVariant, which
    // showOfflinePagamentoChallengeDialog() turns back into a string.
    void confirm() {
        const QString typed = m_field->text().trimmed();
        if (typed.isEmpty()) {
            m_field->setErrorText(PayeeReviewTexts::kCodeMissing);
            return;
        }
        closeQuarvDialog(this, QVariant(typed));
    }

private:
    FormTextField *m_field = nullptr;
};

// The phrases are written to stand in the middle of the sentence built by
// offlinePayeeLinkQuestion(). The rule none, like a value outside the enum, falls through to "por
// semelhança".
QString payeeMatchRuleWords(OfflinePayeeMatchRule rule) {
    switch (rule) {
    case OfflinePayeeMatchRule::name:
        return QStringLiteral("pelo nome");
    case OfflinePayeeMatchRule::phone:
        return QStringLiteral("pelo telefone");
    case OfflinePayeeMatchRule::document:
        return QStringLiteral("pelo CPF/CNPJ");
    case OfflinePayeeMatchRule::pixKey:
        return QStringLiteral("pela chave PIX");
    case OfflinePayeeMatchRule::none:
        break;
    }
    return QStringLiteral("por semelhança");
}

}  // namespace

QStringList offlineChallengeSimilarLines(const QList<QJsonObject> &similar) {
    QStringList lines;
    for (const QJsonObject &row : similar) {
        // The cap is tested before a line is added, so 7 similar payees give 5 lines and the last
        // two are left out.
        if (lines.size() == kMaxChallengeSimilar) {
            break;
        }
        QString line = QStringLiteral("- ") + reviewRowName(row);
        const QString document = reviewRowDocument(row);
        if (!document.isEmpty()) {
            line += QStringLiteral(" (") + document + QStringLiteral(")");
        }
        lines.append(line);
    }
    return lines;
}

// For id 42 matched by phone the text begins "Encontramos no sistema online, pelo telefone, o
// cadastro #42:", with the name and the document on the lines below it.
QString offlinePayeeLinkQuestion(qint64 usuarioId, const QJsonObject &row, OfflinePayeeMatchRule rule) {
    const QString document = reviewRowDocument(row);
    QString text = QStringLiteral("Encontramos no sistema online, ") + payeeMatchRuleWords(rule) +
                   QStringLiteral(", o cadastro #") + QString::number(usuarioId) + QStringLiteral(":\n") +
                   reviewRowName(row) + QStringLiteral("\nCPF/CNPJ: ") +
                   (document.isEmpty() ? QStringLiteral("não informado") : document) +
                   QStringLiteral("\n\nVincule somente se for a mesma pessoa.");
    return text;
}

// The result tells three cases apart: an empty one when the search gave no usable payee, found
// without linkedId when the user declined, and found with linkedId when the link was made. An
// empty result also covers a context that vanished during the search.
QCoro::Task<OfflinePayeeSearchLink> linkOfflinePayeeBySearch(QWidget *context, OfflinePagamentoService *service,
                                                             OfflinePagamentoRecord record) {
    const QPointer<QWidget> alive(context);
    auto finding = service->findOnlineUsuario(record);
    const FindOnlineUsuarioResult found = co_await std::move(finding);
    if (!alive || !found.found || !found.usuarioId || *found.usuarioId <= 0) {
        co_return OfflinePayeeSearchLink{};
    }
    // The search result itself decides whether its match is strong enough to link without the
    // question.
    if (!found.linksByItself()) {
        auto asking = confirmReviewLink(context, *found.usuarioId, found.row.value_or(QJsonObject()), found.rule);
        const bool yes = co_await std::move(asking);
        if (!alive || !yes) {
            co_return OfflinePayeeSearchLink{.found = true};
        }
    }
    auto linking = service->linkToExistingOnline(reviewFreshRecord(service, record), found.usuarioId);
    const std::optional<qint64> linked = co_await std::move(linking);
    co_return OfflinePayeeSearchLink{.found = true, .linkedId = linked};
}

QCoro::Task<std::optional<QString>> showOfflinePagamentoChallengeDialog(QWidget *context, QString code,
                                                                        QList<QJsonObject> similar, QString message) {
    auto *panel = new OfflineChallengePanel(code, similar, message);
    QuarvEndingButton confirm{.kind = QuarvEndingButton::Kind::primary,
                              .label = PayeeReviewTexts::kConfirmSend,
                              .objectName = QStringLiteral("offlineChallengeConfirm")};
    // The button does not close the dialog by itself but calls the panel, so an empty code keeps
    // the dialog open with its error.
    confirm.onPressed = [panel](QWidget *) { panel->confirm(); };
    auto showing = showQuarvFormDialog(context,
                                       {.type = QuarvDialogType::warning,
                                        .title = PayeeReviewTexts::kChallengeTitle,
                                        .content = panel,
                                        .icon = QuarvIcon(QuarvGlyph::safety),
                                        .maxWidth = 480 + 48,
                                        .fitContent = true},
                                       {.objectName = QStringLiteral("offlinePagamentoChallengeDialog"),
                                        .buttons = {quarvEndingSecondary(PayeeReviewTexts::kCancel), confirm},
                                        .route = {.barrierDismissible = false}});
    // A click outside the dialog does not dismiss it, so a half-typed code is not lost that way.
    // The caller takes a missing value as giving up.
    const std::optional<QVariant> closed = co_await std::move(showing);
    co_return quarvValueAs<QString>(closed);
}

QCoro::Task<std::optional<qint64>> revisarEEnviarPagamentoOffline(QWidget *context, OfflinePagamentoRecord record,
                                                                  OfflinePagamentoService *service, QString title) {
    const QPointer<QWidget> alive(context);
    std::unique_ptr<OfflinePagamentoService> own;
    // Without a service from the caller one is created here. It lives in the coroutine's frame and
    // so outlasts the awaited steps that receive only the raw pointer.
    if (!service) {
        own = std::make_unique<OfflinePagamentoService>();
        service = own.get();
    }
    OfflinePagamentoRecord current = std::move(record);
    // One turn is one showing of the form and one upload. The loop ends with an id when the payee
    // was sent or linked, and with none when the form was cancelled, the context vanished or the
    // outcome did not ask for the form.
    while (true) {
        auto showing = showOfflinePaymentFormDialog(context, service, current, title);
        const std::optional<OfflinePagamentoRecord> saved = co_await std::move(showing);
        if (!alive || !saved) {
            co_return std::nullopt;
        }
        // The saved record replaces the one shown, so that a reopened form starts from the user's
        // last corrections.
        current = *saved;
        auto sending = tentarEnviarComResolucao(context, current, service);
        const EnvioPagamentoResult outcome = co_await std::move(sending);
        if (!alive) {
            co_return std::nullopt;
        }
        if (outcome.usuarioId && *outcome.usuarioId > 0) {
            co_return outcome.usuarioId;
        }
        if (!outcome.reopenForm) {
            co_return std::nullopt;
        }
        // The form shows the row as it is now (the upload may have moved it).
        current = reviewFreshRecord(service, current);
    }
}

}  // namespace qv
