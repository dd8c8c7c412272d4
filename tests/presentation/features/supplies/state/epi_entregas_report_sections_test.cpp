// The delivery report's sections from the withdrawals the history lists, read
// from JSON text so numbers keep the form the service wrote them in.
#include "presentation/features/supplies/state/epi_entregas_report_sections.h"

#include "pinned_time_zone.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace qv {
namespace {
namespace epi_sections_test {

// A syntax error is reported but does not stop the test: the document is then empty and so is the
// returned list. An element that is not an object would become an empty record.
QList<QJsonObject> retiradas(const char *json) {
    QJsonParseError error{};
    const QJsonArray array = QJsonDocument::fromJson(QByteArray(json), &error).array();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    QList<QJsonObject> out;
    for (const QJsonValue &value : array) {
        out.append(value.toObject());
    }
    return out;
}

// Keeps the order of the sections, which is itself under test.
QStringList nomes(const QList<EpiEntregaColaboradorSecao> &secoes) {
    QStringList out;
    for (const EpiEntregaColaboradorSecao &secao : secoes) {
        out.append(secao.nome);
    }
    return out;
}

TEST(EpiEntregasReportSectionsTest, OnlyDeliveriesToAnEmployeeCount) {
    // The origin must match exactly. Small letters, a leading blank, a shortened form, null and a
    // missing field are all refused, though each row has a recipient and an item.
    const auto lista = retiradas(R"([
        {"origem": "CONSUMO", "funcionario_nome": "Ana", "item_nome": "Luva"},
        {"origem": "epi_funcionario", "funcionario_nome": "Ana", "item_nome": "Luva"},
        {"origem": " EPI_FUNCIONARIO", "funcionario_nome": "Ana", "item_nome": "Luva"},
        {"origem": "EPI", "funcionario_nome": "Ana", "item_nome": "Luva"},
        {"origem": null, "funcionario_nome": "Ana", "item_nome": "Luva"},
        {"funcionario_nome": "Ana", "item_nome": "Luva"},
        {"origem": "AJUSTE", "funcionario_nome": "Ana", "item_nome": "Luva"}
    ])");
    // Each row is tested alone first, so a failure names the record that was wrongly accepted; the
    // empty section list would not.
    for (const QJsonObject &retirada : lista) {
        EXPECT_FALSE(isEntregaEpi(retirada)) << QJsonDocument(retirada).toJson().toStdString();
    }
    EXPECT_TRUE(epiEntregasReportSecoes(lista).isEmpty());
    // The counterpart: the exact origin is enough, even without a recipient or an item.
    EXPECT_TRUE(isEntregaEpi(QJsonObject{{"origem", "EPI_FUNCIONARIO"}}));
}

// Blanks around a name do not split a group, so " Bruno " and "Bruno" share one. Without a usable
// name the login stands in, as for carlos, and without either the delivery goes under "Não
// identificado".
TEST(EpiEntregasReportSectionsTest, GroupedByRecipientSortedByCharacterCodeWithTheFirstBadge) {
    const auto lista = retiradas(R"([
        {"origem": "EPI_FUNCIONARIO", "funcionario_nome": "ana", "item_nome": "Luva 1", "matricula_ponto": 7},
        {"origem": "EPI_FUNCIONARIO", "funcionario_nome": " Bruno ", "item_nome": "Bota 1"},
        {"origem": "CONSUMO", "funcionario_nome": "Bruno", "item_nome": "Papel", "cracha": "999"},
        {"origem": "EPI_FUNCIONARIO", "usuario_login": "carlos", "item_nome": "Capacete"},
        {"origem": "EPI_FUNCIONARIO", "funcionario_nome": "Bruno", "item_nome": "Bota 2", "cracha": "123"},
        {"origem": "EPI_FUNCIONARIO", "funcionario_nome": "   ", "usuario_login": null, "item_nome": "Máscara"},
        {"origem": "EPI_FUNCIONARIO", "funcionario_nome": "Bruno", "item_nome": "Bota 3", "cracha": "456"},
        {"origem": "EPI_FUNCIONARIO", "funcionario_nome": "Álvaro", "item_nome": "Protetor"},
        {"origem": "EPI_FUNCIONARIO", "funcionario_nome": "ana", "item_nome": "Luva 2", "matricula_ponto": "8"}
    ])");
    const QList<EpiEntregaColaboradorSecao> secoes = epiEntregasReportSecoes(lista);
    // Capitals before small letters, accented letters after both; no locale.
    EXPECT_EQ(nomes(secoes), (QStringList{u"Bruno"_s, u"Não identificado"_s, u"ana"_s, u"carlos"_s, u"Álvaro"_s}));
    ASSERT_EQ(secoes.size(), 5);

