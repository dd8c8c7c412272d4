/*
 * Checks the permission catalogue as a fixed table, then the rules that work on sets of its codes.
 * The first tests pin size, order, groups and texts, followed by the two views built on the table,
 * screen groups and role defaults. The later tests pass sets of codes through the consistency
 * rules and the caixa toggle, which change the set they are given. Counts are written out as
 * literals, so adding or moving a code means updating several of them together.
 */
#include "utils/access/permission_catalog.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// Takes UTF-16 literals as plain pointers, so a table row can list codes without the _s suffix.
// fromUtf16 without a length reads up to the terminating zero, and a code given twice ends up in
// the set once.
QSet<QString> setOf(std::initializer_list<const char16_t *> codes) {
    QSet<QString> out;
    for (const char16_t *code : codes) {
        out.insert(QString::fromUtf16(code));
    }
    return out;
}

// QSet has no defined iteration order, so sets are turned into sorted lists before they are
// compared; a failure then prints both sides in the same order.
QStringList sorted(const QSet<QString> &set) {
    QStringList out(set.begin(), set.end());
    out.sort();
    return out;
}

}  // namespace

TEST(PermissionCatalogTest, CatalogueHoldsOneHundredUniqueCodesInNineteenGroups) {
    const QList<PermissionDef> &defs = PermissionCatalog::all();
    ASSERT_EQ(defs.size(), 100);

    const QStringList expectedGroups = {u"nav"_s,          u"coleta"_s,      u"operacoes"_s, u"pedidos"_s,
                                        u"caixa"_s,        u"clientes"_s,    u"materiais"_s, u"estoque"_s,
                                        u"financeiro"_s,   u"funcionarios"_s, u"suprimentos"_s, u"recuperados"_s,
                                        u"balanceiro"_s,   u"pesagem"_s,     u"pagamentos"_s, u"org"_s,
                                        u"admin"_s,        u"config"_s,      u"sistema"_s};
    // Paired by index with expectedGroups: nav has 17 codes, coleta 4, operacoes 9, and so on. The
    // numbers add up to the 100 asserted above, so a new code changes both its group's count and
    // the total.
    const QList<int> expectedCounts = {17, 4, 9, 15, 6, 7, 5, 3, 2, 1, 1, 11, 6, 1, 1, 1, 7, 1, 2};
    EXPECT_EQ(PermissionCatalog::groups(), expectedGroups);

    // Groups are contiguous runs, in order, and every code starts with its group.
    QStringList runGroups;
    QList<int> runCounts;
    QSet<QString> seen;
    int described = 0;
    // Needs at least one dot: admin.usuarios.listar matches, while nav alone, a capital letter or
    // an empty segment does not.
    static const QRegularExpression codeShape(u"^[a-z0-9_]+(\\.[a-z0-9_]+)+$"_s);
    for (const PermissionDef &def : defs) {
        EXPECT_TRUE(codeShape.match(def.code).hasMatch()) << def.code.toStdString();
        EXPECT_EQ(def.code.section(u'.', 0, 0), def.group) << def.code.toStdString();
        EXPECT_FALSE(def.label.isEmpty()) << def.code.toStdString();
        EXPECT_FALSE(seen.contains(def.code)) << "duplicate " << def.code.toStdString();
        seen.insert(def.code);
        if (def.description) {
            ++described;
            EXPECT_FALSE(def.description->isEmpty());
        }
        // A new run starts whenever the group differs from the one before. If a stray nav code
        // stood after the coleta codes, nav would be appended a second time and runGroups would no
        // longer equal expectedGroups.
        if (runGroups.isEmpty() || runGroups.last() != def.group) {
            runGroups.append(def.group);
            runCounts.append(0);
        }
        ++runCounts.last();
    }
    EXPECT_EQ(runGroups, expectedGroups);
    EXPECT_EQ(runCounts, expectedCounts);
    EXPECT_EQ(described, 25);

    const QStringList codes = PermissionCatalog::allCodes();
    ASSERT_EQ(codes.size(), 100);
    EXPECT_EQ(codes.first(), u"nav.operacoes"_s);
    EXPECT_EQ(codes.last(), u"sistema.icone_notificacoes"_s);
}

