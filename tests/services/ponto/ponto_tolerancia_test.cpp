#include "pinned_time_zone.h"

#include "services/ponto/ponto_apuracao_service.h"
#include "services/ponto/ponto_tolerancia_service.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// 2024-03-04 is a Monday.
QDateTime toleranciaHora(const char *hhmm, QDate data = QDate(2024, 3, 4)) {
    return QDateTime(data, QTime::fromString(QString::fromLatin1(hhmm), QStringLiteral("HH:mm")));
}

}  // namespace

TEST(PontoTolerancia, DeviationAndItsTexts) {
    struct Caso {
        const char *hora;
        PontoHora previsto;
        TipoBatidaPonto tipo;
        int tolerancia;
        DesvioTolerancia status;
        int diferenca;
        int fora;
        bool dentro;
        const char *relatorio;
        const char *curto;
        const char *detalhe;
        const char *tooltip;
    };
    const Caso casos[] = {
        {"08:00", {8, 0}, TipoBatidaPonto::entrada, 10, DesvioTolerancia::ok, 0, 0, false, "no horario", "No horario",
         "", "No horario previsto (08:00)"},
        {"08:07", {8, 0}, TipoBatidaPonto::entrada, 10, DesvioTolerancia::tarde, 7, 0, true,
         "atrasado 7min (na tolerancia)", "No horario", "",
         "Previsto 08:00 (+/- 10 min). Registro 08:07: atrasado 7min (na tolerancia)"},
        {"07:40", {8, 0}, TipoBatidaPonto::entrada, 10, DesvioTolerancia::cedo, -20, 10, false,
         "adiantado 20min (acima tol.)", "Muito cedo", "-10min",
         "Previsto 08:00 (+/- 10 min). Registro 07:40: Muito cedo (-10min fora da faixa)."},
        // Exactly at the tolerance is within it.
        {"17:50", {18, 0}, TipoBatidaPonto::saida, 10, DesvioTolerancia::cedo, -10, 0, true,
         "adiantado 10min (na tolerancia)", "No horario", "",
         "Previsto 18:00 (+/- 10 min). Registro 17:50: adiantado 10min (na tolerancia)"},
        // A negative tolerance counts 0.
        {"18:01", {18, 0}, TipoBatidaPonto::saida, -5, DesvioTolerancia::tarde, 1, 1, false,
         "atrasado 1min (acima tol.)", "Apos horario", "+1min",
         "Previsto 18:00 (+/- 0 min). Registro 18:01: Apos horario (+1min fora da faixa)."},
        // The report label keeps the plain minutes; the detail the duration text.
        {"06:45", {8, 0}, TipoBatidaPonto::entrada, 0, DesvioTolerancia::cedo, -75, 75, false,
         "adiantado 75min (acima tol.)", "Muito cedo", "-1h 15min",
         "Previsto 08:00 (+/- 0 min). Registro 06:45: Muito cedo (-1h 15min fora da faixa)."},
    };
    for (const Caso &c : casos) {
        // Seconds are ignored.
        const QDateTime hora = toleranciaHora(c.hora).addSecs(42);
        const DesvioBatida d = PontoToleranciaService::calcular(hora, c.previsto, c.tipo, c.tolerancia);
        EXPECT_EQ(d.status, c.status) << c.hora;
        EXPECT_EQ(d.diferencaMinutos, c.diferenca) << c.hora;
        EXPECT_EQ(d.minutosForaTolerancia, c.fora) << c.hora;
        EXPECT_EQ(d.dentroTolerancia(), c.dentro) << c.hora;
        EXPECT_EQ(d.toleranciaMinutos, std::max(0, c.tolerancia));
        EXPECT_EQ(d.horarioPrevisto, c.previsto);
        EXPECT_EQ(d.tipo, c.tipo);
        EXPECT_EQ(d.rotuloRelatorioPdf(), QString::fromUtf8(c.relatorio)) << c.hora;
        EXPECT_EQ(d.rotuloCurto(), QString::fromUtf8(c.curto)) << c.hora;
        EXPECT_EQ(d.detalheCurto(), QString::fromUtf8(c.detalhe)) << c.hora;
        EXPECT_EQ(d.tooltip(QString::fromLatin1(c.hora)), QString::fromUtf8(c.tooltip)) << c.hora;
    }
}

