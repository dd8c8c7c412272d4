/*
 * Drives the expense wizard as a plain state object: the tests fill fields, call selection and
 * step methods, and read the state back. They mostly start from abertoWizard, which builds a fresh
 * state from one small catalogue and a fixed clock. Refusals come back as values: avancar and
 * adicionarLinha return an optional text that is empty on success, while registroDespesa and
 * registroNovoItem return a variant with either the JSON record or the refusal text. Order matters
 * inside a test, since a call works on what the previous ones left: category or subtype first,
 * then stock, rows and finally the record.
 */
#include "presentation/features/supplies/state/nova_despesa_wizard_state.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;
namespace wz = qv::nova_despesa_wizard;

namespace {

// The day and the date are both expected further down: 15 as the opening diaRecorrencia and
// 2025-03-15 as data_despesa. Changing this value breaks those checks.
const QDateTime kAgoraWizard(QDate(2025, 3, 15), QTime(10, 30), Qt::LocalTime);

// The id is a raw JSON value so that it can be a number or text. An empty subcategorias list
// leaves the key out of the record instead of adding an empty array.
QJsonObject categoriaWizard(QJsonValue id, const QString &nome, QJsonArray subcategorias = {}) {
    QJsonObject record{{"id", id}, {"nome", nome}, {"descricao", nome + u" em geral"_s}};
    if (!subcategorias.isEmpty()) {
        record.insert("subcategorias", subcategorias);
    }
    return record;
}

// Id and flags stay raw JSON values, so a caller can pass the text "6", the unreadable "x", or 1
// in place of true.
QJsonObject subtipoWizard(QJsonValue id, const QString &nome, QJsonValue estoque, QJsonValue mensal) {
    return {{"id", id}, {"nome", nome}, {"controla_estoque", estoque}, {"sugere_recorrente", mensal}};
}

// Categories: 1 Utilidades (with subtypes Internet, mensal, and Energia, not),
// 2 EPI (no subtypes); items 10 and 11 of EPI, 20 of Utilidades.
NovaDespesaWizardState abertoWizard() {
    // Tests pick subtypes by position, 0 Internet, 1 Energia and 2 Material, so the order must
    // stay. Energia has the text id "6", which is expected back as the number 6, and Material is
    // the only one here with the stock flag on.
    const QList<QJsonObject> categorias{
        categoriaWizard(1, u"Utilidades"_s,
                        QJsonArray{subtipoWizard(5, u"Internet"_s, false, true),
                                   subtipoWizard(u"6"_s, u"Energia"_s, false, false),
                                   subtipoWizard(7, u"Material"_s, true, false)}),
        categoriaWizard(2, u"EPI"_s)};
    // Order counts here too, because the first item of the chosen category becomes selected: 20
    // for category 1 although it is listed last, and 10 for category 2 because it comes before 11.
    const QList<QJsonObject> itens{QJsonObject{{"id", 10}, {"nome", "Luva"}, {"categoria_id", 2}},
                                   QJsonObject{{"id", 11}, {"nome", "Bota"}, {"categoria_id", 2}},
                                   QJsonObject{{"id", 20}, {"nome", "Cabo"}, {"categoria_id", 1}}};
    return NovaDespesaWizardState::abrir(categorias, itens, kAgoraWizard);
}

// Unwraps a record that is expected to succeed. A refusal is reported with its text as a non-fatal
// failure and an empty object is returned, so the test runs on and std::get never throws on the
// wrong alternative.
QJsonObject registroOk(const NovaDespesaWizardState &state, const QString &login = u"ana"_s) {
    const auto registro = state.registroDespesa(login);
    if (const QString *erro = std::get_if<QString>(&registro)) {
        ADD_FAILURE() << erro->toStdString();
        return {};
    }
    return std::get<QJsonObject>(registro);
}

}  // namespace

