// How the scale house's section reads the service's operation records into its
// state, and the values derived from it.
#include "presentation/features/sales/balanceiro/state/balanceiro_section_state.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// Text that is not valid JSON turns into an empty object here, so a typo in a case shows up as a
// record without fields, not as a parse error.
QJsonObject record(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

}  // namespace

TEST(BalanceiroSectionState, AnOperationIsFinishedOnlyByATrueFlagOrItsStatus) {
    // Either source is enough: a false flag does not outvote the status `FINALIZADO`. The flag
    // counts for the boolean true, the number 1 and the text `true` in any case, but not for the
    // text `1`. The status ignores case.
    const struct {
        const char *json;
        bool finished;
    } cases[] = {
        {R"({"finalizado": true})", true},
        {R"({"finalizado": "TRUE"})", true},
        {R"({"finalizado": 1})", true},
        {R"({"finalizado": "1", "status": "aberto"})", false},
        {R"({"status": "Finalizado"})", true},
        {R"({"finalizado": false, "status": "FINALIZADO"})", true},
        {R"({"finalizado": 0, "status": "trancado"})", false},
        {R"({})", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(isBalanceiroOperacaoFinalizada(record(c.json)), c.finished) << c.json;
    }
}

TEST(BalanceiroSectionState, ARecordReplacesCodeItemsAndClient) {
    BalanceiroSectionState state;
    // The function returns a new state, which is fed back in with the next record, so what earlier
    // records left behind matters in the steps below.
    state = applyBalanceiroOperacaoPayload(state, record(R"({
        "codigo_operacao": "  ab12 ", "finalizado": false, "cliente_nome": "NÃO IDENTIFICADO",
        "itens": [{"id": 1, "peso": "12,5"}, "junk", 3, {"id": 2, "peso": 3}]})"));
    EXPECT_EQ(state.codigoOperacao, u"AB12"_s);
    EXPECT_FALSE(state.finalizado);
    ASSERT_EQ(state.itens.size(), 2) << "only the entries that are objects are items";
    EXPECT_EQ(balanceiroInteiro(state.itens.at(1).value(u"id"_s)), 2);
    // The text `12,5` counts as 12.5, and with 3 from the second item the total is 15.5.
    EXPECT_DOUBLE_EQ(pesoTotalItensBalanceiro(state.itens), 15.5);
    // The placeholder name is turned into a flag and the name field stays empty, so it does not
    // look like a typed client. Display and request then both use one fixed wording.
    EXPECT_TRUE(state.clienteNaoIdentificado);
    EXPECT_TRUE(state.clienteNomeText.isEmpty());
    EXPECT_EQ(nomeClienteAtualBalanceiro(state), u"Usuário não identificado"_s);
    EXPECT_EQ(clienteNomeParaApiBalanceiro(state), u"Usuário não identificado"_s);

    // A named client with its id, then the same name without an id keeps it.
    state = applyBalanceiroOperacaoPayload(state, record(R"({"codigo_operacao": "AB12", "cliente_nome": " Ana ",
                                                              "cliente_id": "31"})"));
    EXPECT_FALSE(state.clienteNaoIdentificado);
    EXPECT_EQ(state.clienteNomeText, u"Ana"_s);
    EXPECT_EQ(state.clienteId, 31);
    state = applyBalanceiroOperacaoPayload(state, record(R"({"codigo_operacao": "AB12", "cliente_nome": "Ana"})"));
    EXPECT_EQ(state.clienteId, 31);
    EXPECT_TRUE(state.itens.isEmpty()) << "a record without items has none";

    // An id of 0 is none; a record without a name drops the id.
    state = applyBalanceiroOperacaoPayload(state, record(R"({"codigo_operacao": "AB12", "cliente_nome": "Ana",
                                                              "cliente_id": 0})"));
    EXPECT_EQ(state.clienteId, std::nullopt);
    state.clienteId = 5;
    state = applyBalanceiroOperacaoPayload(state, record(R"({"codigo_operacao": "AB12"})"));
    EXPECT_EQ(state.clienteId, std::nullopt);
    // Without a client the screen gets a dash but the request gets an empty text, so the dash is
    // not sent as a name.
    EXPECT_EQ(nomeClienteAtualBalanceiro(state), u"—"_s);
    EXPECT_EQ(clienteNomeParaApiBalanceiro(state), QString());
}

TEST(BalanceiroSectionState, ARecordOfAnotherCodeClearsTheItemBeingCorrected) {
    // A correction in progress is filled in by hand. The same starting state is used for the three
    // records below, so they differ only in the code they bring.
    BalanceiroSectionState editing;
    editing.codigoOperacao = u"AB12"_s;
    editing.editingItemId = 4;
    editing.quantidadeText = u"12,5"_s;
    editing.materialText = u"Cobre"_s;
    editing.fotoPainel = u"/tmp/painel.jpg"_s;

    // `ab12` is brought to upper case before it is compared, so this is the same operation and the
    // open correction survives.
    const BalanceiroSectionState same = applyBalanceiroOperacaoPayload(editing, record(R"({"codigo_operacao": "ab12"})"));
    EXPECT_EQ(same.editingItemId, 4);
    EXPECT_EQ(same.quantidadeText, u"12,5"_s);

    const BalanceiroSectionState other = applyBalanceiroOperacaoPayload(editing, record(R"({"codigo_operacao": "ZZ9"})"));
    EXPECT_EQ(other.codigoOperacao, u"ZZ9"_s);
    EXPECT_EQ(other.editingItemId, std::nullopt);
    EXPECT_TRUE(other.quantidadeText.isEmpty());
    EXPECT_TRUE(other.materialText.isEmpty());
    EXPECT_EQ(other.fotoPainel, std::nullopt);

    // A record without a code leaves the section without one, fields untouched.
    const BalanceiroSectionState none = applyBalanceiroOperacaoPayload(editing, record(R"({"itens": []})"));
    EXPECT_FALSE(none.hasOperacao());
    EXPECT_EQ(none.editingItemId, 4);
}

TEST(BalanceiroSectionState, ValuesAreReadLeniently) {
    EXPECT_EQ(balanceiroInteiro(QJsonValue(12)), 12);
    EXPECT_EQ(balanceiroInteiro(QJsonValue(u" 12 "_s)), 12);
    EXPECT_EQ(balanceiroInteiro(QJsonValue(u"doze"_s)), 0);
    EXPECT_EQ(balanceiroInteiro(QJsonValue()), 0);
    // Weights in text accept a decimal comma. Anything unreadable is 0 and not an error, so one
    // bad item does not stop a total from being formed.
    EXPECT_DOUBLE_EQ(balanceiroPeso(QJsonValue(u"1234,5"_s)), 1234.5);
    EXPECT_DOUBLE_EQ(balanceiroPeso(QJsonValue(7)), 7.0);
    EXPECT_DOUBLE_EQ(balanceiroPeso(QJsonValue(u"n/a"_s)), 0.0);
    EXPECT_EQ(formatarPesoTotalBalanceiro(1234.5), u"1.234,50 kg"_s);
    EXPECT_EQ(formatarPesoTotalBalanceiro(0), u"0,00 kg"_s);
}

TEST(BalanceiroSectionState, AnEmployeeNeedsANumberAndANameOfTwoLetters) {
    // To be usable a record needs a readable code other than 0 and a name of at least two letters
    // after trimming: ` A ` shrinks to one and fails. The label takes the name even from an
    // unusable record and falls back to `Código 9` when there is none.
    const struct {
        const char *json;
        qint64 numero;
        bool usable;
        const char *label;
    } cases[] = {
        {R"({"codigo": "12", "nome": "Rui"})", 12, true, "Rui"},
        {R"({"codigo": 12, "nome": " A "})", 12, false, "A"},
        {R"({"codigo": 0, "nome": "Maria"})", 0, false, "Maria"},
        {R"({"codigo": "x", "nome": "Maria"})", 0, false, "Maria"},
        {R"({"codigo": 9})", 9, false, "Código 9"},
    };
    for (const auto &c : cases) {
        const QJsonObject funcionario = record(c.json);
        EXPECT_EQ(codigoFuncionarioBalanceiro(funcionario), c.numero) << c.json;
        EXPECT_EQ(isFuncionarioUtilizavelBalanceiro(funcionario), c.usable) << c.json;
        // The expected label is decoded as UTF-8 explicitly because `Código 9` holds an accented
        // letter.
        EXPECT_EQ(rotuloFuncionarioBalanceiro(funcionario), QString::fromUtf8(c.label)) << c.json;
    }
}

TEST(BalanceiroSectionState, LeavingTheOperationClearsFormItemsAndClient) {
    // Starts from a default state filled by one record, so the finished flag, the item and the
    // client all have something to lose.
    BalanceiroSectionState state = applyBalanceiroOperacaoPayload(
        {}, record(R"({"codigo_operacao": "AB12", "finalizado": true, "cliente_nome": "Ana", "cliente_id": 3,
                      "itens": [{"id": 1}]})"));
    state.quantidadeText = u"3"_s;
    state.uploadGeneration = 2;
    const BalanceiroSectionState left = semOperacaoBalanceiro(state);
    EXPECT_FALSE(left.hasOperacao());
    EXPECT_FALSE(left.finalizado);
    EXPECT_TRUE(left.itens.isEmpty());
    EXPECT_TRUE(left.clienteNomeText.isEmpty());
    EXPECT_EQ(left.clienteId, std::nullopt);
    EXPECT_TRUE(left.quantidadeText.isEmpty());
    EXPECT_EQ(left.uploadGeneration, 2) << "the upload generation is the delete's to raise";
}
