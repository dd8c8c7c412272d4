/*
 * Turns punch stamps, given as text, JSON or QVariant, into local date-times and writes them out
 * in one fixed nineteen-character form. parseRegistro and parseAfd decide whether the written
 * clock fields count as local time, then hand the text to lerIsoLocal, which parses and converts.
 * PontoCarimboAfdLeitor sends the two ends of an hour through parseAfd and formatarDataHora,
 * remembers the outcome in m_horas and works out other stamps of that hour by addition. Stamps it
 * cannot treat so take the full path.
 */
#include "services/ponto/ponto_data_hora.h"

#include "core/utils/api_date_time.h"

#include <array>

namespace qv {
namespace {

// Two ASCII digits at `at` (-1 when not).
int pontoDoisDigitos(const QString &text, qsizetype at) {
    if (at < 0 || at + 1 >= text.size()) {
        return -1;
    }
    const char16_t tens = text.at(at).unicode();
    const char16_t ones = text.at(at + 1).unicode();
    // Compares code units, so digits of other scripts give -1, where QChar::isDigit would take
    // them.
    if (tens < u'0' || tens > u'9' || ones < u'0' || ones > u'9') {
        return -1;
    }
    return (tens - u'0') * 10 + (ones - u'0');
}

// Fills from the right and pads with zeros: 7 in width 2 gives "07". Digits beyond the width are
// dropped (12345 in width 4 gives "2345") and a negative value would not give digits, so callers
// must keep the value in range.
void pontoEscreverDigitos(std::array<char16_t, 19> &out, qsizetype at, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        out[static_cast<std::size_t>(at + i)] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    }
}

// The shape of a time-record stamp, "yyyy-MM-ddTHH:mm:ss+hhmm": twenty-four
// positions, the separators in place and digits everywhere else.
constexpr qsizetype kCarimboAfdTamanho = 24;

bool pontoCarimboAfdForma(QStringView c) {
    // The size test comes first: it is what makes the fixed indexes here and below valid.
    if (c.size() != kCarimboAfdTamanho || c[4] != u'-' || c[7] != u'-' || c[10] != u'T' || c[13] != u':' ||
        c[16] != u':' || (c[19] != u'+' && c[19] != u'-')) {
        return false;
    }
    static constexpr std::array<qsizetype, 18> kDigitos{0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18, 20, 21, 22, 23};
    for (const qsizetype i : kDigitos) {
        if (c[i] < u'0' || c[i] > u'9') {
            return false;
        }
    }
    return true;
}

// Checks nothing itself: the range must lie inside the text and hold digits, which
// pontoCarimboAfdForma has to confirm first.
int pontoCarimboValor(QStringView c, qsizetype de, qsizetype quantos) {
    int valor = 0;
    for (qsizetype i = de; i < de + quantos; ++i) {
        valor = valor * 10 + (c[i].unicode() - u'0');
    }
    return valor;
}

constexpr qint64 kSegundosPorDia = 86400;

// What parseAfd and formatarDataHora make of one stamp: its local reading in
// seconds from the start of Julian day 0 and the local offset then.
struct PontoCarimboLocal {
    qint64 segundos = 0;
    int offset = 0;
};

std::optional<PontoCarimboLocal> pontoCarimboLocal(const QString &carimbo) {
    const std::optional<QDateTime> instante = PontoDataHora::parseAfd(carimbo);
    // The formatting is tried only for its refusal: an hour end outside years 1 to 9999 gives none
    // here, so dataHora never does its arithmetic on such an hour.
    if (!instante || !PontoDataHora::formatarDataHora(*instante)) {
        return std::nullopt;
    }
    const QDateTime local = instante->timeSpec() == Qt::LocalTime ? *instante : instante->toLocalTime();
    return PontoCarimboLocal{local.date().toJulianDay() * kSegundosPorDia + local.time().msecsSinceStartOfDay() / 1000,
                             local.offsetFromUtc()};
}

QString pontoCarimboLido(const QString &carimbo) {
    if (const std::optional<QDateTime> instante = PontoDataHora::parseAfd(carimbo)) {
        return PontoDataHora::formatarDataHora(*instante).value_or(QString());
    }
    return {};
}

}  // namespace

