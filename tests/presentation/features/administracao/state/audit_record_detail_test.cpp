/*
 * Checks how one audit record is turned into the readable content of its detail view. Each JSON
 * record passes through AuditRecordDetail, which yields either labelled lines, a formatted field,
 * a comparison of material lines or the blocks saying what happened, who did it, when and where.
 * The expectations compare whole lists and structs, so the order of lines and the absence of extra
 * ones are tested too. PrintTo sits in namespace qv because GoogleTest finds it through the type's
 * own namespace.
 */
#include "presentation/features/administracao/state/audit_record_detail.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// Bad JSON is reported together with its text, but the helper still returns an object, so the
// caller goes on with an empty record.
QJsonObject detailRecord(const char *json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return doc.object();
}

using DetailLines = QList<AuditDetailLine>;

}  // namespace

namespace qv {
// DetailLines read as "{label: value}" in failure messages.
void PrintTo(const AuditDetailLine &line, std::ostream *os) {
    *os << '{' << line.label.toStdString() << ": " << line.value.toStdString() << '}';
}
}  // namespace qv

namespace {

// The record's event decides which lines appear and in what order. When camposAlterados is
// present, it takes precedence over the old and new data: in the changed-fields case the status
// reads "x", not "De pendente para pago". A record with nothing to tell still gets one fixed line,
// so the view is not left blank.
TEST(AuditRecordDetailTest, DetailLinesOfEachKindOfRecord) {
    // In the edit case the order type is found in the old data alone, so it is shown as a plain
    // value, "Venda", while the total is in both and reads "De R$ 10,00 para R$ 12,00". The new
    // line has lost its name, so it cannot be matched with Cobre, which is reported as removed.
    const struct {
        const char *name;
        // The number format matters in these texts. A discount of 0 or 0.0 sent as a number hides
        // its line, but the string "0.00" shows as R$ 0,00. Quantities may use a decimal comma, so
        // "10,5" is shown as 10.5.
        const char *json;
        // Received sales and paid purchases use different amounts. With valorFinal 60 and
        // valorRecebido 50, the sale shows R$ 50,00 received plus the R$ 10,00 pending, while the
        // purchase shows R$ 60,00 paid and no pending line. In the list of payment methods, an
        // entry without a value is skipped and one without a method is called "Pagamento".
        DetailLines lines;
    } cases[] = {
        {"nothing to say", R"({"dadosAntigos":{},"dadosNovos":{}})",
         {{u"Resumo"_s, AuditRecordDetail::kResumoFixo}}},
        {"a status change without changed fields gives one line",
         R"({"dadosAntigos":{"status":"pendente","statusPagamento":"x"},"dadosNovos":{"status":"pago","statusPagamento":"y"}})",
         {{u"Situação"_s, u"De pendente para pago"_s}}},
        {"changed fields: labelled ones only, flags as Sim and Não",
         R"({"camposAlterados":{"nome":{"antigo":"Ana","novo":"Ana Maria"},"clienteId":{"antigo":1,"novo":2},
             "data_criacao":{"antigo":"a","novo":"b"},"ativo":{"antigo":true,"novo":false},"cidade":"Osasco",
             "observacao":{"novo":"{\"a\":1}"},"total":{"antigo":1,"novo":2},"status":{"antigo":"x","novo":"x"}},
             "dadosAntigos":{"status":"pendente"},"dadosNovos":{"status":"pago"}})",
         {{u"Ativo"_s, u"De Sim para Não"_s},
          {u"Cidade"_s, u"Osasco"_s},
          {u"Nome"_s, u"De Ana para Ana Maria"_s},
          {u"Observacao"_s, u"detalhes internos do sistema"_s},
          {u"Situação"_s, u"x"_s}}},
        {"an order created with its lines",
         R"({"dadosNovos":{"evento":"criacao_pedido","total":150,"tipo":"compra",
             "itens":[{"material":"Cobre","quantidade":10,"valor":15}]}})",
         {{u"Valor total"_s, u"R$ 150,00"_s},
          {u"Tipo do pedido"_s, u"Compra"_s},
          {u"Materiais do pedido"_s, u"Cobre · 10 · R$ 15,00/un"_s}}},
        {"an order created with a count only",
         R"({"dadosNovos":{"evento":"criacao_pedido","itemCount":4}})", {{u"Itens"_s, u"4 itens"_s}}},
        {"an edit whose new lines lost their names compares the lines",
         R"({"dadosAntigos":{"total":10,"tipo":"V","itens":[{"material":"Cobre","quantidade":"2,5"}]},
             "dadosNovos":{"evento":"edicao_pedido","total":12,"itens":[{"quantidade":3}]}})",
         {{u"Valor total"_s, u"De R$ 10,00 para R$ 12,00"_s},
          {u"Tipo do pedido"_s, u"Venda"_s},
          {u"Materiais / itens"_s, u"Cobre removido"_s}}},
        {"a sale received: what was received and what is still owed, no paid line",
         R"({"dadosNovos":{"evento":"recebimento_caixa_venda","valorOriginal":80,"valorFinal":60,"valorRecebido":50,
             "valorPendente":10,"valorDesconto":0,"abatimentoDivida":0.0,
             "formasPagamento":[{"method":"pix","value":10},{"method":" Boleto ","value":"5"},{"method":"cheque"},
                                {"value":1}]}})",
         {{u"Situação"_s, u"De pendente para recebido"_s},
          {u"Valor original"_s, u"R$ 80,00"_s},
          {u"Valor recebido"_s, u"R$ 50,00"_s},
          {u"Ainda pendente"_s, u"R$ 10,00"_s},
          {u"Formas de pagamento"_s, u"PIX R$ 10,00\nboleto R$ 5,00\nPagamento R$ 1,00"_s}}},
        {"a purchase paid: the paid line only; a discount typed as 0.00 shows",
         R"({"dadosAntigos":{"statusPagamento":"parcial","valorOriginal":90},
             "dadosNovos":{"evento":"pagamento_caixa_compra","valorFinal":60,"valorRecebido":50,"valorPendente":10,
                           "valorDesconto":"0.00","abatimentoDivida":"30"}})",
         {{u"Situação"_s, u"De parcial para pago"_s},
          {u"Valor original"_s, u"R$ 90,00"_s},
          {u"Valor pago"_s, u"R$ 60,00"_s},
          {u"Desconto"_s, u"R$ 0,00"_s},
          {u"Abatimento de dívida"_s, u"R$ 30,00"_s}}},
        {"a stock adjustment with its material, quantities and reason",
         R"({"motivo":" contagem ","dadosAntigos":{"material":"Ferro","saldo":"10,5"},
             "dadosNovos":{"evento":"ajuste_estoque_material","saldo":12}})",
         {{u"Material"_s, u"Ferro"_s},
          {u"Quantidade"_s, u"Anterior: 10.5  →  Nova: 12"_s},
          {u"Motivo"_s, u"contagem"_s}}},
        {"a material with a blank name still shows its quantity",
         R"({"dadosNovos":{"nome_material":"  ","qtd":3}})", {{u"Quantidade"_s, u"3"_s}}},
    };
    for (const auto &c : cases) {
        // Adds the case's name to a failure, since the compared lists alone do not tell which
        // record produced them.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AuditRecordDetail::linhasDetalheAmigavel(detailRecord(c.json)), c.lines);
    }
}

