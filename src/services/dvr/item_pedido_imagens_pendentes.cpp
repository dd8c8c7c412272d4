/*
 * Keeps photos of order lines on disk until they are uploaded, with a JSON queue saying which
 * stored item each line became. salvar writes the files, the registrar methods pair lines with an
 * order, resolverItens fills in items unknown at the save, enviosPendentes lists what can go and
 * confirmarEnvio deletes what went. They share one PendingLinePhotosState in the root scope.
 * restaurarDoDisco has to run before an order is queued, since it replaces that state with what
 * the disk holds. File names carry the line key, so photos are found again after a restart.
 */
#include "services/dvr/item_pedido_imagens_pendentes.h"

#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/storage/app_paths.h"
#include "core/utils/json_values.h"
#include "utils/preferences/auth_preferences.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QPair>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <exception>
#include <stdexcept>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace qv {
namespace {

// A line of a saved order whose photos wait for their upload: which stored
// item it became (0 while the order's items are not known) and whose order it is.
struct PendingPhotoPairing {
    QString linha;
    qint64 pedido = 0;
    qint64 item = 0;
    std::optional<ItemPedidoImagemDono> dono;  // none: written before entries carried it
};

// A stored order whose items are not known yet, with its lines as they were
// sent, for the pairing once the items are read.
struct PendingPhotoOrder {
    qint64 pedido = 0;
    ItemPedidoImagemDono dono;
    QList<SentOrderLine> enviadas;
};

// porLinha knows the files and envios knows where they go; a line can be in the first without the
// second while its order is not saved. pedidos is needed only while some pairing of the order has
// item 0.
struct PendingLinePhotosState {
    QHash<QString, ItemPedidoImagensOffline> porLinha;
    QList<PendingPhotoPairing> envios;
    QList<PendingPhotoOrder> pedidos;
    bool restaurado = false;
    std::optional<QString> pasta;
};

// The state sits in the root scope, so the free functions here and the class methods reach the
// same object.
PendingLinePhotosState &pendingPhotosState() { return AppScope::root().get<PendingLinePhotosState>(); }

void logPendingPhotos(const QString &step, const QString &detail) {
    debugPrint(QStringLiteral("ItemPedidoImagensPendentes.") + step + QStringLiteral(": ") + detail);
}

// Asks the disk each time instead of relying on the remembered path, so a file deleted from
// outside counts as no photo. An absent path, an empty one and a folder give false.
bool pendingPhotoFileExists(const std::optional<QString> &path) {
    return path && !path->isEmpty() && QFileInfo(*path).isFile();
}

// An absent file is already the wanted result, so callers may pass a path that was never set. A
// failed delete is only logged; the file stays and the scan of a later run can list it again.
void apagarArquivoPendente(const std::optional<QString> &path) {
    if (!pendingPhotoFileExists(path)) {
        return;
    }
    if (!QFile::remove(*path)) {
        logPendingPhotos(QStringLiteral("_apagarArquivo"), QStringLiteral("could not delete ") + *path);
    }
}

// QSaveFile writes to a temporary file and puts it in place at commit, so a failed write leaves
// the earlier file whole. The count from write is compared because a short write must fail too.
// Failure is thrown, and the caller decides whether it stops there.
void escreverArquivoPendente(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw std::runtime_error(("could not write " + path + ": " + file.errorString()).toStdString());
    }
}

// The line key and whether it is the panel photo, for a file name of the folder.
std::optional<std::pair<QString, bool>> chaveDoArquivoPendente(const QString &nome) {
    // Cuts off the suffix and returns the rest untested; callers run chaveValida on it. A name
    // with neither suffix gives nullopt, which lets the folder scan step over other files.
    if (nome.endsWith(ItemPedidoImagensPendentes::kSufixoPainel)) {
        return std::pair{nome.chopped(ItemPedidoImagensPendentes::kSufixoPainel.size()), true};
    }
    if (nome.endsWith(ItemPedidoImagensPendentes::kSufixoPlataforma)) {
        return std::pair{nome.chopped(ItemPedidoImagensPendentes::kSufixoPlataforma.size()), false};
    }
    return std::nullopt;
}

bool nomeDeFotoPendenteValido(const QString &nome) {
    const auto parsed = chaveDoArquivoPendente(nome);
    return parsed && ItemPedidoImagensPendentes::chaveValida(parsed->first);
}

