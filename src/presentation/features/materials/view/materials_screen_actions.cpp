// The materials screen's actions on one material: creating and editing it, its
// actions menu, its status, deleting it, its picture and its prices.
#include "presentation/features/materials/view/materials_screen.h"

#include "core/utils/money_cents.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "domain/permission_codes.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_materials.h"
#include "infrastructure/sales/sales_local_data_source_price_tables.h"
#include "presentation/features/materials/utils/materials_list_model.h"
#include "presentation/features/materials/view/create_material_screen.h"
#include "presentation/features/materials/widgets/material_image_picker.h"
#include "presentation/features/materials/widgets/material_sale_price_dialog.h"
#include "presentation/features/materials/widgets/price_table_assign_dialog.h"
#include "presentation/widgets/area_imagem_zoomavel.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_action_menu.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace qv {

namespace {

using ScreenTexts = MaterialsScreenTexts;

}  // namespace

// Runs the actions a user can take on one material, as coroutines on the screen. The usual path is
// a permission check, a dialog, a call to the sales data source and, once the answer is good, a
// change to the list model or a reload. Each awaited step goes through guarded, and an empty or
// false result from it ends the method before the screen is touched again. The actions menu starts
// the other actions by id, and they share m_model, m_activePriceMap and m_priceTableRows. A
// picture change spreads over three methods in order: pick, upload, reload.
QCoro::Task<> MaterialsScreen::showCreateMaterialDialog() {
    if (!allowed(permission::kMateriaisCadastrar)) {
        co_return;
    }
    auto opening = showMaterialFormBottomSheet(this, false, std::nullopt, m_statuses);
    auto guardedOpening = guarded(this, std::move(opening));
    const std::optional<bool> saved = co_await std::move(guardedOpening);
    // There are two ways out here. An empty optional means guarded gave no result, so nothing of
    // the screen is used any more; false is the form's own answer. Only true goes on to the
    // message and the reload.
    if (!saved || !*saved) {
        co_return;
    }
    QuarvFeedback::showSuccessSnack(this, ScreenTexts::created);
    // The reload is spawned and not awaited, so the announcement does not wait for load to finish.
    spawn(load());
    announceDataChanged();
}

// The material comes by value because a coroutine keeps such parameters in its own frame. A
// reference could dangle once the form suspends the method.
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

