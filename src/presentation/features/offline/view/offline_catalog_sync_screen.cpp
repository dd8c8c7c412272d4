/*
 * Shows the suppliers and materials still pending in the local database as cards, each of which
 * can be uploaded or discarded. A click spawns a task that goes through runCardAction, which keeps
 * the card disabled while the work runs. An upload searches the server for similar records first,
 * then links to one or creates a new one, asking the user where the choice is theirs. The outcome
 * goes through message(), and reload() reads both lists again. The view has no incremental update:
 * render() rebuilds the whole list from the members, so state must be changed before it is called.
 */
#include "presentation/features/offline/view/offline_catalog_sync_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/utils/user_facing_error.h"
#include "offline/storage/offline_database.h"
#include "presentation/features/materials/widgets/material_category_picker_dialog.h"
#include "presentation/features/offline/widgets/offline_catalog_resolve_dialog.h"
#include "presentation/features/offline/utils/offline_theme.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"
#include "presentation/widgets/layout_helpers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

using SyncTexts = OfflineCatalogSyncTexts;

const QString kDot = QStringLiteral(" · ");

// The font needs a size in points: pointSizeF() gives -1 for a font sized in pixels.
QLabel *syncScreenHeading(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() + 2);
    label->setFont(font);
    return label;
}

// What an action's failure shows: the upload's own message as it is, anything
// else as its user text.
QString syncScreenFailureText(const std::exception_ptr &error) {
    // Rethrowing is how the type held by the pointer is found out. The pointer must not be null,
    // so this is called with std::current_exception() from inside a handler. The specific handler
    // has to stand before the catch-all.
    try {
        std::rethrow_exception(error);
    } catch (const OfflineCatalogEntitySyncException &e) {
        return e.message();
    } catch (...) {
        return userFacingError(std::current_exception());
    }
}

}  // namespace

// Joins the parts with a dot. A missing or blank document is left out altogether, so the text
// never begins with a separator; with document " 123 " and id 7 the parts are "123", the local id
// label with 7, and the offline label.
QString offlineSupplierCardSubtitle(const OfflineSupplierRow &row) {
    QStringList parts;
    const QString document = row.document.value_or(QString()).trimmed();
    if (!document.isEmpty()) {
        parts.append(document);
    }
    parts.append(SyncTexts::localId + QString::number(row.id));
    parts.append(SyncTexts::offline);
    return parts.join(kDot);
}

QString offlineMaterialCardSubtitle(const OfflineMaterialRow &row) {
    QStringList parts{row.unit};
    // hasCategory() guards the dereference below; a material without a category goes straight from
    // its unit to the local id.
    if (row.hasCategory()) {
        parts.append(row.category->trimmed());
    }
    parts.append(SyncTexts::localId + QString::number(row.materialId));
    parts.append(SyncTexts::offline);
    return parts.join(kDot);
}

OfflineCatalogSyncScreen::OfflineCatalogSyncScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("offlineCatalogSyncScreen"));
    // The theme goes on before the children are made, so they are created under a styled screen.
    OfflineTheme::apply(this);
    ScreenPageFrame frame(this);
    m_bar = frame.addTitleBar({.title = SyncTexts::title,
                               .objectName = QStringLiteral("offlineCatalogSyncBar"),
                               .backToolTip = SyncTexts::back,
                               .backObjectName = QStringLiteral("offlineCatalogSyncBack")});
    m_bar->popPageOrCloseOnBack(this);
    m_refresh = m_bar->addTrailingAction(QuarvIcon(QuarvGlyph::refresh).toQIcon(22, Qt::white), SyncTexts::refresh, QStringLiteral("offlineCatalogSyncRefresh"));
    connect(m_refresh, &QToolButton::clicked, this, [this] { spawn(reloadQuietly()); });

    // The order of the two pages matters: setLoading() picks them by index, 0 for the busy page
    // and 1 for the list.
    m_body = new QStackedWidget(this);
    auto *progress = centredBusyPage(m_body);
    m_body->addWidget(progress);
    m_scroll = ScreenPageFrame::newScrollArea({.objectName = QStringLiteral("offlineCatalogSyncList")}, m_body);
    m_body->addWidget(m_scroll);
    frame.pageLayout()->addWidget(m_body, 1);

    // setLoading() uses both the refresh button and the stack, so it can run only once they exist.
    // The first render draws the empty lists, which the reload then replaces.
    setLoading(true);
    render();
    spawn(reloadQuietly());
}