// The old cache sits in the temporary folder, which other users may share: only
// regular files (no links) of this user that carry a photo name are taken.
bool arquivoAntigoConfiavel(const QFileInfo &info) {
    if (!info.isFile() || info.isSymLink() || !nomeDeFotoPendenteValido(info.fileName())) {
        return false;
    }
#ifndef Q_OS_WIN
    if (info.ownerId() != ::getuid()) {
        return false;
    }
#endif
    return true;
}

// Copies photos from the folder under tempDir() and leaves the originals where they are. An
// exception ends in the log, so restaurarDoDisco goes on with what the new folder already has.
void migrarCacheTemporarioAntigo(const QString &pasta) {
    try {
        const QString antiga = QDir(tempDir()).filePath(ItemPedidoImagensPendentes::kPastaNome);
        if (!QFileInfo(antiga).isDir()) {
            return;
        }
        const QFileInfoList entries = QDir(antiga).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo &info : entries) {
            if (!arquivoAntigoConfiavel(info)) {
                continue;
            }
            const QString destino = QDir(pasta).filePath(info.fileName());
            // The file already in the new folder wins, as it may be a newer photo of the same line
            // and kind.
            if (QFileInfo::exists(destino)) {
                continue;
            }
            QFile::copy(info.filePath(), destino);
        }
    } catch (...) {
        logPendingPhotos(QStringLiteral("_migrarCacheTemporarioAntigo"), describeException(std::current_exception()));
    }
}

QString caminhoEnviosPendentes() {
    return QDir(ItemPedidoImagensPendentes::pasta()).filePath(ItemPedidoImagensPendentes::kArquivoEnvios);
}

void escreverDono(QJsonObject &object, const ItemPedidoImagemDono &dono) {
    object.insert(QStringLiteral("codigoCliente"), dono.codigoCliente);
    object.insert(QStringLiteral("usuario"), dono.usuario);
}

std::optional<ItemPedidoImagemDono> lerDono(const QJsonObject &object) {
    const QJsonValue codigo = object.value(QStringLiteral("codigoCliente"));
    // Without a tenant code there is no owner, and the reader treats that by case: an order is
    // dropped, while a line with a known item is kept without owner. A missing usuario only
    // becomes an empty text.
    if (!codigo.isString()) {
        return std::nullopt;
    }
    return ItemPedidoImagemDono{codigo.toString().trimmed(), object.value(QStringLiteral("usuario")).toString()};
}

void gravarEnviosPendentes(const PendingLinePhotosState &state) {
    const QString path = caminhoEnviosPendentes();
    // An empty queue is stored as no file at all, which lerEnviosPendentes reads as empty. A
    // leftover file has to go, or the next start would read finished entries again.
    if (state.envios.isEmpty() && state.pedidos.isEmpty()) {
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            throw std::runtime_error(("could not delete " + path).toStdString());
        }
        return;
    }
    QJsonArray linhas;
    for (const PendingPhotoPairing &envio : state.envios) {
        QJsonObject linha{{QStringLiteral("linha"), envio.linha},
                          {QStringLiteral("pedido"), envio.pedido},
                          {QStringLiteral("item"), envio.item}};
        // Left out when unknown, so lerDono gives none again after a restart and atribuirDono can
        // still fill it in.
        if (envio.dono) {
            escreverDono(linha, *envio.dono);
        }
        linhas.append(linha);
    }
    QJsonArray pedidos;
    for (const PendingPhotoOrder &pedido : state.pedidos) {
        QJsonArray enviadas;
        for (const SentOrderLine &enviada : pedido.enviadas) {
            QJsonObject linha{{QStringLiteral("linha"), enviada.lineId}};
            // Without this value the line reads back as having no server item, just as it was
            // sent.
            if (enviada.serverItemId) {
                linha.insert(QStringLiteral("item"), *enviada.serverItemId);
            }
            enviadas.append(linha);
        }
        QJsonObject entrada{{QStringLiteral("pedido"), pedido.pedido}, {QStringLiteral("enviadas"), enviadas}};
        escreverDono(entrada, pedido.dono);
        pedidos.append(entrada);
    }
    escreverArquivoPendente(path, QJsonDocument(QJsonObject{{QStringLiteral("linhas"), linhas},
                                                            {QStringLiteral("pedidos"), pedidos}})
                                      .toJson(QJsonDocument::Compact));
}

