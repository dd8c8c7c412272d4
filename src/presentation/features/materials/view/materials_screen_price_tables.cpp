// The materials screen's saving of price tables: the editor of the active
// table, the new-table screen, the save both end in, and the reloads that
// follow a price change.
#include "presentation/features/materials/view/materials_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "domain/entities/price_table_save_result.h"
#include "domain/entities/price_tables_load_result.h"
#include "domain/permission_codes.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_materials.h"
#include "infrastructure/sales/sales_local_data_source_price_tables.h"
#include "presentation/features/materials/utils/materials_list_model.h"
#include "presentation/features/materials/state/price_table_rules.h"
#include "presentation/features/materials/view/price_table_screen.h"
#include "presentation/features/materials/widgets/price_table_color_dialog.h"
#include "presentation/features/materials/widgets/price_table_editor_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/price_table_color_preferences.h"

#include <QApplication>
#include <QBoxLayout>
#include <QListView>
#include <QPushButton>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <exception>

namespace qv {

namespace {

// Built on the first call and kept for the life of the program, so it does not depend on the order
// in which static objects are set up.
const Logger &priceTablesLog() {
    static const Logger logger(QStringLiteral("MaterialsScreen"));
    return logger;
}

void dropKeyboardFocus() {
    if (QWidget *focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
}

}  // namespace

// Builds the new-table and edit-table buttons in the given row. Every button also goes into
// m_priceTableActions, through which renderPriceTableActions later shows or hides them; a button
// missing from that list would ignore the permission.
void MaterialsScreen::addPriceTableActions(QBoxLayout *row, QWidget *parent, bool floating) {
    const auto add = [&](const QString &label, const QString &name, auto action) {
        auto *button = new QPushButton(label, parent);
        button->setObjectName(name);
        // The flag and the action are captured by value because the click comes long after this
        // function and its locals are gone.
        connect(button, &QPushButton::clicked, this, [this, floating, action] {
            dropKeyboardFocus();
            if (floating) {
                // The floating menu is closed and drawn again before the action runs, so the
                // dialog does not open with the menu still marked as open.
                m_menuOpen = false;
                render();
            }
            action();
        });
        row->addWidget(button);
        m_priceTableActions.append(button);
    };
    // Keeps the object names of the two sets apart, as in materialsEditTable and
    // materialsEditTableFloating.
    const QString suffix = floating ? QStringLiteral("Floating") : QString();
    add(PriceTableTexts::newTable, QStringLiteral("materialsNewTable") + suffix, [this] { openPriceTableCreator(); });
    add(PriceTableTexts::editTable, QStringLiteral("materialsEditTable") + suffix,
        [this] { spawn(editSelectedTable()); });
}

// This only governs what is visible. The creator, the editor and storePriceTable each check the
// same permission again when they run.
void MaterialsScreen::renderPriceTableActions() {
    const bool canPrice = allowed(permission::kMateriaisTabelaPrecos);
    for (QWidget *button : m_priceTableActions) {
        button->setVisible(canPrice);
    }
}

// A table without an entry and a table stored with no colour both give nullopt.
std::optional<QColor> MaterialsScreen::priceTableColor(const QString &table) const {
    return m_priceTableColors.value(table, std::nullopt);
}

// Data changes are announced only after the load has come through the guard; otherwise nothing is
// announced and this object is not touched again.
QCoro::Task<> MaterialsScreen::reloadMaterialsFromServer() {
    auto loading = load();
    auto guardedLoading = guarded(this, std::move(loading));
    const bool loaded = co_await std::move(guardedLoading);
    if (!loaded) {
        co_return;
    }
    announceDataChanged();
}

// The editor's way into storePriceTable. The map becomes a list in key order, and the final false
// is sendEvery, which saveNewPriceTable passes as true.
QCoro::Task<std::optional<QList<MaterialPriceChange>>> MaterialsScreen::savePriceTable(QString tableName,
                                                                                      QMap<QString, double> prices,
                                                                                      std::optional<QColor> color) {
    QList<QPair<QString, double>> given;
    given.reserve(prices.size());
    for (auto it = prices.cbegin(); it != prices.cend(); ++it) {
        given.append({it.key(), it.value()});
    }
    auto storing = storePriceTable(std::move(tableName), std::move(given), color, false);
    co_return co_await std::move(storing);
}

// Writes the prices one at a time, in order, and stops at the first that fails. The result is
// therefore the length of a written prefix: if the third of five fails, it is 2 and exactly
// changes 0 and 1 are stored. storePriceTable relies on this, so the writes must not be reordered
// or run side by side.
QCoro::Task<qsizetype> MaterialsScreen::persistDefaultTablePrices(QList<QPair<QString, double>> changes) {
    SalesLocalDataSource source;
    qsizetype written = 0;
    for (const auto &[key, price] : changes) {
        // Looked up afresh in each round, since the model's list may have changed during the
        // previous write. A key with no material ends the run just as a failed write does.
        const MaterialItem *found = priceTableItemForKey(m_model->materials(), key);
        if (!found) {
            co_return written;
        }
        const MaterialItem material = *found;
        auto writing = source.updateMaterialPrice({.code = material.code, .materialId = material.id, .name = material.name},
                                                  price, std::nullopt);
        auto guardedWriting = guarded(this, std::move(writing));
        const std::optional<bool> done = co_await std::move(guardedWriting);
        if (!done || !*done) {
            co_return written;
        }
        ++written;
    }
    co_return written;
}

// Puts the changes over the rows held locally and leaves the other rows as they are. Stored keys
// may carry outer spaces, so they are compared trimmed and the old spelling is removed first: a
// row " A1 " at 10 with a change of A1 to 12 ends as the single row A1 at 12. Change keys are
// compared as given.
void MaterialsScreen::mergePriceTableRows(const QString &table, const QList<QPair<QString, double>> &changes) {
    QMap<QString, double> rows = m_priceTableRows.value(table);
    for (const auto &[key, price] : changes) {
        QString matched;
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            if (it.key().trimmed() == key) {
                matched = it.key();
                break;
            }
        }
        if (!matched.isNull()) {
            rows.remove(matched);
        }
        rows.insert(key, price);
    }
    // Runs even when there are no changes, so a table saved without prices still gets an entry.
    m_priceTableRows.insert(table, rows);
}

// The save that both the editor and the creator end in. The service comes first, then the colour,
// then the local state, so a failed step leaves the later ones undone. nullopt means the save did
// not complete, and callers then show no success; an empty list means saved with nothing to
// compare; a filled list feeds the summary of changes.
QCoro::Task<std::optional<QList<MaterialPriceChange>>> MaterialsScreen::storePriceTable(
    QString tableName, QList<QPair<QString, double>> prices, std::optional<QColor> color, bool sendEvery) {
    if (!allowed(permission::kMateriaisTabelaPrecos)) {
        co_return std::nullopt;
    }
    try {
        const QList<MaterialItem> materials = m_model->materials();
        // Keys are trimmed and blank ones dropped before comparing. Should " A1 " and "A1" both be
        // present, the second wins, because the map is walked in key order and the space sorts
        // first.
        QMap<QString, double> previous;
        const QMap<QString, double> rows = m_priceTableRows.value(tableName);
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            const QString key = it.key().trimmed();
            if (!key.isEmpty()) {
                previous.insert(key, it.value());
            }
        }
        const QList<QPair<QString, double>> changes = priceTableChanges(materials, previous, prices, sendEvery);
        // Checked before anything is sent, so a single price above the sale price refuses the
        // whole save rather than leaving it half done.
        if (const std::optional<MaterialItem> above = firstChangeAboveSale(materials, changes)) {
            QuarvFeedback::showErrorSnack(this, above->name + QStringLiteral(": ") + PriceTableTexts::aboveSale);
            co_return std::nullopt;
        }

        // The default table's prices are written material by material and can stop midway. Any
        // other table goes out in one request, which either succeeds or fails as a whole for this
        // code.
        const bool defaultTable = isTabelaPrecoPadrao(tableName);
        if (defaultTable) {
            auto writing = persistDefaultTablePrices(changes);
            auto guardedWriting = guarded(this, std::move(writing));
            const std::optional<qsizetype> written = co_await std::move(guardedWriting);
            if (!written) {
                co_return std::nullopt;
            }
            if (*written < changes.size()) {
                // Nothing reached the service, so the local prices are still right and no reload
                // is needed.
                if (*written == 0) {
                    QuarvFeedback::showErrorSnack(this, PriceTableTexts::saveFailed);
                    co_return std::nullopt;
                }
                // Part of the prices are on the service: the screen shows
                // what it holds now, not the prices from before.
                QuarvFeedback::showErrorSnack(this, PriceTableTexts::partlySaved(*written, changes.size()));
                // Only the written prefix is patched: with 2 of 5 written, indexes 0 and 1. The
                // rest keep their old prices on the screen.
                for (qsizetype i = 0; i < *written; ++i) {
                    if (const MaterialItem *material = priceTableItemForKey(m_model->materials(), changes.at(i).first)) {
                        // Copied first, because the pointer leads into the materials that the
                        // patch is about to change.
                        const MaterialItem copy = *material;
                        patchLocalMaterialPrices(copy, changes.at(i).second, true);
                    }
                }
                m_list->viewport()->update();
                // The patched rows are repainted above so that they show while this runs.
                // Materials are reloaded before the price tables, and each step goes on only if
                // its guard lets it.
                auto reloading = reloadMaterialsFromServer();
                auto guardedReloading = guarded(this, std::move(reloading));
                const bool reloaded = co_await std::move(guardedReloading);
                if (!reloaded) {
                    co_return std::nullopt;
                }
                auto tables = loadPriceTables();
                auto guardedTables = guarded(this, std::move(tables));
                const bool tablesLoaded = co_await std::move(guardedTables);
                if (tablesLoaded) {
                    m_list->viewport()->update();
                }
                // A partial save still counts as not completed, so the caller adds no success
                // message to the error already shown.
                co_return std::nullopt;
            }
        } else if (!changes.isEmpty()) {
            // Entered only when there is something to send. Without changes no request is made,
            // yet the colour and the local state below are still handled, so changing only a
            // table's colour works.
            QMap<QString, double> outgoing;
            for (const auto &[key, price] : changes) {
                outgoing.insert(key, price);
            }
            // A known id goes along with the name; a table with no recorded id is sent with none.
            const auto knownId = m_priceTableIds.constFind(tableName);
            const std::optional<qint64> tableId =
                knownId != m_priceTableIds.cend() ? std::optional<qint64>(*knownId) : std::nullopt;
            SalesLocalDataSource source;
            auto sending = source.upsertPriceTable(tableName, outgoing, false, tableId);
            auto guardedSending = guarded(this, std::move(sending));
            const std::optional<PriceTableSaveResult> saved = co_await std::move(guardedSending);
            if (!saved) {
                co_return std::nullopt;
            }
            if (!saved->success) {
                QuarvFeedback::showErrorSnack(this, PriceTableTexts::saveFailed);
                co_return std::nullopt;
            }
            // The id is remembered so that the next save of this name sends it. A missing, zero or
            // negative id leaves the recorded one alone.
            if (saved->tableId && *saved->tableId > 0) {
                m_priceTableIds.insert(tableName, *saved->tableId);
            }
        }

        // Without a colour the stored one stays untouched, so "no change" and "take it away" are
        // different inputs.
        if (color) {
            // A transparent colour takes the table's colour away.
            if (isUsableColor(color)) {
                auto storingColor = PriceTableColorPreferences::setColor(tableName, *color);
                auto guardedColor = guarded(this, std::move(storingColor));
                const bool colorStored = co_await std::move(guardedColor);
                if (!colorStored) {
                    co_return std::nullopt;
                }
            } else {
                auto removingColor = PriceTableColorPreferences::removeColor(tableName);
                auto guardedColor = guarded(this, std::move(removingColor));
                const bool colorStored = co_await std::move(guardedColor);
                if (!colorStored) {
                    co_return std::nullopt;
                }
            }
        }

        // Reached only once the service and the colour store are done. Nothing below suspends, so
        // rows, names, selection and colours change together and no other task sees them half
        // updated.
        mergePriceTableRows(tableName, changes);
        if (defaultTable) {
            for (const auto &[key, price] : changes) {
                if (const MaterialItem *material = priceTableItemForKey(m_model->materials(), key)) {
                    const MaterialItem copy = *material;
                    patchLocalMaterialPrices(copy, price, true);
                }
            }
        }
        if (!m_priceTableNames.contains(tableName)) {
            m_priceTableNames.append(tableName);
        }
        // The saved table becomes the active one. This and the merged rows must be in place before
        // the active price map is applied and the tables are drawn.
        m_selectedPriceTable = tableName;
        if (color) {
            m_priceTableColors.insert(tableName, usableColorOrNone(color));
        }
        applyActivePriceMap();
        renderPriceTables();
        m_list->viewport()->update();

        announceDataChanged();
        // With no earlier prices there is nothing to compare, as for a new table. The empty list
        // makes the callers show a short success message instead of a summary.
        if (previous.isEmpty()) {
            co_return QList<MaterialPriceChange>{};
        }
        // The summary tells what was sent; a price not sent is unchanged.
        QMap<QString, double> next;
        for (const auto &[key, price] : changes) {
            next.insert(key.trimmed(), price);
        }
        co_return diffPurchasePriceMap(m_model->materials(), next, previous);
    } catch (const std::exception &error) {
        priceTablesLog().warning(QStringLiteral("MaterialsScreen: falha ao salvar tabela na API: ") +
                                 QString::fromUtf8(error.what()));
    }
    // Reached only after an exception, since every path through the try block returns by itself.
    QuarvFeedback::showErrorSnack(this, PriceTableTexts::saveFailed);
    co_return std::nullopt;
}

