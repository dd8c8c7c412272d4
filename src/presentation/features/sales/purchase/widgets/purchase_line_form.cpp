#include "presentation/features/sales/purchase/widgets/purchase_line_form.h"

#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core/utils/number_text.h"
#include "domain/entities/price_tables_load_result.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/purchase/widgets/purchase_line_pricing.h"
#include "presentation/features/sales/controller/material_live_search.h"
#include "presentation/features/sales/state/material_search.h"
#include "presentation/features/sales/widgets/sales_material_hooks.h"
#include "presentation/features/sales/state/sales_number_format.h"
#include "presentation/features/sales/widgets/balanca_quantity_field.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/features/sales/widgets/selected_material_image_card.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/input/scanner_enter_guard.h"
#include "presentation/widgets/text_input_formatting.h"
#include "services/balanca/balanca_quantidade_helper.h"
#include "utils/access/access_control.h"
#include "utils/preferences/sales_mobile_special_preferences.h"
#include "utils/purchase_price_vigente.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qv {

namespace {

QLabel *errorLabel(QWidget *parent, const QString &name) {
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: #d32f2f;"));
    label->setVisible(false);
    return label;
}

QLabel *fieldLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

constexpr int kLiveSearchLimit = 25;

QCoro::Task<QList<MaterialItem>> searchCatalogue(QPointer<SalesController> controller, QString query) {
    if (!controller) {
        co_return QList<MaterialItem>{};
    }
    QList<MaterialItem> found = co_await controller->searchMaterials(std::move(query), kLiveSearchLimit);
    co_return found;
}

// The service's active materials matching a text, as the live search asks them.
MaterialSearchFunction liveCatalogueSearch(SalesController *controller) {
    return [guard = QPointer<SalesController>(controller)](QString query) {
        return searchCatalogue(guard, std::move(query));
    };
}

void showError(QLabel *label, const std::optional<QString> &error) {
    label->setText(error.value_or(QString()));
    label->setVisible(error.has_value());
}

}  // namespace

PurchaseLineForm::Rights PurchaseLineForm::rightsOfSignedInUser() {
    AccessControl &rights = accessControlProvider();
    const AuthState &auth = AppScope::root().get<AuthController>().state();
    const std::optional<UserAccount> user = auth.isAuthenticated() ? auth.user : std::nullopt;
    return {.canEditPrice = rights.canEditPurchasePrice(user),
            .restrictedMode = rights.isPurchaseRestrictedMode(user),
            .showSuggestionPrice = rights.canShowPurchaseMaterialSuggestionPrice(user)};
}