// A write that fails keeps the pairing in memory for this run.
void gravarEnviosPendentesSemFalhar(const PendingLinePhotosState &state) {
    try {
        gravarEnviosPendentes(state);
    } catch (...) {
        logPendingPhotos(QStringLiteral("envios"), describeException(std::current_exception()));
    }
}

// Kept apart from PendingLinePhotosState so that restaurarDoDisco can drop lines without photos
// before it takes the result over.
struct PendingPhotoQueue {
    QList<PendingPhotoPairing> envios;
    QList<PendingPhotoOrder> pedidos;
};

// The stored queue; a file that cannot be read is moved aside, never
// overwritten, and reads as empty. A line whose item is not known counts only
// with its order's lines as sent.
PendingPhotoQueue lerEnviosPendentes() {
    const QString path = caminhoEnviosPendentes();
    QFile file(path);
    // No file is the normal empty queue, not an unreadable one, so nothing is moved aside.
    if (!file.exists()) {
        return {};
    }
    PendingPhotoQueue fila;
    bool legivel = false;
    if (file.open(QIODevice::ReadOnly)) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        file.close();
        // Only the array linhas is required for the file to count as readable; a bad entry inside
        // is skipped without rejecting the rest.
        if (error.error == QJsonParseError::NoError && document.isObject() &&
            document.object().value(QStringLiteral("linhas")).isArray()) {
            legivel = true;
            // Number and tenant of each accepted order. Orders are read first because the lines
            // further down are checked against this set.
            QSet<QPair<qint64, QString>> aguardandoItens;
            for (const QJsonObject &entrada : jsonObjects(document.object().value(QStringLiteral("pedidos")))) {
                const std::optional<qint64> pedido = jsonInteger(entrada.value(QStringLiteral("pedido")));
                const std::optional<ItemPedidoImagemDono> dono = lerDono(entrada);
                if (!pedido || *pedido < 1 || !dono) {
                    continue;
                }
                PendingPhotoOrder lido{*pedido, *dono, {}};
                for (const QJsonObject &linha : jsonObjects(entrada.value(QStringLiteral("enviadas")))) {
                    const std::optional<qint64> item = jsonInteger(linha.value(QStringLiteral("item")));
                    lido.enviadas.append({linha.value(QStringLiteral("linha")).toString(),
                                          item && *item > 0 ? item : std::nullopt});
                }
                aguardandoItens.insert({lido.pedido, lido.dono.codigoCliente});
                fila.pedidos.append(std::move(lido));
            }
            for (const QJsonObject &linha : jsonObjects(document.object().value(QStringLiteral("linhas")))) {
                const QString chave = linha.value(QStringLiteral("linha")).toString();
                const std::optional<qint64> pedido = jsonInteger(linha.value(QStringLiteral("pedido")));
                const std::optional<qint64> item = jsonInteger(linha.value(QStringLiteral("item")));
                if (!ItemPedidoImagensPendentes::chaveValida(chave) || !pedido || !item || *item < 0) {
                    continue;
                }
                const std::optional<ItemPedidoImagemDono> dono = lerDono(linha);
                // For example, a line of order 42 with item 0 and tenant "A" stays only if pedidos
                // held order 42 of "A"; otherwise resolverItens would have nothing to pair it with
                // and it would wait without end. With item 57 the same line stays regardless.
                if (*item == 0 && (!dono || !aguardandoItens.contains({*pedido, dono->codigoCliente}))) {
                    continue;
                }
                fila.envios.append({chave, *pedido, *item, dono});
            }
        }
    }
    if (!legivel) {
        // The time down to the millisecond keeps files set aside on different occasions apart.
        const QString aside = path + QStringLiteral(".ilegivel-") +
                              Clock::current().now().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        QFile::rename(path, aside);
        logPendingPhotos(QStringLiteral("restaurarDoDisco"), QStringLiteral("unreadable uploads kept aside as ") + aside);
    }
    return fila;
}

// Order numbers are the tenant's own: an order is its number and its tenant.
bool mesmoPedido(const PendingPhotoPairing &envio, qint64 pedido, const QString &codigoCliente) {
    // A pairing without owner matches no order, even when the number is equal.
    return envio.pedido == pedido && envio.dono && envio.dono->codigoCliente == codigoCliente;
}

bool mesmoPedido(const PendingPhotoOrder &entrada, qint64 pedido, const QString &codigoCliente) {
    return entrada.pedido == pedido && entrada.dono.codigoCliente == codigoCliente;
}

