#include "presentation/features/materials/view/materials_screen.h"

#include "core/utils/money_cents.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "core/state/app_data_refresh.h"
#include "core/state/app_scope.h"
#include "domain/permission_codes.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_materials.h"
#include "domain/entities/price_tables_load_result.h"
#include "infrastructure/sales/sales_local_data_source_price_tables.h"
#include "presentation/features/materials/utils/materials_list_model.h"
#include "presentation/features/materials/view/create_material_screen.h"
#include "presentation/features/materials/widgets/material_card_delegate.h"
#include "presentation/features/materials/widgets/material_image_picker.h"
#include "presentation/features/materials/widgets/material_sale_price_dialog.h"
#include "presentation/features/materials/widgets/price_table_assign_dialog.h"
#include "presentation/features/materials/widgets/price_table_share_flow.h"
#include "presentation/features/materials/utils/material_preview_image_cache.h"
#include "presentation/widgets/area_imagem_zoomavel.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_action_menu.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/materials_inventory_surface.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/price_table_color_preferences.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

using ScreenTexts = MaterialsScreenTexts;

const Logger &screenLog() {
    static const Logger logger(QStringLiteral("MaterialsScreen"));
    return logger;
}

QLabel *centredText(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

}  // namespace

QString MaterialsScreenTexts::statusQuestion(const QString &name, const QString &status) {
    return QStringLiteral("Deseja alterar o status de ") + name + QStringLiteral(" para ") + status +
           QStringLiteral("?");
}

QString MaterialsScreenTexts::statusChanged(const QString &status) {
    return QStringLiteral("Status atualizado para ") + status + QStringLiteral(".");
}

QString MaterialsScreenTexts::deleteMessage(const QString &name, const QString &code) {
    return QStringLiteral("A remoção de ") + name + QStringLiteral(" (") + code +
           QStringLiteral(") é permanente e afeta histórico de preços. Digite o código abaixo para confirmar.");
}

QString MaterialsScreenTexts::imageUpdatedIn(double seconds) {
    if (seconds < 1.0) {
        return imageUpdated;
    }
    return QStringLiteral("Imagem atualizada com sucesso (") + QString::number(seconds, 'f', 1) +
           QStringLiteral("s).");
}

MaterialsScreen::MaterialsScreen(QWidget *parent)
    : QWidget(parent),
      m_priceTableNames{tabelaPrecoPadrao()},
      m_selectedPriceTable(tabelaPrecoPadrao()) {
    setObjectName(QStringLiteral("materialsScreen"));
    m_model = new MaterialsListModel(this);
    m_model->setPurchasePriceLookup([this](const MaterialItem &material) { return purchasePriceFor(material); });
    m_model->setThumbnailRequest([this](const QString &address) { requestThumbnail(address); });
    m_delegate = new MaterialCardDelegate(this);

    const AppColors theme = MaterialsInventorySurface::current();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    m_body = new QStackedWidget(content);
    column->addWidget(m_body);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(MaterialsInventorySurface::envolverFundo(content, theme));

    m_loadingPage = new QWidget(m_body);
    auto *loadingLayout = new QVBoxLayout(m_loadingPage);
    auto *progress = new QProgressBar(m_loadingPage);
    progress->setRange(0, 0);
    progress->setMaximumWidth(240);
    loadingLayout->addWidget(progress, 0, Qt::AlignCenter);
    m_body->addWidget(m_loadingPage);
    buildMessagePages();
    m_listPage = buildListPage();
    m_body->addWidget(m_listPage);
    buildFloatingMenu();

    AppDataRefreshController &refresh = appDataRefreshProvider(AppScope::root());
    m_refreshSeen = refresh.state();
    connect(&refresh, &NotifierBase::changed, this, [this, &refresh] {
        if (refresh.state() != m_refreshSeen) {
            m_refreshSeen = refresh.state();
            spawn(load());
        }
    });
    MaterialPreviewImageCache &cache = AppScope::root().get<MaterialPreviewImageCache>();
    connect(&cache, &MaterialPreviewImageCache::loaded, this, [this, &cache](const QString &key) {
        if (const std::optional<MaterialPreviewImageCache::Entry> entry = cache.cached(key)) {
            m_model->setNetworkThumbnail(key, entry->image);
        }
    });

    renderPriceTables();
    render();
    QTimer::singleShot(0, this, [this] { spawn(start()); });
}

// The tables and the list come from one catalogue read.
QCoro::Task<> MaterialsScreen::start() {
    m_loading = true;
    render();
    SalesLocalDataSource source;
    std::optional<SalesLocalDataSource::PricedCatalogue> priced;
    QString failure;
    try {
        auto reading = source.loadPricedCatalogue();
        auto guardedReading = guarded(this, std::move(reading));
        priced = co_await std::move(guardedReading);
        if (!priced) {
            co_return;
        }
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("?");
    }
    if (priced) {
        auto tables = applyPriceTables(priced->tables);
        auto guardedTables = guarded(this, std::move(tables));
        if (!co_await std::move(guardedTables)) {
            co_return;
        }
        applyCatalogue(priced->catalogue.answered, std::move(priced->catalogue.materials), QString());
    } else {
        applyCatalogue(false, {}, failure);
    }
    applyActivePriceMap();
}

MaterialsScreen::~MaterialsScreen() = default;

