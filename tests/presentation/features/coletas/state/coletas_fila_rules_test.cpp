/*
 * Checks how the entries of a queue are gathered into collections and who may send each one.
 * coletasColetasDaFila() takes the entries in queue order and joins a draft with its finish
 * record; each collection keeps the positions of its entries. coletasDoCliente() and
 * coletasAguardaEscolha() then compare a collection with the company of the login. The tests also
 * cover the mark that tells collections apart and the photo paths of an operation.
 */
#include "presentation/features/coletas/state/coletas_fila_rules.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// Makes an entry of the old form, with neither "chave" nor "codigo_cliente". Each one has the same
// "created_at", so the pairing tests rest on the order in the list and not on the time.
QJsonObject entrada(const QString &id, const QString &status, const QString &cliente, const QString &placa,
                    int caminhao) {
    return QJsonObject{{u"id"_s, id},
                       {u"created_at"_s, u"2026-12-29T08:00:00.000"_s},
                       {u"payload"_s, QJsonObject{{u"status"_s, status},
                                                  {u"cliente_nome"_s, cliente},
                                                  {u"placa"_s, placa},
                                                  {u"caminhao_id"_s, caminhao}}}};
}

// Turns an old entry into one with a key. The entry is taken by value, so the caller's base stays
// as it was. An undefined code leaves "codigo_cliente" out, while a null one is written as null;
// the cases below need both.
QJsonObject comEmpresa(QJsonObject e, const QString &chave, const QJsonValue &codigo) {
    e.insert(u"chave"_s, chave);
    if (!codigo.isUndefined()) {
        e.insert(u"codigo_cliente"_s, codigo);
    }
    return e;
}

// An old finish record goes with the latest old draft before it that is
// still without one, for the same plate and truck, whatever the client.
TEST(ColetasFilaRules, AnOldFinishRecordPairsWithTheLatestDraftOfItsTruckAndPlate) {
    // Entry 4 finds two drafts of ABC1D23 and truck 1, at positions 0 and 2, and takes the later
    // one. Entry 5 has a plate without a draft and stands alone. Five entries therefore give four
    // collections.
    const QList<ColetasColetaNaFila> coletas = coletasColetasDaFila({
        entrada(u"1"_s, u"RASCUNHO"_s, u"Abandonada"_s, u"ABC1D23"_s, 1),
        entrada(u"2"_s, u"RASCUNHO"_s, u"Outro caminhão"_s, u"XYZ9K88"_s, 2),
        entrada(u"3"_s, u"RASCUNHO"_s, u"Cliente Antigo"_s, u"ABC1D23"_s, 1),
        entrada(u"4"_s, u"REGISTRADA"_s, u"Cliente Trocado"_s, u"ABC1D23"_s, 1),
        entrada(u"5"_s, u"REGISTRADA"_s, u"Placa Trocada"_s, u"QWE4R56"_s, 1),
    });
    ASSERT_EQ(coletas.size(), 4);
    EXPECT_EQ(coletas.at(0).posicoes, QList<int>{0});
    EXPECT_EQ(coletas.at(1).posicoes, QList<int>{1});
    // Positions count from zero in the list passed in, the draft first and its finish record after
    // it.
    EXPECT_EQ(coletas.at(2).posicoes, (QList<int>{2, 3}));
    // The finish record's client replaces the draft's "Cliente Antigo".
    EXPECT_EQ(coletas.at(2).operacaoNova().clienteNome, u"Cliente Trocado"_s);
    EXPECT_EQ(coletas.at(2).clienteNome(), u"Cliente Trocado"_s);
    EXPECT_EQ(coletas.at(3).posicoes, QList<int>{4});
    EXPECT_FALSE(coletas.at(3).rascunho);
}