// Orders whose waiting lines are all gone need no items any more; true when
// one went.
bool esquecerPedidosSemLinhas(PendingLinePhotosState &state) {
    // Only pairings at item 0 hold an order. With two lines of order 42, one at item 57 and one at
    // 0, the order stays; once the second has its item, it goes. This changes memory only, and the
    // caller has to write the queue.
    return state.pedidos.removeIf([&state](const PendingPhotoOrder &pedido) {
        return std::none_of(state.envios.cbegin(), state.envios.cend(), [&pedido](const PendingPhotoPairing &envio) {
            return envio.item == 0 && mesmoPedido(envio, pedido.pedido, pedido.dono.codigoCliente);
        });
    }) > 0;
}

// Drops each pairing of the line, whichever order it belongs to, then the orders left without
// waiting lines. True tells the caller that the queue has to be written.
bool removerPareamentos(PendingLinePhotosState &state, const QString &chave) {
    const bool removidos =
        state.envios.removeIf([&chave](const PendingPhotoPairing &envio) { return envio.linha == chave; }) > 0;
    if (removidos) {
        esquecerPedidosSemLinhas(state);
    }
    return removidos;
}

}  // namespace

// Reads who is signed in at this moment. A failure is logged and the fields read so far are
// returned, so callers must expect an empty codigoCliente or usuario.
ItemPedidoImagemDono ItemPedidoImagemDono::atual() {
    ItemPedidoImagemDono dono;
    try {
        dono.codigoCliente = AuthPreferences::trimmedCodigoCliente().value_or(QString());
        const std::optional<qint64> user = AuthPreferences::getUserId();
        dono.usuario = user ? QString::number(*user) : QString();
    } catch (...) {
        logPendingPhotos(QStringLiteral("dono"), describeException(std::current_exception()));
    }
    return dono;
}

// Paths alone do not count: one of the two files has to be on disk. confirmarEnvio uses this to
// decide whether the line is finished.
bool ItemPedidoImagensOffline::temAlguma() const {
    return pendingPhotoFileExists(caminhoPainel) || pendingPhotoFileExists(caminhoPlataforma);
}

QString ItemPedidoImagemEnvio::nomeArquivo() const {
    // Any tipo other than kTipoPainel gets the platform prefix: item 57 gives painel_57.jpg or
    // plataforma_57.jpg.
    const QString prefixo = tipo == ItemPedidoImagensPendentes::kTipoPainel ? QStringLiteral("painel_")
                                                                            : QStringLiteral("plataforma_");
    return prefixo + QString::number(itemId) + QStringLiteral(".jpg");
}

bool ItemPedidoImagensPendentes::chaveValida(const QString &chaveLinha) {
    // The key becomes part of a file name, and this pattern leaves no room for separators or dots.
    // The anchors tie it to the whole text, where a dollar sign would also accept a line break at
    // the end. Being static, the expression is built once.
    static const QRegularExpression uuid(
        QStringLiteral("\\A[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\\z"));
    return uuid.match(chaveLinha).hasMatch();
}

QString ItemPedidoImagensPendentes::pasta() {
    PendingLinePhotosState &state = pendingPhotosState();
    if (!state.pasta) {
        state.pasta = QDir(appDataDir()).filePath(kPastaNome);
    }
    // Runs on each call, not only when the path is first worked out, since the folder may vanish
    // during the run.
    makePrivateDir(*state.pasta);
    return *state.pasta;
}

// Stores one or both photos of a line; a null or empty array counts as not given and leaves the
// earlier photo of that kind alone. With neither photo, or with a key that is not a UUID, it
// returns without touching the disk. A failed write reaches the caller as an exception when the
// task is awaited.
QCoro::Task<> ItemPedidoImagensPendentes::salvar(QString chaveLinha, std::optional<QByteArray> painel,
                                                 std::optional<QByteArray> plataforma) {
    const bool temPainel = painel && !painel->isEmpty();
    const bool temPlataforma = plataforma && !plataforma->isEmpty();
    if (!temPainel && !temPlataforma) {
        co_return;
    }
    if (!chaveValida(chaveLinha)) {
        logPendingPhotos(QStringLiteral("salvar"), QStringLiteral("line key is not a UUID: ") + chaveLinha);
        co_return;
    }
    const QDir dir(pasta());
    PendingLinePhotosState &state = pendingPhotosState();
    // A copy, so a photo of the other kind saved earlier keeps its path. It goes back into the map
    // only after the writes have succeeded.
    ItemPedidoImagensOffline entrada = state.porLinha.value(chaveLinha);
    if (temPainel) {
        const QString path = dir.filePath(chaveLinha + kSufixoPainel);
        // Only a file under another path needs deleting, as the write replaces one at the same
        // path. A first photo has no earlier path, and then the delete does nothing.
        if (entrada.caminhoPainel != path) {
            apagarArquivoPendente(entrada.caminhoPainel);
        }
        escreverArquivoPendente(path, *painel);
        entrada.caminhoPainel = path;
    }
    if (temPlataforma) {
        const QString path = dir.filePath(chaveLinha + kSufixoPlataforma);
        if (entrada.caminhoPlataforma != path) {
            apagarArquivoPendente(entrada.caminhoPlataforma);
        }
        escreverArquivoPendente(path, *plataforma);
        entrada.caminhoPlataforma = path;
    }
    state.porLinha.insert(chaveLinha, entrada);
}