PurchaseLineForm::PurchaseLineForm(SalesController *controller, SalesMaterialHooks *hooks, Rights rights,
                                   QWidget *parent)
    : QWidget(parent),
      m_controller(controller),
      m_hooks(hooks),
      m_rights(rights),
      m_liveSearch(new MaterialLiveSearch(MaterialLiveSearch::kDefaultDebounce, this)) {
    setObjectName(QStringLiteral("purchaseLineForm"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);

    m_material = new MaterialLiveTypeahead(this);
    m_material->setObjectName(QStringLiteral("purchaseMaterial"));
    m_material->setMoveFocusOnSubmit(false);
    m_material->setPlaceholderText(QStringLiteral("Material"));
    m_material->bindCatalogue(controller);
    m_material->setSearchFunction(liveCatalogueSearch(controller));
    m_material->setSubtitleFunction([this](const MaterialItem &material) { return subtitleFor(material); });
    grid->addWidget(fieldLabel(QStringLiteral("Material"), this), 0, 0);
    grid->addWidget(m_material, 1, 0);
    m_materialError = errorLabel(this, QStringLiteral("purchaseMaterialError"));
    grid->addWidget(m_materialError, 2, 0);

    m_quantity = new BalancaQuantityField(this);
    grid->addWidget(m_quantity, 0, 1, 2, 1, Qt::AlignBottom);
    m_quantityError = errorLabel(this, QStringLiteral("purchaseQuantityError"));
    grid->addWidget(m_quantityError, 2, 1);
    TextInputFormatting::attach(m_quantity->lineEdit(), sales_format::quantityInputFormatters());

    m_unitPrice = new QLineEdit(this);
    m_unitPrice->setObjectName(QStringLiteral("purchaseUnitPrice"));
    m_unitPrice->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_unitPrice->setEnabled(m_rights.canEditPrice);
    TextInputFormatting::attach(m_unitPrice, sales_format::currencyInputFormatters());
    m_unitPriceError = errorLabel(this, QStringLiteral("purchaseUnitPriceError"));
    QLabel *priceLabel = fieldLabel(QStringLiteral("Valor unitário"), this);
    grid->addWidget(priceLabel, 0, 2);
    grid->addWidget(m_unitPrice, 1, 2);
    grid->addWidget(m_unitPriceError, 2, 2);
    // Restricted purchases take the table's price: the operator sees no price.
    priceLabel->setVisible(!m_rights.restrictedMode);
    m_unitPrice->setVisible(!m_rights.restrictedMode);

    auto *add = new QPushButton(QStringLiteral("Adicionar"), this);
    add->setObjectName(QStringLiteral("purchaseAddLine"));
    m_addButton = add;
    grid->addWidget(add, 1, 3);
    m_imageCard = new SelectedMaterialImageCard(this);
    grid->addWidget(m_imageCard, 3, 0, 1, 4);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    connect(add, &QPushButton::clicked, this, &PurchaseLineForm::submit);
    connect(m_material, &MaterialLiveTypeahead::materialSelected, this, &PurchaseLineForm::applyMaterial);
    connect(m_material, &MaterialLiveTypeahead::submitted, this, &PurchaseLineForm::handleMaterialFieldSubmitted);
    connect(m_material, &MaterialLiveTypeahead::textEdited, this, &PurchaseLineForm::handleMaterialChanged);
    connect(m_material, &MaterialLiveTypeahead::focusChanged, this, [this](bool focused) {
        if (m_hooks) {
            m_hooks->handleMaterialFocusChanged(focused);
        }
    });
    connect(m_unitPrice, &QLineEdit::textEdited, this, [this] { ++m_priceEdits; });
    ScannerEnterGuard::registerField(m_unitPrice);
    connect(m_unitPrice, &QLineEdit::returnPressed, this, [this] {
        const QPointer<PurchaseLineForm> self(this);
        ScannerEnterGuard::runIfHumanEnter([self] {
            if (self) {
                self->submit();
            }
        });
    });
    m_quantity->setSubmitCallback([this](const QString &) {
        if (!m_rights.restrictedMode && m_rights.canEditPrice) {
            m_unitPrice->setFocus();
            m_unitPrice->selectAll();
        } else {
            submit();
        }
    });

    if (m_hooks) {
        const QPointer<PurchaseLineForm> self(this);
        m_hooks->registerMaterialSetter(this, [self](const MaterialItem &material) {
            if (!self) {
                return;
            }
            self->applyMaterial(material);
            if (self->m_hooks) {
                self->m_hooks->handleMaterialInput(QString());
            }
        });
    }
    // The saved mode is known only once the settings are loaded; a change of
    // mode or style binds again at once.
    connect(&SalesMobileSpecialPreferences::quantityInputModeNotifier(), &NotifierBase::changed, this,
            [this] { startScaleBinding(); });
    connect(&SalesMobileSpecialPreferences::manualAndScaleEntryStyleNotifier(), &NotifierBase::changed, this,
            [this] { startScaleBinding(); });
    startScaleBinding();
}

PurchaseLineForm::~PurchaseLineForm() {
    if (m_hooks) {
        m_hooks->unregisterMaterialSetter(this);
    }
    m_liveSearch->dispose();
    if (m_balanca) {
        m_balanca->dispose();
    }
}

QLineEdit *PurchaseLineForm::quantityEdit() const { return m_quantity->lineEdit(); }

QString PurchaseLineForm::subtitleFor(const MaterialItem &material) const {
    QStringList parts;
    parts.append(QStringLiteral("COD: ") + (material.code.isEmpty() ? QStringLiteral("-") : material.code));
    if (!material.unit.trimmed().isEmpty()) {
        parts.append(material.unit.trimmed());
    }
    if (m_rights.showSuggestionPrice && m_controller) {
        parts.append(QStringLiteral("Preco: ") +
                     purchaseCurrencyText(m_controller->effectivePurchasePriceForItem(material)));
    }
    return parts.join(QStringLiteral(" • "));
}

std::optional<MaterialItem> PurchaseLineForm::findInCatalogue(const QString &text) const {
    if (m_hooks) {
        return m_hooks->catalogueIndex().find(text);
    }
    return m_controller ? findMaterialByInput(m_controller->state().materials, text) : std::nullopt;
}

void PurchaseLineForm::startScaleBinding() { spawn(bindScale(++m_scaleBindings)); }

void PurchaseLineForm::releaseScale() {
    if (!m_balanca) {
        return;
    }
    m_quantity->setLink(nullptr);
    m_balanca->dispose();
    m_balanca->deleteLater();
    m_balanca = nullptr;
}

QCoro::Task<> PurchaseLineForm::bindScale(int binding) {
    const QPointer<PurchaseLineForm> self(this);
    auto loading = SalesMobileSpecialPreferences::ensureLoaded();
    co_await std::move(loading);
    if (!self || self->m_scaleBindings != binding) {
        co_return;  // gone, or a newer binding runs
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
    // Built before the await: GCC 12 mishandles temporaries inside one.
    auto starting = helper->iniciar([self] {
        if (self) {
            self->m_quantity->refresh();
        }
    });
    co_await std::move(starting);
    if (!self || !bound || self->m_balanca != bound) {
        co_return;
    }
    // A material chosen while the scale was being found is followed now.
    self->followScaleForSelectedMaterial();
}

void PurchaseLineForm::followScaleForSelectedMaterial() {
    if (!m_balanca || !m_selectedMaterial) {
        return;
    }
    if (m_balanca->modo() == SalesQuantityInputMode::scaleOnly) {
        spawn(waitForStableWeight());
        return;
    }
    const QPointer<PurchaseLineForm> self(this);
    spawn(m_balanca->iniciarLeituraContinuaMaterial([self] { return self && self->isVisible(); },
                                                    [self] {
                                                        if (self) {
                                                            self->m_quantity->refresh();
                                                        }
                                                    }));
}

// ----- material -----

void PurchaseLineForm::applyMaterial(const MaterialItem &material) {
    ++m_materialGeneration;
    m_material->lineEdit()->setText(material.name);
    m_material->lineEdit()->setCursorPosition(static_cast<int>(material.name.size()));
    const double price = m_controller ? m_controller->effectivePurchasePriceForItem(material) : material.price;
    if (price > 0) {
        m_unitPrice->setText(sales_format::formatEditableCurrencyDouble(price));
    }
    setSelectedMaterial(material);
    afterMaterialChosen();
    requestTablePrice(material);
}

void PurchaseLineForm::afterMaterialChosen() {
    m_quantity->lineEdit()->setFocus();
    followScaleForSelectedMaterial();
}

QCoro::Task<> PurchaseLineForm::waitForStableWeight() {
    const QPointer<PurchaseLineForm> self(this);
    if (!self || !self->m_balanca || self->m_balanca->modo() != SalesQuantityInputMode::scaleOnly) {
        co_return;
    }
    QPointer<BalancaQuantidadeHelper> helper(self->m_balanca);
    auto continuar = [self] { return self && self->isVisible(); };
    auto aoMudar = [self] {
        if (self) {
            self->m_quantity->refresh();
        }
    };
    const bool weighed = co_await helper->capturarPesoAoSelecionarMaterial(continuar, aoMudar);
    if (weighed && self && !self->m_rights.restrictedMode) {
        self->m_unitPrice->setFocus();
    }
}

void PurchaseLineForm::requestTablePrice(const MaterialItem &material) {
    if (!m_controller) {
        return;
    }
    QString table = m_controller->state().activePurchasePriceTable.trimmed();
    if (table.isEmpty()) {
        table = tabelaPrecoPadrao();
    }
    if (isTabelaPrecoPadrao(table) && !m_rights.restrictedMode) {
        return;
    }
    spawn(fetchTablePrice(material, table, m_materialGeneration, m_priceEdits));
}

QCoro::Task<> PurchaseLineForm::fetchTablePrice(MaterialItem material, QString table, int generation,
                                                int priceEdits) {
    const QPointer<PurchaseLineForm> self(this);
    QPointer<SalesController> controller = self->m_controller;
    const QString purchase = QStringLiteral("purchase");
    const std::optional<double> price = co_await controller->fetchMaterialPriceFromDb(material, purchase, table);
    if (!self || !price || *price <= 0) {
        co_return;
    }
    // A price the operator typed meanwhile, or another material, wins.
    if (self->m_materialGeneration != generation || self->m_priceEdits != priceEdits) {
        co_return;
    }
    self->m_unitPrice->setText(sales_format::formatEditableCurrencyDouble(*price));
}

void PurchaseLineForm::handleMaterialChanged(const QString &text) {
    if (m_selectedMaterial) {
        const QString typed = text.trimmed().toLower();
        const MaterialItem &chosen = *m_selectedMaterial;
        if (typed != chosen.name.toLower() && typed != chosen.code.toLower() &&
            typed != chosen.displayLabel().toLower()) {
            setSelectedMaterial(std::nullopt);
            ++m_materialGeneration;
            stopLiveReading();
        }
    }
    if (m_hooks) {
        m_hooks->handleMaterialInput(text);
    }
}

void PurchaseLineForm::stopLiveReading() {
    if (!m_balanca) {
        return;
    }
    m_balanca->cancelarCapturaMaterial();
    spawn(m_balanca->pararLeituraContinuaMaterial());
}

void PurchaseLineForm::handleMaterialFieldSubmitted(const QString &text) {
    const QString typed = text.trimmed();
    if (typed.isEmpty() && m_quantity->text().trimmed().isEmpty() && m_unitPrice->text().trimmed().isEmpty()) {
        if (m_finalize) {
            const std::function<void()> finalize = m_finalize;
            finalize();
        }
        focusMaterialField();
        return;
    }
    if (m_hooks && m_hooks->confirmHighlightedMaterialSuggestion(typed)) {
        return;
    }
    spawn(resolveMaterialInput(typed));
}

QCoro::Task<> PurchaseLineForm::resolveMaterialInput(QString text) {
    const QPointer<PurchaseLineForm> self(this);
    const MaterialSearchFunction search = liveCatalogueSearch(self->m_controller);
    QPointer<MaterialLiveSearch> live(self->m_liveSearch);
    const QList<MaterialItem> results = co_await live->searchNow(search, text);
    if (!self) {
        co_return;
    }
    const std::optional<MaterialItem> found = findMaterialByInput(results, text);
    if (found) {
        self->applyMaterial(*found);
    } else {
        self->m_quantity->lineEdit()->setFocus();
    }
}

// ----- lines -----

bool PurchaseLineForm::validate() {
    const std::optional<QString> material = sales_format::requiredValidator(m_material->text());
    const std::optional<QString> quantity = sales_format::positiveDoubleValidator(m_quantity->text());
    const std::optional<QString> price =
        m_rights.restrictedMode ? std::nullopt : sales_format::positiveDoubleValidator(m_unitPrice->text());
    showError(m_materialError, material);
    showError(m_quantityError, quantity);
    showError(m_unitPriceError, price);
    return !material && !quantity && !price;
}

void PurchaseLineForm::submit() {
    if (m_hold && m_hold()) {
        return;
    }
    if (!validate()) {
        return;
    }
    const QString material = m_selectedMaterial && !m_selectedMaterial->name.trimmed().isEmpty()
                                 ? m_selectedMaterial->name
                                 : m_material->text().trimmed();
    if (material.isEmpty()) {
        return;
    }
    double unitPrice = parseToDouble(m_unitPrice->text());
    if (m_rights.restrictedMode) {
        const std::optional<MaterialItem> catalogued =
            m_selectedMaterial ? m_selectedMaterial : findInCatalogue(m_material->text());
        if (catalogued && m_controller) {
            const double tablePrice = m_controller->effectivePurchasePriceForItem(*catalogued);
            if (tablePrice > 0) {
                m_unitPrice->setText(sales_format::formatEditableCurrencyDouble(tablePrice));
                unitPrice = tablePrice;
            }
        }
        if (!(unitPrice > 0)) {
            QuarvFeedback::showInfoSnack(this, kRestrictedNoTablePrice, kRestrictedNoTablePriceDuration);
            return;
        }
    }
    const SaveRequest request{.material = material,
                              .quantity = parseToDouble(m_quantity->text()),
                              .unitPrice = unitPrice,
                              .lineId = m_editingId,
                              .quantidadeManualSemBalanca = m_balanca && m_balanca->deveTarjaQuantidadeManualNaCaptura()};
    const QPointer<PurchaseLineForm> self(this);
    if (m_save) {
        const SaveHandler save = m_save;
        save(request);
    }
    if (!self) {
        return;
    }
    emptyFields();
    if (m_hooks) {
        m_hooks->handleMaterialInput(QString());
    }
    focusMaterialField();
}

void PurchaseLineForm::populate(const PurchaseLine &line) {
    if (m_balanca) {
        m_balanca->reiniciarParaNovaCaptura();
    }
    ++m_materialGeneration;
    m_editingId = line.id;
    m_material->lineEdit()->setText(line.material);
    const bool scaleOnly = m_balanca && m_balanca->modo() == SalesQuantityInputMode::scaleOnly;
    m_quantity->lineEdit()->setText(scaleOnly ? QString() : sales_format::formatEditableQuantityDouble(line.quantity));
    m_unitPrice->setText(sales_format::formatEditableCurrencyDouble(line.unitPrice));
    setSelectedMaterial(findInCatalogue(line.material));
    if (!m_selectedMaterial) {
        return;
    }
    if (scaleOnly) {
        m_quantity->lineEdit()->setFocus();
        spawn(waitForStableWeight());
    } else if (m_balanca) {
        afterMaterialChosen();
    }
}

void PurchaseLineForm::emptyFields() {
    ++m_materialGeneration;
    m_material->clear();
    m_quantity->lineEdit()->clear();
    m_unitPrice->clear();
    m_editingId.reset();
    setSelectedMaterial(std::nullopt);
    stopLiveReading();
}

void PurchaseLineForm::clear() {
    emptyFields();
    focusMaterialField();
}

void PurchaseLineForm::setSelectedMaterial(std::optional<MaterialItem> material) {
    m_selectedMaterial = std::move(material);
    m_imageCard->setMaterial(m_selectedMaterial);
}

void PurchaseLineForm::focusMaterialField() { m_material->lineEdit()->setFocus(); }

double PurchaseLineForm::currentUnitPriceValue() const { return parseToDouble(m_unitPrice->text()); }

QString PurchaseLineForm::currentMaterialText() const { return m_material->text().trimmed(); }

}  // namespace qv
