/*
 * Edits one material's sale price in a form dialog that refuses a price below the purchase price.
 * Typing runs check(), which fills or hides the error label; save() checks once more and closes
 * with the price as the dialog's value, while cancel() closes without one.
 * showMaterialSalePriceDialog() builds the form, waits for the dialog and turns that value, or its
 * absence, into the optional price it returns.
 */
#include "presentation/features/materials/widgets/material_sale_price_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/utils/number_text.h"
#include "presentation/features/materials/state/material_form_rules.h"
#include "presentation/features/materials/state/material_price_rules.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/quarv_form_saving_actions.h"
#include "presentation/widgets/dialog/show_form_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qv {

namespace {

using SalePriceTexts = MaterialSalePriceTexts;

const QColor kSaleAccent = QColor::fromRgba(0xFFF57C00);

}  // namespace

MaterialSalePriceForm::MaterialSalePriceForm(MaterialItem material, double purchasePrice, QWidget *parent)
    : QWidget(parent), m_material(std::move(material)), m_purchase(purchasePrice) {
    setObjectName(QStringLiteral("materialSalePriceForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(SalePriceTexts::field, this);
    layout->addWidget(label);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("materialSalePriceField"));
    m_field->setAccessibleName(SalePriceTexts::field);
    m_field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QFont bold = m_field->font();
    bold.setBold(true);
    m_field->setFont(bold);
    m_field->setText(materialFormNumberText(m_material.salePrice));
    layout->addWidget(m_field);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("materialSalePriceError"));
    m_error->setWordWrap(true);
    QPalette palette = m_error->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgba(0xFFDC2626));
    m_error->setPalette(palette);
    m_error->hide();
    layout->addSpacing(10);
    layout->addWidget(m_error);
    // Connected after the starting text is set, so opening the dialog doesn't run check(): a
    // stored price already below the purchase price shows no error until the user types or saves.
    connect(m_field, &QLineEdit::textChanged, this, [this] { check(); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { save(); });
    m_field->setFocus();
}

// isHidden() tells whether the label itself was hidden. isVisible() would also be false while the
// form is not on screen, and save() would then miss an error.
QString MaterialSalePriceForm::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

// An empty field stands for the material's current sale price; none means the text can't be read
// as a number.
std::optional<double> MaterialSalePriceForm::typed() const {
    if (m_field->text().trimmed().isEmpty()) {
        return m_material.salePrice;
    }
    return readMaterialFormNumber(m_field->text());
}

// With a purchase price of 10.00, typing 9.50 shows the below-purchase text. Unreadable text is
// tested first, as there is no value to compare then.
void MaterialSalePriceForm::check() {
    const std::optional<double> value = typed();
    QString error;
    if (!value) {
        error = SalePriceTexts::invalid;
    } else if (purchaseAboveSale(m_purchase, *value)) {
        error = SalePriceTexts::belowPurchase;
    }
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

void MaterialSalePriceForm::save() {
    // Needed even though typing already checks: an untouched field has not been checked yet.
    check();
    const std::optional<double> value = typed();
    if (!value || !errorText().isEmpty()) {
        return;
    }
    closeQuarvDialog(this, QVariant(*value));
}

// Closes at once when the price is unchanged, else only after the user agrees to discard it. An
// emptied field counts as 0 here, unlike in typed(), so clearing a price of 12.50 brings up the
// question.
QCoro::Task<> MaterialSalePriceForm::cancel() {
    const QString text = m_field->text().trimmed();
    double value = 0;
    if (!text.isEmpty()) {
        value = readMaterialFormNumber(text).value_or(m_material.salePrice);
    }
    if (materialPricesDiffer(value, m_material.salePrice)) {
        auto asking = confirmDiscardUnsavedPriceChanges(this);
        auto guardedAsking = guarded(this, std::move(asking));
        const std::optional<bool> discard = co_await std::move(guardedAsking);
        // No answer and a "no" both leave the dialog alone; the empty case must be tested before
        // the value is read.
        if (!discard || !*discard) {
            co_return;
        }
    }
    closeQuarvDialog(this);
}

// Completes with true when the user confirms throwing the typed price away. The action is marked
// destructive, and the back label replaces the default cancel text.
QCoro::Task<bool> confirmDiscardUnsavedPriceChanges(QWidget *context) {
    QuarvConfirmActionOptions options;
    options.cancelLabel = SalePriceTexts::discardBack;
    options.destructive = true;
    auto asking = showConfirmActionDialog(context, SalePriceTexts::discardTitle, SalePriceTexts::discardMessage, SalePriceTexts::discardConfirm,
                                          options);
    co_return co_await std::move(asking);
}

QCoro::Task<std::optional<double>> showMaterialSalePriceDialog(QWidget *context, MaterialItem material,
                                                               double purchasePrice) {
    // Copied before the material is moved into the form on the next line; the subtitle needs it
    // afterwards.
    const QString name = material.name;
    auto *form = new MaterialSalePriceForm(std::move(material), purchasePrice);
    QuarvFormCancelSaveOptions buttons;
    buttons.accent = kSaleAccent;
    QuarvFormDialog::Config config;
    config.type = QuarvDialogType::sale;
    config.title = SalePriceTexts::title;
    config.subtitle = name;
    config.icon = QuarvIcon(QuarvGlyph::pointOfSale);
    config.accentColor = kSaleAccent;
    config.maxWidth = 720;
    config.maxHeightFactor = 0.46;
    config.fitContent = true;
    // Escape and back ask the same question as "Cancelar".
    auto showing = showFormDialogOf(context, form, std::move(config), buttons);
    const std::optional<QVariant> result = co_await std::move(showing);
    if (!result || !result->isValid()) {
        co_return std::nullopt;
    }
    co_return result->toDouble();
}

}  // namespace qv
