#pragma once

// One classification of every upload failure of the offline mode: its kind,
// the user text, the hints under "O que fazer" and the similar registrations,
// and the failures the payee and catalogue uploads raise.
#include "core/errors/message_error.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

namespace qv {

enum class OfflineSyncErrorKind {
    orderDuplicate,
    paymentDocumentDuplicate,
    paymentDocumentMissing,
    paymentSuspectDuplicate,
    paymentPushFailed,
    serverError,
    networkTimeout,
    networkOffline,
    validation,
    unknown,
};

enum class OfflineSyncResolution {
    retry,
    skip,
    sendWithoutPayment,
    useExistingOnlineRegistration,
    confirmDespiteSimilar,
    editPaymentRecord,
};

QString offlineSyncErrorKindName(OfflineSyncErrorKind kind);

// The payee upload's failure.
class OfflinePagamentoSyncException : public MessageError {
public:
    OfflinePagamentoSyncException(OfflineSyncErrorKind kind, QString message)
        : MessageError(std::move(message)), kind(kind) {}
    OfflineSyncErrorKind kind;
    std::optional<QString> detail;
    QList<QJsonObject> candidates;
    std::optional<qint64> existingUsuarioId;
    std::optional<QString> challengeId;
    std::optional<QString> codigoDesafio;
};

// The expected failure of the local material and supplier uploads; its text is the message.
class OfflineCatalogEntitySyncException : public MessageError {
public:
    OfflineCatalogEntitySyncException(QString message, OfflineSyncErrorKind kind, QList<QJsonObject> candidates = {})
        : MessageError(std::move(message)), kind(kind), candidates(std::move(candidates)) {}
    OfflineSyncErrorKind kind;
    QList<QJsonObject> candidates;
};

struct OfflineSyncErrorInfo {
    OfflineSyncErrorKind kind = OfflineSyncErrorKind::unknown;
    QString message;
    QStringList hints;
    QList<QJsonObject> similar;
    std::optional<qint64> existingUsuarioId;
    std::optional<QString> challengeId;
    std::optional<QString> codigoDesafio;

    // A failure made by the offline code itself.
    static OfflineSyncErrorInfo validationFailure(const QString &message);
    static OfflineSyncErrorInfo fromException(const std::exception_ptr &error);
    static OfflineSyncErrorKind classifyMessage(const QString &message, const std::exception_ptr &error = nullptr);
    static QString humanize(const QString &message, OfflineSyncErrorKind kind, const std::exception_ptr &error = nullptr);
    static QString humanizeStored(const std::optional<QString> &text);
};

}  // namespace qv
