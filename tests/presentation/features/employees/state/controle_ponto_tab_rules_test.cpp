// The HR time-clock tab's derivations: the period in force and its read
// limit, the employee filter, the chosen employee's period and summary, the
// since-day filter of an import and its messages, and the controls' labels.
#include "pinned_time_zone.h"

#include "presentation/features/employees/state/controle_ponto_tab_rules.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Eleven bare digits, the form that the punches, the employee option and the registry row share.
// The label test expects the same digits masked as 529.982.247-25.
const QString kTabRulesCpfAna = u"52998224725"_s;

// Monday 10 and Tuesday 11 March 2025.
const QDate kTabRulesSegunda(2025, 3, 10);
const QDate kTabRulesTerca(2025, 3, 11);

// Builds one active punch as a raw record, with the time as "yyyy-MM-dd HH:mm:ss" text and a space
// between day and hour. The defaults make it Ana's. Tests that need an invalidated punch overwrite
// "status" in the list afterwards.
QJsonObject tabRulesPunch(qint64 id, const QDate &dia, const char *hora, qint64 codigo = 7,
                          const QString &cpf = kTabRulesCpfAna) {
    return QJsonObject{{"id", id},
                       {"codigo_funcionario", codigo},
                       {"cpf_ponto", cpf},
                       {"data_hora", dia.toString(u"yyyy-MM-dd"_s) + u' ' + QString::fromLatin1(hora)},
                       {"status", "ATIVO"}};
}

// Ana (code 7) punching 08:00, 12:00, 13:00, 17:00 on Monday and Tuesday,
// beside Bruno (code 8) on Monday; Ana chosen over the custom range.
ControlePontoTabState tabRulesAnaSegundaTerca() {
    ControlePontoTabState state;
    // Ids follow time order: Monday's punches are 1 to 4, Tuesday's 5 to 8, and Bruno's is 9. A
    // punch therefore sits in registros at its id minus one, and the tests index the list on that
    // basis. Changing the order of these loops would break them.
    qint64 id = 1;
    for (const QDate &dia : {kTabRulesSegunda, kTabRulesTerca}) {
        for (const char *hora : {"08:00:00", "12:00:00", "13:00:00", "17:00:00"}) {
            state.registros.append(tabRulesPunch(id++, dia, hora));
        }
    }
    state.registros.append(tabRulesPunch(id++, kTabRulesSegunda, "08:03:00", 8, u"11144477735"_s));
    state.opcoes = {PontoColaboradorOpcao{kTabRulesCpfAna, u"Ana Souza"_s, 7, u"mensal"_s},
                    PontoColaboradorOpcao{u"11144477735"_s, u"Bruno Lima"_s, 8, u"mensal"_s}};
    // An employee's key here is "cod:" followed by the employee code, so this picks the option
    // with code 7 and not Bruno's.
    state.chaveSelecionada = u"cod:7"_s;
    state.preset = PontoPeriodoPreset::personalizado;
    // The range ends at Tuesday 00:00, yet the tests expect all four of Tuesday's punches to
    // count. The end therefore stands for the whole day and not for that instant.
    state.intervaloPersonalizado =
        PontoPeriodoRange{QDateTime(kTabRulesSegunda, QTime(0, 0)), QDateTime(kTabRulesTerca, QTime(0, 0))};
    // The schedule is needed for any hours or summary at all: with escala reset,
    // derivarControlePonto returns neither.
    state.escala = PontoEscalaConfig::padraoSemanal(7, state.jornada);
    return state;
}

// Wednesday afternoon, the day after the custom range ends, so both worked days are already over
// when hours and balance are derived.
const QDateTime kTabRulesAgora(QDate(2025, 3, 12), QTime(15, 30));

// GoogleTest builds a new fixture object for each test, so the zone member is in place before the
// body runs and is destroyed after it. The QDateTime values in these tests carry no explicit zone
// and so are in local time.
class ControlePontoTabRulesTest : public ::testing::Test {
protected:
    PinnedTimeZone zone;
};

}  // namespace