    // Bruno's first delivery has no badge: the first one that has wins; the
    // consumption beside it lends nothing.
    EXPECT_EQ(secoes[0].cracha, u"123"_s);
    // Three and not four: the consumption is left out, and the deliveries keep the order in which
    // they were listed.
    ASSERT_EQ(secoes[0].itens.size(), 3);
    EXPECT_EQ(secoes[0].itens[0].item, u"Bota 1"_s);
    EXPECT_EQ(secoes[0].itens[1].item, u"Bota 2"_s);
    EXPECT_EQ(secoes[0].itens[2].item, u"Bota 3"_s);

    // A group without any badge still gets its section, with an empty badge.
    EXPECT_EQ(secoes[1].cracha, QString());
    ASSERT_EQ(secoes[1].itens.size(), 1);
    EXPECT_EQ(secoes[1].itens[0].item, u"Máscara"_s);

    // No "cracha" was sent for ana, so "matricula_ponto" is used. The number 7 becomes text, and
    // the later "8" does not replace it.
    EXPECT_EQ(secoes[2].cracha, u"7"_s);
    ASSERT_EQ(secoes[2].itens.size(), 2);
    EXPECT_EQ(secoes[2].itens[1].item, u"Luva 2"_s);
    EXPECT_EQ(secoes[3].itens.size(), 1);
}

TEST(EpiEntregasReportSectionsTest, ALineKeepsTheQuantityAsSentTheItemFallbackAndTheDate) {
    // Pinned for the whole test, because the timestamp carries no offset and the expected 14:30
    // must not depend on the machine's zone.
    test::PinnedTimeZone zone;
    auto lista = retiradas(R"([
        {"origem": "EPI_FUNCIONARIO", "funcionario_nome": "Ana", "item_nome": "Luva", "quantidade": 2.5,
         "data_movimentacao": "2025-03-05T14:30:00"},
        {"origem": "EPI_FUNCIONARIO", "funcionario_nome": "Ana", "item_nome": "Bota", "quantidade": 2},
        {"origem": "EPI_FUNCIONARIO", "funcionario_nome": "Ana", "item_id": 15, "quantidade": "2,50"},
        {"origem": "EPI_FUNCIONARIO", "funcionario_nome": "Ana", "item_nome": null, "item_id": "16",
         "quantidade": 1.25, "data_movimentacao": "não é data"},
        {"origem": "EPI_FUNCIONARIO", "funcionario_nome": "Ana", "item_nome": "", "quantidade": null},
        {"origem": "EPI_FUNCIONARIO", "funcionario_nome": "Ana", "item_nome": 42}
    ])");
    // A quantity sent as text keeps its form.
    lista.append(QJsonObject{{"origem", "EPI_FUNCIONARIO"}, {"funcionario_nome", "Ana"}, {"item_nome", "Capa"},
                             {"quantidade", "2.0"}});
    const QList<EpiEntregaColaboradorSecao> secoes = epiEntregasReportSecoes(lista);
    // Every row has the same recipient, so all the lines land in one section and can be compared
    // by position.
    ASSERT_EQ(secoes.size(), 1);
    const QList<EpiEntregaItemLinha> &itens = secoes[0].itens;
    ASSERT_EQ(itens.size(), 7);
    struct Case {
        QString item;
        QString quantidade;
        bool comData;
    };
    // In the order of the rows. Without a name the id is shown, so item_id 15 and "16" give "Item
    // #15" and "Item #16"; with neither the item stays empty. A numeric name becomes text. A null
    // or missing quantity shows as "-", while "2,50" and "2.0" are not reformatted.
    const Case cases[] = {
        {u"Luva"_s, u"2.5"_s, true},     {u"Bota"_s, u"2"_s, false}, {u"Item #15"_s, u"2,50"_s, false},
        {u"Item #16"_s, u"1.25"_s, false}, {QString(), u"-"_s, false}, {u"42"_s, u"-"_s, false},
        {u"Capa"_s, u"2.0"_s, false},
    };
    // The size was asserted to be 7, the same as the table, so the index stays within both.
    for (qsizetype i = 0; i < itens.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(itens[i].item, cases[i].item);
        EXPECT_EQ(itens[i].quantidade, cases[i].quantidade);
        // Only the presence of a date matters here: the unreadable one and the missing ones both
        // give none.
        EXPECT_EQ(itens[i].dataHora.has_value(), cases[i].comData);
    }
    // Fatal, because the next check reads the value inside the optional.
    ASSERT_TRUE(itens[0].dataHora);
    EXPECT_EQ(itens[0].dataHora->toString(u"dd/MM/yyyy HH:mm"_s), u"05/03/2025 14:30"_s);
}

}  // namespace epi_sections_test
}  // namespace
}  // namespace qv
