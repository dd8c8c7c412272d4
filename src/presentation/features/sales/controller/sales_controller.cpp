/*
 * Keeps the state behind purchase, sale and partner orders and publishes each change as a new
 * SalesState. loadInitialData() shares one running load among its callers, and loadBody() fills in
 * the next number, the materials, the price tables and, until a load has succeeded, the drafts.
 * selectSupplier() and selectClient() apply the table already known, then queue a read of the
 * counterparty's record that may replace it. New materials or tables must go through
 * setAndIndex(), because purchasePriceFor() relies on the indexes built there. Edits of purchase
 * and sale lines also queue a draft save; those of partner lines do not.
 */
#include "presentation/features/sales/controller/sales_controller.h"

#include "presentation/features/payments/state/purchase_pix_info.h"
#include "presentation/features/sales/controller/sales_controller_support.h"

#include "core/async/spawn.h"
#include "core/crypto/crypto.h"
#include "core/logging/logger.h"
#include "core/state/app_data_refresh.h"
#include "core/state/app_scope.h"
#include "infrastructure/sales/sales_local_data_source_clients.h"
#include "infrastructure/sales/sales_local_data_source_orders_read.h"
#include "infrastructure/sales/sales_local_data_source_price_tables.h"
#include "presentation/features/sales/controller/sales_operacao_em_curso.h"
#include "services/dvr/item_pedido_imagem_captura_service.h"
#include "services/dvr/sales_operations_weighing.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace qv {

