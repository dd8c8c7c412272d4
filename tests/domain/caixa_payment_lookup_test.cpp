#include "core/errors/json_type_error.h"
#include "domain/entities/caixa_payment_lookup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;

namespace {

CaixaPaymentLookup lookupOf(const char *json) {
    return CaixaPaymentLookup::fromJson(QJsonDocument::fromJson(QByteArray(json)).object());
}

}  // namespace

TEST(CaixaPaymentLookupTest, ReadsTheServicesSpellings) {
    const CaixaPaymentLookup p = lookupOf(R"({
        "kind": "Compra", "modo_restrito": true, "tabela_precos_nome": "Varejo", "tabelaPrecosFonte": "cliente",
        "pagamento_usa_fotografia": true, "cliente_id": "57", "paymentId": 12, "number": 88, "name": " Ana ",
        "valorFinal": 80, "valorDesconto": "2,5", "motivoDesconto": "antigo", "valorRecebido": 10,
        "paymentMethod": "pix", "status": "pendente", "dueDate": "2026-03-09",
        "paymentParts": [{"method": "pix", "value": 30}, {"method": "", "value": 10},
                         {"method": "dinheiro", "value": 0}, "x"],
        "clientAccount": {"saldo": 5}, "orderPaymentInfo": "x",
        "codigo": "AB12C", "paidByName": "Caio", "primeiro_nome": "Caio", "ultimo_nome": "Souza"})");
    EXPECT_TRUE(p.isPurchase());
    EXPECT_TRUE(p.modoRestrito);
    EXPECT_EQ(p.tabelaPrecosNome, "Varejo");
    EXPECT_EQ(p.tabelaPrecosFonte, "cliente");
    EXPECT_TRUE(p.pagamentoUsaFotografia);
    EXPECT_EQ(p.clienteId, std::optional<qint64>(57));
    EXPECT_DOUBLE_EQ(p.paymentId, 12);
    EXPECT_EQ(p.number, "88");
    EXPECT_EQ(p.name, "Ana");
    // Only valorFinal: value follows it, the original value has none.
    EXPECT_DOUBLE_EQ(p.value, 80);
    EXPECT_DOUBLE_EQ(p.valorFinal, 80);
    EXPECT_DOUBLE_EQ(p.valorOriginal, 0);
    EXPECT_DOUBLE_EQ(p.valorDesconto, 2.5);
    EXPECT_EQ(p.paymentParts, (QList<CaixaPaymentPart>{{"pix", 30}}));
    EXPECT_EQ(p.clientAccount, std::optional<QJsonObject>(QJsonObject{{"saldo", 5}}));
    EXPECT_EQ(p.orderPaymentInfo, std::nullopt);
    EXPECT_EQ(p.authCode, "AB12C");
    EXPECT_EQ(p.confirmedBy, "Caio");
    EXPECT_EQ(p.confirmedByFirstName, "Caio");
    EXPECT_EQ(p.confirmedByLastName, "Souza");
    EXPECT_FALSE(p.alreadyPaid);

    const QJsonObject record = p.toJson();
    EXPECT_EQ(record.value("clienteId"), 57);
    EXPECT_EQ(record.value("cliente_id"), 57);
    EXPECT_EQ(record.value("orderPaymentInfo"), QJsonValue(QJsonValue::Null));

    // Only value: all three values follow it.
    const CaixaPaymentLookup sale = lookupOf(R"({"kind": "venda", "value": 50, "blocked": true, "clienteId": 0})");
    EXPECT_FALSE(sale.isPurchase());
    EXPECT_DOUBLE_EQ(sale.value, 50);
    EXPECT_DOUBLE_EQ(sale.valorOriginal, 50);
    EXPECT_DOUBLE_EQ(sale.valorFinal, 50);
    EXPECT_TRUE(sale.blocked);
    EXPECT_TRUE(sale.alreadyPaid) << "a blocked payment reads as already paid";
    EXPECT_EQ(sale.clienteId, std::nullopt);
    EXPECT_FALSE(sale.toJson().contains("cliente_id"));
    EXPECT_EQ(lookupOf(R"({"valorOriginalTotal": 90, "valorOriginal": 70, "value": 50})").valorOriginal, 90);
    EXPECT_EQ(lookupOf(R"({"clientId": 9.7})").clienteId, std::optional<qint64>(9));
    EXPECT_EQ(lookupOf(R"({"clienteId": "9a"})").clienteId, std::nullopt);
}

