#include "presentation/features/sales/sale/widgets/sale_line_form.h"

#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "core/utils/number_text.h"
#include "presentation/features/sales/controller/material_live_search.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/state/sale_line_rules.h"
#include "presentation/features/sales/sale/state/sale_price_resolution.h"
#include "presentation/features/sales/state/material_search.h"
#include "presentation/features/sales/state/sales_number_format.h"
#include "presentation/features/sales/widgets/balanca_quantity_field.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/features/sales/widgets/sales_material_hooks.h"
#include "presentation/features/sales/widgets/selected_material_image_card.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/input/scanner_enter_guard.h"
#include "presentation/widgets/text_input_formatting.h"
#include "services/balanca/balanca_quantidade_helper.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr int kSaleLiveSearchLimit = 25;

const Logger &formSaleFormLog() {
    static const Logger logger(u"SaleForm"_s);
    return logger;
}

QCoro::Task<QList<MaterialItem>> formSearchCatalogue(QPointer<SalesController> controller, QString query) {
    if (!controller) {
        co_return QList<MaterialItem>{};
    }
    auto searching = controller->searchMaterials(std::move(query), kSaleLiveSearchLimit);
    QList<MaterialItem> found = co_await std::move(searching);
    co_return found;
}

MaterialSearchFunction formLiveCatalogueSearch(SalesController *controller) {
    return [guard = QPointer<SalesController>(controller)](QString query) {
        return formSearchCatalogue(guard, std::move(query));
    };
}

void formShowError(QLabel *label, const std::optional<QString> &error) {
    label->setText(error.value_or(QString()));
    label->setVisible(error.has_value());
}

std::optional<QString> formRequiredText(const QString &text, const QString &message, bool trim) {
    const QString checked = trim ? text.trimmed() : text;
    return checked.isEmpty() ? std::optional<QString>(message) : std::nullopt;
}

}  // namespace

SaleLineForm::SaleLineForm(SalesController *controller, SalesMaterialHooks *hooks, QWidget *parent)
    : QWidget(parent),
      m_controller(controller),
      m_hooks(hooks),
      m_liveSearch(new MaterialLiveSearch(MaterialLiveSearch::kDefaultDebounce, this)) {
    setObjectName(u"saleLineForm"_s);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);

    m_material = new MaterialLiveTypeahead(this);
    m_material->setObjectName(u"saleMaterial"_s);
    m_material->setMoveFocusOnSubmit(false);
    m_material->setPlaceholderText(u"Material"_s);
    m_material->bindCatalogue(controller);
    m_material->setSearchFunction(formLiveCatalogueSearch(controller));
    m_material->setSubtitleFunction([this](const MaterialItem &material) { return subtitleFor(material); });
    grid->addWidget(plainTextLabel(u"Material"_s, this), 0, 0);
    grid->addWidget(m_material, 1, 0);
    m_materialError = hiddenErrorLabel(this, u"saleMaterialError"_s);
    grid->addWidget(m_materialError, 2, 0);

    m_quantity = new BalancaQuantityField(this);
    grid->addWidget(m_quantity, 0, 1, 2, 1, Qt::AlignBottom);
    m_quantityError = hiddenErrorLabel(this, u"saleQuantityError"_s);
    grid->addWidget(m_quantityError, 2, 1);
    TextInputFormatting::attach(m_quantity->lineEdit(), sales_format::quantityInputFormatters());

    m_unitPrice = new QLineEdit(this);
    m_unitPrice->setObjectName(u"saleUnitPrice"_s);
    m_unitPrice->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    TextInputFormatting::attach(m_unitPrice, sales_format::currencyInputFormatters());
    m_unitPriceError = hiddenErrorLabel(this, u"saleUnitPriceError"_s);
    grid->addWidget(plainTextLabel(u"Valor unitário"_s, this), 0, 2);
    grid->addWidget(m_unitPrice, 1, 2);
    grid->addWidget(m_unitPriceError, 2, 2);

    m_imageCard = new SelectedMaterialImageCard(this);
    grid->addWidget(m_imageCard, 3, 0, 1, 3);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    connect(m_material, &MaterialLiveTypeahead::materialSelected, this, &SaleLineForm::applyMaterial);
    connect(m_material, &MaterialLiveTypeahead::submitted, this, &SaleLineForm::handleMaterialFieldSubmitted);
    connect(m_material, &MaterialLiveTypeahead::textEdited, this, &SaleLineForm::handleMaterialChanged);
    connect(m_material, &MaterialLiveTypeahead::focusChanged, this, [this](bool focused) {
        if (m_hooks) {
            m_hooks->handleMaterialFocusChanged(focused);
        }
    });
    ScannerEnterGuard::registerField(m_unitPrice);
    connect(m_unitPrice, &QLineEdit::returnPressed, this, [this] {
        const QPointer<SaleLineForm> self(this);
        ScannerEnterGuard::runIfHumanEnter([self] {
            if (self) {
                self->submit();
            }
        });
    });
    m_quantity->setSubmitCallback([this](const QString &) {
        m_unitPrice->setFocus();
        m_unitPrice->selectAll();
    });

    if (m_hooks) {
        const QPointer<SaleLineForm> self(this);
        m_hooks->registerMaterialSetter(this, [self](const MaterialItem &material) {
            if (!self) {
                return;
            }
            formSaleFormLog().info(u"SaleFormMobile.setter called -> \""_s + material.name + u'"');
            self->applyMaterial(material);
            if (self->m_hooks) {
                self->m_hooks->handleMaterialInput(QString());
            }
        });
    }
    connect(&SalesMobileSpecialPreferences::quantityInputModeNotifier(), &NotifierBase::changed, this,
            [this] { startScaleBinding(); });
    connect(&SalesMobileSpecialPreferences::manualAndScaleEntryStyleNotifier(), &NotifierBase::changed, this,
            [this] { startScaleBinding(); });
    startScaleBinding();
}

