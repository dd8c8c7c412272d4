/*
 * Builds the fields of a line form on one grid and keeps the chosen material, the scale and the
 * price in step with each other. Choosing a material ends in applyMaterial, while typing passes
 * through handleMaterialChanged, which may drop the choice again. The scale side runs in
 * coroutines: bindScale makes the helper for the saved mode, and waitForStableWeight waits for a
 * weight. These hold the widget by QPointer and look at it again after each wait. Two counters
 * decide what is out of date: m_scaleBindings for bindings and m_materialGeneration for prices
 * that come late.
 */
#include "presentation/features/sales/widgets/line_entry_fields.h"

#include "core/async/spawn.h"
#include "presentation/features/sales/controller/material_live_search.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/state/material_search.h"
#include "presentation/features/sales/state/sales_number_format.h"
#include "presentation/features/sales/widgets/balanca_quantity_field.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/features/sales/widgets/sales_operation_field_style.h"
#include "presentation/features/sales/widgets/sales_material_hooks.h"
#include "presentation/features/sales/widgets/selected_material_image_card.h"
#include "presentation/widgets/input/scanner_enter_guard.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/text_input_formatting.h"
#include "services/balanca/balanca_quantidade_helper.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace qv {

namespace {

// The message under a field, and the field's underline in the error colour
// while it has one.
void lineEntryShowError(QLabel *label, QWidget *field, const std::optional<QString> &error) {
    label->setText(error.value_or(QString()));
    label->setVisible(error.has_value());
    // Called for a valid field too, so that a mark left by an earlier validation goes away.
    marcarErroCampoOperacao(field, error.has_value());
}

void nameIfGiven(QWidget *widget, const QString &name) {
    if (!name.isEmpty()) {
        widget->setObjectName(name);
    }
}

// Whether a typed text still names the chosen material: its name, code or
// label, trimmed and in any case.
bool textNamesMaterial(const QString &text, const MaterialItem &material) {
    const QString typed = text.trimmed().toLower();
    return typed == material.name.trimmed().toLower() || typed == material.code.trimmed().toLower() ||
           typed == material.displayLabel().trimmed().toLower();
}

}  // namespace

// The order matters: wire connects the widgets that buildFields makes, and the scale is bound last
// because its helper works on the quantity field.
LineEntryFields::LineEntryFields(SalesController *controller, SalesMaterialHooks *windowHooks, Config config,
                                 Hooks hooks, QWidget *parent)
    : QWidget(parent),
      m_controller(controller),
      m_windowHooks(windowHooks),
      m_config(std::move(config)),
      m_hooks(std::move(hooks)),
      m_liveSearch(new MaterialLiveSearch(MaterialLiveSearch::kDefaultDebounce, this)) {
    buildFields();
    wire();
    if (m_config.quantity == Quantity::scale) {
        // The saved mode is known only once the settings are loaded; a change
        // of mode or style binds again at once.
        connect(&SalesMobileSpecialPreferences::quantityInputModeNotifier(), &NotifierBase::changed, this,
                [this] { startScaleBinding(); });
        connect(&SalesMobileSpecialPreferences::manualAndScaleEntryStyleNotifier(), &NotifierBase::changed, this,
                [this] { startScaleBinding(); });
        // The first binding. Until it has loaded the settings there is no helper, and the form
        // behaves as one without a scale.
        startScaleBinding();
    }
}

LineEntryFields::~LineEntryFields() {
    // The setter was registered with this object as its key, so the same pointer takes it out
    // again.
    if (m_windowHooks) {
        m_windowHooks->unregisterMaterialSetter(this);
    }
    // The fields outlive this part of the object while the widget goes:
    // nothing they report may reach the hooks any more.
    disconnect(m_material, nullptr, this, nullptr);
    disconnect(m_quantityEdit, nullptr, this, nullptr);
    disconnect(m_price, nullptr, this, nullptr);
    m_liveSearch->dispose();
    if (m_balanca) {
        m_balanca->dispose();
    }
}