QString PontoCarimboAfdLeitor::dataHora(QStringView carimbo) {
    if (!pontoCarimboAfdForma(carimbo)) {
        return pontoCarimboLido(carimbo.toString());
    }
    // These values are added to the start of the hour further down, where minute 75 would quietly
    // roll into the next hour; hence the range test before any arithmetic.
    const int hora = pontoCarimboValor(carimbo, 11, 2);
    const int minuto = pontoCarimboValor(carimbo, 14, 2);
    const int segundo = pontoCarimboValor(carimbo, 17, 2);
    // "24:00:00", a leap second and the like: as parseAfd reads them.
    if (hora > 23 || minuto > 59 || segundo > 59) {
        return pontoCarimboLido(carimbo.toString());
    }
    // The date, the hour and the offset: what every stamp of one hour shares.
    const quint64 chaveHora = ((static_cast<quint64>(pontoCarimboValor(carimbo, 0, 4)) * 10000 +
                                static_cast<quint64>(pontoCarimboValor(carimbo, 5, 2)) * 100 +
                                static_cast<quint64>(pontoCarimboValor(carimbo, 8, 2))) *
                                   100 +
                               static_cast<quint64>(hora)) *
                                  20000 +
                              static_cast<quint64>(pontoCarimboValor(carimbo, 20, 4)) * 2 +
                              (carimbo[19] == u'-' ? 1 : 0);
    // The parts of the key cannot overlap: four offset digits doubled plus the sign reach at most
    // 19999, below the factor 20000. For 2024-05-10, hour 08, offset -0300 it is 2024051008 *
    // 20000 + 300 * 2 + 1 = 40481020160601.
    auto lida = m_horas.constFind(chaveHora);
    if (lida == m_horas.cend()) {
        QString primeiro = carimbo.toString();
        QString ultimo = primeiro;
        // Two characters replace two, so position 17 still holds the seconds after the minutes
        // change. Date, hour and offset stay as written, which makes both ends belong to the same
        // key.
        primeiro.replace(14, 2, QLatin1String("00")).replace(17, 2, QLatin1String("00"));
        ultimo.replace(14, 2, QLatin1String("59")).replace(17, 2, QLatin1String("59"));
        const std::optional<PontoCarimboLocal> inicio = pontoCarimboLocal(primeiro);
        const std::optional<PontoCarimboLocal> fim = pontoCarimboLocal(ultimo);
        // The hour moves evenly when its last second reads 3599 seconds after
        // its first with the same local offset: no change of offset between.
        std::optional<qint64> uniforme;
        // With a nonzero written offset, a local clock set forward one hour inside this span would
        // put the ends 7199 seconds apart, and adding minutes to the start would be wrong after
        // the change.
        if (inicio && fim && fim->offset == inicio->offset && fim->segundos - inicio->segundos == 3599) {
            uniforme = inicio->segundos;
        }
        // An hour that failed the test is stored too, as none, so its ends are not parsed again.
        // The iterator is taken anew because inserting may rehash the table.
        lida = m_horas.insert(chaveHora, uniforme);
    }
    if (!*lida) {
        return pontoCarimboLido(carimbo.toString());
    }
    // The first star reads the hash entry, the second the optional inside it. For 08:01:05 in an
    // hour that starts at 08:00:00 local, 65 is added and noDia becomes 28865, which the divisions
    // below split into 8, 1 and 5.
    const qint64 segundos = **lida + minuto * 60 + segundo;
    // Integer division rounds toward zero, which is the right day only for non-negative values;
    // Julian days of the years admitted here are all positive.
    const qint64 dia = segundos / kSegundosPorDia;
    const int noDia = static_cast<int>(segundos - dia * kSegundosPorDia);
    const QDate data = QDate::fromJulianDay(dia);
    std::array<char16_t, 19> out{u'0', u'0', u'0', u'0', u'-', u'0', u'0', u'-', u'0', u'0',
                                 u' ', u'0', u'0', u':', u'0', u'0', u':', u'0', u'0'};
    pontoEscreverDigitos(out, 0, data.year(), 4);
    pontoEscreverDigitos(out, 5, data.month(), 2);
    pontoEscreverDigitos(out, 8, data.day(), 2);
    pontoEscreverDigitos(out, 11, noDia / 3600, 2);
    pontoEscreverDigitos(out, 14, noDia / 60 % 60, 2);
    pontoEscreverDigitos(out, 17, noDia % 60, 2);
    // QChar has the size and layout of char16_t, and the QString constructor copies the
    // characters, so the local array may go away.
    return QString(reinterpret_cast<const QChar *>(out.data()), static_cast<qsizetype>(out.size()));
}