TEST(PontoTolerancia, ShortLabelByTypeAndDirection) {
    struct Caso {
        TipoBatidaPonto tipo;
        const char *tarde;
        const char *cedo;
    };
    const Caso casos[] = {
        {TipoBatidaPonto::entrada, "Atraso", "Muito cedo"},
        {TipoBatidaPonto::saidaIntervalo, "Interv. tarde", "Interv. cedo"},
        {TipoBatidaPonto::voltaIntervalo, "Volta tarde", "Volta cedo"},
        {TipoBatidaPonto::saida, "Apos horario", "Saida ant."},
        {TipoBatidaPonto::extra, "Muito tarde", "Muito cedo"},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(PontoToleranciaService::calcular(toleranciaHora("12:30"), {12, 0}, c.tipo, 5).rotuloCurto(),
                  QString::fromLatin1(c.tarde));
        EXPECT_EQ(PontoToleranciaService::calcular(toleranciaHora("11:30"), {12, 0}, c.tipo, 5).rotuloCurto(),
                  QString::fromLatin1(c.cedo));
    }
}

TEST(PontoTolerancia, BreachLines) {
    struct Caso {
        TipoBatidaPonto tipo;
        const char *hora;
        int desvio;
        int acima;
        int tolerancia;
        const char *linha;
    };
    const Caso casos[] = {
        {TipoBatidaPonto::entrada, "08:10", 10, 5, 5, "entrada 08:10: 10min de atraso, 5min acima da tolerancia (5min)"},
        {TipoBatidaPonto::saida, "16:30", 90, 80, 10, "saida 16:30: 1h 30min antecipada, 1h 20min acima da tolerancia (10min)"},
        {TipoBatidaPonto::voltaIntervalo, "14:00", 60, 60, 0, "batida 14:00: 1h fora do horario, 1h acima da tolerancia (0min)"},
    };
    for (const Caso &c : casos) {
        const PontoViolacaoTolerancia v{.tipo = c.tipo,
                                        .dataHora = toleranciaHora(c.hora),
                                        .minutosDesvio = c.desvio,
                                        .minutosAcimaTolerancia = c.acima,
                                        .toleranciaMinutos = c.tolerancia};
        EXPECT_EQ(v.linhaResumo(), QString::fromUtf8(c.linha));
    }
}

TEST(PontoTolerancia, PeriodTextsOfTheBreaches) {
    const qv::test::PinnedTimeZone zone;
    PontoEscalaConfig escala;
    escala.toleranciaMinutos = 5;
    for (int d = 1; d <= 7; ++d) {
        PontoEscalaDiaConfig dia;
        dia.diaSemana = d;
        dia.trabalha = d <= 5;
        escala.dias.append(dia);
    }
    const QDate segunda(2024, 3, 4);
    const QDate terca(2024, 3, 5);
    const PontoJornadaConfig jornada = PontoJornadaConfig::padraoSemanal();

    const PontoApuracaoPeriodo semQuebra = PontoApuracaoService::apurar(
        {toleranciaHora("08:00"), toleranciaHora("18:00")}, segunda, segunda, escala, jornada, std::nullopt);
    EXPECT_EQ(semQuebra.acimaToleranciaFmt(), QStringLiteral("Nenhum"));
    EXPECT_EQ(semQuebra.linhasAcimaToleranciaDetalhe(QStringLiteral("dd/MM/yyyy")),
              QStringList{QStringLiteral("Nao altera descontos nem horas extras.")});

    const QList<QDateTime> batidas{toleranciaHora("08:10"),        toleranciaHora("12:00"),
                                   toleranciaHora("13:00"),        toleranciaHora("17:30"),
                                   toleranciaHora("08:00", terca), toleranciaHora("12:00", terca),
                                   toleranciaHora("13:00", terca), toleranciaHora("17:00", terca)};
    const PontoApuracaoPeriodo comQuebras =
        PontoApuracaoService::apurar(batidas, segunda, terca, escala, jornada, std::nullopt);
    EXPECT_EQ(comQuebras.acimaToleranciaFmt(), QStringLiteral("1h 25min"));  // 5 + 25 + 55
    const QString travessao = QStringLiteral(" ") + QChar(0x2014) + QStringLiteral(" ");
    const QStringList esperadas{
        QStringLiteral("Nao altera descontos nem horas extras."),
        QStringLiteral("04/03/2024") + travessao +
            QStringLiteral("entrada 08:10: 10min de atraso, 5min acima da tolerancia (5min)"),
        QStringLiteral("04/03/2024") + travessao +
            QStringLiteral("saida 17:30: 30min antecipada, 25min acima da tolerancia (5min)"),
        QStringLiteral("05/03/2024") + travessao +
            QStringLiteral("saida 17:00: 1h antecipada, 55min acima da tolerancia (5min)"),
    };
    EXPECT_EQ(comQuebras.linhasAcimaToleranciaDetalhe(QStringLiteral("dd/MM/yyyy")), esperadas);
    EXPECT_EQ(comQuebras.textoAcimaToleranciaDetalhe([](const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }),
              esperadas.join(QLatin1Char('\n')));
}