// Runs one editing session from opening the editor to reporting the result. The open flag is set
// before the first suspension, so a second click during the short wait finds it set and returns.
QCoro::Task<> MaterialsScreen::editSelectedTable() {
    if (m_priceTableEditorOpen || !allowed(permission::kMateriaisTabelaPrecos)) {
        co_return;
    }
    m_priceTableEditorOpen = true;
    const QPointer<MaterialsScreen> self(this);
    try {
        dropKeyboardFocus();
        // Hands control to the event loop for 80 ms between dropping the focus and opening the
        // editor. This wait does not go through guarded, so the screen may be gone afterwards and
        // self must be checked before any member is read.
        auto waiting = QCoro::sleepFor(std::chrono::milliseconds(80));
        co_await std::move(waiting);
        if (!self) {
            co_return;
        }
        // Read once and kept, so the prices are saved to the table that was opened even if the
        // selection changes during editing.
        const QString table = m_selectedPriceTable;
        QMap<QString, double> starting;
        const QMap<QString, double> rows = m_priceTableRows.value(table);
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            if (!it.key().isEmpty()) {
                starting.insert(it.key(), it.value());
            }
        }
        const std::optional<QColor> color = priceTableColor(table);
        auto editing = openPriceTableEditor(this, m_model->materials(), color, starting, table);
        auto guardedEditing = guarded(this, std::move(editing));
        // The outer layer is the guard's and the inner one the editor's: an empty inner value
        // means there is no edit to save, and only the open flag is cleared.
        const std::optional<std::optional<PriceTableEditResult>> edited = co_await std::move(guardedEditing);
        if (!edited) {
            co_return;
        }
        if (*edited) {
            std::optional<QColor> chosen = (*edited)->color;
            // storePriceTable reads a missing colour as "leave it", so a removal has to be passed
            // on as a transparent one. A green table that comes back without a colour is sent as
            // transparent; a table that had none stays at nullopt.
            if (!chosen && isUsableColor(color)) {
                // The colour was taken away in the editor.
                chosen = QColor(Qt::transparent);
            }
            auto saving = savePriceTable(table, (*edited)->prices, chosen);
            auto guardedSaving = guarded(this, std::move(saving));
            const std::optional<std::optional<QList<MaterialPriceChange>>> saved = co_await std::move(guardedSaving);
            if (!saved) {
                co_return;
            }
            // An empty value here needs no message, because storePriceTable reports its own
            // failures.
            if (*saved) {
                if ((*saved)->isEmpty()) {
                    QuarvFeedback::showSuccessSnack(this, PriceTableTexts::updated(table));
                } else {
                    // Spawned rather than awaited, so the editor can be opened again without
                    // waiting for the summary to close.
                    spawn(showPriceChangesSummary(**saved, PriceTableTexts::updatedTitle(table)));
                }
            }
        }
    } catch (...) {
        // The exception may arrive after the screen is gone, so the flag is cleared only if it
        // still exists. The exception then goes on to whoever runs the task.
        if (self) {
            m_priceTableEditorOpen = false;
        }
        throw;
    }
    if (self) {
        m_priceTableEditorOpen = false;
    }
}

