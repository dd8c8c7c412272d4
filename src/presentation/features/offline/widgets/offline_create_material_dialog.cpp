#include "presentation/features/offline/widgets/offline_create_material_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/utils/user_facing_error.h"
#include "presentation/features/materials/widgets/material_category_picker_dialog.h"
#include "presentation/features/offline/state/offline_purchase_form_format.h"
#include "presentation/features/offline/utils/offline_theme.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

namespace {

using MaterialTexts = OfflineCreateMaterialDialogTexts;

QLineEdit *materialDialogField(QWidget *body, QVBoxLayout *layout, const QString &label, const QString &name,
                               const QString &initial = {}) {
    auto *caption = new QLabel(label, body);
    auto *field = new QLineEdit(initial, body);
    field->setObjectName(name);
    field->setAccessibleName(label);
    caption->setBuddy(field);
    layout->addWidget(caption);
    layout->addWidget(field);
    return field;
}

// The message under a price field, hidden while the price reads.
QLabel *priceErrorLabel(QWidget *body, QVBoxLayout *layout, const QString &name) {
    auto *label = new QLabel(body);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(OfflineTheme::errorColor().name(QColor::HexArgb)));
    label->hide();
    layout->addWidget(label);
    return label;
}

// A typed price: blank is 0; none (with its message shown) when it does not read.
std::optional<double> typedPrice(QLineEdit *field, QLabel *error) {
    const QString text = field->text();
    const std::optional<double> price = text.trimmed().isEmpty() ? std::optional(0.0) : readOfflinePrice(text);
    error->setText(price ? QString() : kOfflinePriceUnreadable);
    error->setVisible(!price);
    return price;
}

}  // namespace

OfflineCreateMaterialDialog::OfflineCreateMaterialDialog(QWidget *parent)
    : QuarvFormDialog({.type = QuarvDialogType::info,
                       .title = MaterialTexts::title,
                       .content = new QWidget,
                       .actions = {new QuarvDialogSecondaryButton({.label = MaterialTexts::cancel}),
                                   new QuarvDialogPrimaryButton({.label = MaterialTexts::save})},
                       .icon = QuarvIcon(QuarvGlyph::inventory),
                       .maxWidth = 440,
                       .fitContent = true},
                      parent) {
    setObjectName(QStringLiteral("offlineCreateMaterialDialog"));
    QWidget *body = content();
    body->setMinimumWidth(400);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_code = materialDialogField(body, layout, MaterialTexts::code, QStringLiteral("offlineMaterialCode"));
    m_name = materialDialogField(body, layout, MaterialTexts::name, QStringLiteral("offlineMaterialName"));
    layout->addSpacing(8);
    m_category = new QPushButton(body);
    m_category->setObjectName(QStringLiteral("offlineMaterialCategory"));
    m_category->setIcon(QuarvIcon(QuarvGlyph::listAlt).toQIcon(18, palette().color(QPalette::ButtonText)));
    m_category->setAutoDefault(false);
    connect(m_category, &QPushButton::clicked, this, [this] { spawn(pickCategory()); });
    layout->addWidget(m_category);
    m_unit = materialDialogField(body, layout, MaterialTexts::unit, QStringLiteral("offlineMaterialUnit"), QStringLiteral("kg"));
    m_purchase = materialDialogField(body, layout, MaterialTexts::purchasePrice, QStringLiteral("offlineMaterialPurchasePrice"),
                                     QStringLiteral("0"));
    m_purchaseError = priceErrorLabel(body, layout, QStringLiteral("offlineMaterialPurchasePriceError"));
    m_sale = materialDialogField(body, layout, MaterialTexts::salePrice, QStringLiteral("offlineMaterialSalePrice"),
                                 QStringLiteral("0"));
    m_saleError = priceErrorLabel(body, layout, QStringLiteral("offlineMaterialSalePriceError"));
    for (QLineEdit *price : {m_purchase, m_sale}) {
        price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    }
    renderCategory();

    const QList<QWidget *> buttons = actionBar()->buttons();
    if (auto *cancel = qobject_cast<QuarvDialogSecondaryButton *>(buttons.value(0))) {
        cancel->setConfig({.label = MaterialTexts::cancel, .onPressed = [this] { closeQuarvDialog(this); }});
    }
    if (auto *saveButton = qobject_cast<QuarvDialogPrimaryButton *>(buttons.value(1))) {
        saveButton->setConfig({.label = MaterialTexts::save, .onPressed = [this] { save(); }, .icon = QuarvIcon(QuarvGlyph::save)});
    }
    for (QLineEdit *field : {m_code, m_name, m_unit, m_purchase, m_sale}) {
        connect(field, &QLineEdit::returnPressed, this, [this] { save(); });
    }
    QTimer::singleShot(0, m_code, [field = m_code] { field->setFocus(Qt::OtherFocusReason); });
}

void OfflineCreateMaterialDialog::renderCategory() {
    m_category->setText(m_choice ? m_choice->storedValue() : MaterialTexts::noCategory);
}

QCoro::Task<> OfflineCreateMaterialDialog::pickCategory() {
    if (m_picking) {
        co_return;
    }
    m_picking = true;
    auto picking = guarded(this, showMaterialCategoryPickerDialog(this, m_choice));
    const std::optional<std::optional<MaterialCategorySelection>> picked = co_await std::move(picking);
    if (!picked) {
        co_return;  // the dialog is gone
    }
    m_picking = false;
    if (*picked) {
        m_choice = **picked;
        renderCategory();
    }
}

void OfflineCreateMaterialDialog::save() {
    if (m_saved) {
        return;
    }
    // Both prices are checked, so that both messages show at once.
    const std::optional<double> purchase = typedPrice(m_purchase, m_purchaseError);
    const std::optional<double> sale = typedPrice(m_sale, m_saleError);
    if (!purchase || !sale) {
        (purchase ? m_sale : m_purchase)->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        const OfflineMaterialRow row =
            m_entities.createLocalMaterial(MaterialCategoryCatalog::valueForSave(m_choice), m_code->text(),
                                           m_name->text(), m_unit->text(), *purchase, *sale);
        m_saved = true;
        closeQuarvDialog(this, QVariant::fromValue(row));
    } catch (const std::exception &error) {
        QuarvFeedback::showErrorSnack(this, userFacingError(error));
    }
}

QCoro::Task<std::optional<OfflineMaterialRow>> showOfflineCreateMaterialDialog(QWidget *parent) {
    auto *dialog = new OfflineCreateMaterialDialog;
    QuarvRouteOptions route;
    route.barrierDismissible = false;
    auto showing = showQuarvDialogRoute(parent, dialog, route);
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return quarvValueAs<OfflineMaterialRow>(result);
}

}  // namespace qv
