/*
 * Checks the functions behind an employee's punch clock panel: the reference that names the
 * employee on the clock, the JSON body that links employee and device, the link history's texts
 * and the rows of punches. Each test builds its records in memory and compares what comes back, so
 * neither a device nor the service takes part. The link body carries the same reference as the
 * first test: code 7 without a CPF gives "0007" in both.
 */
#include "presentation/features/employees/state/employee_ponto_panel_rules.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

Employee pontoPanelEmployee(std::optional<qint64> codigo, std::optional<QString> cpf) {
    Employee employee;
    employee.codigo = codigo;
    employee.nome = u"Ana"_s;
    employee.cpfCnpj = cpf;
    return employee;
}

}  // namespace

TEST(EmployeePontoPanelRulesTest, TheClockReferenceIsTheCpfElseTheCodeInFourDigits) {
    EXPECT_EQ(employeePontoRef(pontoPanelEmployee(7, u"529.982.247-25"_s)), u"52998224725"_s);
    // Fourteen digits are a CNPJ and not a CPF, so the reference falls back to code 7, padded to
    // "0007".
    EXPECT_EQ(employeePontoRef(pontoPanelEmployee(7, u"12.345.678/0001-90"_s)), u"0007"_s);
    EXPECT_EQ(employeePontoRef(pontoPanelEmployee(7, std::nullopt)), u"0007"_s);
    // Four digits are a minimum width: a longer code stays whole.
    EXPECT_EQ(employeePontoRef(pontoPanelEmployee(12345, std::nullopt)), u"12345"_s);
    EXPECT_EQ(employeePontoRef(pontoPanelEmployee(std::nullopt, u"52998224725"_s)), u"52998224725"_s);
    EXPECT_TRUE(employeePontoRef(pontoPanelEmployee(std::nullopt, std::nullopt)).isEmpty());
}

// The link names the device by the service's id, else by a local id that is
// a number; without either, or without an employee code, nothing is written.
TEST(EmployeePontoPanelRulesTest, TheLinkBody) {
    PontoDispositivoConfig dispositivo;
    dispositivo.id = u"5f0c-uuid"_s;
    // Both ids are set, and the local one is no number, so the 31 below can come only from apiId.
    dispositivo.apiId = 31;
    const Employee employee = pontoPanelEmployee(7, std::nullopt);
    const std::optional<QJsonObject> ok = employeePontoVinculoBody(employee, dispositivo, {.status = u"ok"_s});
    ASSERT_TRUE(ok);
    // The whole object is compared, so an unset biometry flag or error text must leave its key
    // out.
    EXPECT_EQ(*ok, (QJsonObject{{"codigo_funcionario", 7},
                                {"ponto_dispositivo_id", 31},
                                {"matricula_ponto", "0007"},
                                {"status_sync", "ok"}}));

    dispositivo.apiId.reset();
    dispositivo.id = u"12"_s;
    const std::optional<QJsonObject> erro = employeePontoVinculoBody(
        employee, dispositivo, {.status = u"erro"_s, .temBiometria = true, .ultimoErro = u"recusou"_s});
    ASSERT_TRUE(erro);
    // toInteger gives 0 for a JSON string, so this also requires the local id "12" to be written
    // as a number.
    EXPECT_EQ(erro->value(u"ponto_dispositivo_id"_s).toInteger(), 12);
    EXPECT_EQ(erro->value(u"ultimo_erro"_s).toString(), u"recusou"_s);
    EXPECT_EQ(erro->value(u"tem_biometria"_s), QJsonValue(true));

    dispositivo.id = u"5f0c-uuid"_s;
    EXPECT_FALSE(employeePontoVinculoBody(employee, dispositivo, {.status = u"ok"_s}));
    // With the device's id back, the missing employee code is the one reason left to refuse; a CPF
    // does not replace it.
    dispositivo.apiId = 31;
    EXPECT_FALSE(employeePontoVinculoBody(pontoPanelEmployee(std::nullopt, u"52998224725"_s), dispositivo,
                                          {.status = u"ok"_s}));
}

TEST(EmployeePontoPanelRulesTest, HistoryTexts) {
    EXPECT_EQ(employeePontoVinculoTitulo(QJsonObject{}), u"Dispositivo"_s);
    EXPECT_EQ(employeePontoVinculoSubtitulo(QJsonObject{}), u"Status: —"_s);
    const QJsonObject vinculo{{"nome_dispositivo", "Portaria"}, {"status_sync", "erro"}, {"ultimo_erro", "sem rede"}};
    EXPECT_EQ(employeePontoVinculoTitulo(vinculo), u"Portaria"_s);
    EXPECT_EQ(employeePontoVinculoSubtitulo(vinculo), u"Status: erro\nsem rede"_s);
}

// The type comes from the classification when the punch is in it, else as
// the record writes it; an active status is not repeated.
TEST(EmployeePontoPanelRulesTest, PunchRows) {
    QHash<qint64, BatidaClassificada> classificacao;
    // Punch 5 is an exit here while its record says "E", so the row shows which of the two wins.
    classificacao.insert(5, BatidaClassificada{.dataHora = {}, .tipo = TipoBatidaPonto::saida});
    struct Case {
        QJsonObject registro;
        EmployeePontoRegistroLinha linha;
    };
    // The second row reads the other spelling of the type key, trims its text and adds the status
    // in capitals. The third has an unreadable date, shown as "-", and neither type nor status, so
    // its detail is empty.
    const Case cases[] = {
        {QJsonObject{{"id", 5}, {"data_hora", "2025-03-05 18:00:00"}, {"tipo_registro", "E"}, {"status", "ativo"}},
         {.bloqueado = false, .dataHora = u"05/03/2025 18:00"_s, .detalhe = rotuloTipoBatidaPonto(TipoBatidaPonto::saida)}},
        {QJsonObject{{"id", "9"}, {"data_hora", "2025-03-05T08:00:00"}, {"tipoRegistro", " manual "},
                     {"status", "invalidado"}},
         {.bloqueado = true, .dataHora = u"05/03/2025 08:00"_s, .detalhe = u"manual · INVALIDADO"_s}},
        {QJsonObject{{"data_hora", "ontem"}}, {.bloqueado = false, .dataHora = u"-"_s, .detalhe = QString()}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(employeePontoRegistroLinha(c.registro, classificacao), c.linha);
    }
}