SaleLineForm::~SaleLineForm() {
    if (m_hooks) {
        m_hooks->unregisterMaterialSetter(this);
    }
    m_liveSearch->dispose();
    if (m_balanca) {
        m_balanca->dispose();
    }
}

QLineEdit *SaleLineForm::quantityEdit() const { return m_quantity->lineEdit(); }

QString SaleLineForm::subtitleFor(const MaterialItem &material) const {
    QStringList parts;
    if (!material.code.trimmed().isEmpty()) {
        parts.append(u"Codigo: "_s + material.code.trimmed());
    }
    if (!material.unit.trimmed().isEmpty()) {
        parts.append(u"Unidade: "_s + material.unit.trimmed());
    }
    parts.append(u"Preco: "_s + sale_line_rules::money(material.salePrice));
    return parts.join(u" • "_s);
}

std::optional<MaterialItem> SaleLineForm::findInCatalogue(const QString &text) const {
    if (m_hooks) {
        return m_hooks->catalogueIndex().find(text);
    }
    return m_controller ? findMaterialByInput(m_controller->state().materials, text) : std::nullopt;
}

// ----- the scale -----

void SaleLineForm::startScaleBinding() { spawn(bindScale(++m_scaleBindings)); }

void SaleLineForm::releaseScale() {
    if (!m_balanca) {
        return;
    }
    m_quantity->setLink(nullptr);
    m_balanca->dispose();
    m_balanca->deleteLater();
    m_balanca = nullptr;
}

QCoro::Task<> SaleLineForm::bindScale(int binding) {
    const QPointer<SaleLineForm> self(this);
    auto loading = SalesMobileSpecialPreferences::ensureLoaded();
    co_await std::move(loading);
    if (!self || self->m_scaleBindings != binding) {
        co_return;
    }
    const SalesQuantityInputMode mode = SalesMobileSpecialPreferences::quantityInputMode();
    const std::pair<int, int> wanted{static_cast<int>(mode),
                                     static_cast<int>(SalesMobileSpecialPreferences::manualAndScaleEntryStyle())};
    if (self->m_boundScaleMode == wanted) {
        co_return;
    }
    self->m_boundScaleMode = wanted;
    self->releaseScale();
    if (mode == SalesQuantityInputMode::manual) {
        co_return;
    }
    auto *helper = new BalancaQuantidadeHelper(
        self->m_quantity->campo(), [](double peso) { return sales_format::formatEditableQuantityDouble(peso); },
        self.data());
    self->m_balanca = helper;
    self->m_quantity->setLink(helper);
    const QPointer<BalancaQuantidadeHelper> bound(helper);
    auto starting = helper->iniciar([self] {
        if (self) {
            self->m_quantity->refresh();
        }
    });
    co_await std::move(starting);
    if (!self || !bound || self->m_balanca != bound) {
        co_return;
    }
    self->followScaleForSelectedMaterial();
}