void MaterialsScreen::buildMessagePages() {
    m_errorPage = new QWidget(m_body);
    m_errorPage->setObjectName(QStringLiteral("materialsErrorPage"));
    auto *errorLayout = new QVBoxLayout(m_errorPage);
    errorLayout->addStretch(1);
    m_errorPageText = centredText(ScreenTexts::loadFailed, m_errorPage);
    errorLayout->addWidget(m_errorPageText);
    auto *retry = new QPushButton(ScreenTexts::retry, m_errorPage);
    retry->setObjectName(QStringLiteral("materialsRetry"));
    connect(retry, &QPushButton::clicked, this, [this] { spawn(load()); });
    errorLayout->addWidget(retry, 0, Qt::AlignCenter);
    errorLayout->addStretch(1);
    m_body->addWidget(m_errorPage);

    m_emptyPage = new QWidget(m_body);
    auto *emptyLayout = new QVBoxLayout(m_emptyPage);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(centredText(ScreenTexts::empty, m_emptyPage));
    m_emptyCreate = new QPushButton(ScreenTexts::createMaterial, m_emptyPage);
    m_emptyCreate->setObjectName(QStringLiteral("materialsEmptyCreate"));
    connect(m_emptyCreate, &QPushButton::clicked, this, [this] { spawn(showCreateMaterialDialog()); });
    emptyLayout->addWidget(m_emptyCreate, 0, Qt::AlignCenter);
    emptyLayout->addStretch(1);
    m_body->addWidget(m_emptyPage);
}

QWidget *MaterialsScreen::buildToolbar() {
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    m_create = new QPushButton(ScreenTexts::create, bar);
    m_create->setObjectName(QStringLiteral("materialsCreate"));
    connect(m_create, &QPushButton::clicked, this, [this] { spawn(showCreateMaterialDialog()); });
    row->addWidget(m_create);
    m_editSale = new QPushButton(ScreenTexts::editSale, bar);
    m_editSale->setObjectName(QStringLiteral("materialsEditSale"));
    connect(m_editSale, &QPushButton::clicked, this, [this] { spawn(openEditSaleFromMaterials()); });
    row->addWidget(m_editSale);
    addPriceTableActions(row, bar, false);
    addTableSharingActions(bar, row);
    m_search = new QLineEdit(bar);
    m_search->setObjectName(QStringLiteral("materialsSearch"));
    m_search->setClearButtonEnabled(true);
    QPalette field = m_search->palette();
    field.setColor(QPalette::Base, MaterialsInventorySurface::campo(MaterialsInventorySurface::current()));
    m_search->setPalette(field);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_model->setFilter(text);
        render();
    });
    row->addWidget(m_search, 1);
    auto *tableLabel = new QLabel(ScreenTexts::priceTable, bar);
    row->addWidget(tableLabel);
    m_tableSelector = new QComboBox(bar);
    m_tableSelector->setObjectName(QStringLiteral("materialsPriceTable"));
    m_tableSelector->setAccessibleName(ScreenTexts::priceTable);
    m_tableSelector->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_tableSelector->setMinimumContentsLength(12);
    connect(m_tableSelector, &QComboBox::activated, this,
            [this](int index) { selectPriceTable(m_tableSelector->itemText(index)); });
    row->addWidget(m_tableSelector);
    return bar;
}

