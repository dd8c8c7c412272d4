/*
 * Builds the closing dialog of an operation and completes once it is dismissed. The form dialog's
 * route supplies the frame and the buttons, whose callbacks act on the open dialog. Reprinting
 * runs as a detached coroutine and reports back through a snack, so it may still be running after
 * the dialog has closed.
 */
#include "presentation/features/sales/balanceiro/widgets/balanceiro_codigo_finalizado_dialog.h"

#include "core/async/spawn.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kFinalizadoListaReimpressa = u"Lista de pesagens reimpressa."_s;
const QString kFinalizadoSemImpressora = u"Impressora do balanceiro nao configurada."_s;

// The print function is held by value so that it lives through the wait, and the dialog is guarded
// because the operator may press OK while printing goes on; then no message is shown. Having no
// print function and getting false from it both lead to the message about the printer.
QCoro::Task<> finalizadoReimprimir(QPointer<QWidget> dialog, std::function<QCoro::Task<bool>()> print) {
    bool printed = false;
    if (print) {
        auto printing = print();
        printed = co_await std::move(printing);
    }
    if (dialog) {
        QuarvFeedback::showInfoSnack(dialog, printed ? kFinalizadoListaReimpressa : kFinalizadoSemImpressora);
    }
}

}  // namespace

QCoro::Task<> showBalanceiroCodigoFinalizadoDialog(QWidget *context, BalanceiroCodigoFinalizadoDialogConfig config) {
    // Trimmed once here, so the label and the clipboard carry the same text.
    const QString codigo = config.codigo.trimmed();
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const QString cliente = config.clienteNome.trimmed();
    if (!cliente.isEmpty()) {
        layout->addWidget(new QLabel(u"Cliente:"_s, content));
        // The client's name and the code as the service sent them, never markup.
        auto *nome = new QLabel(cliente, content);
        nome->setObjectName(u"balanceiroFinalizadoCliente"_s);
        nome->setTextFormat(Qt::PlainText);
        QFont font = nome->font();
        font.setWeight(QFont::DemiBold);
        nome->setFont(font);
        layout->addWidget(nome);
    }
    layout->addWidget(new QLabel(u"Codigo da operacao:"_s, content));
    auto *code = new QLabel(codigo, content);
    code->setObjectName(u"balanceiroFinalizadoCodigo"_s);
    code->setTextFormat(Qt::PlainText);
    code->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    code->setAlignment(Qt::AlignCenter);
    QFont big = code->font();
    big.setPixelSize(40);
    big.setBold(true);
    // The 6 pixels between letters exist only in the drawing; selected or copied text has no gaps.
    big.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    code->setFont(big);
    layout->addWidget(code);
    auto *hint = new QLabel(u"Use o codigo do balanceiro para vincular no pedido de compra ou venda."_s, content);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    std::function<QCoro::Task<bool>()> print = std::move(config.reimprimirLista);
    QuarvEndingButton reprint = quarvEndingSecondary(u"Reimprimir lista"_s);
    // A button callback is a plain function and cannot wait, so the reprint is spawned and the
    // callback returns at once.
    reprint.onPressed = [print](QWidget *dialog) { spawn(finalizadoReimprimir(dialog, print)); };
    QuarvEndingButton copy = quarvEndingSecondary(u"Copiar codigo"_s);
    // The code is captured by value, as the callback runs long after it was made.
    copy.onPressed = [codigo](QWidget *dialog) {
        QGuiApplication::clipboard()->setText(codigo);
        QuarvFeedback::showInfoSnack(dialog, u"Codigo copiado!"_s);
    };
    QuarvRouteOptions route;
    route.barrierDismissible = false;
    route.useRootNavigator = true;
    auto showing = showQuarvFormDialog(
        context,
        {.type = QuarvDialogType::success,
         .title = u"Operacao Finalizada"_s,
         .content = content,
         .icon = QuarvIcon(QuarvGlyph::checkCircle),
         .maxWidth = 520,
         .fitContent = true},
        {.objectName = u"balanceiroCodigoFinalizadoDialog"_s,
         .buttons = {reprint, copy, {.kind = QuarvEndingButton::Kind::primary, .label = u"OK"_s, .value = QVariant(true)}},
         .route = route});
    // The value of the OK button is dropped: the caller learns only that the dialog has closed.
    co_await std::move(showing);
}

}  // namespace qv
