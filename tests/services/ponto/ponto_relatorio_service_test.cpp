// The time report's content: which punches enter it, and each day's line in
// the texts the document prints.
#include "pinned_time_zone.h"

#include "services/ponto/ponto_apuracao_service.h"
#include "services/ponto/ponto_relatorio_service.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

// Monday 2024-03-04 ... Sunday 2024-03-10.
const QDate kSegunda(2024, 3, 4);
const QDate kSabado(2024, 3, 9);
const QDate kDomingo(2024, 3, 10);

// Monday to Friday 08:00, 12:00-13:00, 17:00 (8h); the weekend off.
PontoEscalaConfig escalaOitoHoras(std::optional<int> tolerancia = 10) {
    // PontoEscalaDiaConfig's defaults supply the entry and the interval, so only the exit is set
    // below. 08:00 to 17:00 less the hour of interval gives the 8h expected of a weekday.
    PontoEscalaConfig e;
    e.toleranciaMinutos = tolerancia;
    // Days are numbered from 1 for Monday, as in QDate::dayOfWeek(), and appended in that order,
    // so a day's index in the list is its number less one. A test below relies on this when it
    // changes dias[0].
    for (int d = 1; d <= 7; ++d) {
        PontoEscalaDiaConfig dia;
        dia.diaSemana = d;
        // Saturday and Sunday get entries that are marked as not worked. That differs from the
        // five-day company week tested further down, where the weekend has no entry at all.
        dia.trabalha = d <= 5;
        dia.saida = PontoHora{17, 0};
        e.dias.append(dia);
    }
    return e;
}

// Punch records of one employee on a day, as the service returns them (a
// blank between date and time, as the import writes).
QList<QJsonObject> registros(const QDate &data, const QStringList &horas, const QString &cpf = u"12345678909"_s) {
    // The ids restart at 1 on every call, so lists joined from two calls hold repeated ids. Tests
    // that join them must not tell punches apart by id.
    QList<QJsonObject> out;
    for (const QString &hora : horas) {
        out.append(QJsonObject{{"id", out.size() + 1},
                               {"cpf_ponto", cpf},
                               {"data_hora", data.toString(u"yyyy-MM-dd"_s) + u' ' + hora + u":00"_s}});
    }
    return out;
}

// The CPF is the one registros() writes by default, so records built without a CPF argument belong
// to this employee.
PontoColaboradorOpcao ana() { return PontoColaboradorOpcao{u"12345678909"_s, u"Ana Souza"_s, 12, u"mensal"_s}; }

// Builds a section whose period starts and ends on the same day and returns its one line. The
// schedule may be replaced to see the same punches read under other rules.
PontoRelatorioDiaLinha linhaDe(const QDate &data, const QStringList &horas,
                               const PontoEscalaConfig &escala = escalaOitoHoras()) {
    const PontoRelatorioColaboradorSecao secao = PontoRelatorioService::montarSecao(
        ana(), data, data, escala, PontoJornadaConfig::padraoSemanal(), registros(data, horas));
    // An EXPECT is used because the ASSERT macros return nothing and cannot stand in a function
    // with a result. If the list were empty, value(0) below would give a default line and the
    // caller's checks would fail without an invalid access.
    EXPECT_EQ(secao.dias.size(), 1);
    return secao.dias.value(0);
}

}  // namespace