TEST_F(ControlePontoTabRulesTest, PresetsResolveOnTheGivenDayAndTodayReadsFewerPunches) {
    ControlePontoTabState state;  // hoje
    // A Wednesday, so the week preset has to go back two days to reach Monday the 10th, while the
    // day preset stays on the 12th. The 09:15 must not show in the limits, which run from 00:00:00
    // to 23:59:59.
    const QDateTime quarta(QDate(2025, 3, 12), QTime(9, 15));
    EXPECT_EQ(periodoEmVigor(state, quarta).dataInicioApi(), u"2025-03-12 00:00:00"_s);
    EXPECT_EQ(periodoEmVigor(state, quarta).dataFimApi(), u"2025-03-12 23:59:59"_s);
    state.preset = PontoPeriodoPreset::semana;
    EXPECT_EQ(periodoEmVigor(state, quarta).dataInicioApi(), u"2025-03-10 00:00:00"_s) << "from Monday";
    state.preset = PontoPeriodoPreset::personalizado;  // no range yet: today
    EXPECT_EQ(periodoEmVigor(state, quarta).dataInicioApi(), u"2025-03-12 00:00:00"_s);

    struct Case {
        PontoPeriodoPreset preset;
        qsizetype recebidos;
        bool cortado;
    };
    // The rows sit on both sides of each limit. Today is limited to 200 punches and the other
    // presets to 500, so 200 punches are a cut read for today but a complete one for the week.
    const Case cases[] = {
        {PontoPeriodoPreset::hoje, 199, false},          {PontoPeriodoPreset::hoje, 200, true},
        {PontoPeriodoPreset::semana, 200, false},        {PontoPeriodoPreset::semana, 500, true},
        {PontoPeriodoPreset::mes, 499, false},           {PontoPeriodoPreset::personalizado, 500, true},
    };
    for (const Case &c : cases) {
        // Reaching the limit exactly already counts as cut, because a full read cannot show
        // whether more punches were left behind.
        EXPECT_EQ(periodoFoiCortado(c.recebidos, c.preset), c.cortado)
            << pontoPeriodoPresetRotulo(c.preset).toStdString() << " " << c.recebidos;
    }
    EXPECT_EQ(limiteRegistrosPeriodo(PontoPeriodoPreset::hoje), 200);
    EXPECT_EQ(limiteRegistrosPeriodo(PontoPeriodoPreset::mes), 500);
}

TEST_F(ControlePontoTabRulesTest, TheFilterKeepsTheChosenEmployeesPunchesInOrderAndAStaleKeyIsDropped) {
    ControlePontoTabState state = tabRulesAnaSegundaTerca();
    // Index 2 is the punch with id 3, Monday's 13:00. registrosFiltrados still returns it, so Ana
    // keeps 8 rows, while registrosAtivos drops it and leaves 7.
    state.registros[2].insert("status", "INVALIDADO");
    const QList<QJsonObject> daAna = registrosFiltrados(state);
    ASSERT_EQ(daAna.size(), 8) << "invalidated punches are shown";
    EXPECT_EQ(daAna.first().value("id").toInteger(), 1);
    EXPECT_EQ(daAna.last().value("id").toInteger(), 8);
    EXPECT_EQ(registrosAtivos(daAna).size(), 7);
    EXPECT_EQ(colaboradorSelecionado(state)->nome, u"Ana Souza"_s);

    state.chaveSelecionada.reset();
    // With no key there is no filter: Ana's 8 punches, the invalidated one included, plus Bruno's
    // one make 9.
    EXPECT_EQ(registrosFiltrados(state).size(), 9);
    EXPECT_FALSE(colaboradorSelecionado(state));

    // A reload whose employees and punches no longer offer the key.
    state.chaveSelecionada = u"cod:8"_s;
    // The first eight rows are Ana's, so this removes Bruno's only punch. The registry set next
    // lists only Ana, which leaves nothing that could offer "cod:8".
    state.registros = state.registros.mid(0, 8);
    state.funcionarios = {QJsonObject{{"codigo", 7}, {"nome", "Ana Souza"}, {"cpf_cnpj", kTabRulesCpfAna}}};
    // Rebuilds state.opcoes in place from the registry and the punches, then checks the selection
    // against the new options. Without that second step a key with no option would keep filtering
    // the list down to nothing.
    atualizarOpcoesColaboradores(state);
    ASSERT_EQ(state.opcoes.size(), 1);
    EXPECT_FALSE(state.chaveSelecionada) << "the selection falls back to every employee";
    state.chaveSelecionada = u"cod:7"_s;
    // A key that the rebuilt options still offer survives the reload, so refreshing the data does
    // not lose the user's choice.
    atualizarOpcoesColaboradores(state);
    EXPECT_EQ(state.chaveSelecionada, u"cod:7"_s);
}