// A field without a label gives an empty string, and such fields are left out of the detail lines:
// clienteId and data_criacao have none here and are missing from the changed-fields case above.
// Known fields get a written label, and others can have one made from their name, as "razao
// social" becomes "Razao social".
TEST(AuditRecordDetailTest, FieldLabelsAndValueFormats) {
    const struct {
        QString field;
        QString label;
    } labels[] = {
        {u"nome"_s, u"Nome"_s},         {u"clienteId"_s, QString()},   {u"data_criacao"_s, QString()},
        {u"ativo"_s, u"Ativo"_s},       {u"ab"_s, QString()},          {u"valid"_s, QString()},
        {u"usuarioNome"_s, u"Usuário"_s}, {u"preço"_s, u"Preço"_s},  {u"e-mail"_s, QString()},
        {u"valor_venda"_s, u"Valor de venda"_s}, {u"item_count"_s, QString()}, {u"razao social"_s, u"Razao social"_s},
    };
    for (const auto &c : labels) {
        EXPECT_EQ(AuditRecordDetail::rotuloCampo(c.field), c.label) << c.field.toStdString();
    }
    // The field's name can decide the format: valor_venda makes "12,5" read as money, R$ 12,50.
    // Text that looks like JSON or an SQL statement is replaced by a general phrase, so the user
    // does not see raw internals. Markup is trimmed at the ends but otherwise kept as typed.
    const struct {
        QString field;
        QJsonValue value;
        QString shown;
    } values[] = {
        {u"valor_venda"_s, QJsonValue(u"12,5"_s), u"R$ 12,50"_s},
        {u"ativo"_s, QJsonValue(true), u"Sim"_s},
        {u"obs"_s, QJsonValue(QJsonObject{{"a", 1}}), u"vários itens ou detalhes internos"_s},
        {u"obs"_s, QJsonValue(u" [1, 2] "_s), u"detalhes internos do sistema"_s},
        {u"obs"_s, QJsonValue(u"update pedidos set x = 1"_s), u"alteração registrada no banco de dados"_s},
        {u"obs"_s, QJsonValue(QJsonValue::Undefined), u"-"_s},
        {u"obs"_s, QJsonValue(u"  <b>x</b> "_s), u"<b>x</b>"_s},
    };
    for (const auto &c : values) {
        EXPECT_EQ(AuditRecordDetail::formatarCampoValor(c.field, c.value), c.shown) << c.field.toStdString();
    }
}

