#pragma once

// The lenient readers of the dumpster screen's rows. The service sends
// dumpsters, allocations and addresses as loosely typed JSON objects; every
// read of a row goes through these, so a missing key, a null or a value of an
// unexpected type reads as empty text, 0 or none and never fails.
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <initializer_list>
#include <optional>

namespace qv::cacambas {

// The text of a value, trimmed: empty for null or a missing key; a number the
// JSON wrote without fraction or exponent as its digits (Qt's JSON keeps a
// whole real such as 1200.0 as a whole number, so it gives "1200"); any other
// number in the shortest decimal form that reads back; true and false as words.
QString toText(const QJsonValue &value);

// A positive whole number: a whole number as itself; another number rounded
// half away from zero; a text as a whole number, else with "," read as "." and
// rounded (" 12,6 " gives 13). 0 for anything else and for results below 1
// (booleans, -3, "abc").
qint64 toInt(const QJsonValue &value);

// A decimal number with a point (plain or exponent) in C notation; none for
// null, blank or unreadable text, for a comma ("1,5") and for non-finite
// values.
std::optional<double> toDouble(const QJsonValue &value);

// The first of `keys` whose value reads (toInt) above 0; 0 when none does.
qint64 firstPositiveInt(const QJsonObject &row, std::initializer_list<const char *> keys);

// The first of `keys` whose text (toText) is not empty; empty when none is.
QString firstText(const QJsonObject &row, std::initializer_list<const char *> keys);

// true when the text, lower-cased, is "true", or the text is "1".
bool toFlag(const QJsonValue &value);

// A date-time of a row: ISO 8601 (with "Z" or an offset a UTC moment, without
// one local time), else "dd/MM/yyyy" with an optional " HH:mm" (local; out of
// range values roll over as the calendar does); none for anything else.
std::optional<QDateTime> parseDateFlexible(const QString &text);

// parseDateFlexible of the value's text as local "dd/MM HH:mm"; "-" for none.
QString formatDateTimeCurto(const QJsonValue &value);
// Local "dd/MM/yyyy HH:mm".
QString formatDateTimePtBr(const QDateTime &moment);

// A row's date-time value for a card: "-" for an empty text; an ISO 8601
// date-time (without zone local time, with "Z" or an offset converted to local
// time) as "dd/MM/yyyy HH:mm"; any other text unchanged.
QString formatDateTime(const QJsonValue &value);
// parseDateFlexible of the value's text, in local time; none for an empty text
// and for one that does not read.
std::optional<QDateTime> parseDateTimeAny(const QJsonValue &value);

// The dumpster screen's three records, read key by key with their aliases in
// order of precedence.
namespace cacamba {
qint64 id(const QJsonObject &row);
QString codigo(const QJsonObject &row);
QString modelo(const QJsonObject &row);
QString medidas(const QJsonObject &row);
QString taraTexto(const QJsonObject &row);
std::optional<double> tara(const QJsonObject &row);
QString status(const QJsonObject &row);  // trimmed, lower-cased
qint64 alocacaoId(const QJsonObject &row);
QString enderecoDescricao(const QJsonObject &row);
QString nomeCliente(const QJsonObject &row);
QString corMarcador(const QJsonObject &row);  // as stored; see cacambas_marker_colours
qint64 chaveCor(const QJsonObject &row);      // cacamba_id, id
// An allocated dumpster: status "alocada" or an active allocation id.
bool estaAlocada(const QJsonObject &row);
// Its non-empty code, model and size joined by " · ", or "Caçamba #<id>".
QString rotulo(const QJsonObject &row);
}  // namespace cacamba

namespace alocacao {
qint64 id(const QJsonObject &row);               // alocacao_id, alocacaoId, id_alocacao, id
qint64 idParaFinalizar(const QJsonObject &row);  // alocacao_id, id_alocacao, id
qint64 cacambaIdParaFinalizar(const QJsonObject &row);  // cacamba_id, id_cacamba, cacambaId
qint64 chaveCor(const QJsonObject &row);         // cacamba_id, id
QString codigo(const QJsonObject &row);          // codigo_cacamba, codigo
QString modelo(const QJsonObject &row);
QString nomeCliente(const QJsonObject &row);
QString nomeLocal(const QJsonObject &row);
QString rua(const QJsonObject &row);             // rua, else logradouro
QString numero(const QJsonObject &row);
QString bairro(const QJsonObject &row);
QString cidade(const QJsonObject &row);
QString uf(const QJsonObject &row);
QString enderecoDescricao(const QJsonObject &row);
std::optional<double> latitude(const QJsonObject &row);
std::optional<double> longitude(const QJsonObject &row);
QString status(const QJsonObject &row);  // trimmed, lower-cased
QString observacao(const QJsonObject &row);
QString corMarcador(const QJsonObject &row);
// A history row counts as finished when its data_finalizacao is not blank, or
// else when its status is "finalizada" or "finalizado".
bool ehFinalizada(const QJsonObject &row);
}  // namespace alocacao

namespace endereco {
qint64 id(const QJsonObject &row);
qint64 clienteId(const QJsonObject &row);  // 0 when none
QString nomeCliente(const QJsonObject &row);
QString nomeLocal(const QJsonObject &row);
QString rua(const QJsonObject &row);
QString numero(const QJsonObject &row);
QString complemento(const QJsonObject &row);
QString bairro(const QJsonObject &row);
QString cidade(const QJsonObject &row);
QString uf(const QJsonObject &row);
QString cep(const QJsonObject &row);
std::optional<double> latitude(const QJsonObject &row);
std::optional<double> longitude(const QJsonObject &row);
bool principal(const QJsonObject &row);
QString enderecoDescricao(const QJsonObject &row);
// Its non-empty place name, street, number and city joined by " · ", or
// "Endereço #<id>".
QString rotulo(const QJsonObject &row);
}  // namespace endereco

// The finished rows of a history, in its order.
QList<QJsonObject> alocacoesFinalizadas(const QList<QJsonObject> &historico);

}  // namespace qv::cacambas
