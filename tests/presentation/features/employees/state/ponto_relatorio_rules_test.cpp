/*
 * Checks the choices behind the punch report: which employees can be picked, how the selection is
 * toggled, which weekly schedule applies to each and what the section of one employee holds.
 * Options are identified by a selector key, "cod:" with the employee's code or "ref:" with the
 * clock's reference when there is no code, and the selection is a set of such keys. Punches are
 * tied to an option by the same code or reference, and invalidated ones are left out of both the
 * candidates and the section.
 */
#include "presentation/features/employees/state/ponto_relatorio_rules.h"

#include "domain/entities/ponto_registro.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// Without a code the key is left out of the JSON, as for a punch known only by its reference.
QJsonObject relatorioBatida(qint64 id, std::optional<qint64> codigo, const QString &cpf, const QString &quando,
                            const QString &status = u"ATIVO"_s) {
    QJsonObject registro{{u"id"_s, id}, {u"cpf_ponto"_s, cpf}, {u"data_hora"_s, quando}, {u"status"_s, status}};
    if (codigo) {
        registro.insert(u"codigo_funcionario"_s, *codigo);
    }
    return registro;
}

const PontoColaboradorOpcao kRelAna{.ref = u"52998224725"_s, .nome = u"Ana Souza"_s, .codigo = 7};
const PontoColaboradorOpcao kRelBruno{.ref = u"11144477735"_s, .nome = u"Bruno Lima"_s, .codigo = 8};
// The code is left unset, so this option's key is "ref:39053344705", and its blank name forces the
// title to use the reference.
const PontoColaboradorOpcao kRelSemCadastro{.ref = u"39053344705"_s, .nome = QString()};

// Despite its name this returns the selector keys, which are unique here even where the name is
// blank.
QStringList relatorioNomes(const QList<PontoColaboradorOpcao> &opcoes) {
    QStringList nomes;
    for (const PontoColaboradorOpcao &opcao : opcoes) {
        nomes.append(opcao.chaveSeletor());
    }
    return nomes;
}

}  // namespace

// Bruno has only an invalidated punch; the employee known only by the clock's
// reference counts by that reference; the options' order is kept, not the
// punches'.
TEST(PontoRelatorioRulesTest, CandidatesAreTheOptionsWithAnActivePunchInTheOptionsOrder) {
    const QList<PontoColaboradorOpcao> opcoes{kRelAna, kRelBruno, kRelSemCadastro};
    // The first punch writes its reference with punctuation and the option has bare digits, so the
    // two must be compared by digits. The status " ativo " counts as active: case and outer blanks
    // do not matter.
    const QList<QJsonObject> registros{
        relatorioBatida(1, std::nullopt, u"390.533.447-05"_s, u"2025-03-07 08:00:00"_s),
        relatorioBatida(2, 8, u"11144477735"_s, u"2025-03-07 08:01:00"_s, u"INVALIDADO"_s),
        relatorioBatida(3, 7, u"52998224725"_s, u"2025-03-07 08:02:00"_s, u" ativo "_s),
    };
    EXPECT_EQ(relatorioNomes(colaboradoresComRegistrosAtivos(registros, opcoes)),
              (QStringList{u"cod:7"_s, u"ref:39053344705"_s}));
    // Bruno's invalidated punch alone leaves no candidate.
    EXPECT_TRUE(colaboradoresComRegistrosAtivos({registros.at(1)}, opcoes).isEmpty());
    EXPECT_TRUE(colaboradoresComRegistrosAtivos(registros, {}).isEmpty());
}

TEST(PontoRelatorioRulesTest, ABlankNameIsTitledByTheFormattedReference) {
    EXPECT_EQ(tituloOpcaoRelatorioPonto(kRelAna), u"Ana Souza"_s);
    EXPECT_EQ(tituloOpcaoRelatorioPonto(kRelSemCadastro), u"390.533.447-05"_s);
    // A name made only of blanks must act like an empty one, or the option would be shown without
    // a visible title.
    PontoColaboradorOpcao brancos = kRelSemCadastro;
    brancos.nome = u"   "_s;
    EXPECT_EQ(tituloOpcaoRelatorioPonto(brancos), u"390.533.447-05"_s);
}

