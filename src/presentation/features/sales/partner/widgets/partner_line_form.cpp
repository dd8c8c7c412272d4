#include "presentation/features/sales/partner/widgets/partner_line_form.h"

#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "core/utils/number_text.h"
#include "presentation/features/sales/controller/material_live_search.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/state/material_search.h"
#include "presentation/features/sales/state/sales_number_format.h"
#include "presentation/features/sales/widgets/desktop_action_buttons_row.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/features/sales/widgets/sales_line_rows.h"
#include "presentation/features/sales/widgets/sales_material_hooks.h"
#include "presentation/features/sales/widgets/selected_material_image_card.h"
#include "presentation/widgets/layout_helpers.h"
#include "presentation/widgets/input/scanner_enter_guard.h"
#include "utils/purchase_price_vigente.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr int kPartnerLiveSearchLimit = 25;

const Logger &partnerFormLog() {
    static const Logger logger(u"PartnerForm"_s);
    return logger;
}

QLineEdit *partnerNumberField(const QString &name, QWidget *parent) {
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return field;
}

QCoro::Task<QList<MaterialItem>> partnerSearchCatalogue(QPointer<SalesController> controller, QString query) {
    if (!controller) {
        co_return QList<MaterialItem>{};
    }
    auto searching = controller->searchMaterials(std::move(query), kPartnerLiveSearchLimit);
    QList<MaterialItem> found = co_await std::move(searching);
    co_return found;
}

MaterialSearchFunction partnerLiveCatalogueSearch(SalesController *controller) {
    return [guard = QPointer<SalesController>(controller)](QString query) {
        return partnerSearchCatalogue(guard, std::move(query));
    };
}

// Only an empty text is refused; what is not a number reads 0 on submit.
bool partnerShowRequired(QLabel *label, const QString &text, const QString &message) {
    const bool missing = text.trimmed().isEmpty();
    label->setText(missing ? message : QString());
    label->setVisible(missing);
    return !missing;
}

QAbstractButton *partnerButtonWithText(QWidget *root, const QString &text) {
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

}  // namespace

