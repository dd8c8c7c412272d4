/*
 * Builds the catalogue screen and keeps its widgets in step with the state fields. The constructor
 * lays everything out and queues start(), which reads the catalogue and the price tables together;
 * later catalogue reads go through load(). Both hand their result to applyCatalogue(), which
 * updates the model and the error text, and render() then picks the page and the visible actions
 * from those fields. Card prices come from m_activePriceMap, so a change of the tables or of the
 * selection has to be followed by applyActivePriceMap(). After a guarded() wait, an empty result
 * ends the coroutine before another member is touched.
 */
#include "presentation/features/materials/view/materials_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "core/utils/number_text.h"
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
#include "presentation/features/materials/widgets/material_sale_price_dialog.h"
#include "presentation/features/materials/widgets/price_table_assign_dialog.h"
#include "presentation/features/materials/utils/material_preview_image_cache.h"
#include "presentation/widgets/area_imagem_zoomavel.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/materials_inventory_surface.h"
#include "presentation/widgets/quarv_status_page.h"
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
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

namespace {

using ScreenTexts = MaterialsScreenTexts;

// The logger is built on the first call, so it does not depend on the order in which static
// objects of other translation units are set up.
const Logger &screenLog() {
    static const Logger logger(QStringLiteral("MaterialsScreen"));
    return logger;
}

QLabel *centredText(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    // Without this QLabel guesses the format, and text that looks like markup would be rendered as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

}  // namespace

// The parts are joined with + and not with arg(), so a name that happens to contain "%1" appears
// as it is.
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
    // The bound is strict: 0.99 gives the plain text, while 1.0 already gives the one with the
    // time in it.
    if (seconds < 1.0) {
        return imageUpdated;
    }
    return QStringLiteral("Imagem atualizada com sucesso (") + quantityText(seconds, 1) +
           QStringLiteral("s).");
}

// The names and the selection start with the default table, so the selector and selectPriceTable()
// have a valid entry before the first read. The order of the body matters: the model and the
// delegate must exist before buildListPage() hands them to the view, and render() dereferences
// widgets from all the build methods, so it comes after them.
MaterialsScreen::MaterialsScreen(QWidget *parent)
    : QWidget(parent),
      m_priceTableNames{tabelaPrecoPadrao()},
      m_selectedPriceTable(tabelaPrecoPadrao()) {
    setObjectName(QStringLiteral("materialsScreen"));
    m_model = new MaterialsListModel(this);
    // The lookup goes through purchasePriceFor() at call time, so it reads whatever
    // m_activePriceMap holds then and keeps no prices of its own.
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
    // An equal minimum and maximum turn the bar into a busy indicator, as the length of the read
    // is not known.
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
        // announceDataChanged() stores the coming counter value beforehand, so this screen's own
        // bump compares equal here and starts no reload, while a bump from elsewhere differs and
        // reads the catalogue again.
        if (refresh.state() != m_refreshSeen) {
            m_refreshSeen = refresh.state();
            spawn(load());
        }
    });
    MaterialPreviewImageCache &cache = AppScope::root().get<MaterialPreviewImageCache>();
    // The signal carries just the key, so the picture is looked up in the cache again; a key
    // without an entry changes nothing. This is where a request that missed the cache in
    // requestThumbnail() gets its answer.
    connect(&cache, &MaterialPreviewImageCache::loaded, this, [this, &cache](const QString &key) {
        if (const std::optional<MaterialPreviewImageCache::Entry> entry = cache.cached(key)) {
            m_model->setNetworkThumbnail(key, entry->image);
        }
    });

    renderPriceTables();
    // At this point nothing has been read and no error is set, so this first pass ends on the
    // loading page.
    render();
    // The read begins once control is back in the event loop, which leaves the creator time to
    // connect to loaded(). With this as the context object, the call is dropped if the screen is
    // destroyed first.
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
        // An exception of unknown type has no text to show; the marker is non-empty so that
        // applyCatalogue() still logs the failure.
        failure = QStringLiteral("?");
    }
    if (priced) {
        // The tables go in before the materials, while m_loading still holds the loading page up,
        // so the price map is ready when the cards first appear.
        auto tables = applyPriceTables(priced->tables);
        auto guardedTables = guarded(this, std::move(tables));
        const bool tablesLoaded = co_await std::move(guardedTables);
        // applyPriceTables() returns no value, so this flag cannot tell that the tables were
        // unanswered; that case also goes on to show the catalogue.
        if (!tablesLoaded) {
            co_return;
        }
        applyCatalogue(priced->catalogue.answered, std::move(priced->catalogue.materials), QString());
    } else {
        applyCatalogue(false, {}, failure);
    }
    // Needed for the paths where applyPriceTables() did not run or returned early, since the map
    // was not rebuilt there.
    applyActivePriceMap();
}

