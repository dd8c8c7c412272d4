/*
 * Runs one order's NF-e emission as a single coroutine: readiness check, confirmation, emission
 * under a progress dialog, outcome, and optionally the document page. The service's JSON answers
 * pass through pure functions that turn them into dialog text, so the coroutine itself reads only
 * the readiness flag and the finished outcome. Steps run strictly in order, and a failed check or
 * a refusal ends the flow before anything is emitted. The widget passed in hosts the dialogs and
 * may be destroyed while a step is suspended, so a guarded pointer watches it.
 */
#include "presentation/features/orders/widgets/order_details_fiscal_flow.h"

#include "core/async/guarded.h"
#include "core/state/app_scope.h"
#include "core/utils/json_values.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "presentation/features/fiscal/view/fiscal_documento_detail_screen.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace qv {

namespace {

// For values shown to the user: an absent one becomes a dash, so a labelled line never ends blank.
QString nfeTextOr(const QJsonValue &value, const QString &fallback = QStringLiteral("—")) {
    return jsonIsPresent(value) ? jsonTextForm(value) : fallback;
}

// Gives an empty string for an absent value, which lets callers test isEmpty() and move on to
// another source.
QString nfeTextOf(const QJsonValue &value) { return jsonIsPresent(value) ? jsonTextForm(value) : QString(); }

// Plain text format keeps any markup in the service's messages literal; with Qt's automatic
// detection a message containing tags could be rendered as rich text.
QWidget *nfePlainText(const QString &text) {
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setObjectName(QStringLiteral("orderNfeText"));
    return label;
}

// The document's own id wins, as an integer or as text, and the request's documento_id is read
// only when that id gives no text. An id of " 42 " yields 42, while "abc" yields nothing even if
// documento_id holds a number. Zero and negative values pass through here; orderNfeOutcome drops
// them.
std::optional<qint64> nfeDocumentIdOf(const QJsonObject &document, const QJsonObject &request) {
    const QJsonValue id = document.value(u"id");
    if (jsonIsIntegerNumber(id)) {
        return jsonInteger(id);
    }
    QString text = nfeTextOf(id);
    if (text.isEmpty()) {
        text = nfeTextOf(request.value(u"documento_id"));
    }
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

// Without a readiness answer an empty object stands in, so the text falls through message and
// error to kNotReady.
QString orderNfePendingText(const std::optional<QJsonObject> &readiness) {
    const QJsonObject r = readiness.value_or(QJsonObject());
    QString message = nfeTextOf(r.value(u"message"));
    if (!jsonIsPresent(r.value(u"message"))) {
        message = jsonIsPresent(r.value(u"error")) ? nfeTextOf(r.value(u"error")) : OrderNfeTexts::kNotReady;
    }
    const QJsonValue pending = r.value(u"pendentes");
    if (pending.isArray() && !pending.toArray().isEmpty()) {
        // This break plus the one before each entry leaves a blank line under the message: "M"
        // with pending "A" and "B" becomes "M", an empty line, "A", "B".
        message += QStringLiteral("\n");
        for (const QJsonValue &entry : pending.toArray()) {
            message += u'\n' + jsonTextForm(entry);
        }
    }
    return message;
}

QString orderNfeConfirmText(const std::optional<QJsonObject> &readiness) {
    // A missing or non-object preview still gives the full summary, with a dash in each field.
    const QJsonValue previewValue = readiness.value_or(QJsonObject()).value(u"preview");
    const QJsonObject p = previewValue.isObject() ? previewValue.toObject() : QJsonObject();
    return QStringLiteral("Emitente: ") + nfeTextOr(p.value(u"emitente_cnpj")) + QStringLiteral("\nDest: ") +
           nfeTextOr(p.value(u"dest_nome")) + QStringLiteral(" (") + nfeTextOr(p.value(u"dest_doc")) +
           QStringLiteral(")\nItens: ") + nfeTextOr(p.value(u"itens")) + QStringLiteral(" · Total: ") +
           nfeTextOr(p.value(u"v_nf")) + QStringLiteral("\n\n") + OrderNfeTexts::kHomolog;
}

// Accepts a missing answer too: the title is then kFailedTitle, the status "falha", key and
// protocol are dashes, the reason is empty and there is no document id.
OrderNfeOutcome orderNfeOutcome(const std::optional<QJsonObject> &emission) {
    const QJsonObject answer = emission.value_or(QJsonObject());
    const QJsonValue docValue = answer.value(u"documento");
    const QJsonValue reqValue = answer.value(u"requisicao");
    const QJsonObject document = docValue.isObject() ? docValue.toObject() : QJsonObject();
    const QJsonObject request = reqValue.isObject() ? reqValue.toObject() : QJsonObject();

    OrderNfeOutcome outcome;
    // The mock flag matters only after a true ok; a failed mock emission gets the failure title.
    if (jsonIsTrue(answer.value(u"ok"))) {
        outcome.title = jsonIsTrue(document.value(u"mock")) ? OrderNfeTexts::kMockTitle : OrderNfeTexts::kSefazTitle;
    } else {
        outcome.title = OrderNfeTexts::kFailedTitle;
    }
    QString status;
    if (jsonIsPresent(request.value(u"status"))) {
        status = nfeTextOf(request.value(u"status"));
    } else if (jsonIsPresent(answer.value(u"error"))) {
        status = nfeTextOf(answer.value(u"error"));
    } else {
        status = QStringLiteral("falha");
    }
    const QString error = nfeTextOf(request.value(u"erro"));
    QString reason;
    if (jsonIsPresent(document.value(u"x_motivo"))) {
        reason = nfeTextOf(document.value(u"x_motivo"));
    } else if (!error.isEmpty()) {
        // The document's x_motivo comes first, then the request's erro; an empty erro gives way to
        // the answer's message.
        reason = error;
    } else {
        reason = nfeTextOf(answer.value(u"message"));
    }
    outcome.text = QStringLiteral("Status: ") + status + QStringLiteral("\nChave: ") +
                   nfeTextOr(document.value(u"chave_acesso")) + QStringLiteral("\nProtocolo: ") +
                   nfeTextOr(document.value(u"protocolo_sefaz")) + u'\n' + reason;
    const std::optional<qint64> id = nfeDocumentIdOf(document, request);
    // Only a positive id is kept, and its presence decides whether the outcome dialog offers the
    // document button.
    if (id && *id > 0) {
        outcome.documentId = id;
    }
    return outcome;
}

QCoro::Task<> runOrderDetailsNfeEmission(QWidget *context, QString numeroPedido) {
    // Becomes null when the widget is destroyed, which can happen during any suspension below; the
    // raw context pointer would not show it.
    const QPointer<QWidget> alive(context);
    FiscalNfeDataSource fiscal = fiscalNfeDataSourceProvider(AppScope::root());

    auto checking = fiscal.prontidaoPedido(numeroPedido);
    const std::optional<QJsonObject> readiness = co_await std::move(checking);
    if (!alive) {
        co_return;
    }
    // No answer at all counts as not ready, and the pending text copes with that case.
    if (!readiness || !jsonIsTrue(readiness->value(u"pronto"))) {
        QuarvDialogOptions options;
        options.details = nfePlainText(orderNfePendingText(readiness));
        options.actions = QList<QuarvDialogAction>{{OrderNfeTexts::kOk, QVariant(true), true}};
        auto showing = showQuarvDialog(context, OrderNfeTexts::kPendingTitle, QuarvDialogType::warning,
                                       std::move(options));
        co_await std::move(showing);
        co_return;
    }

    auto confirming = showConfirmActionDialog(context, OrderNfeTexts::kConfirmTitle, orderNfeConfirmText(readiness),
                                              OrderNfeTexts::kConfirm);
    const bool confirmed = co_await std::move(confirming);
    if (!confirmed || !alive) {
        co_return;
    }

    // The progress covers the screen while the service emits; a tap outside
    // does not close it.
    auto *progressBox = new QWidget;
    auto *progressColumn = new QVBoxLayout(progressBox);
    auto *bar = new QProgressBar(progressBox);
    // An equal minimum and maximum of zero makes Qt show a busy indicator instead of a percentage.
    bar->setRange(0, 0);
    bar->setObjectName(QStringLiteral("orderNfeProgress"));
    progressColumn->addWidget(bar);
    QPointer<QWidget> progress(progressBox);
    QuarvRouteOptions routeOptions;
    routeOptions.barrierDismissible = false;
    // The dialog's task is kept here and not awaited yet, because it has to stay open while the
    // emission below runs.
    auto progressShown = showQuarvDialogRoute(context, progressBox, routeOptions);

    auto emitting = fiscal.emitirPedido(numeroPedido);
    const std::optional<QJsonObject> emission = co_await std::move(emitting);
    // The service call has already finished here, so leaving drops the outcome dialog but does not
    // undo an emission.
    if (!alive) {
        co_return;
    }
    // Closing must come before awaiting progressShown, otherwise the flow would wait on a dialog
    // it never closes. The guarded pointer skips the close if the box is already gone.
    if (progress) {
        closeQuarvDialog(progress);
    }
    co_await std::move(progressShown);

    const OrderNfeOutcome outcome = orderNfeOutcome(emission);
    QList<QuarvDialogAction> actions;
    if (outcome.documentId) {
        actions.append({OrderNfeTexts::kOpenDocument, QVariant(QStringLiteral("documento")), false});
    }
    actions.append({OrderNfeTexts::kOk, QVariant(QStringLiteral("ok")), true});
    QuarvDialogOptions options;
    options.details = nfePlainText(outcome.text);
    options.actions = actions;
    auto showing = showQuarvDialog(context, outcome.title, QuarvDialogType::info, std::move(options));
    const std::optional<QVariant> chosen = co_await std::move(showing);
    // Closing without a choice and pressing OK both end the flow; the id test also guards the
    // dereference below.
    if (!alive || !chosen || chosen->toString() != u"documento" || !outcome.documentId) {
        co_return;
    }
    auto *page = new FiscalDocumentoDetailScreen(*outcome.documentId);
    auto pushing = Router::pushPageOver(context, page);
    co_await std::move(pushing);
}

}  // namespace qv