TEST(NovaDespesaWizardStateTest, ValuesAndIdsReadAsTheirTablesSay) {
    struct Caso {
        QString texto;
        std::optional<qint64> centavos;
    };
    // The dot groups thousands and the comma marks decimals, so "1.500" is 150000 centavos and
    // "1.234,56" is 123456. Zero is a readable amount, distinct from the empty optional for blank
    // or non-numeric text; refusing zero is left to the wizard's steps.
    for (const Caso &caso : {Caso{u"12,5"_s, 1250}, Caso{u"abc"_s, std::nullopt}, Caso{u"1.500"_s, 150000},
                             Caso{u"1.234,56"_s, 123456}, Caso{u"0"_s, 0}, Caso{u""_s, std::nullopt}}) {
        EXPECT_EQ(wz::lerCentavos(caso.texto), caso.centavos) << caso.texto.toStdString();
    }
    EXPECT_EQ(wz::lerQuantidade(u"2,5"_s), 2.5);
    EXPECT_EQ(wz::lerQuantidade(u"x"_s), std::nullopt);

    // Text is trimmed before reading, and fractions are cut toward zero: 7.9 gives 7 and -7.9
    // gives -7. Booleans and null give no number, so true never turns into 1.
    EXPECT_EQ(wz::asInt(QJsonValue(u" 7 "_s)), 7);
    EXPECT_EQ(wz::asInt(QJsonValue(7.9)), 7);
    EXPECT_EQ(wz::asInt(QJsonValue(-7.9)), -7);
    EXPECT_EQ(wz::asInt(QJsonValue(u"x"_s)), std::nullopt);
    EXPECT_EQ(wz::asInt(QJsonValue(true)), std::nullopt);
    EXPECT_EQ(wz::asInt(QJsonValue()), std::nullopt);
    // Subtype ids are read more strictly than asInt does: 7.5 is no id at all instead of becoming
    // 7, while the text "8" still reads.
    EXPECT_EQ(wz::idSubtipo(QJsonValue(7.5)), std::nullopt);
    EXPECT_EQ(wz::idSubtipo(QJsonValue(u"8"_s)), 8);

    // The number 1 switches a flag on but the text "1" does not; the text form that counts here is
    // the word, whatever its capitals. Numbers other than 1, such as 2, stay off.
    for (const QJsonValue &ligado : {QJsonValue(true), QJsonValue(1), QJsonValue(u"TRUE"_s)}) {
        EXPECT_TRUE(wz::flagSubtipo(ligado));
    }
    for (const QJsonValue &desligado : {QJsonValue(false), QJsonValue(2), QJsonValue(u"1"_s), QJsonValue()}) {
        EXPECT_FALSE(wz::flagSubtipo(desligado));
    }

    // A whole quantity keeps one decimal place, so 1 reads "1,0" and not "1".
    EXPECT_EQ(wz::textoQuantidade(1), u"1,0"_s);
    EXPECT_EQ(wz::textoQuantidade(2.5), u"2,5"_s);
    EXPECT_EQ(wz::textoQuantidade(0.1), u"0,1"_s);
    // A no-break space, U+00A0, stands between the symbol and the amount; an ordinary space would
    // fail the comparison.
    EXPECT_EQ(wz::textoValor(98000), u"R$\u00A0980,00"_s);
    // Both parts are trimmed first, and the bullet appears only if each still has text. A blank
    // part therefore leaves the other one alone, without a dangling separator.
    EXPECT_EQ(wz::juntarObservacao(u" Internet "_s, u"fibra"_s), u"Internet • fibra"_s);
    EXPECT_EQ(wz::juntarObservacao(u" "_s, u"fibra "_s), u"fibra"_s);
    EXPECT_EQ(wz::juntarObservacao(u""_s, u""_s), u""_s);
}

TEST(NovaDespesaWizardStateTest, InactiveOrIdlessCategoriesAreDroppedAndTextIdsBecomeIntegers) {
    // Only A and B survive. A has no ativo key, which counts as active; C, D and E are switched
    // off by text, number and boolean; F, G and H have a zero, unreadable or absent id.
    const QList<QJsonObject> lidas{
        QJsonObject{{"id", "7"}, {"nome", "A"}},
        QJsonObject{{"id", 8.0}, {"nome", "B"}, {"ativo", 1}},
        QJsonObject{{"id", 9}, {"nome", "C"}, {"ativo", "FALSE"}},
        QJsonObject{{"id", 10}, {"nome", "D"}, {"ativo", 0}},
        QJsonObject{{"id", 11}, {"nome", "E"}, {"ativo", false}},
        QJsonObject{{"id", "0"}, {"nome", "F"}},
        QJsonObject{{"id", "x"}, {"nome", "G"}},
        QJsonObject{{"nome", "H"}},
    };
    const QList<QJsonObject> normalizadas = wz::normalizarCategorias(lidas);
    // Fatal on purpose of the reads below: at(0) and at(1) need both entries to exist.
    ASSERT_EQ(normalizadas.size(), 2);
    EXPECT_EQ(normalizadas.at(0).value("id"), QJsonValue(7));
    // Qt holds JSON numbers under the double type, so this shows that the text "7" was replaced by
    // a number.
    EXPECT_TRUE(normalizadas.at(0).value("id").isDouble());
    EXPECT_EQ(normalizadas.at(1).value("nome").toString(), u"B"_s);
}