PartnerLineForm::PartnerLineForm(SalesController *controller, SalesMaterialHooks *hooks, Actions actions,
                                 QWidget *parent)
    : QWidget(parent),
      m_controller(controller),
      m_hooks(hooks),
      m_liveSearch(new MaterialLiveSearch(MaterialLiveSearch::kDefaultDebounce, this)) {
    setObjectName(u"partnerLineForm"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *body = new QWidget(scroll);
    scroll->setWidget(body);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    m_title = new QLabel(kAddTitle, body);
    m_title->setObjectName(u"partnerFormTitle"_s);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    m_title->setFont(titleFont);
    column->addWidget(m_title);
    column->addWidget(buildButtons(std::move(actions)));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    m_material = new MaterialLiveTypeahead(body);
    m_material->setObjectName(u"partnerMaterial"_s);
    m_material->setMoveFocusOnSubmit(false);
    m_material->setPlaceholderText(u"Material"_s);
    m_material->bindCatalogue(controller);
    m_material->setSearchFunction(partnerLiveCatalogueSearch(controller));
    m_material->setSubtitleFunction([this](const MaterialItem &material) { return subtitleFor(material); });
    m_quantity = partnerNumberField(u"partnerQuantity"_s, body);
    m_purchasePrice = partnerNumberField(u"partnerPurchasePrice"_s, body);
    m_salePrice = partnerNumberField(u"partnerSalePrice"_s, body);
    m_materialError = hiddenErrorLabel(body, u"partnerMaterialError"_s);
    m_quantityError = hiddenErrorLabel(body, u"partnerQuantityError"_s);
    m_purchaseError = hiddenErrorLabel(body, u"partnerPurchaseError"_s);
    m_saleError = hiddenErrorLabel(body, u"partnerSaleError"_s);
    const QList<std::tuple<QString, QWidget *, QLabel *>> fields{
        {u"Material"_s, m_material, m_materialError},
        {u"Quantidade"_s, m_quantity, m_quantityError},
        {u"Valor compra"_s, m_purchasePrice, m_purchaseError},
        {u"Valor venda"_s, m_salePrice, m_saleError}};
    int at = 0;
    for (const auto &[label, field, error] : fields) {
        grid->addWidget(plainTextLabel(label, body), 0, at);
        grid->addWidget(field, 1, at);
        grid->addWidget(error, 2, at);
        grid->setColumnStretch(at, at == 0 ? 2 : 1);
        ++at;
    }
    column->addLayout(grid);

    m_imageCard = new SelectedMaterialImageCard(body);
    column->addWidget(m_imageCard);
    m_lineCount = new QLabel(body);
    m_lineCount->setObjectName(u"partnerLineCount"_s);
    m_totalQuantity = new QLabel(body);
    m_totalQuantity->setObjectName(u"partnerTotalQuantity"_s);
    column->addWidget(m_lineCount);
    column->addWidget(m_totalQuantity);
    column->addStretch(1);
    setTotals(0, 0);

    connect(m_material, &MaterialLiveTypeahead::materialSelected, this, &PartnerLineForm::applyMaterial);
    connect(m_material, &MaterialLiveTypeahead::submitted, this, &PartnerLineForm::handleMaterialFieldSubmitted);
    connect(m_material, &MaterialLiveTypeahead::textEdited, this, &PartnerLineForm::handleMaterialChanged);
    connect(m_material, &MaterialLiveTypeahead::focusChanged, this, [this](bool focused) {
        if (m_hooks) {
            m_hooks->handleMaterialFocusChanged(focused);
        }
    });
    connect(m_purchasePrice, &QLineEdit::textEdited, this, [this] { ++m_purchaseEdits; });
    connect(m_salePrice, &QLineEdit::textEdited, this, [this] { ++m_saleEdits; });
    connect(m_quantity, &QLineEdit::returnPressed, this, [this] {
        m_purchasePrice->setFocus();
        m_purchasePrice->selectAll();
    });
    connect(m_purchasePrice, &QLineEdit::returnPressed, this, [this] {
        m_salePrice->setFocus();
        m_salePrice->selectAll();
    });
    ScannerEnterGuard::registerField(m_salePrice);
    connect(m_salePrice, &QLineEdit::returnPressed, this, [this] {
        const QPointer<PartnerLineForm> self(this);
        ScannerEnterGuard::runIfHumanEnter([self] {
            if (self) {
                self->submit();
            }
        });
    });

    if (m_hooks) {
        const QPointer<PartnerLineForm> self(this);
        m_hooks->registerMaterialSetter(this, [self](const MaterialItem &material) {
            partnerFormLog().info(u"PartnerFormMobile.setter called -> \""_s + material.name + u'"');
            if (!self) {
                return;
            }
            self->applyMaterial(material);
        });
    }
}

PartnerLineForm::~PartnerLineForm() {
    if (m_hooks) {
        m_hooks->unregisterMaterialSetter(this);
    }
    m_liveSearch->dispose();
}

QWidget *PartnerLineForm::buildButtons(Actions actions) {
    const QPointer<PartnerLineForm> self(this);
    auto *row = new DesktopActionButtonsRow(
        {.counterpartyLabel = u"Selecionar socio"_s,
         .onSelectCounterparty = actions.selectPartner,
         .onClearCounterparty = {},
         .operation = {.onAdd =
                           [self] {
                               if (self) {
                                   self->submit();
                               }
                           },
                       .onBatch = {},
                       .onCancel = actions.cancel,
                       .onFinalize =
                           [self] {
                               if (self && self->m_finalize) {
                                   const std::function<void()> finalize = self->m_finalize;
                                   finalize();
                               }
                           }}},
        this);
    m_selectPartnerButton = partnerButtonWithText(row, u"Selecionar socio"_s);
    m_addButton = partnerButtonWithText(row, u"Adicionar"_s);
    m_cancelButton = partnerButtonWithText(row, u"Cancelar"_s);
    m_finalizeButton = partnerButtonWithText(row, u"Finalizar"_s);
    if (m_finalizeButton) {
        m_finalizeButton->setEnabled(false);
    }
    return row;
}

void PartnerLineForm::setFinalizeAction(std::function<void()> finalize) {
    m_finalize = std::move(finalize);
    if (m_finalizeButton) {
        m_finalizeButton->setEnabled(static_cast<bool>(m_finalize));
    }
}

void PartnerLineForm::setTotals(qsizetype lineCount, double totalQuantity) {
    m_lineCount->setText(u"Total de itens: "_s + QString::number(lineCount));
    m_totalQuantity->setText(u"Total de materiais: "_s + QString::number(totalQuantity, 'f', 2) + u" KG"_s);
}

QString PartnerLineForm::subtitleFor(const MaterialItem &material) const {
    QStringList parts;
    if (!material.code.isEmpty()) {
        parts.append(u"Codigo: "_s + material.code);
    }
    if (!material.unit.isEmpty()) {
        parts.append(u"Unidade: "_s + material.unit);
    }
    parts.append(u"Preco compra (padrao): "_s + formatOperationMoney(material.price));
    return parts.join(u" • "_s);
}

// ----- material -----

void PartnerLineForm::applyMaterial(const MaterialItem &material) {
    ++m_materialGeneration;
    m_material->lineEdit()->setText(material.name);
    m_material->lineEdit()->setCursorPosition(static_cast<int>(material.name.size()));
    setSelectedMaterial(material);
    m_quantity->setFocus();
    if (!m_controller) {
        return;
    }
    QString table = m_controller->state().activePurchasePriceTable.trimmed();
    if (table.isEmpty()) {
        table = tabelaPrecoPadrao();
    }
    spawn(fetchTablePrices(material, table, m_materialGeneration));
}

QCoro::Task<> PartnerLineForm::fetchTablePrices(MaterialItem material, QString table, int generation) {
    const QPointer<PartnerLineForm> self(this);
    const QPointer<SalesController> controller(m_controller);
    const int purchaseEdits = m_purchaseEdits;
    const int saleEdits = m_saleEdits;
    const QString purchaseBefore = m_purchasePrice->text();
    const QString saleBefore = m_salePrice->text();
    auto askingPurchase = controller->fetchMaterialPriceFromDb(material, u"purchase"_s, table);
    const std::optional<double> purchase = co_await std::move(askingPurchase);
    if (!self || !controller) {
        co_return;
    }
    auto askingSale = controller->fetchMaterialPriceFromDb(material, u"sale"_s, table);
    const std::optional<double> sale = co_await std::move(askingSale);
    if (!self || self->m_materialGeneration != generation) {
        co_return;  // gone, or another material was chosen meanwhile
    }
    // A price the operator typed (or that changed otherwise) since the
    // request wins over the late answer.
    if (purchase && self->m_purchaseEdits == purchaseEdits && self->m_purchasePrice->text() == purchaseBefore) {
        self->m_purchasePrice->setText(sales_format::formatDisplayQuantityDouble(*purchase));
    }
    if (sale && self->m_saleEdits == saleEdits && self->m_salePrice->text() == saleBefore) {
        self->m_salePrice->setText(sales_format::formatDisplayQuantityDouble(*sale));
    }
}

void PartnerLineForm::handleMaterialChanged(const QString &text) {
    if (m_selectedMaterial) {
        const QString typed = text.trimmed().toLower();
        const MaterialItem &chosen = *m_selectedMaterial;
        if (typed != chosen.name.trimmed().toLower() && typed != chosen.code.trimmed().toLower() &&
            typed != chosen.displayLabel().trimmed().toLower()) {
            setSelectedMaterial(std::nullopt);
            ++m_materialGeneration;
        }
    }
    if (m_hooks) {
        m_hooks->handleMaterialInput(text);
    }
}

void PartnerLineForm::handleMaterialFieldSubmitted(const QString &text) {
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        focusMaterialField();
        return;
    }
    spawn(resolveMaterialInput(typed));
}

