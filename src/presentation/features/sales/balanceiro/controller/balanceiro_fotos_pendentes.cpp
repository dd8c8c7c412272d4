/*
 * Keeps a folder of picture pairs with a JSON index, and sends such a pair to the service. The
 * queue object holds only its folder path: each operation reads the index from disk, and the
 * changing ones write the whole list back, so separate instances on one folder see the same
 * entries. Files move in before the index names them and are deleted before the index forgets
 * them; readers therefore check that the files exist. Sending does not touch the queue, so the
 * caller removes the entry after a full success.
 */
#include "presentation/features/sales/balanceiro/controller/balanceiro_fotos_pendentes.h"

#include "core/clock/clock.h"
#include "core/storage/app_paths.h"
#include "infrastructure/sales/sales_local_data_source_balanceiro.h"
#include "presentation/features/sales/balanceiro/state/balanceiro_marcacao_rules.h"
#include "utils/images/image_upload_compression.h"
#include "utils/preferences/auth_preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QRegularExpression>
#include <QUuid>

#include <chrono>

namespace qv {

namespace {

Q_LOGGING_CATEGORY(lcFotosPendentes, "qv.balanceiro.fotos")

using namespace std::chrono_literals;

constexpr qint64 kSemCompressaoAte = 409600;
constexpr int kTentativas = 3;
constexpr std::chrono::milliseconds kEsperaPorTentativa{600};

// Applied when an entry is made, when the index is read and to the code being looked up, so " ab12
// " and "AB12" are the same operation.
QString normalizado(const QString &codigo) { return codigo.trimmed().toUpper(); }

// Expects the entry's code to be normalized already; only the code passed in is converted here.
// The tenant has to match exactly.
bool mesmoItem(const BalanceiroFotosPendentesEntrada &entrada, const QString &tenant, const QString &codigo,
               qint64 itemId) {
    return entrada.tenant == tenant && entrada.codigo == normalizado(codigo) && entrada.itemId == itemId;
}

// A missing file counts as deleted. A failed delete is only logged, so the caller goes on and
// still takes the entry out of its list.
void apagar(const QString &arquivo) {
    if (!arquivo.isEmpty() && QFile::exists(arquivo) && !QFile::remove(arquivo)) {
        qCWarning(lcFotosPendentes) << "picture file left on disk:" << arquivo;
    }
}

// Only names the queue made itself are read back as its files.
bool nomeDaFila(const QString &nome) {
    // The form allows no slash, so a name taken from the index cannot lead out of the folder when
    // it is joined to it. It has to match the names enfileirar builds: a new suffix there needs
    // adding here, or its entries are skipped on reading.
    static const QRegularExpression forma(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}_(material|balanca)\\.jpg$"));
    return forma.match(nome).hasMatch();
}

// The arguments are taken by value because the coroutine goes on after the calling statement has
// ended. No record comes back both when the operation changed and when all attempts failed; the
// caller tells the two apart by asking valido again.
QCoro::Task<std::optional<QJsonObject>> enviarUma(SalesLocalDataSource dataSource, QString codigo, qint64 itemId,
                                                  QByteArray bytes, QString nome, QString tipo,
                                                  BalanceiroEnvioValido valido) {
    for (int tentativa = 1; tentativa <= kTentativas; ++tentativa) {
        if (!valido()) {
            co_return std::nullopt;
        }
        // Built anew for each attempt, since the upload is moved into the call and the next
        // attempt needs the bytes and names again.
        SalesLocalDataSource::BalanceiroImagemUpload upload{
            .itemId = itemId, .bytes = bytes, .codigoOperacao = codigo, .fileName = nome, .tipo = tipo};
        auto enviando = dataSource.uploadBalanceiroImagem(std::move(upload));
        std::optional<QJsonObject> registro = co_await std::move(enviando);
        if (registro) {
            co_return registro;
        }
        // No wait follows the last attempt, as nothing would be tried after it.
        if (tentativa < kTentativas) {
            auto esperando = Clock::current().sleep(kEsperaPorTentativa * tentativa);
            co_await std::move(esperando);
        }
    }
    co_return std::nullopt;
}

}  // namespace

BalanceiroFotosPendentes::BalanceiroFotosPendentes()
    : BalanceiroFotosPendentes(QDir(appDataDir()).filePath(kPastaNome)) {}

BalanceiroFotosPendentes::BalanceiroFotosPendentes(QString pasta) : m_pasta(std::move(pasta)) {}

// A missing index, or one that does not parse, reads as an empty queue: a failed parse gives a
// null document, whose array is empty.
QList<BalanceiroFotosPendentesEntrada> BalanceiroFotosPendentes::ler() const {
    QList<BalanceiroFotosPendentesEntrada> lidas;
    QFile file(QDir(m_pasta).filePath(kIndiceNome));
    if (!file.open(QIODevice::ReadOnly)) {
        return lidas;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QDir pasta(m_pasta);
    for (const QJsonValue &value : document.array()) {
        const QJsonObject object = value.toObject();
        const QString painel = object.value(QStringLiteral("painel")).toString();
        const QString plataforma = object.value(QStringLiteral("plataforma")).toString();
        const QString codigo = normalizado(object.value(QStringLiteral("codigo")).toString());
        const qint64 itemId = object.value(QStringLiteral("item_id")).toInteger();
        // Because the writers save the list read here, an entry skipped now also leaves the index
        // at the next write.
        if (codigo.isEmpty() || itemId < 1 || !nomeDaFila(painel) || !nomeDaFila(plataforma)) {
            continue;
        }
        lidas.append({.codigo = codigo,
                      .itemId = itemId,
                      .tenant = object.value(QStringLiteral("tenant")).toString(),
                      .arquivoPainel = pasta.filePath(painel),
                      .arquivoPlataforma = pasta.filePath(plataforma)});
    }
    return lidas;
}

// The index is always written whole, so callers pass the full list of all tenants and not only the
// entries they changed.
bool BalanceiroFotosPendentes::gravar(const QList<BalanceiroFotosPendentesEntrada> &entradas) const {
    if (!makePrivateDir(m_pasta)) {
        return false;
    }
    QJsonArray lista;
    for (const BalanceiroFotosPendentesEntrada &entrada : entradas) {
        // Only the file names are stored; ler joins them to the current folder, so the index stays
        // valid if the data folder is found under another path.
        lista.append(QJsonObject{{QStringLiteral("codigo"), entrada.codigo},
                                 {QStringLiteral("item_id"), entrada.itemId},
                                 {QStringLiteral("tenant"), entrada.tenant},
                                 {QStringLiteral("painel"), QFileInfo(entrada.arquivoPainel).fileName()},
                                 {QStringLiteral("plataforma"), QFileInfo(entrada.arquivoPlataforma).fileName()}});
    }
    QSaveFile file(QDir(m_pasta).filePath(kIndiceNome));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(QJsonDocument(lista).toJson(QJsonDocument::Compact));
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed or
    // interrupted write leaves the previous index as it was.
    return file.commit();
}

// Works in steps that are undone on failure: both files are renamed into the folder, earlier
// entries of the item are dropped, then the index is written. The caller's paths stop being valid
// on success, and the returned entry has the new ones.
std::optional<BalanceiroFotosPendentesEntrada> BalanceiroFotosPendentes::enfileirar(
    const QString &codigo, qint64 itemId, const QString &tenant, const QString &arquivoPainel,
    const QString &arquivoPlataforma) {
    // Both files are checked before either is moved. The folder comes last in the condition, so a
    // request refused for its arguments does not create it.
    if (normalizado(codigo).isEmpty() || itemId < 1 || !QFile::exists(arquivoPainel) ||
        !QFile::exists(arquivoPlataforma) || !makePrivateDir(m_pasta)) {
        return std::nullopt;
    }
    const QString base = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QDir pasta(m_pasta);
    const QString painel = pasta.filePath(base + QStringLiteral("_material.jpg"));
    const QString plataforma = pasta.filePath(base + QStringLiteral("_balanca.jpg"));
    if (!QFile::rename(arquivoPainel, painel)) {
        return std::nullopt;
    }
    if (!QFile::rename(arquivoPlataforma, plataforma)) {
        // The pair stays together: the first file goes back when the second cannot follow.
        QFile::rename(painel, arquivoPainel);
        return std::nullopt;
    }
    BalanceiroFotosPendentesEntrada nova{.codigo = normalizado(codigo),
                                         .itemId = itemId,
                                         .tenant = tenant,
                                         .arquivoPainel = painel,
                                         .arquivoPlataforma = plataforma};
    QList<BalanceiroFotosPendentesEntrada> todas = ler();
    // Going backwards keeps the positions still to be visited unchanged by removeAt. Files that
    // were themselves queued for this item have already been renamed, so apagar finds nothing at
    // the old paths and the new copies stay.
    for (qsizetype at = todas.size() - 1; at >= 0; --at) {
        if (mesmoItem(todas.at(at), tenant, codigo, itemId)) {
            apagar(todas.at(at).arquivoPainel);
            apagar(todas.at(at).arquivoPlataforma);
            todas.removeAt(at);
        }
    }
    // Appending gives the oldest-first order; an item queued again moves to the end.
    todas.append(nova);
    if (!gravar(todas)) {
        // Without an index the files would be lost to the queue: give them back.
        QFile::rename(painel, arquivoPainel);
        QFile::rename(plataforma, arquivoPlataforma);
        return std::nullopt;
    }
    return nova;
}

// An entry with a missing file is left out of the answer only; the index is not rewritten here.
QList<BalanceiroFotosPendentesEntrada> BalanceiroFotosPendentes::entradas(const QString &tenant) const {
    QList<BalanceiroFotosPendentesEntrada> doTenant;
    for (const BalanceiroFotosPendentesEntrada &entrada : ler()) {
        if (entrada.tenant == tenant && QFile::exists(entrada.arquivoPainel) &&
            QFile::exists(entrada.arquivoPlataforma)) {
            doTenant.append(entrada);
        }
    }
    return doTenant;
}

// Searches through entradas, so an item whose files are not both present gives none, even while
// the index still lists it.
std::optional<BalanceiroFotosPendentesEntrada> BalanceiroFotosPendentes::entrada(const QString &tenant,
                                                                                const QString &codigo,
                                                                                qint64 itemId) const {
    for (const BalanceiroFotosPendentesEntrada &entrada : entradas(tenant)) {
        if (mesmoItem(entrada, tenant, codigo, itemId)) {
            return entrada;
        }
    }
    return std::nullopt;
}

void BalanceiroFotosPendentes::remover(const QString &tenant, const QString &codigo, qint64 itemId) {
    QList<BalanceiroFotosPendentesEntrada> todas = ler();
    const qsizetype antes = todas.size();
    // The predicate also deletes the files of each match. Doing this before the index is written
    // means a stop in between leaves entries that entradas hides, not files that nothing names.
    todas.removeIf([&](const BalanceiroFotosPendentesEntrada &entrada) {
        if (!mesmoItem(entrada, tenant, codigo, itemId)) {
            return false;
        }
        apagar(entrada.arquivoPainel);
        apagar(entrada.arquivoPlataforma);
        return true;
    });
    // With no match nothing is written, so removing an unknown item does not create the folder or
    // an index.
    if (todas.size() != antes) {
        gravar(todas);
    }
}

void BalanceiroFotosPendentes::removerOperacao(const QString &tenant, const QString &codigo) {
    QList<BalanceiroFotosPendentesEntrada> todas = ler();
    const qsizetype antes = todas.size();
    todas.removeIf([&](const BalanceiroFotosPendentesEntrada &entrada) {
        // The item id is left out of the comparison on purpose of scope: every item of the
        // operation matches, while the same code under another tenant stays.
        if (entrada.tenant != tenant || entrada.codigo != normalizado(codigo)) {
            return false;
        }
        apagar(entrada.arquivoPainel);
        apagar(entrada.arquivoPlataforma);
        return true;
    });
    if (todas.size() != antes) {
        gravar(todas);
    }
}

void descartarFotosPendentesDaOperacao(const QString &codigo) {
    BalanceiroFotosPendentes().removerOperacao(AuthPreferences::trimmedCodigoCliente().value_or(QString()), codigo);
}

QCoro::Task<QByteArray> compressBalanceiroImage(QString arquivo) {
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly)) {
        co_return QByteArray();
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // A file of exactly 409,600 bytes goes as it is; one of 409,601 goes to the compressor.
    if (bytes.size() <= kSemCompressaoAte) {
        co_return bytes;
    }
    try {
        auto comprimindo = compressImageForUpload(bytes);
        const QByteArray comprimido = co_await std::move(comprimindo);
        // An empty or failed compression falls back to the original bytes, so an empty result is
        // left to mean a file that could not be read or holds nothing.
        co_return comprimido.isEmpty() ? bytes : comprimido;
    } catch (...) {
        co_return bytes;
    }
}

QCoro::Task<BalanceiroFotosEnvioResultado> enviarFotosBalanceiro(SalesLocalDataSource dataSource, QString codigo,
                                                                 qint64 itemId, QString arquivoPainel,
                                                                 QString arquivoPlataforma, qint64 epochMs,
                                                                 BalanceiroEnvioValido valido) {
    using namespace balanceiro_marcacao;
    const QString code = normalizado(codigo);
    if (!valido()) {
        co_return BalanceiroFotosEnvioResultado::invalidado;
    }
    // Both pictures are prepared, then sent, at the same time.
    auto preparandoPainel = compressBalanceiroImage(arquivoPainel);
    // Both tasks are created before the first co_await; awaiting each where it is created would
    // run them one after the other.
    auto preparandoPlataforma = compressBalanceiroImage(arquivoPlataforma);
    const QByteArray painel = co_await std::move(preparandoPainel);
    const QByteArray plataforma = co_await std::move(preparandoPlataforma);
    if (!valido()) {
        co_return BalanceiroFotosEnvioResultado::invalidado;
    }
    // One unreadable picture stops both, before any request is made.
    if (painel.isEmpty() || plataforma.isEmpty()) {
        co_return BalanceiroFotosEnvioResultado::naoEnviadas;
    }
    auto enviandoPainel = enviarUma(dataSource, code, itemId, painel,
                                    nomeArquivoFoto(kTipoPainel, code, itemId, epochMs), kTipoPainel, valido);
    auto enviandoPlataforma =
        enviarUma(dataSource, code, itemId, plataforma, nomeArquivoFoto(kTipoPlataforma, code, itemId, epochMs),
                  kTipoPlataforma, valido);
    const std::optional<QJsonObject> painelGravado = co_await std::move(enviandoPainel);
    const std::optional<QJsonObject> plataformaGravada = co_await std::move(enviandoPlataforma);
    // Asked before the results are looked at: a change of operation gives invalidado even when
    // both pictures were stored.
    if (!valido()) {
        co_return BalanceiroFotosEnvioResultado::invalidado;
    }
    // One picture stored and the other not counts as naoEnviadas. Calling again sends both,
    // including the one already stored.
    co_return painelGravado && plataformaGravada ? BalanceiroFotosEnvioResultado::enviadas
                                                 : BalanceiroFotosEnvioResultado::naoEnviadas;
}

}  // namespace qv
