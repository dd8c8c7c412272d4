#pragma once

#include "domain/entities/inserted_order_item.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace qv {

class AppScope;

// Photographs operation lines with the yard's cameras and uploads the photos to
// the stored items of a saved order. The operation controller asks it to take
// the photos of each confirmed line and, after a save, to complete and upload
// them.
//
// An entry of the state container, so tests put a recorder in its place. This
// base does the least: it takes no photo and uploads nothing. The camera code
// derives from it (ItemPedidoImagemCapturaDvr) and is what the container
// creates unless a test puts another in its place.
class ItemPedidoImagemCapturaService {
public:
    virtual ~ItemPedidoImagemCapturaService() = default;

    static std::shared_ptr<ItemPedidoImagemCapturaService> createDefault(AppScope &scope);

    // Takes the photos of one line (its key) on the capture channels;
    // quantidadeManualSemBalanca marks them as of a quantity typed without
    // the scale. At most one capture runs per line key.
    virtual QCoro::Task<> capturarParaLinha(QString lineId, bool quantidadeManualSemBalanca);
    // Completes when no capture of these lines is running.
    virtual QCoro::Task<> aguardarCapturasPendentes(QStringList lineIds);
    // Takes the photos still missing for these lines.
    virtual QCoro::Task<> garantirCapturasOffline(QStringList lineIds);
    // Uploads the pending photos of the lines to the stored items at the same
    // positions.
    virtual QCoro::Task<> enviarPendentes(SalesLocalDataSource dataSource, QList<InsertedOrderItem> storedItems,
                                          QStringList lineIds);
    // Uploads every photo of a saved order still waiting on this computer that
    // belongs to the tenant signed in (the retry after a login); the photos of
    // other tenants wait for theirs.
    virtual QCoro::Task<> enviarFilaPendente(SalesLocalDataSource dataSource);
    // One channel of the active DVR as an order-line photo takes it (the still
    // image, else the live stream's frame); none when neither gives a frame.
    virtual QCoro::Task<std::optional<QByteArray>> capturarCanalDvr(int canal);
};

}  // namespace qv