TEST_F(ControlePontoTabRulesTest, APunchsOwnNameReplacesTheRegistrysUnderEveryVariant) {
    // The registry writes Ana's reference with punctuation and a leading zero, and the punch below
    // writes it as ten bare digits. Both must come down to the same person.
    const QList<QJsonObject> funcionarios = {
        QJsonObject{{"codigo", 7}, {"nome", "Ana Souza"}, {"cpf_ponto", "052.998.224-72"}},
        QJsonObject{{"codigo", 8}, {"nome", "Bruno Lima"}, {"cpf_ponto", "11144477735"}}};
    // The three rows cover a name that needs trimming, a blank name, and a punch with no cpf_ponto
    // that is identified by matricula_ponto and uses the other spelling of the name key.
    const QList<QJsonObject> registros = {
        QJsonObject{{"id", 1}, {"cpf_ponto", "5299822472"}, {"nome_funcionario", "  Ana S. "}},
        QJsonObject{{"id", 2}, {"cpf_ponto", "11144477735"}, {"nome_funcionario", "   "}},
        QJsonObject{{"id", 3}, {"matricula_ponto", "3141"}, {"nomeFuncionario", "Carla"}},
    };
    // Each reference is entered both padded with zeros to 11 digits and without its leading zeros.
    // For example, 3141 is found as "00000003141" and as "3141", so a lookup works whichever form
    // a record uses.
    const QHash<QString, QString> nomes = montarNomesPorRef(funcionarios, registros);
    EXPECT_EQ(nomes.value(u"05299822472"_s), u"Ana S."_s);
    EXPECT_EQ(nomes.value(u"5299822472"_s), u"Ana S."_s);
    EXPECT_EQ(nomes.value(u"11144477735"_s), u"Bruno Lima"_s) << "a blank punch name replaces nothing";
    EXPECT_EQ(nomes.value(u"00000003141"_s), u"Carla"_s);
    EXPECT_EQ(nomes.value(u"3141"_s), u"Carla"_s);
}

TEST_F(ControlePontoTabRulesTest, TwoFullDaysAgainstTheDefaultJourneyAndOneInvalidatedPunch) {
    ControlePontoTabState state = tabRulesAnaSegundaTerca();
    ControlePontoDerivados d = derivarControlePonto(state, kTabRulesAgora);
    ASSERT_TRUE(d.apuracao);
    // Each day gives 08:00-12:00 and 13:00-17:00, 4 + 4 = 8 hours, so 16 for two days. The default
    // journey runs to 18:00, 9 hours a day, so 18 are expected. 16 / 18 is 88.9 percent, rounded
    // to 89, and the balance is -2 hours.
    EXPECT_EQ(d.apuracao->horasTrabalhadasFmtCompacto(), u"16h"_s);
    EXPECT_EQ(d.apuracao->horasEsperadasFmt(), u"18h"_s);
    EXPECT_EQ(d.apuracao->percentualJornadaConcluida(), 89);
    EXPECT_EQ(d.apuracao->saldoLiquidoFmt(), u"-2h"_s);
    EXPECT_EQ(tomSaldoDiaApuracao(*d.apuracao), SaldoTom::negativo);
    ASSERT_TRUE(d.resumo);
    EXPECT_EQ(d.resumo->quantidadeBatidas, 8);
    EXPECT_EQ(d.resumo->quantidadeDias, 2);
    EXPECT_FALSE(d.resumo->temDiaImpar);
    EXPECT_FALSE(d.diaria);
    EXPECT_EQ(d.exibidos.size(), 8);
    EXPECT_EQ(d.classificacao.size(), 8);
    EXPECT_EQ(d.classificacao.value(4).tipo, TipoBatidaPonto::saida);
    // Leaving at 17:00 is 60 minutes before the 18:00 exit. Only the part beyond the tolerance is
    // reported: 60 - 15 = 45.
    EXPECT_EQ(d.desvios.value(4).minutosForaTolerancia, 45) << "17:00 against an 18:00 exit, 15 min tolerance";
    EXPECT_TRUE(d.sugestoes.isEmpty());
    // The single-purpose functions must agree with the combined derivation, so a change to one
    // path has to reach the other.
    EXPECT_EQ(resumoHorasColaborador(state, kTabRulesAgora), d.resumo);
    EXPECT_EQ(apuracaoColaborador(state, kTabRulesAgora), d.apuracao);

    // Tuesday's 13:00 invalidated: it counts nowhere and leaves a pair open.
    state.registros[6].insert("status", "INVALIDADO");
    // The result does not follow the state by itself, so it has to be derived again after the
    // change. The invalidated punch stays among the displayed rows, hence 8, but leaves the active
    // ones and the classification, hence 7 and no entry for id 7.
    d = derivarControlePonto(state, kTabRulesAgora);
    ASSERT_TRUE(d.resumo);
    EXPECT_EQ(d.resumo->quantidadeBatidas, 7);
    EXPECT_TRUE(d.resumo->temDiaImpar);
    EXPECT_LT(d.apuracao->horasTrabalhadas, std::chrono::hours(16));
    EXPECT_EQ(d.exibidos.size(), 8);
    EXPECT_EQ(d.ativos.size(), 7);
    EXPECT_FALSE(d.classificacao.contains(7));
}

