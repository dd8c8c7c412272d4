// The materials screen's bulk price editing: the sale-price list, the default
// table's prices of one material and a named table's price of one material.
// The screen's prices change only after the service confirmed a write.
#include "presentation/features/materials/view/materials_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core_ui/theme/app_colors.h"
#include "domain/entities/price_tables_load_result.h"
#include "domain/permission_codes.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_materials.h"
#include "presentation/features/materials/utils/materials_list_model.h"
#include "presentation/features/materials/state/material_bulk_price_rules.h"
#include "presentation/features/materials/state/material_price_rules.h"
#include "presentation/features/materials/state/price_table_rules.h"
#include "presentation/features/materials/widgets/material_bulk_price_dialogs.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <QApplication>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace qv {

namespace {

using BulkTexts = MaterialBulkPriceTexts;

}  // namespace

// Tells single from double taps on a material and runs the price edits that follow. A single tap
// opens the details once the double-click interval has passed; a double tap goes to the default
// table's dialog or to the selected table's own one. The edits share one order: read the starting
// prices, ask, write through the data source, reload, then show a summary of old and new values.
// The starting prices must be taken before the dialog, as the reload replaces the list they come
// from. m_tapTimer and m_tapped hold the state between two taps.
void MaterialsScreen::tapMaterial(const MaterialItem &material) {
    if (!m_tapTimer) {
        m_tapTimer = new QTimer(this);
        m_tapTimer->setSingleShot(true);
        connect(m_tapTimer, &QTimer::timeout, this, [this] {
            // The stored tap is emptied in the same step that reads it, so it cannot be used again
            // by a later tap.
            if (const std::optional<MaterialItem> tapped = std::exchange(m_tapped, std::nullopt)) {
                showMaterialDetails(*tapped);
            }
        });
    }
    // A second tap counts only while the timer runs and only on the same material. Tapping A and
    // then quickly B makes B a new first tap: it replaces A, the timer starts again and only B's
    // details open.
    const bool second = m_tapTimer->isActive() && m_tapped &&
                        MaterialsListModel::pictureKey(*m_tapped) == MaterialsListModel::pictureKey(material);
    if (second) {
        m_tapTimer->stop();
        m_tapped.reset();
        handleDoubleTap(material);
        return;
    }
    m_tapped = material;
    // Starting a running timer restarts it, so the full interval is counted from the latest tap.
    m_tapTimer->start(QApplication::doubleClickInterval());
}

// The selected table picks the dialog: the default table edits the material's purchase and sale
// price together, a named table edits its own price for the material.
void MaterialsScreen::handleDoubleTap(const MaterialItem &material) {
    if (!allowed(permission::kMateriaisTabelaPrecos)) {
        return;
    }
    if (isTabelaPrecoPadrao(m_selectedPriceTable)) {
        spawn(showAlterPricesDialog(material));
    } else {
        spawn(editCustomTablePrice(material));
    }
}

