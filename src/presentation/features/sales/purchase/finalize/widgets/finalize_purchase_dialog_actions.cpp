// The purchase finalize panel's payee and who-brought actions: the suggestion,
// the date, switching and removing the payee, who brought the material, the
// receipt choice and a new payee.
#include "presentation/features/sales/purchase/finalize/widgets/finalize_purchase_dialog.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/purchase/finalize/widgets/incomplete_payee_confirmation.h"
#include "presentation/features/payments/state/purchase_pix_display.h"
#include "presentation/features/payments/widgets/purchase_payee_forms.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_preselection.h"
#include "presentation/features/sales/purchase/widgets/purchase_payment_selection_dialog.h"
#include "presentation/features/sales/purchase/view/purchase_section.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/selection/search_debouncer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace qv {

// ---- payee and who-brought actions -------------------------------------------------

void FinalizePurchasePanel::applySuggestion(std::optional<PixInfo> suggestion) {
    m_suggestionLoading = false;
    // The operator's own choice wins over a suggestion that arrives later,
    // also when that choice was removed again meanwhile.
    if (!m_closing && suggestion && !m_payee && !m_operatorChosePayee) {
        m_payee = suggestion;
        m_kindBank = suggestion->isBankAccount();
        m_payeeError.reset();  // a payee is chosen: "Selecione PIX..." no longer holds
        const QString name = suggestion->name.trimmed();
        if (!name.isEmpty()) {
            m_payee_search.text = name;
        }
    }
    render();
}

// coroutine guard: not needed, a static function: it reaches its object only
// through `self`, checked after the wait.
QCoro::Task<> FinalizePurchasePanel::loadSuggestion(QPointer<FinalizePurchasePanel> self) {
    std::optional<PixInfo> suggestion;
    try {
        auto loading = loadPurchasePixBootstrap(self->m_controller, self->m_inputs.state);
        suggestion = co_await std::move(loading);
    } catch (...) {
        suggestion.reset();
    }
    if (!self || self->m_closing || self->m_suggestionExpired) {
        co_return;
    }
    self->applySuggestion(suggestion);
}

void FinalizePurchasePanel::changeDate() {
    if (m_closing) {
        return;
    }
    spawn(pickDateTime(QPointer<FinalizePurchasePanel>(this)));
}

// coroutine guard: not needed, a static function: it reaches its object only
// through `self`, checked after each wait.
QCoro::Task<> FinalizePurchasePanel::pickDateTime(QPointer<FinalizePurchasePanel> self) {
    std::shared_ptr<FinalizeDateTimePicker> picker = AppScope::root().share<FinalizeDateTimePicker>();
    const QDateTime held = self->m_dateTime;
    const QDate last = QDateTime::currentDateTime().addSecs(86400).date();
    auto picking = pickDate(self, held.date(), ptBrDatePickerFirstDay(), last);
    const std::optional<QDate> date = co_await std::move(picking);
    if (!date || !self || self->m_closing) {
        co_return;
    }
    auto timing = picker->pickTime(self, held.time());
    const std::optional<QTime> time = co_await std::move(timing);
    if (!self || self->m_closing) {
        co_return;
    }
    self->m_dateTime = finalizeCombineDateTime(self->m_dateTime, *date, time);
    self->m_dateLabel->setText(QStringLiteral("Data: ") + finalizeDateText(self->m_dateTime));
}

void FinalizePurchasePanel::switchPayee() {
    const QString remembered = m_payee_search.text.trimmed();
    m_kindBank = m_payee && m_payee->isBankAccount();
    m_payee.reset();
    m_payee_search.results.clear();
    m_payeeError.reset();
    m_payee_search.text.clear();
    render();
    if (!remembered.isEmpty()) {
        runQuickSearch(remembered);
    }
}

void FinalizePurchasePanel::removePayee() {
    m_payee.reset();
    m_payeeError.reset();
    m_payee_search.text.clear();
    render();
}

void FinalizePurchasePanel::switchBroughtBy() {
    m_broughtBy.reset();
    ++m_trouxeFieldGeneration;
    render();
    tellPhotoHover(std::nullopt);
}

void FinalizePurchasePanel::setOtherPersonBrought(bool on) {
    if (m_otherPerson == on) {
        return;
    }
    m_otherPerson = on;
    m_broughtByError.reset();
    if (!on) {
        m_broughtBy.reset();
        m_trouxe_search.results.clear();
        m_trouxe_search.text.clear();
        ++m_trouxe_search.generation;
        m_trouxe_search.loading = false;
        m_trouxe_search.debouncer->dispose();
        ++m_trouxeFieldGeneration;
    }
    if (m_switch->isChecked() != on) {
        m_switch->setChecked(on);
    }
    render();
}

void FinalizePurchasePanel::setReceiptIndex(int index) {
    m_receipt.preference = index == 0   ? ReceiptPreference::viewOnly
                           : index == 1 ? ReceiptPreference::printReceipt
                                        : ReceiptPreference::none;
}

void FinalizePurchasePanel::createPayee() {
    if (m_closing) {
        return;
    }
    if (m_payeeField) {
        m_payeeField->clearFocus();
    }
    spawn(create(QPointer<FinalizePurchasePanel>(this)));
}

// coroutine guard: not needed, a static function: it reaches its object only
// through `self`, checked after the wait.
QCoro::Task<> FinalizePurchasePanel::create(QPointer<FinalizePurchasePanel> self) {
    std::shared_ptr<PurchasePayeeForms> forms = AppScope::root().share<PurchasePayeeForms>();
    auto creating = forms->quickCreatePayee(self);
    const std::optional<QJsonObject> created = co_await std::move(creating);
    if (!created || !self || self->m_closing) {
        co_return;
    }
    self->m_payee_search.results.clear();
    self->m_payee_search.loading = false;
    self->setPayee(pixInfoForCreatedPayee(*created));
}

}  // namespace qv
