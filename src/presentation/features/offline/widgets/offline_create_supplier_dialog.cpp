#include "presentation/features/offline/widgets/offline_create_supplier_dialog.h"

#include "core/utils/user_facing_error.h"
#include "presentation/features/offline/widgets/offline_dark_look.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/text_input_formatting.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

namespace {

using SupplierTexts = OfflineCreateSupplierDialogTexts;

QLineEdit *supplierDialogField(QWidget *body, QVBoxLayout *layout, const QString &label, const QString &name) {
    auto *caption = new QLabel(label, body);
    auto *field = new QLineEdit(body);
    field->setObjectName(name);
    field->setAccessibleName(label);
    caption->setBuddy(field);
    layout->addWidget(caption);
    layout->addWidget(field);
    return field;
}

}  // namespace

OfflineCreateSupplierDialog::OfflineCreateSupplierDialog(QWidget *parent)
    : QuarvFormDialog({.type = QuarvDialogType::info,
                       .title = SupplierTexts::title,
                       .content = new QWidget,
                       .actions = {new QuarvDialogSecondaryButton({.label = SupplierTexts::cancel}),
                                   new QuarvDialogPrimaryButton({.label = SupplierTexts::save})},
                       .icon = QuarvIcon(QuarvGlyph::personAdd),
                       .maxWidth = 440,
                       .fitContent = true},
                      parent) {
    setObjectName(QStringLiteral("offlineCreateSupplierDialog"));
    applyOfflineDarkLook(this);
    QWidget *body = content();
    body->setMinimumWidth(400);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_name = supplierDialogField(body, layout, SupplierTexts::name, QStringLiteral("offlineSupplierName"));
    m_document = supplierDialogField(body, layout, SupplierTexts::document, QStringLiteral("offlineSupplierDocument"));
    m_code = supplierDialogField(body, layout, SupplierTexts::code, QStringLiteral("offlineSupplierCode"));
    // Digits and the mask's punctuation, and the letters of an alphanumeric
    // CNPJ in capitals; anything else typed or pasted is dropped.
    const FilteringTextInputFormatter allowed(QRegularExpression(QStringLiteral("[0-9A-Z./-]")));
    TextInputFormatting::attach(m_document, QList<TextInputFormatting::Formatter>{
                                                &UpperCaseTextFormatter::formatEditUpdate,
                                                [allowed](const TextEditingValue &before, const TextEditingValue &after) {
                                                    return allowed.formatEditUpdate(before, after);
                                                }});

    const QList<QWidget *> buttons = actionBar()->buttons();
    auto *cancel = qobject_cast<QuarvDialogSecondaryButton *>(buttons.value(0));
    m_save = qobject_cast<QuarvDialogPrimaryButton *>(buttons.value(1));
    if (cancel) {
        cancel->setConfig({.label = SupplierTexts::cancel, .onPressed = [this] { closeQuarvDialog(this); }});
    }
    setSaving(false);
    for (QLineEdit *field : {m_name, m_document, m_code}) {
        connect(field, &QLineEdit::returnPressed, this, [this] { save(); });
    }
    QTimer::singleShot(0, m_name, [field = m_name] { field->setFocus(Qt::OtherFocusReason); });
}

void OfflineCreateSupplierDialog::setSaving(bool saving) {
    m_saving = saving;
    if (m_save) {
        QuarvDialogPrimaryButton::Config config{.label = SupplierTexts::save, .icon = QuarvIcon(QuarvGlyph::save)};
        if (!saving) {
            config.onPressed = [this] { save(); };
        }
        m_save->setConfig(config);
    }
}

void OfflineCreateSupplierDialog::save() {
    if (m_saving) {
        return;
    }
    setSaving(true);
    try {
        const OfflineSupplierRow row = m_entities.createLocalSupplier(m_name->text(), m_code->text(), m_document->text());
        closeQuarvDialog(this, QVariant::fromValue(row));
    } catch (const std::exception &error) {
        setSaving(false);
        QuarvFeedback::showErrorSnack(this, userFacingError(error));
        return;
    }
    // The dialog stays off once its one supplier was written.
}

QCoro::Task<std::optional<OfflineSupplierRow>> showOfflineCreateSupplierDialog(QWidget *parent) {
    auto *dialog = new OfflineCreateSupplierDialog;
    QuarvRouteOptions route;
    route.barrierDismissible = false;
    auto showing = showQuarvDialogRoute(parent, dialog, route);
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return quarvValueAs<OfflineSupplierRow>(result);
}

}  // namespace qv