void SaleLineForm::followScaleForSelectedMaterial() {
    if (!m_balanca || !m_selectedMaterial) {
        return;
    }
    if (m_balanca->modo() == SalesQuantityInputMode::scaleOnly) {
        spawn(waitForStableWeight());
        return;
    }
    const QPointer<SaleLineForm> self(this);
    spawn(m_balanca->iniciarLeituraContinuaMaterial([self] { return self && self->isVisible(); },
                                                    [self] {
                                                        if (self) {
                                                            self->m_quantity->refresh();
                                                        }
                                                    }));
}

QCoro::Task<> SaleLineForm::waitForStableWeight() {
    const QPointer<SaleLineForm> self(this);
    if (!self->m_balanca || self->m_balanca->modo() != SalesQuantityInputMode::scaleOnly) {
        co_return;
    }
    QPointer<BalancaQuantidadeHelper> helper(self->m_balanca);
    auto continuar = [self] { return self && self->isVisible(); };
    auto aoMudar = [self] {
        if (self) {
            self->m_quantity->refresh();
        }
    };
    auto capturing = helper->capturarPesoAoSelecionarMaterial(continuar, aoMudar);
    const bool weighed = co_await std::move(capturing);
    if (weighed && self) {
        self->m_unitPrice->setFocus();
    }
}

void SaleLineForm::stopLiveReading() {
    if (!m_balanca) {
        return;
    }
    m_balanca->cancelarCapturaMaterial();
    spawn(m_balanca->pararLeituraContinuaMaterial());
}

// ----- material -----

void SaleLineForm::applyMaterial(const MaterialItem &material) {
    ++m_materialGeneration;
    setSelectedMaterial(material);
    if (!m_quantity->lineEdit()->hasFocus()) {
        m_quantity->lineEdit()->setFocus();
    }
    followScaleForSelectedMaterial();
    m_material->lineEdit()->setText(material.name);
    m_material->lineEdit()->setCursorPosition(static_cast<int>(material.name.size()));
    if (!m_controller) {
        return;
    }
    const QString table = sale_pricing::resolveSalePriceTableFromState(m_controller->state());
    spawn(fetchSalePrice(material, table, m_materialGeneration, m_unitPrice->text()));
}

QCoro::Task<> SaleLineForm::fetchSalePrice(MaterialItem material, QString table, int generation,
                                           QString priceText) {
    const QPointer<SaleLineForm> self(this);
    QPointer<SalesController> controller = self->m_controller;
    const QString sale = u"sale"_s;
    auto fetching = controller->fetchMaterialPriceFromDb(material, sale, table);
    const std::optional<double> price = co_await std::move(fetching);
    if (!self || !price) {
        co_return;
    }
    // Another material chosen since, or a price typed meanwhile, wins over
    // the late answer.
    if (self->m_materialGeneration != generation || self->m_unitPrice->text() != priceText) {
        co_return;
    }
    self->m_unitPrice->setText(sales_format::formatEditableCurrencyDouble(*price));
}

void SaleLineForm::handleMaterialChanged(const QString &text) {
    if (m_selectedMaterial) {
        const QString typed = text.trimmed().toLower();
        const MaterialItem &chosen = *m_selectedMaterial;
        if (typed != chosen.name.trimmed().toLower() && typed != chosen.code.trimmed().toLower() &&
            typed != chosen.displayLabel().trimmed().toLower()) {
            setSelectedMaterial(std::nullopt);
            ++m_materialGeneration;
            stopLiveReading();
        }
    }
    if (m_hooks) {
        m_hooks->handleMaterialInput(text);
    }
}

void SaleLineForm::handleMaterialFieldSubmitted(const QString &text) {
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        if (m_controller && !m_controller->state().sales.isEmpty()) {
            if (m_finalize) {
                const std::function<void()> finalize = m_finalize;
                finalize();
            }
            focusMaterialField();
        }
        return;
    }
    spawn(resolveMaterialInput(typed, false));
}

QCoro::Task<> SaleLineForm::resolveMaterialInput(QString text, bool afterShell) {
    const QPointer<SaleLineForm> self(this);
    const MaterialSearchFunction search = formLiveCatalogueSearch(self->m_controller);
    QPointer<MaterialLiveSearch> live(self->m_liveSearch);
    auto searching = live->searchNow(search, text);
    const QList<MaterialItem> results = co_await std::move(searching);
    if (!self) {
        co_return;
    }
    const std::optional<MaterialItem> found = findMaterialByInput(results, text);
    if (found) {
        self->applyMaterial(*found);
        co_return;
    }
    if (!afterShell && self->m_hooks && self->m_hooks->confirmHighlightedMaterialSuggestion(text)) {
        co_return;
    }
    // Whether the text names a material is decided when the line is saved.
    self->m_quantity->lineEdit()->setFocus();
}