MaterialsScreen::~MaterialsScreen() = default;

// Both pages take the place of the whole list page, tool bar included, and render() chooses them
// only while the model holds no materials. With materials present, a failed read shows the banner
// of buildListPage() instead.
void MaterialsScreen::buildMessagePages() {
    auto *errorPage = new QuarvStatusPage(QuarvStatusPage::State::error,
                                          {.objectName = QStringLiteral("materialsErrorPage"),
                                           .retryObjectName = QStringLiteral("materialsRetry"),
                                           .message = ScreenTexts::loadFailed,
                                           .retryLabel = ScreenTexts::retry},
                                          m_body);
    m_errorPage = errorPage;
    m_errorPageText = errorPage->messageLabel();
    connect(errorPage, &QuarvStatusPage::retryRequested, this, [this] { spawn(load()); });
    m_body->addWidget(m_errorPage);

    auto *emptyPage = new QuarvStatusPage(QuarvStatusPage::State::empty,
                                          {.emptyActionObjectName = QStringLiteral("materialsEmptyCreate"),
                                           .emptyText = ScreenTexts::empty,
                                           .emptyActionLabel = ScreenTexts::createMaterial,
                                           .wrapEmpty = true},
                                          m_body);
    m_emptyPage = emptyPage;
    // Kept apart from its page because render() hides the button, but not the page, from a user
    // who may not create materials.
    m_emptyCreate = emptyPage->emptyActionButton();
    connect(emptyPage, &QuarvStatusPage::emptyActionRequested, this, [this] { spawn(showCreateMaterialDialog()); });
    m_body->addWidget(m_emptyPage);
}

// The bar is created without a parent; buildListPage() gives it one by adding it to the page's
// layout.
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
    // The model is filtered first, because render() then uses the new row count to choose between
    // the list and the no-match text.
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
    // activated fires when the user picks an entry and not when code sets the index, so
    // renderPriceTables() cannot call back into selectPriceTable().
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

    // Shown above the list when a read fails but earlier materials are still there, so the user
    // can go on working with them and retry from here.
    auto *banner = new QuarvStatusPage(QuarvStatusPage::State::error,
                                       {.objectName = QStringLiteral("materialsErrorBanner"),
                                        .message = ScreenTexts::loadFailed,
                                        .retryLabel = ScreenTexts::retry,
                                        .wrapMessage = false,
                                        .arrangement = QuarvStatusArrangement::row,
                                        .rowStyleMargins = true},
                                       page);
    connect(banner, &QuarvStatusPage::retryRequested, this, [this] { spawn(load()); });
    m_errorBanner = banner;
    layout->addWidget(m_errorBanner);

    m_listStack = new QStackedWidget(page);
    m_list = new QListView(m_listStack);
    m_list->setObjectName(QStringLiteral("materialsList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // The view measures one item and uses that size for the rest, so the delegate must give all
    // rows the same height.
    m_list->setUniformItemSizes(true);
    // A permanent scroll bar keeps the viewport's width, and with it the width of the cards,
    // unchanged when a filter shortens the list.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Mouse and context-menu events of an item view arrive at its viewport, so a filter on the
    // view itself would miss them.
    m_list->viewport()->installEventFilter(this);
    // A tap and a double tap are told apart in tapMaterial().
    m_listStack->addWidget(m_list);
    m_noMatch = centredText(ScreenTexts::noMatch, m_listStack);
    m_listStack->addWidget(m_noMatch);
    layout->addWidget(m_listStack, 1);
    return page;
}

// The menu is a direct child of the screen and belongs to no layout, so it floats over the pages
// and applyLayout() has to place it by hand.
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
        // When a widget that holds the focus is hidden, or an ancestor of it is, Qt passes the
        // focus to the next widget in the tab chain. Clearing it first lets render() close the
        // menu without the focus jumping elsewhere.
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
    // Same order as the create entry: drop the focus, close the menu, redraw, and then spawn the
    // dialog, so that the menu does not stay open behind it.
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

// Derives the widgets' state from the fields and the user's rights and starts no read, so it can
// be called again after any change to m_loading, m_error, m_loadedOnce, m_compact, m_menuOpen or
// the model.
void MaterialsScreen::render() {
    const bool canCreate = allowed(permission::kMateriaisCadastrar);
    m_create->setVisible(canCreate && !m_compact);
    m_emptyCreate->setVisible(canCreate);
    m_search->setPlaceholderText(m_compact ? ScreenTexts::searchCompact : ScreenTexts::searchWide);
    m_delegate->setCompact(m_compact);
    const bool failed = !m_error.isEmpty();
    // The order of the tests decides the page. Loading hides even a filled list. Failure is tested
    // before emptiness: if a first read brought 0 materials and the second fails, the error page
    // shows and not the empty one. The empty page needs m_loadedOnce, since an empty model before
    // the first answer says nothing about the catalogue.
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
    // The page depends on materials(), this stack on rowCount(): a filter that matches nothing has
    // to keep the list page, or the search field needed to undo it would vanish. The cast gives
    // both branches of the conditional one common type.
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
    // Comes last because the menu's size depends on the entries shown and on the toggle's text,
    // both set above.
    applyLayout();
}

// Anchors the menu to the lower right corner with a margin of 24 pixels. In a screen of 800 by
// 600, a size hint of 160 by 40 puts it at x = 800 - 160 - 24 = 616 and y = 600 - 40 - 24 = 536.
// isVisible() is also false while the screen itself is not shown, and then nothing is placed.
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
    // A width of 899 is compact and 900 is wide. The full render() runs just when that bound is
    // crossed; other resizes merely move the floating menu.
    const bool compact = width() < kCompactBelow;
    if (compact != m_compact) {
        m_compact = compact;
        render();
        // The cards read the compact flag from the delegate, which is no widget and repaints
        // nothing itself, so the visible rows are asked to paint again.
        m_list->viewport()->update();
    } else {
        applyLayout();
    }
}