void LineEntryFields::buildFields() {
    // Column 0 is the material, 1 the quantity and 2 the price; row 0 holds the labels, row 1 the
    // fields and row 2 the errors. Columns from 3 on are free for the form.
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(2);

    m_material = new MaterialLiveTypeahead(this);
    nameIfGiven(m_material, m_config.names.material);
    m_material->setMoveFocusOnSubmit(false);
    m_material->setPlaceholderText(QStringLiteral("Material"));
    m_material->bindCatalogue(m_controller);
    m_material->setSearchFunction(liveCatalogueSearch(m_controller));
    // The hook is looked up at each call; without one the suggestion gets an empty second line.
    m_material->setSubtitleFunction([this](const MaterialItem &material) {
        return m_hooks.subtitle ? m_hooks.subtitle(material) : QString();
    });
    QLabel *materialLabel = plainTextLabel(QStringLiteral("Material"), this);
    aplicarCampoOperacao(m_material->lineEdit(), materialLabel);
    m_grid->addWidget(materialLabel, 0, 0);
    m_grid->addWidget(m_material, 1, 0);
    m_materialError = hiddenErrorLabel(this, m_config.names.materialError);
    m_grid->addWidget(m_materialError, 2, 0);

    if (m_config.quantity == Quantity::scale) {
        m_scaleQuantity = new BalancaQuantityField(this);
        m_quantityEdit = m_scaleQuantity->lineEdit();
        // Spans the label row and the field row because it brings its own title; aligned to the
        // bottom so that its input stands level with the other two.
        m_grid->addWidget(m_scaleQuantity, 0, 1, 2, 1, Qt::AlignBottom);
        TextInputFormatting::attach(m_quantityEdit, sales_format::quantityInputFormatters());
    } else {
        // A typed quantity gets only the numeric keyboard hint. No formatter is attached here,
        // unlike the scale's field above.
        m_quantityEdit = new QLineEdit(this);
        m_quantityEdit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        QLabel *quantityLabel = plainTextLabel(m_config.quantityLabel, this);
        aplicarCampoOperacao(m_quantityEdit, quantityLabel);
        m_grid->addWidget(quantityLabel, 0, 1);
        m_grid->addWidget(m_quantityEdit, 1, 1);
    }
    nameIfGiven(m_quantityEdit, m_config.names.quantity);
    m_quantityError = hiddenErrorLabel(this, m_config.names.quantityError);
    m_grid->addWidget(m_quantityError, 2, 1);

    m_price = new QLineEdit(this);
    nameIfGiven(m_price, m_config.names.price);
    m_price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    if (m_config.currencyPrice) {
        TextInputFormatting::attach(m_price, sales_format::currencyInputFormatters());
    }
    m_priceError = hiddenErrorLabel(this, m_config.names.priceError);
    m_priceLabel = plainTextLabel(m_config.priceLabel, this);
    aplicarCampoOperacao(m_price, m_priceLabel);
    m_grid->addWidget(m_priceLabel, 0, 2);
    m_grid->addWidget(m_price, 1, 2);
    m_grid->addWidget(m_priceError, 2, 2);

    m_imageCard = new SelectedMaterialImageCard(this);
    // The material gets half of the free width: of 424 pixels the two 12 pixel gaps leave 400,
    // shared as 200, 100 and 100 as long as no column needs more.
    m_grid->setColumnStretch(0, 2);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(2, 1);
}

void LineEntryFields::wire() {
    connect(m_material, &MaterialLiveTypeahead::materialSelected, this, &LineEntryFields::applyMaterial);
    connect(m_material, &MaterialLiveTypeahead::submitted, this, [this](const QString &text) {
        if (m_hooks.materialSubmitted) {
            m_hooks.materialSubmitted(text);
        }
    });
    connect(m_material, &MaterialLiveTypeahead::textEdited, this, &LineEntryFields::handleMaterialChanged);
    connect(m_material, &MaterialLiveTypeahead::focusChanged, this, [this](bool focused) {
        if (m_windowHooks) {
            m_windowHooks->handleMaterialFocusChanged(focused);
        }
    });
    watchPriceField(m_price);

    // One handler for both kinds of quantity field. The hook takes no text, so what the scale's
    // field hands over is dropped.
    const auto quantitySubmitted = [this] {
        if (m_hooks.quantitySubmitted) {
            m_hooks.quantitySubmitted();
        } else {
            focusPrice();
        }
    };
    if (m_scaleQuantity) {
        m_scaleQuantity->setSubmitCallback([quantitySubmitted](const QString &) { quantitySubmitted(); });
    } else {
        connect(m_quantityEdit, &QLineEdit::returnPressed, this, quantitySubmitted);
    }

    if (m_windowHooks) {
        // The setter is kept by the window, so it holds the widget weakly and does nothing once
        // the widget is gone.
        const QPointer<LineEntryFields> self(this);
        m_windowHooks->registerMaterialSetter(this, [self](const MaterialItem &material) {
            if (!self) {
                return;
            }
            // The hook replaces the default entirely: a form that sets it must call applyMaterial
            // itself if the fields are to show the material.
            if (self->m_hooks.windowMaterial) {
                self->m_hooks.windowMaterial(material);
                return;
            }
            self->applyMaterial(material);
            // Looked at again because applyMaterial has just run the form's price hook, which may
            // do anything, even close the window.
            if (self->m_windowHooks) {
                self->m_windowHooks->handleMaterialInput(QString());
            }
        });
    }
}

