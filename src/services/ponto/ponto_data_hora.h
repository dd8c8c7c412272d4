#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

namespace qv {

// The readers of punch times shared by the time-clock link and time keeping.
// Pure, callable on any thread, never fail: an unreadable value gives none.
class PontoDataHora {
public:
    // The "data_hora" of a punch record as a local date-time: ISO 8601, a date
    // alone (local midnight) or a date and time separated by "T" or a blank,
    // optional seconds and fraction, optional "Z" or numeric offset. A text
    // without a zone is local clock time. The service writes the yard's clock
    // time even when it marks it "Z" or with a zero offset, so such a value
    // keeps its clock fields; any other offset is converted to local time.
    static std::optional<QDateTime> parseRegistro(const QString &value);
    // A JSON text (anything else gives none).
    static std::optional<QDateTime> parseRegistro(const QJsonValue &value);
    // A date-time keeps its local reading (a UTC one keeps its clock fields, as
    // above); anything else is read by its text form.
    static std::optional<QDateTime> parseRegistro(const QVariant &value);

    // A time stamp of the time-record file ("2024-05-10T08:01:00-0300"). A zero
    // offset ("+0000", "-0000", "+00:00", "-00:00", "Z") means the device wrote
    // its own wall-clock time: the clock fields are taken as local time as
    // written. Any other offset is converted to local time; an offset beyond
    // 14:00 either way, or with minutes above 59, gives none.
    static std::optional<QDateTime> parseAfd(const QString &text);

    // The "data_hora" form of a punch: yyyy-MM-dd HH:mm:ss of the local
    // reading. None when the date-time is invalid or its year is outside
    // 1..9999, which that form cannot hold.
    static std::optional<QString> formatarDataHora(const QDateTime &value);

private:
    // The text ends with "Z", "+0000", "-0000", "+00:00" or "-00:00".
    static bool offsetIndicaHorarioLocal(const QString &text);
    // Those, "z", or an hours-only "+00" / "-00": every zero offset the
    // service may write.
    static bool offsetZeroDoServico(const QString &text);
    // False when the text ends with an offset no clock can have: beyond
    // +-14:00, or minutes above 59.
    static bool offsetPossivel(const QString &text);
    // "+hhmm" or "-hhmm" at the end becomes "+hh:mm" / "-hh:mm".
    static QString normalizarOffsetIso(const QString &text);
    // ISO 8601 with "T" or one blank between date and time. A text with a
    // zone converts to local time, unless `manterCampos`: then its clock
    // fields are taken as local time (for zero offsets).
    static std::optional<QDateTime> lerIsoLocal(const QString &trimmed, bool manterCampos);
};

// The time stamps of one time-record file read to their "data_hora", each
// exactly as parseAfd and formatarDataHora give it, at the cost of a few digit
// reads: the local zone is asked once per hour of the file (its first and last
// second, with that offset), and a stamp of an hour the zone moves through
// evenly is that hour's first second plus its minutes and seconds. A stamp of
// any other shape or value, or of an hour with a change of zone offset, is
// read by parseAfd itself. One reader per file: the hours read are kept.
class PontoCarimboAfdLeitor {
public:
    // "yyyy-MM-ddTHH:mm:ss" and "+hhmm" or "-hhmm"; a null string when the
    // stamp does not read.
    QString dataHora(QStringView carimbo);

private:
    // The local reading of the hour's first second, in seconds from the
    // start of Julian day 0; none when the hour is not read digit by digit.
    QHash<quint64, std::optional<qint64>> m_horas;
};

}  // namespace qv