QWidget *MaterialsScreen::buildListPage() {
    auto *page = new QWidget(m_body);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolbar = buildToolbar();
    layout->addWidget(m_toolbar);

    m_errorBanner = new QFrame(page);
    m_errorBanner->setObjectName(QStringLiteral("materialsErrorBanner"));
    auto *banner = new QHBoxLayout(m_errorBanner);
    banner->addWidget(new QLabel(ScreenTexts::loadFailed, m_errorBanner), 1);
    auto *retry = new QPushButton(ScreenTexts::retry, m_errorBanner);
    connect(retry, &QPushButton::clicked, this, [this] { spawn(load()); });
    banner->addWidget(retry);
    layout->addWidget(m_errorBanner);

    m_listStack = new QStackedWidget(page);
    m_list = new QListView(m_listStack);
    m_list->setObjectName(QStringLiteral("materialsList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_list->viewport()->installEventFilter(this);
    // A tap and a double tap are told apart in tapMaterial().
    m_listStack->addWidget(m_list);
    m_noMatch = centredText(ScreenTexts::noMatch, m_listStack);
    m_listStack->addWidget(m_noMatch);
    layout->addWidget(m_listStack, 1);
    return page;
}

void MaterialsScreen::buildFloatingMenu() {
    m_fab = new QWidget(this);
    m_fab->setObjectName(QStringLiteral("materialsFloatingMenu"));
    auto *layout = new QVBoxLayout(m_fab);
    layout->setContentsMargins(0, 0, 0, 0);
    m_fabEntries = new QWidget(m_fab);
    auto *entries = new QVBoxLayout(m_fabEntries);
    entries->setContentsMargins(0, 0, 0, 0);
    addTableSharingMenuEntries(entries);
    auto *create = new QPushButton(ScreenTexts::createMaterial, m_fabEntries);
    create->setObjectName(QStringLiteral("materialsFloatingCreate"));
    connect(create, &QPushButton::clicked, this, [this] {
        if (QWidget *focused = QApplication::focusWidget()) {
            focused->clearFocus();
        }
        m_menuOpen = false;
        render();
        spawn(showCreateMaterialDialog());
    });
    entries->addWidget(create);
    m_fabCreate = create;
    m_fabEditSale = new QPushButton(ScreenTexts::editSale, m_fabEntries);
    m_fabEditSale->setObjectName(QStringLiteral("materialsFloatingEditSale"));
    connect(m_fabEditSale, &QPushButton::clicked, this, [this] {
        if (QWidget *focused = QApplication::focusWidget()) {
            focused->clearFocus();
        }
        m_menuOpen = false;
        render();
        spawn(openEditSaleFromMaterials());
    });
    entries->addWidget(m_fabEditSale);
    addPriceTableActions(entries, m_fabEntries, true);
    layout->addWidget(m_fabEntries);
    m_fabToggle = new QPushButton(ScreenTexts::actions, m_fab);
    m_fabToggle->setObjectName(QStringLiteral("materialsFloatingToggle"));
    connect(m_fabToggle, &QPushButton::clicked, this, [this] {
        if (QWidget *focused = QApplication::focusWidget()) {
            focused->clearFocus();
        }
        m_menuOpen = !m_menuOpen;
        render();
    });
    layout->addWidget(m_fabToggle, 0, Qt::AlignRight);
}

bool MaterialsScreen::allowed(QLatin1StringView right) const { return permissionServiceProvider().has(right); }

void MaterialsScreen::render() {
    const bool canCreate = allowed(permission::kMateriaisCadastrar);
    m_create->setVisible(canCreate && !m_compact);
    m_emptyCreate->setVisible(canCreate);
    m_search->setPlaceholderText(m_compact ? ScreenTexts::searchCompact : ScreenTexts::searchWide);
    m_delegate->setCompact(m_compact);
    const bool failed = !m_error.isEmpty();
    if (m_loading) {
        m_body->setCurrentWidget(m_loadingPage);
    } else if (failed && m_model->materials().isEmpty()) {
        m_body->setCurrentWidget(m_errorPage);
    } else if (m_loadedOnce && m_model->materials().isEmpty()) {
        m_body->setCurrentWidget(m_emptyPage);
    } else if (!m_loadedOnce) {
        m_body->setCurrentWidget(m_loadingPage);
    } else {
        m_body->setCurrentWidget(m_listPage);
    }
    m_errorBanner->setVisible(failed && !m_model->materials().isEmpty());
    m_listStack->setCurrentWidget(m_model->rowCount() == 0 ? static_cast<QWidget *>(m_noMatch) : m_list);
    const bool canPrice = allowed(permission::kMateriaisTabelaPrecos);
    // Sharing is always offered, so the compact menu always shows.
    m_fab->setVisible(m_compact);
    m_fabCreate->setVisible(canCreate);
    m_fabEditSale->setVisible(canPrice);
    m_editSale->setVisible(canPrice && !m_compact);
    m_assignTable->setVisible(canPrice && !m_compact);
    m_shareTable->setVisible(!m_compact);
    m_assignTableEntry->setVisible(canPrice);
    m_fabEntries->setVisible(m_menuOpen);
    m_fabToggle->setText(m_menuOpen ? ScreenTexts::closeMenu : ScreenTexts::actions);
    renderPriceTableActions();
    applyLayout();
}

void MaterialsScreen::applyLayout() {
    if (!m_fab->isVisible()) {
        return;
    }
    m_fab->adjustSize();
    const QSize size = m_fab->sizeHint();
    m_fab->setGeometry(width() - size.width() - 24, height() - size.height() - 24, size.width(), size.height());
    m_fab->raise();
}

void MaterialsScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const bool compact = width() < kCompactBelow;
    if (compact != m_compact) {
        m_compact = compact;
        render();
        m_list->viewport()->update();
    } else {
        applyLayout();
    }
}

bool MaterialsScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_list->viewport()) {
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::ContextMenu) {
        const auto *menu = static_cast<QContextMenuEvent *>(event);
        openMenuFor(m_list->indexAt(menu->pos()));
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = m_list->indexAt(mouse->position().toPoint());
        const MaterialItem *material = m_model->materialAt(index.row());
        if (mouse->button() != Qt::LeftButton || !material) {
            return false;
        }
        const QRect row = m_list->visualRect(index);
        if (m_compact && m_delegate->actionsRect(row).contains(mouse->position().toPoint())) {
            openMenuFor(index);
            return true;
        }
        tapMaterial(*material);
    }
    return QWidget::eventFilter(watched, event);
}

void MaterialsScreen::openMenuFor(const QModelIndex &index) {
    if (const MaterialItem *material = m_model->materialAt(index.row())) {
        spawn(showMaterialActionsDialog(*material));
    }
}

void MaterialsScreen::requestThumbnail(const QString &address) {
    MaterialPreviewImageCache &cache = AppScope::root().get<MaterialPreviewImageCache>();
    if (const std::optional<MaterialPreviewImageCache::Entry> entry = cache.cached(address)) {
        // Delivered after the paint that asked, never inside it.
        const QImage image = entry->image;
        QTimer::singleShot(0, this, [this, address, image] { m_model->setNetworkThumbnail(address, image); });
        return;
    }
    cache.request(address, [](QString url) {
        SalesLocalDataSource source;
        return source.fetchAuthenticatedImageBytes(std::move(url));
    });
}

void MaterialsScreen::announceDataChanged() {
    AppDataRefreshController &refresh = appDataRefreshProvider(AppScope::root());
    m_refreshSeen = refresh.state() + 1;
    refresh.bump();
}

QString MaterialsScreen::materialPriceKey(const MaterialItem &material) {
    return material.id.isEmpty() ? material.code : material.id;
}

double MaterialsScreen::purchasePriceFor(const MaterialItem &material) const {
    const auto found = m_activePriceMap.constFind(materialPriceKey(material));
    return found != m_activePriceMap.constEnd() ? *found : material.price;
}

void MaterialsScreen::applyActivePriceMap() {
    QHash<QString, double> prices;
    const QMap<QString, double> rows = m_priceTableRows.value(m_selectedPriceTable);
    prices.reserve(rows.size());
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        if (!it.key().isEmpty()) {
            prices.insert(it.key(), it.value());
        }
    }
    m_activePriceMap = std::move(prices);
    // The cards read the map through the model's price lookup.
    m_model->setPurchasePriceLookup([this](const MaterialItem &material) { return purchasePriceFor(material); });
}

