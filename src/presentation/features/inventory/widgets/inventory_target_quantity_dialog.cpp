/*
 * Asks for the number behind a stock action and gives it back as a balance through the result of
 * the dialog's route. Zeroing returns at once; the other actions put a form inside a QuarvDialog,
 * where the continue button and Enter both end in submit(). There the stock rules turn the text
 * into a target or an error: a target closes the route with a double, an error keeps the form
 * open. Cancel closes it without a value, so the coroutine tells the outcomes apart by the type of
 * the answer.
 */
#include "presentation/features/inventory/widgets/inventory_target_quantity_dialog.h"

#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/paint/text_style.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

using TargetQuantityTexts = InventoryTargetQuantityDialogTexts;

// The current balance, the one field and its error. "Continuar" (or Enter in
// the field) asks the stock rules; an error stays until the next press.
class InventoryTargetQuantityForm : public QWidget {
public:
    InventoryTargetQuantityForm(const InventoryItem &item, inventory::InventoryAction action, QWidget *parent = nullptr)
        : QWidget(parent), m_action(action), m_current(item.quantity) {
        const inventory::TargetQuantityDialogTexts texts = inventory::targetQuantityDialogTexts(item, action);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *current = new QLabel(texts.currentLine, this);
        current->setObjectName(u"inventoryTargetCurrent"_s);
        current->setTextFormat(Qt::PlainText);
        current->setWordWrap(true);
        column->addWidget(current);
        column->addSpacing(10);

        auto *caption = new QLabel(texts.fieldLabel, this);
        caption->setTextFormat(Qt::PlainText);
        caption->setFont(pixelFont(13, QFont::DemiBold));
        column->addWidget(caption);
        column->addSpacing(4);
        m_field = new QLineEdit(texts.initialText, this);
        m_field->setObjectName(u"inventoryTargetQuantity"_s);
        m_field->setAccessibleName(texts.fieldLabel);
        m_field->setPlaceholderText(texts.fieldLabel);
        // The hints only steer an on-screen keyboard; the validator below is what refuses other
        // characters. Its pattern still lets through an empty text or "1,2,3", so submit() leaves
        // the final judgement to the stock rules.
        m_field->setInputMethodHints(Qt::ImhFormattedNumbersOnly | Qt::ImhNoPredictiveText);
        // A decimal number without sign, with either separator.
        m_field->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9.,]*"_s), m_field));
        m_field->setMinimumHeight(40);
        column->addWidget(m_field);

        m_error = new QLabel(this);
        m_error->setObjectName(u"inventoryTargetError"_s);
        m_error->setTextFormat(Qt::PlainText);
        m_error->setWordWrap(true);
        setTextColor(m_error, AppColors::current().error);
        m_error->hide();
        column->addSpacing(8);
        column->addWidget(m_error);

        // QLineEdit emits returnPressed only while its validator accepts the text. The pattern
        // also matches an empty field, so Enter there reaches submit() too.
        QObject::connect(m_field, &QLineEdit::returnPressed, this, [this] { submit(); });
    }

    void submit() {
        const inventory::TargetQuantityOutcome outcome =
            inventory::resolveTargetQuantityInput(m_action, m_current, m_field->text());
        if (outcome.target) {
            // The target must travel as a double: the coroutine accepts QMetaType::Double alone
            // and reads any other type, an int included, as a cancel.
            closeQuarvDialog(this, QVariant(*outcome.target));
            return;
        }
        m_error->setText(outcome.error);
        m_error->setVisible(!outcome.error.isEmpty());
    }

    // Where typing starts: the whole first text selected, so it is replaced.
    void focusField() {
        m_field->setFocus(Qt::OtherFocusReason);
        m_field->selectAll();
    }

private:
    inventory::InventoryAction m_action;
    // The balance as it was when the dialog opened; it is not refreshed while the user types.
    double m_current = 0;
    QLineEdit *m_field = nullptr;
    QLabel *m_error = nullptr;
};

}  // namespace

// coroutine guard: not needed, a free function: it reaches the form only
// through the checked pointer of its buttons' callback.
QCoro::Task<std::optional<double>> showInventoryTargetQuantityDialog(QWidget *context, InventoryItem item,
                                                                     inventory::InventoryAction action) {
    // 0.0 is a real answer here, so a caller must test whether the optional holds a value, not
    // whether the number is zero.
    if (action == inventory::InventoryAction::zero) {
        co_return 0.0;
    }
    const inventory::TargetQuantityDialogTexts texts = inventory::targetQuantityDialogTexts(item, action);
    auto *form = new InventoryTargetQuantityForm(item, action);
    // The form goes to the dialog through config.details, so its life ends with the dialog's
    // widgets. The QPointer turns null then, which the button callback checks.
    const QPointer<InventoryTargetQuantityForm> formRef(form);
    QuarvDialog::Config config;
    config.type = QuarvDialogType::info;
    config.title = texts.title;
    config.details = form;
    config.icon = QuarvIcon(QuarvGlyph::inventory);
    config.maxWidth = 440;
    config.scrollable = true;
    config.actions = {
        {.label = TargetQuantityTexts::kCancel, .value = QVariant(false), .primary = false, .destructive = false},
        {.label = TargetQuantityTexts::kContinue, .value = QVariant(true), .primary = true, .destructive = false},
    };
    // The buttons' true and false only choose the branch here and are never the target. True may
    // leave the dialog open, since submit() closes it only with a target.
    config.onAction = [formRef](const QuarvDialogAction &action) {
        if (!formRef) {
            return;
        }
        if (action.value.toBool()) {
            formRef->submit();
        } else {
            closeQuarvDialog(formRef);
        }
    };
    auto *dialog = new QuarvDialog(std::move(config));
    dialog->setObjectName(u"inventoryTargetQuantityDialog"_s);
    QuarvRouteOptions route;
    route.barrierDismissible = false;
    form->focusField();
    auto showing = showQuarvDialogRoute(context, liftDialogAboveKeyboard(dialog), route);
    const std::optional<QVariant> answer = co_await std::move(showing);
    if (!answer || answer->typeId() != QMetaType::Double) {
        co_return std::nullopt;
    }
    co_return answer->toDouble();
}

}  // namespace qv
