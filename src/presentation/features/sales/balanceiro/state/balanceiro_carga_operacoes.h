#pragma once

// Finished load operations of the scale house, built from the load-exit
// lines the service keeps (one record per material line, the lines of one
// truck visit tied by `operacao_grupo_id`): one key-value record per group,
// marked "_tipo_registro" = "CARGA" so the finished-operations list can hold
// it beside the weighing operations. Also the lenient readers of the loosely
// typed service records and the texts the detail, the A4 document and the
// load term show. Pure functions; nothing here reads the service.
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace qv::balanceiro_carga {

// The keys a finished load operation adds to its first line's copy.
inline constexpr auto kTipoRegistro = "_tipo_registro";
inline constexpr auto kTipoCarga = "CARGA";
inline constexpr auto kStatus = "_carga_status";
inline constexpr auto kId = "_carga_id";
inline constexpr auto kIds = "_carga_ids";
inline constexpr auto kGrupoId = "_carga_grupo_id";
inline constexpr auto kLinhas = "_carga_linhas";
inline constexpr auto kDispositivoId = "_carga_dispositivo_id";
inline constexpr auto kDispositivoNome = "_carga_dispositivo_nome";

// The scale house's lenient weight reader: none gives 0, a number is taken as
// it is, anything else is read as text with every comma turned into a point;
// text that does not parse gives 0 (so "1.250,5" gives 0).
double toDouble(const QJsonValue &value);
// A whole number read leniently: a number truncated, text parsed as a whole
// number ("5.0" and "abc" give 0), none 0.
qint64 toInt(const QJsonValue &value);

// One finished load operation per non-empty group of lines, in the order in
// which each group's first line arrived; a line without a group is a group of
// its own.
QList<QJsonObject> agruparSaidasCargaComoOperacoes(const QList<QJsonObject> &saidas);
// The finished load operation of the lines of one group.
QJsonObject mapGrupoSaidaCargaParaOperacaoFinalizada(const QList<QJsonObject> &linhas);

// True for a record built by the grouping above.
bool isOperacaoCarga(const QJsonObject &operacao);
// The line ids of an operation: its "_carga_ids" (those above 0), else its
// "_carga_id" (or "id") when 1 or more, else none.
QList<qint64> idsCargaDaOperacao(const QJsonObject &operacao);

// The status label of a load: "Finalizada", "Cancelada", "Descartada",
// "Em andamento" (a draft of this computer, or when either machine id is
// unknown), "Em andamento em outro computador (<name>)", else the status.
QString rotuloStatusCarga(const QString &status, const QString &dispositivoId, const QString &dispositivoNome,
                          const QString &machineId);

// The lines an operation carries ("_carga_linhas"); when it carries none and
// orSelf is set, the record itself as its only line.
QList<QJsonObject> linhasDaOperacao(const QJsonObject &operacao, bool orSelf);
// "_carga_status", else "status", upper case; empty when absent.
QString statusDaOperacao(const QJsonObject &operacao);
// "sentido" trimmed and upper case; "SAIDA" when absent.
QString sentidoDaOperacao(const QJsonObject &operacao);
// "Entrada" for an arrival, else "Saída".
QString rotuloSentido(const QString &sentido);
// "Chegada" for an arrival, else "Saída" (summaries and the cancel texts).
QString palavraSentido(const QString &sentido);
// "_carga_grupo_id", else "operacao_grupo_id", trimmed.
QString grupoIdDaOperacao(const QJsonObject &operacao);
// The operation's "finalizado_em", else "saida_em", else "created_at", as text.
QString dataHoraTexto(const QJsonObject &operacao);
// A service date-time (ISO, "T" or a blank between date and time); none when
// it does not parse. A text with a zone designator comes back in local time.
std::optional<QDateTime> parseDataHoraCarga(const QString &texto);
// A service date-time shown "dd/MM/yyyy HH:mm" in its own fields (a text with
// a zone designator shown in local time); the text itself when it does not parse.
QString formatarDataHoraCarga(const QString &texto);
// The operation's text value, trimmed; when empty, the first line's (in list
// order) non-empty value of the same key.
QString valorOuDaPrimeiraLinha(const QJsonObject &operacao, const QList<QJsonObject> &linhas, const QString &key);

// The weight a detail card shows: "12.5 kg" (one decimal, a point) when the
// line was weighed, else "Sem peso".
QString pesoLinhaDetalhe(const QJsonObject &linha);
// "Bag × 3" from "embalagem_nome" and "embalagem_qtd" as given; "—" without a name.
QString embalagemLinhaDetalhe(const QJsonObject &linha);

}  // namespace qv::balanceiro_carga