void MaterialsScreen::selectPriceTable(const QString &name) {
    if (!m_priceTableNames.contains(name)) {
        return;
    }
    m_selectedPriceTable = name;
    applyActivePriceMap();
    renderPriceTables();
}

void MaterialsScreen::renderPriceTables() {
    const QSignalBlocker quiet(m_tableSelector);
    m_tableSelector->clear();
    m_tableSelector->addItems(m_priceTableNames);
    m_tableSelector->setCurrentIndex(std::max(0, static_cast<int>(m_priceTableNames.indexOf(m_selectedPriceTable))));
}

QCoro::Task<> MaterialsScreen::loadPriceTables() {
    SalesLocalDataSource source;
    // Completed from the catalogue the screen read last, not read again.
    SalesLocalDataSource::MaterialCatalogue shown;
    shown.materials = m_model->materials();
    shown.answered = m_loadedOnce && m_error.isEmpty();
    std::optional<PriceTablesLoadResult> read;
    try {
        auto reading = source.loadPriceTables(std::move(shown));
        auto guardedReading = guarded(this, std::move(reading));
        read = co_await std::move(guardedReading);
        if (!read) {
            co_return;
        }
    } catch (const std::exception &error) {
        screenLog().warning(QStringLiteral("MaterialsScreen: falha ao carregar tabelas de preço da API: ") +
                            QString::fromUtf8(error.what()));
        co_return;
    }
    auto applying = applyPriceTables(std::move(*read));
    auto guardedApplying = guarded(this, std::move(applying));
    co_await std::move(guardedApplying);
}

QCoro::Task<> MaterialsScreen::applyPriceTables(PriceTablesLoadResult tables) {
    SalesLocalDataSource source;
    std::optional<QMap<QString, QString>> assignments;
    try {
        auto readingAssignments = source.tryLoadCounterpartyPriceTableAssignments();
        auto guardedAssignments = guarded(this, std::move(readingAssignments));
        const std::optional<std::optional<QMap<QString, QString>>> readAssignments =
            co_await std::move(guardedAssignments);
        if (!readAssignments) {
            co_return;
        }
        assignments = *readAssignments;
    } catch (const std::exception &error) {
        screenLog().warning(QStringLiteral("MaterialsScreen: falha ao carregar tabelas de preço da API: ") +
                            QString::fromUtf8(error.what()));
        co_return;
    }
    if (assignments) {
        QMap<QString, QString> normalised;
        for (auto it = assignments->cbegin(); it != assignments->cend(); ++it) {
            const QString key = it.key().trimmed().toLower();
            const QString table = it.value().trimmed();
            if (!key.isEmpty() && !table.isEmpty()) {
                normalised.insert(key, table);
            }
        }
        m_counterpartyAssignments = normalised;
    }
    if (!tables.answered) {
        // The fallback holds "Padrão" alone: the tables the screen had stay.
        QuarvFeedback::showErrorSnack(this, ScreenTexts::priceTablesFailed);
        co_return;
    }
    QStringList names{tabelaPrecoPadrao()};
    for (auto it = tables.priceTables.cbegin(); it != tables.priceTables.cend(); ++it) {
        if (it.key() != tabelaPrecoPadrao()) {
            names.append(it.key());
        }
    }
    QMap<QString, std::optional<QColor>> colors;
    for (const QString &name : names) {
        auto readingColor = PriceTableColorPreferences::getColor(name);
        auto guardedColor = guarded(this, std::move(readingColor));
        const std::optional<std::optional<QColor>> color = co_await std::move(guardedColor);
        if (!color) {
            co_return;
        }
        colors.insert(name, *color);
    }
    m_priceTableRows = tables.priceTables;
    m_priceTableNames = names;
    m_priceTableColors = colors;
    m_priceTableIds = tables.tableIds;
    m_selectedPriceTable = names.first();
    applyActivePriceMap();
    renderPriceTables();
}

QCoro::Task<> MaterialsScreen::load() {
    m_loading = true;
    render();
    SalesLocalDataSource source;
    SalesLocalDataSource::FetchMaterialsOptions options;
    options.whole = true;
    auto reading = source.fetchMaterialCatalogue(options);
    auto guardedReading = guarded(this, std::move(reading));
    std::optional<SalesLocalDataSource::MaterialCatalogue> catalogue;
    QString failure;
    try {
        catalogue = co_await std::move(guardedReading);
        if (!catalogue) {
            co_return;
        }
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("?");
    }
    const bool answered = failure.isEmpty() && catalogue->answered;
    applyCatalogue(answered, answered ? std::move(catalogue->materials) : QList<MaterialItem>{}, failure);
}

void MaterialsScreen::applyCatalogue(bool answered, QList<MaterialItem> materials, const QString &failure) {
    m_loading = false;
    if (!failure.isEmpty() || !answered) {
        if (!failure.isEmpty()) {
            screenLog().warning(QStringLiteral("Erro ao carregar materiais: ") + failure);
        }
        // What the screen had stays: an unanswered read is no empty catalogue.
        m_error = ScreenTexts::loadFailed;
    } else {
        m_error.clear();
        m_loadedOnce = true;
        // The whole answer shows until the search text changes again.
        m_model->setMaterials(std::move(materials));
    }
    render();
    Q_EMIT loaded();
}

QCoro::Task<> MaterialsScreen::showCreateMaterialDialog() {
    if (!allowed(permission::kMateriaisCadastrar)) {
        co_return;
    }
    auto opening = showMaterialFormBottomSheet(this, false, std::nullopt, m_statuses);
    auto guardedOpening = guarded(this, std::move(opening));
    const std::optional<bool> saved = co_await std::move(guardedOpening);
    if (!saved || !*saved) {
        co_return;
    }
    QuarvFeedback::showSuccessSnack(this, ScreenTexts::created);
    spawn(load());
    announceDataChanged();
}