TEST(PermissionCatalogTest, ByCodeMatchesExactlyAndCarriesTheTexts) {
    const std::optional<PermissionDef> caixa = PermissionCatalog::byCode(u"nav.caixa"_s);
    ASSERT_TRUE(caixa);
    EXPECT_EQ(caixa->label, u"Exibir menu Caixa"_s);
    EXPECT_EQ(caixa->group, u"nav"_s);
    EXPECT_FALSE(caixa->description);

    // Lookup neither folds case nor trims, unlike permissionsForPrivilege() below, and a null
    // string finds nothing.
    EXPECT_FALSE(PermissionCatalog::byCode(u"NAV.CAIXA"_s));
    EXPECT_FALSE(PermissionCatalog::byCode(u" nav.caixa"_s));
    EXPECT_FALSE(PermissionCatalog::byCode(QString()));

    const std::optional<PermissionDef> pagar = PermissionCatalog::byCode(u"caixa.confirmar_pagamento"_s);
    ASSERT_TRUE(pagar && pagar->description);
    EXPECT_EQ(*pagar->description,
              u"Pagar compra / receber venda (Pedidos ou Caixa). Nao exibe o menu Caixa sozinha — use "
              u"\"Exibir menu Caixa\"."_s);
    EXPECT_EQ(PermissionCatalog::byCode(u"org.trocar_unidade"_s)->label, u"Trocar Matriz / Filial"_s);
}

TEST(PermissionCatalogTest, ScreenGroupsCoverTheCatalogueButTheFieldCollectionCodes) {
    const QList<PermissionScreenGroup> groups = PermissionCatalog::screenGroups();
    QStringList ids;
    QList<int> sizes;
    QMap<QString, int> occurrences;
    int entries = 0;
    for (const PermissionScreenGroup &group : groups) {
        ids.append(group.id);
        sizes.append(static_cast<int>(group.permissions.size()));
        EXPECT_FALSE(group.title.isEmpty());
        EXPECT_FALSE(group.subtitle.isEmpty());
        EXPECT_FALSE(group.icon.isEmpty());
        for (const PermissionDef &def : group.permissions) {
            ++occurrences[def.code];
            ++entries;
        }
    }
    EXPECT_EQ(ids, (QStringList{u"menu"_s, u"compra"_s, u"venda"_s, u"socio"_s, u"pedidos"_s, u"caixa"_s,
                                u"clientes"_s, u"materiais"_s, u"estoque"_s, u"financeiro"_s, u"rh"_s,
                                u"suprimentos"_s, u"loja"_s, u"cacambas"_s, u"balanceiro"_s, u"pesagem"_s,
                                u"config"_s, u"admin"_s}));
    // Sizes as listed: a code missing from the catalogue would be dropped silently.
    EXPECT_EQ(sizes, (QList<int>{16, 8, 3, 1, 16, 6, 7, 5, 3, 2, 1, 1, 12, 1, 7, 2, 4, 10}));
    // 95 distinct codes, ten of them on two screens, give 95 + 10 = 105 entries. The 95 are the
    // 100 catalogue codes less the five for field collection: nav.coletas and the four in the
    // coleta group.
    EXPECT_EQ(entries, 105);
    EXPECT_EQ(occurrences.size(), 95);

    QStringList twice;
    for (auto it = occurrences.cbegin(); it != occurrences.cend(); ++it) {
        EXPECT_LE(it.value(), 2) << it.key().toStdString();
        if (it.value() == 2) {
            twice.append(it.key());
        }
    }
    twice.sort();
    EXPECT_EQ(twice, sorted(setOf({u"caixa.confirmar_pagamento", u"clientes.cadastrar", u"clientes.editar",
                                   u"sistema.qr_code", u"nav.produtos_recuperados", u"nav.cacambas",
                                   u"nav.balanceiro", u"nav.pesagem_veicular", u"nav.configuracoes",
                                   u"nav.administracao"})));
    for (const QString &code : PermissionCatalog::allCodes()) {
        // The comparison with the negated flag works both ways: a field collection code that
        // appears on a screen fails, and so does any other code that appears on none.
        const bool fieldCollection = code == u"nav.coletas"_s || code.startsWith(u"coleta."_s);
        EXPECT_EQ(occurrences.contains(code), !fieldCollection) << code.toStdString();
    }

    // A fresh list on each call: changing one does not touch the next.
    QList<PermissionScreenGroup> changed = PermissionCatalog::screenGroups();
    changed.first().permissions.clear();
    EXPECT_EQ(PermissionCatalog::screenGroups().first().permissions.size(), 16);
}

