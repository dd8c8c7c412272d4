/*
 * Writes the dates and messages of the sales history and decides which actions a sale's detail
 * offers. A date passes through a pattern, then the range checks of QDate and QTime, then the zone
 * conversion. A failure at any of these steps yields no value, and recuperadosFormatarData then
 * shows the text as it came, so an unexpected format is still visible to the user.
 */
#include "presentation/features/produtos_recuperados/state/recuperados_historico_rules.h"

#include <QDateTime>
#include <QRegularExpression>

namespace qv {

namespace {

// A date and time as the service writes them: "2025-03-04T13:05:00Z",
// "2025-03-04 13:05:00.123456", "2025-03-04T13:05:00-03:00"; the fraction
// may run past milliseconds and the zone is optional.
std::optional<QDateTime> historicoLerDataIso(const QString &text) {
    // Static, so the pattern is compiled once. Groups 1 to 3 are the date, 4 to 7 the time with
    // its fraction and 8 the zone; the code below reads them by number, so a new capturing group
    // would shift them.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?\s*(Z|z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    // The pattern only counts digits: month 13 or 30 February matches it and is refused by isValid
    // below.
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QString fraction = match.captured(7);
    // The fraction is read from the left: "5" is padded to "500" and "123456" is cut to "123".
    // Reading "5" as a plain number would give 5 ms instead of half a second.
    const int ms = fraction.isEmpty() ? 0 : fraction.left(3).leftJustified(3, QLatin1Char('0')).toInt();
    // Groups that did not match are empty and convert to 0, so a date alone reads as midnight.
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), ms);
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    const QString zone = match.captured(8);
    if (zone.isEmpty()) {
        return QDateTime(date, time);  // local time already
    }
    int offsetSecs = 0;
    if (zone.compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
        QString digits = zone.mid(1);
        digits.remove(QLatin1Char(':'));
        // For "-03:00" the digits are "0300", giving 3 hours, 0 minutes and an offset of -10800
        // seconds. "+05" has only two digits, so its minutes are 0.
        const int hours = digits.left(2).toInt();
        const int minutes = digits.size() >= 4 ? digits.mid(2, 2).toInt() : 0;
        if (hours > 23 || minutes > 59) {
            return std::nullopt;
        }
        offsetSecs = (hours * 3600 + minutes * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    const QDateTime moment(date, time, Qt::OffsetFromUTC, offsetSecs);
    if (!moment.isValid()) {
        return std::nullopt;
    }
    // On a computer three hours behind UTC, 13:05 with the zone "Z" becomes 10:05 here.
    return moment.toLocalTime();
}

QString historicoIdTexto(qint64 id) { return QString::number(id); }

}  // namespace

QString recuperadosFormatarData(const std::optional<QString> &texto) {
    // Only a truly empty text gets the dash; one made of spaces fails to parse and comes back
    // unchanged.
    if (!texto || texto->isEmpty()) {
        return RecuperadosHistoricoTexts::kSemValor;
    }
    const std::optional<QDateTime> moment = historicoLerDataIso(*texto);
    if (!moment) {
        return *texto;
    }
    // Case matters in the format: MM is the month and mm the minutes.
    return moment->toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString recuperadosDetalheFalhou(qint64 id) {
    return QStringLiteral("Não foi possível carregar os detalhes da venda #") + historicoIdTexto(id) + QStringLiteral(".");
}

QString recuperadosCupomEnviado(qint64 id) {
    return QStringLiteral("Cupom da venda #") + historicoIdTexto(id) + QStringLiteral(" enviado para impressão.");
}

QString recuperadosTituloCupom(qint64 id) { return QStringLiteral("Cupom — venda #") + historicoIdTexto(id); }

QString recuperadosConfirmarCancelamento(qint64 id) {
    return QStringLiteral("Confirma o cancelamento da venda #") + historicoIdTexto(id) +
           QStringLiteral("?\n\nO estoque de cada material origem será restituído automaticamente.");
}

QString recuperadosCancelamentoFeito(qint64 id) {
    return QStringLiteral("Operação #") + historicoIdTexto(id) + QStringLiteral(" cancelada. Estoque restituído.");
}

QString recuperadosCancelamentoFalhou(qint64 id) {
    return QStringLiteral("Falha ao cancelar operação #") + historicoIdTexto(id) + QStringLiteral(".");
}

}  // namespace qv

namespace qv {

// The order of the appends is the order of the result. A cancelled sale with the print right gives
// imprimir, visualizar and fechar; with no rights at all the list still holds fechar.
QList<RecuperadoVendaDetalheAcao> recuperadosDetalheAcoes(bool cancelada, bool canCancelar, bool canImprimir) {
    QList<RecuperadoVendaDetalheAcao> acoes;
    if (!cancelada && canCancelar) {
        acoes << RecuperadoVendaDetalheAcao::cancelar;
    }
    if (canImprimir) {
        acoes << RecuperadoVendaDetalheAcao::imprimir << RecuperadoVendaDetalheAcao::visualizar;
    }
    acoes << RecuperadoVendaDetalheAcao::fechar;
    return acoes;
}

}  // namespace qv