QCoro::Task<> MaterialsScreen::showEditMaterialDialog(MaterialItem material) {
    if (!allowed(permission::kMateriaisEditar)) {
        co_return;
    }
    auto opening = showMaterialFormBottomSheet(this, true, material, m_statuses);
    auto guardedOpening = guarded(this, std::move(opening));
    const std::optional<bool> saved = co_await std::move(guardedOpening);
    if (!saved || !*saved) {
        co_return;
    }
    QuarvFeedback::showSuccessSnack(this, ScreenTexts::updated);
    spawn(load());
}

QCoro::Task<> MaterialsScreen::showMaterialActionsDialog(MaterialItem material) {
    QList<QuarvActionMenuItem> items;
    if (allowed(permission::kMateriaisTabelaPrecos)) {
        items.append({QStringLiteral("prices"), ScreenTexts::alterPrices, QuarvIcon(QuarvGlyph::tag)});
        items.append({QStringLiteral("sale_price"), ScreenTexts::salePrice, QuarvIcon(QuarvGlyph::priceChange)});
    }
    const bool canEdit = allowed(permission::kMateriaisEditar);
    if (canEdit) {
        items.append({QStringLiteral("edit"), ScreenTexts::editMaterial, QuarvIcon(QuarvGlyph::edit)});
    }
    if (allowed(permission::kMateriaisExcluir)) {
        items.append({QStringLiteral("delete"), ScreenTexts::remove, QuarvIcon(QuarvGlyph::deleteForever), true});
    }
    if (canEdit) {
        items.append({QStringLiteral("image"), ScreenTexts::changeImage, QuarvIcon(QuarvGlyph::image)});
    }
    if (!material.previewImageUrl().isEmpty()) {
        items.append({QStringLiteral("view_image"), ScreenTexts::viewImage, QuarvIcon(QuarvGlyph::visibility)});
    }
    if (canEdit) {
        items.append({QStringLiteral("toggle_status"), material.isActive() ? ScreenTexts::markInactive : ScreenTexts::markActive,
                      QuarvIcon(QuarvGlyph::refresh)});
    }
    if (items.isEmpty()) {
        co_return;
    }
    QuarvActionMenuOptions options;
    options.icon = QuarvIcon(QuarvGlyph::inventory);
    options.message = material.name;
    options.type = QuarvDialogType::info;
    auto asking = showQuarvActionMenu(this, items, ScreenTexts::materialActions, options);
    auto guardedAsking = guarded(this, std::move(asking));
    const std::optional<std::optional<QString>> chosen = co_await std::move(guardedAsking);
    if (!chosen || !*chosen) {
        co_return;
    }
    const QString id = **chosen;
    if (id == QLatin1String("prices")) {
        handleDoubleTap(material);
    } else if (id == QLatin1String("sale_price")) {
        spawn(editDatabasePrice(material));
    } else if (id == QLatin1String("edit")) {
        spawn(showEditMaterialDialog(material));
    } else if (id == QLatin1String("delete")) {
        spawn(confirmDeleteMaterial(material));
    } else if (id == QLatin1String("image")) {
        spawn(changeMaterialImage(material));
    } else if (id == QLatin1String("view_image")) {
        spawn(showMaterialImagePreview(material));
    } else if (id == QLatin1String("toggle_status")) {
        spawn(toggleMaterialStatus(material));
    }
}

QCoro::Task<> MaterialsScreen::toggleMaterialStatus(MaterialItem material) {
    if (!allowed(permission::kMateriaisEditar)) {
        co_return;
    }
    const QString status = material.isActive() ? QStringLiteral("Inativo") : QStringLiteral("Ativo");
    auto asking = showConfirmActionDialog(this, ScreenTexts::statusTitle, ScreenTexts::statusQuestion(material.name, status),
                                          ScreenTexts::confirm);
    auto guardedAsking = guarded(this, std::move(asking));
    const std::optional<bool> confirmed = co_await std::move(guardedAsking);
    if (!confirmed || !*confirmed) {
        co_return;
    }
    SalesLocalDataSource source;
    auto sending = source.updateMaterialStatus({.code = material.code, .materialId = material.id, .name = material.name},
                                               status);
    auto guardedSending = guarded(this, std::move(sending));
    const std::optional<bool> done = co_await std::move(guardedSending);
    if (!done) {
        co_return;
    }
    if (!*done) {
        QuarvFeedback::showErrorSnack(this, ScreenTexts::statusFailed);
        co_return;
    }
    MaterialItem changed = material;
    changed.status = status;
    m_model->replaceSame(changed);
    QuarvFeedback::showSuccessSnack(this, ScreenTexts::statusChanged(status));
    announceDataChanged();
}

QCoro::Task<> MaterialsScreen::confirmDeleteMaterial(MaterialItem material) {
    if (!allowed(permission::kMateriaisExcluir)) {
        co_return;
    }
    QuarvCodeConfirmOptions options;
    options.contextChip = material.code;
    options.destructiveConfirm = true;
    options.expectedCode = material.code.trimmed();
    options.type = QuarvDialogType::danger;
    auto asking = showQuarvCodeConfirmDialog(this, ScreenTexts::deleteTitle, ScreenTexts::deleteMessage(material.name, material.code),
                                             ScreenTexts::remove, options);
    auto guardedAsking = guarded(this, std::move(asking));
    const std::optional<bool> confirmed = co_await std::move(guardedAsking);
    if (!confirmed || !*confirmed) {
        co_return;
    }
    SalesLocalDataSource source;
    auto sending = source.deleteMaterial(material.code, material.code);
    auto guardedSending = guarded(this, std::move(sending));
    const std::optional<bool> done = co_await std::move(guardedSending);
    if (!done) {
        co_return;
    }
    if (!*done) {
        QuarvFeedback::showErrorSnack(this, ScreenTexts::deleteFailed);
        co_return;
    }
    m_model->removeCode(material.code);
    m_activePriceMap.remove(material.code);
    render();
    QuarvFeedback::showSuccessSnack(this, ScreenTexts::deleted);
}

