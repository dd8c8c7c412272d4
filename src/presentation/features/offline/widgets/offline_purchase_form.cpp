/*
 * Lets the user enter or edit one purchase line and sends it out through lineSubmitted. A pick, an
 * edit or a table refresh writes the price text, and the picked material is remembered beside the
 * typed name until that name changes. Enter leads from field to field and ends in submit(), which
 * validates the texts, resolves the material, emits the line and clears the form. Whether a submit
 * adds or changes a line depends on the editing id, which populateForEdit() sets and clearForm()
 * drops. Restricted mode hides the price and takes it from the table instead. A small panel at the
 * end frames such a form with a heading.
 */
#include "presentation/features/offline/widgets/offline_purchase_form.h"

#include "core/utils/number_text.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/offline/state/offline_purchase_form_format.h"
#include "presentation/features/offline/utils/offline_quantity_format.h"
#include "presentation/features/offline/utils/offline_theme.h"
#include "presentation/features/offline/widgets/offline_material_typeahead.h"
#include "presentation/features/sales/state/sales_number_format.h"
#include "presentation/features/sales/widgets/batch_insert_dialog.h"
#include "presentation/features/sales/widgets/sales_operation_field_style.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/input/scanner_enter_guard.h"
#include "presentation/widgets/text_input_formatting.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace qv {

namespace {

using OfflineFormTexts = OfflinePurchaseFormTexts;
constexpr std::chrono::milliseconds kOfflineFormSnackDuration{4000};

// The operation window's field look in the offline page's colours.
OperacaoCampoDecoracao offlineFieldLook(QWidget *context, const QString &label) {
    OperacaoCampoDecoracao look = decoracaoCampoOperacao(context, label);
    look.labelColor = OfflineTheme::mutedTextColor();
    look.editorStyleSheet = OfflineTheme::fieldStyleSheet();
    return look;
}

// Plain text keeps a "<" in a label from being read as markup. The HexArgb name carries the
// colour's alpha into the style sheet, which the short form would lose.
QLabel *offlineFieldLabel(const OperacaoCampoDecoracao &decoration, QWidget *parent) {
    auto *label = new QLabel(decoration.label, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(decoration.labelColor.name(QColor::HexArgb)));
    return label;
}

QLabel *offlineErrorLabel(const QString &name, QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    // A long message wraps under its field instead of widening the column.
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(OfflineTheme::errorColor().name(QColor::HexArgb)));
    label->hide();
    return label;
}

// A field's message under it, and the field's underline in the error colour
// while it has one.
void showOfflineFieldError(QLineEdit *field, QLabel *label, const std::optional<QString> &error) {
    label->setText(error.value_or(QString()));
    label->setVisible(error.has_value());
    // Qt does not evaluate a style sheet's property selectors again when a dynamic property
    // changes, so the style is unpolished and polished by hand. That is done only when the state
    // flips: a field that never had an error reads false, and clearing it again costs nothing.
    if (field->property("error").toBool() != error.has_value()) {
        field->setProperty("error", error.has_value());
        field->style()->unpolish(field);
        field->style()->polish(field);
    }
}

// A column of the fields row: label, field, message.
QWidget *offlineFieldColumn(QLabel *label, QWidget *field, QLabel *error, QWidget *parent) {
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    label->setParent(column);
    field->setParent(column);
    error->setParent(column);
    layout->addWidget(label);
    layout->addWidget(field);
    layout->addWidget(error);
    // The stretch takes the spare height, so label and field stay at the top when a neighbouring
    // column grows by a message.
    layout->addStretch(1);
    return column;
}