// Who counts a collection and who may send it: its own company sends it;
// one that names none (old, null, empty or blank) waits for a choice of
// whoever logs in; another company's waits for that company.
TEST(ColetasFilaRules, ACollectionThatNamesNoCompanyWaitsForAnyLoginsChoice) {
    // The last three members are the expected answers. A login without a value is one that has no
    // company.
    struct Caso {
        const char *nome;
        QJsonObject entrada;
        std::optional<QString> login;
        bool semEmpresa;
        bool propria;
        bool aguardaEscolha;
    };
    const QJsonObject base = entrada(u"1"_s, u"REGISTRADA"_s, u"Sucata"_s, u"ABC1D23"_s, 1);
    // The keyed entry with a null company belongs to a login that has no company either, while the
    // old form waits for a choice even then. The login " 1005 " matches "1005", so blanks around
    // the code are ignored. A collection of another company is neither the login's own nor waiting
    // for its choice.
    const QList<Caso> casos{
        {"old_form", base, u"1005"_s, true, false, true},
        {"old_form_no_login_company", base, std::nullopt, true, false, true},
        {"null_company", comEmpresa(base, u"k"_s, QJsonValue::Null), u"1005"_s, true, false, true},
        {"no_company_member", comEmpresa(base, u"k"_s, QJsonValue::Undefined), u"1005"_s, true, false, true},
        {"blank_company", comEmpresa(base, u"k"_s, u"  "_s), u"1005"_s, true, false, true},
        {"null_company_no_login_company", comEmpresa(base, u"k"_s, QJsonValue::Null), std::nullopt, true, true,
         false},
        {"own_company", comEmpresa(base, u"k"_s, u"1005"_s), u" 1005 "_s, false, true, false},
        {"another_company", comEmpresa(base, u"k"_s, u"2001"_s), u"1005"_s, false, false, false},
        {"a_company_no_login_company", comEmpresa(base, u"k"_s, u"2001"_s), std::nullopt, false, false, false},
    };
    for (const Caso &c : casos) {
        const QList<ColetasColetaNaFila> coletas = coletasColetasDaFila({c.entrada});
        // Each entry is alone in its queue, so exactly one collection must come out before at(0)
        // is used.
        ASSERT_EQ(coletas.size(), 1) << c.nome;
        EXPECT_EQ(coletas.at(0).semEmpresa(), c.semEmpresa) << c.nome;
        EXPECT_EQ(coletasDoCliente(coletas.at(0), c.login), c.propria) << c.nome;
        EXPECT_EQ(coletasAguardaEscolha(coletas.at(0), c.login), c.aguardaEscolha) << c.nome;
    }
}

// Two entries kept in one millisecond share their id: each collection is
// still told apart when the person picks it.
TEST(ColetasFilaRules, CollectionsKeptInOneMillisecondAreToldApart) {
    const QList<ColetasColetaNaFila> coletas = coletasColetasDaFila({
        entrada(u"1767000000000"_s, u"REGISTRADA"_s, u"Um"_s, u"ABC1D23"_s, 1),
        entrada(u"1767000000000"_s, u"REGISTRADA"_s, u"Dois"_s, u"XYZ9K88"_s, 2),
    });
    ASSERT_EQ(coletas.size(), 2);
    EXPECT_NE(coletas.at(0).marca, coletas.at(1).marca);
    // The first entry alone in a queue gets the same mark as beside its twin, so a pick still
    // holds after the other one has left the queue.
    EXPECT_EQ(coletasColetasDaFila({entrada(u"1767000000000"_s, u"REGISTRADA"_s, u"Um"_s, u"ABC1D23"_s, 1)})
                  .at(0)
                  .marca,
              coletas.at(0).marca);
}

TEST(ColetasFilaRules, ThePhotosACollectionListsByTheirPaths) {
    // The path is taken from either spelling of its key. An image without a path is skipped, and
    // so is a bare string, which is no object.
    const QJsonObject operacao{
        {u"imagens"_s, QJsonArray{QJsonObject{{u"id"_s, 1}, {u"caminho_arquivo"_s, u"/fotos/a.jpg"_s}},
                                  QJsonObject{{u"id"_s, 2}, {u"caminhoArquivo"_s, u"/fotos/b.jpg"_s}},
                                  QJsonObject{{u"id"_s, 3}}, u"/fotos/nao-objeto.jpg"_s}}};
    EXPECT_EQ(coletasFotosDaOperacao(operacao), (QStringList{u"/fotos/a.jpg"_s, u"/fotos/b.jpg"_s}));
    // An operation without "imagens" gives an empty list.
    EXPECT_TRUE(coletasFotosDaOperacao(QJsonObject{{u"id"_s, 20}}).isEmpty());
}

}  // namespace