// Returns a copy that later changes to the map do not touch. Its paths may name files that are
// gone by now; temImagens is the one that asks the disk.
std::optional<ItemPedidoImagensOffline> ItemPedidoImagensPendentes::obter(const QString &chaveLinha) {
    const PendingLinePhotosState &state = pendingPhotosState();
    const auto found = state.porLinha.constFind(chaveLinha);
    if (found == state.porLinha.cend()) {
        return std::nullopt;
    }
    return *found;
}

bool ItemPedidoImagensPendentes::temImagens(const QString &chaveLinha) {
    const std::optional<ItemPedidoImagensOffline> entrada = obter(chaveLinha);
    return entrada && entrada->temAlguma();
}

// Tells two cases apart: a missing file gives nullopt, while one that exists but cannot be opened
// throws, so a photo still on disk is not taken for lost.
QCoro::Task<std::optional<QByteArray>> ItemPedidoImagensPendentes::lerBytes(std::optional<QString> caminho) {
    if (!pendingPhotoFileExists(caminho)) {
        co_return std::nullopt;
    }
    QFile file(*caminho);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(("could not read " + *caminho + ": " + file.errorString()).toStdString());
    }
    co_return file.readAll();
}

// Forgets a line altogether: its map entry, its files and its pairings. The result says which
// paths it had, not files that can still be read. Pairings go even when the line had no photo
// entry.
QCoro::Task<std::optional<ItemPedidoImagensOffline>> ItemPedidoImagensPendentes::remover(QString chaveLinha) {
    PendingLinePhotosState &state = pendingPhotosState();
    const auto found = state.porLinha.find(chaveLinha);
    std::optional<ItemPedidoImagensOffline> removida;
    if (found != state.porLinha.end()) {
        removida = *found;
        state.porLinha.erase(found);
        apagarArquivoPendente(removida->caminhoPainel);
        apagarArquivoPendente(removida->caminhoPlataforma);
    }
    if (removerPareamentos(state, chaveLinha)) {
        gravarEnviosPendentesSemFalhar(state);
    }
    co_return removida;
}

QCoro::Task<> ItemPedidoImagensPendentes::descartar(QString chaveLinha) { co_await remover(std::move(chaveLinha)); }

QCoro::Task<> ItemPedidoImagensPendentes::removerForaDasLinhas(QSet<QString> chavesMantidas) {
    co_await restaurarDoDisco();
    // Keys are gathered first because descartar erases from porLinha, which would break the
    // iteration. A line paired with a saved order is spared even if the caller did not list it.
    QStringList orfas;
    for (auto it = pendingPhotosState().porLinha.cbegin(); it != pendingPhotosState().porLinha.cend(); ++it) {
        if (!chavesMantidas.contains(it.key()) && !aguardaEnvio(it.key())) {
            orfas.append(it.key());
        }
    }
    for (const QString &chave : orfas) {
        co_await descartar(chave);
    }
}