// Builds the menu from what the user may do, waits for a choice and starts the matching action.
// The string id is the only link between an entry and its branch below, so both spellings must
// change together; an id without a branch would close the menu and do nothing.
QCoro::Task<> MaterialsScreen::showMaterialActionsDialog(MaterialItem material) {
    QList<QuarvActionMenuItem> items;
    if (allowed(permission::kMateriaisTabelaPrecos)) {
        items.append({QStringLiteral("prices"), ScreenTexts::alterPrices, QuarvIcon(QuarvGlyph::tag)});
        items.append({QStringLiteral("sale_price"), ScreenTexts::salePrice, QuarvIcon(QuarvGlyph::priceChange)});
    }
    // Read once because the edit, picture and status entries depend on the same permission but are
    // appended at separate places, with other entries in between.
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
    // Viewing needs a picture address but no permission. A user without any of the rights above
    // still gets a menu with this one entry when the material has a picture, and no menu at all
    // when it has none.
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
    // The outer optional comes from guarded and the inner one from the menu, which is empty when
    // no entry was chosen. Both must hold a value before the double dereference below.
    if (!chosen || !*chosen) {
        co_return;
    }
    const QString id = **chosen;
    if (id == QLatin1String("prices")) {
        // Takes the same route as a double tap, so the selected price table decides which price
        // dialog opens. It is a plain call because handleDoubleTap is no coroutine and spawns the
        // dialog itself.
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
    // The target is the opposite of the current state: an active material gets "Inativo", one that
    // is not active gets "Ativo". This same text goes into the question, the service call, the
    // list item and the success message.
    const QString status = material.isActive() ? QStringLiteral("Inativo") : QStringLiteral("Ativo");
    auto asking = showConfirmActionDialog(this, ScreenTexts::statusTitle, ScreenTexts::statusQuestion(material.name, status),
                                          ScreenTexts::confirm);
    auto guardedAsking = guarded(this, std::move(asking));
    const std::optional<bool> confirmed = co_await std::move(guardedAsking);
    if (!confirmed || !*confirmed) {
        co_return;
    }
    // A local of a coroutine lives in its frame, so the data source stays alive while the write is
    // awaited.
    SalesLocalDataSource source;
    auto sending = source.updateMaterialStatus({.code = material.code, .materialId = material.id, .name = material.name},
                                               status);
    auto guardedSending = guarded(this, std::move(sending));
    const std::optional<bool> done = co_await std::move(guardedSending);
    if (!done) {
        co_return;
    }
    // A refused write leaves the model alone, so the list goes on showing the old status.
    if (!*done) {
        QuarvFeedback::showErrorSnack(this, ScreenTexts::statusFailed);
        co_return;
    }
    // The confirmed status reaches the list by replacing this one item, with no reload. The work
    // is done on a copy because the parameter keeps the state the action started from.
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
    // Trimmed, so spaces around a stored code are not part of what the dialog expects. The service
    // call and the local removal further down use the code as stored.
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
    // The material leaves the list and its price leaves the active map only after the service
    // confirmed the deletion. render comes last so that it works from the reduced state.
    m_model->removeCode(material.code);
    m_activePriceMap.remove(material.code);
    render();
    QuarvFeedback::showSuccessSnack(this, ScreenTexts::deleted);
}

// Lets the user pick a picture, shows it at once from its local bytes and leaves the upload to a
// spawned coroutine. The method therefore ends before the service has answered.
QCoro::Task<> MaterialsScreen::changeMaterialImage(MaterialItem material) {
    if (!allowed(permission::kMateriaisEditar)) {
        co_return;
    }
    auto picking = pickMaterialImageFromDevice(this);
    auto guardedPicking = guarded(this, std::move(picking));
    std::optional<std::optional<PickedMaterialImage>> picked;
    // Carries the text out of the handlers, so both kinds of error end in the same message step. A
    // picking error brings its own text, anything else gets the general one.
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
    // The picker finished without an error and without a picture, so the method ends without a
    // message.
    if (!*picked) {
        co_return;
    }
    const PickedMaterialImage image = **picked;
    // The bytes are stored under the material's picture key before the upload starts. The entry is
    // taken out again either when the upload fails or after the reload that follows a good one,
    // and both places must use the same key.
    m_model->setPendingPicture(MaterialsListModel::pictureKey(material), image.bytes);
    QuarvFeedback::showInfoSnack(this, ScreenTexts::imageSending);
    spawn(uploadMaterialImageInBackground(material, image.bytes, image.fileName, image.mimeType));
}

// Sends the picture and settles the pending entry made by changeMaterialImage. All parameters are
// values since the method is spawned and outlives its caller's locals.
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
    // An empty id is sent as no id at all, so the data source can tell a missing id from a real
    // one.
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
        // An exception counts as a refused upload, so both failures take the one path that
        // withdraws the pending picture.
        done = false;
    }
    if (!*done) {
        m_model->removePendingPicture(key);
        QuarvFeedback::showErrorSnack(this, ScreenTexts::imageFailed);
        co_return;
    }
    // The time runs from before the request is built until the answer is in, and is turned from
    // milliseconds into seconds: 2500 becomes 2.5.
    QuarvFeedback::showSuccessSnack(this, ScreenTexts::imageUpdatedIn(static_cast<double>(stopwatch.elapsed()) / 1000.0));
    spawn(reloadMaterialsAfterImageUpload(key));
}

// load is awaited here, unlike after creating or editing, because the following steps depend on
// its end. The bool comes from guarded and tells only that the wait came through, not that the
// service delivered a catalogue.
QCoro::Task<> MaterialsScreen::reloadMaterialsAfterImageUpload(QString key) {
    auto loading = load();
    auto guardedLoading = guarded(this, std::move(loading));
    const bool loaded = co_await std::move(guardedLoading);
    if (!loaded) {
        co_return;
    }
    // The card leaves the local bytes only once the new catalogue is in.
    m_model->removePendingPicture(key);
    announceDataChanged();
}

