/*
 * Turns the lines of a purchase or a sale into display rows, with texts and click handlers, and
 * keeps a table in step with the controller's state. A state change is first compared with the
 * copies kept from the last build, and nothing happens when they match. Otherwise the rows are
 * built again, reusing those of unchanged lines where possible, and handed to the table. A click
 * on a row calls the controller, whose change signal leads back to a new build, so handlers must
 * survive their own row being replaced.
 */
#include "presentation/features/sales/widgets/sales_line_rows.h"

#include "core/utils/money_cents.h"

#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/state/sale_line_rules.h"
#include "presentation/features/sales/state/material_search.h"
#include "presentation/features/sales/state/sales_number_format.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"

#include <QLocale>

#include <type_traits>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

QString quantityText(double quantity, const QList<MaterialItem> &catalogue, std::optional<qint64> materialId,
                     const QString &material, int decimals) {
    return sales_format::formatDisplayQuantityDouble(quantity, decimals) + u' ' +
           sales_format::resolveMaterialUnitFromCatalog(catalogue, materialId, material);
}

// Ties an action to one line's id. An absent action stays an empty function instead of becoming a
// callable that does nothing. The hold is asked at the moment of the click, and a true answer
// suppresses the action.
std::function<void()> bindLine(const std::function<void(const QString &)> &action, const QString &id,
                               const std::function<bool()> &hold = {}) {
    if (!action) {
        return {};
    }
    return [action, id, hold] {
        if (!hold || !hold()) {
            // The action may rebuild the rows, and this function with them:
            // it runs on copies.
            const std::function<void(const QString &)> run = action;
            const QString line = id;
            run(line);
        }
    };
}

// The rows built before from other lines, to take again those of lines that
// did not change (same value, and still first or last as they were).
template <typename Line>
struct PreviousRows {
    const QList<Line> *lines = nullptr;
    const QList<LineRowData> *rows = nullptr;
};