// Edits many sale prices in one list and writes those that changed. The sorted list stays fixed
// for the whole run because the dialog returns bare numbers that are matched to the materials by
// position.
QCoro::Task<> MaterialsScreen::openEditSaleFromMaterials() {
    if (!allowed(permission::kMateriaisTabelaPrecos)) {
        co_return;
    }
    QList<MaterialItem> shown = m_model->visibleMaterials();
    // When the filter shows nothing, the whole catalogue is offered instead. The message appears
    // only if that is empty too.
    if (shown.isEmpty()) {
        shown = m_model->materials();
    }
    if (shown.isEmpty()) {
        QuarvFeedback::showInfoSnack(this, BulkTexts::saleListEmpty);
        co_return;
    }
    const QList<MaterialItem> sorted = sortedForSaleList(std::move(shown));
    QList<SaleListRow> rows;
    rows.reserve(sorted.size());
    for (const MaterialItem &material : sorted) {
        rows.append({material, purchasePriceFor(material), saleListPriceText(material.salePrice)});
    }

    if (QWidget *focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    // Gives the event loop 50 milliseconds after the focus was cleared before the dialog opens.
    QCoro::Task<> settling = QCoro::sleepFor(std::chrono::milliseconds(50));
    auto guardedSettling = guarded(this, std::move(settling));
    const bool settled = co_await std::move(guardedSettling);
    if (!settled) {
        co_return;
    }
    auto asking = showMaterialSaleListDialog(this, rows);
    auto guardedAsking = guarded(this, std::move(asking));
    const std::optional<std::optional<QList<double>>> typed = co_await std::move(guardedAsking);
    // The count must agree, since prices are read by index below. A shorter list would be read
    // past its end, and any other length would leave the pairing unclear.
    if (!typed || !*typed || (*typed)->size() != sorted.size()) {
        co_return;
    }
    const QList<double> prices = **typed;

    // One write at a time, in the list's order; a failure does not stop the rest.
    QList<MaterialPriceChange> attempted;
    // The two lists give the outcome: attempted takes each changed price before its write,
    // succeeded only the confirmed ones. With three changes and one refusal they hold 3 and 2.
    QList<MaterialPriceChange> succeeded;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const MaterialItem &material = sorted.at(i);
        const double price = prices.at(i);
        // An unchanged row is neither sent nor counted, so it cannot show up as a failure.
        if (!materialPricesDiffer(price, material.salePrice)) {
            continue;
        }
        const MaterialPriceChange change{materialPriceChangeLabel(material), QStringLiteral("Venda"),
                                         material.salePrice, price};
        attempted.append(change);
        SalesLocalDataSource source;
        auto writing = source.updateMaterialPrice(
            {.code = material.code, .materialId = material.id, .name = material.name}, std::nullopt, price);
        auto guardedWriting = guarded(this, std::move(writing));
        const std::optional<bool> written = co_await std::move(guardedWriting);
        // Ends the whole run, not just this row. Prices confirmed earlier stay written, but no
        // reload or summary follows.
        if (!written) {
            co_return;
        }
        if (*written) {
            succeeded.append(change);
        }
    }
    if (attempted.isEmpty()) {
        QuarvFeedback::showInfoSnack(this, BulkTexts::saleListUnchanged);
        co_return;
    }
    // One reload serves all the writes, and none is made when every write failed.
    if (!succeeded.isEmpty()) {
        // The operation window and the orders list take the new prices too.
        auto reloading = reloadMaterialsFromServer();
        auto guardedReloading = guarded(this, std::move(reloading));
        const bool reloaded = co_await std::move(guardedReloading);
        if (!reloaded) {
            co_return;
        }
    }
    const qsizetype failures = attempted.size() - succeeded.size();
    // Failures are reported first, and the summary then lists only what was written. If nothing
    // was written, the message stands alone.
    if (failures > 0) {
        QuarvFeedback::showErrorSnack(this, BulkTexts::saleListPartial(succeeded.size(), failures));
        if (succeeded.isEmpty()) {
            co_return;
        }
        auto summary = showPriceChangesSummary(succeeded, BulkTexts::saleListPartialTitle);
        auto guardedSummary = guarded(this, std::move(summary));
        co_await std::move(guardedSummary);
        co_return;
    }
    // With no failures both lists hold the same changes, so attempted can be shown as done.
    auto summary = showPriceChangesSummary(attempted, BulkTexts::saleListDoneTitle);
    auto guardedSummary = guarded(this, std::move(summary));
    co_await std::move(guardedSummary);
}

QCoro::Task<> MaterialsScreen::showAlterPricesDialog(MaterialItem given) {
    if (!allowed(permission::kMateriaisTabelaPrecos)) {
        co_return;
    }
    const MaterialItem material = resolveMaterialItem(given);
    const double startPurchase = purchasePriceFor(material);
    const double startSale = material.salePrice;
    auto asking = showMaterialAlterPricesDialog(this, material, startPurchase, startSale);
    auto guardedAsking = guarded(this, std::move(asking));
    const std::optional<std::optional<MaterialAlteredPrices>> typed = co_await std::move(guardedAsking);
    if (!typed || !*typed) {
        co_return;
    }
    const MaterialAlteredPrices prices = **typed;
    // Checked before anything is sent, so a refused pair leaves the service and the screen as they
    // were.
    if (purchaseAboveSale(prices.purchase, prices.sale)) {
        QuarvFeedback::showErrorSnack(this, BulkTexts::purchaseAboveSale);
        co_return;
    }
    // Both prices go out, changed or not.
    SalesLocalDataSource source;
    auto writing = source.updateMaterialPrice({.code = material.code, .materialId = material.id, .name = material.name},
                                              prices.purchase, prices.sale);
    auto guardedWriting = guarded(this, std::move(writing));
    const std::optional<bool> written = co_await std::move(guardedWriting);
    if (!written) {
        co_return;
    }
    if (!*written) {
        QuarvFeedback::showErrorSnack(this, BulkTexts::alterFailed);
        co_return;
    }
    // Shows the confirmed prices while the two loads below are still running.
    patchLocalMaterialPrices(material, prices.purchase, true, prices.sale);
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
    applyActivePriceMap();
    // A reload the service did not answer leaves the written prices shown.
    patchLocalMaterialPrices(material, prices.purchase, true, prices.sale);

    // Compared with the prices from before the dialog, not with the reloaded ones. A purchase
    // price kept at 10 and a sale price going from 15 to 18 give a single "Venda" entry. If
    // neither moved, the empty list leads to the summary's no-change message.
    QList<MaterialPriceChange> changes;
    const QString label = materialPriceChangeLabel(material);
    if (materialPricesDiffer(prices.purchase, startPurchase)) {
        changes.append({label, QStringLiteral("Compra"), startPurchase, prices.purchase});
    }
    if (materialPricesDiffer(prices.sale, startSale)) {
        changes.append({label, QStringLiteral("Venda"), startSale, prices.sale});
    }
    // The reload above already had the operation window read its prices again.
    auto summary = showPriceChangesSummary(changes, BulkTexts::alterDoneTitle);
    auto guardedSummary = guarded(this, std::move(summary));
    co_await std::move(guardedSummary);
}

