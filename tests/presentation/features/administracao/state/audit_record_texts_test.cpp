/*
 * Checks the shared wording for audit records: action and table labels, titles, sentences,
 * summaries, and the formats for money, quantities and dates. Records are parsed from JSON text
 * and passed to AuditRecordTexts, which reads the event, the old and new data and the table name
 * to choose the words. The tests fix the order in which those sources are consulted and what is
 * shown when one is missing or unreadable. No state is kept between calls, so each case stands
 * alone.
 */
#include "presentation/features/administracao/state/audit_record_texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// A textsRecord as the service sends it (the JSON text keeps 2.0 a real).
QJsonObject textsRecord(const char *json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json), &error);
    // Reports a typo in a case's JSON at its source; otherwise the empty object would surface
    // later as a puzzling difference in the texts.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return doc.object();
}

TEST(AuditRecordTextsTest, ActionsAndTablesHaveTheirLabelsColoursAndCategories) {
    // Letter case does not matter in the action. An unknown or missing one gets the neutral label
    // "Atualizado" with its own colour, so a record still has something to show.
    const struct {
        QString acao;
        QString rotulo;
        quint32 cor;
    } acoes[] = {
        {u"update"_s, u"Alterado"_s, 0xFFEF6C00},  {u"INSERT"_s, u"Criado"_s, 0xFF388E3C},
        {u"Delete"_s, u"Excluído"_s, 0xFFD32F2F}, {u"MERGE"_s, u"Atualizado"_s, 0xFF607D8B},
        {QString(), u"Atualizado"_s, 0xFF607D8B},
    };
    for (const auto &c : acoes) {
        EXPECT_EQ(AuditRecordTexts::rotuloTipo(c.acao), c.rotulo) << c.acao.toStdString();
        EXPECT_EQ(AuditRecordTexts::corTipo(c.acao), c.cor) << c.acao.toStdString();
    }
    // The area names the thing changed and the category groups it: pag_vendas is "Pagamento de
    // venda" under "Financeiro". A table without an entry, like an empty name, gives "Registro"
    // for both.
    const struct {
        QString tabela;
        QString area;
        QString categoria;
    } tabelas[] = {
        {u"Pedidos"_s, u"Pedido"_s, u"Pedido"_s},
        {u"estoque"_s, u"Registro"_s, u"Registro"_s},
        {QString(), u"Registro"_s, u"Registro"_s},
        {u"pag_vendas"_s, u"Pagamento de venda"_s, u"Financeiro"_s},
        {u"USUARIOS_PIX"_s, u"Chave PIX"_s, u"Cadastro"_s},
        {u"precos_materiais"_s, u"Preço de material"_s, u"Preço"_s},
        {u"login"_s, u"Usuário do sistema"_s, u"Acesso"_s},
    };
    for (const auto &c : tabelas) {
        EXPECT_EQ(AuditRecordTexts::rotuloArea(c.tabela), c.area) << c.tabela.toStdString();
        EXPECT_EQ(AuditRecordTexts::categoriaArea(c.tabela), c.categoria) << c.tabela.toStdString();
    }
}

