#include "pinned_time_zone.h"

#include "services/ponto/ponto_data_hora.h"

#include <QJsonValue>
#include <QVariant>

#include <gtest/gtest.h>

using namespace qv;

namespace {

QString pontoDataHoraTexto(const std::optional<QDateTime> &value) {
    if (!value) {
        return QStringLiteral("<none>");
    }
    EXPECT_EQ(value->timeSpec(), Qt::LocalTime);
    return value->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

struct PontoDataHoraCase {
    const char *input;
    const char *local;  // in Sao Paulo, or "<none>"
};

TEST(PontoDataHora, ParseRegistroKeepsYardClockTimesAndConvertsOtherOffsets) {
    const qv::test::PinnedTimeZone zone;
    const PontoDataHoraCase cases[] = {
        // Marked UTC or zero offset: the service's yard-local clock time.
        {"2024-05-10T08:01:00Z", "2024-05-10 08:01:00.000"},
        {"2024-05-10T08:01:00.250Z", "2024-05-10 08:01:00.250"},
        {"2024-05-10T08:01:00+00:00", "2024-05-10 08:01:00.000"},
        {"2024-05-10T08:01:00-0000", "2024-05-10 08:01:00.000"},
        {"2024-05-10T08:01+00", "2024-05-10 08:01:00.000"},
        // Other offsets are instants.
        {"2024-05-10T08:01:00+01:00", "2024-05-10 04:01:00.000"},
        {"2024-05-10T08:01:00-03:00", "2024-05-10 08:01:00.000"},
        {"2024-05-10T23:30:00-05:00", "2024-05-11 01:30:00.000"},
        // No zone: local as written; a blank may stand for "T".
        {"2024-05-10 08:01:00", "2024-05-10 08:01:00.000"},
        {"  2024-05-10T08:01  ", "2024-05-10 08:01:00.000"},
        {"2024-03-05", "2024-03-05 00:00:00.000"},
        {"", "<none>"},
        {"   ", "<none>"},
        {"05/03/2024 08:01", "<none>"},
        {"2024-02-30T08:00:00", "<none>"},
        {"2024-05-10T25:00:00Z", "<none>"},
    };
    for (const PontoDataHoraCase &c : cases) {
        EXPECT_EQ(pontoDataHoraTexto(PontoDataHora::parseRegistro(QString::fromUtf8(c.input))),
                  QString::fromUtf8(c.local))
            << c.input;
    }
}

TEST(PontoDataHora, ParseRegistroOfJsonAndVariantValues) {
    const qv::test::PinnedTimeZone zone;
    EXPECT_EQ(pontoDataHoraTexto(PontoDataHora::parseRegistro(QJsonValue(QStringLiteral("2024-05-10T08:01:00Z")))),
              QStringLiteral("2024-05-10 08:01:00.000"));
    EXPECT_FALSE(PontoDataHora::parseRegistro(QJsonValue()).has_value());
    EXPECT_FALSE(PontoDataHora::parseRegistro(QJsonValue(12.5)).has_value());
    EXPECT_FALSE(PontoDataHora::parseRegistro(QVariant()).has_value());

    // A date-time value: local stays, UTC keeps its fields, an offset converts.
    const QDateTime local(QDate(2024, 5, 10), QTime(8, 1), Qt::LocalTime);
    EXPECT_EQ(PontoDataHora::parseRegistro(QVariant(local)), local);
    EXPECT_EQ(PontoDataHora::parseRegistro(QVariant(QDateTime(QDate(2024, 5, 10), QTime(8, 1), Qt::UTC))), local);
    EXPECT_EQ(PontoDataHora::parseRegistro(
                  QVariant(QDateTime(QDate(2024, 5, 10), QTime(12, 1), Qt::OffsetFromUTC, 3600))),
              local);
    EXPECT_EQ(PontoDataHora::parseRegistro(QVariant(QStringLiteral("2024-05-10 08:01"))), local);
}

TEST(PontoDataHora, ParseAfdTakesZeroOffsetsAsTheDeviceWallClock) {
    const qv::test::PinnedTimeZone zone;
    const PontoDataHoraCase cases[] = {
        {"2024-05-10T08:01:00-0300", "2024-05-10 08:01:00.000"},
        {"2024-05-10T08:01:00+0000", "2024-05-10 08:01:00.000"},
        {"2024-05-10T08:01:00-0000", "2024-05-10 08:01:00.000"},
        {"2024-05-10T08:01:00+00:00", "2024-05-10 08:01:00.000"},
        {"2024-05-10T08:01:00Z", "2024-05-10 08:01:00.000"},
        {"2024-05-10T08:01:00+0100", "2024-05-10 04:01:00.000"},
        // Not one of the file's zero-offset forms: an instant.
        {"2024-05-10T08:01:00+00", "2024-05-10 05:01:00.000"},
        {"2024-05-10T08:01:00-02:00", "2024-05-10 07:01:00.000"},
        {" 2024-05-10T08:01:00 ", "2024-05-10 08:01:00.000"},
        {"2024-13-40T08:01:00-0300", "<none>"},
        {"2024-05-10T08:01:00-0360", "<none>"},
        // No clock is more than 14 hours from UTC: the line is refused.
        {"2024-05-10T08:01:00-2400", "<none>"},
        {"2024-05-10T08:01:00+1500", "<none>"},
        {"2024-05-10T08:01:00+1401", "<none>"},
        {"2024-05-10T08:01:00-14:30", "<none>"},
        {"2024-05-10T08:01:00+1400", "2024-05-09 15:01:00.000"},
        {"2024-05-10T08:01:00-1200", "2024-05-10 17:01:00.000"},
        {"", "<none>"},
    };
    for (const PontoDataHoraCase &c : cases) {
        EXPECT_EQ(pontoDataHoraTexto(PontoDataHora::parseAfd(QString::fromUtf8(c.input))), QString::fromUtf8(c.local))
            << c.input;
    }
}

TEST(PontoDataHora, FormatarDataHoraWritesTheFixedFormOrNothing) {
    const qv::test::PinnedTimeZone zone;
    EXPECT_EQ(PontoDataHora::formatarDataHora(QDateTime(QDate(2024, 3, 5), QTime(8, 1, 2), Qt::LocalTime)),
              QStringLiteral("2024-03-05 08:01:02"));
    EXPECT_EQ(PontoDataHora::formatarDataHora(QDateTime(QDate(987, 1, 2), QTime(3, 4, 5), Qt::LocalTime)),
              QStringLiteral("0987-01-02 03:04:05"));
    // An instant is written in local time.
    EXPECT_EQ(PontoDataHora::formatarDataHora(QDateTime(QDate(2024, 3, 5), QTime(11, 0), Qt::UTC)),
              QStringLiteral("2024-03-05 08:00:00"));
    EXPECT_FALSE(PontoDataHora::formatarDataHora(QDateTime()).has_value());
    EXPECT_FALSE(PontoDataHora::formatarDataHora(QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::LocalTime)));
    EXPECT_FALSE(PontoDataHora::formatarDataHora(QDateTime(QDate(-5, 1, 1), QTime(0, 0), Qt::LocalTime)));
}

// What the file reader gave before it read stamps digit by digit.
QString pontoDataHoraAfdPorParse(const QString &carimbo) {
    const std::optional<QDateTime> lido = PontoDataHora::parseAfd(carimbo);
    return lido ? PontoDataHora::formatarDataHora(*lido).value_or(QString()) : QString();
}

TEST(PontoDataHora, AfdStampReaderGivesWhatParseAfdGivesInEveryZone) {
    const char *const carimbos[] = {
        "2024-05-10T08:01:00-0300",
        "2024-05-10T08:01:00+0000",
        "2024-05-10T08:01:00-0000",
        "2024-05-10T08:01:00+0100",
        "2024-05-10T08:01:00+0530",
        "2024-05-10T08:01:00-0930",
        "2024-05-10T08:01:00+1400",
        "2024-05-10T08:01:00-1400",
        // Leap days, and days a month does not have.
        "2024-02-29T12:00:00-0300",
        "2000-02-29T12:00:00-0300",
        "2023-02-29T12:00:00-0300",
        "1900-02-29T12:00:00-0300",
        "2024-04-31T08:00:00-0300",
        "2024-04-30T23:59:59-0300",
        "2024-00-10T08:00:00-0300",
        "2024-05-00T08:00:00-0300",
        "2024-13-10T08:00:00-0300",
        // Hours, minutes and seconds past their ends.
        "2024-05-10T24:00:00-0300",
        "2024-05-10T23:60:00-0300",
        "2024-05-10T23:59:60-0300",
        "2024-05-10T25:00:00+0000",
        // Offsets no clock has.
        "2024-05-10T08:01:00-2400",
        "2024-05-10T08:01:00+1500",
        "2024-05-10T08:01:00+1401",
        "2024-05-10T08:01:00-0360",
        // Across the end of a day, a year, and of the years the form holds.
        "2024-12-31T23:59:59-1400",
        "2025-01-01T00:00:00+1400",
        "0001-01-01T00:00:00+0100",
        "0001-01-01T00:30:00-0300",
        "9999-12-31T23:59:59-0100",
        "0000-06-01T12:00:00-0300",
        // Hours a zone's offset changes in (Sao Paulo's last summer time,
        // Berlin's, Lord Howe's half hour), by offset and as wall clock time.
        "2018-11-04T00:30:00+0000",
        "2018-11-04T00:30:00-0300",
        "2018-11-03T23:30:00-0300",
        "2019-02-16T23:30:00+0000",
        "2019-02-17T01:30:00-0200",
        "2024-03-31T02:30:00+0000",
        "2024-03-31T00:30:00+0000",
        "2024-10-27T02:30:00+0000",
        "2024-10-27T00:30:00-0100",
        "2024-10-06T02:15:00+0000",
        "2024-10-05T12:45:00-0300",
        "2024-04-07T01:45:00+0000",
        // Hours of a half-hour offset, whose instants straddle a change.
        "2018-11-04T08:45:00+0530",
        "2019-02-17T07:45:00+0530",
        "2024-03-31T06:15:00+0530",
        "2024-10-27T06:15:00+0530",
        // Other shapes.
        "2024-05-10T08:01:00-03:00",
        "2024-05-10 08:01:00-0300",
        "2024-05-1OT08:01:00-0300",
        "2024-05-10T08:01:00Z",
        "",
    };
    for (const char *zona : {"America/Sao_Paulo", "UTC", "Europe/Berlin", "Australia/Lord_Howe", "Asia/Kolkata"}) {
        const qv::test::PinnedTimeZone zone(zona);
        // One reader for the whole table, as for one file: every hour it has
        // read before must still give each of its stamps right.
        PontoCarimboAfdLeitor leitor;
        for (const char *c : carimbos) {
            const QString carimbo = QString::fromLatin1(c);
            EXPECT_EQ(leitor.dataHora(carimbo), pontoDataHoraAfdPorParse(carimbo)) << zona << " " << c;
            if (carimbo.size() != 24) {
                continue;
            }
            // Every minute of the stamp's hour, at its first and last second.
            for (int minuto = 0; minuto < 60; ++minuto) {
                for (const int segundo : {0, 59}) {
                    QString outro = carimbo;
                    outro.replace(14, 2, QStringLiteral("%1").arg(minuto, 2, 10, QLatin1Char('0')));
                    outro.replace(17, 2, QStringLiteral("%1").arg(segundo, 2, 10, QLatin1Char('0')));
                    EXPECT_EQ(leitor.dataHora(outro), pontoDataHoraAfdPorParse(outro)) << zona << " " << outro;
                }
            }
        }
    }
}

TEST(PontoDataHora, AfdStampReaderTellsUnreadStampsByANullText) {
    const qv::test::PinnedTimeZone zone;
    PontoCarimboAfdLeitor leitor;
    EXPECT_EQ(leitor.dataHora(u"2024-02-29T23:59:59-0200"), u"2024-02-29 22:59:59");
    EXPECT_EQ(leitor.dataHora(u"2024-12-31T23:30:00-0400"), u"2025-01-01 00:30:00");
    EXPECT_TRUE(leitor.dataHora(u"2024-04-31T08:00:00-0300").isNull());
    EXPECT_TRUE(leitor.dataHora(u"2024-05-10T08:01:00+1500").isNull());
    EXPECT_TRUE(leitor.dataHora(u"9999-12-31T23:30:00-0400").isNull());
    EXPECT_EQ(leitor.dataHora(u"9999-12-31T23:30:00-0100"), u"9999-12-31 21:30:00");
}

}  // namespace