QCoro::Task<> ItemPedidoImagensPendentes::restaurarDoDisco() {
    PendingLinePhotosState &state = pendingPhotosState();
    if (state.restaurado) {
        co_return;
    }
    // Set before the work so the scan runs once: it replaces porLinha, envios and pedidos, and a
    // second one could lose changes that are only in memory.
    state.restaurado = true;
    const QString dirPath = pasta();
    // Has to come before the scan, which then finds the copied photos too.
    migrarCacheTemporarioAntigo(dirPath);
    if (!QFileInfo(dirPath).isDir()) {
        co_return;
    }
    QHash<QString, ItemPedidoImagensOffline> restaurado;
    QDirIterator entries(dirPath, QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo info = entries.fileInfo();
        if (!info.isFile()) {
            continue;
        }
        const auto parsed = chaveDoArquivoPendente(info.fileName());
        if (!parsed || !chaveValida(parsed->first) || !info.exists()) {
            continue;
        }
        // The first file of a key creates the entry, and the other file of that line fills the
        // second path of the same entry.
        ItemPedidoImagensOffline &entrada = restaurado[parsed->first];
        (parsed->second ? entrada.caminhoPainel : entrada.caminhoPlataforma) = info.filePath();
    }
    // Replaces instead of merging: photos saved earlier in this run lie in the same folder and
    // have just been found.
    state.porLinha = std::move(restaurado);

    // Lines whose photos are all gone have nothing left to send.
    const PendingPhotoQueue lida = lerEnviosPendentes();
    QList<PendingPhotoPairing> vivos;
    for (const PendingPhotoPairing &envio : lida.envios) {
        if (state.porLinha.contains(envio.linha)) {
            vivos.append(envio);
        }
    }
    state.envios = vivos;
    state.pedidos = lida.pedidos;
    esquecerPedidosSemLinhas(state);
    // The file is written again only if something was dropped, as when three pairings were read
    // and only two still have photos.
    if (vivos.size() != lida.envios.size() || state.pedidos.size() != lida.pedidos.size()) {
        gravarEnviosPendentesSemFalhar(state);
    }
}

// Queues the lines of a saved order that have photos. With itens given, a line gets its item at
// once; with none, it is stored at item 0 and the order keeps its lines as sent for resolverItens.
// Order 42 with photo lines A and B and no items makes two pairings at 0 and one entry in pedidos.
// A failed write of the queue throws here, so the caller learns of it.
QCoro::Task<> ItemPedidoImagensPendentes::registrarPedidoGravado(qint64 pedido, QList<SentOrderLine> enviadas,
                                                                 QStringList comFotos, QList<InsertedOrderItem> itens,
                                                                 ItemPedidoImagemDono dono) {
    co_await restaurarDoDisco();
    if (pedido < 1 && itens.isEmpty()) {
        logPendingPhotos(QStringLiteral("registrarPedidoGravado"), QStringLiteral("order without number nor items"));
        co_return;
    }
    PendingLinePhotosState &state = pendingPhotosState();
    QHash<QString, qint64> itemDaLinha;
    if (!itens.isEmpty()) {
        const StoredItemPairing pairing = pairSentLinesWithStoredItems(enviadas, itens);
        for (qsizetype i = 0; i < pairing.lineIds.size(); ++i) {
            // An id of 0 would read as an item not known yet, so it is left out and the line is
            // passed over further down.
            if (pairing.items.at(i).id > 0) {
                itemDaLinha.insert(pairing.lineIds.at(i), pairing.items.at(i).id);
            }
        }
    }
    bool mudou = false;
    bool aguardando = false;
    for (const QString &chave : comFotos) {
        if (!chaveValida(chave)) {
            continue;
        }
        const std::optional<qint64> item =
            itemDaLinha.contains(chave) ? std::optional<qint64>(itemDaLinha.value(chave)) : std::nullopt;
        if (!itens.isEmpty() && !item) {
            continue;  // the order's items are known and none is this line's
        }
        auto existente = std::find_if(state.envios.begin(), state.envios.end(), [&](const PendingPhotoPairing &e) {
            return e.linha == chave && e.pedido == pedido;
        });
        if (existente != state.envios.end()) {
            // A repeated call can fill in or change the item, but one without items does not put a
            // known item back to 0.
            if (item && existente->item != *item) {
                existente->item = *item;
                mudou = true;
            }
            aguardando = aguardando || existente->item == 0;
            continue;
        }
        // A line waits for one order at a time, so its pairing with another order gives way to
        // this one.
        removerPareamentos(state, chave);
        state.envios.append({chave, pedido, item.value_or(0), dono});
        aguardando = aguardando || !item;
        mudou = true;
    }
    // One entry per number and tenant is enough, even when the same save is registered twice.
    const bool conhecido =
        std::any_of(state.pedidos.cbegin(), state.pedidos.cend(),
                    [&](const PendingPhotoOrder &p) { return mesmoPedido(p, pedido, dono.codigoCliente); });
    if (aguardando && !conhecido) {
        state.pedidos.append({pedido, dono, enviadas});
        mudou = true;
    }
    // Items filled in by the loop may have been the last ones an order was waiting for.
    if (esquecerPedidosSemLinhas(state)) {
        mudou = true;
    }
    if (mudou) {
        gravarEnviosPendentes(state);
    }
}

