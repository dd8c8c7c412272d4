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

}  // namespace
