/*
 * Checks a checklist whose marks are a map from item key to bool: when the mandatory items are
 * complete, which list is sent, and how notes are trimmed.
 */
#include "presentation/features/coletas/state/coletas_checklist_rules.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// Built from checklistObrigatorios() itself, so the marks stay complete when that list changes.
ChecklistMarcas obrigatoriosMarcados() {
    ChecklistMarcas marcas;
    for (const ChecklistItem &item : checklistObrigatorios()) {
        marcas.insert(item.chave, true);
    }
    return marcas;
}

TEST(ChecklistRules, EveryMandatoryItemMustBeTicked) {
    EXPECT_TRUE(checklistObrigatoriosOk(obrigatoriosMarcados()));
    EXPECT_FALSE(checklistObrigatoriosOk({}));
    for (const ChecklistItem &item : checklistObrigatorios()) {
        // A fresh full set on each turn, so the item under test is the only one unticked.
        ChecklistMarcas marcas = obrigatoriosMarcados();
        marcas.insert(item.chave, false);
        EXPECT_FALSE(checklistObrigatoriosOk(marcas)) << item.chave.toStdString();
        // A key that is absent counts the same as one set to false.
        marcas.remove(item.chave);
        EXPECT_FALSE(checklistObrigatoriosOk(marcas)) << item.chave.toStdString();
    }
    // Optional items decide nothing.
    ChecklistMarcas opcionais;
    for (const ChecklistItem &item : checklistOpcionais()) {
        opcionais.insert(item.chave, true);
    }
    EXPECT_FALSE(checklistObrigatoriosOk(opcionais));
}

TEST(ChecklistRules, SentChecksHoldTheTenKeysInOrderThenTheFlag) {
    ChecklistMarcas marcas = obrigatoriosMarcados();
    marcas.insert(u"cintas"_s, true);
    // Optional items without a mark are still sent, as false. The list is compared in order, with
    // the computed flag last.
    const QList<QPair<QString, bool>> itens = checklistItensEnviados(marcas);
    const QList<QPair<QString, bool>> esperado{
        {u"cnh"_s, true},      {u"pneus"_s, true},   {u"luz_freio"_s, true}, {u"luzes"_s, true},
        {u"oleo"_s, true},     {u"extintor"_s, true}, {u"big_bags"_s, false}, {u"paletes"_s, false},
        {u"cintas"_s, true},   {u"lona"_s, false},   {u"obrigatorios_ok"_s, true},
    };
    EXPECT_EQ(itens, esperado);
    // Ten item keys and "obrigatorios_ok".
    EXPECT_EQ(checklistItensObjeto(marcas).size(), 11);
}

TEST(ChecklistRules, NotesOfBlanksAreNone) {
    // Blank text gives no value rather than an empty string.
    EXPECT_FALSE(checklistObservacoes(u"  \t "_s).has_value());
    EXPECT_EQ(checklistObservacoes(u"  pneu traseiro baixo "_s), u"pneu traseiro baixo"_s);
}

}  // namespace