QCoro::Task<> MaterialsScreen::editCustomTablePrice(MaterialItem given) {
    if (!allowed(permission::kMateriaisTabelaPrecos)) {
        co_return;
    }
    const MaterialItem material = resolveMaterialItem(given);
    // Copied before the first wait, so the rows read later and the save both belong to the table
    // the dialog was opened for, even if the selection changes meanwhile.
    const QString table = m_selectedPriceTable;
    const double start = purchasePriceFor(material);
    const double sale = material.salePrice;
    const QColor accent = tablePriceAccent(priceTableColor(table), AppColors::current());
    auto asking = showMaterialTablePriceDialog(this, material, PriceTableTexts::purchaseTitle(table), start, sale, accent);
    auto guardedAsking = guarded(this, std::move(asking));
    const std::optional<std::optional<MaterialTablePriceChoice>> chosen = co_await std::move(guardedAsking);
    if (!chosen || !*chosen) {
        co_return;
    }
    // The user chose to edit the catalogue's sale price instead. That dialog takes over and
    // nothing is saved to this table.
    if ((*chosen)->editCatalogueSale) {
        spawn(editDatabasePrice(material));
        co_return;
    }
    const double price = (*chosen)->price;
    if (purchaseAboveSale(price, sale)) {
        QuarvFeedback::showErrorSnack(this, PriceTableTexts::aboveSale);
        co_return;
    }
    // The whole table goes to the save, which sends only what changed.
    QMap<QString, double> prices;
    // A table with no loaded rows gives an empty map here, so the save then holds just this one
    // material.
    const QMap<QString, double> rows = m_priceTableRows.value(table);
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        if (!it.key().isEmpty()) {
            prices.insert(it.key(), it.value());
        }
    }
    // Comes after the copy so that it overrides the old row: rows A 5 and B 7 with a new price of
    // 6 for key A become A 6 and B 7.
    prices.insert(materialPriceKey(material), price);
    auto saving = savePriceTable(table, prices);
    auto guardedSaving = guarded(this, std::move(saving));
    const std::optional<std::optional<QList<MaterialPriceChange>>> saved = co_await std::move(guardedSaving);
    if (!saved) {
        co_return;
    }
    // Three outcomes are kept apart: no result from guarded ended the method above, an empty inner
    // optional is a failed save, and a list, even an empty one, is a good save.
    if (*saved) {
        // The table's price only: the material's own purchase price stays.
        patchLocalMaterialPrices(material, price, false);
    }
    // Runs after a failed save too, so the screen shows the service's prices before the error
    // message appears.
    auto reloading = reloadMaterialsFromServer();
    auto guardedReloading = guarded(this, std::move(reloading));
    const bool reloaded = co_await std::move(guardedReloading);
    if (!reloaded) {
        co_return;
    }
    applyActivePriceMap();
    // Repeated because the reload and the price map may have put an older price back over the
    // confirmed one.
    if (*saved) {
        patchLocalMaterialPrices(material, price, false);
    }
    render();
    if (!*saved) {
        QuarvFeedback::showErrorSnack(this, BulkTexts::tableFailed);
        co_return;
    }
    QList<MaterialPriceChange> changes = **saved;
    const QString label = materialPriceChangeLabel(material);
    // The save's own list may already name this material. Its entry is added in front only when
    // the price really moved and no "Compra" entry carries the same label, so the summary does not
    // show it twice.
    const bool listed = std::any_of(changes.cbegin(), changes.cend(), [&label](const MaterialPriceChange &change) {
        return change.kind == QLatin1String("Compra") && change.label == label;
    });
    if (materialPricesDiffer(price, start) && !listed) {
        changes.prepend({label, QStringLiteral("Compra"), start, price});
    }
    auto summary = showPriceChangesSummary(changes, BulkTexts::tableDoneTitle);
    auto guardedSummary = guarded(this, std::move(summary));
    co_await std::move(guardedSummary);
}

}  // namespace qv