// Emitted from the destructor, while this class's members still exist. A receiver must not keep or
// use the screen after its slot returns.
OfflineCatalogSyncScreen::~OfflineCatalogSyncScreen() { Q_EMIT closed(); }

void OfflineCatalogSyncScreen::setLoading(bool loading) {
    m_loading = loading;
    m_refresh->setEnabled(!loading);
    m_body->setCurrentIndex(loading ? 0 : 1);
}

// Reads both pending lists and redraws, then passes a failure on to whoever awaits it. Callers
// choose between reporting it and reloadQuietly(), which drops it.
QCoro::Task<> OfflineCatalogSyncScreen::reload() {
    setLoading(true);
    // The reads are local and quick; a failed one keeps what its list held.
    std::exception_ptr failure;
    // When the first read throws, the second is not tried and both lists stay as they were; when
    // only the second throws, the suppliers are already the new ones. The failure is held back so
    // that the busy page is removed and the list redrawn in either case.
    try {
        m_suppliers = OfflineDatabase::instance().listPendingSuppliers();
        m_materials = OfflineDatabase::instance().listPendingMaterials();
    } catch (...) {
        failure = std::current_exception();
    }
    setLoading(false);
    render();
    if (failure) {
        std::rethrow_exception(failure);
    }
    // Makes this function a coroutine although it awaits nothing, so the exception above is stored
    // in the task and reaches the caller at its co_await.
    co_return;
}

QCoro::Task<> OfflineCatalogSyncScreen::reloadQuietly() {
    try {
        auto reloading = guarded(this, reload());
        co_await std::move(reloading);
    } catch (...) {
        // Opening, refreshing and the end of a discard show nothing for it.
    }
}

// Keeps the text as well as showing it: the snack goes away, while the note that render() puts
// above the lists stays until another message replaces it.
void OfflineCatalogSyncScreen::message(const QString &text) {
    m_lastMessage = text;
    render();
    QuarvFeedback::showInfoSnack(this, text);
}