TEST(PermissionCatalogTest, RoleDefaultsAreCatalogueCodesInCatalogueOrder) {
    const QList<PermissionRoleDefaults> &defaults = PermissionCatalog::roleDefaults();
    // The size is asserted first because the indexes 0 to 3 below, and those in the privilege
    // test, depend on these four roles standing in this order.
    ASSERT_EQ(defaults.size(), 4);
    EXPECT_EQ(defaults[0].role, u"gerente"_s);
    EXPECT_EQ(defaults[1].role, u"usuario"_s);
    EXPECT_EQ(defaults[2].role, u"balanceiro"_s);
    EXPECT_EQ(defaults[3].role, u"coletas"_s);
    EXPECT_EQ(defaults[0].codes.size(), 89);
    EXPECT_EQ(defaults[1].codes.size(), 23);
    EXPECT_EQ(defaults[2].codes.size(), 12);
    EXPECT_EQ(defaults[3].codes.size(), 2);

    const QStringList all = PermissionCatalog::allCodes();
    for (const PermissionRoleDefaults &entry : defaults) {
        // Starts below the first valid index so that a code at position 0 still counts as rising.
        // indexOf() returns -1 for a code the catalogue does not have, which the check for at
        // least 0 catches.
        qsizetype last = -1;
        for (const QString &code : entry.codes) {
            const qsizetype at = all.indexOf(code);
            EXPECT_GE(at, 0) << entry.role.toStdString() << ": " << code.toStdString();
            // Only the gerente list has to rise strictly through the catalogue. The other roles
            // may use an order of their own, as long as their codes exist and do not repeat.
            if (entry.role == u"gerente"_s) {
                EXPECT_GT(at, last) << code.toStdString();
                last = at;
            }
        }
        EXPECT_EQ(QSet<QString>(entry.codes.begin(), entry.codes.end()).size(), entry.codes.size());
    }

    // With 89 of the 100 codes, gerente goes without eleven, and the second loop names eight of
    // those. User administration is split: listing, deleting and resetting passwords are kept,
    // creating and editing are not.
    const QStringList &gerente = defaults[0].codes;
    for (const char16_t *kept : {u"admin.usuarios.listar", u"admin.usuarios.excluir", u"admin.usuarios.resetar_senha",
                                 u"admin.auditoria", u"org.trocar_unidade", u"nav.dashboard"}) {
        EXPECT_TRUE(gerente.contains(QString::fromUtf16(kept)));
    }
    for (const char16_t *dropped : {u"nav.coletas", u"coleta.operacao.registrar", u"operacoes.compra.modo_restrito",
                                    u"operacoes.compra.exibir_preco_sugestao", u"balanceiro.editar_itens_pre_tranca",
                                    u"admin.usuarios.criar", u"admin.usuarios.editar", u"admin.perfis.gerenciar"}) {
        EXPECT_FALSE(gerente.contains(QString::fromUtf16(dropped)));
    }
    EXPECT_EQ(defaults[2].codes.first(), u"nav.operacoes"_s);
    EXPECT_EQ(defaults[2].codes.last(), u"pesagem.gerenciar"_s);
    EXPECT_EQ(defaults[1].codes.last(), u"caixa.estornar"_s);
}

TEST(PermissionCatalogTest, PermissionsForPrivilegeByRoleWord) {
    const QStringList &usuario = PermissionCatalog::roleDefaults()[1].codes;
    const QStringList &coletas = PermissionCatalog::roleDefaults()[3].codes;
    struct Case {
        std::optional<QString> privilege;
        QStringList expected;
    };
    // The role word is trimmed and compared without case, so " Administrador " gets the full
    // catalogue. Several words lead to one role: Operador to usuario, Motorista and coleta to
    // coletas. A word such as vendedor, a null string and no value at all fall back to the 23
    // usuario codes, so an unknown role does not end up with the full list.
    const Case cases[] = {
        {u" Administrador "_s, PermissionCatalog::allCodes()},
        {u"MASTER"_s, PermissionCatalog::allCodes()},
        {u"gerente"_s, PermissionCatalog::roleDefaults()[0].codes},
        {u"Balanceiro"_s, PermissionCatalog::roleDefaults()[2].codes},
        {u"Operador"_s, usuario},
        {u"usuario"_s, usuario},
        {u"Motorista"_s, coletas},
        {u"coleta"_s, coletas},
        {u"coletas"_s, coletas},
        {u"user"_s, usuario},
        {u"vendedor"_s, usuario},
        {QString(), usuario},
        {std::nullopt, usuario},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PermissionCatalog::permissionsForPrivilege(c.privilege), c.expected)
            << (c.privilege ? c.privilege->toStdString() : "<none>");
    }
}