// The event in the data selects the wording, and it is also found when it sits only in the old
// data, as in the last case. An order's own number comes before the record's id: with orderNumber
// 77 and registroId 3 the title says 77. With neither, a dash takes its place.
TEST(AuditRecordTextsTest, TitleSentenceAndSummaryOfEachKindOfRecord) {
    // For created orders, named lines are listed and the rest skipped: the blank name and the bare
    // "texto" vanish, leaving Cobre and Latão. If no line has a name, itemCount is used, so a
    // count of 3 beats the single line present. If that count cannot be read, as with "dois", the
    // two lines are counted instead.
    const struct {
        const char *name;
        const char *json;
        QString titulo;
        // Empty when the record has no sentence of its own. This holds for records without an
        // event, and also for the edicao_pedido and marcar_permuta_extrato events.
        std::optional<QString> frase;
        // Creations and payments with an amount are summed up by that content. Other records join
        // date, author, changed total and reason, with a dash for a missing date. A description
        // sent by the service replaces all of this, after trimming.
        QString resumo;
    } cases[] = {
        {"purchase created with a total",
         R"({"acao":"INSERT","tabela":"pedidos","registroId":45,
             "dadosNovos":{"evento":"criacao_pedido","orderNumber":45,"total":150}})",
         u"Pedido de compra 45 criado"_s, u"Pedido de compra 45 criado. Valor R$ 150,00"_s, u"Valor R$ 150,00"_s},
        {"sale created with named lines",
         R"({"acao":"INSERT","tabela":"pedidos","registroId":9,
             "dadosNovos":{"evento":"criacao_pedido","numero_pedido":" 9 ","tipo":" Venda ","total":7,
                           "itens":[{"material":"Cobre","quantidade":2.0,"valor":"3,5","total":7},
                                    {"nome":"  "},"texto",{"descricao":"Latão","peso":"1,25"}]}})",
         u"Pedido de venda 9 criado"_s,
         u"Pedido de venda 9 criado. Valor R$ 7,00.\nItens:\nCobre · 2 · R$ 3,50/un · R$ 7,00\nLatão · 1.25"_s,
         u"Valor R$ 7,00.\nItens:\nCobre · 2 · R$ 3,50/un · R$ 7,00\nLatão · 1.25"_s},
        {"created with nameless lines and a count of 3",
         R"({"registroId":5,"dadosNovos":{"evento":"criacao_pedido","itemCount":3,"itens":[{"qty":1}]}})",
         u"Pedido de compra 5 criado"_s, u"Pedido de compra 5 criado. 3 itens"_s, u"3 itens"_s},
        {"created with a count of 1",
         R"({"registroId":5,"dadosNovos":{"evento":"criacao_pedido","itemCount":"1"}})",
         u"Pedido de compra 5 criado"_s, u"Pedido de compra 5 criado. 1 item"_s, u"1 item"_s},
        {"created with an unreadable count counts the lines",
         R"({"registroId":5,"dadosNovos":{"evento":"criacao_pedido","itemCount":"dois","itens":[{},{}]}})",
         u"Pedido de compra 5 criado"_s, u"Pedido de compra 5 criado. 2 itens"_s, u"2 itens"_s},
        {"sale received at the cash desk without statuses",
         R"({"tabela":"pagamentos","registroId":3,
             "dadosNovos":{"evento":"recebimento_caixa_venda","orderNumber":77,"valorFinal":60,"valorRecebido":50}})",
         u"Pedido de venda 77: pendente → recebido"_s,
         u"Pedido de venda 77: status de pendente para recebido. Valor recebido R$ 50,00"_s,
         u"Valor recebido R$ 50,00"_s},
        {"purchase paid, numbered by its textsRecord id",
         R"({"registroId":12,"dadosAntigos":{"status_pagamento":"Parcial"},
             "dadosNovos":{"evento":"pagamento_caixa_compra","statusPagamento":"pago"}})",
         u"Pedido de compra 12: parcial → pago"_s, u"Pedido de compra 12: status de parcial para pago"_s,
         u"-"_s + u" · por Usuário não informado"_s},
        {"payment without any number",
         R"({"dadosNovos":{"evento":"pagamento_caixa_compra","valorFinal":"10,5"},"dadosAntigos":{"statusPagamento":"cancelada"}})",
         u"Pedido de compra -: cancelado → pago"_s, u"Pedido de compra -: status de cancelado para pago. Valor pago R$ 10,50"_s,
         u"Valor pago R$ 10,50"_s},
        {"a client changed, without an event",
         R"({"acao":"UPDATE","tabela":"clientes","registroId":15,"dataHora":"2026-03-10T14:05:00","usuarioNome":"Ana"})",
         u"Cliente 15 — Alterado"_s, std::nullopt, u"10/03/2026 14:05 · por Ana"_s},
        {"an order edited with its totals and a reason",
         R"({"acao":"UPDATE","tabela":"pedidos","registroId":8,"motivo":"  ajuste de peso ","usuarioNome":"  ",
             "dadosAntigos":{"total":100},"dadosNovos":{"evento":"edicao_pedido","total":120.5}})",
         u"Pedido 8 foi alterado"_s, std::nullopt,
         u"- · por Usuário não informado · Total: R$ 100,00 → R$ 120,50 · Motivo: ajuste de peso"_s},
        {"the service's own title and description",
         R"({"acao":"UPDATE","tabela":"precos_materiais","titulo":" Preço atualizado ","descricao":" Cobre passou a R$ 5 "})",
         u"Preço atualizado"_s, std::nullopt, u"Cobre passou a R$ 5"_s},
        {"events with a fixed title",
         R"({"registroId":4,"dadosAntigos":{"evento":"marcar_permuta_extrato"}})",
         u"Venda 4 marcada como permuta"_s, std::nullopt, u"- · por Usuário não informado"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One parsed record feeds the three functions, so title, sentence and summary are checked
        // against the same data.
        const QJsonObject r = textsRecord(c.json);
        EXPECT_EQ(AuditRecordTexts::tituloItem(r), c.titulo);
        EXPECT_EQ(AuditRecordTexts::fraseOQueAconteceu(r), c.frase);
        EXPECT_EQ(AuditRecordTexts::resumoItem(r), c.resumo);
    }
}

