#pragma once

// The review of one payee made or edited offline before it goes to the
// service: the payee form once more, the upload, and every refusal of the
// service resolved on the spot (retry, link to the service's payee, the
// security code of a payee similar to existing ones, correct the data, or
// leave the queue).
#include "offline/models/offline_pagamento_record.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

class OfflinePagamentoService;

struct OfflinePagamentoSyncTexts {
    static inline const QString kPushFailed =
        QStringLiteral("Nao foi possivel enviar o cadastro. Tente de novo com internet.");
    static inline const QString kNoChallenge = QStringLiteral(
        "Nao foi possivel obter o codigo de confirmacao. Tente corrigir os dados ou usar o cadastro existente.");
    static inline const QString kNoEquivalent = QStringLiteral("Nao encontramos cadastro equivalente no sistema online.");
    static inline const QString kChallengeTitle = QStringLiteral("Confirmação de segurança");
    static inline const QString kSimilarHeading = QStringLiteral("Cadastros semelhantes:");
    static inline const QString kNoName = QStringLiteral("Sem nome");
    static inline const QString kTypeCode =
        QStringLiteral("Digite o número abaixo para confirmar que deseja criar um cadastro novo:");
    static inline const QString kCodeLabel = QStringLiteral("Código de confirmação");
    static inline const QString kCodeMissing = QStringLiteral("Informe o código para continuar.");
    static inline const QString kCancel = QStringLiteral("Cancelar");
    static inline const QString kConfirmSend = QStringLiteral("Confirmar e enviar");
    static inline const QString kConfirmLinkTitle = QStringLiteral("Vincular cadastro online?");
    static inline const QString kConfirmLink = QStringLiteral("Vincular");
};

// The lines naming the similar payees in the security confirmation: at most
// five, "- " + name (or "Sem nome") + " (" + document + ")" when it has one.
QStringList offlineChallengeSimilarLines(const QList<QJsonObject> &similar);

// Shows the form for record (titled title), uploads what it saved and
// resolves the service's refusals with the user. The service payee id once
// sent or linked; none when the user left the review or it could not end.
QCoro::Task<std::optional<qint64>> revisarEEnviarPagamentoOffline(QWidget *context, OfflinePagamentoRecord record,
                                                                  OfflinePagamentoService *service, QString title);

// The security confirmation of a payee similar to existing ones: the service's
// code to type, the similar payees and the message. The trimmed code typed,
// or none when cancelled.
QCoro::Task<std::optional<QString>> showOfflinePagamentoChallengeDialog(QWidget *context, QString code,
                                                                        QList<QJsonObject> similar, QString message);

}  // namespace qv
