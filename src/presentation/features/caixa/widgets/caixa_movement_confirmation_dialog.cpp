/*
 * Asks the cashier to confirm a manual cash movement and turns the dialog's answer into a plain
 * bool. The kind and the formatted amount go into a details widget, which a detail card wraps and
 * the dialog options carry; the coroutine then waits for the value of the chosen action.
 */
#include "presentation/features/caixa/widgets/caixa_movement_confirmation_dialog.h"

#include "presentation/features/caixa/state/caixa_balances.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_detail_card.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace qv {

// coroutine guard: not needed, a free function: it touches no widget after
// the wait.
QCoro::Task<bool> showCaixaFinancialMovementConfirmationDialog(QWidget *context, QString tipo, double valor) {
    const QColor accent(0x3B, 0x82, 0xF6);
    auto *details = new QWidget;
    details->setObjectName(u"caixaMovementConfirmationDetails"_s);
    auto *column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *kind = new QLabel(u"Tipo: "_s + tipo, details);
    // The kind comes from the caller, so plain text keeps Qt from reading characters such as < in
    // it as markup.
    kind->setTextFormat(Qt::PlainText);
    kind->setObjectName(u"caixaMovementConfirmationKind"_s);
    kind->setWordWrap(true);
    auto *amount = new QLabel(u"Valor: "_s + formatCaixaMoney(valor), details);
    amount->setObjectName(u"caixaMovementConfirmationAmount"_s);
    amount->setStyleSheet(u"font-weight: 700;"_s);
    column->addWidget(kind);
    column->addWidget(amount);

    QuarvDialogOptions options;
    options.priority = QuarvDialogPriority::important;
    options.barrierDismissible = false;
    options.icon = QuarvIcon(QuarvGlyph::wallet);
    options.accentColor = accent;
    options.primaryActionColor = QColor(0x22, 0xC5, 0x5E);
    options.details = new QuarvDialogDetailCard(accent, details);
    // The QVariant in each action is the value the dialog answers with, so it has to hold a bool
    // to match showQuarvDialogAs<bool>.
    options.actions = QList<QuarvDialogAction>{{u"Cancelar"_s, QVariant(false), false, false},
                                               {u"Confirmar"_s, QVariant(true), true, false}};
    auto asking = showQuarvDialogAs<bool>(context, kCaixaMovementConfirmationTitle, QuarvDialogType::payment,
                                          std::move(options));
    const std::optional<bool> answer = co_await std::move(asking);
    // A dialog closed without a button gives no value, which counts as a refusal.
    co_return answer.value_or(false);
}

}  // namespace qv