TEST(CaixaPaymentLookupTest, ItemsCarryTheirPrices) {
    const CaixaPaymentLookup p = lookupOf(R"({"items": [
        {"id": 37.9, "material_id": null, "material": "Cobre", "quantity": "10,5", "unitPrice": 4.2, "total": 44.1,
         "saleUnitPrice": 6, "custoMedio": 9, "custo_medio": 3, "tipoDesconto": "", "preco_tabela": 4.5,
         "preco_diverge": true},
        {"material_id": 2, "pesoBruto": 12, "descontoPeso": "0,5", "tipoDesconto": "kg", "precoVigente": 5,
         "precoTabela": 1, "precoInserido": 4.8, "unitPrice": 4.2},
        7]})");
    ASSERT_EQ(p.items.size(), 2);
    const CaixaPaymentItem &first = p.items[0];
    EXPECT_EQ(first.id, std::optional<qint64>(37));
    EXPECT_EQ(first.materialId, std::nullopt);
    EXPECT_DOUBLE_EQ(first.quantity, 10.5);
    EXPECT_DOUBLE_EQ(first.custoMedio, 3) << "only the snake-case key";
    EXPECT_EQ(first.tipoDesconto, std::nullopt);
    EXPECT_EQ(first.pesoBruto, std::nullopt) << "absent is none, not 0";
    EXPECT_DOUBLE_EQ(first.precoTabela, 4.5);
    EXPECT_DOUBLE_EQ(first.precoVigente(), 4.5);
    EXPECT_DOUBLE_EQ(first.precoInserido, 4.2) << "the entered price falls back on the unit price";
    EXPECT_TRUE(first.precoDiverge);
    const CaixaPaymentItem &second = p.items[1];
    EXPECT_EQ(second.id, std::nullopt);
    EXPECT_EQ(second.materialId, std::optional<qint64>(2));
    EXPECT_EQ(second.pesoBruto, std::optional<double>(12));
    EXPECT_EQ(second.descontoPeso, std::optional<double>(0.5));
    EXPECT_EQ(second.tipoDesconto, std::optional<QString>("kg"));
    EXPECT_DOUBLE_EQ(second.precoTabela, 5);
    EXPECT_DOUBLE_EQ(second.precoInserido, 4.8);
    EXPECT_TRUE(p.precosDivergemTabela) << "an item's divergence marks the payment";

    const QJsonObject record = first.toJson();
    EXPECT_EQ(record.value("precoTabela"), 4.5);
    EXPECT_EQ(record.value("precoVigente"), 4.5);
    EXPECT_EQ(record.value("pesoBruto"), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(lookupOf(R"({"items": {"id": 1}})").items.size(), 0);
    EXPECT_FALSE(lookupOf(R"({"items": [{"id": 1}]})").precosDivergemTabela);
}

TEST(CaixaPaymentLookupTest, RefusesMalformedShapes) {
    for (const char *json : {R"({"paymentParts": {"method": "pix"}})", R"({"paymentParts": "pix"})",
                             R"({"items": [{"id": "7"}]})", R"({"items": [{"material_id": true}]})"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(lookupOf(json), JsonTypeError);
    }
    EXPECT_NO_THROW(lookupOf(R"({"paymentParts": null, "items": [{"id": null, "material_id": 3}]})"));
}