// The rows of a flow's lines; Line is PurchaseLine or SaleLine.
template <typename Line>
QList<LineRowData> lineRows(const QList<Line> &lines, const QList<MaterialItem> &catalogue,
                            const SalesLineRowsOptions &options,
                            const std::function<bool(const QString &)> &hasPhotos,
                            const QPointer<SalesController> &controller, const QString &keyPrefix,
                            void (SalesController::*remove)(const QString &),
                            void (SalesController::*moveUp)(const QString &),
                            void (SalesController::*moveDown)(const QString &), PreviousRows<Line> previous = {}) {
    const int decimals = sales_format::quantityDecimals();
    QHash<QString, qsizetype> previousAt;
    // Rows and lines are matched by position, so the previous rows are usable only when both lists
    // have the same length.
    const bool reuse = previous.lines && previous.rows && previous.lines->size() == previous.rows->size();
    if (reuse) {
        previousAt.reserve(previous.lines->size());
        for (qsizetype j = 0; j < previous.lines->size(); ++j) {
            previousAt.insert(previous.lines->at(j).id, j);
        }
    }
    // Taken out as a copy because the handlers live in the rows, longer than the options reference
    // passed in.
    const std::function<bool()> hold = options.holdChange;
    // Makes the handlers that change the list directly. The guarded pointer turns a click after
    // the controller's destruction into a no-op, and the member pointer lets one body serve delete
    // and both moves for either flow.
    auto onController = [controller, hold](void (SalesController::*member)(const QString &), const QString &id) {
        return std::function<void()>([controller, member, id, hold] {
            if (controller && (!hold || !hold())) {
                // The change rebuilds the rows, and this function with them:
                // the line's id is a copy of its own.
                const QString line = id;
                (controller.data()->*member)(line);
            }
        });
    };
    QList<LineRowData> rows;
    rows.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line &line = lines.at(i);
        if (reuse) {
            // The old row is looked up by id, not by position, so a line that moved can still be
            // recognised. Its handlers hold the id and no index, which keeps them right at a new
            // position. The first and last tests matter because they decide which move handlers a
            // row has: when A, B, C becomes B, A, C, the rows of A and B are built anew and C is
            // reused. When C is deleted instead, B becomes last and must lose its move-down
            // handler.
            const qsizetype j = previousAt.value(line.id, -1);
            const qsizetype previousCount = previous.lines->size();
            if (j >= 0 && previous.lines->at(j) == line && (j > 0) == (i > 0) &&
                (j + 1 < previousCount) == (i + 1 < lines.size())) {
                rows.append(previous.rows->at(j));
                continue;
            }
        }
        const bool photos = hasPhotos && hasPhotos(line.id);
        LineRowData row;
        row.title = line.material;
        row.quantityText = quantityText(line.quantity, catalogue, line.materialId, line.material, decimals);
        row.unitPriceText = formatOperationMoney(line.unitPrice);
        row.totalText = formatOperationMoney(line.total());
        row.onDelete = onController(remove, line.id);
        row.onEdit = bindLine(options.onEdit, line.id, hold);
        row.onTara = bindLine(options.onTara, line.id, hold);
        row.isEditing = options.editingLineId && *options.editingLineId == line.id;
        row.hasPhotos = photos;
        // Only offered when the line has photos. No hold is passed, so photos can be opened even
        // while changes are held back.
        row.onOpenPhotos = photos ? bindLine(options.onOpenPhotos, line.id) : std::function<void()>();
        row.hidePrices = options.hidePrices;
        if constexpr (std::is_same_v<Line, SaleLine>) {
            // What the line earns over its material's cost (the row puts its
            // label before it).
            const std::optional<MaterialItem> material = findMaterialByInput(catalogue, line.material);
            // A material not found in the catalogue counts as cost 0. With price 10, quantity 5
            // and cost 6 the profit is 20; without a match it is 50.
            const double cost = material ? sale_line_rules::materialCost(*material) : 0;
            row.profitText = formatOperationMoney((line.unitPrice - cost) * line.quantity);
        }
        // The prefix keeps a purchase row and a sale row apart even if their lines share an id.
        row.rowKey = keyPrefix + line.id;
        row.holdChange = hold;
        // The first row gets no move-up handler and the last no move-down one, so a single line
        // has neither.
        if (i > 0) {
            row.onMoveUp = onController(moveUp, line.id);
        }
        if (i + 1 < lines.size()) {
            row.onMoveDown = onController(moveDown, line.id);
        }
        rows.append(std::move(row));
    }
    return rows;
}

}  // namespace

QString formatOperationMoney(double value) {
    return brlCurrencyText(value);
}

// Builds the whole list anew, as no previous rows are passed; the same holds for the sale variant
// below. Reuse happens only through the table binding, which remembers what it built last.
QList<LineRowData> purchaseLineRows(const QList<PurchaseLine> &lines, const QList<MaterialItem> &catalogue,
                                    const SalesLineRowsOptions &options,
                                    const std::function<bool(const QString &)> &hasPhotos,
                                    QPointer<SalesController> controller) {
    return lineRows(lines, catalogue, options, hasPhotos, controller, u"purchase-"_s,
                    &SalesController::removePurchaseLine, &SalesController::movePurchaseLineUp,
                    &SalesController::movePurchaseLineDown);
}

QList<LineRowData> saleLineRows(const QList<SaleLine> &lines, const QList<MaterialItem> &catalogue,
                                const SalesLineRowsOptions &options,
                                const std::function<bool(const QString &)> &hasPhotos,
                                QPointer<SalesController> controller) {
    return lineRows(lines, catalogue, options, hasPhotos, controller, u"sale-"_s, &SalesController::removeSaleLine,
                    &SalesController::moveSaleLineUp, &SalesController::moveSaleLineDown);
}

SalesLinesTableBinding::SalesLinesTableBinding(SalesController &controller, LinesTable &table, SalesLinesFlow flow,
                                               QObject *parent)
    : QObject(parent), m_controller(&controller), m_table(&table), m_flow(flow) {
    // The signal only reports later changes, so the rebuild that follows fills the table with the
    // state as it is now.
    connect(&controller, &SalesController::changed, this, &SalesLinesTableBinding::onStateChanged);
    rebuild();
}