// Runs one action at a time for a key. A second call for a busy key returns at once, without an
// error and without running its action; cards with other keys are not held up.
QCoro::Task<> OfflineCatalogSyncScreen::runCardAction(QString key, std::function<QCoro::Task<>()> action) {
    // Tasks start when made: the card is marked before its action begins.
    if (m_busy.contains(key)) {
        co_return;
    }
    m_busy.insert(key);
    render();
    // The screen may be deleted while the action is awaited. The key and the failure live in the
    // coroutine's frame and stay usable, but members may be touched afterwards only if this
    // pointer is still set.
    const QPointer<OfflineCatalogSyncScreen> alive(this);
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        // Caught so that the key is taken out after a failure too; otherwise the card would stay
        // disabled for as long as the screen lives.
        failure = std::current_exception();
    }
    if (alive) {
        m_busy.remove(key);
        render();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// The row is taken by value because marking the card busy rebuilds the list, which replaces the
// card whose click handler holds the original. The key is the one discardMaterial() uses, so an
// upload and a discard of the same material cannot overlap.
QCoro::Task<> OfflineCatalogSyncScreen::resolveMaterial(OfflineMaterialRow row) {
    auto running = runCardAction(materialKey(row.materialId), [this, row] { return uploadMaterial(row); });
    co_await std::move(running);
}

QCoro::Task<> OfflineCatalogSyncScreen::resolveSupplier(OfflineSupplierRow row) {
    auto running = runCardAction(supplierKey(row.id), [this, row] { return uploadSupplier(row); });
    co_await std::move(running);
}

// Uploads one material in steps: a category if it has none, the search for matches, then a link or
// a push, and at last the reload. Closing a dialog without an answer ends the upload without a
// message.
QCoro::Task<> OfflineCatalogSyncScreen::uploadMaterial(OfflineMaterialRow row) {
    if (!row.hasCategory()) {
        // The wait can end after the screen is gone. An empty outer result says so, and the method
        // must then return before it touches a member again; the inner value tells whether the
        // user picked something.
        auto picking = guarded(this, showMaterialCategoryPickerDialog(this));
        const auto picked = co_await std::move(picking);
        if (!picked || !*picked) {
            co_return;  // gone, or cancelled: nothing changes
        }
        const QString stored = (*picked)->storedValue();
        try {
            // The category is written to the local database before the server is asked for
            // anything; if that write fails, the upload ends here with a message.
            OfflineDatabase::instance().updateMaterialCategory(stored, row.materialId);
        } catch (...) {
            message(syncScreenFailureText(std::current_exception()));
            co_return;
        }
        // The search and the push below are given this copy, not the stored record, so it needs
        // the new category as well.
        row.category = stored;
    }
    const QString subject = row.code + QStringLiteral(" — ") + row.name;
    // Filled by the handler below and used after the try block, because co_await is not allowed
    // inside a catch handler.
    std::optional<QList<QJsonObject>> conflict;
    try {
        auto finding = guarded(this, m_entities.findOnlineMaterialMatches(row));
        const std::optional<OfflineCatalogMatchResult> match = co_await std::move(finding);
        if (!match) {
            co_return;
        }
        // Similar names, and a code whose name differs, are the user's to decide.
        if (match->found && !match->candidates.isEmpty() && !match->linksByItself()) {
            auto asking = guarded(this, showOfflineCatalogResolveDialog(this, subject, match->matchType.value_or(QString()),
                                                                         match->candidates,
                                                                         QStringLiteral("Material parecido online")));
            const auto answer = co_await std::move(asking);
            if (!answer || !*answer) {
                co_return;
            }
            if ((*answer)->linkToId) {
                // Linking is a plain call with no wait, so no check for a closed screen follows
                // it. An id of 12 is shown as "#12.".
                const qint64 id = m_entities.linkMaterialToExisting(row, *(*answer)->linkToId);
                message(QStringLiteral("Material vinculado ao cadastro online #") + QString::number(id) +
                        QStringLiteral("."));
            } else {
                // The user has seen the candidates and asked for a new record, which the second
                // argument, true, passes on.
                auto pushing = guarded(this, m_entities.pushMaterialToServer(row, true));
                const std::optional<qint64> pushed = co_await std::move(pushing);
                if (!pushed) {
                    co_return;
                }
                message(QStringLiteral("Material criado no servidor."));
            }
        } else {
            // Reached when nothing was found, when there are no candidates, or when the match
            // links by itself. The outcome may therefore be a new record or a link, and the
            // message names both.
            auto pushing = guarded(this, m_entities.pushMaterialToServer(row));
            const std::optional<qint64> pushed = co_await std::move(pushing);
            if (!pushed) {
                co_return;
            }
            message(QStringLiteral("Material sincronizado (criado ou vinculado)."));
        }
        // Awaits reload() and not the quiet form, so a failed read ends in the handlers below and
        // its text replaces the success message.
        auto reloading = guarded(this, reload());
        co_await std::move(reloading);
    } catch (const OfflineCatalogEntitySyncException &e) {
        // Without candidates there is nothing to choose from, so the exception's own message is
        // shown; with them the choice goes to the user after the try block.
        if (e.candidates.isEmpty()) {
            message(e.message());
        } else {
            conflict = e.candidates;
        }
    } catch (...) {
        message(syncScreenFailureText(std::current_exception()));
    }
    if (conflict) {
        // The upload met similar records the first search had not returned.
        auto resolving = guarded(this, resolveMaterialConflict(row, *conflict));
        co_await std::move(resolving);
    }
}

// Second and last question for a material whose push was refused with candidates. Choosing to
// create pushes with true, and any further failure, another conflict included, becomes a message
// and not a new dialog.
QCoro::Task<> OfflineCatalogSyncScreen::resolveMaterialConflict(OfflineMaterialRow row, QList<QJsonObject> candidates) {
    // Asked outside the try block: a failure of the dialog itself is not turned into a message
    // here but passes up through uploadMaterial() to runCardAction().
    auto asking = guarded(this, showOfflineCatalogResolveDialog(this, row.code + QStringLiteral(" — ") + row.name, QStringLiteral("conflito"),
                                                                 candidates, QStringLiteral("Conflito ao sincronizar material")));
    const auto answer = co_await std::move(asking);
    if (!answer || !*answer) {
        co_return;
    }
    // From here a failure of the link, the creation or the reload becomes the message.
    try {
        if ((*answer)->linkToId) {
            m_entities.linkMaterialToExisting(row, *(*answer)->linkToId);
            message(QStringLiteral("Material vinculado."));
        } else {
            auto pushing = guarded(this, m_entities.pushMaterialToServer(row, true));
            const std::optional<qint64> pushed = co_await std::move(pushing);
            if (!pushed) {
                co_return;
            }
            message(QStringLiteral("Material criado no servidor."));
        }
        auto reloading = guarded(this, reload());
        co_await std::move(reloading);
    } catch (...) {
        message(userFacingError(std::current_exception()));
    }
}

// Follows the same path as uploadMaterial() with two differences: there is no category to ask for,
// and linksByItself() is not consulted, so candidates found by the search always lead to the
// dialog.
QCoro::Task<> OfflineCatalogSyncScreen::uploadSupplier(OfflineSupplierRow row) {
    std::optional<QList<QJsonObject>> conflict;
    try {
        auto finding = guarded(this, m_entities.findOnlineSupplierMatches(row));
        const std::optional<OfflineCatalogMatchResult> match = co_await std::move(finding);
        if (!match) {
            co_return;
        }
        if (match->found && !match->candidates.isEmpty()) {
            // Every match is asked, the same document included.
            auto asking = guarded(this, showOfflineCatalogResolveDialog(this, row.name, match->matchType.value_or(QString()),
                                                                         match->candidates,
                                                                         QStringLiteral("Fornecedor parecido online")));
            const auto answer = co_await std::move(asking);
            if (!answer || !*answer) {
                co_return;
            }
            if ((*answer)->linkToId) {
                // Returns the id shown to the user, and like the material's link it does not
                // suspend.
                const qint64 id = m_entities.linkSupplierToExisting(row, *(*answer)->linkToId);
                message(QStringLiteral("Fornecedor vinculado ao cadastro online #") + QString::number(id) +
                        QStringLiteral("."));
            } else {
                auto pushing = guarded(this, m_entities.pushSupplierToServer(row, true));
                const std::optional<qint64> pushed = co_await std::move(pushing);
                if (!pushed) {
                    co_return;
                }
                message(QStringLiteral("Fornecedor criado no servidor."));
            }
        } else {
            // Pushed without the true argument, since the user has not been asked anything yet. If
            // the server side turns up similar records, the exception carries them to the handler
            // below.
            auto pushing = guarded(this, m_entities.pushSupplierToServer(row));
            const std::optional<qint64> pushed = co_await std::move(pushing);
            if (!pushed) {
                co_return;
            }
            message(QStringLiteral("Fornecedor criado no servidor."));
        }
        auto reloading = guarded(this, reload());
        co_await std::move(reloading);
    } catch (const OfflineCatalogEntitySyncException &e) {
        if (e.candidates.isEmpty()) {
            message(e.message());
        } else {
            // Kept for the dialog after the try block, as a handler cannot await.
            conflict = e.candidates;
        }
    } catch (...) {
        message(syncScreenFailureText(std::current_exception()));
    }
    if (conflict) {
        // The upload met similar records the first search had not returned.
        auto resolving = guarded(this, resolveSupplierConflict(row, *conflict));
        co_await std::move(resolving);
    }
}

// The supplier's counterpart of resolveMaterialConflict(), with the same rule: one question, then
// a link or a push with true, and whatever fails after the answer is shown as text.
QCoro::Task<> OfflineCatalogSyncScreen::resolveSupplierConflict(OfflineSupplierRow row, QList<QJsonObject> candidates) {
    auto asking = guarded(this, showOfflineCatalogResolveDialog(this, row.name, QStringLiteral("conflito"),
                                                                 candidates, QStringLiteral("Conflito ao sincronizar fornecedor")));
    const auto answer = co_await std::move(asking);
    if (!answer || !*answer) {
        co_return;
    }
    // From here a failure of the link, the creation or the reload becomes the message.
    try {
        if ((*answer)->linkToId) {
            m_entities.linkSupplierToExisting(row, *(*answer)->linkToId);
            message(QStringLiteral("Fornecedor vinculado."));
        } else {
            auto pushing = guarded(this, m_entities.pushSupplierToServer(row, true));
            const std::optional<qint64> pushed = co_await std::move(pushing);
            if (!pushed) {
                co_return;
            }
            message(QStringLiteral("Fornecedor criado no servidor."));
        }
        auto reloading = guarded(this, reload());
        co_await std::move(reloading);
    } catch (...) {
        message(userFacingError(std::current_exception()));
    }
}

QCoro::Task<> OfflineCatalogSyncScreen::discardMaterial(OfflineMaterialRow row) {
    // Only the id is captured, as the discard needs nothing else of the row. False selects the
    // material's texts and deletion in confirmDiscard().
    auto running = runCardAction(materialKey(row.materialId), [this, id = row.materialId] {
        return confirmDiscard(id, false);
    });
    co_await std::move(running);
}

QCoro::Task<> OfflineCatalogSyncScreen::discardSupplier(OfflineSupplierRow row) {
    auto running = runCardAction(supplierKey(row.id), [this, id = row.id] { return confirmDiscard(id, true); });
    co_await std::move(running);
}

// Asks first, then deletes the record from the local database alone; the server is not contacted.
// The id is looked up as a supplier or a material by the flag, so the two must come from the same
// row.
QCoro::Task<> OfflineCatalogSyncScreen::confirmDiscard(qint64 id, bool supplier) {
    const QString title = supplier ? QStringLiteral("Descartar fornecedor offline?")
                                   : QStringLiteral("Descartar material offline?");
    const QString text = supplier ? QStringLiteral("Só é permitido se nenhum pedido pendente usar este fornecedor.")
                                  : QStringLiteral("Só é permitido se nenhum pedido pendente usar este material.");
    auto asking = guarded(this, showConfirmActionDialog(this, title, text, SyncTexts::discard, {.destructive = true}));
    const std::optional<bool> confirmed = co_await std::move(asking);
    if (!confirmed || !*confirmed) {
        co_return;
    }
    try {
        OfflineDatabase &store = OfflineDatabase::instance();
        const bool deleted = supplier ? store.deleteLocalPendingSupplier(id) : store.deleteLocalPendingMaterial(id);
        // A refusal comes back as false and not as an exception. The lists are read again after it
        // as well, which leaves the card in place if the record is still pending.
        if (!deleted) {
            message(QStringLiteral("Não foi possível descartar (há pedidos pendentes)."));
        } else {
            message(supplier ? QStringLiteral("Fornecedor descartado.") : QStringLiteral("Material descartado."));
        }
    } catch (...) {
        message(userFacingError(std::current_exception()));
        co_return;
    }
    // The quiet reload keeps the message just shown: a failed read here does not replace it.
    auto reloading = guarded(this, reloadQuietly());
    co_await std::move(reloading);
}

// Builds a complete new list widget and swaps it in. Pointers to cards or their buttons do not
// survive this call, and it runs on each message and on each change of a card's busy state.
void OfflineCatalogSyncScreen::render() {
    const ScreenPageFrame::Column column = ScreenPageFrame::newColumn({.spacing = 0});
    QWidget *list = column.widget;
    QVBoxLayout *layout = column.layout;
    if (m_lastMessage) {
        auto *note = new QLabel(*m_lastMessage, list);
        // Names and messages are shown as plain text, because a QLabel would otherwise treat text
        // that looks like markup as rich text.
        note->setTextFormat(Qt::PlainText);
        note->setObjectName(QStringLiteral("offlineCatalogSyncMessage"));
        note->setWordWrap(true);
        layout->addWidget(note);
        layout->addSpacing(8);
    }
    layout->addWidget(syncScreenHeading(SyncTexts::suppliersHeading + QString::number(m_suppliers.size()) +
                                            QStringLiteral(")"),
                                        list));
    layout->addSpacing(8);
    if (m_suppliers.isEmpty()) {
        layout->addWidget(new QLabel(SyncTexts::noSuppliers, list));
    }
    // The const view keeps the loop from detaching the shared list.
    for (const OfflineSupplierRow &row : std::as_const(m_suppliers)) {
        layout->addWidget(supplierCard(row));
        layout->addSpacing(6);
    }
    layout->addSpacing(24);
    layout->addWidget(syncScreenHeading(SyncTexts::materialsHeading + QString::number(m_materials.size()) +
                                            QStringLiteral(")"),
                                        list));
    layout->addSpacing(8);
    if (m_materials.isEmpty()) {
        layout->addWidget(new QLabel(SyncTexts::noMaterials, list));
    }
    for (const OfflineMaterialRow &row : std::as_const(m_materials)) {
        layout->addWidget(materialCard(row));
        layout->addSpacing(6);
    }
    layout->addStretch(1);
    // Read before the swap, since the new widget resets what is scrolled; on the first render
    // there is no widget and the position is 0. When the new list is shorter, setValue() limits
    // the position to its range.
    const int scrolled = m_scroll->widget() ? m_scroll->verticalScrollBar()->value() : 0;
    m_scroll->setWidget(list);  // the old list goes with it
    m_scroll->verticalScrollBar()->setValue(scrolled);
    Q_EMIT rendered();
}

// Builds the card for either kind of row, without a parent: the layout it is added to takes it
// over. The key must be the one the card's actions run under, or its buttons would not follow
// their busy state.
QWidget *OfflineCatalogSyncScreen::card(const QString &title, const QString &subtitle, const QString &key,
                                        const QString &objectName, std::function<void()> onSync,
                                        std::function<void()> onDiscard) {
    auto *card = new QFrame;
    card->setObjectName(objectName);
    // A thin light border on the black page, as the other offline cards have.
    card->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid rgba(255, 255, 255, 140); border-radius: 12px; }")
                            .arg(objectName));
    auto *line = new QHBoxLayout(card);
    line->setContentsMargins(12, 8, 8, 8);
    line->setSpacing(4);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *first = new QLabel(title, card);
    first->setTextFormat(Qt::PlainText);
    QFont bold = first->font();
    bold.setBold(true);
    first->setFont(bold);
    texts->addWidget(first);
    auto *second = new QLabel(subtitle, card);
    second->setTextFormat(Qt::PlainText);
    texts->addWidget(second);
    line->addLayout(texts, 1);
    // The busy state is read from the set at each build, so a card stays disabled even when a
    // refresh or another card's message redraws the list during its action.
    const bool busy = m_busy.contains(key);
    auto *sync = new QPushButton(SyncTexts::sync, card);
    sync->setFlat(true);
    sync->setEnabled(!busy);
    // The screen is the connection's context, so the handler is not called once the screen is
    // gone.
    connect(sync, &QPushButton::clicked, this, std::move(onSync));
    line->addWidget(sync);
    auto *discard = new QToolButton(card);
    discard->setIcon(QuarvIcon(QuarvGlyph::deleteOutline).toQIcon(20, palette().color(QPalette::WindowText)));
    discard->setToolTip(SyncTexts::discard);
    discard->setAccessibleName(SyncTexts::discard);
    discard->setAutoRaise(true);
    discard->setEnabled(!busy);
    connect(discard, &QToolButton::clicked, this, std::move(onDiscard));
    line->addWidget(discard);
    return card;
}

