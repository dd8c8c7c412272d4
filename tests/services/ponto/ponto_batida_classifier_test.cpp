/*
 * Checks how PontoBatidaClassifier names the punches of a day, sums the worked time and maps
 * record ids to types. The helpers turn "HH:mm" texts into times on one Monday and the classified
 * punches back into a line of text, so most cases are rows of a table. Classification goes by
 * position after sorting, and the record map first splits the records by employee and date and
 * then applies the same rule to each group.
 */
#include "pinned_time_zone.h"

#include "domain/entities/ponto_apuracao.h"
#include "services/ponto/ponto_batida_classifier.h"

#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// 2024-03-04 is a Monday.
QDateTime classificadorHora(const char *hhmm, QDate data = QDate(2024, 3, 4)) {
    // Give two-digit hours. A text that does not parse yields an invalid QTime, which QDateTime
    // replaces with midnight, so a typing slip would show up as 00:00.
    return QDateTime(data, QTime::fromString(QString::fromLatin1(hhmm), QStringLiteral("HH:mm")));
}

// Keeps the order as written and does not sort, since some cases are shuffled to test the sorting
// of the classifier.
QList<QDateTime> classificadorHoras(std::initializer_list<const char *> horas) {
    QList<QDateTime> lista;
    for (const char *h : horas) {
        lista.append(classificadorHora(h));
    }
    return lista;
}

// Changes only the week-wide interval flag. The entries in `dias` keep their defaults; the record
// map test sets those by itself.
PontoJornadaConfig classificadorJornada(bool usaIntervalo) {
    PontoJornadaConfig j = PontoJornadaConfig::padraoSemanal();
    j.usaIntervalo = usaIntervalo;
    return j;
}

QString tiposEmTexto(const QList<BatidaClassificada> &batidas) {
    QStringList partes;
    for (const BatidaClassificada &b : batidas) {
        partes.append(b.dataHora.toString(QStringLiteral("HH:mm")) + QLatin1Char(' ') + rotuloTipoBatidaPonto(b.tipo));
    }
    return partes.join(QStringLiteral(", "));
}

}  // namespace

// With an interval the positions read entry, interval out, interval back, exit, and extra from the
// fifth on. Without one they read entry, exit, and extra from the third on.
TEST(PontoBatidaClassifier, TypesPunchesByTheirPositionInTimeOrder) {
    struct Caso {
        bool usaIntervalo;
        // The list only refers to its elements, which live as long as the `casos` array. A Caso
        // copied out of the test would be left with a dangling list.
        std::initializer_list<const char *> horas;
        const char *esperado;
    };
    const Caso casos[] = {
        {true, {}, ""},
        {true, {"09:17"}, "09:17 Entrada"},
        {true, {"13:00", "08:00", "12:00"}, "08:00 Entrada, 12:00 Saida p/ intervalo, 13:00 Volta intervalo"},
        {true,
         {"08:00", "12:00", "13:00", "18:00", "18:30"},
         "08:00 Entrada, 12:00 Saida p/ intervalo, 13:00 Volta intervalo, 18:00 Saida, 18:30 Batida extra"},
        {false, {"18:00", "13:00", "12:00", "08:00"}, "08:00 Entrada, 12:00 Saida, 13:00 Batida extra, 18:00 Batida extra"},
        // Same instant twice: consecutive types.
        {true, {"08:00", "08:00"}, "08:00 Entrada, 08:00 Saida p/ intervalo"},
        // Clock times play no part: an evening punch alone is still the entry.
        {false, {"23:59"}, "23:59 Entrada"},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(tiposEmTexto(PontoBatidaClassifier::classificarBatidas(classificadorHoras(c.horas),
                                                                         classificadorJornada(c.usaIntervalo))),
                  QString::fromUtf8(c.esperado))
            << c.esperado;
    }
}

TEST(PontoBatidaClassifier, DaySummaryWorkedTimeAndOpenPairs) {
    struct Caso {
        bool usaIntervalo;
        std::initializer_list<const char *> horas;
        qint64 minutos;
        bool incompleto;
    };
    // An empty day and a single punch both give zero minutes and count as incomplete. In the
    // shuffled row 19:30 sorts last as a fifth punch, adds no time and does not open the day.
    // Without an interval only 08:00 to 12:00 counts, 240 minutes, and the day is complete even
    // with a third punch.
    const Caso casos[] = {
        {true, {}, 0, true},
        {true, {"08:00"}, 0, true},
        // 3h 58min + 4h 56min.
        {true, {"08:02", "12:00", "13:05", "18:01"}, 534, false},
        {true, {"18:01", "13:05", "08:02", "12:00", "19:30"}, 534, false},
        // Two punches with an interval: the calculator pairs them.
        {true, {"08:00", "17:00"}, 540, false},
        // Three: only the first pair counts.
        {true, {"08:00", "12:00", "13:00"}, 240, true},
        // Without an interval the last two are extras.
        {false, {"08:00", "12:00", "13:00", "18:00"}, 240, false},
        {false, {"08:00", "12:00", "13:00"}, 240, false},
    };
    for (const Caso &c : casos) {
        const PontoDiaResumo r =
            PontoBatidaClassifier::resumoDia(classificadorHoras(c.horas), classificadorJornada(c.usaIntervalo));
        // The summary keeps the extras too, although they add nothing to the worked time.
        EXPECT_EQ(r.batidas.size(), qsizetype(c.horas.size()));
        EXPECT_EQ(pontoMinutosInteiros(r.horasTrabalhadas), c.minutos) << c.horas.size() << " " << c.usaIntervalo;
        EXPECT_EQ(r.incompleto, c.incompleto) << c.horas.size() << " " << c.usaIntervalo;
    }
}

