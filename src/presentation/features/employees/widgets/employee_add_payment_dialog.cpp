/*
 * Collects an employee's payment in a form and sends it through EmployeesController. The buttons
 * are made before the dialog exists, so their callbacks share a slot that the constructor fills
 * in. add() validates, derives the idempotency key, sets m_saving and waits; savingChanged locks
 * and unlocks the form around that wait. Success closes the dialog with true, cancelling closes it
 * with false, and registrarPagamentoColaborador turns that value into its answer.
 */
#include "presentation/features/employees/widgets/employee_add_payment_dialog.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core/utils/idempotency_key.h"
#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/employees/controller/employees_controller.h"
#include "presentation/features/employees/state/payments_history_tab_state.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/layout_helpers.h"

#include <QComboBox>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

// The buttons exist before the dialog does; they reach it through this slot.
struct EmployeeAddPaymentSlot {
    // A QPointer, so a callback that runs before the dialog is set or after it is deleted finds
    // null and does nothing. It also keeps the slot from owning the dialog that holds its
    // callbacks.
    QPointer<EmployeeAddPaymentDialog> dialog;
};

namespace {

using AddTexts = EmployeeAddPaymentTexts;
using AddFieldTexts = PaymentsHistoryTexts;

// Serves both the first build and each savingChanged update, so the buttons differ between them in
// the saving flag alone.
QuarvFormCancelSaveOptions addButtonOptions(bool saving) {
    return {.saveIcon = QuarvIcon(QuarvGlyph::add), .saveLabel = AddTexts::kAdicionar, .saving = saving};
}

std::function<void()> addCancelOf(const std::shared_ptr<EmployeeAddPaymentSlot> &slot) {
    return [slot] {
        // Ignored while a payment is being sent, so the dialog stays until the answer is known.
        if (slot->dialog && !slot->dialog->isSaving()) {
            closeQuarvDialog(slot->dialog, QVariant(false));
        }
    };
}

std::function<void()> addOf(const std::shared_ptr<EmployeeAddPaymentSlot> &slot) {
    return [slot] {
        // No test of saving is needed here, because add() makes it itself.
        if (slot->dialog) {
            spawn(slot->dialog->add());
        }
    };
}

// Empty when nobody is signed in; add() then puts its own fallback in place.
QString addPaymentLogin() {
    const std::optional<UserAccount> user = AppScope::root().get<AuthController>().state().user;
    return user ? user->usuarioLogin : QString();
}

// The most one payment takes: an amount beyond it is a slip of the keys
// (a salary typed twice), not a payment.
constexpr qint64 kTetoPagamentoCentavos = 100000000;  // R$ 1.000.000,00

// Makes blank text count as no value: "  " gives none, " extra " gives "extra".
std::optional<QString> addTrimmedOrNone(const QString &text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

}  // namespace

QList<EmployeePaymentTypeChoice> employeeAddPaymentTypes(bool tiposDoLembrete) {
    if (tiposDoLembrete) {
        return {{u"Salário"_s, u"salario"_s}, {u"Pagamento"_s, u"Pagamento"_s}};
    }
    QList<EmployeePaymentTypeChoice> types;
    // Here the label and the value are the same text, which is why the value can be compared with
    // kOutros later on.
    for (const QString &type : paymentEditTypes()) {
        types.append({type, type});
    }
    return types;
}

QString EmployeeAddPaymentDialog::valorInicial(std::optional<double> valor) {
    // A missing amount, or one that moneyCents does not convert, leaves the field empty. For
    // example 1234.5 becomes 123450 centavos and then "1234,50".
    const std::optional<qint64> centavos = valor ? moneyCents(*valor) : std::nullopt;
    return centavos ? moneyEditText(*centavos) : QString();
}

// Delegates so that the slot exists before the base class is built, since the button callbacks
// passed to the base capture it.
EmployeeAddPaymentDialog::EmployeeAddPaymentDialog(EmployeesController &controller, EmployeeAddPaymentRequest request,
                                                   QWidget *parent)
    : EmployeeAddPaymentDialog(controller, std::move(request), std::make_shared<EmployeeAddPaymentSlot>(), parent) {}

// The order of initialisation matters: the title reads request.nome before m_request takes the
// request over, and m_data must read m_request because the parameter has been moved from by then.
EmployeeAddPaymentDialog::EmployeeAddPaymentDialog(EmployeesController &controller, EmployeeAddPaymentRequest request,
                                                   std::shared_ptr<EmployeeAddPaymentSlot> slot, QWidget *parent)
    : QuarvFormDialog({.type = QuarvDialogType::payment,
                       .title = AddTexts::kTitulo + request.nome,
                       .content = new QWidget,
                       .actions = quarvFormCancelSaveActions(addCancelOf(slot), addOf(slot), addButtonOptions(false)),
                       .maxWidth = 480,
                       .fitContent = true},
                      parent),
      m_controller(&controller),
      m_request(std::move(request)),
      m_data(m_request.dataVencimento) {
    slot->dialog = this;
    setObjectName(u"employeeAddPaymentDialog"_s);
    buildForm();
    // The fields are locked while saving, so the form keeps showing what was sent and a retry
    // after a failure starts from the same values.
    connect(this, &EmployeeAddPaymentDialog::savingChanged, this, [this, slot](bool saving) {
        updateQuarvFormCancelSaveActions(actionBar()->buttons(), addCancelOf(slot), addOf(slot), addButtonOptions(saving));
        m_valor->setEnabled(!saving);
        m_dataButton->setEnabled(!saving);
        m_tipo->setEnabled(!saving);
        m_especifique->setEnabled(!saving);
        m_observacao->setEnabled(!saving);
    });
}

void EmployeeAddPaymentDialog::buildForm() {
    QWidget *form = content();
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(m_request.tiposDoLembrete ? 8 : 12);

    m_valor = new FormTextField({.label = AddFieldTexts::kValor, .inputHints = Qt::ImhFormattedNumbersOnly}, form);
    m_valor->setObjectName(u"employeeAddPaymentValor"_s);
    m_valor->setText(valorInicial(m_request.valorPrevisto));
    layout->addWidget(m_valor);

    m_dataButton = new QPushButton(form);
    m_dataButton->setObjectName(u"employeeAddPaymentData"_s);
    connect(m_dataButton, &QPushButton::clicked, this, [this] { spawn(pickDate()); });
    layout->addWidget(campoRotulado(AddFieldTexts::kDataPagamento, m_dataButton));
    renderDate();

    m_tipo = new QComboBox(form);
    m_tipo->setObjectName(u"employeeAddPaymentTipo"_s);
    for (const EmployeePaymentTypeChoice &type : employeeAddPaymentTypes(m_request.tiposDoLembrete)) {
        m_tipo->addItem(type.label, type.value);
    }
    m_tipo->setPlaceholderText(AddFieldTexts::kTipo);
    // A combo box selects its first item when filled; this undoes it, so the placeholder shows and
    // no type is sent that the user did not pick.
    m_tipo->setCurrentIndex(-1);
    // Connected only after the index is reset, because renderType() uses m_especifique, which does
    // not exist yet.
    connect(m_tipo, &QComboBox::currentIndexChanged, this, [this] { renderType(); });
    // A reminder's list has no label of its own.
    layout->addWidget(m_request.tiposDoLembrete ? static_cast<QWidget *>(m_tipo)
                                                : campoRotulado(AddFieldTexts::kTipo, m_tipo));

    m_especifique = new FormTextField({.label = AddFieldTexts::kEspecifique}, form);
    m_especifique->setObjectName(u"employeeAddPaymentEspecifique"_s);
    layout->addWidget(m_especifique);

    m_observacao = new FormTextField({.label = AddFieldTexts::kObservacao}, form);
    m_observacao->setObjectName(u"employeeAddPaymentObservacao"_s);
    layout->addWidget(m_observacao);
    // Hides the free-text field at the start, as no type is chosen yet.
    renderType();
}

void EmployeeAddPaymentDialog::renderDate() {
    m_dataButton->setText(m_data ? m_data->toString(u"yyyy-MM-dd"_s) : AddTexts::kSemData);
}

void EmployeeAddPaymentDialog::renderType() {
    // Shown only for "Outros" in the ordinary list. Hiding the field does not clear it, so its
    // text is back when "Outros" is chosen again.
    m_especifique->setVisible(!m_request.tiposDoLembrete && m_tipo->currentIndex() >= 0 &&
                              m_tipo->currentData().toString() == AddFieldTexts::kOutros);
}

// coroutine guard: `self` is checked after the wait.
QCoro::Task<> EmployeeAddPaymentDialog::pickDate() {
    if (m_saving) {
        co_return;
    }
    // The dialog may be deleted while the picker is open, so members are reached through this
    // pointer afterwards.
    const QPointer<EmployeeAddPaymentDialog> self(this);
    const QDate today = Clock::current().now().toLocalTime().date();
    // The qualifier is needed because the method of the same name hides the free function. The
    // picker opens on the date already set, or today, and runs from 2000 to 1 January five years
    // ahead: in 2025 that is 2030-01-01.
    auto picking = qv::pickDate(this, m_data.value_or(today), QDate(2000, 1, 1), QDate(today.year() + 5, 1, 1));
    const std::optional<QDate> day = co_await std::move(picking);
    // A cancelled picker keeps the earlier date.
    if (!day || !self) {
        co_return;
    }
    self->m_data = *day;
    self->renderDate();
}

// coroutine guard: `self` is checked after the wait.
QCoro::Task<> EmployeeAddPaymentDialog::add() {
    // A second press during the wait stops here, so it cannot send the payment again.
    if (m_saving) {
        co_return;
    }
    const TypedNumber centavos = readMoneyAmount(m_valor->text(), {.ceilingCents = kTetoPagamentoCentavos});
    // Zero reads as a number but is not accepted as a payment.
    const bool valorAceito = centavos.ok() && *centavos.units > 0;
    // A blank field gets no error text and an earlier error is cleared, yet nothing is sent; "0"
    // does get the error.
    m_valor->setErrorText(valorAceito || centavos.blank() ? std::nullopt
                                                          : std::optional(typedNumberErrorText(TypedNumberError::unreadable)));
    if (!valorAceito || !m_data) {
        co_return;
    }
    // Reais from whole centavos: the body carries the amount's exact decimal form ("1234.56").
    const double valor = static_cast<double>(*centavos.units) / 100.0;
    // The type may stay unset. A chosen type other than "Outros" is sent by its value; otherwise
    // the ordinary list sends the trimmed free text, or none if that is blank. A reminder without
    // a choice sends none.
    std::optional<QString> tipo;
    const bool escolhido = m_tipo->currentIndex() >= 0;
    if (escolhido && m_tipo->currentData().toString() != AddFieldTexts::kOutros) {
        tipo = m_tipo->currentData().toString();
    } else if (!m_request.tiposDoLembrete) {
        tipo = addTrimmedOrNone(m_especifique->text());
    }
    QString login = addPaymentLogin();
    // A missing or blank login is replaced before the key is made, so the key and the request
    // carry the same one.
    if (login.trimmed().isEmpty()) {
        login = u"api"_s;
    }
    // The same payment sent again after a failure keeps its key, so one whose
    // answer was lost is not recorded twice; any edit makes it another payment
    // with a key of its own.
    const QString chave = m_chave.keyFor(QJsonObject{
        {u"codigo"_s, m_request.codigo},
        {u"data"_s, m_data->toString(Qt::ISODate)},
        {u"observacao"_s, addTrimmedOrNone(m_observacao->text()).value_or(QString())},
        {u"tipo"_s, tipo ? QJsonValue(*tipo) : QJsonValue()},
        {u"login"_s, login},
        {u"valor"_s, valor},
        {u"lembrete"_s, m_request.lembreteId ? QJsonValue(*m_request.lembreteId) : QJsonValue()},
    });
    const QPointer<EmployeeAddPaymentDialog> self(this);
    // The session's controller can be gone by now. This comes before m_saving is set, so the form
    // stays usable.
    if (!m_controller) {
        QuarvFeedback::showErrorSnack(this, AddTexts::kFalha, kPaymentsHistorySnack);
        co_return;
    }
    // Set before the signal and the wait, so that cancel and further presses are already refused
    // when control returns to the event loop.
    m_saving = true;
    Q_EMIT savingChanged(true);
    // The payment carries the chosen day at midnight local time.
    auto adding = m_controller->addPayment(m_request.codigo, QDateTime(*m_data, QTime(0, 0)),
                                          addTrimmedOrNone(m_observacao->text()), tipo, login, valor,
                                          m_request.lembreteId, chave);
    const bool added = co_await std::move(adding);
    // The dialog was deleted during the wait, so there is nothing left to update or close.
    if (!self) {
        co_return;
    }
    // Cleared before the signal, so its listeners find isSaving() false and the form is unlocked
    // for another try after a refusal.
    self->m_saving = false;
    Q_EMIT self->savingChanged(false);
    if (added) {
        closeQuarvDialog(self, QVariant(true));
        co_return;
    }
    QuarvFeedback::showErrorSnack(self, AddTexts::kFalha, kPaymentsHistorySnack);
}

QCoro::Task<bool> registrarPagamentoColaborador(QWidget *context, EmployeesController &controller,
                                                EmployeeAddPaymentRequest request) {
    auto *dialog = new EmployeeAddPaymentDialog(controller, std::move(request), context);
    const std::optional<QVariant> result =
        co_await showQuarvDialogRoute(context, dialog, {.barrierDismissible = false, .useRootNavigator = true});
    // A dialog that closes without a value counts as cancelled.
    co_return quarvValueAs<bool>(result).value_or(false);
}

}  // namespace qv
