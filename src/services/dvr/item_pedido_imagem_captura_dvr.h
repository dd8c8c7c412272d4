#pragma once

#include "services/dvr/item_pedido_imagem_captura_service.h"

#include <chrono>
#include <memory>

namespace qv {

struct ItemPedidoImagemEnvio;

// The photos of the operation lines taken with the yard's DVR: the panel
// camera (the scale's display) and the platform camera, on the channels the
// operation resolves. Each channel is the DVR's still image over HTTP, or,
// when the DVR gives none, the current frame of a live view of that channel.
// The photos wait on disk (ItemPedidoImagensPendentes) until the order is
// saved; then they are paired with its stored items and uploaded, each with
// three tries, only under the login of the tenant the order was stored for.
// A photo whose tries all failed, or whose order's items could not be read,
// stays queued for the next save or the next login, and the operator is told
// of failed uploads.
//
// Everything runs on the event loop. At most one capture runs per line key,
// and one upload round at a time: a second round waits for the first, so no
// photo is sent twice.
class ItemPedidoImagemCapturaDvr final : public ItemPedidoImagemCapturaService {
public:
    static constexpr int kSnapshotTimeoutMs = 8000;
    // Waits for a live view of the channel: 20 more looks, 400 ms apart.
    static constexpr int kTestesStream = 20;
    static constexpr std::chrono::milliseconds kIntervaloStream{400};
    // Pauses after the first and the second failed upload of a photo.
    static constexpr std::chrono::milliseconds kEsperaEnvio1{400};
    static constexpr std::chrono::milliseconds kEsperaEnvio2{800};
    static constexpr int kTentativasEnvio = 3;

    ItemPedidoImagemCapturaDvr();
    ~ItemPedidoImagemCapturaDvr() override;

    // A second call for a key whose capture runs joins it (its own
    // quantidadeManualSemBalanca is not applied). A failure reaches every
    // caller of that capture.
    QCoro::Task<> capturarParaLinha(QString lineId, bool quantidadeManualSemBalanca) override;
    QCoro::Task<> aguardarCapturasPendentes(QStringList lineIds) override;
    // Photographs, one line after another, the channels a line still lacks.
    // A failing line is logged and the next one goes on.
    QCoro::Task<> garantirCapturasOffline(QStringList lineIds) override;
    // Pairs the lines with the stored items by position, unless the caller
    // registered the order's pairing already (then it stands), and uploads
    // this order's photos followed by any others still queued.
    QCoro::Task<> enviarPendentes(SalesLocalDataSource dataSource, QList<InsertedOrderItem> storedItems,
                                  QStringList lineIds) override;
    QCoro::Task<> enviarFilaPendente(SalesLocalDataSource dataSource) override;
    QCoro::Task<std::optional<QByteArray>> capturarCanalDvr(int canal) override;

    // Photographs one channel of 1 or more (still image, else the live frame),
    // normalised as stored.
    static QCoro::Task<std::optional<QByteArray>> capturarCanal(int canal);
    // The bytes as uploaded: normalised and shrunk by the upload compressor;
    // none when that fails, so the stored JPEG is sent as it is.
    static QCoro::Task<std::optional<QByteArray>> comprimirJpeg(QByteArray bytes);

    struct Estado;

private:
    std::shared_ptr<Estado> m_estado;
};

}  // namespace qv
