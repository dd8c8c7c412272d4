// Deleting an order, and the verification record of a purchase's signed term.
#include "infrastructure/sales/sales_local_data_source_orders_deletion.h"

#include "core/clock/clock.h"
#include "core/http/http_client.h"
#include "core/logging/logger.h"
#include "core/storage/app_paths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <optional>

namespace qv {

namespace {

using namespace std::chrono_literals;
using Sales = SalesLocalDataSource;

// The log written by earlier versions, relative to the working folder and open
// to other users; its entries move into the private log.
const QString kLegacyDeletionLogFile = QStringLiteral("data/order_deletions.json");
constexpr QFileDevice::Permissions kOwnerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
const QString kDeletionFailedText = QStringLiteral("Falha de comunicacao ao excluir pedido.");

QString deletionOrdersPath(const QString &orderNumber) {
    return QStringLiteral("/api/orders/") + encodePathSegment(orderNumber);
}

void putText(QJsonObject &body, const QString &key, const QString &value) {
    const QString trimmed = value.trimmed();
    if (!trimmed.isEmpty()) {
        body.insert(key, trimmed);
    }
}

QString isoDateTime(const QDateTime &value) { return value.toString(Qt::ISODateWithMs); }

// The fields both verification bodies share, after their own.
void putTermFields(QJsonObject &body, const QString &companyName, const QString &signerName,
                   const std::optional<double> &value, const std::optional<QDateTime> &signedAt,
                   const std::optional<QDateTime> &acceptedAt) {
    putText(body, QStringLiteral("empresa_nome"), companyName);
    putText(body, QStringLiteral("assinante_nome"), signerName);
    if (value) {
        body.insert(QStringLiteral("valor"), *value);
    }
    if (signedAt) {
        body.insert(QStringLiteral("data_assinatura"), isoDateTime(*signedAt));
    }
    if (acceptedAt) {
        body.insert(QStringLiteral("data_aceite"), isoDateTime(*acceptedAt));
    }
}

RequestOptions receiveTimeout(std::chrono::milliseconds timeout) {
    RequestOptions o;
    o.receiveTimeout = timeout;
    return o;
}

QByteArray deletionLogLine(const QJsonObject &entry) {
    return QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
}

// The earlier log as found: absent, read as a JSON list (its entries as lines
// of the new log), or there but unreadable.
struct LegacyDeletionLog {
    bool present = false;
    bool readable = false;
    QList<QByteArray> lines;
};

LegacyDeletionLog readLegacyDeletionLog() {
    LegacyDeletionLog legacy;
    QFile file(kLegacyDeletionLogFile);
    if (!file.exists()) {
        return legacy;
    }
    legacy.present = true;
    if (!file.open(QIODevice::ReadOnly)) {
        return legacy;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        return legacy;
    }
    legacy.readable = true;
    for (const QJsonValue &entry : doc.array()) {
        if (entry.isObject()) {
            legacy.lines.append(deletionLogLine(entry.toObject()).chopped(1));
        }
    }
    return legacy;
}

// An earlier log that does not read (a cut file) keeps its bytes under a new
// name beside it, for whoever wants to recover them; it is never deleted.
void setUnreadableLegacyLogAside() {
    const QString stamp = Clock::current().now().toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = kLegacyDeletionLogFile + QStringLiteral(".ilegivel-") + stamp;
    for (int n = 2; QFile::exists(aside); ++n) {
        aside = kLegacyDeletionLogFile + QStringLiteral(".ilegivel-") + stamp + u'-' + QString::number(n);
    }
    if (!QFile::rename(kLegacyDeletionLogFile, aside)) {
        debugPrint(QStringLiteral("SalesLocalDataSource: registro antigo de exclusoes ilegivel mantido em ") +
                   kLegacyDeletionLogFile);
    }
}

// The log's lines; none when there is no log yet, nothing at all when one is
// there but does not open (a rewrite would drop its lines).
std::optional<QList<QByteArray>> readLogLines(const QString &path) {
    QFile in(path);
    if (!in.exists()) {
        return QList<QByteArray>();
    }
    if (!in.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QList<QByteArray> lines = in.readAll().split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

// Writes the whole log anew through a temporary file: its own lines after the
// earlier log's, then the new ones, its newest lines alone when over the cap
// (trimmed by a tenth of the cap, so a rewrite comes once in a hundred
// deletions rather than with every one). False, with the log as it was, when
// it could not be written.
bool rewriteDeletionLog(const QString &path, const QList<QByteArray> &older, const QList<QByteArray> &adding) {
    const std::optional<QList<QByteArray>> held = readLogLines(path);
    if (!held) {
        return false;
    }
    QList<QByteArray> lines = older;
    lines += *held;
    lines += adding;
    const qsizetype cap = SalesLocalDataSource::kDeletionLogMaxEntries;
    if (lines.size() > cap) {
        const qsizetype keep = std::max<qsizetype>(cap * 9 / 10, std::min<qsizetype>(adding.size(), cap));
        lines = lines.mid(lines.size() - keep);
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(kOwnerReadWrite)) {
        return false;
    }
    for (const QByteArray &line : std::as_const(lines)) {
        out.write(line + '\n');
    }
    return out.commit();
}

qsizetype countLines(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    qsizetype lines = 0;
    while (!file.atEnd()) {
        lines += file.read(1 << 16).count('\n');
    }
    return lines;
}

// Keeps a record of a deleted order in the local deletion log. The entries of
// the earlier log go into the new one first; that file is removed only once
// the new log holds them, so a log that cannot be written loses nothing.
void appendToDeletionLog(const QJsonObject &entry) {
    // The log is a courtesy record: nothing here may change the deletion's outcome.
    try {
        const QString path = SalesLocalDataSource::deletionLogPath();
        const QList<QByteArray> adding{deletionLogLine(entry).chopped(1)};
        const LegacyDeletionLog legacy = readLegacyDeletionLog();
        if (legacy.present && legacy.readable) {
            if (rewriteDeletionLog(path, legacy.lines, adding)) {
                QFile::remove(kLegacyDeletionLogFile);
            } else {
                debugPrint(QStringLiteral("SalesLocalDataSource: registro de exclusoes nao gravado; o antigo fica em ") +
                           kLegacyDeletionLogFile);
            }
            return;
        }
        if (legacy.present) {
            setUnreadableLegacyLogAside();
        }
        if (countLines(path) + adding.size() > SalesLocalDataSource::kDeletionLogMaxEntries) {
            rewriteDeletionLog(path, {}, adding);
            return;
        }
        QFile log(path);
        if (!log.open(QIODevice::WriteOnly | QIODevice::Append, kOwnerReadWrite)) {
            return;
        }
        if (log.permissions() != kOwnerReadWrite) {
            log.setPermissions(kOwnerReadWrite);
        }
        for (const QByteArray &line : adding) {
            log.write(line + '\n');
        }
        log.flush();
    } catch (...) {
    }
}

QCoro::Task<OrderDeletionResult> sendDeletion(HttpClient client, QString orderNumber, QString confirmation,
                                              QString reason, QString user, bool proceedWithInsufficientStock,
                                              std::optional<QJsonObject> snapshot) {
    QJsonObject body{
        {QStringLiteral("confirmation"), confirmation},
        {QStringLiteral("confirmacao"), confirmation},
        {QStringLiteral("usuario"), user},
        {QStringLiteral("senha"), QString()},
        {QStringLiteral("motivo"), reason},
    };
    if (proceedWithInsufficientStock) {
        body.insert(QStringLiteral("proceedWithInsufficientStock"), true);
    }

    std::exception_ptr error;
    try {
        const HttpRequest request =
            Sales::buildRequest(QStringLiteral("DELETE"), deletionOrdersPath(orderNumber), HttpBody::json(body));
        co_await client.fetch(request);
    } catch (...) {
        error = std::current_exception();
    }

    if (!error) {
        if (snapshot) {
            appendToDeletionLog(QJsonObject{
                {QStringLiteral("orderNumber"), orderNumber},
                {QStringLiteral("user"), user},
                {QStringLiteral("reason"), reason},
                {QStringLiteral("timestamp"), isoDateTime(Clock::current().now().toLocalTime())},
                {QStringLiteral("data"), *snapshot},
            });
        }
        co_return OrderDeletionResult{true, std::nullopt};
    }

    QString stackTrace;
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        stackTrace = failure.stackTrace;
        if (failure.response) {
            message = Sales::extrairMensagemErroApi(failure.response->data).trimmed();
        }
    } catch (...) {
    }
    debugPrint(QStringLiteral("SalesLocalDataSource: erro em deleteOrderCascade: ") + describeException(error));
    if (!stackTrace.isEmpty()) {
        debugPrint(stackTrace);
    }
    co_return OrderDeletionResult{false, message.isEmpty() ? kDeletionFailedText : message};
}

QCoro::Task<std::optional<QJsonObject>> reserveTerm(HttpClient client, QString orderNumber, QString signerName,
                                                    QString companyName, std::optional<double> value,
                                                    std::optional<QDateTime> signedAt,
                                                    std::optional<QDateTime> acceptedAt,
                                                    std::optional<QString> sessionId) {
    QJsonObject body;
    putText(body, QStringLiteral("sessao_velmora_id"), sessionId.value_or(QString()));
    putTermFields(body, companyName, signerName, value, signedAt, acceptedAt);

    const HttpRequest request = Sales::buildRequest(
        QStringLiteral("POST"), deletionOrdersPath(orderNumber) + QStringLiteral("/termo-verificacao/reservar"),
        HttpBody::json(body), receiveTimeout(30s));
    const HttpResponse response = co_await client.fetch(request);
    if ((response.statusCode == 200 || response.statusCode == 201) && response.data.isObject()) {
        co_return response.data.toObject();
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QJsonObject>> confirmTerm(HttpClient client, QString orderNumber, QString validationCode,
                                                    QString pdfHash, QString evidenceHash, QString fileName,
                                                    QString signerName, QString companyName,
                                                    std::optional<double> value, std::optional<QDateTime> signedAt,
                                                    std::optional<QDateTime> acceptedAt) {
    QJsonObject body{
        {QStringLiteral("codigo_validacao"), validationCode.trimmed()},
        {QStringLiteral("hash_sha256_pdf"), pdfHash.trimmed()},
    };
    putText(body, QStringLiteral("hash_evidencia"), evidenceHash);
    putText(body, QStringLiteral("nome_arquivo"), fileName);
    putTermFields(body, companyName, signerName, value, signedAt, acceptedAt);

    const HttpRequest request = Sales::buildRequest(
        QStringLiteral("POST"), deletionOrdersPath(orderNumber) + QStringLiteral("/termo-verificacao/confirmar"),
        HttpBody::json(body), receiveTimeout(30s));
    const HttpResponse response = co_await client.fetch(request);
    // Only 200 confirms; anything else is not a confirmation record.
    if (response.statusCode == 200 && response.data.isObject()) {
        co_return response.data.toObject();
    }
    co_return std::nullopt;
}

}  // namespace

QCoro::Task<OrderDeletionResult> SalesLocalDataSource::deleteOrderCascade(QString orderNumber,
                                                                          QString confirmation, QString reason,
                                                                          QString user,
                                                                          bool proceedWithInsufficientStock,
                                                                          std::optional<QJsonObject> snapshot) {
    return sendDeletion(client(), std::move(orderNumber), std::move(confirmation), std::move(reason), std::move(user),
                        proceedWithInsufficientStock, std::move(snapshot));
}

void SalesLocalDataSource::cacheOrderDeletion(QJsonObject entry) { appendToDeletionLog(std::move(entry)); }

QString SalesLocalDataSource::deletionLogPath() {
    return QDir(appDataDir()).filePath(QStringLiteral("order_deletions.jsonl"));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::reservarTermoVerificacao(
    QString orderNumber, QString signerName, QString companyName, std::optional<double> value,
    std::optional<QDateTime> signedAt, std::optional<QDateTime> acceptedAt, std::optional<QString> sessionId) {
    return reserveTerm(client(), std::move(orderNumber), std::move(signerName), std::move(companyName), value,
                       std::move(signedAt), std::move(acceptedAt), std::move(sessionId));
}

QCoro::Task<std::optional<QJsonObject>> SalesLocalDataSource::confirmarTermoVerificacao(
    QString orderNumber, QString validationCode, QString pdfHash, QString evidenceHash, QString fileName,
    QString signerName, QString companyName, std::optional<double> value, std::optional<QDateTime> signedAt,
    std::optional<QDateTime> acceptedAt) {
    return confirmTerm(client(), std::move(orderNumber), std::move(validationCode), std::move(pdfHash),
                       std::move(evidenceHash), std::move(fileName), std::move(signerName), std::move(companyName),
                       value, std::move(signedAt), std::move(acceptedAt));
}

}  // namespace qv