TEST(PontoBatidaClassifier, DaySummaryKeepsSecondsOfTheWorkedTime) {
    const QList<QDateTime> batidas{QDateTime(QDate(2024, 3, 4), QTime(8, 0, 10)),
                                   QDateTime(QDate(2024, 3, 4), QTime(9, 0, 0))};
    const PontoDiaResumo r = PontoBatidaClassifier::resumoDia(batidas, classificadorJornada(false));
    EXPECT_EQ(r.horasTrabalhadas, std::chrono::seconds(3590));
    // 3590 seconds are 59 minutes and 50 seconds. Whole minutes are cut off, as rounding would
    // give 60.
    EXPECT_EQ(pontoMinutosInteiros(r.horasTrabalhadas), 59);
}

TEST(PontoBatidaClassifier, RecordMapGroupsByEmployeeAndDateWithEachWeekdaysInterval) {
    const qv::test::PinnedTimeZone zone;
    // Saturday works without an interval.
    PontoJornadaConfig jornada = PontoJornadaConfig::padraoSemanal();
    jornada.dias[5].trabalha = true;
    // Only Saturday changes, so the Saturday punches come out right only if the interval is looked
    // up by the weekday of each date.
    jornada.dias[5].usaIntervalo = false;
    // Guards the index used above: the list starts at Monday, so index 5 is weekday number 6.
    ASSERT_EQ(jornada.dias[5].diaSemana, 6);

    auto registro = [](QJsonValue id, const char *dataHora, const char *chave, const char *ref) {
        QJsonObject r{{QStringLiteral("data_hora"), QString::fromLatin1(dataHora)}};
        // Only an undefined id leaves the key out. A default QJsonValue is null, so the 19:00
        // record does carry an `id`, with null in it.
        if (!id.isUndefined()) {
            r.insert(QStringLiteral("id"), id);
        }
        if (chave) {
            r.insert(QString::fromLatin1(chave), QString::fromLatin1(ref));
        }
        return r;
    };
    const QList<QJsonObject> registros{
        // Employee A, Monday, out of order, ids as numbers and texts; the
        // 12:00 punch has an id that does not read.
        registro(4, "2024-03-04 18:00:00", "cpf_ponto", "123.456.789-09"),
        registro(1, "2024-03-04T08:00:00", "cpf_ponto", "12345678909"),
        registro(QStringLiteral("abc"), "2024-03-04 12:00:00", "cpf_ponto", "123.456.789-09"),
        registro(QStringLiteral("3"), "2024-03-04 13:00:00", "cpf_ponto", "12345678909"),
        // Employee B, same Monday: a day of its own.
        registro(10, "2024-03-04 07:00:00", "matricula_ponto", "0735"),
        registro(11, "2024-03-04 16:00:00", "matricula_ponto", "735"),
        // Employee A, Saturday: entry, exit, extra.
        registro(20, "2024-03-09 08:00:00", "cpf_ponto", "12345678909"),
        registro(21, "2024-03-09 12:00:00", "cpf_ponto", "12345678909"),
        registro(22, "2024-03-09 12:05:00", "cpf_ponto", "12345678909"),
        // Without a readable time, or without an id.
        registro(30, "ontem", "cpf_ponto", "12345678909"),
        registro(QJsonValue(), "2024-03-04 19:00:00", "cpf_ponto", "12345678909"),
        // No reference at all: one group per date, whoever they are.
        registro(40, "2024-03-05 08:00:00", nullptr, nullptr),
        registro(41, "2024-03-05 09:00:00", nullptr, nullptr),
    };
    // A punch whose id does not read still takes its place in the order. The 12:00 punch is
    // missing from the map, yet it holds the second position, which makes 13:00 the return from
    // the interval and 18:00 the exit.
    const QHash<qint64, BatidaClassificada> mapa = PontoBatidaClassifier::mapaPorRegistroId(registros, jornada);

    auto tipo = [&](qint64 id) {
        return mapa.contains(id) ? rotuloTipoBatidaPonto(mapa.value(id).tipo) : QStringLiteral("<ausente>");
    };
    EXPECT_EQ(tipo(1), QStringLiteral("Entrada"));
    EXPECT_EQ(tipo(3), QStringLiteral("Volta intervalo"));
    EXPECT_EQ(tipo(4), QStringLiteral("Saida"));
    EXPECT_EQ(tipo(10), QStringLiteral("Entrada"));
    // References 0735 and 735 are the same employee, so 16:00 is the second punch of that day and
    // not the first of another group.
    EXPECT_EQ(tipo(11), QStringLiteral("Saida p/ intervalo"));
    EXPECT_EQ(tipo(20), QStringLiteral("Entrada"));
    EXPECT_EQ(tipo(21), QStringLiteral("Saida"));
    EXPECT_EQ(tipo(22), QStringLiteral("Batida extra"));
    EXPECT_EQ(tipo(30), QStringLiteral("<ausente>"));
    EXPECT_EQ(tipo(40), QStringLiteral("Entrada"));
    EXPECT_EQ(tipo(41), QStringLiteral("Saida p/ intervalo"));
    // Of the 13 records, three drop out: the id "abc", the time "ontem" and the null id.
    EXPECT_EQ(mapa.size(), 10);
    EXPECT_EQ(mapa.value(3).dataHora, QDateTime(QDate(2024, 3, 4), QTime(13, 0)));
}
