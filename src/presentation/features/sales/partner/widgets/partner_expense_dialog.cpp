/*
 * Builds the dialog that adds or edits one expense and hands the result back to an awaiting
 * caller. The widgets are made by a free function before the dialog object exists, so the
 * constructor finds them again by object name. The opener then gives the two buttons their
 * actions: saving reads the fields through entry(), and only an accepted entry closes the dialog.
 * That entry travels through a shared slot that both the button action and the waiting coroutine
 * hold, so it can still be read once the dialog has closed.
 */
#include "presentation/features/sales/partner/widgets/partner_expense_dialog.h"

#include "core/utils/money_cents.h"
#include "presentation/features/sales/state/partner_simulation.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Makes the content and both buttons without any press action, because the dialog they act on does
// not exist yet; openPartnerExpenseDialog() sets those later. The object names are the link to the
// constructor and the opener, so a name changed here must change there too.
QuarvFormDialog::Config partnerExpenseDialogConfig(const std::optional<PartnerExpenseEntry> &editing) {
    auto *content = new QWidget;
    content->setMinimumWidth(460);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new QLabel(u"Tipo"_s, content));
    auto *type = new QComboBox(content);
    type->setObjectName(u"partnerExpenseType"_s);
    type->addItems(partnerExpenseTypes());
    // A stored type that is no longer in the list is shown as the first type, and saving then
    // writes that first type to the expense.
    const QString chosen =
        editing && partnerExpenseTypes().contains(editing->type) ? editing->type : partnerExpenseTypes().first();
    type->setCurrentText(chosen);
    layout->addWidget(type);
    layout->addWidget(new QLabel(u"Descrição"_s, content));
    auto *description = new QLineEdit(editing ? editing->description : QString(), content);
    description->setObjectName(u"partnerExpenseDescription"_s);
    layout->addWidget(description);
    layout->addWidget(new QLabel(u"Valor (R$)"_s, content));
    // The stored amount goes through centavos to become edit text; one that has no centavo value
    // is shown as zero. A new expense starts with an empty field.
    auto *amount = new QLineEdit(editing ? moneyEditText(moneyCents(editing->amount).value_or(0)) : QString(), content);
    amount->setObjectName(u"partnerExpenseAmount"_s);
    amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    layout->addWidget(amount);
    auto *error = new QLabel(content);
    error->setObjectName(u"partnerExpenseError"_s);
    error->setStyleSheet(u"color: #d32f2f;"_s);
    error->setVisible(false);
    layout->addWidget(error);

    auto *cancel = new QuarvDialogSecondaryButton({.label = u"Cancelar"_s});
    cancel->setObjectName(u"partnerExpenseCancel"_s);
    auto *save = new QuarvDialogPrimaryButton({.label = u"Salvar"_s});
    save->setObjectName(u"partnerExpenseSave"_s);
    return {.type = QuarvDialogType::info,
            .title = editing ? u"Editar despesa"_s : u"Adicionar despesa"_s,
            .content = content,
            .actions = {cancel, save},
            .icon = QuarvIcon(QuarvGlyph::add),
            .maxWidth = 520,
            .fitContent = true};
}

}  // namespace

// The base class is initialised before m_editing, so the config reads the expense before it is
// moved into the member. Reading it after the move would fill the fields from a moved-from value.
PartnerExpenseDialog::PartnerExpenseDialog(std::optional<PartnerExpenseEntry> editing, QWidget *parent)
    : QuarvFormDialog(partnerExpenseDialogConfig(editing), parent), m_editing(std::move(editing)) {
    setObjectName(u"partnerExpenseDialog"_s);
    m_type = findChild<QComboBox *>(u"partnerExpenseType"_s);
    m_description = findChild<QLineEdit *>(u"partnerExpenseDescription"_s);
    m_amount = findChild<QLineEdit *>(u"partnerExpenseAmount"_s);
    m_error = findChild<QLabel *>(u"partnerExpenseError"_s);
}

// May be called repeatedly: each call rereads the fields and either shows or hides the error
// label, so a corrected field clears the earlier message.
std::optional<PartnerExpenseEntry> PartnerExpenseDialog::entry() {
    const QString description = m_description->text().trimmed();
    // An amount in centavos: "1.500" is fifteen hundred reais; a text that
    // does not read (letters, "1e3", a third decimal) is told as such.
    const TypedNumber typed = readMoneyAmount(m_amount->text());
    // A blank or unreadable amount becomes 0 here. Blank text then goes to the ordinary check as
    // 0, while unreadable text gets its own message below.
    const double amount = typed.value().value_or(0);
    // An unreadable amount is reported first, even when the description is empty too, since the
    // label holds one message at a time.
    const std::optional<QString> error = typed.ok() || typed.blank()
                                             ? partnerExpenseError(description, amount)
                                             : std::optional<QString>(typedNumberErrorText(typed.error));
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    if (error) {
        return std::nullopt;
    }
    // With no expense being edited, each accepted call makes a new id, so two calls give two
    // distinct entries.
    return PartnerExpenseEntry{.id = m_editing ? m_editing->id : newPartnerExpenseId(),
                               .type = m_type->currentText(),
                               .description = description,
                               .amount = amount};
}

QCoro::Task<std::optional<PartnerExpenseEntry>> openPartnerExpenseDialog(QWidget *context,
                                                                         std::optional<PartnerExpenseEntry> editing) {
    auto *dialog = new PartnerExpenseDialog(std::move(editing));
    auto saved = std::make_shared<std::optional<PartnerExpenseEntry>>();
    // The button actions hold a guarded pointer, so a press that arrives after the dialog is
    // destroyed does nothing.
    const QPointer<PartnerExpenseDialog> held(dialog);
    if (auto *cancel = dialog->findChild<QuarvDialogSecondaryButton *>(u"partnerExpenseCancel"_s)) {
        cancel->setConfig({.label = u"Cancelar"_s, .onPressed = [held] {
                               if (held) {
                                   closeQuarvDialog(held);
                               }
                           }});
    }
    if (auto *save = dialog->findChild<QuarvDialogPrimaryButton *>(u"partnerExpenseSave"_s)) {
        save->setConfig({.label = u"Salvar"_s, .onPressed = [held, saved] {
                             if (!held) {
                                 return;
                             }
                             *saved = held->entry();
                             // A refused entry leaves the slot empty and the dialog open.
                             // Cancelling after a failed save therefore still returns none.
                             if (*saved) {
                                 closeQuarvDialog(held, QVariant(true));
                             }
                         }});
    }
    QuarvRouteOptions route;
    route.barrierDismissible = false;
    route.useRootNavigator = true;
    auto showing = showQuarvDialogRoute(context, dialog, route);
    const std::optional<QVariant> result = co_await std::move(showing);
    if (!result) {
        co_return std::nullopt;
    }
    // The close value carries no data; the entry itself comes from the slot, which is empty unless
    // Salvar accepted one.
    co_return *saved;
}

}  // namespace qv