// Matches keys and sorted items by position, so chavesLinhas must follow the order that
// sortInsertedOrderItems gives. With three items and two keys, the third item is left alone. The
// owner is whoever is signed in now, and a failed write throws.
QCoro::Task<> ItemPedidoImagensPendentes::registrarPedidoSalvo(qint64 pedido, QList<InsertedOrderItem> itens,
                                                               QStringList chavesLinhas) {
    co_await restaurarDoDisco();
    sortInsertedOrderItems(itens);
    PendingLinePhotosState &state = pendingPhotosState();
    const ItemPedidoImagemDono dono = ItemPedidoImagemDono::atual();
    const qsizetype pares = std::min(itens.size(), chavesLinhas.size());
    for (qsizetype i = 0; i < pares; ++i) {
        const QString &chave = chavesLinhas.at(i);
        // A pair passed over here does not shift the ones after it, since both lists use the same
        // index.
        if (!chaveValida(chave) || itens.at(i).id <= 0) {
            continue;
        }
        removerPareamentos(state, chave);
        state.envios.append({chave, pedido, itens.at(i).id, dono});
    }
    gravarEnviosPendentes(state);
}

// Reads memory only, so orders from an earlier run appear once restaurarDoDisco has run.
QList<qint64> ItemPedidoImagensPendentes::pedidosSemItens(const QString &codigoCliente) {
    QList<qint64> pedidos;
    for (const PendingPhotoOrder &pedido : pendingPhotosState().pedidos) {
        if (pedido.dono.codigoCliente == codigoCliente.trimmed() && !pedidos.contains(pedido.pedido)) {
            pedidos.append(pedido.pedido);
        }
    }
    return pedidos;
}

bool ItemPedidoImagensPendentes::aguardaItens(qint64 pedido, const QString &codigoCliente) {
    const QList<PendingPhotoOrder> &pedidos = pendingPhotosState().pedidos;
    return std::any_of(pedidos.cbegin(), pedidos.cend(), [&](const PendingPhotoOrder &p) {
        return mesmoPedido(p, pedido, codigoCliente.trimmed());
    });
}

// Gives the waiting lines of an order their items and drops the lines that have none. Say lines A
// and B of order 42 wait and the pairing gives item 901 to A alone: A moves to 901, B leaves the
// queue, and the order's entry goes as nothing waits for it any more.
QCoro::Task<> ItemPedidoImagensPendentes::resolverItens(qint64 pedido, QString codigoCliente,
                                                        QList<InsertedOrderItem> itens) {
    // An empty list tells nothing about the lines; going on would drop all of them as having no
    // item.
    if (itens.isEmpty()) {
        co_return;
    }
    co_await restaurarDoDisco();
    codigoCliente = codigoCliente.trimmed();
    PendingLinePhotosState &state = pendingPhotosState();
    const auto entrada = std::find_if(state.pedidos.cbegin(), state.pedidos.cend(), [&](const PendingPhotoOrder &p) {
        return mesmoPedido(p, pedido, codigoCliente);
    });
    if (entrada == state.pedidos.cend()) {
        co_return;
    }
    // entrada points into state.pedidos and must not be used once esquecerPedidosSemLinhas has
    // run, which may remove its element.
    const StoredItemPairing pairing = pairSentLinesWithStoredItems(entrada->enviadas, std::move(itens));
    QHash<QString, qint64> itemDaLinha;
    for (qsizetype i = 0; i < pairing.lineIds.size(); ++i) {
        itemDaLinha.insert(pairing.lineIds.at(i), pairing.items.at(i).id);
    }
    QStringList semItem;
    for (PendingPhotoPairing &envio : state.envios) {
        if (envio.item != 0 || !mesmoPedido(envio, pedido, codigoCliente)) {
            continue;
        }
        const qint64 item = itemDaLinha.value(envio.linha, 0);
        if (item > 0) {
            envio.item = item;
        } else {
            semItem.append(envio.linha);
        }
    }
    // Only the pairing goes. The photos stay in porLinha until descartar or removerForaDasLinhas
    // takes them.
    state.envios.removeIf([&](const PendingPhotoPairing &envio) {
        return envio.item == 0 && mesmoPedido(envio, pedido, codigoCliente) && semItem.contains(envio.linha);
    });
    if (!semItem.isEmpty()) {
        logPendingPhotos(QStringLiteral("resolverItens"),
                         QStringLiteral("%1 line(s) of order %2 have no stored item").arg(semItem.size()).arg(pedido));
    }
    esquecerPedidosSemLinhas(state);
    gravarEnviosPendentesSemFalhar(state);
}