// Covers the main Return key and the keypad's Enter. The cast to QKeyEvent is valid only after the
// type test above it.
bool isOfflineEnterKey(const QEvent *event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

// The config is moved into m_config first, so the body must read the member and not the emptied
// parameter. The calls at the end need the widgets to exist, which is why they follow the layout
// and the connections.
OfflinePurchaseForm::OfflinePurchaseForm(OfflinePurchaseFormConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)) {
    setObjectName(QStringLiteral("offlinePurchaseForm"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *row = new QWidget;
    auto *fields = new QHBoxLayout(row);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(0);

    const OperacaoCampoDecoracao materialLook = offlineFieldLook(this, OfflineFormTexts::materialLabel);
    m_material = new OfflineMaterialTypeahead(row);
    m_material->lineEdit()->setStyleSheet(materialLook.editorStyleSheet);
    m_material->setMaterials(m_config.materials);
    // The function reads m_config when it is called, so a new price resolver, currency format or
    // price switch counts for the next subtitle without setting it again.
    m_material->setSubtitleFunction([this](const OfflineMaterialRow &material) {
        return materialOptionSubtitle(material);
    });
    m_materialError = offlineErrorLabel(QStringLiteral("offlineMaterialError"), row);
    fields->addWidget(offlineFieldColumn(offlineFieldLabel(materialLook, row), m_material, m_materialError, row), 2, Qt::AlignTop);

    fields->addSpacing(12);
    const OperacaoCampoDecoracao quantityLook = offlineFieldLook(this, OfflineFormTexts::quantityLabel);
    m_quantity = new QLineEdit(row);
    m_quantity->setObjectName(QStringLiteral("offlineQuantityField"));
    m_quantity->setStyleSheet(quantityLook.editorStyleSheet);
    // Only a hint for on-screen keyboards; whether the text is a number is decided by validate().
    m_quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    TextInputFormatting::attach(m_quantity, sales_format::numberCharactersInputFormatters());
    m_quantityLabel = offlineFieldLabel(quantityLook, row);
    m_quantityLabel->setObjectName(QStringLiteral("offlineQuantityLabel"));
    m_quantityError = offlineErrorLabel(QStringLiteral("offlineQuantityError"), row);
    fields->addWidget(offlineFieldColumn(m_quantityLabel, m_quantity, m_quantityError, row), 1, Qt::AlignTop);

    const OperacaoCampoDecoracao priceLook = offlineFieldLook(this, OfflineFormTexts::unitPriceLabel);
    m_unitPrice = new QLineEdit(row);
    m_unitPrice->setObjectName(QStringLiteral("offlineUnitPriceField"));
    m_unitPrice->setStyleSheet(priceLook.editorStyleSheet);
    m_unitPrice->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    TextInputFormatting::attach(m_unitPrice, sales_format::numberCharactersInputFormatters());
    m_unitPriceError = offlineErrorLabel(QStringLiteral("offlineUnitPriceError"), row);
    // The 12 pixel gap is a margin inside this holder and not a spacing of the row, so hiding the
    // holder in restricted mode removes the gap with the field.
    m_unitPriceColumn = new QWidget(row);
    auto *priceHolder = new QHBoxLayout(m_unitPriceColumn);
    priceHolder->setContentsMargins(12, 0, 0, 0);
    priceHolder->setSpacing(0);
    priceHolder->addWidget(offlineFieldColumn(offlineFieldLabel(priceLook, row), m_unitPrice, m_unitPriceError, m_unitPriceColumn));
    fields->addWidget(m_unitPriceColumn, 1, Qt::AlignTop);

    root->addWidget(painelCamposOperacao(row, QMargins(0, 0, 0, 0)));

    m_editingHint = new QLabel(OfflineFormTexts::editingHint, this);
    m_editingHint->setObjectName(QStringLiteral("offlineEditingHint"));
    m_editingHint->setTextFormat(Qt::PlainText);
    QFont small = m_editingHint->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_editingHint->setFont(small);
    m_editingHint->setContentsMargins(0, 8, 0, 0);
    m_editingHint->hide();
    root->addWidget(m_editingHint);

    connect(m_material, &OfflineMaterialTypeahead::selected, this, &OfflinePurchaseForm::selectMaterial);
    connect(m_material, &OfflineMaterialTypeahead::submitted, this, &OfflinePurchaseForm::handleMaterialSubmitted);
    // textChanged also fires for setText() and clear(), so the pick is checked against texts set
    // by code as well. The messages below hang on textEdited, which only the user's own edits
    // raise; code that fills a field has to clear its message itself.
    connect(m_material->lineEdit(), &QLineEdit::textChanged, this, &OfflinePurchaseForm::onMaterialTextChanged);
    connect(m_material->lineEdit(), &QLineEdit::textEdited, this,
            [this] { showOfflineFieldError(m_material->lineEdit(), m_materialError, std::nullopt); });
    connect(m_quantity, &QLineEdit::textEdited, this,
            [this] { showOfflineFieldError(m_quantity, m_quantityError, std::nullopt); });
    connect(m_unitPrice, &QLineEdit::textEdited, this,
            [this] { showOfflineFieldError(m_unitPrice, m_unitPriceError, std::nullopt); });

    // Enter in a number field is the form's: it never reaches a default
    // button of the screen.
    m_quantity->installEventFilter(this);
    m_unitPrice->installEventFilter(this);
    // Here the filter serves only FocusIn; Enter in the material field passes through and comes
    // back as the typeahead's submitted signal.
    m_material->lineEdit()->installEventFilter(this);
    ScannerEnterGuard::registerField(m_quantity);
    ScannerEnterGuard::registerField(m_unitPrice);

    setTabOrder(m_material->lineEdit(), m_quantity);
    setTabOrder(m_quantity, m_unitPrice);
    applyRestricted();
    refreshQuantityLabel();
    updateOverlayHeight();
}

OfflinePurchaseForm::~OfflinePurchaseForm() = default;

// Enter in the quantity field submits in restricted mode, where it is the last visible field, and
// otherwise moves on to the price. Enter in the price field submits. Both return true even when
// the guard does not run submit(), so the key goes no further.
bool OfflinePurchaseForm::eventFilter(QObject *watched, QEvent *event) {
    if (isOfflineEnterKey(event)) {
        if (watched == m_quantity) {
            if (m_config.restricted) {
                // The line is added here: a reader's Enter must not add one.
                ScannerEnterGuard::runIfHumanEnter([this] { submit(); });
            } else {
                afterFrame([this] { m_unitPrice->setFocus(Qt::TabFocusReason); });
            }
            return true;
        }
        if (watched == m_unitPrice) {
            ScannerEnterGuard::runIfHumanEnter([this] { submit(); });
            return true;
        }
    } else if (event->type() == QEvent::FocusIn && watched == m_material->lineEdit()) {
        // The panel may take up to 35 % of the window as it is now.
        updateOverlayHeight();
    }
    return QWidget::eventFilter(watched, event);
}

// Runs the step on a later pass of the event loop, after the current key or signal handling has
// ended. With the form as the timer's context, the step is dropped if the form is destroyed first.
void OfflinePurchaseForm::afterFrame(std::function<void()> step) {
    QTimer::singleShot(0, this, std::move(step));
}

// A window 1000 pixels high allows 350; one of 600 would allow 210 and gets the minimum of 240.
// During construction the form may not be in its final window yet, so the value is worked out
// again on focus.
void OfflinePurchaseForm::updateOverlayHeight() {
    const QWidget *top = window();
    const int height = top != nullptr ? top->height() : 0;
    m_material->setMaxOverlayHeight(std::max(240, static_cast<int>(height * 0.35)));
}

// Replaces the list here and in the typeahead. The function itself leaves the picked material
// alone, which is a copy of its row.
void OfflinePurchaseForm::setMaterials(QList<OfflineMaterialRow> materials) {
    m_config.materials = std::move(materials);
    m_material->setMaterials(m_config.materials);
}

// Does not touch a price already in the field; refreshUnitPriceFromTable() rewrites it for a
// picked material.
void OfflinePurchaseForm::setResolveUnitPrice(std::function<double(const OfflineMaterialRow &)> resolve) {
    m_config.resolveUnitPrice = std::move(resolve);
}

void OfflinePurchaseForm::setCurrencyFormat(std::function<QString(double)> format) {
    m_config.currencyFormat = std::move(format);
}

void OfflinePurchaseForm::setRestricted(bool restricted) {
    m_config.restricted = restricted;
    applyRestricted();
}

void OfflinePurchaseForm::applyRestricted() {
    // The price text stays in the field while no one sees it: it is the
    // table price the last pick, edit or refresh left.
    m_unitPriceColumn->setVisible(!m_config.restricted);
    // A message on a hidden field could not be acted on, and unitPriceProblem() reports none in
    // this mode.
    if (m_config.restricted) {
        showOfflineFieldError(m_unitPrice, m_unitPriceError, std::nullopt);
    }
}

void OfflinePurchaseForm::setShowReferencePrice(bool show) { m_config.showReferencePrice = show; }

// Read at the next Enter on an empty form, so there is nothing to refresh here.
void OfflinePurchaseForm::setCanFinalize(bool canFinalize) { m_config.canFinalize = canFinalize; }

// A resolver, when set, decides the price for the subtitle, the pick, the refresh and the
// restricted submit alike; the row's own purchase price is the fallback.
double OfflinePurchaseForm::materialRefPrice(const OfflineMaterialRow &material) const {
    if (m_config.resolveUnitPrice) {
        return m_config.resolveUnitPrice(material);
    }
    return material.purchasePrice;
}

QString OfflinePurchaseForm::formatCurrency(double value) const {
    return m_config.currencyFormat ? m_config.currencyFormat(value) : batchDefaultCurrencyFormat(value);
}

// Empty parts are left out, so no separator is left dangling: code "12" and unit "kg" give "COD:
// 12 • kg", and without a code just "kg", each followed by the price when it is shown.
QString OfflinePurchaseForm::materialOptionSubtitle(const OfflineMaterialRow &material) const {
    QStringList parts;
    if (!material.code.isEmpty()) {
        parts.append(QStringLiteral("COD: ") + material.code);
    }
    if (!material.unit.isEmpty()) {
        parts.append(material.unit);
    }
    if (m_config.showReferencePrice) {
        parts.append(QStringLiteral("Preco: ") + formatCurrency(materialRefPrice(material)));
    }
    return parts.join(QStringLiteral(" • "));
}

QLineEdit *OfflinePurchaseForm::materialEdit() const { return m_material->lineEdit(); }

void OfflinePurchaseForm::selectMaterial(const OfflineMaterialRow &material) {
    const double price = materialRefPrice(material);
    // Set before the text: setText() calls onMaterialTextChanged() at once, which then compares
    // the new name with itself and keeps the pick.
    m_selectedMaterial = material;
    QLineEdit *field = m_material->lineEdit();
    if (field->text() != material.name) {
        field->setText(material.name);
    }
    field->setCursorPosition(static_cast<int>(field->text().size()));
    // A pick overwrites whatever price was in the field, typed or not.
    m_unitPrice->setText(formatOfflinePriceEditable(price));
    showOfflineFieldError(field, m_materialError, std::nullopt);
    refreshQuantityLabel();
    afterFrame([this] { m_quantity->setFocus(Qt::OtherFocusReason); });
}

void OfflinePurchaseForm::onMaterialTextChanged(const QString &text) {
    // Typing over a picked material un-picks it; its price is no longer
    // refreshed from the table.
    if (m_selectedMaterial && m_selectedMaterial->name != text) {
        m_selectedMaterial.reset();
        refreshQuantityLabel();
    }
}

void OfflinePurchaseForm::refreshQuantityLabel() {
    QString label = OfflineFormTexts::quantityLabel;
    if (m_selectedMaterial) {
        label += QStringLiteral(" (") + m_selectedMaterial->unit + QLatin1Char(')');
    }
    m_quantityLabel->setText(label);
}

void OfflinePurchaseForm::refreshEditingHint() { m_editingHint->setVisible(m_editingLineId.has_value()); }

// Overwrites a hand-typed price too, as long as a material is picked. Without a pick there is no
// row to take a price from and the text stays.
void OfflinePurchaseForm::refreshUnitPriceFromTable() {
    if (m_selectedMaterial) {
        m_unitPrice->setText(formatOfflinePriceEditable(materialRefPrice(*m_selectedMaterial)));
    }
}

// The pick comes first; only without one is the typed text looked up in the typeahead's index. The
// row is returned by value, so it does not depend on the list staying in place.
std::optional<OfflineMaterialRow> OfflinePurchaseForm::resolveMaterial() const {
    if (m_selectedMaterial) {
        return m_selectedMaterial;
    }
    const OfflineMaterialSearchIndex &index = m_material->index();
    if (const std::optional<qsizetype> position = index.resolve(m_material->lineEdit()->text())) {
        return index.at(*position);
    }
    return std::nullopt;
}

// Gives 0 for a blank or unreadable text as well, so the result alone does not tell those from a
// real zero; checkTypedUnitPrice() tells the unreadable case.
double OfflinePurchaseForm::currentUnitPriceValue() const { return readOfflinePrice(m_unitPrice->text()).value_or(0); }

// Checks only that the text is there and can be read; the range of the value is tested in
// submit().
std::optional<QString> OfflinePurchaseForm::unitPriceProblem() const {
    if (m_config.restricted) {
        return std::nullopt;
    }
    const QString text = m_unitPrice->text();
    if (text.trimmed().isEmpty()) {
        return OfflineFormTexts::unitPriceRequired;
    }
    if (!readOfflinePrice(text)) {
        // A mistyped price is never taken as 0.
        return kOfflinePriceUnreadable;
    }
    return std::nullopt;
}

// Returns false only for a text that is there but cannot be read, and then shows the message and
// puts the cursor in the field. Restricted mode has no price problem and returns true.
bool OfflinePurchaseForm::checkTypedUnitPrice() {
    const std::optional<QString> problem = unitPriceProblem();
    // A blank price is left for the table price.
    if (!problem || m_unitPrice->text().trimmed().isEmpty()) {
        return true;
    }
    showOfflineFieldError(m_unitPrice, m_unitPriceError, problem);
    m_unitPrice->setFocus(Qt::OtherFocusReason);
    return false;
}

void OfflinePurchaseForm::focusMaterialField() { m_material->lineEdit()->setFocus(Qt::OtherFocusReason); }

// The price text counts even while its column is hidden, so clearForm() has to empty it too before
// an Enter can finalize.
bool OfflinePurchaseForm::inputsEmpty() const {
    return m_material->lineEdit()->text().trimmed().isEmpty() && m_quantity->text().trimmed().isEmpty() &&
           m_unitPrice->text().trimmed().isEmpty();
}

// Enter in the material field has two meanings. On a form with nothing in it, it asks to finalize,
// if that is allowed. Otherwise it looks for a material, and a blank name beside a filled quantity
// or price does nothing, so a half-typed line does not end the purchase.
void OfflinePurchaseForm::handleMaterialSubmitted(const QString &text) {
    if (inputsEmpty()) {
        if (m_config.canFinalize) {
            Q_EMIT finalizeRequested();
        }
        return;
    }
    if (text.trimmed().isEmpty()) {
        return;
    }
    const OfflineMaterialSearchIndex &index = m_material->index();
    // With several matches Enter takes the first one. resolveMaterial() is tried only when the
    // filter finds nothing, and if that fails too the cursor stays with the name.
    const QList<qsizetype> found = index.filter(text);
    if (!found.isEmpty()) {
        // Through the field, so its list closes as for a press on a row.
        m_material->selectItem(index.at(found.first()));
        return;
    }
    if (const std::optional<OfflineMaterialRow> material = resolveMaterial()) {
        m_material->selectItem(*material);
        return;
    }
    focusMaterialField();
}

// Works out the three results before showing them, so the user sees the problems together, and a
// field that is now right loses its old message. The name is only checked for being there;
// submit() finds out whether it is a material.
bool OfflinePurchaseForm::validate() {
    const std::optional<QString> materialError =
        m_material->lineEdit()->text().trimmed().isEmpty() ? std::optional(OfflineFormTexts::materialRequired) : std::nullopt;
    const int decimals = offlineQuantityDecimalPlaces();
    const TypedNumber quantity = readOfflineQuantity(m_quantity->text(), decimals);
    std::optional<QString> quantityError;
    // A typed zero counts as missing, like a blank. The units are read only after ok(), since a
    // text that does not read has no value to look at.
    if (quantity.blank() || (quantity.ok() && *quantity.units == 0)) {
        quantityError = OfflineFormTexts::quantityRequired;
    } else if (!quantity.ok()) {
        // A mistyped quantity is never taken as 0 or as another number.
        quantityError = offlineQuantityUnreadableText(decimals);
    }
    const std::optional<QString> priceError = unitPriceProblem();
    showOfflineFieldError(m_material->lineEdit(), m_materialError, materialError);
    showOfflineFieldError(m_quantity, m_quantityError, quantityError);
    showOfflineFieldError(m_unitPrice, m_unitPriceError, priceError);
    return !materialError && !quantityError && !priceError;
}

// Emits at most one line. Whenever a check fails the form keeps its texts, its pick and its
// editing id, so the user can correct the entry and submit again.
void OfflinePurchaseForm::submit() {
    if (!validate()) {
        return;
    }
    const std::optional<OfflineMaterialRow> material = resolveMaterial();
    if (!material) {
        QuarvFeedback::showErrorSnack(this, OfflineFormTexts::invalidMaterial, kOfflineFormSnackDuration);
        return;
    }
    // Read by validate(), which refused every text that does not read.
    const double quantity = readOfflineQuantity(m_quantity->text(), offlineQuantityDecimalPlaces()).value().value_or(0);
    // Read by validate() when it is typed; in restricted mode the hidden text
    // a pick, an edit or a refresh wrote.
    double unitPrice = readOfflinePrice(m_unitPrice->text()).value_or(0);
    if (m_config.restricted) {
        // No price is seen or typed here: a material that was typed but not
        // picked takes its table price, not what an earlier pick left behind.
        if (!m_selectedMaterial) {
            unitPrice = materialRefPrice(*material);
        }
        // Written as a negation so that NaN is refused too. Zero is refused here because the user
        // cannot see or correct the price; in normal mode a typed price that reads as 0 passes the
        // check below.
        if (!(unitPrice > 0) || !std::isfinite(unitPrice)) {
            QuarvFeedback::showErrorSnack(this, OfflineFormTexts::noTablePriceRestricted, kOfflineFormSnackDuration);
            return;
        }
    }
    if (quantity > 0 && std::isfinite(quantity) && unitPrice >= 0 && std::isfinite(unitPrice)) {
        // None for a new line, the edited line's id otherwise. It is copied before the signal, so
        // a slot that resets the form does not change what is sent.
        const std::optional<QString> lineId = m_editingLineId;
        Q_EMIT lineSubmitted(*material, quantity, unitPrice, lineId);
        // Runs after directly connected slots have returned, so anything such a slot writes into
        // the form is erased here.
        clearForm();
        return;
    }
    QuarvFeedback::showErrorSnack(this, OfflineFormTexts::invalidNumbers, kOfflineFormSnackDuration);
}

// Starts the edit of an existing line, which lasts until clearForm(). The price shown is the
// line's own and not the table's, but since the material counts as picked, a later
// refreshUnitPriceFromTable() replaces it.
void OfflinePurchaseForm::populateForEdit(const QString &lineId, const OfflineMaterialRow &material, double quantity,
                                          double unitPrice) {
    m_editingLineId = lineId;
    // As in selectMaterial(), the pick is in place before the text, so the text signal finds
    // matching names.
    m_selectedMaterial = material;
    m_material->lineEdit()->setText(material.name);
    m_quantity->setText(formatOfflineQuantityEditable(quantity));
    m_unitPrice->setText(formatOfflinePriceEditable(unitPrice));
    showOfflineFieldError(m_material->lineEdit(), m_materialError, std::nullopt);
    showOfflineFieldError(m_quantity, m_quantityError, std::nullopt);
    showOfflineFieldError(m_unitPrice, m_unitPriceError, std::nullopt);
    refreshQuantityLabel();
    refreshEditingHint();
}

// Also ends an edit: the next submit sends no line id. The messages are cleared one by one because
// clear() does not raise textEdited.
void OfflinePurchaseForm::clearForm() {
    m_material->lineEdit()->clear();
    m_quantity->clear();
    m_unitPrice->clear();
    m_editingLineId.reset();
    // Clearing the name has usually un-picked the material through its text signal; this also
    // covers a pick whose name is empty.
    m_selectedMaterial.reset();
    showOfflineFieldError(m_material->lineEdit(), m_materialError, std::nullopt);
    showOfflineFieldError(m_quantity, m_quantityError, std::nullopt);
    showOfflineFieldError(m_unitPrice, m_unitPriceError, std::nullopt);
    refreshQuantityLabel();
    refreshEditingHint();
    // Put off so that the key or signal that led here is finished before the focus moves, ready
    // for the next line.
    afterFrame([this] { focusMaterialField(); });
}

OfflineInsertionFormPanel::OfflineInsertionFormPanel(QWidget *child, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("offlineInsertionFormPanel"));
    // Without this attribute a plain QWidget subclass does not paint the background and border its
    // style sheet gives it. The sheet selects by object name, so that name and the selector must
    // stay the same.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(OfflineTheme::cardBorder(QStringLiteral("#offlineInsertionFormPanel")));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    auto *heading = new QLabel(OfflinePurchaseFormTexts::panelHeading, this);
    heading->setObjectName(QStringLiteral("offlineInsertionHeading"));
    heading->setTextFormat(Qt::PlainText);
    QFont font = heading->font();
    font.setWeight(QFont::Black);
    font.setPointSizeF(font.pointSizeF() * 0.9);
    heading->setFont(font);
    layout->addWidget(heading);
    // The layout makes the child a child widget of the panel, which then deletes it. A null child
    // leaves a panel with just the heading.
    if (child != nullptr) {
        layout->addWidget(child);
    }
}

}  // namespace qv