// Options are baked into the rows, among them the editing mark, the price hiding and the handlers.
// Changing them therefore skips reuse: an unchanged line could otherwise keep a row with the old
// options.
void SalesLinesTableBinding::setOptions(SalesLineRowsOptions options) {
    m_options = std::move(options);
    rebuild();
}

// Remembers the answer per line, a negative one included, so the pending-images store is asked
// once for each id until the photo tick changes and the cache is emptied.
bool SalesLinesTableBinding::linePhotographed(const QString &lineId) {
    auto it = m_photos.find(lineId);
    if (it == m_photos.end()) {
        it = m_photos.insert(lineId, ItemPedidoImagensPendentes::temImagens(lineId));
    }
    return *it;
}

// Filters the controller's general change signal. Only the list of this binding's own flow is
// compared, so editing a sale does not rebuild a purchase table. The catalogue counts because
// units and profit come from it, and the tick because it stands for the photo marks.
void SalesLinesTableBinding::onStateChanged() {
    if (!m_controller) {
        return;
    }
    const SalesState &state = m_controller->state();
    const bool linesSame = m_flow == SalesLinesFlow::purchase ? state.purchases == m_purchases
                                                              : state.sales == m_sales;
    if (linesSame && state.materials == m_catalogue && state.offlineImagensTick == m_photoTick) {
        return;
    }
    build(true);
}

void SalesLinesTableBinding::rebuild() { build(false); }

// Builds the rows and passes them on. The order matters: whether rows can be reused is decided
// against the remembered catalogue, tick and decimals before these are overwritten, and old photo
// answers are dropped before a row asks for them.
void SalesLinesTableBinding::build(bool keepUnchanged) {
    if (!m_controller || !m_table) {
        return;
    }
    const SalesState &state = m_controller->state();
    const int decimals = sales_format::quantityDecimals();
    // Rows of unchanged lines are taken again only when nothing else they show changed.
    const bool reuse = keepUnchanged && state.offlineImagensTick == m_photoTick && state.materials == m_catalogue &&
                       decimals == m_decimals;
    if (state.offlineImagensTick != m_photoTick) {
        m_photos.clear();
        m_photoTick = state.offlineImagensTick;
    }
    m_catalogue = state.materials;
    m_decimals = decimals;
    auto photographed = [this](const QString &lineId) { return linePhotographed(lineId); };
    QList<LineRowData> rows;
    if (m_flow == SalesLinesFlow::purchase) {
        // A copy of the old lines is needed because the member is overwritten next, while the
        // comparison still reads them through a pointer. Without it the new lines would be
        // compared with themselves and all would seem unchanged.
        const QList<PurchaseLine> previous = m_purchases;
        m_purchases = state.purchases;
        rows = lineRows(m_purchases, m_catalogue, m_options, photographed, m_controller, u"purchase-"_s,
                        &SalesController::removePurchaseLine, &SalesController::movePurchaseLineUp,
                        &SalesController::movePurchaseLineDown,
                        reuse ? PreviousRows<PurchaseLine>{&previous, &m_rows} : PreviousRows<PurchaseLine>{});
    } else {
        // Same order as for purchases: keep the old lines, store the new ones, then compare. The
        // remembered rows still belong to the old lines at this point.
        const QList<SaleLine> previous = m_sales;
        m_sales = state.sales;
        rows = lineRows(m_sales, m_catalogue, m_options, photographed, m_controller, u"sale-"_s,
                        &SalesController::removeSaleLine, &SalesController::moveSaleLineUp,
                        &SalesController::moveSaleLineDown,
                        reuse ? PreviousRows<SaleLine>{&previous, &m_rows} : PreviousRows<SaleLine>{});
    }
    ++m_builds;
    // Replaced only after the rows are built, since the reuse above reads the old ones. From here
    // the remembered lines and rows match again by position, as the next build expects.
    m_rows = rows;
    m_table->setRows(std::move(rows));
}

}  // namespace qv