TEST(NovaDespesaWizardStateTest, OpeningSelectsTheFirstCategoryWithoutFlagsAndStepsRefuseWhatIsMissing) {
    NovaDespesaWizardState state = abertoWizard();
    EXPECT_EQ(state.categoria, 1);
    EXPECT_EQ(state.item, 20);  // the first item of Utilidades
    EXPECT_FALSE(state.controlaEstoque);
    EXPECT_FALSE(state.recorrente);
    EXPECT_EQ(state.diaRecorrencia, 15);

    EXPECT_EQ(state.avancar(), std::nullopt);
    EXPECT_EQ(state.passo, 1);
    // Category 1 has subtypes and none is chosen yet. A refused step returns its text and leaves
    // passo where it was.
    EXPECT_EQ(state.avancar(), wz::Textos::selecioneSubtipo);
    EXPECT_EQ(state.passo, 1);

    // Internet: monthly, so no stock; the value step refuses 0 and "abc".
    ASSERT_TRUE(state.escolherSubtipo(state.subcategorias().at(0)));
    EXPECT_TRUE(state.recorrente);
    EXPECT_FALSE(state.usaItensEstoque());
    // Nothing had been typed, so the subtype's name fills the description.
    EXPECT_EQ(state.descricao, u"Internet"_s);
    EXPECT_EQ(state.avancar(), std::nullopt);
    // "0" and "-3" are numbers and "abc" is not, yet they share one refusal. Since passo stays at
    // 2, the next value is tried on the same step.
    for (const QString &valor : {u"0"_s, u"abc"_s, u"-3"_s}) {
        state.valor = valor;
        EXPECT_EQ(state.avancar(), wz::Textos::valorMaiorQueZero) << valor.toStdString();
        EXPECT_EQ(state.passo, 2);
    }
    state.valor = u"12,5"_s;
    EXPECT_EQ(state.avancar(), std::nullopt);
    EXPECT_EQ(state.passo, 3);
    // Without stock items the total comes from the typed value: "12,5" is 1250 centavos.
    EXPECT_EQ(state.totalCentavos(), 1250);
    state.voltar();
    state.voltar();
    EXPECT_EQ(state.passo, 1);
    EXPECT_EQ(state.subtipo, 5);  // kept going back

    // A category without subtypes skips the subtype check; no category, no step.
    NovaDespesaWizardState semCategoria = NovaDespesaWizardState::abrir({}, {}, kAgoraWizard);
    EXPECT_EQ(semCategoria.avancar(), wz::Textos::selecioneTipo);
    EXPECT_EQ(semCategoria.passo, 0);
}

TEST(NovaDespesaWizardStateTest, SubtypeFlagsAndTheSuggestedDescription) {
    NovaDespesaWizardState state = abertoWizard();
    const QList<QJsonObject> subtipos = state.subcategorias();
    // Stock and monthly together: monthly wins.
    ASSERT_TRUE(state.escolherSubtipo(subtipoWizard(9, u"Software"_s, true, 1)));
    EXPECT_TRUE(state.recorrente);
    EXPECT_FALSE(state.controlaEstoque);

    // An untouched suggestion follows the subtype; a typed description stays.
    ASSERT_TRUE(state.escolherSubtipo(subtipos.at(1)));
    EXPECT_EQ(state.descricao, u"Energia"_s);
    EXPECT_EQ(state.subtipo, 6);
    // From here descricao differs from the suggested "Energia", so choosing Internet next must not
    // overwrite it.
    state.descricao = u"Conta da sede"_s;
    ASSERT_TRUE(state.escolherSubtipo(subtipos.at(0)));
    EXPECT_EQ(state.descricao, u"Conta da sede"_s);

    // Stock without recurrence: the rows stay, the category's first item is selected.
    ASSERT_TRUE(state.escolherSubtipo(subtipos.at(2)));
    EXPECT_TRUE(state.usaItensEstoque());
    // Appended directly, without the checks of adicionarLinha, to have a row that switching
    // recurrence on can remove.
    state.linhas.append(NovaDespesaLinha{.itemId = 20, .valorUnitarioCentavos = 100});
    // Switching recurrence on turns stock off and empties the rows.
    state.setRecorrente(true);
    EXPECT_FALSE(state.controlaEstoque);
    EXPECT_TRUE(state.linhas.isEmpty());
    state.setControlaEstoque(true);
    EXPECT_FALSE(state.controlaEstoque);  // disabled while recurring

    // An unreadable id returns false and changes nothing: the selection is still Material, id 7,
    // from the earlier call.
    EXPECT_FALSE(state.escolherSubtipo(subtipoWizard(u"x"_s, u"Sem id"_s, true, false)));
    EXPECT_EQ(state.subtipo, 7);
}

