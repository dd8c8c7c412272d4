/*
 * Serves a page's rows either from a ready list or from a source that yields them one at a time.
 * The full list is built at most once, in a block that copies share; while a source is set, size,
 * single-row reads and reordering bypass that build.
 */
#include "domain/entities/order_page.h"

namespace qv {

namespace {

// Rows of another source in another order.
class ReorderedRows final : public OrderPageRows::Source {
public:
    ReorderedRows(std::shared_ptr<const OrderPageRows::Source> base, QList<qsizetype> order)
        : m_base(std::move(base)), m_order(std::move(order)) {}
    qsizetype size() const override { return m_order.size(); }
    // The order maps new positions to old ones: with order {2, 0}, row(0) reads row 2 of the base.
    QJsonObject row(qsizetype index) const override { return m_base->row(m_order.at(index)); }

private:
    std::shared_ptr<const OrderPageRows::Source> m_base;
    QList<qsizetype> m_order;
};

}  // namespace

OrderPageRows::OrderPageRows(QList<QJsonObject> rows) {
    // Storing the rows uses up the once flag, so the later call in list() skips its body and
    // returns them.
    std::call_once(m_built->once, [&] { m_built->rows = std::move(rows); });
}

OrderPageRows::OrderPageRows(std::shared_ptr<const Source> source) : m_source(std::move(source)) {}

qsizetype OrderPageRows::size() const { return m_source ? m_source->size() : list().size(); }

const QList<QJsonObject> &OrderPageRows::list() const {
    std::call_once(m_built->once, [this] {
        if (!m_source) {
            return;
        }
        const qsizetype count = m_source->size();
        m_built->rows.reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            m_built->rows.append(m_source->row(i));
        }
    });
    return m_built->rows;
}

QJsonObject OrderPageRows::value(qsizetype index) const {
    if (m_source) {
        // Out of range gives an empty object on either path, as QList::value does below.
        return index >= 0 && index < m_source->size() ? m_source->row(index) : QJsonObject();
    }
    return list().value(index);
}

OrderPageRows OrderPageRows::reordered(const QList<qsizetype> &order) const {
    if (m_source) {
        // Stacks a view on the shared source, so no map is built here.
        return OrderPageRows(std::make_shared<ReorderedRows>(m_source, order));
    }
    QList<QJsonObject> rows;
    rows.reserve(order.size());
    for (const qsizetype index : order) {
        // Each index must lie within the list, since at() does no fallback.
        rows.append(list().at(index));
    }
    return OrderPageRows(std::move(rows));
}

}  // namespace qv