QCoro::Task<> MaterialsScreen::changeMaterialImage(MaterialItem material) {
    if (!allowed(permission::kMateriaisEditar)) {
        co_return;
    }
    auto picking = pickMaterialImageFromDevice(this);
    auto guardedPicking = guarded(this, std::move(picking));
    std::optional<std::optional<PickedMaterialImage>> picked;
    QString failure;
    try {
        picked = co_await std::move(guardedPicking);
        if (!picked) {
            co_return;
        }
    } catch (const MaterialImagePickException &error) {
        failure = error.message();
    } catch (...) {
        failure = ScreenTexts::imageFailed;
    }
    if (!failure.isEmpty()) {
        QuarvFeedback::showErrorSnack(this, failure);
        co_return;
    }
    if (!*picked) {
        co_return;
    }
    const PickedMaterialImage image = **picked;
    m_model->setPendingPicture(MaterialsListModel::pictureKey(material), image.bytes);
    QuarvFeedback::showInfoSnack(this, ScreenTexts::imageSending);
    spawn(uploadMaterialImageInBackground(material, image.bytes, image.fileName, image.mimeType));
}

QCoro::Task<> MaterialsScreen::uploadMaterialImageInBackground(MaterialItem material, QByteArray bytes,
                                                               QString fileName, QString mimeType) {
    const QString key = MaterialsListModel::pictureKey(material);
    QElapsedTimer stopwatch;
    stopwatch.start();
    SalesLocalDataSource source;
    SalesLocalDataSource::MaterialImageUpload upload;
    upload.bytes = std::move(bytes);
    upload.code = material.code;
    upload.fileName = fileName;
    upload.materialId = material.id.isEmpty() ? std::nullopt : std::optional<QString>(material.id);
    upload.name = material.name;
    upload.contentType = mimeType;
    auto sending = source.updateMaterialImage(std::move(upload));
    auto guardedSending = guarded(this, std::move(sending));
    std::optional<bool> done;
    try {
        done = co_await std::move(guardedSending);
        if (!done) {
            co_return;
        }
    } catch (...) {
        done = false;
    }
    if (!*done) {
        m_model->removePendingPicture(key);
        QuarvFeedback::showErrorSnack(this, ScreenTexts::imageFailed);
        co_return;
    }
    QuarvFeedback::showSuccessSnack(this, ScreenTexts::imageUpdatedIn(static_cast<double>(stopwatch.elapsed()) / 1000.0));
    spawn(reloadMaterialsAfterImageUpload(key));
}

QCoro::Task<> MaterialsScreen::reloadMaterialsAfterImageUpload(QString key) {
    auto loading = load();
    auto guardedLoading = guarded(this, std::move(loading));
    if (!co_await std::move(guardedLoading)) {
        co_return;
    }
    // The card leaves the local bytes only once the new catalogue is in.
    m_model->removePendingPicture(key);
    announceDataChanged();
}

MaterialItem MaterialsScreen::resolveMaterialItem(const MaterialItem &material) const {
    const QString id = material.id.trimmed();
    const QString code = material.code.trimmed();
    for (const MaterialItem &listed : m_model->materials()) {
        if (!id.isEmpty() && listed.id.trimmed() == id) {
            return listed;
        }
        if (!code.isEmpty() && listed.code.trimmed() == code) {
            return listed;
        }
    }
    return material;
}

void MaterialsScreen::patchLocalMaterialPrices(const MaterialItem &material, std::optional<double> purchase,
                                               bool patchCatalogPurchase, std::optional<double> salePrice) {
    if (purchase) {
        const QString key = materialPriceKey(material);
        m_activePriceMap.insert(key, *purchase);
        auto rows = m_priceTableRows.find(m_selectedPriceTable);
        if (rows != m_priceTableRows.end()) {
            bool matched = false;
            for (auto it = rows->begin(); it != rows->end(); ++it) {
                if (it.key() == key || it.key() == material.code) {
                    it.value() = *purchase;
                    matched = true;
                }
            }
            if (!matched) {
                rows->insert(key, *purchase);
            }
        }
    }
    const auto same = [&material](const MaterialItem &listed) {
        return (!material.id.isEmpty() && listed.id == material.id) ||
               (!material.code.isEmpty() && listed.code == material.code);
    };
    m_model->updateMatching(same, [&](MaterialItem &listed) {
        if (purchase && patchCatalogPurchase) {
            listed.price = *purchase;
        }
        if (salePrice) {
            listed.salePrice = *salePrice;
        }
    });
}