TEST(NovaDespesaWizardStateTest, RowsAreRefusedWithoutPositiveValuesAndTotalInCentavos) {
    NovaDespesaWizardState state = abertoWizard();
    // The category comes first because it sets the selected item, and variations are accepted only
    // for that item.
    state.escolherCategoria(2);
    state.setControlaEstoque(true);
    ASSERT_EQ(state.item, 10);
    // The answer carries the item id it belongs to. It matches the selected item 10, so the list
    // is taken and its first entry, 3, is selected.
    state.aplicarVariacoes(10, {QJsonObject{{"id", 3}, {"descricao", "G"}}, QJsonObject{{"id", 4}, {"descricao", "M"}}});
    EXPECT_EQ(state.variacao, 3);

    struct Caso {
        QString quantidade;
        QString preco;
    };
    // Each pair has exactly one bad field, so quantity and price are both shown to be checked.
    // Zero, negative and unreadable input give the same text and add no row.
    for (const Caso &caso : {Caso{u"0"_s, u"10"_s}, Caso{u"1"_s, u"0"_s}, Caso{u"abc"_s, u"10"_s},
                             Caso{u"1"_s, u"x"_s}, Caso{u"-1"_s, u"10"_s}}) {
        state.quantidade = caso.quantidade;
        state.valorUnitario = caso.preco;
        EXPECT_EQ(state.adicionarLinha(), wz::Textos::linhaInvalida)
            << caso.quantidade.toStdString() << " " << caso.preco.toStdString();
    }
    EXPECT_TRUE(state.linhas.isEmpty());

    state.quantidade = u"2,5"_s;
    state.valorUnitario = u"10"_s;
    EXPECT_EQ(state.adicionarLinha(), std::nullopt);
    // A successful add puts the inputs back to "1" and "0". The zero price means a second add
    // without typing would be refused.
    EXPECT_EQ(state.quantidade, u"1"_s);
    EXPECT_EQ(state.valorUnitario, u"0"_s);
    ASSERT_EQ(state.linhas.size(), 1);
    // 2.5 units at 1000 centavos each make 2500.
    EXPECT_EQ(state.linhas.at(0).totalCentavos(), 2500);
    EXPECT_EQ(state.tituloLinha(state.linhas.at(0)), u"Luva — G"_s);

    // The same item again is its own row; a third of a real rounds per row.
    state.quantidade = u"1"_s;
    state.valorUnitario = u"0,33"_s;
    state.variacao.reset();
    EXPECT_EQ(state.adicionarLinha(), std::nullopt);
    EXPECT_EQ(state.tituloLinha(state.linhas.at(1)), u"Luva"_s);
    // The second row is 1 × 33 centavos, so the rows add up to 2500 + 33 = 2533; removing the
    // first leaves 33.
    EXPECT_EQ(state.totalLinhasCentavos(), 2533);
    state.removerLinha(0);
    EXPECT_EQ(state.totalLinhasCentavos(), 33);

    // An answer for an item no longer selected is dropped.
    state.item = 11;
    state.variacoes.clear();
    state.aplicarVariacoes(10, {QJsonObject{{"id", 99}}});
    EXPECT_TRUE(state.variacoes.isEmpty());
}