TEST(PontoRelatorioService, ADayLineOfAScheduledDay) {
    // The punches carry no UTC offset and are read as local times. The guard is a named variable
    // so that it lasts until the test ends.
    const qv::test::PinnedTimeZone zone;
    struct Case {
        const char *what;
        QStringList horas;
        QStringList batidas;
        QString trabalhado;
        QString saldo;
        QString situacao;
    };
    // Balance is worked time less the expected 8h. For 07:56, 12:00, 13:00 and 17:07 the halves
    // are 4h04 and 4h07, so 8h 11min and +11min, with 4 early and 7 late minutes accumulated. With
    // three punches the pair 08:00-12:00 counts 4h and the unpaired 13:00 adds nothing, hence -4h.
    // With none, worked time prints as a dash but the balance is still -8h.
    const Case cases[] = {
        {"no punches", {}, {}, u"-"_s, u"-8h"_s, u"Falta"_s},
        {"on time",
         {u"08:00"_s, u"12:00"_s, u"13:00"_s, u"17:00"_s},
         {u"08:00 Entrada (no horario)"_s, u"12:00 Saida p/ intervalo (no horario)"_s,
          u"13:00 Volta intervalo (no horario)"_s, u"17:00 Saida (no horario)"_s},
         u"8h"_s,
         u"0"_s,
         u"Normal"_s},
        // A late exit is not a breach; its minutes are beyond the tolerance,
        // so they are not accumulated either.
        {"15 minutes more",
         {u"08:00"_s, u"12:00"_s, u"13:00"_s, u"17:15"_s},
         {u"08:00 Entrada (no horario)"_s, u"12:00 Saida p/ intervalo (no horario)"_s,
          u"13:00 Volta intervalo (no horario)"_s, u"17:15 Saida (atrasado 15min (acima tol.))"_s},
         u"8h 15min"_s,
         u"+15min"_s,
         u"Normal"_s},
        {"an hour and a half less",
         {u"08:00"_s, u"12:00"_s, u"13:00"_s, u"15:30"_s},
         {u"08:00 Entrada (no horario)"_s, u"12:00 Saida p/ intervalo (no horario)"_s,
          u"13:00 Volta intervalo (no horario)"_s, u"15:30 Saida (adiantado 90min (acima tol.))"_s},
         u"6h 30min"_s,
         u"-1h30min"_s,
         u"Fora tolerancia"_s},
        {"late within tolerance",
         {u"08:05"_s, u"12:00"_s, u"13:00"_s, u"17:00"_s},
         {u"08:05 Entrada (atrasado 5min (na tolerancia))"_s, u"12:00 Saida p/ intervalo (no horario)"_s,
          u"13:00 Volta intervalo (no horario)"_s, u"17:00 Saida (no horario)"_s},
         u"7h 55min"_s,
         u"-5min"_s,
         u"Normal · acum.tol. atras.5min"_s},
        {"late beyond tolerance",
         {u"08:12"_s, u"12:00"_s, u"13:00"_s, u"17:00"_s},
         {u"08:12 Entrada (atrasado 12min (acima tol.))"_s, u"12:00 Saida p/ intervalo (no horario)"_s,
          u"13:00 Volta intervalo (no horario)"_s, u"17:00 Saida (no horario)"_s},
         u"7h 48min"_s,
         u"-12min"_s,
         u"Fora tolerancia"_s},
        {"early and late within tolerance",
         {u"07:56"_s, u"12:00"_s, u"13:00"_s, u"17:07"_s},
         {u"07:56 Entrada (adiantado 4min (na tolerancia))"_s, u"12:00 Saida p/ intervalo (no horario)"_s,
          u"13:00 Volta intervalo (no horario)"_s, u"17:07 Saida (atrasado 7min (na tolerancia))"_s},
         u"8h 11min"_s,
         u"+11min"_s,
         u"Normal · acum.tol. adi.4min atras.7min"_s},
        // Punches given out of order are typed in time order.
        {"odd punches",
         {u"13:00"_s, u"08:00"_s, u"12:00"_s},
         {u"08:00 Entrada (no horario)"_s, u"12:00 Saida p/ intervalo (no horario)"_s,
          u"13:00 Volta intervalo (no horario)"_s},
         u"4h"_s,
         u"-4h"_s,
         u"Batida impar"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const PontoRelatorioDiaLinha linha = linhaDe(kSegunda, c.horas);
        EXPECT_EQ(linha.data, kSegunda);
        EXPECT_EQ(linha.diaSemana, u"Seg"_s);
        EXPECT_EQ(linha.batidas, c.batidas);
        EXPECT_EQ(linha.trabalhado, c.trabalhado);
        // The expected time comes from the schedule alone, so it is the same for every case, even
        // the one without punches.
        EXPECT_EQ(linha.esperado, u"8h"_s);
        EXPECT_EQ(linha.saldo, c.saldo);
        EXPECT_EQ(linha.situacao, c.situacao);
    }
}

TEST(PontoRelatorioService, DaysOffAndDaysWithoutInterval) {
    const qv::test::PinnedTimeZone zone;
    // With nothing expected, the whole 3h worked becomes the balance. It prints without the plus
    // sign that a surplus on a scheduled day carries.
    const PontoRelatorioDiaLinha folga = linhaDe(kDomingo, {u"09:00"_s, u"12:00"_s});
    EXPECT_EQ(folga.diaSemana, u"Dom"_s);
    EXPECT_EQ(folga.batidas.size(), 2);
    EXPECT_EQ(folga.trabalhado, u"3h"_s);
    EXPECT_EQ(folga.esperado, u"-"_s);
    EXPECT_EQ(folga.saldo, u"3h"_s);
    EXPECT_EQ(folga.situacao, u"Folga c/ batida"_s);

    const PontoRelatorioDiaLinha vazia = linhaDe(kDomingo, {});
    EXPECT_TRUE(vazia.batidas.isEmpty());
    EXPECT_EQ(vazia.trabalhado, u"-"_s);
    EXPECT_EQ(vazia.esperado, u"-"_s);
    EXPECT_EQ(vazia.saldo, u"-"_s);
    EXPECT_EQ(vazia.situacao, u"Folga"_s);

    // Without an interval the third and fourth punches are extras, which
    // have no expected time.
    PontoEscalaConfig semIntervalo = escalaOitoHoras();
    // Index 0 is Monday, the day the punches below fall on.
    semIntervalo.dias[0].usaIntervalo = false;
    const PontoRelatorioDiaLinha corrida =
        linhaDe(kSegunda, {u"08:00"_s, u"12:00"_s, u"13:00"_s, u"17:00"_s}, semIntervalo);
    // The second punch is now matched to the 17:00 exit instead of the interval, so 12:00 is 300
    // minutes early.
    EXPECT_EQ(corrida.batidas,
              (QStringList{u"08:00 Entrada (no horario)"_s, u"12:00 Saida (adiantado 300min (acima tol.))"_s,
                           u"13:00 Batida extra"_s, u"17:00 Batida extra"_s}));
    // No interval is deducted, so 08:00 to 17:00 expects 9h. The extras 13:00 and 17:00 add no
    // worked time: 4h worked less 9h gives the -5h below.
    EXPECT_EQ(corrida.esperado, u"9h"_s);
    EXPECT_EQ(corrida.trabalhado, u"4h"_s);
    EXPECT_EQ(corrida.saldo, u"-5h"_s);
}

TEST(PontoRelatorioService, ASectionHasEveryDayOfThePeriodAndTheEmployeesIdentity) {
    const qv::test::PinnedTimeZone zone;
    QList<QJsonObject> lista = registros(kSegunda, {u"08:00"_s, u"12:00"_s, u"13:00"_s, u"17:00"_s});
    // Monday and Wednesday are complete days; the other three weekdays stay without punches.
    lista.append(registros(QDate(2024, 3, 6), {u"08:00"_s, u"12:00"_s, u"13:00"_s, u"17:00"_s}));
    // Unreadable times are left out without failing the report.
    lista.append(QJsonObject{{"id", 90}, {"cpf_ponto", "12345678909"}, {"data_hora", "ontem"}});
    // This record lacks the time field altogether, while the one before holds text that is not a
    // date.
    lista.append(QJsonObject{{"id", 91}, {"cpf_ponto", "12345678909"}});
    const PontoEscalaConfig escala = escalaOitoHoras();
    const PontoJornadaConfig jornada = PontoJornadaConfig::padraoSemanal();

    // A name made of blanks counts as no name, so the formatted CPF takes its place, leading zeros
    // included. The records carry another CPF and still enter the section: montarSecao uses the
    // list as given, and choosing the employee's records is the job of
    // filtrarRegistrosAtivosColaborador.
    const PontoColaboradorOpcao semNome{u"00000000735"_s, u"   "_s, std::nullopt, std::nullopt};
    const PontoRelatorioColaboradorSecao secao =
        PontoRelatorioService::montarSecao(semNome, kSegunda, kDomingo, escala, jornada, lista);
    EXPECT_EQ(secao.nome, u"000.000.007-35"_s);
    EXPECT_EQ(secao.cpfFormatado, u"000.000.007-35"_s);
    EXPECT_EQ(secao.codigo, std::nullopt);

    // An ASSERT, because the checks after it index the list up to the seventh day.
    ASSERT_EQ(secao.dias.size(), 7);
    QStringList semana;
    for (qsizetype i = 0; i < secao.dias.size(); ++i) {
        EXPECT_EQ(secao.dias[i].data, kSegunda.addDays(i));
        semana.append(secao.dias[i].diaSemana);
    }
    EXPECT_EQ(semana, (QStringList{u"Seg"_s, u"Ter"_s, u"Qua"_s, u"Qui"_s, u"Sex"_s, u"Sab"_s, u"Dom"_s}));
    // Index 1 is Tuesday, absent from the records, and index 2 is Wednesday, with its four
    // punches.
    EXPECT_EQ(secao.dias[1].situacao, u"Falta"_s);
    EXPECT_EQ(secao.dias[2].situacao, u"Normal"_s);

    // The section's period is the computation of the same punches.
    QList<QDateTime> horas;
    // The first eight records are the readable ones; mid() leaves out the two that were appended
    // without a usable time.
    for (const QJsonObject &r : lista.mid(0, 8)) {
        horas.append(QDateTime::fromString(r.value(u"data_hora"_s).toString(), u"yyyy-MM-dd HH:mm:ss"_s));
    }
    const PontoApuracaoPeriodo esperado =
        PontoApuracaoService::apurar(horas, kSegunda, kDomingo, escala, jornada, std::nullopt);
    EXPECT_EQ(secao.periodo, esperado);
    // Five working days expect 40h and two complete days give 16h, so the net balance is -24h.
    EXPECT_EQ(secao.periodo.saldoLiquidoFmt(), u"-24h"_s);

    const PontoRelatorioColaboradorSecao nomeada =
        PontoRelatorioService::montarSecao(ana(), kSegunda, kSegunda, escala, jornada, {});
    EXPECT_EQ(nomeada.nome, u"Ana Souza"_s);
    EXPECT_EQ(nomeada.cpfFormatado, u"123.456.789-09"_s);
    EXPECT_EQ(nomeada.codigo, 12);
}

TEST(PontoRelatorioService, ACompanyWeekOfFiveDaysStillPrintsItsWeekend) {
    const qv::test::PinnedTimeZone zone;
    // The company saved Monday to Friday only, and the employee has no schedule
    // of their own: the caller passes the default weekly one, which lacks the
    // weekend too.
    PontoJornadaConfig jornada = PontoJornadaConfig::padraoSemanal();
    // Keeps the first five entries, Monday to Friday.
    jornada.dias = jornada.dias.mid(0, 5);
    const PontoEscalaConfig escala = PontoEscalaConfig::padraoSemanal(12, jornada);
    // Confirms the premise of the test: there is no entry for Saturday, rather than an entry
    // marked as not worked.
    ASSERT_FALSE(escala.dia(6));

    const PontoRelatorioColaboradorSecao secao = PontoRelatorioService::montarSecao(
        ana(), kSegunda, kDomingo, escala, jornada, registros(kSabado, {u"08:00"_s, u"12:00"_s}));
    ASSERT_EQ(secao.dias.size(), 7);
    // The period starts on a Monday, so index 5 is the Saturday and index 6 the Sunday.
    const PontoRelatorioDiaLinha &sabado = secao.dias[5];
    EXPECT_EQ(sabado.diaSemana, u"Sab"_s);
    // The punches are still typed and compared with expected times although the day has no entry
    // of its own.
    EXPECT_EQ(sabado.batidas,
              (QStringList{u"08:00 Entrada (no horario)"_s, u"12:00 Saida p/ intervalo (no horario)"_s}));
    EXPECT_EQ(sabado.trabalhado, u"4h"_s);
    EXPECT_EQ(sabado.esperado, u"-"_s);
    EXPECT_EQ(sabado.saldo, u"4h"_s);
    EXPECT_EQ(sabado.situacao, u"Folga c/ batida"_s);
    EXPECT_EQ(secao.dias[6].situacao, u"Folga"_s);
    EXPECT_EQ(secao.dias[0].situacao, u"Falta"_s);
    // The default week expects 9h of a Monday, an hour more than escalaOitoHoras(), which sets an
    // earlier exit.
    EXPECT_EQ(secao.dias[0].esperado, u"9h"_s);
}

TEST(PontoRelatorioService, OnlyTheEmployeesActivePunchesEnter) {
    const PontoColaboradorOpcao bruno{u"98765432100"_s, u"Bruno"_s, 13, std::nullopt};
    // The filter also receives the known employees, which lets a record that has just a registry
    // code be tied to one of them.
    const QList<PontoColaboradorOpcao> opcoes{ana(), bruno};
    const QList<QJsonObject> lista{
        QJsonObject{{"id", 1}, {"cpf_ponto", "123.456.789-09"}},
        QJsonObject{{"id", 2}, {"cpf_ponto", "12345678909"}, {"status", "invalidado"}},
        QJsonObject{{"id", 3}, {"cpf_ponto", "12345678909"}, {"status", "  INVALIDADO "}},
        QJsonObject{{"id", 4}, {"cpf_ponto", "12345678909"}, {"status", "CANCELADO"}},
        QJsonObject{{"id", 5}, {"cpf_ponto", "98765432100"}},
        // Known only by the registry's code.
        QJsonObject{{"id", 6}, {"codigo_funcionario", 12}},
        QJsonObject{{"id", 7}, {"codigo_funcionario", "13"}},
    };
    // Reduces records to their ids, keeping the order, so a failure shows which records entered
    // and in what sequence.
    const auto ids = [](const QList<QJsonObject> &registros) {
        QList<int> out;
        for (const QJsonObject &r : registros) {
            out.append(r.value(u"id"_s).toInt());
        }
        return out;
    };
    // Record 1 matches although its CPF is punctuated, and record 6 by its code 12. Records 2 and
    // 3 drop out because the status is compared without regard to case or surrounding blanks.
    // Record 4 stays: a cancelled status is not the invalidated one.
    EXPECT_EQ(ids(PontoRelatorioService::filtrarRegistrosAtivosColaborador(lista, ana(), opcoes)),
              (QList<int>{1, 4, 6}));
    // Record 7 has its code as text and is matched just as the number in record 6 is.
    EXPECT_EQ(ids(PontoRelatorioService::filtrarRegistrosAtivosColaborador(lista, bruno, opcoes)),
              (QList<int>{5, 7}));
}