// Returning true consumes the event, so the list does not see it; the last line lets it through,
// so a tap also reaches the list's own handling.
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
        // Beside the cards indexAt() gives an invalid index, whose row is -1; the code relies on
        // materialAt() returning null for it.
        const MaterialItem *material = m_model->materialAt(index.row());
        if (mouse->button() != Qt::LeftButton || !material) {
            return false;
        }
        const QRect row = m_list->visualRect(index);
        // In compact mode part of the card acts as a menu button. Returning here keeps that press
        // from also counting as a tap.
        if (m_compact && m_delegate->actionsRect(row).contains(mouse->position().toPoint())) {
            openMenuFor(index);
            return true;
        }
        // A double click sends two releases, one before and one after the double-click event, so
        // it arrives at tapMaterial() as two calls.
        tapMaterial(*material);
    }
    return QWidget::eventFilter(watched, event);
}

// The pointer belongs to the model and may not outlast a reload, so the material is passed by
// value into the coroutine, which stays open as long as its dialog.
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
        // The image is captured by value because entry ends with this call; QImage shares its
        // pixels, so the copy is cheap.
        QTimer::singleShot(0, this, [this, address, image] { m_model->setNetworkThumbnail(address, image); });
        return;
    }
    // The function captures nothing of the screen. Its result comes back through the cache's
    // loaded signal, connected in the constructor.
    cache.request(address, [](QString url) {
        SalesLocalDataSource source;
        return source.fetchAuthenticatedImageBytes(std::move(url));
    });
}

void MaterialsScreen::announceDataChanged() {
    AppDataRefreshController &refresh = appDataRefreshProvider(AppScope::root());
    // Stored before bump(), because changed may be emitted from inside that call. It relies on
    // bump() adding exactly one: with the counter at 7, 8 is stored here, and the handler then
    // finds 8 on both sides and does not reload.
    m_refreshSeen = refresh.state() + 1;
    refresh.bump();
}

QString MaterialsScreen::materialPriceKey(const MaterialItem &material) {
    return material.id.isEmpty() ? material.code : material.id;
}

double MaterialsScreen::purchasePriceFor(const MaterialItem &material) const {
    // Presence decides and not the value: a stored price of 0 shows as 0, and a material without a
    // row in the active table falls back to its own price.
    const auto found = m_activePriceMap.constFind(materialPriceKey(material));
    return found != m_activePriceMap.constEnd() ? *found : material.price;
}

// Has to run after any change to m_selectedPriceTable or m_priceTableRows. A table without rows
// gives an empty map, so the cards then show the materials' own prices.
void MaterialsScreen::applyActivePriceMap() {
    QHash<QString, double> prices;
    const QMap<QString, double> rows = m_priceTableRows.value(m_selectedPriceTable);
    prices.reserve(rows.size());
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        // A material with neither id nor code has an empty key too; a row stored under one would
        // give its price to all such materials.
        if (!it.key().isEmpty()) {
            prices.insert(it.key(), it.value());
        }
    }
    m_activePriceMap = std::move(prices);
    // The cards read the map through the model's price lookup.
    m_model->setPurchasePriceLookup([this](const MaterialItem &material) { return purchasePriceFor(material); });
}