TEST(NovaDespesaWizardStateTest, TheRecordSentCarriesOnlyWhatWasGiven) {
    // A one-off value without supplier, description or note.
    NovaDespesaWizardState state = abertoWizard();
    state.escolherCategoria(2);
    state.valor = u"12,5"_s;
    QJsonObject sent = registroOk(state, QString());
    // The whole object is compared, so an unexpected extra key fails as well. The amount is sent
    // in reais, 12.5 and not 1250, and an empty login becomes "unknown".
    EXPECT_EQ(sent, (QJsonObject{{"data_despesa", "2025-03-15"},
                                 {"valor_total", 12.5},
                                 {"usuario_login", "unknown"},
                                 {"categoria_id", 2},
                                 {"controla_estoque", false},
                                 {"recorrente", false}}));

    // Monthly, with subtype, supplier, description and note.
    state = abertoWizard();
    state.escolherSubtipo(state.subcategorias().at(0));
    state.diaRecorrencia = 5;
    state.valor = u"99,90"_s;
    state.fornecedor = u"  Vivo "_s;
    state.nota = u"fibra"_s;
    sent = registroOk(state);
    // The suggested description and the note are joined here; nothing was typed into descricao.
    EXPECT_EQ(sent.value("observacao"), QJsonValue(u"Internet • fibra"_s));
    EXPECT_EQ(sent.value("fornecedor"), QJsonValue(u"Vivo"_s));
    EXPECT_EQ(sent.value("recorrente"), QJsonValue(true));
    EXPECT_EQ(sent.value("dia_recorrencia"), QJsonValue(5));
    EXPECT_EQ(sent.value("subcategoria_id"), QJsonValue(5));
    EXPECT_EQ(sent.value("data_despesa"), QJsonValue(u"2025-03-15"_s));
    EXPECT_FALSE(sent.contains("itens"));

    // Items: one line per row, the variation null when none, the total their sum.
    state = abertoWizard();
    state.escolherSubtipo(state.subcategorias().at(2));
    // With stock on and no rows there is a refusal instead of a record. The text is wrapped
    // because a variant compares only with the same variant type.
    EXPECT_EQ(state.registroDespesa(u"ana"_s), (std::variant<QJsonObject, QString>(wz::Textos::adicioneItem)));
    // The rows make 2.5 × 1000 = 2500 and 1 × 150 = 150 centavos, so 2650 is sent as 26.5; valor
    // is never filled in.
    state.linhas = {NovaDespesaLinha{.itemId = 20, .quantidade = 2.5, .valorUnitarioCentavos = 1000},
                    NovaDespesaLinha{.itemId = 20, .variacaoId = 4, .quantidade = 1, .valorUnitarioCentavos = 150}};
    sent = registroOk(state);
    EXPECT_EQ(sent.value("valor_total"), QJsonValue(26.5));
    EXPECT_EQ(sent.value("observacao"), QJsonValue(u"Material"_s));
    // A missing variation is sent as an explicit null, unlike the optional keys of the expense
    // itself, which are left out.
    EXPECT_EQ(sent.value("itens"),
              QJsonValue(QJsonArray{QJsonObject{{"item_id", 20},
                                                {"variacao_id", QJsonValue::Null},
                                                {"quantidade", 2.5},
                                                {"valor_unitario", 10.0},
                                                {"valor_total", 25.0}},
                                    QJsonObject{{"item_id", 20},
                                                {"variacao_id", 4},
                                                {"quantidade", 1.0},
                                                {"valor_unitario", 1.5},
                                                {"valor_total", 1.5}}}));
}

TEST(NovaDespesaWizardStateTest, ANewItemIsSentWithItsCategoryAndTheLastMatchingRecordIsSelected) {
    NovaDespesaWizardState state = abertoWizard();
    state.escolherCategoria(2);
    state.setControlaEstoque(true);
    state.novoItem = true;
    // A name of spaces only counts as no name.
    state.novoItemNome = u"  "_s;
    EXPECT_EQ(state.registroNovoItem(), (std::variant<QJsonObject, QString>(wz::Textos::informeNomeItem)));
    state.novoItemNome = u" Óculos "_s;
    state.novoItemUnidade = u" UN "_s;
    EXPECT_EQ(std::get<QJsonObject>(state.registroNovoItem()),
              (QJsonObject{{"nome", "Óculos"}, {"categoria_id", 2}, {"unidade", "UN"}, {"controla_estoque", true},
                           {"ativo", 1}}));

    // Another category's record of the same name and a text category id never match.
    state.aplicarItemCadastrado({QJsonObject{{"id", 30}, {"nome", "óculos"}, {"categoria_id", 2}},
                                 QJsonObject{{"id", 31}, {"nome", " ÓCULOS "}, {"categoria_id", 2}},
                                 QJsonObject{{"id", 32}, {"nome", "Óculos"}, {"categoria_id", 1}},
                                 QJsonObject{{"id", 33}, {"nome", "Óculos"}, {"categoria_id", "2"}}},
                                u"Óculos"_s);
    // Records 30 and 31 match once case and outer spaces are ignored. 32 belongs to category 1 and
    // 33 has its category as text, so the last match is 31, not the last record.
    EXPECT_EQ(state.item, 31);
    EXPECT_FALSE(state.novoItem);
    EXPECT_TRUE(state.novoItemNome.isEmpty());

    // An unreadable list leaves no item selected.
    state.aplicarItemCadastrado({}, u"Óculos"_s);
    // The empty list replaces the local items, so the earlier selection of 31 cannot remain.
    EXPECT_EQ(state.item, std::nullopt);
    EXPECT_TRUE(state.itensLocais().isEmpty());
}