// The field is the context of the connection, so it ends with the field and needs no
// LineEntryFields. Call it once per field: a second call adds a second connection, and one Enter
// would run both.
void LineEntryFields::submitOnPersonsEnter(QLineEdit *field, std::function<void()> submit) {
    ScannerEnterGuard::registerField(field);
    QObject::connect(field, &QLineEdit::returnPressed, field,
                     [submit = std::move(submit)] { ScannerEnterGuard::runIfHumanEnter(submit); });
}

// The window's prepared index comes first; without a window the controller's loaded materials are
// searched. With neither there, nothing is found.
std::optional<MaterialItem> LineEntryFields::findInCatalogue(const QString &text) const {
    if (m_windowHooks) {
        return m_windowHooks->catalogueIndex().find(text);
    }
    return m_controller ? findMaterialByInput(m_controller->state().materials, text) : std::nullopt;
}

// ----- the scale -----

void LineEntryFields::startScaleBinding() { spawn(bindScale(++m_scaleBindings)); }

// The field lets go of the helper before it is disposed of. Deletion waits for the event loop
// because a coroutine of the helper may still be suspended, and clearing m_balanca at once tells
// bindScale that its helper was replaced.
void LineEntryFields::releaseScale() {
    if (!m_balanca) {
        return;
    }
    m_scaleQuantity->setLink(nullptr);
    m_balanca->dispose();
    m_balanca->deleteLater();
    m_balanca = nullptr;
}

// Each call carries its own number. If the mode changes twice quickly, bindings 1 and 2 both wait
// for the settings; 1 resumes, finds m_scaleBindings at 2 and ends, and only 2 goes on.
QCoro::Task<> LineEntryFields::bindScale(int binding) {
    const QPointer<LineEntryFields> self(this);
    auto loading = SalesMobileSpecialPreferences::ensureLoaded();
    co_await std::move(loading);
    if (!self || self->m_scaleBindings != binding) {
        co_return;  // gone, or a newer binding runs
    }
    const SalesQuantityInputMode mode = SalesMobileSpecialPreferences::quantityInputMode();
    const std::pair<int, int> wanted{static_cast<int>(mode),
                                     static_cast<int>(SalesMobileSpecialPreferences::manualAndScaleEntryStyle())};
    // Nothing changed, so the present helper and any weighing under way are left alone.
    if (self->m_boundScaleMode == wanted) {
        co_return;
    }
    // Stored before the next wait, so that a binding which arrives while the scale is being
    // started already compares against it.
    self->m_boundScaleMode = wanted;
    // Done for the manual mode too, which then ends here with no helper: scaleOnly and
    // quantityTypedDespiteScale are false from now on.
    self->releaseScale();
    if (mode == SalesQuantityInputMode::manual) {
        co_return;
    }
    // The widget owns the helper as its parent, and releaseScale deletes it earlier when the mode
    // changes. Weights are written in the same format as fill uses.
    auto *helper = new BalancaQuantidadeHelper(
        self->m_scaleQuantity->campo(),
        [](double peso) { return sales_format::formatEditableQuantityDouble(peso); }, self.data());
    self->m_balanca = helper;
    self->m_scaleQuantity->setLink(helper);
    const QPointer<BalancaQuantidadeHelper> bound(helper);
    // Built before the await: GCC 12 mishandles temporaries inside one.
    auto starting = helper->iniciar([self] {
        if (self) {
            self->m_scaleQuantity->refresh();
        }
    });
    co_await std::move(starting);
    // Compares the helper, not the binding number: a newer binding with the same mode and style
    // has ended above and left this helper in use, so this one must still finish the job.
    if (!self || !bound || self->m_balanca != bound) {
        co_return;
    }
    // A material chosen while the scale was being found is followed now.
    self->followScaleForSelectedMaterial();
}

// Needs both a helper and a chosen material, which may come in either order. applyMaterial and
// bindScale both call it, and whichever comes second starts the reading.
void LineEntryFields::followScaleForSelectedMaterial() {
    if (!m_balanca || !m_selectedMaterial) {
        return;
    }
    if (m_balanca->modo() == SalesQuantityInputMode::scaleOnly) {
        spawn(waitForStableWeight());
        return;
    }
    const QPointer<LineEntryFields> self(this);
    // The first callback turns false when the widget is hidden or gone, the second shows the new
    // state of the scale in the field.
    spawn(m_balanca->iniciarLeituraContinuaMaterial([self] { return self && self->isVisible(); },
                                                    [self] {
                                                        if (self) {
                                                            self->m_scaleQuantity->refresh();
                                                        }
                                                    }));
}