TEST(AuditRecordDetailTest, MaterialLineChangesAreSummedByName) {
    // Both lists sit in one object so that a single parse serves the comparison. Cobre adds up to
    // 4 + 6 = 10 before and 12.5 after. Latão is recognised through the other keys nome and qty.
    // Zinco goes from 1 to 1.00001, a difference small enough to be ignored, so it has no line.
    const QJsonObject r = detailRecord(R"({"a":[{"material":"Cobre","quantidade":4},{"material":"Cobre","quantidade":6},
                                         {"material":"Ferro","quantidade":5},{"material":"Zinco","quantidade":1}],
                                    "b":[{"material":"Cobre","quantidade":"12,5"},{"nome":"Latão","qty":3},
                                         {"material":"Zinco","quantidade":1.00001}]})");
    EXPECT_EQ(AuditRecordDetail::resumoMudancaItens(r.value(u"a"_s), r.value(u"b"_s)),
              u"Cobre: 10 → 12.5\nFerro removido\nLatão adicionado (3)"_s);
    const QJsonObject nova = detailRecord(R"({"b":[{"material":"Cobre","quantidade":2}]})");
    // A null old list acts as an empty one, so the material counts as added.
    EXPECT_EQ(AuditRecordDetail::resumoMudancaItens(QJsonValue(), nova.value(u"b"_s)), u"Cobre adicionado (2)"_s);
    const QJsonObject semNome = detailRecord(R"({"b":[{"quantidade":2},{"quantidade":3}]})");
    // Without names there is nothing to match, so the lines themselves are counted: 2 of them, not
    // the summed quantity of 5.
    EXPECT_EQ(AuditRecordDetail::resumoMudancaItens(QJsonValue(), semNome.value(u"b"_s)), u"2 materiais no pedido"_s);
}

TEST(AuditRecordDetailTest, TheBlocksSayWhatWhoWhenWhereAndTheNumber) {
    // With no tipo in the data, the order is described as a purchase. The user's name is trimmed
    // before it is shown.
    const AuditDetailSummary venda = AuditRecordDetail::resumo(detailRecord(
        R"({"acao":"INSERT","tabela":"pedidos","registroId":45,"usuarioNome":" Rita ","dataHora":"2026-03-10T08:30:00",
            "dadosNovos":{"evento":"criacao_pedido","orderNumber":45,"total":150}})"));
    // Comparing the whole struct makes a change in one block fail the test even when the others
    // still match.
    EXPECT_EQ(venda, (AuditDetailSummary{.titulo = u"Pedido de compra 45 criado"_s,
                                         .oQueAconteceu = u"Pedido de compra 45 criado. Valor R$ 150,00"_s,
                                         .quemFez = u"Rita"_s,
                                         .quando = u"10/03/2026 às 08:30"_s,
                                         .onde = u"Pedidos (compra e venda)"_s,
                                         .numeroRegistro = u"45"_s}));

    const AuditDetailSummary cliente =
        AuditRecordDetail::resumo(detailRecord(R"({"acao":"delete","tabela":"clientes","dataHora":"amanhã cedo"})"));
    // Without an event there is no sentence to build, so the block falls back to the action's
    // label; "delete" in lower case is accepted.
    EXPECT_EQ(cliente.oQueAconteceu, u"Excluído"_s);
    EXPECT_EQ(cliente.quemFez, u"Não informado"_s);
    // A date that cannot be read is shown as it came, so the information is not lost.
    EXPECT_EQ(cliente.quando, u"amanhã cedo"_s);
    EXPECT_EQ(cliente.onde, u"Cadastro · Cliente"_s);
    EXPECT_TRUE(cliente.numeroRegistro.isEmpty());

    EXPECT_EQ(AuditRecordDetail::formatarSomenteData(QJsonValue(u"2026-03-10"_s)), u"10/03/2026"_s);
    // The hour alone behaves differently from the full date: unreadable text becomes a dash.
    EXPECT_EQ(AuditRecordDetail::formatarSomenteHora(QJsonValue(u"amanhã"_s)), u"-"_s);
    EXPECT_EQ(AuditRecordDetail::rotuloTipoPedido(QJsonValue(u"sale"_s)), u"Venda"_s);
    EXPECT_EQ(AuditRecordDetail::rotuloTipoPedido(QJsonValue(u"purchase"_s)), u"Compra"_s);
    // An unknown type gives an empty label instead of a guess between sale and purchase.
    EXPECT_EQ(AuditRecordDetail::rotuloTipoPedido(QJsonValue(u"outro"_s)), QString());
}

}  // namespace