// Tells the creator whether the table was saved: false covers both a stopped guard and a save that
// did not complete. The name is copied into the call rather than moved because the messages below
// still need it.
QCoro::Task<bool> MaterialsScreen::saveNewPriceTable(QString name, QList<QPair<QString, double>> prices,
                                                    std::optional<QColor> color) {
    auto storing = storePriceTable(name, std::move(prices), color, true);
    auto guardedStoring = guarded(this, std::move(storing));
    const std::optional<std::optional<QList<MaterialPriceChange>>> saved = co_await std::move(guardedStoring);
    if (!saved || !*saved) {
        co_return false;
    }
    if ((*saved)->isEmpty()) {
        QuarvFeedback::showSuccessSnack(this, PriceTableTexts::saved(name));
    } else {
        spawn(showPriceChangesSummary(**saved, PriceTableTexts::savedTitle(name)));
    }
    co_return true;
}

// The creator works on the materials and table names as they are at this moment, so it is not
// opened before any materials are loaded.
void MaterialsScreen::openPriceTableCreator() {
    if (!allowed(permission::kMateriaisTabelaPrecos)) {
        return;
    }
    if (m_model->materials().isEmpty()) {
        QuarvFeedback::showInfoSnack(this, PriceTableTexts::loadMaterialsFirst);
        return;
    }
    const QPointer<MaterialsScreen> self(this);
    auto *creator = new PriceTableScreen(
        m_model->materials(), m_priceTableNames,
        [self](QString name, QList<QPair<QString, double>> prices, std::optional<QColor> color) {
            if (!self) {
                // The creator may call back after this screen is gone; it then gets a task that
                // finishes with false. The inner lambda captures nothing, so its coroutine does
                // not depend on the temporary lambda object.
                return QCoro::Task<bool>([]() -> QCoro::Task<bool> { co_return false; }());
            }
            return self->saveNewPriceTable(std::move(name), std::move(prices), color);
        });
    creator->setMaximumSize(980, 760);
    creator->resize(980, 760);
    QuarvRouteOptions options;
    // A click outside must not throw away a table being typed in; leaving goes through the creator
    // itself.
    options.barrierDismissible = false;
    options.insets = QMargins(24, 24, 24, 24);
    // The route is started before the lookup below, because enclosing can find it only once the
    // creator sits inside it.
    auto showing = showQuarvDialogRoute(this, creator, options);
    if (QuarvDialogRoute *route = QuarvDialogRoute::enclosing(creator)) {
        const QPointer<PriceTableScreen> held(creator);
        // The filter answers false to every leave request and passes it to handleClose, so the
        // creator decides what closing means. The QPointer covers a request that comes after the
        // creator is deleted.
        route->setLeaveRequestFilter(creator, [held] {
            if (held) {
                spawn(held->handleClose());
            }
            return false;
        });
    }
    spawn(std::move(showing));
}

}  // namespace qv