namespace {

// The lines but the one with the key, as a new list; the state's own list is
// shared and stays as it is.
template <typename Line>
QList<Line> salesLinesWithout(const QList<Line> &lines, const QString &id) {
    QList<Line> kept;
    kept.reserve(lines.size());
    for (const Line &line : lines) {
        if (line.id != id) {
            kept.append(line);
        }
    }
    return kept;
}

// Blank text counts as no text: "  " gives nullopt and " Ana " gives "Ana". This lets the callers
// write `supplier ? supplier : client` and still reach the client when the supplier is only
// spaces.
std::optional<QString> salesTrimmedOrNone(const std::optional<QString> &text) {
    if (!text) {
        return std::nullopt;
    }
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// A reload nobody awaits: its failure was logged where it happened.
QCoro::Task<> salesReloadQuietly(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

}  // namespace

void salesControllerPrint(const QString &what, const std::exception_ptr &error) {
    debugPrint(QStringLiteral("SalesController: ") + what + describeException(error));
}

// Only this constructor subscribes to the refresh signal. A controller built straight from a data
// source is not reloaded by it.
SalesController::SalesController(AppScope &scope) : SalesController(SalesLocalDataSource()) {
    // Materials and prices changed elsewhere (the materials screen, a payment):
    // lists already read, or being read, are read again; a window that has
    // not read them yet reads them fresh when it opens.
    connect(&appDataRefreshProvider(scope), &NotifierBase::changed, this, [this] {
        if (m_initialDataLoaded || m_initialLoad.running()) {
            spawn(salesReloadQuietly(loadInitialData(true)));
        }
    });
}

SalesController::SalesController(SalesLocalDataSource dataSource)
    : Notifier<SalesState>(SalesState::initial()), m_dataSource(std::move(dataSource)),
      m_priceIndex(SalesState::initial().priceTables) {
    // The unit switch asks this controller whether an operation is under way.
    SalesOperacaoEmCurso::registrar(*this);
}

SalesController::~SalesController() = default;

// The key under which price table assignments are stored and looked up: "  ANA " becomes "ana",
// and no name becomes an empty key, which the callers treat as no counterparty. Both sides of a
// comparison must pass through here, or a difference in case or spaces would miss the assignment.
QString SalesController::normalizeCounterparty(const std::optional<QString> &name) {
    return name.value_or(QString()).trimmed().toLower();
}

// The `qv::` is needed: inside the class this member hides the free function of the same name.
bool SalesController::isUnknownCounterparty(const QString &name) {
    return qv::isUnknownCounterparty(std::optional<QString>(name));
}

// Editing needs both an order number and the matching flow, so at most one of the three checks is
// true, and without a number none is, whatever the flow says.
bool SalesController::isEditingPurchase() const {
    return state().editingOrderNumber && state().editingFlow == SaleFlowType::purchase;
}

bool SalesController::isEditingSale() const {
    return state().editingOrderNumber && state().editingFlow == SaleFlowType::sale;
}

bool SalesController::isEditingPartner() const {
    return state().editingOrderNumber && state().editingFlow == SaleFlowType::partner;
}

// The price index follows the tables: it is rebuilt only when they changed,
// which is once per load.
void SalesController::setAndIndex(SalesState next) {
    // The index is replaced before setState() publishes the tables, so whoever reacts to the new
    // state already gets prices from the new index.
    if (next.priceTables != state().priceTables) {
        m_priceIndex = PurchasePriceIndex(next.priceTables);
    }
    // The two maps hold positions in `next.materials`, not copies, so they are valid only together
    // with that very list. When an id or a name occurs twice the first one wins: with "Cobre" at
    // positions 2 and 5, the name leads to 2.
    if (next.materials != state().materials) {
        m_materialById.clear();
        m_materialByName.clear();
        for (qsizetype i = 0; i < next.materials.size(); ++i) {
            const MaterialItem &material = next.materials.at(i);
            if (!m_materialById.contains(material.id)) {
                m_materialById.insert(material.id, i);
            }
            if (!m_materialByName.contains(material.name)) {
                m_materialByName.insert(material.name, i);
            }
        }
    }
    setState(std::move(next));
}

// Runs the step on a later pass of the event loop, after the caller has finished its state change.
// The timer has this controller as its context, so a step still waiting when the controller is
// destroyed is dropped, which is what makes capturing `this` in the steps valid.
void SalesController::queue(std::function<void()> step) {
    QTimer::singleShot(0, this, std::move(step));
}

void SalesController::queuePurchaseDraft() {
    queue([this] { spawn(persistPurchaseDraft()); });
}

void SalesController::queueSaleDraft() {
    queue([this] { spawn(persistSaleDraft()); });
}

// ----- loading -----

QCoro::Task<> SalesController::loadInitialData(bool force) {
    const QPointer<SalesController> self(this);
    // A load under way may have read its data before the change that led to a forced call. An
    // unforced caller is content with its result; a forced one waits for it and then needs a load
    // that began later.
    if (m_initialLoad.running()) {
        auto joining = m_initialLoad.join();
        co_await std::move(joining);
        if (!self || !force) {
            co_return;
        }
        // Another forced caller may have started the next load meanwhile.
        if (self->m_initialLoad.running()) {
            auto again = self->m_initialLoad.join();
            co_await std::move(again);
            co_return;
        }
    }
    if (self->m_initialDataLoaded && !force) {
        co_return;
    }
    // Drafts are restored until one load has succeeded. A forced reload after that leaves them
    // alone, so it does not put stored drafts over the lines being edited; after a failed first
    // load the flag is still false and the next call restores them.
    const bool restoreDrafts = !self->m_initialDataLoaded;
    // Set before the body is created, because the body starts running at once and clears this flag
    // itself at its end. Set afterwards, it would stay true for a body that finished without
    // waiting.
    self->m_loadingInitialData = true;
    // The body runs up to its first wait at once, and its first request can end
    // the session (an expired token) and with it this controller.
    auto body = self->loadBody(restoreDrafts);
    // With the controller went the slot that shares the load, so the body is awaited directly here
    // and no member is touched.
    if (!self) {
        co_await std::move(body);
        co_return;
    }
    auto running = self->m_initialLoad.run(std::move(body));
    co_await std::move(running);
}

QCoro::Task<> SalesController::loadBody(bool restoreDrafts) {
    const QPointer<SalesController> self(this);
    try {
        // Independent requests go out together; each is awaited afterwards.
        SalesLocalDataSource source = m_dataSource;
        auto numbering = source.fetchNextOrderNumber();
        auto pricing = source.loadPricedCatalogue();
        auto assigning = source.loadCounterpartyPriceTableAssignments();
        const std::optional<qint64> number = co_await std::move(numbering);
        SalesLocalDataSource::PricedCatalogue priced = co_await std::move(pricing);
        std::optional<QMap<QString, QString>> assignments;
        // Assignments have their own catch because the load can do without them: the number and
        // the materials are still stored, while applyPricingData() is skipped and the tables and
        // assignments in the state stay as they were. A failure of the number or the catalogue
        // ends the whole load instead.
        try {
            assignments = co_await std::move(assigning);
        } catch (...) {
            salesControllerPrint(QStringLiteral("erro ao carregar tabelas de preço: "), std::current_exception());
        }
        if (!self) {
            co_return;
        }
        QList<MaterialItem> active;
        for (const MaterialItem &material : priced.catalogue.materials) {
            if (material.isActive()) {
                active.append(material);
            }
        }
        SalesStateChanges changes;
        // Without a number the change set leaves that field out, and the state keeps the one it
        // has.
        if (number) {
            changes.nextOrderNumber = *number;
        }
        // A catalogue with no active material does not empty the list: the materials already in
        // the state stay usable.
        if (!active.isEmpty()) {
            changes.materials = active;
        }
        self->setAndIndex(self->state().copyWith(changes));
        if (assignments) {
            self->applyPricingData(priced, *assignments);
        }
        // Comes after the materials and prices are in the state, so drafts are restored on top of
        // them. It waits, so the controller is checked again afterwards.
        if (restoreDrafts) {
            auto restoring = self->restoreTemporaryDrafts();
            co_await std::move(restoring);
            if (!self) {
                co_return;
            }
        }
        // Set only once everything above has succeeded; an exception on the way leaves it false,
        // and the next unforced call loads again.
        self->m_initialDataLoaded = true;
        self->m_loadingInitialData = false;
    } catch (...) {
        salesControllerPrint(QStringLiteral("erro ao carregar metadados: "), std::current_exception());
        if (self) {
            self->m_loadingInitialData = false;
        }
        // Passed on so that whoever awaits the load learns of the failure; the reload started by
        // the refresh signal swallows it in salesReloadQuietly().
        throw;
    }
}

void SalesController::applyPricingData(const SalesLocalDataSource::PricedCatalogue &priced,
                                       QMap<QString, QString> serviceAssignments) {
    // Names are turned into lookup keys here, and blank ones are left out. When two names give the
    // same key the later one in map order wins: "ANA" sorts before "ana", so the table of "ana"
    // remains.
    QMap<QString, QString> assignments;
    for (auto it = serviceAssignments.cbegin(); it != serviceAssignments.cend(); ++it) {
        const QString key = normalizeCounterparty(it.key());
        if (!key.isEmpty()) {
            assignments.insert(key, it.value());
        }
    }
    const PriceTableMap &tables = priced.tables.priceTables;
    // The supplier decides the active table, and the client only when no supplier is selected.
    const std::optional<QString> supplier = salesTrimmedOrNone(state().selectedSupplier);
    // Resolved against the tables and assignments just read, since the state still holds the
    // former ones. All three then go into one state change, so that nobody sees new tables with an
    // active table chosen from the old.
    const QString active =
        resolvePriceTableFor(supplier ? supplier : state().selectedClient, tables, assignments);
    setAndIndex(state().copyWith(
        {.priceTables = tables, .clientPriceTableAssignments = assignments, .activePurchasePriceTable = active}));
}

// Reads the catalogue and the assignments again without touching drafts or the next order number.
// Unlike loadBody() it needs both answers: if either read fails, nothing is stored, the error is
// logged and the caller sees a normal return.
QCoro::Task<> SalesController::loadPricingData() {
    const QPointer<SalesController> self(this);
    try {
        // A copy in the coroutine's own frame, so that the requests do not depend on a member of a
        // controller that may be destroyed during the wait.
        SalesLocalDataSource source = m_dataSource;
        auto pricing = source.loadPricedCatalogue();
        auto assigning = source.loadCounterpartyPriceTableAssignments();
        const SalesLocalDataSource::PricedCatalogue priced = co_await std::move(pricing);
        QMap<QString, QString> assignments = co_await std::move(assigning);
        if (!self) {
            co_return;
        }
        self->applyPricingData(priced, std::move(assignments));
        QList<MaterialItem> active;
        for (const MaterialItem &material : priced.catalogue.materials) {
            if (material.isActive()) {
                active.append(material);
            }
        }
        if (!active.isEmpty()) {
            self->setAndIndex(self->state().copyWith({.materials = active}));
        }
    } catch (...) {
        salesControllerPrint(QStringLiteral("erro ao carregar tabelas de preço: "), std::current_exception());
    }
}

QCoro::Task<> SalesController::refreshMaterialsAndPricing() {
    try {
        // One catalogue read gives the materials and completes the tables.
        co_await loadPricingData();
    } catch (...) {
        salesControllerPrint(QStringLiteral("erro ao atualizar materiais/tabelas de preço: "),
                             std::current_exception());
    }
}

// ----- the price table of a counterparty -----

QString SalesController::resolvePriceTableFor(const std::optional<QString> &name) const {
    return resolvePriceTableFor(name, state().priceTables, state().clientPriceTableAssignments);
}

// Only an exact key gives a table: a counterparty whose name merely contains
// another's ("Ana" in "Mariana Metais") must not buy at that one's prices.
QString SalesController::resolvePriceTableFor(const std::optional<QString> &name, const PriceTableMap &tables,
                                              const QMap<QString, QString> &assignments) const {
    const QString key = normalizeCounterparty(name);
    if (key.isEmpty()) {
        return tabelaPrecoPadrao();
    }
    const auto assigned = assignments.constFind(key);
    if (assigned != assignments.cend()) {
        // An assignment to a blank table, or to one that is not among `tables`, counts as none and
        // leads to the default table. The result is therefore either a key of `tables` or the
        // default.
        const QString table = assigned.value().trimmed();
        if (!table.isEmpty() && tables.contains(table)) {
            return table;
        }
    }
    return tabelaPrecoPadrao();
}

// Asks the service for the counterparty's own record and takes the table named there over the one
// from the assignments. A blank name, an unknown table or a failed read leaves the state as it is.
QCoro::Task<> SalesController::refreshPriceTableFromCounterparty(std::optional<QString> name) {
    const QString trimmed = name.value_or(QString()).trimmed();
    if (trimmed.isEmpty()) {
        co_return;
    }
    const QPointer<SalesController> self(this);
    try {
        SalesLocalDataSource source = m_dataSource;
        auto reading = source.fetchClientDetail(trimmed);
        const QMap<QString, QString> record = co_await std::move(reading);
        if (!self) {
            co_return;
        }
        const QString table = record.value(QStringLiteral("tabela_precos")).trimmed();
        const SalesState &current = self->state();
        if (table.isEmpty() || !current.priceTables.contains(table)) {
            co_return;
        }
        // The selection may have changed during the wait. If "Ana" was asked for and "Beto" is
        // selected by now, Ana's table must not become the active one, so the answer is dropped
        // whole. Either selection may match, as the name can be a supplier's or a client's.
        if (current.selectedSupplier.value_or(QString()).trimmed() != trimmed &&
            current.selectedClient.value_or(QString()).trimmed() != trimmed) {
            co_return;
        }
        QMap<QString, QString> assignments = current.clientPriceTableAssignments;
        // Also remembered as an assignment, so that later resolvePriceTableFor() calls give this
        // table without asking again.
        assignments.insert(normalizeCounterparty(trimmed), table);
        self->setAndIndex(current.copyWith({.clientPriceTableAssignments = assignments,
                                            .activePurchasePriceTable = table}));
    } catch (...) {
        // The table resolved from the assignments stands.
    }
}

// Once the record has been read, the active table is resolved again from whoever is selected now,
// not from `name`. This also settles the table when the read brought nothing: the known assignment
// applies, or else the default.
QCoro::Task<> SalesController::refreshCounterpartyPriceTable(std::optional<QString> name) {
    const QPointer<SalesController> self(this);
    auto refreshing = refreshPriceTableFromCounterparty(std::move(name));
    co_await std::move(refreshing);
    if (!self) {
        co_return;
    }
    const std::optional<QString> supplier = salesTrimmedOrNone(self->state().selectedSupplier);
    const std::optional<QString> client = salesTrimmedOrNone(self->state().selectedClient);
    const QString table = self->resolvePriceTableFor(supplier ? supplier : client);
    self->setAndIndex(self->state().copyWith({.activePurchasePriceTable = table}));
}

// The order matters: a counterparty's table is accepted only if the state's price tables contain
// it, so the tables are renewed first. The other way round, a newly created table would be turned
// down.
QCoro::Task<> SalesController::refreshCounterpartyPricing(std::optional<QString> name) {
    const QPointer<SalesController> self(this);
    auto refreshing = refreshMaterialsAndPricing();
    co_await std::move(refreshing);
    if (!self) {
        co_return;
    }
    auto table = self->refreshCounterpartyPriceTable(std::move(name));
    co_await std::move(table);
}

// ----- selections -----

void SalesController::selectSupplier(std::optional<QString> name) {
    // The cached id belongs to the supplier chosen before. Only a name is known here, so keeping
    // the id would pair it with the wrong supplier.
    m_cachedSupplierId.reset();
    m_cachedSupplierName.reset();
    // The table from the known assignments applies at once, so lines can be priced without waiting
    // for the service; the read queued below may replace it.
    setAndIndex(state().copyWith({.selectedSupplier = name, .activePurchasePriceTable = resolvePriceTableFor(name)}));
    queuePurchaseDraft();
    queue([this, name] { spawn(refreshCounterpartyPriceTable(name)); });
}

void SalesController::selectClient(std::optional<QString> name) {
    setAndIndex(state().copyWith({.selectedClient = name, .activePurchasePriceTable = resolvePriceTableFor(name)}));
    queueSaleDraft();
    queue([this, name] { spawn(refreshCounterpartyPriceTable(name)); });
}

// Changes only the name: no price table depends on the partner, and no draft is queued.
void SalesController::selectPartner(std::optional<QString> name) {
    setAndIndex(state().copyWith({.selectedPartner = name}));
}

// For a caller that already knows the supplier's id and table. An id of zero or less, a blank name
// or a blank table makes the whole call do nothing. The given table is applied as it stands, and
// no read of the record is queued that could replace it.
void SalesController::selecionarFornecedorCompraPorId(qint64 supplierId, const QString &supplierName,
                                                       const QString &tableName) {
    const QString name = supplierName.trimmed();
    const QString table = tableName.trimmed();
    if (supplierId <= 0 || name.isEmpty() || table.isEmpty()) {
        return;
    }
    m_cachedSupplierId = supplierId;
    m_cachedSupplierName = name;
    setAndIndex(state().copyWith({.selectedSupplier = name, .activePurchasePriceTable = table}));
    queuePurchaseDraft();
}

// Never throws: a failure is logged and gives an empty list, which the caller cannot tell from a
// service without suppliers. fetchClients() and fetchPartners() behave alike.
QCoro::Task<QStringList> SalesController::fetchSuppliers() {
    try {
        SalesLocalDataSource source = m_dataSource;
        auto fetching = source.fetchSuppliers();
        QStringList names = co_await std::move(fetching);
        co_return names;
    } catch (...) {
        salesControllerPrint(QStringLiteral("erro ao buscar fornecedores: "), std::current_exception());
    }
    co_return QStringList{};
}

QCoro::Task<QStringList> SalesController::fetchClients() {
    try {
        SalesLocalDataSource source = m_dataSource;
        auto fetching = source.fetchClients();
        QStringList names = co_await std::move(fetching);
        co_return names;
    } catch (...) {
        salesControllerPrint(QStringLiteral("erro ao buscar clientes: "), std::current_exception());
    }
    co_return QStringList{};
}

QCoro::Task<QStringList> SalesController::fetchPartners() {
    try {
        SalesLocalDataSource source = m_dataSource;
        auto fetching = source.fetchPartners();
        QStringList names = co_await std::move(fetching);
        co_return names;
    } catch (...) {
        salesControllerPrint(QStringLiteral("erro ao buscar sócios: "), std::current_exception());
    }
    co_return QStringList{};
}

// Takes over an assignment in this controller's state only; nothing is sent to the service. A
// table the state does not know is recorded as the default one.
void SalesController::updateInMemoryAssignment(const QString &counterparty, const QString &tableName) {
    const QString key = normalizeCounterparty(counterparty);
    if (key.isEmpty()) {
        return;
    }
    const SalesState &current = state();
    const QString table = current.priceTables.contains(tableName) ? tableName : tabelaPrecoPadrao();
    QMap<QString, QString> assignments = current.clientPriceTableAssignments;
    assignments.insert(key, table);
    // Both sides are normalized, so "ANA " matches a selected "Ana". The key is not empty at this
    // point, so a missing selection never matches, and the active table changes only when this
    // counterparty is selected.
    const bool selected =
        key == normalizeCounterparty(current.selectedClient) || key == normalizeCounterparty(current.selectedSupplier);
    setAndIndex(current.copyWith({.clientPriceTableAssignments = assignments,
                                  .activePurchasePriceTable = selected ? table : current.activePurchasePriceTable}));
}

// Sets the unit prices of all purchase lines anew through the given function, in one state change
// and with one draft save.
void SalesController::recalcularPrecosCompra(const PriceFunction &priceFor) {
    if (state().purchases.isEmpty()) {
        return;
    }
    QList<PurchaseLine> lines;
    lines.reserve(state().purchases.size());
    for (const PurchaseLine &line : state().purchases) {
        const std::optional<double> price = priceFor(line.material, line.materialId);
        // No price, or one of zero or less, keeps the line as it was: at 10.00 a line becomes
        // 12.50 when the function gives 12.50, but stays at 10.00 when it gives 0.
        lines.append(price && *price > 0 ? line.copyWith({.unitPrice = *price}) : line);
    }
    setAndIndex(state().copyWith({.purchases = lines}));
    queuePurchaseDraft();
}

// Finds the material by id when there is one, else by its exact name, and lets the price index
// decide with the active table. An id that is not found does not fall back to the name lookup: the
// index then gets an empty code, the id, the name and a base price of 0.
double SalesController::purchasePriceFor(const QString &materialName, std::optional<qint64> materialId) const {
    const SalesState &current = state();
    const QString id = materialId ? QString::number(*materialId) : QString();
    const QHash<QString, qsizetype> &byKey = id.isEmpty() ? m_materialByName : m_materialById;
    const qsizetype at = byKey.value(id.isEmpty() ? materialName : id, -1);
    // The position fits `current.materials` because setAndIndex() rebuilds the maps whenever that
    // list changes. The pointer is valid only as long as this state is.
    const MaterialItem *material = at >= 0 ? &current.materials.at(at) : nullptr;
    // A material found by name lends its id to the lookup, so a line without an id can still be
    // priced by it.
    return m_priceIndex.resolve(material ? material->code : QString(), id.isEmpty() && material ? material->id : id,
                                materialName, current.activePurchasePriceTable, material ? material->price : 0);
}

// ----- lines -----

void SalesController::capturarImagensLinha(const QString &lineId, bool quantidadeManualSemBalanca) {
    // Nobody waits for the photographs: the line is usable at once, and runLineCapture() reports
    // through the state when it is done.
    spawn(runLineCapture(lineId, quantidadeManualSemBalanca));
}

// The id is taken by value because the coroutine outlives the call that started it.
QCoro::Task<> SalesController::runLineCapture(QString lineId, bool quantidadeManualSemBalanca) {
    const QPointer<SalesController> self(this);
    const bool photograph = co_await SalesOperationsWeighing::deveCapturarImagensDvr();
    if (!photograph || !self) {
        co_return;
    }
    // Noted before the capture starts, so the line already counts as photographed while the
    // capture is still running.
    self->m_photographedLines.insert(lineId);
    ItemPedidoImagemCapturaService &capture = AppScope::root().get<ItemPedidoImagemCapturaService>();
    co_await capture.capturarParaLinha(lineId, quantidadeManualSemBalanca);
    if (!self) {
        co_return;
    }
    // No line changes when photographs arrive, so the counter is raised to give a state that
    // differs from the last, for example 3 becoming 4.
    self->setState(self->state().copyWith({.offlineImagensTick = self->state().offlineImagensTick + 1}));
}

// Returns the new line's id, by which the caller can later update, move or remove it. A missing
// sale price is stored as 0.
QString SalesController::addPurchaseLine(const QString &material, std::optional<qint64> materialId, double quantity,
                                         double unitPrice, SalesPurchaseLineOptions options) {
    PurchaseLine line{.material = material,
                      .quantity = quantity,
                      .unitPrice = unitPrice,
                      .saleUnitPrice = options.saleUnitPrice.value_or(0),
                      .materialId = materialId};
    // Copied now because `line` is moved into the list below.
    const QString id = line.id;
    // QList shares its data until it is written to, so the append changes this copy and not the
    // list in the published state.
    QList<PurchaseLine> lines = state().purchases;
    lines.append(std::move(line));
    setState(state().copyWith({.purchases = lines}));
    // Started after the line is in the state, since the capture begins at once and refers to the
    // line by its id.
    if (!options.pularCapturaDvr) {
        capturarImagensLinha(id, options.quantidadeManualSemBalanca);
    }
    queuePurchaseDraft();
    return id;
}

// Works like addPurchaseLine(), but on the sale list and the sale draft, and with a single price.
QString SalesController::addSaleLine(const QString &material, std::optional<qint64> materialId, double quantity,
                                     double unitPrice, SalesSaleLineOptions options) {
    SaleLine line{.material = material, .quantity = quantity, .unitPrice = unitPrice, .materialId = materialId};
    const QString id = line.id;
    QList<SaleLine> lines = state().sales;
    lines.append(std::move(line));
    setState(state().copyWith({.sales = lines}));
    if (!options.pularCapturaDvr) {
        capturarImagensLinha(id, options.quantidadeManualSemBalanca);
    }
    queueSaleDraft();
    return id;
}

// A partner line carries both a purchase and a sale price. No capture is started for it, and no id
// is returned.
void SalesController::addPartnerLine(const QString &material, std::optional<qint64> materialId,
                                     double purchaseUnitPrice, double quantity, double saleUnitPrice) {
    QList<PartnerLine> lines = state().partnerLines;
    lines.append(PartnerLine{.material = material,
                             .quantity = quantity,
                             .purchaseUnitPrice = purchaseUnitPrice,
                             .saleUnitPrice = saleUnitPrice,
                             .materialId = materialId});
    setState(state().copyWith({.partnerLines = lines}));
}

// Replaces the values of the line with this id, which keeps its id and place. An id that is not in
// the list changes no line. `recapturar` asks for photographs again under the same id.
void SalesController::updatePurchaseLine(const QString &id, const QString &material,
                                         std::optional<qint64> materialId, bool recapturar, double quantity,
                                         double saleUnitPrice, double unitPrice, SalesLineDiscount discount) {
    QList<PurchaseLine> lines = state().purchases;
    for (PurchaseLine &line : lines) {
        if (line.id == id) {
            line = line.copyWith({.material = material,
                                  .quantity = quantity,
                                  .unitPrice = unitPrice,
                                  .saleUnitPrice = saleUnitPrice,
                                  .materialId = materialId,
                                  .pesoBruto = discount.pesoBruto,
                                  .descontoPeso = discount.descontoPeso,
                                  .tipoDesconto = discount.tipoDesconto});
        }
    }
    setState(state().copyWith({.purchases = lines}));
    if (recapturar) {
        capturarImagensLinha(id, discount.quantidadeManualSemBalanca);
    }
    queuePurchaseDraft();
}

void SalesController::updateSaleLine(const QString &id, const QString &material, std::optional<qint64> materialId,
                                     bool recapturar, double quantity, double unitPrice, SalesLineDiscount discount) {
    QList<SaleLine> lines = state().sales;
    // Iterating over the non-const copy detaches it first, so the references write to this list
    // and leave the published one alone.
    for (SaleLine &line : lines) {
        if (line.id == id) {
            line = line.copyWith({.material = material,
                                  .quantity = quantity,
                                  .unitPrice = unitPrice,
                                  .materialId = materialId,
                                  .pesoBruto = discount.pesoBruto,
                                  .descontoPeso = discount.descontoPeso,
                                  .tipoDesconto = discount.tipoDesconto});
        }
    }
    setState(state().copyWith({.sales = lines}));
    if (recapturar) {
        capturarImagensLinha(id, discount.quantidadeManualSemBalanca);
    }
    queueSaleDraft();
}

void SalesController::updatePartnerLine(const QString &id, const QString &material,
                                        std::optional<qint64> materialId, double purchaseUnitPrice, double quantity,
                                        double saleUnitPrice) {
    QList<PartnerLine> lines = state().partnerLines;
    for (PartnerLine &line : lines) {
        if (line.id == id) {
            // Built anew rather than with copyWith(), so the id has to be carried over by hand, or
            // later calls would no longer find the line. Without a material id the line keeps the
            // one it has: a line with 7 updated with none stays at 7.
            line = PartnerLine{.id = line.id,
                               .material = material,
                               .quantity = quantity,
                               .purchaseUnitPrice = purchaseUnitPrice,
                               .saleUnitPrice = saleUnitPrice,
                               .materialId = materialId ? materialId : line.materialId};
        }
    }
    setState(state().copyWith({.partnerLines = lines}));
}

void SalesController::removePurchaseLine(const QString &id) {
    // Started first: the task runs up to its first wait right here, while the line is still in the
    // state.
    spawn(prepararEdicaoLinhaComImagens(id));
    const QList<PurchaseLine> lines = salesLinesWithout(state().purchases, id);
    setState(state().copyWith({.purchases = lines}));
    queuePurchaseDraft();
}

void SalesController::removeSaleLine(const QString &id) {
    spawn(prepararEdicaoLinhaComImagens(id));
    const QList<SaleLine> lines = salesLinesWithout(state().sales, id);
    setState(state().copyWith({.sales = lines}));
    queueSaleDraft();
}

// Partner lines have no photographs taken through this controller, so the line is simply left out.
void SalesController::removePartnerLine(const QString &id) {
    const QList<PartnerLine> lines = salesLinesWithout(state().partnerLines, id);
    setState(state().copyWith({.partnerLines = lines}));
}

namespace {

// Gives the position of a line, or -1 when no line has the id. The move methods take ids because a
// position changes with each swap or removal.
template <typename Line>
qsizetype salesLinePosition(const QList<Line> &lines, const QString &id) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).id == id) {
            return i;
        }
    }
    return -1;
}

}  // namespace