TEST(PontoRelatorioRulesTest, MarkAllEmptiesAFullSelectionAndFillsAnyOther) {
    const QList<PontoColaboradorOpcao> opcoes{kRelAna, kRelBruno, kRelSemCadastro};
    // The selection is full when every option's key is in it. Comparing the sizes would not do:
    // the set with "cod:99" below also has three keys.
    const QSet<QString> todas{u"cod:7"_s, u"cod:8"_s, u"ref:39053344705"_s};
    EXPECT_TRUE(todasOpcoesSelecionadas(opcoes, todas));
    EXPECT_TRUE(alternarTodasOpcoes(opcoes, todas).isEmpty());
    EXPECT_EQ(alternarTodasOpcoes(opcoes, {}), todas);
    // A partial selection is completed, not inverted: marking all with only Bruno chosen gives all
    // three.
    EXPECT_EQ(alternarTodasOpcoes(opcoes, {u"cod:8"_s}), todas);
    // A key of no option does not make the selection full.
    EXPECT_FALSE(todasOpcoesSelecionadas(opcoes, {u"cod:7"_s, u"cod:8"_s, u"cod:99"_s}));
    // A QSet has no order of its own, so the order of the result must come from the options.
    EXPECT_EQ(relatorioNomes(opcoesSelecionadasRelatorio(opcoes, {u"ref:39053344705"_s, u"cod:7"_s})),
              (QStringList{u"cod:7"_s, u"ref:39053344705"_s}));
}

TEST(PontoRelatorioRulesTest, AnEmployeeWithoutAStoredWeekGetsTheJourneysDefaultForItsCode) {
    const PontoJornadaConfig jornada = PontoJornadaConfig::padraoSemanal();
    // An employee without a code gets the default week under code 0.
    EXPECT_EQ(escalaRelatorioPonto(kRelSemCadastro, std::nullopt, jornada), PontoEscalaConfig::padraoSemanal(0, jornada));
    EXPECT_EQ(escalaRelatorioPonto(kRelAna, std::nullopt, jornada), PontoEscalaConfig::padraoSemanal(7, jornada));

    // A stored schedule with no days counts as none, even though its code matches.
    PontoEscalaConfig semDias;
    semDias.codigoFuncionario = 7;
    EXPECT_EQ(escalaRelatorioPonto(kRelAna, semDias, jornada), PontoEscalaConfig::padraoSemanal(7, jornada));

    // The changed name and the removed day set this week apart from the default. Its six days are
    // returned as stored, so an incomplete week is neither replaced nor filled up.
    PontoEscalaConfig guardada = PontoEscalaConfig::padraoSemanal(7, jornada);
    guardada.nome = u"Turno A"_s;
    guardada.dias.removeLast();
    EXPECT_EQ(escalaRelatorioPonto(kRelAna, guardada, jornada), guardada);
}

// The section holds only the employee's active punches of the loaded ones.
TEST(PontoRelatorioRulesTest, AnEmployeesSectionCountsOnlyItsOwnActivePunches) {
    const QList<PontoColaboradorOpcao> opcoes{kRelAna, kRelBruno};
    const QList<QJsonObject> registros{
        relatorioBatida(1, 7, u"52998224725"_s, u"2025-03-07 08:00:00"_s),
        relatorioBatida(2, 7, u"52998224725"_s, u"2025-03-07 12:00:00"_s),
        relatorioBatida(3, 7, u"52998224725"_s, u"2025-03-07 12:30:00"_s, u"INVALIDADO"_s),
        relatorioBatida(4, 8, u"11144477735"_s, u"2025-03-07 13:00:00"_s),
    };
    // The period covers one whole day, so the section must have exactly one.
    const PontoPeriodoRange periodo{QDateTime(QDate(2025, 3, 7), QTime(0, 0)),
                                    QDateTime(QDate(2025, 3, 7), QTime(23, 59, 59))};
    const PontoRelatorioColaboradorSecao secao = secaoRelatorioPonto(
        kRelAna, periodo, std::nullopt, PontoJornadaConfig::padraoSemanal(), registros, opcoes, QDate(2025, 3, 7));
    // Stops the test here if the size differs, because first() needs a list that is not empty.
    ASSERT_EQ(secao.dias.size(), 1);
    // Of the four punches two remain: the third is invalidated and the fourth is Bruno's.
    EXPECT_EQ(secao.dias.first().batidas.size(), 2);
    // Only the start is compared, which shows that the punches begin with the earliest and leaves
    // any text after the time free.
    EXPECT_TRUE(secao.dias.first().batidas.first().startsWith(u"08:00"_s)) << secao.dias.first().batidas.first().toStdString();
}
