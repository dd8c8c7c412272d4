#include "presentation/features/sales/balanceiro/widgets/balanceiro_codigo_finalizado_dialog.h"

#include "core/async/spawn.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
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
    big.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    code->setFont(big);
    layout->addWidget(code);
    auto *hint = new QLabel(u"Use o codigo do balanceiro para vincular no pedido de compra ou venda."_s, content);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto *reprint = new QuarvDialogSecondaryButton({.label = u"Reimprimir lista"_s});
    auto *copy = new QuarvDialogSecondaryButton({.label = u"Copiar codigo"_s});
    auto *ok = new QuarvDialogPrimaryButton({.label = u"OK"_s});
    auto *dialog = new QuarvFormDialog({.type = QuarvDialogType::success,
                                        .title = u"Operacao Finalizada"_s,
                                        .content = content,
                                        .actions = {reprint, copy, ok},
                                        .icon = QuarvIcon(QuarvGlyph::checkCircle),
                                        .maxWidth = 520,
                                        .fitContent = true});
    dialog->setObjectName(u"balanceiroCodigoFinalizadoDialog"_s);
    const QPointer<QWidget> held(dialog);
    std::function<QCoro::Task<bool>()> print = std::move(config.reimprimirLista);
    reprint->setConfig(
        {.label = u"Reimprimir lista"_s, .onPressed = [held, print] { spawn(finalizadoReimprimir(held, print)); }});
    copy->setConfig({.label = u"Copiar codigo"_s, .onPressed = [held, codigo] {
                         QGuiApplication::clipboard()->setText(codigo);
                         if (held) {
                             QuarvFeedback::showInfoSnack(held, u"Codigo copiado!"_s);
                         }
                     }});
    ok->setConfig({.label = u"OK"_s, .onPressed = [held] { closeQuarvDialog(held, QVariant(true)); }});

    QuarvRouteOptions route;
    route.barrierDismissible = false;
    route.useRootNavigator = true;
    auto showing = showQuarvDialogRoute(context, dialog, route);
    co_await std::move(showing);
}

}  // namespace qv
