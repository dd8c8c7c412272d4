#pragma once

// What the controller's topic files that submit an operation share: the
// purchase, the sale and the partner operation are each sent once under a
// key kept for the same decision, and the photos of a stored order are noted
// with it.
#include "presentation/features/sales/controller/sales_controller.h"

#include "core/utils/idempotency_key.h"
#include "domain/entities/inserted_order_item.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"

#include <QPointer>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace qv {

inline const QString kSalesUnknownCounterparty = QStringLiteral("Não identificado");
inline const QString kSalesFinalizeBusy = QStringLiteral("Ja existe uma finalizacao em andamento. Aguarde.");

// The counterparty's name, or "Não identificado" for none or blanks.
QString salesCounterpartyOrUnknown(const std::optional<QString> &name);
// The stored order's number; 0 when there is none.
qint64 salesOrderNumberOf(const std::optional<QString> &number);
// A failure whose outcome the service did not tell: no answer (the
// connection failed or timed out) or a failure of the service itself (5xx).
// The order may have been stored. A 4xx is the service refusing what was sent.
bool salesOutcomeUnknown(const std::exception_ptr &error);
// The controller went away (logout) while its submission ran.
SalesSubmissionException salesControllerGone();
// The order is stored: its photographed lines are kept with it before its
// draft is emptied, so no restart takes them for orphans of the drafts. A
// failure to write is printed; the order stays stored whatever it does.
QCoro::Task<> salesNotePhotosOfStoredOrder(qint64 orderNumber, QList<SentOrderLine> lines, QStringList withPhotos,
                                           QList<InsertedOrderItem> items, ItemPedidoImagemDono owner);
// The lists reloaded after a stored order; a failure is printed by the load.
QCoro::Task<> salesReloadAfterStoring(QPointer<SalesController> controller);

// The lines of a new order as sent, none of them stored before.
template <typename Line>
QList<SentOrderLine> salesNewOrderLines(const QList<Line> &lines) {
    QList<SentOrderLine> sent;
    sent.reserve(lines.size());
    for (const Line &line : lines) {
        sent.append(SentOrderLine{.lineId = line.id, .serverItemId = std::nullopt});
    }
    return sent;
}

// The key of the decision: the one kept while the same decision is sent
// again, a new one for a changed decision.
template <typename Pending>
QString salesKeyForDecision(std::unique_ptr<Pending> &slot, Pending decision) {
    if (slot && slot->sameDecision(decision)) {
        return slot->key;
    }
    decision.key = IdempotencyKey::create();
    slot = std::make_unique<Pending>(std::move(decision));
    return slot->key;
}

}  // namespace qv