TEST_F(ControlePontoTabRulesTest, WithoutAnEmployeeOrASchedule_NoComputationAndNoSuggestions) {
    ControlePontoTabState state = tabRulesAnaSegundaTerca();
    // A repeat of Monday's 08:00 a minute later.
    state.registros.append(tabRulesPunch(50, kTabRulesSegunda, "08:00:40"));
    ControlePontoDerivados d = derivarControlePonto(state, kTabRulesAgora);
    ASSERT_EQ(d.sugestoes.size(), 1);
    EXPECT_EQ(d.sugestoes.first().id, 50);
    // Dismissing is done by punch id: once 50 is in this set the suggestion disappears, although
    // the punch itself remains in the list.
    state.duplicatasIgnoradas = {50};
    EXPECT_TRUE(derivarControlePonto(state, kTabRulesAgora).sugestoes.isEmpty());
    // Emptied again because both copies made below need the repeat to be open for suggestion.
    state.duplicatasIgnoradas.clear();

    ControlePontoTabState todos = state;
    todos.chaveSelecionada.reset();
    d = derivarControlePonto(todos, kTabRulesAgora);
    EXPECT_FALSE(d.apuracao);
    EXPECT_FALSE(d.resumo);
    EXPECT_TRUE(d.sugestoes.isEmpty()) << "no suggestions while every employee is shown";
    // The duplicate mark on the row does not depend on a chosen employee; only the list of
    // suggestions does.
    EXPECT_TRUE(d.metadados.value(50).duplicata);

    ControlePontoTabState semEscala = state;
    semEscala.escala.reset();
    d = derivarControlePonto(semEscala, kTabRulesAgora);
    EXPECT_FALSE(d.apuracao);
    EXPECT_FALSE(d.resumo);
    // Finding repeats needs no schedule, so the suggestion remains even though hours and summary
    // are gone.
    EXPECT_EQ(d.sugestoes.size(), 1);
}

TEST_F(ControlePontoTabRulesTest, TheBalanceToneCountsWholeMinutesOrScheduledDaysForPayByTheDay) {
    const auto periodo = [](std::chrono::seconds trabalhado, std::chrono::seconds esperado) {
        PontoApuracaoPeriodo p;
        p.horasTrabalhadas = trabalhado;
        p.horasEsperadas = esperado;
        return p;
    };
    using std::chrono::seconds;
    // The difference is cut to whole minutes before its sign is read. A shortfall of 60 seconds is
    // one minute and negative, one of 30 seconds is zero minutes and neutral, and 60 seconds extra
    // is positive.
    EXPECT_EQ(tomSaldoDiaApuracao(periodo(seconds(8 * 3600 - 60), seconds(8 * 3600))), SaldoTom::negativo);
    EXPECT_EQ(tomSaldoDiaApuracao(periodo(seconds(8 * 3600 - 30), seconds(8 * 3600))), SaldoTom::neutro);
    EXPECT_EQ(tomSaldoDiaApuracao(periodo(seconds(8 * 3600 + 60), seconds(8 * 3600))), SaldoTom::positivo);

    // Judged by hours, 40 worked against 0 expected would be positive. With daily pay the days
    // decide instead: 5 worked against 5 scheduled is neutral, and 4 against 5 is negative even
    // though one day off was worked.
    PontoApuracaoPeriodo diaria = periodo(seconds(40 * 3600), seconds(0));
    diaria.periodicidade = u"diaria"_s;
    diaria.diasEscalados = 5;
    diaria.diasTrabalhados = 5;
    diaria.diasFolgaTrabalhados = 1;
    EXPECT_EQ(tomSaldoDiaApuracao(diaria), SaldoTom::neutro) << "a worked day off is not a scheduled day";
    diaria.diasTrabalhados = 4;
    EXPECT_EQ(tomSaldoDiaApuracao(diaria), SaldoTom::negativo);
}