// ----- lines -----

bool SaleLineForm::validate() {
    const std::optional<QString> material = formRequiredText(m_material->text(), kMaterialRequired, true);
    const std::optional<QString> quantity = formRequiredText(m_quantity->text(), kQuantityRequired, false);
    const std::optional<QString> price = formRequiredText(m_unitPrice->text(), kPriceRequired, false);
    formShowError(m_materialError, material);
    formShowError(m_quantityError, quantity);
    formShowError(m_unitPriceError, price);
    return !material && !quantity && !price;
}

void SaleLineForm::submit() {
    formSaleFormLog().info(u"SaleForm._submit called -> material="_s + m_material->text() + u" quantity="_s +
                       m_quantity->text() + u" unitPrice="_s + m_unitPrice->text() + u" editingId="_s +
                       m_editingId.value_or(u"null"_s));
    if (!validate()) {
        formSaleFormLog().info(u"SaleForm._submit: validation failed"_s);
        return;
    }
    const SaveRequest request{.material = m_material->text().trimmed(),
                              .quantity = parseToDouble(m_quantity->text()),
                              .unitPrice = parseToDouble(m_unitPrice->text()),
                              .lineId = m_editingId,
                              .quantidadeManualSemBalanca = m_balanca && m_balanca->deveTarjaQuantidadeManualNaCaptura()};
    spawn(handOver(request));
}

QCoro::Task<> SaleLineForm::handOver(SaveRequest request) {
    const QPointer<SaleLineForm> self(this);
    bool saved = true;
    if (m_save) {
        const SaveHandler save = m_save;
        auto saving = save(std::move(request));
        saved = co_await std::move(saving);
    }
    if (!self || !saved) {
        co_return;
    }
    self->emptyFields();
    if (self->m_hooks) {
        self->m_hooks->handleMaterialInput(QString());
    }
    self->focusMaterialField();
    formSaleFormLog().info(u"SaleForm._submit: cleared fields and requested focus on material"_s);
}

void SaleLineForm::populate(const SaleLine &line) {
    if (m_balanca) {
        m_balanca->reiniciarParaNovaCaptura();
    }
    ++m_materialGeneration;
    const bool scaleOnly = m_balanca && m_balanca->modo() == SalesQuantityInputMode::scaleOnly;
    m_editingId = line.id;
    m_material->lineEdit()->setText(line.material);
    m_quantity->lineEdit()->setText(scaleOnly ? QString() : sales_format::formatEditableQuantityDouble(line.quantity));
    m_unitPrice->setText(sales_format::formatEditableCurrencyDouble(line.unitPrice));
    setSelectedMaterial(m_controller ? findMaterialByInput(m_controller->state().materials, line.material)
                                     : std::nullopt);
    if (!m_selectedMaterial) {
        return;
    }
    if (scaleOnly) {
        if (!m_quantity->lineEdit()->hasFocus()) {
            m_quantity->lineEdit()->setFocus();
        }
        spawn(waitForStableWeight());
    } else if (m_balanca) {
        followScaleForSelectedMaterial();
    }
}

void SaleLineForm::emptyFields() {
    ++m_materialGeneration;
    m_material->clear();
    m_quantity->lineEdit()->clear();
    m_unitPrice->clear();
    m_editingId.reset();
    setSelectedMaterial(std::nullopt);
    if (m_balanca) {
        spawn(m_balanca->pararLeituraContinuaMaterial());
    }
}

void SaleLineForm::clear() {
    emptyFields();
    focusMaterialField();
}

void SaleLineForm::setSelectedMaterial(std::optional<MaterialItem> material) {
    m_selectedMaterial = std::move(material);
    m_imageCard->setMaterial(m_selectedMaterial);
}

void SaleLineForm::focusMaterialField() { m_material->lineEdit()->setFocus(); }

double SaleLineForm::currentUnitPriceValue() const { return parseToDouble(m_unitPrice->text()); }

QString SaleLineForm::currentMaterialText() const { return m_material->text().trimmed(); }

}  // namespace qv
