#pragma once

// How the punch history sheet reads the service's answer and each of its
// events. Pure functions.
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

namespace PontoHistoricoTexts {
inline const QString kTitulo = QStringLiteral("Historico da batida");
inline const QString kAtualizar = QStringLiteral("Atualizar");
inline const QString kFechar = QStringLiteral("Fechar");
inline const QString kFalha = QStringLiteral("Nao foi possivel carregar o historico.");
inline const QString kIndisponivel = QStringLiteral("Auditoria indisponivel.");
inline const QString kVazio = QStringLiteral("Nenhum evento registrado.");
inline const QString kPor = QStringLiteral("Por ");
}  // namespace PontoHistoricoTexts

// What the sheet shows after a load: the events in the order received and,
// instead of them, a message.
struct PontoHistoricoLeitura {
    QList<QJsonObject> eventos;
    std::optional<QString> mensagem;

    bool operator==(const PontoHistoricoLeitura &other) const = default;
};

// No answer: the failure message. An answer: the objects of "itens" (a
// missing "itens", or one that is no list, holds none); with no events and
// "tabelaDisponivel" exactly false, its "mensagem", or "Auditoria
// indisponivel." when that is missing or blank.
PontoHistoricoLeitura lerHistoricoPonto(const std::optional<QJsonObject> &resposta);

// One event row's texts.
struct PontoHistoricoEventoLinha {
    QString titulo;
    QString dataHora;
    std::optional<QString> usuario;  // "Por " and the name
    std::optional<QString> detalhe;

    bool operator==(const PontoHistoricoEventoLinha &other) const = default;
};

// The label of an event text: the known service events by name, any other
// text unchanged.
QString rotuloEventoHistorico(const QString &evento);
// "data_hora" as text; when it reads as ISO 8601, as dd/MM/yyyy HH:mm (in
// UTC when it carries a zone, as written otherwise).
QString dataHoraEventoHistorico(const QString &texto);
// The row of one event: the first of "rotulo", "evento", "acao" present,
// trimmed and labelled; the time; the user when named; the detail when not
// blank.
PontoHistoricoEventoLinha montarLinhaEventoHistorico(const QJsonObject &evento);

}  // namespace qv
