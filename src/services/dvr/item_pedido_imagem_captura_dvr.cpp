#include "services/dvr/item_pedido_imagem_captura_dvr.h"

#include "core/async/shared_run.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "services/dvr/dvr_stream_snapshot_registry.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "services/dvr/item_pedido_imagem_envio_aviso.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"
#include "utils/images/dvr_stream_frame_normalizer.h"
#include "utils/images/image_upload_compression.h"
#include "utils/images/quantidade_manual_banner.h"
#include "utils/preferences/dvr_preferences.h"

#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <exception>

namespace qv {

struct ItemPedidoImagemCapturaDvr::Estado {
    // The capture running for each line key, from its start until it ends.
    QHash<QString, std::shared_ptr<SharedRun>> capturasEmAndamento;
    // The upload round in progress.
    std::shared_ptr<SharedRun> envio = std::make_shared<SharedRun>();
};

namespace {

using Estado = ItemPedidoImagemCapturaDvr::Estado;

void logCaptura(const QString &step, const QString &detail) {
    debugPrint(QStringLiteral("ItemPedidoImagemCapturaService.") + step + QStringLiteral(": ") +
               IntelbrasDvrService::mascararCredenciais(detail));
}

bool temBytes(const std::optional<QByteArray> &bytes) { return bytes && !bytes->isEmpty(); }

int canalValido(const std::optional<int> &canal) { return canal.value_or(0) >= 1 ? *canal : 0; }

// The normaliser decodes and encodes a full frame: off the event loop.
QCoro::Task<std::optional<QByteArray>> normalizar(QByteArray bytes) {
    QFuture<std::optional<QByteArray>> future =
        QtConcurrent::run([bytes = std::move(bytes)]() { return DvrStreamFrameNormalizer::prepararJpegCaptura(bytes); });
    std::optional<QByteArray> normalizada = co_await future;
    co_return normalizada;
}

// The active DVR's still image of the channel, when a DVR with an address and
// a password is registered.
QCoro::Task<std::optional<QByteArray>> capturarSnapshotHttp(int canal) {
    const std::optional<DvrConfig> dvr = co_await DvrPreferences::carregarAtivo();
    if (!dvr) {
        co_return std::nullopt;
    }
    const QString ip = dvr->ip.trimmed();
    if (ip.isEmpty()) {
        co_return std::nullopt;
    }
    const QString senha = co_await DvrPreferences::carregarSenha(dvr->id);
    if (senha.trimmed().isEmpty()) {
        co_return std::nullopt;
    }
    const QString usuario = dvr->usuario;
    auto capturando = IntelbrasDvrService::capturarSnapshotJpeg(ip, usuario, senha, canal,
                                                                ItemPedidoImagemCapturaDvr::kSnapshotTimeoutMs);
    std::optional<QByteArray> bytes = co_await std::move(capturando);
    if (!temBytes(bytes)) {
        co_return std::nullopt;
    }
    co_return QByteArray(bytes->constData(), bytes->size());
}

// Whether a live view of the channel shows up: looked at now and up to 20
// more times, 400 ms apart.
QCoro::Task<bool> aguardarStreamCanal(int canal) {
    if (DvrStreamSnapshotRegistry::canalDisponivel(canal)) {
        co_return true;
    }
    for (int teste = 0; teste < ItemPedidoImagemCapturaDvr::kTestesStream; ++teste) {
        co_await Clock::current().sleep(ItemPedidoImagemCapturaDvr::kIntervaloStream);
        if (DvrStreamSnapshotRegistry::canalDisponivel(canal)) {
            co_return true;
        }
    }
    co_return false;
}

QCoro::Task<> capturarParaLinhaImpl(QString chave, bool quantidadeManualSemBalanca) {
    const BalancaDvrCanaisResolvido canais = co_await BalancaDvrOperacaoSessao::resolverCanaisCaptura();
    const int painel = canalValido(canais.canalPainel);
    const int plataforma = canalValido(canais.canalPlataforma);
    if (painel == 0 && plataforma == 0) {
        co_return;
    }
    // Both channels at once: the tasks start running as they are made.
    std::optional<QCoro::Task<std::optional<QByteArray>>> capturandoPainel;
    std::optional<QCoro::Task<std::optional<QByteArray>>> capturandoPlataforma;
    if (painel > 0) {
        capturandoPainel.emplace(ItemPedidoImagemCapturaDvr::capturarCanal(painel));
    }
    if (plataforma > 0) {
        capturandoPlataforma.emplace(ItemPedidoImagemCapturaDvr::capturarCanal(plataforma));
    }
    std::optional<QByteArray> fotoPainel;
    std::optional<QByteArray> fotoPlataforma;
    if (capturandoPainel) {
        fotoPainel = co_await std::move(*capturandoPainel);
    }
    if (capturandoPlataforma) {
        fotoPlataforma = co_await std::move(*capturandoPlataforma);
    }
    if (!temBytes(fotoPainel) && !temBytes(fotoPlataforma)) {
        co_return;
    }
    if (quantidadeManualSemBalanca) {
        if (temBytes(fotoPainel)) {
            fotoPainel = QuantidadeManualBanner::aplicar(*fotoPainel);
        }
        if (temBytes(fotoPlataforma)) {
            fotoPlataforma = QuantidadeManualBanner::aplicar(*fotoPlataforma);
        }
    }
    auto salvando = ItemPedidoImagensPendentes::salvar(chave, fotoPainel, fotoPlataforma);
    co_await std::move(salvando);
}

QCoro::Task<> capturarParaLinhaEm(std::shared_ptr<Estado> estado, QString chave, bool quantidadeManualSemBalanca) {
    const std::shared_ptr<SharedRun> existente = estado->capturasEmAndamento.value(chave);
    if (existente && existente->running()) {
        co_await existente->join();
        co_return;
    }
    const auto execucao = std::make_shared<SharedRun>();
    estado->capturasEmAndamento.insert(chave, execucao);
    std::exception_ptr falha;
    try {
        auto rodando = execucao->run(capturarParaLinhaImpl(chave, quantidadeManualSemBalanca));
        co_await std::move(rodando);
    } catch (...) {
        falha = std::current_exception();
    }
    if (estado->capturasEmAndamento.value(chave) == execucao) {
        estado->capturasEmAndamento.remove(chave);
    }
    if (falha) {
        std::rethrow_exception(falha);
    }
}

QCoro::Task<> aguardarCapturasEm(std::shared_ptr<Estado> estado, QStringList chaves) {
    QList<std::shared_ptr<SharedRun>> execucoes;
    for (const QString &chave : chaves) {
        if (const std::shared_ptr<SharedRun> execucao = estado->capturasEmAndamento.value(chave)) {
            execucoes.append(execucao);
        }
    }
    // Every capture is waited for; the first failure is passed on after that.
    std::exception_ptr primeiraFalha;
    for (const std::shared_ptr<SharedRun> &execucao : execucoes) {
        try {
            co_await execucao->join();
        } catch (...) {
            if (!primeiraFalha) {
                primeiraFalha = std::current_exception();
            }
        }
    }
    if (primeiraFalha) {
        std::rethrow_exception(primeiraFalha);
    }
}

// Photographs the channels of the line that have no photo yet and stores the
// new ones beside the photo kept.
QCoro::Task<> capturarCanaisFaltantes(QString chave, int painel, int plataforma) {
    std::optional<QCoro::Task<std::optional<QByteArray>>> capturandoPainel;
    std::optional<QCoro::Task<std::optional<QByteArray>>> capturandoPlataforma;
    if (painel > 0) {
        capturandoPainel.emplace(ItemPedidoImagemCapturaDvr::capturarCanal(painel));
    }
    if (plataforma > 0) {
        capturandoPlataforma.emplace(ItemPedidoImagemCapturaDvr::capturarCanal(plataforma));
    }
    std::optional<QByteArray> fotoPainel;
    std::optional<QByteArray> fotoPlataforma;
    if (capturandoPainel) {
        fotoPainel = co_await std::move(*capturandoPainel);
    }
    if (capturandoPlataforma) {
        fotoPlataforma = co_await std::move(*capturandoPlataforma);
    }
    if (temBytes(fotoPainel) || temBytes(fotoPlataforma)) {
        auto salvando = ItemPedidoImagensPendentes::salvar(chave, fotoPainel, fotoPlataforma);
        co_await std::move(salvando);
    }
}

bool arquivoOfflineExiste(const std::optional<QString> &caminho) {
    ItemPedidoImagensOffline soEste;
    soEste.caminhoPainel = caminho;
    return soEste.temAlguma();
}

QCoro::Task<> completarCapturasOfflineLinha(std::shared_ptr<Estado> estado, QString chave, int painel,
                                            int plataforma) {
    co_await ItemPedidoImagensPendentes::restaurarDoDisco();
    const std::optional<ItemPedidoImagensOffline> entrada = ItemPedidoImagensPendentes::obter(chave);
    const bool temPainel = entrada && arquivoOfflineExiste(entrada->caminhoPainel);
    const bool temPlataforma = entrada && arquivoOfflineExiste(entrada->caminhoPlataforma);
    const bool faltaPainel = painel > 0 && !temPainel;
    const bool faltaPlataforma = plataforma > 0 && !temPlataforma;
    if (!faltaPainel && !faltaPlataforma) {
        co_return;
    }
    if (temPainel || temPlataforma) {
        auto completando = capturarCanaisFaltantes(chave, faltaPainel ? painel : 0, faltaPlataforma ? plataforma : 0);
        co_await std::move(completando);
        co_return;
    }
    auto capturando = capturarParaLinhaEm(std::move(estado), chave, false);
    co_await std::move(capturando);
}

QCoro::Task<> garantirCapturasEm(std::shared_ptr<Estado> estado, QStringList chaves) {
    if (chaves.isEmpty()) {
        co_return;
    }
    // A capture that failed is retried below like a line without photos.
    try {
        auto aguardando = aguardarCapturasEm(estado, chaves);
        co_await std::move(aguardando);
    } catch (...) {
        logCaptura(QStringLiteral("aguardarCapturasPendentes"), describeException(std::current_exception()));
    }
    const BalancaDvrCanaisResolvido canais = co_await BalancaDvrOperacaoSessao::resolverCanaisCaptura();
    const int painel = canalValido(canais.canalPainel);
    const int plataforma = canalValido(canais.canalPlataforma);
    if (painel == 0 && plataforma == 0) {
        co_return;
    }
    for (const QString &chave : chaves) {
        // One line failing (a file that cannot be written) leaves the others
        // their photos.
        std::exception_ptr falha;
        try {
            auto completando = completarCapturasOfflineLinha(estado, chave, painel, plataforma);
            co_await std::move(completando);
        } catch (...) {
            falha = std::current_exception();
        }
        if (falha) {
            logCaptura(QStringLiteral("garantirCapturasOffline"), describeException(falha));
        }
    }
}

// One upload with its tries; true when the service stored the photo.
QCoro::Task<bool> enviarImagemComRetentativas(SalesLocalDataSource fonte, QByteArray bytes, QString nomeArquivo,
                                              qint64 itemId, QString tipo) {
    auto comprimindo = ItemPedidoImagemCapturaDvr::comprimirJpeg(bytes);
    const std::optional<QByteArray> comprimida = co_await std::move(comprimindo);
    const QByteArray corpo = temBytes(comprimida) ? *comprimida : bytes;
    for (int tentativa = 1; tentativa <= ItemPedidoImagemCapturaDvr::kTentativasEnvio; ++tentativa) {
        auto enviando = fonte.uploadItemPedidoImagem(corpo, nomeArquivo, itemId, tipo);
        const std::optional<QJsonObject> resposta = co_await std::move(enviando);
        if (resposta) {
            co_return true;
        }
        if (tentativa == 1) {
            co_await Clock::current().sleep(ItemPedidoImagemCapturaDvr::kEsperaEnvio1);
        } else if (tentativa == 2) {
            co_await Clock::current().sleep(ItemPedidoImagemCapturaDvr::kEsperaEnvio2);
        }
    }
    co_return false;
}

// The kinds of photo the item already has on the service.
QCoro::Task<QSet<QString>> tiposNoServico(SalesLocalDataSource fonte, qint64 itemId) {
    auto lendo = fonte.fetchItemPedidoImagens(itemId);
    const QList<QJsonObject> imagens = co_await std::move(lendo);
    QSet<QString> tipos;
    for (const QJsonObject &imagem : imagens) {
        const QString tipo = imagem.value(QStringLiteral("tipo")).toString().trimmed();
        if (!tipo.isEmpty()) {
            tipos.insert(tipo);
        }
    }
    co_return tipos;
}

// The items of a stored order as the tenant signed in now sees them; none
// when they cannot be read.
QCoro::Task<QList<InsertedOrderItem>> itensDoPedido(SalesLocalDataSource fonte, qint64 pedido) {
    QList<InsertedOrderItem> itens;
    try {
        auto lendo = fonte.resolveInsertedItemsFromOrder(pedido);
        itens = co_await std::move(lendo);
    } catch (...) {
        logCaptura(QStringLiteral("enviarPendentes"), describeException(std::current_exception()));
    }
    co_return itens;
}

// The photos this login may send: its tenant's, with their items read for the
// orders stored before the items were known; an entry written before entries
// carried their owner goes only when its order, read under this tenant, has
// its item (and then it is this tenant's). Every other photo waits for its
// tenant.
QCoro::Task<QList<ItemPedidoImagemEnvio>> enviosDoDonoAtual(SalesLocalDataSource fonte) {
    const ItemPedidoImagemDono dono = ItemPedidoImagemDono::atual();
    for (const qint64 pedido : ItemPedidoImagensPendentes::pedidosSemItens(dono.codigoCliente)) {
        auto lendo = itensDoPedido(fonte, pedido);
        const QList<InsertedOrderItem> itens = co_await std::move(lendo);
        auto resolvendo = ItemPedidoImagensPendentes::resolverItens(pedido, dono.codigoCliente, itens);
        co_await std::move(resolvendo);
    }
    QList<ItemPedidoImagemEnvio> envios;
    QHash<qint64, QSet<qint64>> itensPorPedido;
    for (ItemPedidoImagemEnvio envio : ItemPedidoImagensPendentes::enviosPendentes()) {
        if (envio.dono) {
            if (envio.dono->codigoCliente == dono.codigoCliente) {
                envios.append(envio);
            }
            continue;
        }
        if (envio.pedido < 1) {
            continue;
        }
        if (!itensPorPedido.contains(envio.pedido)) {
            auto lendo = itensDoPedido(fonte, envio.pedido);
            const QList<InsertedOrderItem> itens = co_await std::move(lendo);
            QSet<qint64> ids;
            for (const InsertedOrderItem &item : itens) {
                ids.insert(item.id);
            }
            itensPorPedido.insert(envio.pedido, ids);
        }
        if (!itensPorPedido.value(envio.pedido).contains(envio.itemId)) {
            continue;
        }
        auto atribuindo = ItemPedidoImagensPendentes::atribuirDono(envio.chaveLinha, dono);
        co_await std::move(atribuindo);
        envio.dono = dono;
        envios.append(envio);
    }
    co_return envios;
}

// One round over the queue of the tenant signed in: the photos of the given
// lines first, then every other photo of that tenant still waiting. Returns
// how many were left waiting.
QCoro::Task<int> enviarFila(SalesLocalDataSource fonte, QStringList primeiro) {
    co_await ItemPedidoImagensPendentes::restaurarDoDisco();
    auto escolhendo = enviosDoDonoAtual(fonte);
    QList<ItemPedidoImagemEnvio> envios = co_await std::move(escolhendo);
    const QSet<QString> prioridade(primeiro.cbegin(), primeiro.cend());
    std::stable_partition(envios.begin(), envios.end(),
                          [&prioridade](const ItemPedidoImagemEnvio &e) { return prioridade.contains(e.chaveLinha); });
    QHash<qint64, QSet<QString>> tiposPorItem;
    int falhas = 0;
    for (const ItemPedidoImagemEnvio &envio : envios) {
        // Taken again or discarded while earlier photos were being sent: the
        // next round sends what is there then.
        const std::optional<ItemPedidoImagensOffline> entrada = ItemPedidoImagensPendentes::obter(envio.chaveLinha);
        const std::optional<QString> atual =
            !entrada ? std::nullopt
                     : (envio.tipo == ItemPedidoImagensPendentes::kTipoPainel ? entrada->caminhoPainel
                                                                              : entrada->caminhoPlataforma);
        if (atual != envio.caminho) {
            continue;
        }
        auto lendo = ItemPedidoImagensPendentes::lerBytes(envio.caminho);
        const std::optional<QByteArray> bytes = co_await std::move(lendo);
        if (!temBytes(bytes)) {
            continue;
        }
        if (!tiposPorItem.contains(envio.itemId)) {
            auto consultando = tiposNoServico(fonte, envio.itemId);
            QSet<QString> tipos = co_await std::move(consultando);
            tiposPorItem.insert(envio.itemId, tipos);
        }
        bool enviada = tiposPorItem.value(envio.itemId).contains(envio.tipo);
        if (!enviada) {
            auto enviando = enviarImagemComRetentativas(fonte, *bytes, envio.nomeArquivo(), envio.itemId, envio.tipo);
            enviada = co_await std::move(enviando);
        }
        if (!enviada) {
            ++falhas;
            logCaptura(QStringLiteral("enviarPendentes"),
                       QStringLiteral("%1 of item %2 stays queued after %3 tries")
                           .arg(envio.nomeArquivo())
                           .arg(envio.itemId)
                           .arg(ItemPedidoImagemCapturaDvr::kTentativasEnvio));
            continue;
        }
        tiposPorItem[envio.itemId].insert(envio.tipo);
        auto confirmando = ItemPedidoImagensPendentes::confirmarEnvio(envio);
        co_await std::move(confirmando);
    }
    co_return falhas;
}

// Upload rounds one after another: a round asked for while one runs starts
// when that one ends.
QCoro::Task<> enviarFilaEm(std::shared_ptr<Estado> estado, SalesLocalDataSource fonte, QStringList primeiro) {
    const std::shared_ptr<SharedRun> envio = estado->envio;
    while (envio->running()) {
        try {
            co_await envio->join();
        } catch (...) {
            // That round's failure is its caller's.
        }
    }
    auto falhas = std::make_shared<int>(0);
    auto rodada = [](SalesLocalDataSource source, QStringList keys, std::shared_ptr<int> failed) -> QCoro::Task<> {
        auto enviando = enviarFila(std::move(source), std::move(keys));
        *failed = co_await std::move(enviando);
    };
    auto rodando = envio->run(rodada(std::move(fonte), std::move(primeiro), falhas));
    co_await std::move(rodando);
    if (*falhas > 0) {
        AppScope::root().get<ItemPedidoImagemEnvioAviso>().avisar(ItemPedidoImagemEnvioAviso::mensagemFalha(*falhas));
    }
}

}  // namespace

ItemPedidoImagemCapturaDvr::ItemPedidoImagemCapturaDvr() : m_estado(std::make_shared<Estado>()) {}

ItemPedidoImagemCapturaDvr::~ItemPedidoImagemCapturaDvr() = default;

QCoro::Task<> ItemPedidoImagemCapturaDvr::capturarParaLinha(QString lineId, bool quantidadeManualSemBalanca) {
    return capturarParaLinhaEm(m_estado, std::move(lineId), quantidadeManualSemBalanca);
}

QCoro::Task<> ItemPedidoImagemCapturaDvr::aguardarCapturasPendentes(QStringList lineIds) {
    return aguardarCapturasEm(m_estado, std::move(lineIds));
}

QCoro::Task<> ItemPedidoImagemCapturaDvr::garantirCapturasOffline(QStringList lineIds) {
    return garantirCapturasEm(m_estado, std::move(lineIds));
}

QCoro::Task<> ItemPedidoImagemCapturaDvr::enviarPendentes(SalesLocalDataSource dataSource,
                                                          QList<InsertedOrderItem> storedItems,
                                                          QStringList lineIds) {
    if (storedItems.isEmpty() || lineIds.isEmpty()) {
        co_return;
    }
    const std::shared_ptr<Estado> estado = m_estado;
    co_await ItemPedidoImagensPendentes::restaurarDoDisco();
    // When the caller registered the pairing (an edited order pairs its kept
    // lines by item id), it stands. Otherwise the lines are paired here by
    // position among the stored items.
    const bool registrado = std::any_of(lineIds.cbegin(), lineIds.cend(), [](const QString &chave) {
        return ItemPedidoImagensPendentes::aguardaEnvio(chave);
    });
    sortInsertedOrderItems(storedItems);
    const qsizetype pares = registrado ? 0 : std::min(storedItems.size(), lineIds.size());
    for (qsizetype i = 0; i < pares; ++i) {
        const QString chave = lineIds.at(i);
        if (!ItemPedidoImagensPendentes::temImagens(chave)) {
            continue;
        }
        QList<InsertedOrderItem> item;
        item.append(storedItems.at(i));
        QStringList linha;
        linha.append(chave);
        auto registrando = ItemPedidoImagensPendentes::registrarPedidoSalvo(0, item, linha);
        co_await std::move(registrando);
    }
    auto enviando = enviarFilaEm(estado, std::move(dataSource), std::move(lineIds));
    co_await std::move(enviando);
}

QCoro::Task<> ItemPedidoImagemCapturaDvr::enviarFilaPendente(SalesLocalDataSource dataSource) {
    return enviarFilaEm(m_estado, std::move(dataSource), QStringList());
}

QCoro::Task<std::optional<QByteArray>> ItemPedidoImagemCapturaDvr::capturarCanalDvr(int canal) {
    if (canal < 1) {
        co_return std::nullopt;
    }
    std::optional<QByteArray> foto = co_await capturarCanal(canal);
    co_return foto;
}

QCoro::Task<std::optional<QByteArray>> ItemPedidoImagemCapturaDvr::capturarCanal(int canal) {
    auto pedindo = capturarSnapshotHttp(canal);
    std::optional<QByteArray> bytes = co_await std::move(pedindo);
    if (!temBytes(bytes)) {
        const bool disponivel = co_await aguardarStreamCanal(canal);
        if (!disponivel) {
            co_return std::nullopt;
        }
        auto quadro = DvrStreamSnapshotRegistry::capturarCanal(canal);
        bytes = co_await std::move(quadro);
        if (!temBytes(bytes)) {
            co_return std::nullopt;
        }
    }
    auto normalizando = normalizar(*bytes);
    const std::optional<QByteArray> normalizada = co_await std::move(normalizando);
    if (temBytes(normalizada)) {
        co_return QByteArray(normalizada->constData(), normalizada->size());
    }
    co_return QByteArray(bytes->constData(), bytes->size());
}

QCoro::Task<std::optional<QByteArray>> ItemPedidoImagemCapturaDvr::comprimirJpeg(QByteArray bytes) {
    try {
        auto normalizando = normalizar(bytes);
        const std::optional<QByteArray> normalizada = co_await std::move(normalizando);
        const QByteArray entrada = temBytes(normalizada) ? *normalizada : bytes;
        auto comprimindo = compressImageForUpload(entrada);
        const QByteArray comprimida = co_await std::move(comprimindo);
        if (comprimida.isEmpty()) {
            co_return std::nullopt;
        }
        co_return comprimida;
    } catch (...) {
        logCaptura(QStringLiteral("_comprimirJpeg"), describeException(std::current_exception()));
    }
    co_return std::nullopt;
}

}  // namespace qv
