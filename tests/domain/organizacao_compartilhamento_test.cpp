/*
 * Checks the rules for sharing categories of data between the units of an organisation, which work
 * directly on lists of JSON rows. One test finds the level stored for an origin, a destination and
 * a category; another covers the levels offered, their labels and the segment used for consulting
 * a category. The last covers picking and naming units and filtering what is shared with the
 * current unit. The rows helper feeds the lists, and the functions are called without any state
 * between them.
 */
#include "domain/entities/organizacao_compartilhamento.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// A text that is not an array gives an empty list, and an element that is not an object becomes an
// empty row, so the count of rows still matches the array.
QList<QJsonObject> rows(const char *json) {
    QList<QJsonObject> out;
    for (const QJsonValue &v : QJsonDocument::fromJson(QByteArray(json)).array()) {
        out.append(v.toObject());
    }
    return out;
}

}  // namespace

TEST(OrganizacaoCompartilhamentoTest, TheStoredLevelIsTheFirstActiveRowOfThePairAndCategory) {
    // The rows are arranged so that a wrong match changes a result: an inactive row stands before
    // the active one for clientes, and PEDIDOS is active only from 12 to 5, the reverse of the
    // pair asked for.
    const QList<QJsonObject> sharing = rows(R"([
        {"tenant_origem_id": 5, "tenant_destino_id": 12, "categoria": "clientes", "nivel": "consulta", "ativo": false},
        {"tenant_origem_id": "5", "tenant_destino_id": "12", "categoria": "CLIENTES", "nivel": "consulta", "ativo": true},
        {"tenant_origem_id": 5, "tenant_destino_id": 12, "categoria": "PIX", "nivel": "CONSULTA", "ativo": false},
        {"tenant_origem_id": 5, "tenant_destino_id": 12, "categoria": "MATERIAIS", "nivel": "CONSULTA", "ativo": true},
        {"tenant_origem_id": 5, "tenant_destino_id": 12, "categoria": "ESTOQUE", "ativo": true},
        {"tenant_origem_id": 12, "tenant_destino_id": 5, "categoria": "PEDIDOS", "nivel": "CONSULTA", "ativo": true},
        {"tenant_origem_id": 5, "tenant_destino_id": 12, "categoria": "PEDIDOS", "nivel": "CONSULTA", "ativo": "true"}
    ])");
    const struct {
        const char *categoria;
        // Either id may be unset, as when no unit has been chosen; the level is then NENHUM,
        // whatever the rows say.
        std::optional<qint64> origem;
        std::optional<qint64> destino;
        const char *nivel;
    } cases[] = {
        {"CLIENTES", 5, 12, "CONSULTA"},       // ids as text match, the inactive row is passed over
        {"PIX", 5, 12, "NENHUM"},              // only an inactive row
        {"MATERIAIS", 5, 12, "CONSULTA"},      // a level the category does not offer: no radio selected
        {"ESTOQUE", 5, 12, "NENHUM"},          // active without a level
        {"PEDIDOS", 5, 12, "NENHUM"},          // the other direction only, and "true" as text
        {"CLIENTES", std::nullopt, 12, "NENHUM"},
        {"CLIENTES", 5, std::nullopt, "NENHUM"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.categoria);
        // The level comes back in upper case even when stored as "consulta", so it can be compared
        // directly with the entries of niveisPara.
        EXPECT_EQ(compartilhamento::nivelAtual(sharing, QString::fromLatin1(c.categoria), c.origem, c.destino),
                  QString::fromLatin1(c.nivel));
    }
    // Confirms what the MATERIAIS case above rests on: nivelAtual returns the stored level without
    // checking that the category offers it.
    EXPECT_FALSE(compartilhamento::niveisPara(u"MATERIAIS"_s).contains(u"CONSULTA"_s));
}