void SalesController::swapPurchaseLines(qsizetype i, qsizetype j) {
    QList<PurchaseLine> lines = state().purchases;
    // Positions outside the list are ignored before anything is published or queued. Equal
    // positions pass and leave the order as it is.
    if (i < 0 || j < 0 || i >= lines.size() || j >= lines.size()) {
        return;
    }
    lines.swapItemsAt(i, j);
    setState(state().copyWith({.purchases = lines}));
    queuePurchaseDraft();
}

void SalesController::swapSaleLines(qsizetype i, qsizetype j) {
    QList<SaleLine> lines = state().sales;
    if (i < 0 || j < 0 || i >= lines.size() || j >= lines.size()) {
        return;
    }
    lines.swapItemsAt(i, j);
    setState(state().copyWith({.sales = lines}));
    queueSaleDraft();
}

void SalesController::movePurchaseLineUp(const QString &id) {
    const qsizetype at = salesLinePosition(state().purchases, id);
    // Excludes both the first line, which has nothing above it, and a missing one at -1.
    if (at > 0) {
        swapPurchaseLines(at, at - 1);
    }
}

void SalesController::movePurchaseLineDown(const QString &id) {
    const qsizetype at = salesLinePosition(state().purchases, id);
    // The lower bound is needed because a missing line, at -1, would pass the upper one. With
    // three lines, the one at 1 swaps with 2, while the one at 2 stays.
    if (at >= 0 && at < state().purchases.size() - 1) {
        swapPurchaseLines(at, at + 1);
    }
}

void SalesController::moveSaleLineUp(const QString &id) {
    const qsizetype at = salesLinePosition(state().sales, id);
    // As with purchases, 0 and -1 both mean there is nothing to do.
    if (at > 0) {
        swapSaleLines(at, at - 1);
    }
}

void SalesController::moveSaleLineDown(const QString &id) {
    const qsizetype at = salesLinePosition(state().sales, id);
    if (at >= 0 && at < state().sales.size() - 1) {
        swapSaleLines(at, at + 1);
    }
}

// The share is a fraction, not a percentage: 0.3 stays 0.3, while 1.2 and 30 both become 1, and a
// negative value becomes 0.
void SalesController::updatePartnerShare(double share) {
    setState(state().copyWith({.partnerShare = std::clamp(share, 0.0, 1.0)}));
}

}  // namespace qv