QCoro::Task<> MaterialsScreen::editDatabasePrice(MaterialItem given) {
    if (!allowed(permission::kMateriaisTabelaPrecos)) {
        co_return;
    }
    const MaterialItem material = resolveMaterialItem(given);
    const double before = material.salePrice;
    auto asking = showMaterialSalePriceDialog(this, material, purchasePriceFor(material));
    auto guardedAsking = guarded(this, std::move(asking));
    const std::optional<std::optional<double>> typed = co_await std::move(guardedAsking);
    if (!typed || !*typed) {
        co_return;
    }
    const double after = **typed;
    if (materialPricesDiffer(after, before)) {
        // Our markup around the material's escaped name.
        auto *details = new QLabel(QStringLiteral("<b>") + material.name.toHtmlEscaped() +
                                   QStringLiteral("</b><br>Venda<br>De: ") + brlCurrencyText(before) +
                                   QStringLiteral("<br>Para: ") + brlCurrencyText(after));
        details->setTextFormat(Qt::RichText);
        QuarvDialogOptions options;
        options.priority = QuarvDialogPriority::important;
        options.message = ScreenTexts::changePriceMessage;
        options.details = new QuarvDialogDetailCard(QColor::fromRgba(0xFFDC2626), details);
        options.actions = QList<QuarvDialogAction>{{ScreenTexts::cancel, QVariant(false)},
                                                   {ScreenTexts::proceed, QVariant(true), true}};
        auto confirming = showQuarvDialog(this, ScreenTexts::changePriceTitle, QuarvDialogType::price, options);
        auto guardedConfirming = guarded(this, std::move(confirming));
        const std::optional<std::optional<QVariant>> answer = co_await std::move(guardedConfirming);
        if (!answer || !*answer || !(*answer)->toBool()) {
            co_return;
        }
    }
    SalesLocalDataSource source;
    auto writing = source.updateMaterialPrice({.code = material.code, .materialId = material.id, .name = material.name},
                                              std::nullopt, after);
    auto guardedWriting = guarded(this, std::move(writing));
    const std::optional<bool> written = co_await std::move(guardedWriting);
    if (!written) {
        co_return;
    }
    if (!*written) {
        QuarvFeedback::showErrorSnack(this, ScreenTexts::priceFailed);
        co_return;
    }
    patchLocalMaterialPrices(material, std::nullopt, true, after);
    m_list->viewport()->update();
    auto reloading = reloadMaterialsFromServer();
    auto guardedReloading = guarded(this, std::move(reloading));
    if (!co_await std::move(guardedReloading)) {
        co_return;
    }
    auto tables = loadPriceTables();
    auto guardedTables = guarded(this, std::move(tables));
    if (!co_await std::move(guardedTables)) {
        co_return;
    }
    applyActivePriceMap();
    auto summary = showPriceChangesSummary({MaterialPriceChange{materialPriceChangeLabel(material),
                                                                QStringLiteral("Venda"), before, after}},
                                           ScreenTexts::priceUpdated);
    auto guardedSummary = guarded(this, std::move(summary));
    co_await std::move(guardedSummary);
}

QCoro::Task<> MaterialsScreen::showPriceChangesSummary(QList<MaterialPriceChange> changes, QString title) {
    if (changes.isEmpty()) {
        QuarvFeedback::showInfoSnack(this, ScreenTexts::noPriceChanged);
        co_return;
    }
    const QColor blue = QColor::fromRgba(0xFF3B82F6);
    auto *list = new QWidget;
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const MaterialPriceChange &change : changes) {
        // Our markup around escaped texts.
        auto *text = new QLabel(QStringLiteral("<b>") + change.label.toHtmlEscaped() + QStringLiteral("</b><br>") +
                                change.kind.toHtmlEscaped() + QStringLiteral(": ") +
                                materialPriceMoney(change.before).toHtmlEscaped() + QStringLiteral(" → ") +
                                materialPriceMoney(change.after).toHtmlEscaped());
        text->setTextFormat(Qt::RichText);
        text->setObjectName(QStringLiteral("materialPriceChange"));
        layout->addWidget(new QuarvDialogDetailCard(blue, text));
        layout->addSpacing(8);
    }
    QuarvDialogOptions options;
    options.accentColor = blue;
    options.primaryActionColor = blue;
    options.contextChip = materialPriceChangesChip(changes.size());
    options.details = list;
    options.detailsMaxHeight = 280;
    options.actions = QList<QuarvDialogAction>{{QStringLiteral("OK"), QVariant(true), true}};
    auto showing = showQuarvDialog(this, title, QuarvDialogType::price, options);
    auto guardedShowing = guarded(this, std::move(showing));
    co_await std::move(guardedShowing);
}

void MaterialsScreen::showMaterialDetails(const MaterialItem &material) {
    const QByteArray pending = m_model->pendingPicture(MaterialsListModel::pictureKey(material));
    if (material.previewImageUrl().isEmpty() && pending.isEmpty()) {
        return;
    }
    showPreview(material);
}

void MaterialsScreen::showPreview(const MaterialItem &material) {
    const QByteArray pending = m_model->pendingPicture(MaterialsListModel::pictureKey(material));
    if (!pending.isEmpty()) {
        spawn(showPendingMaterialImagePreview(material, pending));
    } else {
        spawn(showMaterialImagePreview(material));
    }
}

namespace {

// The picture preview: the name, the code, and the zoomable picture.
struct PreviewParts {
    QWidget *frame = nullptr;
    AreaImagemZoomavel *area = nullptr;
};

PreviewParts buildPreview(const MaterialItem &material, const QString &extraLine) {
    auto *frame = new QuarvDialogFrame;
    frame->setObjectName(QStringLiteral("materialImagePreview"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 16, 20, 16);
    auto *titleRow = new QHBoxLayout;
    // The material's name and code as the service sent them, never markup.
    auto *title = new QLabel(material.name, body);
    title->setObjectName(QStringLiteral("materialPreviewTitle"));
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() + 2);
    title->setFont(font);
    titleRow->addWidget(title, 1);
    auto *close = new QToolButton(body);
    close->setText(MaterialsScreenTexts::close);
    close->setToolTip(MaterialsScreenTexts::close);
    QObject::connect(close, &QToolButton::clicked, frame, [frame] { closeQuarvDialog(frame); });
    titleRow->addWidget(close);
    column->addLayout(titleRow);
    if (!extraLine.isEmpty()) {
        auto *extra = new QLabel(extraLine, body);
        extra->setTextFormat(Qt::PlainText);
        column->addWidget(extra);
    }
    if (!material.code.trimmed().isEmpty()) {
        auto *code = new QLabel(MaterialsScreenTexts::codePrefix + material.code.trimmed(), body);
        code->setObjectName(QStringLiteral("materialPreviewCode"));
        code->setTextFormat(Qt::PlainText);
        column->addWidget(code);
    }
    auto *area = new AreaImagemZoomavel(body);
    area->setMinimumSize(320, 240);
    column->addWidget(area, 1);
    frame->setChild(body);
    frame->resize(820, 720);
    frame->setMaximumSize(820, 720);
    return {frame, area};
}

}  // namespace