QCoro::Task<> LineEntryFields::waitForStableWeight() {
    const QPointer<LineEntryFields> self(this);
    if (!self->m_balanca || self->m_balanca->modo() != SalesQuantityInputMode::scaleOnly) {
        co_return;
    }
    QPointer<BalancaQuantidadeHelper> helper(self->m_balanca);
    auto continuar = [self] { return self && self->isVisible(); };
    auto aoMudar = [self] {
        if (self) {
            self->m_scaleQuantity->refresh();
        }
    };
    // The helper is only used before the wait; afterwards the code relies on self alone, as the
    // helper may have been replaced meanwhile.
    auto capturing = helper->capturarPesoAoSelecionarMaterial(continuar, aoMudar);
    const bool weighed = co_await std::move(capturing);
    // On to the price, where there is one to type.
    if (weighed && self && !self->m_price->isHidden()) {
        // The condition asks isHidden, which is about the price field's own state as setPriceShown
        // leaves it; isVisible would also be false because of a hidden parent.
        self->m_price->setFocus();
    }
}

// Ends both ways of reading: a capture that waits for a stable weight and the continuous one.
// cancelWeighing ends only the first.
void LineEntryFields::stopScaleReading() {
    if (!m_balanca) {
        return;
    }
    m_balanca->cancelarCapturaMaterial();
    spawn(m_balanca->pararLeituraContinuaMaterial());
}

void LineEntryFields::cancelWeighing() {
    if (m_balanca) {
        m_balanca->cancelarCapturaMaterial();
    }
}

bool LineEntryFields::quantityTypedDespiteScale() const {
    return m_balanca && m_balanca->deveTarjaQuantidadeManualNaCaptura();
}

// Goes by the bound helper and not by the saved setting, so it is false until bindScale has made
// one.
bool LineEntryFields::scaleOnly() const {
    return m_balanca && m_balanca->modo() == SalesQuantityInputMode::scaleOnly;
}

// ----- material -----

void LineEntryFields::applyMaterial(const MaterialItem &material) {
    // Counted before the price hook runs, so that a claim taken inside it carries the new number.
    // With 3 raised to 4, a price asked for the previous material holds 3 and writePrice refuses
    // it.
    ++m_materialGeneration;
    m_material->lineEdit()->setText(material.name);
    m_material->lineEdit()->setCursorPosition(static_cast<int>(material.name.size()));
    setSelectedMaterial(material);
    focusQuantity();
    followScaleForSelectedMaterial();
    // Last, so that the hook finds the material already chosen and shown.
    if (m_hooks.lookUpPrice) {
        m_hooks.lookUpPrice(material);
    }
}

void LineEntryFields::handleMaterialChanged(const QString &text) {
    // For a material named "Cobre" with the code "12", the texts "cobre " and "12" keep the
    // choice, while "cobr" drops it.
    if (m_selectedMaterial && !textNamesMaterial(text, *m_selectedMaterial)) {
        setSelectedMaterial(std::nullopt);
        // A price asked for the dropped material must not land in the field either.
        ++m_materialGeneration;
        stopScaleReading();
    }
    // The window hears of each change, whether or not the choice still stands.
    if (m_windowHooks) {
        m_windowHooks->handleMaterialInput(text);
    }
}

void LineEntryFields::resolveTypedMaterial(const QString &text, std::function<void()> notFound) {
    spawn(resolveMaterialInput(text, std::move(notFound)));
}

// The text is taken by value because it is needed after the wait, when the caller's string may be
// gone.
QCoro::Task<> LineEntryFields::resolveMaterialInput(QString text, std::function<void()> notFound) {
    const QPointer<LineEntryFields> self(this);
    const MaterialSearchFunction search = liveCatalogueSearch(m_controller);
    const QPointer<MaterialLiveSearch> live(m_liveSearch);
    auto searching = live->searchNow(search, text);
    const QList<MaterialItem> results = co_await std::move(searching);
    // With the widget gone neither outcome is reported; notFound is not run.
    if (!self) {
        co_return;
    }
    // Search results are only candidates: one is applied when the text means it, so a list of near
    // matches still ends in notFound.
    const std::optional<MaterialItem> found = findMaterialByInput(results, text);
    if (found) {
        self->applyMaterial(*found);
    } else if (notFound) {
        notFound();
    }
}

