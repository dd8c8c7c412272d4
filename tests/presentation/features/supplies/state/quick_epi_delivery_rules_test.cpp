/*
 * Checks the free functions behind a quick delivery of protective items: reading flags, choosing
 * what to offer, judging the typed quantity and building the stock movement. Lists are filtered
 * first, and the offered items then carry their balance in _saldo for the labels and the
 * confirmation names. Typed text goes through epiQuantidadeDigitada into epiRecusaEntrega, and a
 * filled EpiEntrega becomes the JSON body in epiCorpoMovimento. The tests share no state, so they
 * can run in any order.
 */
#include "presentation/features/supplies/state/quick_epi_delivery_rules.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// QJsonDocument takes only an object or an array at the top, so the value is wrapped in an array
// to make a bare true or null printable in a failure message.
std::string dump(const QJsonValue &value) {
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace

TEST(QuickEpiDeliveryRulesTest, TruthyActiveAndEmployeeStatusReading) {
    struct Case {
        QJsonValue value;
        bool truthy;
    };
    // Text is trimmed and its case ignored, and unlike the wizard's flagSubtipo the text "1"
    // counts as true. The number 2 and "yes" do not, and neither does null or an undefined value.
    const Case cases[] = {
        {true, true},        {1, true},          {u" SIM "_s, true}, {u"t"_s, true},   {u"1"_s, true},
        {u"True"_s, true},   {false, false},     {0, false},         {2, false},       {u"nao"_s, false},
        {u"yes"_s, false},   {QJsonValue(), false}, {QJsonValue(QJsonValue::Undefined), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(epiVerdadeiro(c.value), c.truthy) << dump(c.value);
    }

    EXPECT_TRUE(epiRegistroAtivo(QJsonObject{{"id", 1}}));
    EXPECT_TRUE(epiRegistroAtivo(QJsonObject{{"ativo", "sim"}}));
    EXPECT_FALSE(epiRegistroAtivo(QJsonObject{{"ativo", QJsonValue()}})) << "a null ativo is inactive";
    EXPECT_FALSE(epiRegistroAtivo(QJsonObject{{"ativo", 0}}));

    struct Employee {
        QJsonObject record;
        bool active;
    };
    // A missing or empty status counts as active, and situacao is consulted when there is no
    // status. In the last row status decides, so the "I" in situacao has no effect.
    const Employee employees[] = {
        {{{"codigo", 1}}, true},
        {{{"status", "ATIVO"}}, true},
        {{{"status", "a"}}, true},
        {{{"status", ""}}, true},
        {{{"status", "inativo"}}, false},
        {{{"situacao", "I"}}, false},
        {{{"situacao", "A"}}, true},
        {{{"status", " ATIVO"}}, false},  // not trimmed
        {{{"status", "ATIVO"}, {"situacao", "I"}}, true},
    };
    for (const Employee &e : employees) {
        EXPECT_EQ(epiFuncionarioAtivo(e.record), e.active) << dump(e.record);
    }
}

TEST(QuickEpiDeliveryRulesTest, OfferedItemsEmployeesAndVariations) {
    const QList<QJsonObject> items{
        {{"id", 1}, {"nome", "Luva"}, {"controla_estoque", 1}},
        {{"id", "2"}, {"nome", "Bota"}, {"controla_estoque", "sim"}},  // ativo absent: active
        {{"id", 3}, {"nome", "Capacete"}},                            // no stock control: never offered
        {{"id", 4}, {"nome", "Oculos"}, {"controla_estoque", true}, {"ativo", false}},
        {{"id", "x"}, {"nome", "Sem id"}, {"controla_estoque", true}},
        {{"id", 5}, {"nome", "Mascara"}, {"controla_estoque", true}},  // balance 0
        {{"id", 6}, {"controla_estoque", true}},                     // no balance entry
    };
    // Candidates are chosen without looking at balances, so 5 and 6 are still in. Dropped are 3
    // without stock control, 4 as inactive and "x" as an unreadable id.
    EXPECT_EQ(epiIdsCandidatos(items), (QList<qint64>{1, 2, 5, 6}));
    // Offering needs a balance above zero: 5 has 0.0 and 6 has no entry. Item 3 stays out despite
    // its 9.0, because the balance does not replace the stock control check.
    const QList<QJsonObject> offered = epiItensOfertados(items, {{1, 3.0}, {2, 12.4}, {3, 9.0}, {5, 0.0}});
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(epiRotuloItem(offered[0]), u"Luva (3)"_s);
    EXPECT_EQ(epiRotuloItem(offered[1]), u"Bota (12)"_s);
    // The label rounds 12.4 to 12, but the record keeps the exact balance.
    EXPECT_DOUBLE_EQ(offered[1].value("_saldo"_L1).toDouble(), 12.4);
    EXPECT_EQ(epiNomeItem(QJsonObject{{"id", 9}}), u"Item 9"_s);

    const QList<QJsonObject> employees = epiFuncionariosAtivos({
        {{"codigo", 7}, {"nome", "Ana"}},
        {{"codigo", "8"}, {"status", "inativo"}},
        {{"codigo", "9"}},
        {{"codigo", "abc"}, {"nome", "Sem codigo"}},
    });
    // Ana and code 9 remain; 8 is inactive and "abc" is no code. The size check is fatal because
    // employees[1] is read next.
    ASSERT_EQ(employees.size(), 2);
    EXPECT_EQ(epiNomeFuncionario(employees[1]), u"Codigo 9"_s);

    const QList<QJsonObject> variations =
        epiVariacoesAtivas({{{"id", 11}, {"descricao", "P"}}, {{"id", 12}, {"ativo", 0}}, {{"id", "13"}}});
    // Entry 12 is dropped for its ativo of 0, which moves 13 to index 1; having no description, it
    // is named by its id.
    ASSERT_EQ(variations.size(), 2);
    EXPECT_EQ(epiNomeVariacao(variations[1]), u"Variacao 13"_s);

    // The confirmation's names.
    EXPECT_EQ(epiNomeColaboradorSelecionado(u"CONSUMO"_s, 7, employees), u"Consumo proprio"_s);
    // A missing employee reads as own consumption even for the employee destination, while an id
    // that is not in the list, such as 99 below, gives the general word.
    EXPECT_EQ(epiNomeColaboradorSelecionado(u"COLABORADOR"_s, std::nullopt, employees), u"Consumo proprio"_s);
    EXPECT_EQ(epiNomeColaboradorSelecionado(u"COLABORADOR"_s, 7, employees), u"Ana"_s);
    EXPECT_EQ(epiNomeColaboradorSelecionado(u"COLABORADOR"_s, 9, employees), u"Codigo 9"_s);
    EXPECT_EQ(epiNomeColaboradorSelecionado(u"COLABORADOR"_s, 99, employees), u"Colaborador"_s);
    EXPECT_EQ(epiNomeItemSelecionado(2, offered), u"Bota"_s);
    EXPECT_EQ(epiNomeItemSelecionado(99, offered), u"EPI"_s);
}

TEST(QuickEpiDeliveryRulesTest, QuantityIsReadAndCheckedAgainstTheBalance) {
    // An empty refusal means that the delivery may go ahead.
    struct Case {
        QString typed;
        QString destino;
        std::optional<qint64> funcionario;
        double saldo;
        std::optional<QString> refusal;
    };
    const QString colaborador = u"COLABORADOR"_s;
    const QString consumo = u"CONSUMO"_s;
    const QString zero = u"Informe uma quantidade maior que zero."_s;
    // Comma and dot both mark decimals, so "3,5" and "3.5" are over a balance of 3, while exactly
    // 3 is allowed. "0,0001" and "1e0" get the same refusal as unreadable text. Consumption needs
    // no employee.
    const Case cases[] = {
        {u"3"_s, colaborador, 7, 3.0, std::nullopt},
        {u"3,5"_s, colaborador, 7, 3.0, u"Saldo insuficiente: 3,00"_s},
        {u"3.5"_s, colaborador, 7, 3.0, u"Saldo insuficiente: 3,00"_s},
        {u"2,5"_s, consumo, std::nullopt, 3.0, std::nullopt},
        {u"1"_s, colaborador, 7, 0.0, u"Saldo insuficiente: 0,00"_s},
        {u""_s, colaborador, 7, 3.0, zero},
        {u"abc"_s, colaborador, 7, 3.0, zero},
        {u"-1"_s, colaborador, 7, 3.0, zero},
        {u"0,0001"_s, colaborador, 7, 3.0, zero},
        {u"1e0"_s, colaborador, 7, 3.0, zero},
        {u"0"_s, consumo, std::nullopt, 3.0, zero},
        // The employee is asked before the balance.
        {u"9"_s, colaborador, std::nullopt, 3.0, u"Selecione o colaborador para a entrega de EPI."_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(epiRecusaEntrega(epiQuantidadeDigitada(c.typed), c.destino, c.funcionario, c.saldo), c.refusal)
            << c.typed.toStdString();
    }
    EXPECT_DOUBLE_EQ(epiQuantidadeDigitada(u"2,5"_s), 2.5);
    EXPECT_DOUBLE_EQ(epiQuantidadeDigitada(u"2.5"_s), 2.5);
    // Whole quantities are shown without decimals, others with two.
    EXPECT_EQ(epiQuantidadeConfirmacao(2), u"2"_s);
    EXPECT_EQ(epiQuantidadeConfirmacao(1.5), u"1,50"_s);
    EXPECT_EQ(epiNumeroDuasCasas(12.4), u"12,40"_s);
}

TEST(QuickEpiDeliveryRulesTest, TheStockExitCarriesOnlyTheKeysOfItsDestination) {
    // No destination is set, yet the body below has EPI_FUNCIONARIO as origin, so delivery to an
    // employee is the default.
    EpiEntrega colaborador;
    colaborador.itemId = 1;
    colaborador.variacaoId = 11;
    colaborador.quantidade = 2.5;
    colaborador.codigoFuncionario = 7;
    colaborador.usuarioLogin = u"maria"_s;
    colaborador.descricao = u"  troca  "_s;
    // An answer of false is still an answer and is sent; only an unset optional leaves the key
    // out.
    colaborador.epiAnteriorDevolvido = false;
    EXPECT_EQ(epiCorpoMovimento(colaborador),
              (QJsonObject{{"item_id", 1},
                           {"variacao_id", 11},
                           {"tipo", "SAIDA"},
                           {"quantidade", 2.5},
                           {"origem", "EPI_FUNCIONARIO"},
                           {"codigo_funcionario", 7},
                           {"usuario_login", "maria"},
                           {"observacao", "troca"},
                           {"epi_anterior_devolvido", false}}));

    // "N/A", blank description, no variation, nobody logged in.
    EpiEntrega semResposta = colaborador;
    semResposta.variacaoId.reset();
    semResposta.epiAnteriorDevolvido.reset();
    semResposta.descricao = u"   "_s;
    semResposta.usuarioLogin.clear();
    const QJsonObject body = epiCorpoMovimento(semResposta);
    EXPECT_FALSE(body.contains("epi_anterior_devolvido"_L1));
    EXPECT_FALSE(body.contains("observacao"_L1));
    EXPECT_FALSE(body.contains("variacao_id"_L1));
    EXPECT_EQ(body.value("usuario_login"_L1).toString(), u"unknown"_s);

    // Consumption: no employee, no answer, whatever was chosen before.
    EpiEntrega consumo = colaborador;
    consumo.destino = u"CONSUMO"_s;
    consumo.epiAnteriorDevolvido = true;
    const QJsonObject corpoConsumo = epiCorpoMovimento(consumo);
    EXPECT_EQ(corpoConsumo.value("origem"_L1).toString(), u"CONSUMO"_s);
    EXPECT_FALSE(corpoConsumo.contains("codigo_funcionario"_L1));
    EXPECT_FALSE(corpoConsumo.contains("epi_anterior_devolvido"_L1));
}