// Swaps a possibly older copy for the item now in the list, so that prices are read from current
// data. The first listed item that agrees on id or code wins, with outer spaces ignored: an empty
// id with code " A1 " finds the item coded "A1". Empty values never match, and without a match the
// given item comes back unchanged.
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

// Writes known prices into the screen's own data without asking the service. An empty optional
// leaves that price alone, so a call with no purchase price and a sale price of 12.5 changes only
// the sale price. The flag decides whether a purchase price also goes into the catalogue item or
// stays with the price table, and has no effect without a purchase price.
void MaterialsScreen::patchLocalMaterialPrices(const MaterialItem &material, std::optional<double> purchase,
                                               bool patchCatalogPurchase, std::optional<double> salePrice) {
    if (purchase) {
        const QString key = materialPriceKey(material);
        m_activePriceMap.insert(key, *purchase);
        // Only a table whose rows are already loaded is patched; no row set is made for another
        // one. A row may be stored under the price key or under the plain code, so every row with
        // either key is updated, and a new one is inserted only when neither exists.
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
    // The checks for empty values matter: without them, a material with no id would match all
    // others with no id and pass its price on to them.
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
    // Kept before anything is written, because the confirmation and the final summary both show
    // the old price next to the new one.
    const double before = material.salePrice;
    auto asking = showMaterialSalePriceDialog(this, material, purchasePriceFor(material));
    auto guardedAsking = guarded(this, std::move(asking));
    const std::optional<std::optional<double>> typed = co_await std::move(guardedAsking);
    if (!typed || !*typed) {
        co_return;
    }
    const double after = **typed;
    // Only a real change needs a second confirmation. With 10 before and 10 after, the question is
    // skipped but the price is still written.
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
        // Going on needs three things: a result from guarded, an answer from the dialog, and that
        // answer being true. Closing without an answer counts the same as cancelling.
        if (!answer || !*answer || !(*answer)->toBool()) {
            co_return;
        }
    }
    SalesLocalDataSource source;
    // The empty purchase price limits this write to the sale price.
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
    // The new price is shown right away, before the two loads below, which may take a while.
    patchLocalMaterialPrices(material, std::nullopt, true, after);
    m_list->viewport()->update();
    auto reloading = reloadMaterialsFromServer();
    auto guardedReloading = guarded(this, std::move(reloading));
    const bool reloaded = co_await std::move(guardedReloading);
    if (!reloaded) {
        co_return;
    }
    auto tables = loadPriceTables();
    auto guardedTables = guarded(this, std::move(tables));
    const bool tablesLoaded = co_await std::move(guardedTables);
    if (!tablesLoaded) {
        co_return;
    }
    // Applied only after the catalogue and the price tables have both been loaded again, so it
    // works from the refreshed rows.
    applyActivePriceMap();
    auto summary = showPriceChangesSummary({MaterialPriceChange{materialPriceChangeLabel(material),
                                                                QStringLiteral("Venda"), before, after}},
                                           ScreenTexts::priceUpdated);
    auto guardedSummary = guarded(this, std::move(summary));
    co_await std::move(guardedSummary);
}

// Shows the final list of old and new prices, for single and bulk edits alike. An empty list gets
// a short message in place of an empty dialog, so callers may pass what they collected without
// checking it.
QCoro::Task<> MaterialsScreen::showPriceChangesSummary(QList<MaterialPriceChange> changes, QString title) {
    if (changes.isEmpty()) {
        QuarvFeedback::showInfoSnack(this, ScreenTexts::noPriceChanged);
        co_return;
    }
    const QColor blue = QColor::fromRgba(0xFF3B82F6);
    // Made without a parent and handed to the dialog through options.details. The layout makes
    // each card a child of this widget, so the cards share its lifetime.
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
    // The result is dropped because OK is the only action and nothing depends on it.
    co_await std::move(guardedShowing);
}

}  // namespace qv