// Each case pits one source against another. The event beats both type and table: a purchase
// payment stays a purchase even with pag_vendas and "venda". A known type, after trimming, beats
// the table, so " C " is a purchase within pag_vendas. An unknown type leaves the decision to the
// table, and with no hint the order is a purchase.
TEST(AuditRecordTextsTest, TheKindOfOrderFollowsTheEventThenTheTypeThenTheTable) {
    const struct {
        const char *json;
        bool venda;
    } cases[] = {
        {R"({"tabela":"pag_vendas","dadosNovos":{"evento":"pagamento_caixa_compra","tipo":"venda"}})", false},
        {R"({"dadosNovos":{"evento":"recebimento_caixa_venda","tipo":"compra"}})", true},
        {R"({"tabela":"pag_vendas","dadosAntigos":{"tipo":" C "}})", false},
        {R"({"dadosNovos":{"tipo":"s"}})", true},
        {R"({"tabela":"PAG_VENDAS","dadosNovos":{"tipo":"outro"}})", true},
        {R"({"tabela":"pedidos"})", false},
    };
    for (const auto &c : cases) {
        const QJsonObject r = textsRecord(c.json);
        EXPECT_EQ(AuditRecordTexts::ehVendaAuditoria(r, AuditRecordTexts::dadosAntigos(r), AuditRecordTexts::dadosNovos(r)),
                  c.venda)
            << c.json;
    }
}

TEST(AuditRecordTextsTest, MoneyQuantitiesAndDatesReadLooseValues) {
    EXPECT_EQ(AuditRecordTexts::fmtQtdValor(QJsonValue(2.0)), u"2"_s);
    // Small remainders are rounded off: 1.0004 is shown as 1, while 0.125 further down keeps its
    // three decimals.
    EXPECT_EQ(AuditRecordTexts::fmtQtdValor(QJsonValue(1.0004)), u"1"_s);
    // A decimal comma is accepted on input, but quantities are written with a point, unlike money.
    EXPECT_EQ(AuditRecordTexts::fmtQtdValor(QJsonValue(u"3,5"_s)), u"3.5"_s);
    EXPECT_EQ(AuditRecordTexts::fmtQtdValor(QJsonValue(0.125)), u"0.125"_s);
    // Text that is not a number is shown unchanged instead of becoming zero.
    EXPECT_EQ(AuditRecordTexts::fmtQtdValor(QJsonValue(u"muito"_s)), u"muito"_s);
    EXPECT_EQ(AuditRecordTexts::fmtQtd(12.5), u"12.5"_s);

    // Money uses a point for thousands and a comma for the two decimals.
    EXPECT_EQ(AuditRecordTexts::formatarValor(QJsonValue(1234.5)), u"R$ 1.234,50"_s);
    EXPECT_EQ(AuditRecordTexts::formatarValor(QJsonValue(u"10,5"_s)), u"R$ 10,50"_s);
    // A thousands point with a decimal comma: the later separator is the decimal one.
    EXPECT_EQ(AuditRecordTexts::formatarValor(QJsonValue(u"1.234,56"_s)), u"R$ 1.234,56"_s);
    // Qt's number parsing accepts "nan", so this text needs its own handling to keep it from being
    // formatted as an amount.
    EXPECT_EQ(AuditRecordTexts::formatarValor(QJsonValue(u"nan"_s)), u"nan"_s);

    EXPECT_EQ(AuditRecordTexts::formatarDataHora(QJsonValue(u"2026-03-10T09:07:00"_s)), u"10/03/2026 09:07"_s);
    EXPECT_EQ(AuditRecordTexts::formatarDataHora(QJsonValue(u"ontem à tarde"_s)), u"ontem à tarde"_s);
    // A missing key gives Undefined and a JSON null gives Null; both must end as a dash.
    EXPECT_EQ(AuditRecordTexts::formatarDataHora(QJsonValue(QJsonValue::Undefined)), u"-"_s);
    EXPECT_EQ(AuditRecordTexts::formatarDataHora(QJsonValue()), u"-"_s);
    // An epoch far outside the calendar is shown as it came, not thrown.
    EXPECT_EQ(AuditRecordTexts::formatarDataHora(QJsonValue(1e300)), u"1e+300"_s);
}

}  // namespace
