/*
 * Pins the rules for stock items and withdrawals: balances summed from movements, which items
 * track stock, the icon of a category, and the check that turns the choices of a withdrawal into a
 * refusal or a request body. In the result of validarRetirada, aceita() tells which side is
 * filled: recusa with its message, or corpo with the keys to send in order. The last test ties the
 * balance text to the quantity reader, so a change to one format has to be matched in the other.
 */
#include "presentation/features/supplies/state/supplies_itens_rules.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace supplies_itens_rules_test {

// Keeps the order of the fields, repeated keys included, so comparing the list checks the order in
// which keys are written and not just their presence.
QStringList chaves(const OrderedJsonFields &campos) {
    QStringList out;
    for (const auto &campo : campos) {
        out.append(campo.first);
    }
    return out;
}

// The employee code is set for EPI alone. Without it an EPI withdrawal would be refused for the
// missing employee before its balance was looked at, and the balance cases below could not reach
// their message.
RetiradaEscolhas escolhas(const QString &tipo, const QString &quantidade, double saldo) {
    RetiradaEscolhas out;
    out.itemId = 7;
    out.tipo = tipo;
    out.quantidadeTexto = quantidade;
    out.saldoAtual = saldo;
    out.usuarioLogin = u"ana"_s;
    if (tipo == u"EPI") {
        out.codigoFuncionario = 31;
    }
    return out;
}

}  // namespace supplies_itens_rules_test
using namespace supplies_itens_rules_test;

TEST(SuppliesItensRulesTest, BalancesCountWholeNumberItemsAndEntriesAndExitsInAnyCase) {
    const QList<QJsonObject> movimentos{
        {{"item_id", 1}, {"tipo", "ENTRADA"}, {"quantidade", 10}},
        {{"item_id", 1}, {"tipo", "entrada"}, {"quantidade", 5}},
        {{"item_id", 1}, {"tipo", "Saida"}, {"quantidade", 4}},
        // Not counted: a text id, a fractional id, no id.
        {{"item_id", "1"}, {"tipo", "ENTRADA"}, {"quantidade", 100}},
        {{"item_id", 1.5}, {"tipo", "ENTRADA"}, {"quantidade", 100}},
        {{"tipo", "ENTRADA"}, {"quantidade", 100}},
        // Quantities as the service may write them.
        {{"item_id", 2}, {"tipo", "ENTRADA"}, {"quantidade", "2,5"}},
        {{"item_id", 2}, {"tipo", "ENTRADA"}, {"quantidade", "1.25"}},
        {{"item_id", 2}, {"tipo", "SAIDA"}, {"quantidade", "abc"}},
        {{"item_id", 2}, {"tipo", "SAIDA"}},
        // Another type gives the item a summary and nothing else.
        {{"item_id", 3}, {"tipo", "TRANSFERENCIA"}, {"quantidade", 9}},
        {{"item_id", 3}, {"quantidade", 9}},
    };
    const QHash<qint64, ItemStockResumo> resumo = resumoEstoquePorItem(movimentos);
    // Items 1, 2 and 3 get a summary. The rows with a text id, a fractional id or no id must not
    // add an entry, nor add their 100 to item 1.
    ASSERT_EQ(resumo.size(), 3);
    EXPECT_DOUBLE_EQ(resumo.value(1).entradas, 15);
    EXPECT_DOUBLE_EQ(resumo.value(1).saidas, 4);
    EXPECT_DOUBLE_EQ(resumo.value(1).saldo(), 11);
    // 2.5 from "2,5" plus 1.25 from "1.25" makes 3.75. The exits with an unreadable or absent
    // quantity add 0 and do not spoil the sum.
    EXPECT_DOUBLE_EQ(resumo.value(2).entradas, 3.75);
    EXPECT_DOUBLE_EQ(resumo.value(2).saidas, 0);
    // Being present with a balance of 0 differs from being absent, as item 5 is: item 3 had
    // movements, but none that counted as an entry or an exit.
    ASSERT_TRUE(resumo.contains(3));
    EXPECT_DOUBLE_EQ(resumo.value(3).saldo(), 0);
    EXPECT_FALSE(resumo.contains(5));
}

