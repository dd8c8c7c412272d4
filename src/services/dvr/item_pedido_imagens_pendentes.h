#pragma once

#include "domain/entities/inserted_order_item.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// The pending photos of one operation line: the panel photo (the camera on the
// scale's display) and the platform photo (the camera on the weighing platform).
struct ItemPedidoImagensOffline {
    std::optional<QString> caminhoPainel;
    std::optional<QString> caminhoPlataforma;

    // One of the two paths is set and names a file that exists now (tested on
    // every call, panel first).
    bool temAlguma() const;

    bool operator==(const ItemPedidoImagensOffline &other) const = default;
};

// Whose saved order a queued photo belongs to: the tenant (client code) and
// the user signed in when the order was stored. A photo goes up only under its
// own tenant's login.
struct ItemPedidoImagemDono {
    QString codigoCliente;  // trimmed; empty without a unit
    QString usuario;        // the user's id as text; empty without a login

    // The tenant and user signed in now.
    static ItemPedidoImagemDono atual();

    bool operator==(const ItemPedidoImagemDono &other) const = default;
};

// One photo of a saved order waiting for its upload to the stored item.
struct ItemPedidoImagemEnvio {
    QString chaveLinha;
    qint64 pedido = 0;  // the stored order's number
    qint64 itemId = 0;  // the stored item the photo belongs to
    QString tipo;       // "painel_balanca" or "plataforma_pesagem"
    QString caminho;
    // None for an entry written before entries carried their owner.
    std::optional<ItemPedidoImagemDono> dono;

    // "painel_" or "plataforma_", the item id and ".jpg".
    QString nomeArquivo() const;

    bool operator==(const ItemPedidoImagemEnvio &other) const = default;
};

// The DVR photos of order lines, kept as JPEG files in a folder of the user's
// application data ("item_pedido_imagens_offline") until they are uploaded,
// with an index in memory from line key to the line's two paths. File names
// carry the line key and the kind ("<key>_painel.jpg", "<key>_plataforma.jpg");
// only line keys in UUID form are accepted, so a key never names a path
// outside the folder.
//
// As soon as an order is stored, registrarPedidoGravado writes beside the
// files its number, its owner and its lines as they were sent; which stored
// item each line became is written then when the answer told it, or later
// (resolverItens) when the items are read back, at the upload at the latest.
// Every photo of such a line is an upload entry (order, item, kind, file, owner)
// that survives restarts until confirmarEnvio. Such a line is no longer an
// orphan of the drafts: removerForaDasLinhas leaves it.
class ItemPedidoImagensPendentes {
public:
    static inline const QString kPastaNome = QStringLiteral("item_pedido_imagens_offline");
    static inline const QString kSufixoPainel = QStringLiteral("_painel.jpg");
    static inline const QString kSufixoPlataforma = QStringLiteral("_plataforma.jpg");
    static inline const QString kArquivoEnvios = QStringLiteral("envios_pendentes.json");
    static inline const QString kTipoPainel = QStringLiteral("painel_balanca");
    static inline const QString kTipoPlataforma = QStringLiteral("plataforma_pesagem");

    // A line key usable as a file name: the 36-character UUID form.
    static bool chaveValida(const QString &chaveLinha);

    // Writes the photos that have bytes (flushed to disk) and stores the key's
    // entry; a photo without bytes keeps the path it had. Nothing happens when
    // neither has bytes or the key is not a UUID. Write errors propagate and
    // leave the entry as it was.
    static QCoro::Task<> salvar(QString chaveLinha, std::optional<QByteArray> painel,
                                std::optional<QByteArray> plataforma);
    static std::optional<ItemPedidoImagensOffline> obter(const QString &chaveLinha);
    static bool temImagens(const QString &chaveLinha);
    // The file's bytes; none for an absent or empty path or a missing file.
    // Read errors propagate.
    static QCoro::Task<std::optional<QByteArray>> lerBytes(std::optional<QString> caminho);
    // Takes the key's entry (and its upload entries) out and deletes its files.
    static QCoro::Task<std::optional<ItemPedidoImagensOffline>> remover(QString chaveLinha);
    static QCoro::Task<> descartar(QString chaveLinha);
    // Restores the index, then discards every line that is not in the set and
    // is not waiting for the upload of a saved order.
    static QCoro::Task<> removerForaDasLinhas(QSet<QString> chavesMantidas);
    // Rebuilds the index from the folder, once per process (also when it failed).
    static QCoro::Task<> restaurarDoDisco();

    // Notes that an order was stored, before anything else happens to its
    // lines: the lines of `comFotos` (photos taken, or being taken) wait for
    // their upload as the owner's. `enviadas` are all the order's lines as
    // they were sent, in order; with the stored items (the submission's
    // answer) the lines are paired now (pairSentLinesWithStoredItems), else
    // the order waits for them. A line noted before keeps its entry. Written
    // beside the files before it returns; a write error propagates and the
    // entries stay for this run. An order without a number and without items
    // cannot be paired ever and is not noted.
    static QCoro::Task<> registrarPedidoGravado(qint64 pedido, QList<SentOrderLine> enviadas, QStringList comFotos,
                                                QList<InsertedOrderItem> itens, ItemPedidoImagemDono dono);
    // Notes that an order was saved with its items known: they are paired, in
    // line order, one by one with the line keys in the order the lines were
    // sent; the owner is the one signed in now. Written beside the files.
    static QCoro::Task<> registrarPedidoSalvo(qint64 pedido, QList<InsertedOrderItem> itens,
                                              QStringList chavesLinhas);
    // The orders of this tenant whose items are not known yet. Order numbers
    // are each tenant's own: an order is named by its number and its tenant.
    static QList<qint64> pedidosSemItens(const QString &codigoCliente);
    // Whether the tenant's order has lines waiting for its items.
    static bool aguardaItens(qint64 pedido, const QString &codigoCliente);
    // The tenant's order's items read back: its waiting lines are paired with
    // them; a line left without an item has nothing to go to and leaves the
    // queue. Nothing happens for an empty list.
    static QCoro::Task<> resolverItens(qint64 pedido, QString codigoCliente, QList<InsertedOrderItem> itens);
    // The line's entries written without an owner are this owner's (the
    // order and item they name were found under this owner's tenant).
    static QCoro::Task<> atribuirDono(QString chaveLinha, ItemPedidoImagemDono dono);
    // Lines of a stored order whose captures ended without any photo: their
    // entries go, there is nothing to send.
    static QCoro::Task<> esquecerSemFotos(QStringList chavesLinhas);
    // The photos of saved orders whose files exist and whose item is known,
    // by pairing order (panel before platform); of one order only when one is
    // given. Every owner's.
    static QList<ItemPedidoImagemEnvio> enviosPendentes(std::optional<qint64> pedido = std::nullopt);
    // Whether the line belongs to a saved order whose photos are not all sent
    // (its item known or not).
    static bool aguardaEnvio(const QString &chaveLinha);
    // The upload of one photo succeeded: its file is deleted; a line with no
    // photo left leaves the index and the pairing.
    static QCoro::Task<> confirmarEnvio(ItemPedidoImagemEnvio envio);

    // The folder (created when missing), computed once per process.
    static QString pasta();
};

}  // namespace qv