TEST_F(ControlePontoTabRulesTest, TheSinceDayKeepsUnreadableTimesAndCountsEarlierOnes) {
    QList<PontoMarcacao> coletados;
    // Punches 1, 4 and 7 lie before Monday the 10th. Number 2 is exactly at its first second and
    // passes, so the limit is inclusive. Numbers 5 and 6 have no readable time and pass too, since
    // they cannot be shown to be earlier.
    for (const QJsonObject &registro : {
             QJsonObject{{"nsr", 1}, {"data_hora", "2025-03-09 23:59:59"}},
             QJsonObject{{"nsr", 2}, {"data_hora", "2025-03-10 00:00:00"}},
             QJsonObject{{"nsr", 3}, {"dataHora", "2025-03-11 08:00:00"}, {"raw_payload", "linha 3"}},
             QJsonObject{{"nsr", 4}, {"dataHora", "2025-02-01 08:00:00"}},
             QJsonObject{{"nsr", 5}, {"data_hora", "31/31/2025 99:99"}},
             QJsonObject{{"nsr", 6}},
             QJsonObject{{"nsr", 7}, {"data_hora", "2025-03-09 23:59:59"}},
         }) {
        coletados.append(PontoMarcacao::deRegistro(registro));
    }
    const PontoRegistrosDesde filtro = filtrarRegistrosDesde(coletados, kTabRulesSegunda);
    EXPECT_EQ(filtro.ignorados, 3) << "a time shared by two punches drops both";
    QList<qint64> passaram;
    for (const PontoMarcacao &r : filtro.passaram) {
        // A punch that lost its number would appear as 0 and fail the comparison below, which also
        // fixes the order.
        passaram.append(r.nsr().value_or(0));
    }
    EXPECT_EQ(passaram, (QList<qint64>{2, 3, 5, 6}));

    // Each outgoing record gets the device id. Index 1 is punch 3, which arrived with its time
    // under "dataHora" and leaves with it under "data_hora".
    const QList<QJsonObject> enviar = registrosParaEnvio(filtro.passaram, 41);
    ASSERT_EQ(enviar.size(), 4);
    for (const QJsonObject &r : enviar) {
        EXPECT_EQ(r.value("ponto_dispositivo_id").toInteger(), 41);
    }
    EXPECT_EQ(enviar.at(1).value("data_hora").toString(), u"2025-03-11 08:00:00"_s) << "the rest is copied";
    EXPECT_EQ(enviar.at(1).value("raw_payload").toString(), u"linha 3"_s);
    // Without a device id the key is left out altogether, not sent as null.
    EXPECT_FALSE(registrosParaEnvio(filtro.passaram, std::nullopt).first().contains("ponto_dispositivo_id"));
}