QCoro::Task<> PartnerLineForm::resolveMaterialInput(QString text) {
    const QPointer<PartnerLineForm> self(this);
    const MaterialSearchFunction search = partnerLiveCatalogueSearch(m_controller);
    const QPointer<MaterialLiveSearch> live(m_liveSearch);
    auto searching = live->searchNow(search, text);
    const QList<MaterialItem> results = co_await std::move(searching);
    if (!self) {
        co_return;
    }
    const std::optional<MaterialItem> found = findMaterialByInput(results, text);
    if (found) {
        self->applyMaterial(*found);
    } else {
        self->focusMaterialField();
    }
}

// ----- lines -----

bool PartnerLineForm::validate() {
    bool valid = partnerShowRequired(m_materialError, m_material->text(), kMaterialRequired);
    valid = partnerShowRequired(m_quantityError, m_quantity->text(), kQuantityRequired) && valid;
    valid = partnerShowRequired(m_purchaseError, m_purchasePrice->text(), kPurchaseRequired) && valid;
    valid = partnerShowRequired(m_saleError, m_salePrice->text(), kSaleRequired) && valid;
    return valid;
}

void PartnerLineForm::submit() {
    partnerFormLog().info(u"PartnerForm._submit called -> material="_s + m_material->text() + u" quantity="_s +
                   m_quantity->text() + u" purchase="_s + m_purchasePrice->text() + u" sale="_s +
                   m_salePrice->text() + u" editing="_s + m_editingId.value_or(u"-"_s));
    if (!validate()) {
        partnerFormLog().info(u"PartnerForm._submit: validation failed"_s);
        return;
    }
    const SubmitRequest request{.material = m_material->text().trimmed(),
                                .quantity = parseToDouble(m_quantity->text()),
                                .purchaseUnitPrice = parseToDouble(m_purchasePrice->text()),
                                .saleUnitPrice = parseToDouble(m_salePrice->text()),
                                .lineId = m_editingId};
    const QPointer<PartnerLineForm> self(this);
    bool taken = true;
    if (m_submit) {
        const SubmitHandler handler = m_submit;
        taken = handler(request);
    }
    if (!self || !taken) {
        return;
    }
    emptyFields();
    if (m_hooks) {
        m_hooks->handleMaterialInput(QString());
    }
    focusMaterialField();
    partnerFormLog().info(u"PartnerForm._submit: cleared fields and requested focus on material"_s);
}