bool PontoDataHora::offsetIndicaHorarioLocal(const QString &text) {
    if (text.endsWith(u'Z')) {
        return true;
    }
    const qsizetype size = text.size();
    // "+0000" / "-0000"
    if (size >= 5) {
        const QChar sign = text.at(size - 5);
        if ((sign == u'+' || sign == u'-') && text.endsWith(QLatin1String("0000"))) {
            return true;
        }
    }
    // "+00:00" / "-00:00"
    if (size >= 6) {
        // The sign is what tells an offset from a clock time: "08:00:00" also ends with "00:00",
        // but has a colon in this position.
        const QChar sign = text.at(size - 6);
        if ((sign == u'+' || sign == u'-') && text.endsWith(QLatin1String("00:00"))) {
            return true;
        }
    }
    return false;
}

bool PontoDataHora::offsetZeroDoServico(const QString &text) {
    // The lower-case "z" and the hours-only forms count only for parseRegistro; parseAfd asks
    // offsetIndicaHorarioLocal directly.
    if (offsetIndicaHorarioLocal(text) || text.endsWith(u'z')) {
        return true;
    }
    // "+00" / "-00", hours alone (a date never ends so, day 00 not being one).
    const qsizetype size = text.size();
    if (size >= 3) {
        const QChar sign = text.at(size - 3);
        return (sign == u'+' || sign == u'-') && text.endsWith(QLatin1String("00"));
    }
    return false;
}

QString PontoDataHora::normalizarOffsetIso(const QString &text) {
    // Where the sign of a "+hhmm" would stand. In "2024-05-10T08:01:00-0300" that is 19, and the
    // colon goes in at 22. An offset already written "-03:00" has a digit here and is returned
    // unchanged.
    const qsizetype at = text.size() - 5;
    if (at < 0) {
        return text;
    }
    const QChar sign = text.at(at);
    if ((sign != u'+' && sign != u'-') || pontoDoisDigitos(text, at + 1) < 0 || pontoDoisDigitos(text, at + 3) < 0) {
        return text;
    }
    QString normalized = text;
    normalized.insert(at + 3, QLatin1Char(':'));
    return normalized;
}

std::optional<QDateTime> PontoDataHora::lerIsoLocal(const QString &trimmed, bool manterCampos) {
    QString text = trimmed;
    // Only the first blank is replaced; a further one is left for the parser to judge.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        text[blank] = QLatin1Char('T');
    }
    const std::optional<QDateTime> parsed = parseIso8601DateTime(text);
    if (!parsed || !parsed->isValid()) {
        return std::nullopt;
    }
    // A reading already in local time needs neither branch below, whatever `manterCampos` says.
    if (parsed->timeSpec() == Qt::LocalTime) {
        return parsed;
    }
    // For "2024-05-10T08:01:00Z" in a zone three hours behind UTC, this branch gives 08:01 local,
    // while the conversion after it would give 05:01.
    if (manterCampos) {
        // A zero offset leaves the written fields in the UTC reading: take
        // them as the local clock time they are.
        const QDateTime local(parsed->date(), parsed->time(), Qt::LocalTime);
        return local.isValid() ? std::optional<QDateTime>(local) : std::nullopt;
    }
    const QDateTime local = parsed->toLocalTime();
    return local.isValid() ? std::optional<QDateTime>(local) : std::nullopt;
}

std::optional<QDateTime> PontoDataHora::parseRegistro(const QString &value) {
    // Trimmed before anything else because the offset tests count positions from the end of the
    // text.
    const QString text = value.trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return lerIsoLocal(text, offsetZeroDoServico(text));
}

std::optional<QDateTime> PontoDataHora::parseRegistro(const QJsonValue &value) {
    if (!value.isString()) {
        return std::nullopt;
    }
    return parseRegistro(value.toString());
}