TEST_F(ControlePontoTabRulesTest, TheImportsMessages) {
    const QString coleta = u"8 registro(s) coletado(s) via HTTP (AFD)."_s;
    // An empty texto means that no message is to be shown.
    struct Case {
        const char *nome;
        PontoImportacaoDesfecho desfecho;
        std::optional<QString> texto;
    };
    // A failed upload is reported ahead of "nothing new", since nothing is saved in either case.
    // "Nothing new" depends on the saved count alone, so 4 ignored punches do not change it. A
    // silent import speaks only when something was saved, and then leaves out the ignored count.
    const Case cases[] = {
        {"saved and ignored",
         {.sucesso = true, .mensagem = coleta, .salvos = 3, .ignorados = 5, .desde = kTabRulesSegunda},
         coleta + u" Salvos no servidor: 3. Ignorados antes de 10/03/2025: 5."_s},
        {"saved, none ignored",
         {.sucesso = true, .mensagem = coleta, .salvos = 2, .desde = kTabRulesSegunda},
         coleta + u" Salvos no servidor: 2."_s},
        {"nothing new",
         {.sucesso = true, .mensagem = coleta, .ignorados = 4, .desde = kTabRulesSegunda},
         u"Sincronizacao concluida. Nenhum registro novo no equipamento."_s},
        {"upload failed",
         {.sucesso = true, .mensagem = coleta, .desde = kTabRulesSegunda, .envioFalhou = true},
         u"Registros lidos do equipamento, mas o envio ao servidor falhou. Tente sincronizar de novo."_s},
        {"collection failed",
         {.sucesso = false, .mensagem = u"Sem resposta do equipamento."_s, .desde = kTabRulesSegunda},
         u"Sem resposta do equipamento."_s},
        {"silent, saved: no ignored part",
         {.silencioso = true, .sucesso = true, .mensagem = coleta, .salvos = 2, .ignorados = 5,
          .desde = kTabRulesSegunda},
         coleta + u" Salvos no servidor: 2."_s},
        {"silent, nothing saved", {.silencioso = true, .sucesso = true, .mensagem = coleta}, std::nullopt},
        {"silent, upload failed",
         {.silencioso = true, .sucesso = true, .mensagem = coleta, .envioFalhou = true}, std::nullopt},
        {"silent, collection failed", {.silencioso = true, .mensagem = u"Sem resposta."_s}, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(mensagemImportacao(c.desfecho), c.texto) << c.nome;
    }

    const QString fallback = u"Falha ao importar registros do equipamento."_s;
    // The fallback covers the cases with no usable text: no exception at all, a thrown value that
    // is not a std::exception, and an exception whose what() is empty.
    EXPECT_EQ(mensagemErroImportacao(nullptr), fallback);
    EXPECT_EQ(mensagemErroImportacao(std::make_exception_ptr(42)), fallback);
    EXPECT_EQ(mensagemErroImportacao(std::make_exception_ptr(std::runtime_error(""))), fallback);
}

TEST_F(ControlePontoTabRulesTest, TheControlsLabels) {
    PontoDispositivoConfig d;
    d.host = u"192.168.0.20"_s;
    d.porta = 3000;
    // With no serial number that part is left out together with its separator. The last part
    // depends on importarRegistrosDesde: a first import while it is unset, a sync of new punches
    // once it has a day.
    EXPECT_EQ(tooltipDispositivo(d), u"192.168.0.20:3000 | Primeira importacao"_s);
    d.numeroSerie = u"00014003750012345"_s;
    d.importarRegistrosDesde = kTabRulesSegunda;
    EXPECT_EQ(tooltipDispositivo(d), u"192.168.0.20:3000 | Serie 00014003750012345 | Sincronizar novos"_s);

    ControlePontoTabState state;
    d.id = u"relogio-1"_s;
    EXPECT_FALSE(dispositivoOnline(state, d)) << "no check yet";
    // Statuses are looked up by the device's id, so a device that was never checked has no entry
    // and reads as offline.
    state.statuses.insert(d.id, PontoStatusConexao{.online = true});
    EXPECT_TRUE(dispositivoOnline(state, d));

    PontoJornadaConfig jornada = PontoJornadaConfig::padraoSemanal();
    // With no per-day entries left, the line still has to give the start, break and exit times.
    jornada.dias.clear();
    jornada.toleranciaMinutos = 10;
    const QString resumo = u"Jornada: 08:00 | intervalo 12:00-13:00 | saida 18:00 | Tolerancia: "_s;
    EXPECT_EQ(linhaJornada(jornada, std::nullopt), resumo + u"10 min"_s);
    PontoEscalaConfig escala;
    // Once there is a schedule the journey's own 10 minutes no longer count, even when the
    // schedule sets no tolerance: the line then reads 15 and not 10.
    EXPECT_EQ(linhaJornada(jornada, escala), resumo + u"15 min"_s) << "a schedule without tolerance reads 15";
    escala.toleranciaMinutos = 5;
    EXPECT_EQ(linhaJornada(jornada, escala), resumo + u"5 min"_s);

    EXPECT_EQ(rotuloSeletorColaborador(std::nullopt), u"Todos"_s);
    EXPECT_EQ(rotuloSeletorColaborador(PontoColaboradorOpcao{kTabRulesCpfAna, u"Ana Souza"_s, 7, std::nullopt}),
              u"Ana Souza - 529.982.247-25"_s);
    // With no name the label is the masked reference alone, without the dash that would join the
    // two.
    EXPECT_EQ(rotuloOpcaoSeletor(PontoColaboradorOpcao{u"00000003141"_s, u""_s, std::nullopt, std::nullopt}),
              u"000.000.031-41"_s);
}