TEST(OrganizacaoCompartilhamentoTest, LevelsLabelsAndConsultationSegments) {
    // The order of the list is part of the check: no sharing comes first, then the levels from
    // less to more. MATERIAIS splits consultation by whether prices are shown, PIX has a single
    // level.
    EXPECT_EQ(compartilhamento::niveisPara(u"MATERIAIS"_s),
              (QStringList{u"NENHUM"_s, u"CONSULTA_SEM_PRECO"_s, u"CONSULTA_COM_PRECO"_s}));
    EXPECT_EQ(compartilhamento::niveisPara(u"PIX"_s), (QStringList{u"NENHUM"_s, u"CONSULTA"_s}));
    EXPECT_EQ(compartilhamento::nivelLabel(u"consulta"_s), u"Somente visualizar"_s);
    EXPECT_EQ(compartilhamento::nivelLabel(u"CONSULTA_SEM_PRECO"_s), u"Compartilhar sem preços"_s);
    EXPECT_EQ(compartilhamento::nivelLabel(u"CONSULTA_COM_PRECO"_s), u"Compartilhar com preços"_s);
    // An unknown level is labelled as not shared, so it never looks like a grant.
    EXPECT_EQ(compartilhamento::nivelLabel(u"OUTRO"_s), u"Não compartilhar"_s);
    EXPECT_EQ(compartilhamento::consultaSegmento(u"ESTOQUE"_s), u"estoque"_s);
    EXPECT_EQ(compartilhamento::consultaSegmento(u"pix"_s), u"pix"_s);
    // A category without a consultation segment and an unknown category give the same empty
    // result, which the caller has to check before using the segment.
    EXPECT_EQ(compartilhamento::consultaSegmento(u"FINANCEIRO"_s), std::nullopt);
    EXPECT_EQ(compartilhamento::consultaSegmento(u"OUTRA"_s), std::nullopt);
}

TEST(OrganizacaoCompartilhamentoTest, UnitsDefaultsNamesAndWhatIsSharedWithThisUnit) {
    const QList<QJsonObject> unidades = rows(R"([
        {"tenant_id": 12, "nome_unidade": "Filial Norte", "tipo_unidade": "filial"},
        {"tenant_id": "5", "nome_unidade": "Matriz", "tipo_unidade": "MATRIZ"},
        {"tenant_id": 14, "tipo_unidade": "FILIAL"}
    ])");
    // The first match in list order wins, so 12 is taken and not 14, and the type is compared
    // without regard to case.
    EXPECT_EQ(compartilhamento::primeiraUnidadeDoTipo(unidades, u"FILIAL"_s), 12);
    // The id was stored as the text "5" and is still returned as a number.
    EXPECT_EQ(compartilhamento::primeiraUnidadeDoTipo(unidades, u"MATRIZ"_s), 5);
    EXPECT_EQ(compartilhamento::primeiraUnidadeDoTipo(rows(R"([{"tenant_id": 3, "tipo_unidade": "FILIAL"}])"),
                                                      u"MATRIZ"_s),
              std::nullopt);
    EXPECT_EQ(compartilhamento::nomeUnidade(unidades, 5), u"Matriz"_s);
    // A unit listed without a name and a unit not in the list at all both fall back to the number.
    EXPECT_EQ(compartilhamento::nomeUnidade(unidades, 14), u"Tenant 14"_s);
    EXPECT_EQ(compartilhamento::nomeUnidade(unidades, 99), u"Tenant 99"_s);

    // Rows whose level is missing, blank or "nenhum" in any case are dropped. The ativo flag plays
    // no part here, unlike in nivelAtual: the MATERIAIS row stays although it is false.
    const QList<QJsonObject> shared = compartilhamento::compartilhadosComigo(rows(R"([
        {"categoria": "PIX", "nivel": " nenhum "},
        {"categoria": "ESTOQUE", "nivel": ""},
        {"categoria": "CLIENTES"},
        {"categoria": "MATERIAIS", "nivel": "consulta_com_preco", "ativo": false}
    ])"));
    // Asserted first, because first() needs a list that is not empty.
    ASSERT_EQ(shared.size(), 1);
    EXPECT_EQ(shared.first().value(u"categoria"_s).toString(), u"MATERIAIS"_s);
}
