// The day check before an invalidation counts only the punches of the
// invalidated punch's own employee, whoever the tab shows.
#include "presentation/features/employees/state/ponto_consistencia_rules.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

const QString kConsistenciaAna = u"52998224725"_s;
const QString kConsistenciaBruno = u"11144477735"_s;

QJsonObject consistenciaBatida(qint64 id, const QString &hora, const QString &cpf, std::optional<qint64> codigo,
                               const QString &status = u"ATIVO"_s) {
    QJsonObject batida{{u"id"_s, id}, {u"data_hora"_s, u"2025-03-07 "_s + hora}, {u"status"_s, status}};
    if (!cpf.isEmpty()) {
        batida.insert(u"cpf_ponto"_s, cpf);
    }
    if (codigo) {
        batida.insert(u"codigo_funcionario"_s, *codigo);
    }
    return batida;
}

// Four punches of Ana (code 7) and four of Bruno (code 8) on the same day.
QList<QJsonObject> consistenciaDia() {
    QList<QJsonObject> dia;
    const QStringList horas{u"08:00:00"_s, u"12:00:00"_s, u"13:00:00"_s, u"17:00:00"_s};
    for (int i = 0; i < horas.size(); ++i) {
        dia.append(consistenciaBatida(1 + i, horas.at(i), kConsistenciaAna, 7));
        dia.append(consistenciaBatida(11 + i, horas.at(i), kConsistenciaBruno, 8));
    }
    return dia;
}

QList<PontoColaboradorOpcao> consistenciaOpcoes() {
    return {{.ref = kConsistenciaAna, .nome = u"Ana"_s, .codigo = 7},
            {.ref = kConsistenciaBruno, .nome = u"Bruno"_s, .codigo = 8}};
}

const QString kConsistenciaTresRestantes = u"O dia ficará com 3 batida(s) válida(s) (quantidade ímpar)."_s;

}  // namespace

TEST(PontoConsistenciaRulesTest, WithEverybodyShownOnlyTheInvalidatedPunchsEmployeeCounts) {
    const QList<QJsonObject> dia = consistenciaDia();
    EXPECT_EQ(avisoConsistenciaLocal(2, dia, consistenciaOpcoes(), std::nullopt), kConsistenciaTresRestantes);
    EXPECT_EQ(avisoConsistenciaLocal(13, dia, consistenciaOpcoes(), std::nullopt), kConsistenciaTresRestantes);
    EXPECT_EQ(registrosConsistenciaDia(2, dia, consistenciaOpcoes(), std::nullopt).size(), 4);
    // A blank key is everybody too.
    EXPECT_EQ(avisoConsistenciaLocal(2, dia, consistenciaOpcoes(), u"  "_s), kConsistenciaTresRestantes);
}

TEST(PontoConsistenciaRulesTest, WithAnEmployeeChosenThatEmployeesPunchesCount) {
    QList<QJsonObject> dia = consistenciaDia();
    EXPECT_EQ(avisoConsistenciaLocal(1, dia, consistenciaOpcoes(), u"cod:7"_s), kConsistenciaTresRestantes);
    // Ana's punch already invalidated leaves 2 after this one: even, no warning.
    dia[2] = consistenciaBatida(2, u"12:00:00"_s, kConsistenciaAna, 7, u"INVALIDADO"_s);
    EXPECT_EQ(avisoConsistenciaLocal(1, dia, consistenciaOpcoes(), u"cod:7"_s), std::nullopt);
    EXPECT_EQ(avisoConsistenciaLocal(1, dia, consistenciaOpcoes(), std::nullopt), std::nullopt);
}

TEST(PontoConsistenciaRulesTest, PunchesKnownByReferenceOrByNothingStayWithTheirOwn) {
    QList<QJsonObject> dia = consistenciaDia();
    // A fifth punch of Ana's CPF, without a code, is hers: invalidating one of
    // her coded punches leaves four.
    dia.append(consistenciaBatida(30, u"18:00:00"_s, kConsistenciaAna, std::nullopt));
    EXPECT_EQ(avisoConsistenciaLocal(1, dia, consistenciaOpcoes(), std::nullopt), std::nullopt);
    EXPECT_EQ(avisoConsistenciaLocal(30, dia, consistenciaOpcoes(), std::nullopt), std::nullopt);
    // A punch with neither reference nor code is counted with its like only,
    // never with everybody's.
    dia.append(consistenciaBatida(40, u"09:00:00"_s, QString(), std::nullopt));
    EXPECT_EQ(avisoConsistenciaLocal(40, dia, consistenciaOpcoes(), std::nullopt),
              u"O dia ficará sem batidas válidas."_s);
    EXPECT_EQ(avisoConsistenciaLocal(99, dia, consistenciaOpcoes(), std::nullopt), std::nullopt) << "unknown id";
}