// The one place that writes m_selectedMaterial, which keeps the image card showing the same
// material.
void LineEntryFields::setSelectedMaterial(std::optional<MaterialItem> material) {
    m_selectedMaterial = std::move(material);
    m_imageCard->setMaterial(m_selectedMaterial);
}

// ----- filling and emptying -----

void LineEntryFields::fill(const QString &material, double quantity, const QString &priceText,
                           std::optional<MaterialItem> catalogued) {
    if (m_balanca) {
        m_balanca->reiniciarParaNovaCaptura();
    }
    ++m_materialGeneration;
    const bool weighedOnly = scaleOnly();
    m_material->lineEdit()->setText(material);
    m_quantityEdit->setText(weighedOnly ? QString() : sales_format::formatEditableQuantityDouble(quantity));
    m_price->setText(priceText);
    // applyMaterial is not used here, since it would put the catalogue name over the line's text
    // and ask for a new price over the line's own.
    setSelectedMaterial(std::move(catalogued));
    if (!m_selectedMaterial) {
        return;
    }
    if (weighedOnly) {
        focusQuantity();
        spawn(waitForStableWeight());
    } else if (m_balanca) {
        // The other scale modes keep the loaded quantity and go on reading for the material. With
        // no helper the focus stays where it is, whatever editFocusesQuantity says.
        if (m_config.editFocusesQuantity) {
            focusQuantity();
        }
        followScaleForSelectedMaterial();
    }
}

void LineEntryFields::emptyFields() {
    // The count is needed even though the price is cleared: if a price was asked while the field
    // was empty, its text and edit count would still match afterwards.
    ++m_materialGeneration;
    m_material->clear();
    m_quantityEdit->clear();
    m_price->clear();
    setSelectedMaterial(std::nullopt);
    if (m_balanca) {
        spawn(m_balanca->pararLeituraContinuaMaterial());
    }
}

// ----- errors -----

bool LineEntryFields::validate() {
    // Without a validator the line counts as valid. All three results are shown, not just the
    // first error.
    const Errors errors = m_hooks.validator ? m_hooks.validator() : Errors{};
    lineEntryShowError(m_materialError, m_material->lineEdit(), errors.material);
    lineEntryShowError(m_quantityError, m_quantityEdit, errors.quantity);
    lineEntryShowError(m_priceError, m_price, errors.price);
    return !errors.material && !errors.quantity && !errors.price;
}

void LineEntryFields::hideErrors() {
    for (QLabel *error : {m_materialError, m_quantityError, m_priceError}) {
        error->setVisible(false);
    }
    for (QWidget *field : {static_cast<QWidget *>(m_material->lineEdit()), static_cast<QWidget *>(m_quantityEdit),
                           static_cast<QWidget *>(m_price)}) {
        marcarErroCampoOperacao(field, false);
    }
}

// ----- late prices -----

LineEntryFields::PriceClaim LineEntryFields::claimPrice(QLineEdit *field) const {
    // A field that was never watched has no entry and counts 0 edits, so its claim rests on the
    // material and the text.
    return {.field = field, .material = m_materialGeneration, .edits = m_priceEdits.value(field), .text = field->text()};
}

bool LineEntryFields::writePrice(const PriceClaim &claim, const QString &text) {
    QLineEdit *field = claim.field;
    // Text and edit count complement each other. If the operator types a digit and deletes it, the
    // text is the same but the count went from 1 to 3; a change made by code leaves the count but
    // shows in the text. The pointer is null once the field is deleted.
    if (!field || claim.material != m_materialGeneration || m_priceEdits.value(field) != claim.edits ||
        field->text() != claim.text) {
        return false;
    }
    field->setText(text);
    return true;
}

void LineEntryFields::watchPriceField(QLineEdit *field) {
    // Call it once per field: a second call would set the count back to 0 and count each later
    // edit twice. Only textEdited is connected, which setText does not emit.
    m_priceEdits.insert(field, 0);
    connect(field, &QLineEdit::textEdited, this, [this, field] { ++m_priceEdits[field]; });
}

// ----- focus and looks -----

void LineEntryFields::focusMaterialField() { m_material->lineEdit()->setFocus(); }

void LineEntryFields::focusQuantity() {
    if (!m_quantityEdit->hasFocus()) {
        m_quantityEdit->setFocus();
    }
}

void LineEntryFields::focusPrice() {
    m_price->setFocus();
    m_price->selectAll();
}

// Hiding the price also keeps waitForStableWeight from moving the focus into it.
void LineEntryFields::setPriceShown(bool shown) {
    m_priceLabel->setVisible(shown);
    m_price->setVisible(shown);
}

QString LineEntryFields::materialText() const { return m_material->text().trimmed(); }

}  // namespace qv
