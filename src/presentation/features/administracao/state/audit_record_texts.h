#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QtGlobal>

#include <initializer_list>
#include <optional>

namespace qv {

// The plain Portuguese of one record of the service's audit log: its area and
// category, the label and colour of its action, the order it concerns, its
// title, what-happened sentence and one-line summary, and the money, quantity
// and date formats all of them use. Every operation reads the record (the
// service's JSON object, as received) and changes nothing; a key whose value
// is null counts as absent.
//
// Keys of a record: "acao", "tabela", "registroId", "dataHora",
// "usuarioNome", "titulo", "descricao", "motivo", "dadosAntigos" (the data
// before the change), "dadosNovos" (after it) and "camposAlterados".
class AuditRecordTexts {
public:
    // ARGB colours of the actions.
    static constexpr quint32 kCorCriado = 0xFF388E3C;
    static constexpr quint32 kCorAlterado = 0xFFEF6C00;
    static constexpr quint32 kCorExcluido = 0xFFD32F2F;
    static constexpr quint32 kCorOutro = 0xFF607D8B;

    // The value when it is an object, else an empty one.
    static QJsonObject asMap(const QJsonValue &value);
    static QJsonObject dadosAntigos(const QJsonObject &record);
    static QJsonObject dadosNovos(const QJsonObject &record);

    // The value as the log's texts write it: a text as it is, a whole number
    // in digits, a real in its shortest form with at least one decimal
    // ("12.0"), "true"/"false"; empty when absent.
    static QString valueText(const QJsonValue &value);
    // Neither absent nor null.
    static bool present(const QJsonValue &value);
    // The first value that is present; undefined when none is.
    static QJsonValue firstPresent(std::initializer_list<QJsonValue> values);
    // A text read as a whole number, as the service writes counts.
    static std::optional<qint64> integerFromText(const QString &text);

    // By the table name, compared in lower case.
    static QString rotuloArea(const QString &tabela);
    static QString categoriaArea(const QString &tabela);
    // By the action, compared in upper case.
    static QString rotuloTipo(const QString &acao);
    static quint32 corTipo(const QString &acao);

    // The business event of the new data, else of the old data; trimmed.
    static QString eventoDe(const QJsonObject &record);
    // The order number the data carry, else the record's id, else "-".
    static QString numeroPedidoAuditoria(const QJsonObject &record, const QJsonObject &antigos,
                                         const QJsonObject &novos);
    static bool ehVendaAuditoria(const QJsonObject &record, const QJsonObject &antigos, const QJsonObject &novos);
    static QString rotuloStatusAuditoria(const QJsonValue &status, bool venda);
    // The labelled payment statuses before and after the change (defaults
    // "pendente" and "pago").
    static QString statusAntigoRotulo(const QJsonObject &antigos, bool venda);
    static QString statusNovoRotulo(const QJsonObject &novos, bool venda);

    static std::optional<QString> tituloCurtoAuditoria(const QJsonObject &record);
    static QString tituloItem(const QJsonObject &record);
    static std::optional<QString> fraseOQueAconteceu(const QJsonObject &record);
    static QString resumoItem(const QJsonObject &record);
    // The record's id as text, "-" when absent.
    static QString registroIdTexto(const QJsonObject &record);

    // Material lines, one text line each: name · quantity · price/un · total.
    static QString listaItensAmigavel(const QJsonValue &linhas);

    // Money in reais ("R$ 1.234,50"); a text that does not read as a number
    // (comma taken as the decimal point) comes back unchanged.
    static QString formatarValor(const QJsonValue &value);
    // 12.0 gives "12", 12.5 "12.5", at most three decimals, point separated.
    static QString fmtQtd(double number);
    static QString fmtQtdValor(const QJsonValue &value);
    // "dd/MM/yyyy HH:mm"; "-" when absent; the text itself when it is no date.
    static QString formatarDataHora(const QJsonValue &value);

    // A number read from a value the way money and quantities are read: a
    // number as it is, a text with "," taken as ".".
    static std::optional<double> decimalOf(const QJsonValue &value);
};

}  // namespace qv
