/*
 * Checks the built-in expense categories and two filters over category records from the service.
 * The first test pins the list itself and the record used to create an entry. The second gives the
 * missing-names filter records made from that same list, altered one name at a time, and expects
 * just the altered name back. The third runs a table of records through the active filter and
 * compares ids, order and the untouched fields.
 */
#include "presentation/features/supplies/state/despesas_categorias_predefinidas.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// Turns the entries into plain names in the same order, so a whole result can be compared with one
// list.
QStringList nomesDasPredefinidas(const QList<CategoriaDespesaPredefinida> &categorias) {
    QStringList nomes;
    for (const CategoriaDespesaPredefinida &categoria : categorias) {
        nomes.append(QString::fromUtf8(categoria.nome));
    }
    return nomes;
}

// Builds one record for each predefined category, with ids counting from 1 in list order. The
// callback decides which fields a record has.
QList<QJsonObject> todasAsPredefinidasComo(const std::function<QJsonObject(int, const QString &)> &registro) {
    QList<QJsonObject> categorias;
    int id = 1;
    for (const CategoriaDespesaPredefinida &categoria : kCategoriasDespesaPredefinidas) {
        categorias.append(registro(id++, QString::fromUtf8(categoria.nome)));
    }
    return categorias;
}

}  // namespace

TEST(DespesasCategoriasPredefinidasTest, TheListAndItsCreateRecord) {
    // Fatal on purpose: the fixed positions 4 and 11 used below need the full list.
    ASSERT_EQ(kCategoriasDespesaPredefinidas.size(), 13U);
    EXPECT_EQ(QString::fromUtf8(kCategoriasDespesaPredefinidas.front().nome), u"Despesas Administrativas"_s);
    EXPECT_EQ(QString::fromUtf8(kCategoriasDespesaPredefinidas[4].nome), u"Despesas com Estrutura / Instalacoes"_s);
    // The last one is the packaging category, the only name with an accent.
    const CategoriaDespesaPredefinida &embalagens = kCategoriasDespesaPredefinidas.back();
    EXPECT_EQ(QString::fromUtf8(embalagens.nome), u"Embalagens e Logística"_s);
    EXPECT_TRUE(isCategoriaEmbalagensLogistica(QString::fromUtf8(embalagens.nome)));
    EXPECT_EQ(QString::fromUtf8(embalagens.descricao),
              u"Paletes, big bags, stretch e materiais de acondicionamento/logística"_s);

    const QJsonObject registro = registroCategoriaDespesaPredefinida(kCategoriasDespesaPredefinidas[11]);
    EXPECT_EQ(registro, (QJsonObject{{"nome", "Tecnologia"},
                                     {"descricao", "Custos de tecnologia e infraestrutura TI"},
                                     {"ativo", 1}}));
    // QJsonValue reports numbers as double, so this pins the flag as the number 1 and not as true.
    EXPECT_TRUE(registro.value("ativo"_L1).isDouble());
}

TEST(DespesasCategoriasPredefinidasTest, MissingNamesAreFoundByTheExactTrimmedName) {
    // Every name present, in another order and some inactive: none missing.
    QList<QJsonObject> todas = todasAsPredefinidasComo([](int id, const QString &nome) {
        // Even ids are inactive, which makes 6 of the 13. They still count as present, so an
        // inactive category is not offered for creation again.
        return QJsonObject{{"id", id}, {"nome", nome}, {"ativo", id % 2 == 0 ? QJsonValue(false) : QJsonValue(1)}};
    });
    std::reverse(todas.begin(), todas.end());
    EXPECT_TRUE(categoriasDespesaPredefinidasFaltantes(todas).isEmpty());

    // With no records at all the whole list is missing, in its own order.
    EXPECT_EQ(nomesDasPredefinidas(categoriasDespesaPredefinidasFaltantes({})).size(), 13);
    EXPECT_EQ(nomesDasPredefinidas(categoriasDespesaPredefinidasFaltantes({})).first(), u"Despesas Administrativas"_s);

    struct Case {
        QJsonValue nomeDaTecnologia;  // the stored spelling in place of "Tecnologia"
        bool falta;
    };
    // Only blanks around the name are forgiven. A different case or accent makes it another name,
    // and an empty, null or numeric name matches nothing.
    const Case cases[] = {
        {u"Tecnologia"_s, false},
        {u"  Tecnologia\t"_s, false},
        {u"tecnologia"_s, true},
        {u"TECNOLOGIA"_s, true},
        {u"Tecnológia"_s, true},
        {u""_s, true},
        {QJsonValue::Null, true},
        {QJsonValue(12), true},
    };
    for (const Case &c : cases) {
        QList<QJsonObject> categorias;
        for (const QJsonObject &categoria : todas) {
            if (categoria.value("nome"_L1).toString() == u"Tecnologia"_s) {
                // Changes a copy, so each case starts again from the full set and differs from it
                // in one name only.
                QJsonObject trocada = categoria;
                trocada.insert(u"nome"_s, c.nomeDaTecnologia);
                categorias.append(trocada);
            } else {
                categorias.append(categoria);
            }
        }
        const QStringList faltantes = nomesDasPredefinidas(categoriasDespesaPredefinidasFaltantes(categorias));
        // Exactly one name or none: the other twelve must not be reported because of the altered
        // record.
        EXPECT_EQ(faltantes, c.falta ? QStringList{u"Tecnologia"_s} : QStringList{})
            << c.nomeDaTecnologia.toVariant().toString().toStdString();
    }

    // Another spelling of the accented name does not count either.
    QList<QJsonObject> semAcento = todas;
    // Works on a separate list; the non-const loop detaches it, so the full set keeps its accented
    // name.
    for (QJsonObject &categoria : semAcento) {
        if (categoria.value("nome"_L1).toString() == u"Embalagens e Logística"_s) {
            categoria.insert(u"nome"_s, u"Embalagens e Logistica"_s);
        }
    }
    EXPECT_EQ(nomesDasPredefinidas(categoriasDespesaPredefinidasFaltantes(semAcento)),
              QStringList{u"Embalagens e Logística"_s});
}