TEST(PontoTolerancia, RecordMapTakesEachPunchsWeekdayAndTolerance) {
    const qv::test::PinnedTimeZone zone;
    // The company: 07:00 entry; Saturday without interval.
    PontoJornadaConfig jornada = PontoJornadaConfig::padraoSemanal();
    jornada.toleranciaMinutos = 3;
    for (PontoJornadaDiaConfig &d : jornada.dias) {
        d.entrada = {7, 0};
    }
    jornada.dias[5].usaIntervalo = false;
    // The employee's schedule has only Monday (entry 09:00), tolerance 20.
    PontoEscalaConfig escala;
    escala.toleranciaMinutos = 20;
    PontoEscalaDiaConfig segunda;
    segunda.diaSemana = 1;
    segunda.trabalha = true;
    segunda.entrada = {9, 0};
    escala.dias.append(segunda);

    const QDate seg(2024, 3, 4);
    const QDate ter(2024, 3, 5);
    const QDate sab(2024, 3, 9);
    const QHash<qint64, BatidaClassificada> classificadas{
        {1, {toleranciaHora("09:25", seg), TipoBatidaPonto::entrada}},
        {2, {toleranciaHora("07:30", ter), TipoBatidaPonto::entrada}},
        {3, {toleranciaHora("12:10", sab), TipoBatidaPonto::saidaIntervalo}},
        {4, {toleranciaHora("19:00", ter), TipoBatidaPonto::extra}},
        {5, {toleranciaHora("12:10", ter), TipoBatidaPonto::saidaIntervalo}},
    };
    const QList<QJsonObject> registros{
        {{QStringLiteral("id"), 1}},
        {{QStringLiteral("id"), QStringLiteral("2")}},
        {{QStringLiteral("id"), 3}},
        {{QStringLiteral("id"), 4}},
        {{QStringLiteral("id"), 5}},
        {{QStringLiteral("id"), 99}},                 // not classified
        {{QStringLiteral("id"), QStringLiteral("x")}},  // no integer id
    };

    const QHash<qint64, DesvioBatida> comEscala =
        PontoToleranciaService::mapaPorRegistroId(classificadas, escala, jornada, registros);
    EXPECT_EQ(comEscala.size(), 3);
    // Monday: the schedule's own day.
    EXPECT_EQ(comEscala.value(1).horarioPrevisto, (PontoHora{9, 0}));
    EXPECT_EQ(comEscala.value(1).minutosForaTolerancia, 5);
    // Tuesday: missing from the schedule, so the company's times with the
    // schedule's tolerance.
    EXPECT_EQ(comEscala.value(2).horarioPrevisto, (PontoHora{7, 0}));
    EXPECT_EQ(comEscala.value(2).toleranciaMinutos, 20);
    EXPECT_EQ(comEscala.value(2).minutosForaTolerancia, 10);
    EXPECT_EQ(comEscala.value(5).horarioPrevisto, (PontoHora{12, 0}));
    // Saturday's interval punch without interval, and the extra: none.
    EXPECT_FALSE(comEscala.contains(3));
    EXPECT_FALSE(comEscala.contains(4));

    // Without a schedule: the company's day and tolerance.
    const QHash<qint64, DesvioBatida> semEscala =
        PontoToleranciaService::mapaPorRegistroId(classificadas, std::nullopt, jornada, registros);
    EXPECT_EQ(semEscala.value(1).horarioPrevisto, (PontoHora{7, 0}));
    EXPECT_EQ(semEscala.value(1).toleranciaMinutos, 3);
    EXPECT_EQ(semEscala.value(1).minutosForaTolerancia, 142);

    // A schedule without a tolerance takes 15.
    escala.toleranciaMinutos.reset();
    EXPECT_EQ(PontoToleranciaService::mapaPorRegistroId(classificadas, escala, jornada, registros).value(2).toleranciaMinutos,
              15);
}
