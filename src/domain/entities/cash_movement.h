#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// One cash movement of a period. `type` is the service's code (manual
// movements are "entrada_<method>" or "saida_<method>").
struct CashMovement {
    QJsonValue id = QJsonValue::Null;
    QString dateTime;
    QString type;
    double value = 0;
    QString user;
    QString orderNumber;
    QString clientName;
    QString orderKind;
    QString status = QStringLiteral("ATIVO");  // an empty status reads "ATIVO"
    std::optional<QString> motivoEstorno;      // none when blank
    QJsonValue idLancamentoOrigem = QJsonValue::Null;  // the movement a reversal reverses
    QString observacao;
    bool podeEstornar = false;
    bool podeEditarObservacao = false;

    static CashMovement fromJson(const QJsonObject &map);
    QJsonObject toJson() const;

    bool operator==(const CashMovement &other) const = default;
};

// The movements of a period, in the service's order; `unavailable` when the
// service could not be read (the list is then empty).
struct CashMovementList {
    QList<CashMovement> movements;
    bool unavailable = false;

    bool operator==(const CashMovementList &other) const = default;
};

}  // namespace qv