// Fills in the owner of pairings stored without one; an owner already there is kept.
QCoro::Task<> ItemPedidoImagensPendentes::atribuirDono(QString chaveLinha, ItemPedidoImagemDono dono) {
    PendingLinePhotosState &state = pendingPhotosState();
    bool mudou = false;
    for (PendingPhotoPairing &envio : state.envios) {
        if (envio.linha == chaveLinha && !envio.dono) {
            envio.dono = dono;
            mudou = true;
        }
    }
    if (mudou) {
        gravarEnviosPendentesSemFalhar(state);
    }
    co_return;
}

QCoro::Task<> ItemPedidoImagensPendentes::esquecerSemFotos(QStringList chavesLinhas) {
    co_await restaurarDoDisco();
    PendingLinePhotosState &state = pendingPhotosState();
    bool mudou = false;
    for (const QString &chave : chavesLinhas) {
        // temImagens asks the disk, so a line whose files have vanished stops waiting, while one
        // with a single photo left keeps its pairing.
        if (!temImagens(chave) && removerPareamentos(state, chave)) {
            mudou = true;
        }
    }
    if (mudou) {
        gravarEnviosPendentesSemFalhar(state);
    }
}

// Lists one upload per photo file, so a line with both photos gives two. Without pedido it covers
// all orders. The owner is not checked here but goes along in each entry for the caller.
QList<ItemPedidoImagemEnvio> ItemPedidoImagensPendentes::enviosPendentes(std::optional<qint64> pedido) {
    QList<ItemPedidoImagemEnvio> envios;
    const PendingLinePhotosState &state = pendingPhotosState();
    for (const PendingPhotoPairing &par : state.envios) {
        // Lines at item 0 have no stored item to upload to and wait for resolverItens.
        if ((pedido && par.pedido != *pedido) || par.item <= 0) {
            continue;
        }
        // An unknown key gives an empty entry, which adds no upload.
        const ItemPedidoImagensOffline entrada = state.porLinha.value(par.linha);
        if (pendingPhotoFileExists(entrada.caminhoPainel)) {
            envios.append({par.linha, par.pedido, par.item, kTipoPainel, *entrada.caminhoPainel, par.dono});
        }
        if (pendingPhotoFileExists(entrada.caminhoPlataforma)) {
            envios.append({par.linha, par.pedido, par.item, kTipoPlataforma, *entrada.caminhoPlataforma, par.dono});
        }
    }
    return envios;
}

// Counts lines at item 0 as well, which enviosPendentes leaves out; removerForaDasLinhas depends
// on this to keep their photos.
bool ItemPedidoImagensPendentes::aguardaEnvio(const QString &chaveLinha) {
    for (const PendingPhotoPairing &par : pendingPhotosState().envios) {
        if (par.linha == chaveLinha) {
            return true;
        }
    }
    return false;
}

// Deletes a photo after its upload. A line with both photos keeps its pairing at the first
// confirmation, and the second one ends it.
QCoro::Task<> ItemPedidoImagensPendentes::confirmarEnvio(ItemPedidoImagemEnvio envio) {
    PendingLinePhotosState &state = pendingPhotosState();
    const auto found = state.porLinha.find(envio.chaveLinha);
    if (found == state.porLinha.end()) {
        co_return;
    }
    ItemPedidoImagensOffline &entrada = *found;
    // A reference into the map, so the reset further down clears the stored path and not a copy.
    std::optional<QString> &caminho =
        envio.tipo == kTipoPainel ? entrada.caminhoPainel : entrada.caminhoPlataforma;
    if (caminho != envio.caminho) {
        co_return;  // the photo was taken again meanwhile: the new one is still to send
    }
    apagarArquivoPendente(caminho);
    caminho.reset();
    if (!entrada.temAlguma()) {
        // entrada and caminho refer into this element, so neither may be used after the erase.
        state.porLinha.erase(found);
        if (removerPareamentos(state, envio.chaveLinha)) {
            gravarEnviosPendentesSemFalhar(state);
        }
    }
}

}  // namespace qv