void MaterialsScreen::selectPriceTable(const QString &name) {
    // The name must match exactly, case included. An unknown one leaves the selection, the price
    // map and the selector as they were.
    if (!m_priceTableNames.contains(name)) {
        return;
    }
    m_selectedPriceTable = name;
    applyActivePriceMap();
    renderPriceTables();
}

void MaterialsScreen::renderPriceTables() {
    // Clearing and refilling moves the current index several times; the blocker keeps listeners
    // from seeing those steps.
    const QSignalBlocker quiet(m_tableSelector);
    m_tableSelector->clear();
    m_tableSelector->addItems(m_priceTableNames);
    // indexOf() gives -1 for a name that is not listed, which would leave the selector blank; the
    // lower bound of 0 shows the first table instead.
    m_tableSelector->setCurrentIndex(std::max(0, static_cast<int>(m_priceTableNames.indexOf(m_selectedPriceTable))));
}

QCoro::Task<> MaterialsScreen::loadPriceTables() {
    SalesLocalDataSource source;
    // Completed from the catalogue the screen read last, not read again.
    SalesLocalDataSource::MaterialCatalogue shown;
    shown.materials = m_model->materials();
    // m_loadedOnce alone would not do: after a failed reload the old list is still in the model,
    // but m_error is set, so the catalogue is handed over as unanswered.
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
        // A read that throws is logged without a message to the user, and the tables stay as they
        // were. One that returns unanswered gets its message in applyPriceTables().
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
        // Two layers of optional: an empty outer one ends the coroutine, while an empty inner one
        // means the read brought no assignments. The assignment below removes the outer layer.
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
    // No result keeps the former assignments, whereas a result with no entries replaces them with
    // an empty map.
    if (assignments) {
        QMap<QString, QString> normalised;
        for (auto it = assignments->cbegin(); it != assignments->cend(); ++it) {
            // Keys are stored trimmed and in lower case, so a lookup must use the same form: " ABC
            // " is found under "abc". When two keys fold into one, the later in map order wins, so
            // the value of "abc" replaces that of "ABC". Entries with a blank key or table name
            // are dropped.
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
    // "Padrão" first, then the named tables in the service's order.
    const QStringList names = tables.namesInServiceOrder();
    QMap<QString, std::optional<QColor>> colors;
    for (const QString &name : names) {
        auto readingColor = PriceTableColorPreferences::getColor(name);
        auto guardedColor = guarded(this, std::move(readingColor));
        const std::optional<std::optional<QColor>> color = co_await std::move(guardedColor);
        if (!color) {
            co_return;
        }
        // The inner optional is stored as it is, so a table without a colour still gets an entry.
        colors.insert(name, *color);
    }
    // The fields are set together after the last wait. Setting them between waits would let the
    // selector or the cards combine new names with old rows.
    m_priceTableRows = tables.priceTables;
    m_priceTableNames = names;
    m_priceTableColors = colors;
    m_priceTableIds = tables.tableIds;
    // The selection goes back to the first table whatever was active before, so a caller that
    // wants another one must select it afterwards. first() needs a list that is not empty, which
    // namesInServiceOrder() has to supply.
    m_selectedPriceTable = names.first();
    applyActivePriceMap();
    renderPriceTables();
}

// Unlike start(), this leaves the price tables alone: the new materials find their prices by key
// in the map built earlier.
QCoro::Task<> MaterialsScreen::load() {
    m_loading = true;
    render();
    SalesLocalDataSource source;
    SalesLocalDataSource::FetchMaterialsOptions options;
    // The search filters what the model holds, so the model needs the whole catalogue for a
    // material to be found.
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
    // In the failed case the empty list is a mere placeholder; applyCatalogue() does not pass it
    // to the model then.
    applyCatalogue(answered, answered ? std::move(catalogue->materials) : QList<MaterialItem>{}, failure);
}

void MaterialsScreen::applyCatalogue(bool answered, QList<MaterialItem> materials, const QString &failure) {
    m_loading = false;
    // Two ways to fail: an exception brings a text, which is logged, while an unanswered read
    // brings none and shows just in the user's message.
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
    // Emitted after render(), so a slot that reads errorText() or the model finds the finished
    // state.
    Q_EMIT loaded();
}

}  // namespace qv

