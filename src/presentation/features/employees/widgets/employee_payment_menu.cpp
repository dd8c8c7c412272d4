#include "presentation/features/employees/widgets/employee_payment_menu.h"

#include "core/async/guarded.h"
#include "presentation/features/employees/state/payments_history_tab_state.h"
#include "presentation/features/employees/widgets/employee_payment_edit_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_message_dialog.h"

#include <QPointer>
#include <QWidget>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

using MenuTexts = PaymentsHistoryTexts;

const QString kPaymentMenuEdit = u"edit"_s;
const QString kPaymentMenuDelete = u"delete"_s;

QCoro::Task<> sayPaymentUnavailable(QWidget *context, QString message) {
    auto saying = showQuarvMessage(context, MenuTexts::kIndisponivel, QuarvDialogType::warning, std::move(message),
                                   {{.label = MenuTexts::kOk, .value = true, .primary = true}});
    co_await guarded(context, std::move(saying));
}

}  // namespace

// coroutine guard: every wait goes through guarded(context, …).
QCoro::Task<bool> runEmployeePaymentMenu(QWidget *context, SalesLocalDataSource client, EmployeePaymentEntry entry,
                                         QuarvActionMenuOptions options, QString observacao) {
    const QList<QuarvActionMenuItem> items{
        {kPaymentMenuEdit, MenuTexts::kEditar, QuarvIcon(QuarvGlyph::edit), false},
        {kPaymentMenuDelete, MenuTexts::kExcluir, QuarvIcon(QuarvGlyph::deleteOutline), true},
    };
    auto asking = showQuarvActionMenu(context, items, MenuTexts::kMenuTitulo, std::move(options));
    const std::optional<std::optional<QString>> chosen = co_await guarded(context, std::move(asking));
    if (!chosen || !*chosen) {
        co_return false;
    }
    if (**chosen == kPaymentMenuEdit) {
        if (!entry.hasPaymentId()) {
            co_await sayPaymentUnavailable(context, MenuTexts::kSemIdEdicao);
            co_return false;
        }
        auto editing = editEmployeePaymentEntry(context, std::move(client), std::move(entry), std::move(observacao));
        const std::optional<bool> saved = co_await guarded(context, std::move(editing));
        co_return saved.value_or(false);
    }
    if (**chosen == kPaymentMenuDelete) {
        if (!entry.hasPaymentId()) {
            co_await sayPaymentUnavailable(context, MenuTexts::kSemIdExclusao);
            co_return false;
        }
        auto deleting = client.deleteEmployeePayment(entry.employeeCode(), entry.paymentId);
        const std::optional<bool> deleted = co_await guarded(context, std::move(deleting));
        if (!deleted) {
            co_return false;
        }
        if (!*deleted) {
            QuarvFeedback::showErrorSnack(context, MenuTexts::kFalhaExcluir, kPaymentsHistorySnack);
        }
        co_return *deleted;
    }
    co_return false;
}

}  // namespace qv