QCoro::Task<> MaterialsScreen::showMaterialImagePreview(MaterialItem material) {
    const QString address = material.previewImageUrl();
    if (address.isEmpty()) {
        QuarvFeedback::showInfoSnack(this, ScreenTexts::noImage);
        co_return;
    }
    const PreviewParts parts = buildPreview(material, QString());
    const QPointer<AreaImagemZoomavel> area(parts.area);
    QuarvRouteOptions options;
    options.insets = QMargins(24, 24, 24, 24);
    auto showing = showQuarvDialogRoute(this, parts.frame, options);
    SalesLocalDataSource source;
    auto fetching = source.fetchAuthenticatedImageBytes(address);
    auto guardedFetching = guarded(this, std::move(fetching));
    const std::optional<std::optional<QByteArray>> bytes = co_await std::move(guardedFetching);
    if (bytes && area) {
        if (*bytes && !QImage::fromData(**bytes).isNull()) {
            area->setSlide(SlideCarregado::carregado(**bytes, std::nullopt));
        } else {
            area->setSlide(SlideCarregado::carregado(std::nullopt, ScreenTexts::imageLoadFailed));
        }
    }
    co_await std::move(showing);
}

QCoro::Task<> MaterialsScreen::showPendingMaterialImagePreview(MaterialItem material, QByteArray bytes) {
    const PreviewParts parts = buildPreview(material, ScreenTexts::pendingPreview);
    if (QImage::fromData(bytes).isNull()) {
        parts.area->setSlide(SlideCarregado::carregado(std::nullopt, ScreenTexts::pendingFailed));
    } else {
        parts.area->setSlide(SlideCarregado::carregado(bytes, std::nullopt));
    }
    QuarvRouteOptions options;
    options.insets = QMargins(24, 24, 24, 24);
    auto showing = showQuarvDialogRoute(this, parts.frame, options);
    co_await std::move(showing);
}

// ---- assigning and sharing the active table ----

void MaterialsScreen::addTableSharingActions(QWidget *bar, QHBoxLayout *row) {
    m_assignTable = new QPushButton(ScreenTexts::assignTable, bar);
    m_assignTable->setObjectName(QStringLiteral("materialsAssignTable"));
    connect(m_assignTable, &QPushButton::clicked, this, [this] { spawn(openAssignTableDialog()); });
    row->addWidget(m_assignTable);
    m_shareTable = new QPushButton(ScreenTexts::share, bar);
    m_shareTable->setObjectName(QStringLiteral("materialsShareTable"));
    connect(m_shareTable, &QPushButton::clicked, this, [this] { spawn(openPriceTableCouponActions()); });
    row->addWidget(m_shareTable);
}

void MaterialsScreen::addTableSharingMenuEntries(QVBoxLayout *entries) {
    // The menu grows upwards: the last entries of the tool bar come first.
    const auto entry = [this, entries](const QString &label, const QString &name, auto action) {
        auto *button = new QPushButton(label, m_fabEntries);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this, [this, action] {
            if (QWidget *focused = QApplication::focusWidget()) {
                focused->clearFocus();
            }
            m_menuOpen = false;
            render();
            spawn((this->*action)());
        });
        entries->addWidget(button);
        return button;
    };
    entry(ScreenTexts::shareTable, QStringLiteral("materialsFloatingShareTable"),
          &MaterialsScreen::openPriceTableCouponActions);
    m_assignTableEntry = entry(ScreenTexts::assignTable, QStringLiteral("materialsFloatingAssignTable"),
                               &MaterialsScreen::openAssignTableDialog);
}

QList<PriceTableShareEntry> MaterialsScreen::priceTableShareEntries() const {
    QList<MaterialItem> listed = m_model->visibleMaterials();
    if (listed.isEmpty()) {
        listed = m_model->materials();
    }
    QList<PriceTableShareEntry> entries;
    entries.reserve(listed.size());
    for (const MaterialItem &material : listed) {
        entries.append({material.name, purchasePriceFor(material)});
    }
    return entries;
}

QCoro::Task<> MaterialsScreen::openPriceTableCouponActions() {
    PriceTableShareSource source;
    source.tableName = m_selectedPriceTable;
    source.entries = priceTableShareEntries();
    source.catalogueEmpty = m_model->materials().isEmpty();
    auto sharing = qv::openPriceTableCouponActions(this, std::move(source));
    auto guardedSharing = guarded(this, std::move(sharing));
    co_await std::move(guardedSharing);
}

QCoro::Task<> MaterialsScreen::openAssignTableDialog() {
    if (!allowed(permission::kMateriaisTabelaPrecos)) {
        co_return;
    }
    auto assigning = assignPriceTableToCounterparties(this, m_selectedPriceTable, m_priceTableIds);
    auto guardedAssigning = guarded(this, std::move(assigning));
    const std::optional<PriceTableAssignmentRun> run = co_await std::move(guardedAssigning);
    if (!run) {
        co_return;
    }
    if (run->assignments) {
        m_counterpartyAssignments = *run->assignments;
    }
    if (run->sent) {
        announceDataChanged();
    }
}

}  // namespace qv