std::optional<QDateTime> PontoDataHora::parseRegistro(const QVariant &value) {
    if (!value.isValid() || value.isNull()) {
        return std::nullopt;
    }
    // Date-times are handled by type, not through their text, so their time specification decides
    // the reading.
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        if (!dateTime.isValid()) {
            return std::nullopt;
        }
        if (dateTime.timeSpec() == Qt::LocalTime) {
            return dateTime;
        }
        // Tests the offset rather than the specification, so a value in a named zone that stands
        // at zero at that moment keeps its clock fields as a UTC one does.
        if (dateTime.offsetFromUtc() == 0) {
            const QDateTime local(dateTime.date(), dateTime.time(), Qt::LocalTime);
            return local.isValid() ? std::optional<QDateTime>(local) : std::nullopt;
        }
        return dateTime.toLocalTime();
    }
    // Sent through the JSON overload so that a JSON number or object gives none instead of being
    // read by a text form.
    case QMetaType::QJsonValue:
        return parseRegistro(value.toJsonValue());
    case QMetaType::QString:
        return parseRegistro(value.toString());
    default:
        if (!value.canConvert<QString>()) {
            return std::nullopt;
        }
        return parseRegistro(value.toString());
    }
}

// Measures from the end of the text and compares in minutes: "-0300" is 180 and passes, "+1400" is
// exactly 840 and passes, "+1430" is 870 and is refused.
bool PontoDataHora::offsetPossivel(const QString &text) {
    // "+hhmm" or "+hh:mm" at the end; a text without one has nothing to check.
    qsizetype sinal = -1;
    int horas = -1;
    int minutos = -1;
    const qsizetype size = text.size();
    if (size >= 6 && text.at(size - 3) == u':') {
        sinal = size - 6;
        horas = pontoDoisDigitos(text, size - 5);
        minutos = pontoDoisDigitos(text, size - 2);
    } else if (size >= 5) {
        sinal = size - 5;
        horas = pontoDoisDigitos(text, size - 4);
        minutos = pontoDoisDigitos(text, size - 2);
    }
    // Endings that only look alike pass: "08:01:00" enters the colon branch, but finds a colon
    // where the sign would be.
    if (sinal < 0 || (text.at(sinal) != u'+' && text.at(sinal) != u'-') || horas < 0 || minutos < 0) {
        return true;
    }
    // No zone on Earth is further than 14 hours from UTC.
    return minutos <= 59 && horas * 60 + minutos <= 14 * 60;
}

std::optional<QDateTime> PontoDataHora::parseAfd(const QString &text) {
    const QString trimmed = text.trimmed();
    // An impossible offset is refused before parsing, so it cannot shift the time in a conversion.
    if (trimmed.isEmpty() || !offsetPossivel(trimmed)) {
        return std::nullopt;
    }
    // The zero-offset test looks at the text as given, before the colon goes in.
    return lerIsoLocal(normalizarOffsetIso(trimmed), offsetIndicaHorarioLocal(trimmed));
}

std::optional<QString> PontoDataHora::formatarDataHora(const QDateTime &value) {
    if (!value.isValid()) {
        return std::nullopt;
    }
    // The zero-offset rule of the readers does not apply here: a UTC 11:01 is written as 08:01 in
    // a zone three hours behind.
    const QDateTime local = value.timeSpec() == Qt::LocalTime ? value : value.toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    // The year is checked after the conversion, which can carry a date across a year's end.
    if (!date.isValid() || !time.isValid() || date.year() < 1 || date.year() > 9999) {
        return std::nullopt;
    }
    // The separators are laid down once and the writes below touch only digit positions.
    // Milliseconds are dropped, not rounded.
    std::array<char16_t, 19> out{u'0', u'0', u'0', u'0', u'-', u'0', u'0', u'-', u'0', u'0',
                                 u' ', u'0', u'0', u':', u'0', u'0', u':', u'0', u'0'};
    pontoEscreverDigitos(out, 0, date.year(), 4);
    pontoEscreverDigitos(out, 5, date.month(), 2);
    pontoEscreverDigitos(out, 8, date.day(), 2);
    pontoEscreverDigitos(out, 11, time.hour(), 2);
    pontoEscreverDigitos(out, 14, time.minute(), 2);
    pontoEscreverDigitos(out, 17, time.second(), 2);
    return QString(reinterpret_cast<const QChar *>(out.data()), static_cast<qsizetype>(out.size()));
}

}  // namespace qv
