#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// Reads the data of a Henry clock's punch-list reply into punch records, the
// maps the import uploads. Pure, callable on any thread, never fails.
//
// The data are blocks, one per line when they hold line feeds, each of pieces
// separated by "]": NSR, registration on the device, "dd/MM/yyyy HH:mm[:ss]",
// and optionally the identification mode.
class HenryRegistrosParser {
public:
    // Punch records in order; empty for empty or blank data or when nothing
    // reads. A record has "matricula_ponto", "data_hora" (yyyy-MM-dd HH:mm:ss,
    // local), "modo_identificacao" when given, "tipo_registro" "marcacao",
    // "nsr" (integer) when the first piece has digits, and "raw_payload". A
    // block whose third piece is not a date but which holds a dd/MM/yyyy date
    // and time elsewhere gives only "data_hora" and "raw_payload".
    static QList<QJsonObject> parseResposta(const QString &dados);

private:
    static std::optional<QJsonObject> parseBloco(const QString &text);
    static std::optional<qint64> parseNsr(const QString &text);
    // The "data_hora" form of a dd/MM/yyyy time (out-of-range fields roll
    // over as calendar arithmetic does) or of an ISO one.
    static std::optional<QString> parseDataHora(const QString &text);
};

}  // namespace qv
