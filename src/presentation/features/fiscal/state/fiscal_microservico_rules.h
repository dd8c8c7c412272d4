#pragma once

// The fiscal micro-service console: its texts, the health line, the numbering
// fields, the mock emission's payload, the queued request's id and status,
// and the outcome of a queued emission.
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace qv {

struct FiscalMicroservicoTexts {
    static inline const QString kTitle = QStringLiteral("Microservico fiscal (DEV)");
    static inline const QString kRefresh = QStringLiteral("Atualizar");
    static inline const QString kHealthTitle = QStringLiteral("Health :5052");
    static inline const QString kNoHealth = QStringLiteral("MS indisponivel");
    static inline const QString kDash = QStringLiteral("—");
    static inline const QString kNumeracao = QStringLiteral("Numeracao");
    static inline const QString kSerie = QStringLiteral("Serie");
    static inline const QString kUltimo = QStringLiteral("Ultimo numero");
    static inline const QString kSalvarNumeracao = QStringLiteral("Salvar numeracao (homolog)");
    static inline const QString kNumeracaoSalva = QStringLiteral("Numeracao salva no MS.");
    static inline const QString kCertificado = QStringLiteral("Certificado A1 (cifrado no MS)");
    static inline const QString kSenha = QStringLiteral("Senha do PFX");
    static inline const QString kEnviarPfx = QStringLiteral("Enviar .pfx / .p12");
    static inline const QString kPickerTitle = QStringLiteral("Certificado A1");
    static inline const QString kPfxUnreadable = QStringLiteral("Nao foi possivel ler o PFX.");
    static inline const QString kPasswordMissing = QStringLiteral("Informe a senha do certificado.");
    static inline const QString kCertStored = QStringLiteral("Certificado armazenado cifrado no MS (sem SEFAZ ainda).");
    static inline const QString kFailedPrefix = QStringLiteral("Falha: ");
    static inline const QString kUploadFallback = QStringLiteral("upload");
    static inline const QString kEnfileirar = QStringLiteral("Enfileirar emissao mock (worker)");
    static inline const QString kFila = QStringLiteral("Fila recente");
    static inline const QString kEnqueueFailed = QStringLiteral("Falha ao enfileirar a requisição.");
};

// How often and how long a queued request is followed.
inline constexpr int kFiscalPollAttempts = 10;
inline constexpr std::chrono::milliseconds kFiscalPollInterval{500};

// A value as the console writes it: its text form, the word null when absent.
QString fiscalTextOrNull(const QJsonValue &value);

// "ok=true sefaz=false mock=true tpAmb=2 port=5052"; "MS indisponivel" for none.
QString fiscalHealthText(const std::optional<QJsonObject> &health);

// The fields read as whole numbers after trimming: the series 1 and the last
// number 0 when they do not read.
int fiscalSerieFromField(const QString &text);
int fiscalUltimoNumeroFromField(const QString &text);

// The rows of the three lists.
QString fiscalNumeracaoRow(const QJsonObject &row);
QString fiscalCertificadoTitle(const QJsonObject &row);
QString fiscalCertificadoSubtitle(const QJsonObject &row);
QString fiscalRequisicaoTitle(const QJsonObject &row);
QString fiscalRequisicaoSubtitle(const QJsonObject &row);

// The mock emission the console queues, keys in the service's order.
QJsonObject fiscalMockPayload(int serie);

// requisicao.id of an enqueue reply, when it is a whole number.
std::optional<qint64> fiscalRequisicaoId(const std::optional<QJsonObject> &reply);
// requisicao.status of a poll, when the poll gave a requisicao object.
std::optional<QString> fiscalRequisicaoStatus(const std::optional<QJsonObject> &poll);
bool fiscalRequisicaoFinal(const QString &status);

struct FiscalFilaOutcome {
    QString message;
    bool error = false;
};
// The enqueue's outcome: without a request id it failed; else "Requisicao N →
// status" (and "\nChave: …" when the last poll has a key), an error when the
// final status is "erro".
FiscalFilaOutcome fiscalFilaOutcome(const std::optional<QJsonObject> &enqueue, const std::optional<QJsonObject> &lastPoll);

}  // namespace qv