void PartnerLineForm::populate(const PartnerLine &line) {
    ++m_materialGeneration;
    setEditingId(line.id);
    m_material->lineEdit()->setText(line.material);
    m_quantity->setText(sales_format::formatEditableQuantityDouble(line.quantity));
    m_purchasePrice->setText(sales_format::formatDisplayQuantityDouble(line.purchaseUnitPrice));
    m_salePrice->setText(sales_format::formatDisplayQuantityDouble(line.saleUnitPrice));
    const QList<MaterialItem> catalogue = m_controller ? m_controller->state().materials : QList<MaterialItem>{};
    setSelectedMaterial(findMaterialByInput(catalogue, line.material));
}

void PartnerLineForm::emptyFields() {
    ++m_materialGeneration;
    m_material->clear();
    m_quantity->clear();
    m_purchasePrice->clear();
    m_salePrice->clear();
    for (QLabel *error : {m_materialError, m_quantityError, m_purchaseError, m_saleError}) {
        error->setVisible(false);
    }
    setEditingId(std::nullopt);
    setSelectedMaterial(std::nullopt);
}

void PartnerLineForm::clear() {
    emptyFields();
    focusMaterialField();
}

void PartnerLineForm::setEditingId(std::optional<QString> id) {
    m_editingId = std::move(id);
    m_title->setText(m_editingId ? kEditTitle : kAddTitle);
}

void PartnerLineForm::setSelectedMaterial(std::optional<MaterialItem> material) {
    m_selectedMaterial = std::move(material);
    m_imageCard->setMaterial(m_selectedMaterial);
}

void PartnerLineForm::focusMaterialField() { m_material->lineEdit()->setFocus(); }

}  // namespace qv
