#include "presentation/features/employees/widgets/employee_payment_edit_dialog.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/date_picker/pt_br_time_picker.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/layout_helpers.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace qv {

using namespace Qt::StringLiterals;

// The buttons exist before the dialog does; they reach it through this slot.
struct EmployeePaymentEditSlot {
    QPointer<EmployeePaymentEditDialog> dialog;
};

namespace {

using Texts = PaymentsHistoryTexts;
using EditDialogSlot = EmployeePaymentEditSlot;

std::function<void()> cancelOf(const std::shared_ptr<EditDialogSlot> &slot) {
    return [slot] {
        if (slot->dialog && !slot->dialog->isSaving()) {
            closeQuarvDialog(slot->dialog, QVariant(false));
        }
    };
}

std::function<void()> saveOf(const std::shared_ptr<EditDialogSlot> &slot) {
    return [slot] {
        if (slot->dialog) {
            spawn(slot->dialog->save());
        }
    };
}

QString signedInLogin() {
    const std::optional<UserAccount> user = AppScope::root().get<AuthController>().state().user;
    return user ? user->usuarioLogin : QString();
}

}  // namespace

EmployeePaymentEditDialog::EmployeePaymentEditDialog(SalesLocalDataSource client, EmployeePaymentEntry entry,
                                                     QWidget *parent)
    : EmployeePaymentEditDialog(std::move(client), std::move(entry), std::make_shared<EditDialogSlot>(), parent) {}

EmployeePaymentEditDialog::EmployeePaymentEditDialog(SalesLocalDataSource client, EmployeePaymentEntry entry,
                                                     std::shared_ptr<EditDialogSlot> slot, QWidget *parent)
    : QuarvFormDialog({.type = QuarvDialogType::payment,
                       .title = Texts::kEditarTitulo + entry.name,
                       .content = new QWidget,
                       .actions = quarvFormCancelSaveActions(cancelOf(slot), saveOf(slot)),
                       .maxWidth = 480,
                       .fitContent = true},
                      parent),
      m_client(std::move(client)),
      m_entry(std::move(entry)),
      m_data(m_entry.shownDate()) {
    slot->dialog = this;
    setObjectName(u"employeePaymentEditDialog"_s);
    buildForm();
    connect(this, &EmployeePaymentEditDialog::savingChanged, this, [this, slot](bool saving) {
        updateQuarvFormCancelSaveActions(actionBar()->buttons(), cancelOf(slot), saveOf(slot), {.saving = saving});
    });
}

QWidget *EmployeePaymentEditDialog::buildForm() {
    QWidget *form = content();
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    m_valor = new FormTextField({.label = Texts::kValor, .inputHints = Qt::ImhFormattedNumbersOnly}, form);
    m_valor->setObjectName(u"employeePaymentEditValor"_s);
    m_valor->setText(paymentEditValueText(m_entry.valueCents));
    layout->addWidget(m_valor);

    m_dataButton = new QPushButton(form);
    m_dataButton->setObjectName(u"employeePaymentEditData"_s);
    connect(m_dataButton, &QPushButton::clicked, this, [this] { spawn(pickDateTime()); });
    layout->addWidget(campoRotulado(Texts::kDataPagamento, m_dataButton));
    renderDate();

    m_tipo = new QComboBox(form);
    m_tipo->setObjectName(u"employeePaymentEditTipo"_s);
    m_tipo->addItems(paymentEditTypes());
    m_tipo->setPlaceholderText(Texts::kTipo);
    const std::optional<QString> inicial = paymentEditInitialType(m_entry.transaction);
    m_tipo->setCurrentIndex(inicial ? m_tipo->findText(*inicial) : -1);
    connect(m_tipo, &QComboBox::currentIndexChanged, this, [this] { renderType(); });
    layout->addWidget(campoRotulado(Texts::kTipo, m_tipo));

    // Starts with the stored transaction, so choosing "Outros" later shows it.
    m_especifique = new FormTextField({.label = Texts::kEspecifique}, form);
    m_especifique->setObjectName(u"employeePaymentEditEspecifique"_s);
    m_especifique->setText(m_entry.transaction);
    layout->addWidget(m_especifique);

    m_observacao = new FormTextField({.label = Texts::kObservacao}, form);
    m_observacao->setObjectName(u"employeePaymentEditObservacao"_s);
    layout->addWidget(m_observacao);
    renderType();
    return form;
}

void EmployeePaymentEditDialog::setObservacao(const QString &observacao) { m_observacao->setText(observacao); }

void EmployeePaymentEditDialog::renderDate() { m_dataButton->setText(paymentsHistoryDateText(m_data)); }

void EmployeePaymentEditDialog::renderType() {
    m_especifique->setVisible(m_tipo->currentText() == Texts::kOutros && m_tipo->currentIndex() >= 0);
}

PaymentEditFields EmployeePaymentEditDialog::fields() const {
    PaymentEditFields fields;
    fields.valor = m_valor->text();
    fields.data = m_data;
    if (m_tipo->currentIndex() >= 0) {
        fields.tipo = m_tipo->currentText();
    }
    fields.especifique = m_especifique->text();
    fields.observacao = m_observacao->text();
    return fields;
}

// coroutine guard: `self` is checked after each wait.
QCoro::Task<> EmployeePaymentEditDialog::pickDateTime() {
    const QPointer<EmployeePaymentEditDialog> self(this);
    const QDateTime now = Clock::current().now().toLocalTime();
    const QDateTime start = m_data.value_or(now);
    auto picking = pickDate(this, start.date(), QDate(2000, 1, 1), QDate(now.date().year() + 5, 1, 1));
    const std::optional<QDate> day = co_await std::move(picking);
    if (!day || !self) {
        co_return;
    }
    auto timing = pickTime(self, start.time());
    const std::optional<QTime> time = co_await std::move(timing);
    if (!time || !self) {
        co_return;
    }
    self->m_data = paymentEditPickedDateTime(*day, *time);
    self->renderDate();
}

// coroutine guard: `self` is checked after the wait.
QCoro::Task<> EmployeePaymentEditDialog::save() {
    if (m_saving) {
        co_return;
    }
    const std::optional<SalesLocalDataSource::EmployeePaymentChange> change =
        paymentEditChange(fields(), signedInLogin());
    if (!change) {
        co_return;
    }
    const QPointer<EmployeePaymentEditDialog> self(this);
    m_saving = true;
    Q_EMIT savingChanged(true);
    auto saving = m_client.editEmployeePayment(m_entry.employeeCode(), m_entry.paymentId, *change);
    const bool saved = co_await std::move(saving);
    if (!self) {
        co_return;
    }
    self->m_saving = false;
    Q_EMIT self->savingChanged(false);
    if (saved) {
        closeQuarvDialog(self, QVariant(true));
        co_return;
    }
    QuarvFeedback::showErrorSnack(self, Texts::kFalhaSalvar, kPaymentsHistorySnack);
}

QCoro::Task<bool> editEmployeePaymentEntry(QWidget *context, SalesLocalDataSource client, EmployeePaymentEntry entry,
                                           QString observacao) {
    auto *dialog = new EmployeePaymentEditDialog(std::move(client), std::move(entry), context);
    dialog->setObservacao(observacao);
    const std::optional<QVariant> result =
        co_await showQuarvDialogRoute(context, dialog, {.barrierDismissible = false, .useRootNavigator = true});
    co_return quarvValueAs<bool>(result).value_or(false);
}

}  // namespace qv