// The handlers hold their own copy of the row, as the list it comes from is replaced by the next
// reload. The id makes the object name unique among suppliers: row 7 gives
// "offlineSupplierCard_7".
QWidget *OfflineCatalogSyncScreen::supplierCard(const OfflineSupplierRow &row) {
    return card(row.name, offlineSupplierCardSubtitle(row), supplierKey(row.id),
                QStringLiteral("offlineSupplierCard_") + QString::number(row.id),
                [this, row] { spawn(resolveSupplier(row)); }, [this, row] { spawn(discardSupplier(row)); });
}

// The title joins code and name in the form uploadMaterial() uses for its dialog, so the user sees
// the same text in both places.
QWidget *OfflineCatalogSyncScreen::materialCard(const OfflineMaterialRow &row) {
    return card(row.code + QStringLiteral(" — ") + row.name, offlineMaterialCardSubtitle(row), materialKey(row.materialId),
                QStringLiteral("offlineMaterialCard_") + QString::number(row.materialId),
                [this, row] { spawn(resolveMaterial(row)); }, [this, row] { spawn(discardMaterial(row)); });
}

// The screen is created without a parent and handed to the router; this task ends when the
// router's push task does.
QCoro::Task<> openOfflineCatalogSyncScreen(QWidget *context) {
    auto pushing = Router::pushPageOver(context, new OfflineCatalogSyncScreen);
    co_await std::move(pushing);
}

}  // namespace qv