TEST(PermissionCatalogTest, ConsistencyRulesCoupleMenusAndActions) {
    struct Case {
        const char *what;
        // A plain function pointer lets one table drive the three rules. They change the set in
        // place, which is why the loop hands them a copy of the input.
        void (*apply)(QSet<QString> &);
        QSet<QString> input;
        QSet<QString> expected;
    };
    // The two menus treat a lone action differently. Without nav.caixa the caixa actions are
    // removed, except caixa.confirmar_pagamento, whereas a lone recuperados action brings in its
    // menu. In the last row both happen at once: caixa.estornar goes and nav.produtos_recuperados
    // is added.
    const Case cases[] = {
        {"caixa menu alone gets access", PermissionCatalog::ensureCaixaConsistency, setOf({u"nav.caixa"}),
         setOf({u"nav.caixa", u"caixa.acessar"})},
        {"caixa menu with an action stays", PermissionCatalog::ensureCaixaConsistency,
         setOf({u"nav.caixa", u"caixa.fechar"}), setOf({u"nav.caixa", u"caixa.fechar"})},
        {"caixa actions without menu go, payment stays", PermissionCatalog::ensureCaixaConsistency,
         setOf({u"caixa.abrir", u"caixa.confirmar_pagamento"}), setOf({u"caixa.confirmar_pagamento"})},
        {"loja menu alone gets two actions", PermissionCatalog::ensureLojaConsistency,
         setOf({u"nav.produtos_recuperados"}),
         setOf({u"nav.produtos_recuperados", u"recuperados.catalogo.visualizar", u"recuperados.venda.acessar"})},
        {"loja action alone gets the menu", PermissionCatalog::ensureLojaConsistency,
         setOf({u"recuperados.catalogo.imagem"}), setOf({u"recuperados.catalogo.imagem", u"nav.produtos_recuperados"})},
        {"loja rules leave unrelated sets", PermissionCatalog::ensureLojaConsistency, setOf({u"nav.pedidos"}),
         setOf({u"nav.pedidos"})},
        {"profile applies both", PermissionCatalog::ensureProfileConsistency,
         setOf({u"recuperados.venda.acessar", u"caixa.estornar"}),
         setOf({u"recuperados.venda.acessar", u"nav.produtos_recuperados"})},
    };
    for (const Case &c : cases) {
        QSet<QString> set = c.input;
        c.apply(set);
        EXPECT_EQ(sorted(set), sorted(c.expected)) << c.what;
    }
}

TEST(PermissionCatalogTest, CaixaToggleKeepsMenuAndActionsTogether) {
    struct Case {
        const char *what;
        QSet<QString> input;
        const char16_t *code;
        bool on;
        QSet<QString> expected;
    };
    // Here the action just switched on wins: caixa.estornar on an empty set pulls in nav.caixa,
    // where ensureCaixaConsistency() would have removed the action. Going the other way, removing
    // the last action removes the menu, and removing the menu clears its actions.
    // caixa.confirmar_pagamento stands outside this coupling: it neither adds the menu nor goes
    // with it.
    const Case cases[] = {
        {"action on adds the menu", {}, u"caixa.estornar", true, setOf({u"caixa.estornar", u"nav.caixa"})},
        {"menu on adds access", {}, u"nav.caixa", true, setOf({u"nav.caixa", u"caixa.acessar"})},
        {"menu on keeps existing action only", setOf({u"caixa.abrir"}), u"nav.caixa", true,
         setOf({u"nav.caixa", u"caixa.abrir"})},
        {"last action off removes the menu", setOf({u"nav.caixa", u"caixa.abrir"}), u"caixa.abrir", false, {}},
        {"one of two actions off keeps the menu", setOf({u"nav.caixa", u"caixa.abrir", u"caixa.fechar"}),
         u"caixa.abrir", false, setOf({u"nav.caixa", u"caixa.fechar"})},
        {"menu off removes every action but payment",
         setOf({u"nav.caixa", u"caixa.abrir", u"caixa.revisar_compra_restrita", u"caixa.confirmar_pagamento"}),
         u"nav.caixa", false, setOf({u"caixa.confirmar_pagamento"})},
        {"payment is an ordinary code", {}, u"caixa.confirmar_pagamento", true,
         setOf({u"caixa.confirmar_pagamento"})},
        {"ordinary code off", setOf({u"nav.pedidos", u"nav.caixa"}), u"nav.pedidos", false, setOf({u"nav.caixa"})},
    };
    for (const Case &c : cases) {
        QSet<QString> set = c.input;
        PermissionCatalog::applyCaixaToggle(set, QString::fromUtf16(c.code), c.on);
        EXPECT_EQ(sorted(set), sorted(c.expected)) << c.what;
    }
}