TEST(DespesasCategoriasPredefinidasTest, ActiveCategoriesKeepTheServiceOrderWithIntegerIds) {
    struct Case {
        QJsonObject categoria;
        std::optional<qint64> id;  // none: left out
    };
    // A record is left out as inactive only for false, the number 0 or the text "false" in any
    // case; a missing or null flag and even the text "0" keep it. The id must be a whole number
    // above zero or text that holds one, so " 13 " gives 13 while 0, -4, 4.5 and "abc" drop the
    // record.
    const Case cases[] = {
        {{{"id", 1}, {"nome", "a"}, {"ativo", true}}, 1},
        {{{"id", 2}, {"nome", "b"}}, 2},  // ativo missing
        {{{"id", 3}, {"ativo", QJsonValue::Null}}, 3},
        {{{"id", 4}, {"ativo", "0"}}, 4},
        {{{"id", 5}, {"ativo", 1}}, 5},
        {{{"id", 6}, {"ativo", "sim"}}, 6},
        {{{"id", 7}, {"ativo", false}}, std::nullopt},
        {{{"id", 8}, {"ativo", 0}}, std::nullopt},
        {{{"id", 9}, {"ativo", 0.0}}, std::nullopt},
        {{{"id", 10}, {"ativo", "FALSE"}}, std::nullopt},
        {{{"id", 11}, {"ativo", "False"}}, std::nullopt},
        {{{"id", "12"}, {"nome", "texto"}}, 12},
        {{{"id", " 13 "}}, 13},
        {{{"id", 0}}, std::nullopt},
        {{{"id", -4}}, std::nullopt},
        {{{"id", "-4"}}, std::nullopt},
        {{{"id", "abc"}}, std::nullopt},
        {{{"id", 4.5}}, std::nullopt},
        {{{"id", QJsonValue::Null}}, std::nullopt},
        {{{"nome", "sem id"}}, std::nullopt},
    };
    QList<QJsonObject> categorias;
    QList<qint64> esperados;
    // The expected ids are collected in table order, so the comparison below checks the order as
    // well as the selection.
    for (const Case &c : cases) {
        categorias.append(c.categoria);
        if (c.id) {
            esperados.append(*c.id);
        }
    }
    const QList<QJsonObject> ativas = categoriasSuprimentoAtivasComId(categorias);
    QList<qint64> ids;
    for (const QJsonObject &ativa : ativas) {
        // Shows that an id sent as text, such as "12", comes out as a number.
        EXPECT_TRUE(ativa.value("id"_L1).isDouble()) << ativa.value("id"_L1).toVariant().toString().toStdString();
        ids.append(ativa.value("id"_L1).toInteger());
    }
    EXPECT_EQ(ids, esperados);
    // The rest of the record is the service's, untouched.
    ASSERT_GE(ativas.size(), 7);
    // Ids 1 to 6 take positions 0 to 5, so the record with id "12" is at 6. Only its id was
    // converted.
    EXPECT_EQ(ativas[6], (QJsonObject{{"id", 12}, {"nome", "texto"}}));
    // Position 3 is the record with id 4, whose flag stays the text it was sent as.
    EXPECT_EQ(ativas[3].value("ativo"_L1), QJsonValue(u"0"_s));
}