TEST(SuppliesItensRulesTest, OnlyTheBooleanTrueOrTheNumberOneTracksStock) {
    const struct {
        QJsonValue flag;
        bool tracked;
    } cases[] = {
        {true, true}, {1, true}, {1.0, true}, {"1", false}, {"true", false}, {0, false}, {false, false}, {QJsonValue(), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(itemControlaEstoque(QJsonObject{{"controla_estoque", c.flag}}), c.tracked)
            << QJsonDocument(QJsonObject{{"f", c.flag}}).toJson(QJsonDocument::Compact).toStdString();
    }
    // A missing key reads as an undefined value, which is not the same as the null in the table,
    // so it is checked apart.
    EXPECT_FALSE(itemControlaEstoque(QJsonObject{}));
}

TEST(SuppliesItensRulesTest, TheCategoryIconIsTheFirstMatchOfItsLowerCasedName) {
    const struct {
        QString nome;
        QString icone;
    } cases[] = {
        {u"Embalagens e Logística"_s, u"inventory_2"_s},
        {u"Paletes"_s, u"inventory_2"_s},
        {u"EPI"_s, u"shield"_s},
        {u"Embalagem de EPI"_s, u"inventory_2"_s},  // packaging wins over "epi"
        {u"Combustível"_s, u"local_gas_station"_s},
        {u"Material de Escritório"_s, u"receipt_long"_s},
        {u"ÁGUA"_s, u"water"_s},
        {u"Energia elétrica"_s, u"electrical_services"_s},
        {u"Internet"_s, u"wifi"_s},
        {u"Conectividade"_s, u"wifi"_s},
        {u"Limpeza"_s, u"category"_s},
        {QString(), u"category"_s},
    };
    for (const auto &c : cases) {
        // The search ignores case for accented letters too, since "ÁGUA" gets the water icon.
        // Names that match nothing, the empty one included, get "category".
        EXPECT_EQ(iconeCategoriaSuprimento(c.nome), c.icone) << c.nome.toStdString();
    }
}

TEST(SuppliesItensRulesTest, AWithdrawalIsRefusedBeforeAnythingIsSent) {
    // A quantity above the balance is refused with the balance in the message, so 3 out of 2 tells
    // "2,00". An unreadable, zero, negative or empty quantity is refused with an empty message,
    // and this holds for an adjustment as well.
    const struct {
        RetiradaEscolhas escolhas;
        QString mensagem;  // empty: refused silently
    } cases[] = {
        {escolhas(u"CONSUMO"_s, u"3"_s, 2), u"Saldo insuficiente: 2,00"_s},
        {escolhas(u"EPI"_s, u"3"_s, 2), u"Saldo insuficiente: 2,00"_s},
        {escolhas(u"CONSUMO"_s, u"1"_s, 0), u"Saldo insuficiente: 0,00"_s},
        {escolhas(u"CONSUMO"_s, u"abc"_s, 10), QString()},
        {escolhas(u"CONSUMO"_s, u"0"_s, 10), QString()},
        {escolhas(u"AJUSTE"_s, u"-2"_s, 10), QString()},
        {escolhas(u"CONSUMO"_s, QString(), 10), QString()},
    };
    for (const auto &c : cases) {
        const RetiradaValidada validada = validarRetirada(c.escolhas);
        // The assertion has to stop the test here, because recusa is dereferenced on the next line
        // and holds a value just for refused withdrawals.
        ASSERT_FALSE(validada.aceita()) << c.escolhas.quantidadeTexto.toStdString();
        EXPECT_EQ(validada.recusa->mensagem, c.mensagem) << c.escolhas.quantidadeTexto.toStdString();
        EXPECT_TRUE(validada.corpo.isEmpty());
    }
    RetiradaEscolhas semFuncionario = escolhas(u"EPI"_s, u"1"_s, 5);
    // A quantity of 1 with a balance of 5 would pass, so the employee is the sole reason for this
    // refusal.
    semFuncionario.codigoFuncionario.reset();
    EXPECT_EQ(validarRetirada(semFuncionario).recusa->mensagem, u"Selecione o funcionário para entrega de EPI"_s);
    // The missing employee is told before the balance.
    semFuncionario.quantidadeTexto = u"9"_s;
    EXPECT_EQ(validarRetirada(semFuncionario).recusa->mensagem, u"Selecione o funcionário para entrega de EPI"_s);
}

TEST(SuppliesItensRulesTest, TheExitIsWrittenWithTheKeysInOrderAndOnlyTheValuesItHas) {
    // An adjustment may exceed the balance; a decimal comma reads.
    RetiradaEscolhas ajuste = escolhas(u"AJUSTE"_s, u"2,5"_s, 2);
    // A blank login is sent as "unknown", but a blank note is left out together with its key. With
    // no variation and no employee either, five keys remain.
    ajuste.usuarioLogin = u"  "_s;
    ajuste.observacao = u"   "_s;
    const RetiradaValidada simples = validarRetirada(ajuste);
    ASSERT_TRUE(simples.aceita());
    EXPECT_EQ(chaves(simples.corpo),
              (QStringList{u"item_id"_s, u"tipo"_s, u"quantidade"_s, u"origem"_s, u"usuario_login"_s}));
    // Compared as text, since the order of the keys and the form of the numbers matter here: "2,5"
    // is written as 2.5.
    EXPECT_EQ(encodeOrderedJson(simples.corpo),
              R"({"item_id":7,"tipo":"SAIDA","quantidade":2.5,"origem":"AJUSTE","usuario_login":"unknown"})");

    // Taking 2 from a balance of 2 is accepted: the limit is the balance itself. With the optional
    // values set, all eight keys are written, and the note is trimmed.
    RetiradaEscolhas epi = escolhas(u"EPI"_s, u"2"_s, 2);
    epi.variacaoId = 12;
    epi.observacao = u"  luva nova "_s;
    const RetiradaValidada completa = validarRetirada(epi);
    ASSERT_TRUE(completa.aceita());
    EXPECT_EQ(encodeOrderedJson(completa.corpo),
              R"({"item_id":7,"variacao_id":12,"tipo":"SAIDA","quantidade":2,"origem":"EPI_FUNCIONARIO",)"
              R"("codigo_funcionario":31,"usuario_login":"ana","observacao":"luva nova"})");
    EXPECT_EQ(origemRetirada(u"CONSUMO"_s), u"CONSUMO"_s);
    // A kind that is not known is written as a consumption.
    EXPECT_EQ(origemRetirada(u"OUTRO"_s), u"CONSUMO"_s);
}

TEST(SuppliesItensRulesTest, TheCurrentBalanceIsWrittenWithTheDecimalComma) {
    // At least two decimals are shown, and a third when the value has one: 2.125 keeps all three,
    // while 0.1 + 0.2 shows as 0,30 without its binary remainder.
    const struct {
        double saldo;
        QString texto;
    } cases[] = {
        {5, u"5,00"_s},   {2.25, u"2,25"_s},         {0, u"0,00"_s},     {1500, u"1.500,00"_s},
        {31, u"31,00"_s}, {2.125, u"2,125"_s},       {0.1 + 0.2, u"0,30"_s}, {-1.5, u"-1,50"_s},
    };
    // Reading the text back covers the thousands point, "1.500,00" giving 1500, and zero, which
    // must read as 0 and not as unreadable. The negative balance is the exception: the reader
    // gives no value for it, so the fallback of -1 is what is compared.
    for (const auto &c : cases) {
        EXPECT_EQ(saldoAtualTexto(c.saldo), c.texto) << c.saldo;
        // What is shown reads back as the same quantity.
        EXPECT_DOUBLE_EQ(lerQuantidadeRetirada(c.texto).value_or(-1), c.saldo < 0 ? -1 : c.saldo) << c.saldo;
    }
}
