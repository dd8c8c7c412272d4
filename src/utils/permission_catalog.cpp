/*
 * Turns static tables of permission codes into definitions, editor cards and default sets per
 * role, and keeps edited sets coherent. The catalogue table is the source: definitions, code lists
 * and the lookup index derive from it, cards resolve their codes through that index, and the
 * manager role is the catalogue minus an exclusion list. Derived tables are built on first use and
 * then stay unchanged, while the consistency and toggle functions edit the caller's set in place.
 * The cash desk and the shop each pair a menu code with action codes, but they repair a mismatch
 * in opposite directions.
 */
#include "utils/permission_catalog.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

// Points at string literals, which live as long as the program, so nothing is copied until the
// definitions are built. A null description means the permission has no explanatory text.
struct Row {
    const char16_t *code;
    const char16_t *label;
    const char16_t *description = nullptr;
};

// The group name is written once here and copied into each definition made from its rows.
struct GroupRows {
    const char16_t *group;
    QList<Row> rows;
};

// The catalogue, group by group, in catalogue order.
const QList<GroupRows> &catalogueTable() {
    // A row added here reaches further than the list. The code goes to master and administrador,
    // and also to gerente unless gerenteExcludedCodes names it. It appears in no editor card until
    // screenGroupTable lists it too. Codes have to be unique: with a duplicate, all() would list
    // both rows while byCode would find only the later one.
    static const QList<GroupRows> table = {
        {u"nav",
         {
             {u"nav.operacoes", u"Exibir menu Operações", u"Abre Compra, Venda e Sócio no menu principal."},
             {u"nav.dashboard", u"Exibir menu Dashboard",
              u"Resumo visual Hoje/Mês (compras e vendas). Padrão para Master e Gerente; demais perfis só se "
              u"marcado."},
             {u"nav.pedidos", u"Exibir menu Pedidos"},
             {u"nav.caixa", u"Exibir menu Caixa"},
             {u"nav.materiais", u"Exibir menu Materiais"},
             {u"nav.clientes", u"Exibir menu Clientes"},
             {u"nav.funcionarios", u"Exibir menu RH"},
             {u"nav.estoque", u"Exibir menu Estoque"},
             {u"nav.financeiro", u"Exibir menu Financeiro"},
             {u"nav.suprimentos", u"Exibir menu Suprimentos"},
             {u"nav.produtos_recuperados", u"Exibir menu Loja de recuperados",
              u"Obrigatório para abrir a Loja. Marque também as ações abaixo."},
             {u"nav.cacambas", u"Exibir menu Caçambas"},
             {u"nav.balanceiro", u"Exibir menu Balanceiro"},
             {u"nav.pesagem_veicular", u"Exibir menu Pesagem veicular"},
             {u"nav.configuracoes", u"Exibir menu Configurações"},
             {u"nav.administracao", u"Exibir menu Administração"},
             {u"nav.coletas", u"Exibir menu Coletas (ERP)",
              u"Painel de coletas registradas no ERP (conferência no pátio)."},
         }},
        {u"coleta",
         {
             {u"coleta.operacao.registrar", u"Registrar coleta (motorista)",
              u"App Quarvex Coletas — registrar coletas em campo (sem ERP)."},
             {u"coleta.operacao.visualizar", u"Visualizar coletas (motorista/ERP)",
              u"Ver coletas próprias ou listagem de conferência."},
             {u"coleta.operacao.finalizar", u"Finalizar conferência de coleta",
              u"Master/Gerente: marcar coleta como conferida no pátio (sem estoque)."},
             {u"coleta.operacao.cancelar", u"Cancelar coleta", u"Master/Gerente: cancelar operação de coleta."},
         }},
        {u"operacoes",
         {
             {u"operacoes.compra.acessar", u"Acessar tela de Compra"},
             {u"operacoes.compra.finalizar", u"Finalizar compra"},
             {u"operacoes.compra.editar_preco", u"Alterar preço unitário na entrada",
              u"Permite editar o valor unitário ao lançar itens na compra."},
             {u"operacoes.compra.modo_restrito", u"Modo restrito na compra",
              u"Oculta valores monetários na tela de compra, finalização e cupom. O operador vê apenas "
              u"materiais e quantidades."},
             {u"operacoes.compra.exibir_preco_sugestao", u"Exibir preço na lista de materiais",
              u"No modo restrito, mostra o preço de referência na lista ao digitar o material na entrada. "
              u"Sem esta opção, a lista mostra só nome, código e unidade."},
             {u"operacoes.venda.acessar", u"Acessar tela de Venda"},
             {u"operacoes.venda.finalizar", u"Finalizar venda"},
             {u"operacoes.venda.editar_preco", u"Alterar preço unitário na venda"},
             {u"operacoes.socio.acessar", u"Acessar aba Sócio"},
         }},
        {u"pedidos",
         {
             {u"pedidos.listar", u"Listar pedidos"},
             {u"pedidos.ver_outros_usuarios", u"Ver pedidos de outros operadores"},
             {u"pedidos.ver_detalhes", u"Ver detalhes do pedido"},
             {u"pedidos.editar", u"Editar pedido"},
             {u"pedidos.excluir", u"Excluir pedido"},
             {u"pedidos.excluir_definitivo", u"Exclusão irreversível do pedido"},
             {u"pedidos.anexos.visualizar", u"Ver anexos / comprovantes"},
             {u"pedidos.anexos.adicionar", u"Anexar comprovantes"},
             {u"pedidos.anexos.excluir", u"Excluir anexos"},
             {u"pedidos.termo_digital", u"Gerar termo de responsabilidade digital",
              u"Na tela de pedidos, permite gerar o termo digital (Velmora) para compras."},
             {u"pedidos.imprimir", u"Imprimir cupom"},
             {u"pedidos.exportar_pdf", u"Exportar lista em PDF"},
             {u"pedidos.aba.analise_clientes", u"Aba Análise de clientes"},
             {u"pedidos.quantidade_filtrada", u"Ver quantidade por período"},
             {u"pedidos.ver_lucro", u"Exibir lucro"},
         }},
        {u"caixa",
         {
             {u"caixa.acessar", u"Acessar caixa"},
             {u"caixa.abrir", u"Abrir sessão de caixa"},
             {u"caixa.fechar", u"Fechar sessão de caixa"},
             {u"caixa.confirmar_pagamento", u"Confirmar pagamento",
              u"Pagar compra / receber venda (Pedidos ou Caixa). Nao exibe o menu Caixa sozinha — use "
              u"\"Exibir menu Caixa\"."},
             {u"caixa.revisar_compra_restrita", u"Revisar compra restrita",
              u"No caixa, permite ver e alterar preço/quantidade de compras lançadas em modo restrito, com "
              u"auditoria."},
             {u"caixa.estornar", u"Estornar movimentação"},
         }},
        {u"clientes",
         {
             {u"clientes.listar", u"Listar clientes"},
             {u"clientes.cadastrar", u"Cadastrar cliente / fornecedor",
              u"Inclui criar fornecedor na compra e cliente no cadastro."},
             {u"clientes.editar", u"Editar cadastro"},
             {u"clientes.excluir", u"Excluir cliente"},
             {u"clientes.extrato", u"Ver conta corrente / extrato"},
             {u"clientes.extrato.lancamento", u"Lançamento manual no extrato"},
             {u"clientes.score", u"Ver nota de confiança"},
         }},
        {u"materiais",
         {
             {u"materiais.listar", u"Listar materiais"},
             {u"materiais.cadastrar", u"Cadastrar material"},
             {u"materiais.editar", u"Editar material"},
             {u"materiais.excluir", u"Excluir material"},
             {u"materiais.tabela_precos", u"Gerenciar tabelas de preço"},
         }},
        {u"estoque",
         {
             {u"estoque.listar", u"Ver estoque"},
             {u"estoque.ajustar", u"Ajustar / zerar / transferir estoque"},
             {u"estoque.ver_valores", u"Exibir valores nos cards"},
         }},
        {u"financeiro",
         {
             {u"financeiro.acessar", u"Acessar financeiro"},
             {u"financeiro.relatorio_fiscal", u"Exportar relatório fiscal PDF"},
         }},
        {u"funcionarios", {{u"funcionarios.gerenciar", u"Gerenciar RH e pagamentos"}}},
        {u"suprimentos", {{u"suprimentos.gerenciar", u"Gerenciar suprimentos"}}},
        {u"recuperados",
         {
             {u"recuperados.gerenciar", u"Acesso total à Loja (legado)",
              u"Libera todas as ações da Loja de recuperados."},
             {u"recuperados.venda.acessar", u"Venda — montar carrinho"},
             {u"recuperados.venda.registrar", u"Venda — registrar / finalizar"},
             {u"recuperados.venda.imprimir", u"Venda — imprimir / ver cupom"},
             {u"recuperados.venda.cancelar", u"Venda — cancelar no histórico"},
             {u"recuperados.historico.visualizar", u"Histórico — visualizar movimentações"},
             {u"recuperados.catalogo.visualizar", u"Catálogo — visualizar produtos"},
             {u"recuperados.catalogo.cadastrar", u"Catálogo — cadastrar produto"},
             {u"recuperados.catalogo.editar", u"Catálogo — editar produto"},
             {u"recuperados.catalogo.estoque_entrada", u"Catálogo — entrada de estoque"},
             {u"recuperados.catalogo.imagem", u"Catálogo — imagem do produto"},
         }},
        {u"balanceiro",
         {
             {u"balanceiro.gerenciar", u"Operar balanceiro"},
             {u"balanceiro.caminhoes.gerenciar", u"Gerenciar caminhões",
              u"Cadastrar, editar e excluir caminhões da frota."},
             {u"balanceiro.trancar", u"Trancar / pausar pesagem",
              u"Pausa a marcação para atender outro cliente (Aguardando complemento)."},
             {u"balanceiro.reabrir", u"Reabrir pesagem trancada",
              u"Reabre marcação pausada. Exige digitar nome de quem reabre e código na tela."},
             {u"balanceiro.editar_itens_pre_tranca", u"Editar itens antes da tranca",
              u"Alterar material/peso ou excluir itens já pesados antes de trancar. Grava histórico de→para."},
             {u"balanceiro.listar_trancadas", u"Listar pesagens trancadas", u"Ver a lista Aguardando complemento."},
         }},
        {u"pesagem", {{u"pesagem.gerenciar", u"Operar pesagem veicular"}}},
        {u"pagamentos",
         {{u"pagamentos.documentos.visualizar", u"Documentos do cadastro PIX/conta",
           u"Visualizar e baixar documentos sensiveis (PDF/imagem) do beneficiario. Gerente/Master."}}},
        {u"org",
         {{u"org.trocar_unidade", u"Trocar Matriz / Filial",
           u"Exibe o seletor de unidade (Matriz/Filial/consolidado). Padrao: Gerente e Master. Usuario e "
           u"Balanceiro sem — liberar no perfil se precisar."}}},
        {u"admin",
         {
             {u"admin.auditoria", u"Ver auditoria"},
             {u"admin.usuarios.listar", u"Listar usuários"},
             {u"admin.usuarios.criar", u"Criar usuário"},
             {u"admin.usuarios.editar", u"Editar usuário"},
             {u"admin.usuarios.excluir", u"Excluir usuário"},
             {u"admin.usuarios.resetar_senha", u"Resetar senha"},
             {u"admin.perfis.gerenciar", u"Gerenciar perfis e permissões"},
         }},
        {u"config",
         {{u"config.acessar", u"Acessar configurações do sistema", u"Inclui dados da empresa, PIX e preferências."}}},
        {u"sistema",
         {
             {u"sistema.qr_code", u"Ler QR Code"},
             {u"sistema.icone_notificacoes", u"Exibir notificações e ícone (sino)",
              u"Mostra o sino na barra e permite avisos (banner mobile, lista in-app e Centro de Notificações no "
              u"Windows). Sem esta opção: sem sino e sem notificações."},
         }},
    };
    return table;
}

// Holds codes as plain strings, which screenGroups resolves to full definitions. The icon is
// passed on as a name; nothing here checks it.
struct ScreenGroupRow {
    const char16_t *id;
    const char16_t *title;
    const char16_t *subtitle;
    const char16_t *icon;
    QStringList codes;
};

// The cards of the profiles editor, in order. A code may stand in several
// cards; the field-collection codes stand in none.
const QList<ScreenGroupRow> &screenGroupTable() {
    // Each code has to match the catalogue exactly, since one that doesn't is dropped from its
    // card without an error. Shared codes are the same permission shown twice:
    // caixa.confirmar_pagamento stands under both Pedidos and Caixa, and sistema.qr_code under
    // both Compra and Configurações.
    static const QList<ScreenGroupRow> table = {
        {u"menu", u"Menu do aplicativo", u"Quais telas aparecem no menu lateral", u"menu",
         {u"nav.operacoes"_s, u"nav.dashboard"_s, u"nav.pedidos"_s, u"nav.caixa"_s, u"nav.clientes"_s,
          u"nav.materiais"_s, u"nav.estoque"_s, u"nav.financeiro"_s, u"nav.funcionarios"_s,
          u"nav.suprimentos"_s, u"nav.produtos_recuperados"_s, u"nav.cacambas"_s, u"nav.balanceiro"_s,
          u"nav.pesagem_veicular"_s, u"nav.configuracoes"_s, u"nav.administracao"_s}},
        {u"compra", u"Compra", u"Tela de compra — preço, finalizar e cadastros na operação",
         u"shopping_cart_outlined",
         {u"operacoes.compra.acessar"_s, u"operacoes.compra.finalizar"_s, u"operacoes.compra.editar_preco"_s,
          u"operacoes.compra.modo_restrito"_s, u"operacoes.compra.exibir_preco_sugestao"_s,
          u"clientes.cadastrar"_s, u"clientes.editar"_s, u"sistema.qr_code"_s}},
        {u"venda", u"Venda", u"Tela de venda de materiais", u"sell_outlined",
         {u"operacoes.venda.acessar"_s, u"operacoes.venda.finalizar"_s, u"operacoes.venda.editar_preco"_s}},
        {u"socio", u"Sócio", u"Aba Sócio em Operações", u"handshake_outlined", {u"operacoes.socio.acessar"_s}},
        {u"pedidos", u"Pedidos", u"Listagem, edição, anexos, termo, PDF e lucro", u"list_alt_outlined",
         {u"pedidos.listar"_s, u"pedidos.ver_outros_usuarios"_s, u"pedidos.ver_detalhes"_s, u"pedidos.editar"_s,
          u"pedidos.excluir"_s, u"pedidos.excluir_definitivo"_s, u"pedidos.anexos.visualizar"_s,
          u"pedidos.anexos.adicionar"_s, u"pedidos.anexos.excluir"_s, u"pedidos.termo_digital"_s,
          u"pedidos.imprimir"_s, u"pedidos.exportar_pdf"_s, u"pedidos.aba.analise_clientes"_s,
          u"pedidos.quantidade_filtrada"_s, u"pedidos.ver_lucro"_s, u"caixa.confirmar_pagamento"_s}},
        {u"caixa", u"Caixa", u"Abertura, fechamento, pagamento e estorno", u"point_of_sale_outlined",
         {u"caixa.acessar"_s, u"caixa.abrir"_s, u"caixa.fechar"_s, u"caixa.confirmar_pagamento"_s,
          u"caixa.revisar_compra_restrita"_s, u"caixa.estornar"_s}},
        {u"clientes", u"Clientes", u"Cadastro, extrato e confiança", u"people_outline",
         {u"clientes.listar"_s, u"clientes.cadastrar"_s, u"clientes.editar"_s, u"clientes.excluir"_s,
          u"clientes.extrato"_s, u"clientes.extrato.lancamento"_s, u"clientes.score"_s}},
        {u"materiais", u"Materiais", u"Cadastro e tabelas de preço", u"category_outlined",
         {u"materiais.listar"_s, u"materiais.cadastrar"_s, u"materiais.editar"_s, u"materiais.excluir"_s,
          u"materiais.tabela_precos"_s}},
        {u"estoque", u"Estoque", u"Consulta, ajustes e valores", u"inventory_2_outlined",
         {u"estoque.listar"_s, u"estoque.ajustar"_s, u"estoque.ver_valores"_s}},
        {u"financeiro", u"Financeiro", u"Painel financeiro e relatório fiscal", u"account_balance_outlined",
         {u"financeiro.acessar"_s, u"financeiro.relatorio_fiscal"_s}},
        {u"rh", u"RH", u"Funcionários, ponto e pagamentos", u"badge_outlined", {u"funcionarios.gerenciar"_s}},
        {u"suprimentos", u"Suprimentos", u"Estoque de consumo e EPI", u"shopping_bag_outlined",
         {u"suprimentos.gerenciar"_s}},
        {u"loja", u"Loja de recuperados", u"Menu Loja + venda, catálogo e histórico", u"recycling_outlined",
         {u"nav.produtos_recuperados"_s, u"recuperados.gerenciar"_s, u"recuperados.venda.acessar"_s,
          u"recuperados.venda.registrar"_s, u"recuperados.venda.imprimir"_s, u"recuperados.venda.cancelar"_s,
          u"recuperados.historico.visualizar"_s, u"recuperados.catalogo.visualizar"_s,
          u"recuperados.catalogo.cadastrar"_s, u"recuperados.catalogo.editar"_s,
          u"recuperados.catalogo.estoque_entrada"_s, u"recuperados.catalogo.imagem"_s}},
        {u"cacambas", u"Caçambas", u"Menu do módulo de caçambas e locações", u"airport_shuttle_outlined",
         {u"nav.cacambas"_s}},
        {u"balanceiro", u"Balanceiro", u"Menu e operações do balanceiro", u"scale_outlined",
         {u"nav.balanceiro"_s, u"balanceiro.gerenciar"_s, u"balanceiro.caminhoes.gerenciar"_s,
          u"balanceiro.trancar"_s, u"balanceiro.reabrir"_s, u"balanceiro.editar_itens_pre_tranca"_s,
          u"balanceiro.listar_trancadas"_s}},
        {u"pesagem", u"Pesagem veicular", u"Menu e operação de pesagem", u"local_shipping_outlined",
         {u"nav.pesagem_veicular"_s, u"pesagem.gerenciar"_s}},
        {u"config", u"Configurações", u"Empresa, PIX, preferências e QR", u"settings_outlined",
         {u"nav.configuracoes"_s, u"config.acessar"_s, u"sistema.qr_code"_s, u"sistema.icone_notificacoes"_s}},
        {u"admin", u"Administração", u"Usuários, perfis e auditoria", u"admin_panel_settings_outlined",
         {u"nav.administracao"_s, u"pagamentos.documentos.visualizar"_s, u"org.trocar_unidade"_s,
          u"admin.auditoria"_s, u"admin.usuarios.listar"_s, u"admin.usuarios.criar"_s, u"admin.usuarios.editar"_s,
          u"admin.usuarios.excluir"_s, u"admin.usuarios.resetar_senha"_s, u"admin.perfis.gerenciar"_s}},
    };
    return table;
}

// The codes a manager does not get by default; every other code is theirs.
const QStringList &gerenteExcludedCodes() {
    // Works by exclusion, so a new catalogue code belongs to the manager until it is added here.
    // Entries are compared exactly, and one that matches no catalogue code has no effect.
    static const QStringList codes = {
        u"nav.coletas"_s,
        u"coleta.operacao.registrar"_s,
        u"coleta.operacao.visualizar"_s,
        u"coleta.operacao.finalizar"_s,
        u"coleta.operacao.cancelar"_s,
        u"operacoes.compra.modo_restrito"_s,
        u"operacoes.compra.exibir_preco_sugestao"_s,
        u"balanceiro.editar_itens_pre_tranca"_s,
        u"admin.usuarios.criar"_s,
        u"admin.usuarios.editar"_s,
        u"admin.perfis.gerenciar"_s,
    };
    return codes;
}

// The menu code of the cash desk. caixaActionCodes lists the actions tied to it.
const QString kNavCaixa = u"nav.caixa"_s;
// The action added when the cash desk menu would otherwise stand without one.
const QString kCaixaAcessar = u"caixa.acessar"_s;
const QString kNavLoja = u"nav.produtos_recuperados"_s;
// The final dot matters: the prefix selects the shop's action codes and not its menu code, which
// starts with "nav.".
const QString kLojaPrefix = u"recuperados."_s;

// Gives an empty list for an unknown role. It reads roleDefaults(), so it must not be called while
// that table is being built: entering the initialisation of a local static again from within
// itself is undefined behaviour.
QStringList roleEntry(const QString &role) {
    for (const PermissionRoleDefaults &entry : PermissionCatalog::roleDefaults()) {
        if (entry.role == role) {
            return entry.codes;
        }
    }
    return {};
}

// Tells an unknown role from one whose list is empty, which the result of roleEntry alone can't
// do.
bool hasRoleEntry(const QString &role) {
    for (const PermissionRoleDefaults &entry : PermissionCatalog::roleDefaults()) {
        if (entry.role == role) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Flattens the groups into one list in table order. The list is built on the first call, under the
// language's thread-safe initialisation of local statics, and isn't changed afterwards, so the
// returned reference stays valid for later callers.
const QList<PermissionDef> &PermissionCatalog::all() {
    static const QList<PermissionDef> defs = [] {
        QList<PermissionDef> out;
        for (const GroupRows &group : catalogueTable()) {
            for (const Row &row : group.rows) {
                PermissionDef def;
                def.code = QString::fromUtf16(row.code);
                def.group = QString::fromUtf16(group.group);
                def.label = QString::fromUtf16(row.label);
                // Rows without a description leave the field at its default value.
                if (row.description) {
                    def.description = QString::fromUtf16(row.description);
                }
                out.append(std::move(def));
            }
        }
        return out;
    }();
    return defs;
}

// Builds a new list on each call, in catalogue order; the caller may change it freely.
QStringList PermissionCatalog::allCodes() {
    QStringList out;
    out.reserve(all().size());
    for (const PermissionDef &def : all()) {
        out.append(def.code);
    }
    return out;
}

std::optional<PermissionDef> PermissionCatalog::byCode(const QString &code) {
    // Maps a code to its position in all(). Storing positions works because that list is complete
    // before the index is filled and doesn't change later.
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> out;
        const QList<PermissionDef> &defs = all();
        for (qsizetype i = 0; i < defs.size(); ++i) {
            // insert replaces an existing entry, so the last of two equal codes would win.
            out.insert(defs[i].code, i);
        }
        return out;
    }();
    // The match is exact: neither case nor surrounding spaces are adjusted, so "Nav.Caixa" is not
    // found.
    const auto it = index.constFind(code);
    if (it == index.constEnd()) {
        return std::nullopt;
    }
    // Returns a copy, so changing the result leaves the catalogue as it was.
    return all().at(*it);
}

// One name per table entry in catalogue order, without merging; a group split over two entries
// would be named twice.
QStringList PermissionCatalog::groups() {
    QStringList out;
    for (const GroupRows &group : catalogueTable()) {
        out.append(QString::fromUtf16(group.group));
    }
    return out;
}

// The result follows the order of the input, not that of the catalogue. Unknown codes are skipped
// and repeated ones are repeated, so the result can be shorter than the input: two known codes and
// one misspelt give two definitions.
QList<PermissionDef> PermissionCatalog::codes(const QStringList &codes) {
    QList<PermissionDef> out;
    for (const QString &code : codes) {
        if (std::optional<PermissionDef> def = byCode(code)) {
            out.append(std::move(*def));
        }
    }
    return out;
}

// Resolves the cards anew on each call and returns them by value. A permission listed in two cards
// appears as two separate copies, so an editor has to track the state of a permission by its code
// and not by its place in a card.
QList<PermissionScreenGroup> PermissionCatalog::screenGroups() {
    QList<PermissionScreenGroup> out;
    for (const ScreenGroupRow &row : screenGroupTable()) {
        PermissionScreenGroup group;
        group.id = QString::fromUtf16(row.id);
        group.title = QString::fromUtf16(row.title);
        group.subtitle = QString::fromUtf16(row.subtitle);
        group.icon = QString::fromUtf16(row.icon);
        group.permissions = codes(row.codes);
        out.append(std::move(group));
    }
    return out;
}

// One row per role that has a list of its own. The master and administrador privileges have no
// row, because permissionsForPrivilege answers them with the whole catalogue; code that walks this
// table will not meet them.
const QList<PermissionRoleDefaults> &PermissionCatalog::roleDefaults() {
    static const QList<PermissionRoleDefaults> table = [] {
        QStringList gerente;
        for (const QString &code : allCodes()) {
            // Keeps catalogue order and drops the excluded codes. The manager's list therefore
            // follows changes to the catalogue by itself, whereas the lists below are written out
            // and have to be extended by hand.
            if (!gerenteExcludedCodes().contains(code)) {
                gerente.append(code);
            }
        }
        // Role names must be lower case, because permissionsForPrivilege lowers its key before
        // searching. The written lists also have to respect the menu and action pairing: usuario
        // holds nav.caixa together with cash desk actions, and balanceiro holds neither, so
        // ensureCaixaConsistency leaves both unchanged.
        return QList<PermissionRoleDefaults>{
            {u"gerente"_s, gerente},
            {u"usuario"_s,
             {u"nav.operacoes"_s, u"nav.pedidos"_s, u"nav.caixa"_s, u"sistema.qr_code"_s,
              u"sistema.icone_notificacoes"_s, u"operacoes.compra.acessar"_s, u"operacoes.compra.finalizar"_s,
              u"operacoes.compra.editar_preco"_s, u"pedidos.listar"_s, u"pedidos.ver_detalhes"_s,
              u"pedidos.editar"_s, u"pedidos.excluir"_s, u"pedidos.anexos.visualizar"_s,
              u"pedidos.anexos.adicionar"_s, u"pedidos.anexos.excluir"_s, u"pedidos.termo_digital"_s,
              u"pedidos.imprimir"_s, u"pedidos.exportar_pdf"_s, u"caixa.acessar"_s, u"caixa.abrir"_s,
              u"caixa.fechar"_s, u"caixa.confirmar_pagamento"_s, u"caixa.estornar"_s}},
            {u"balanceiro"_s,
             {u"nav.operacoes"_s, u"nav.balanceiro"_s, u"nav.pesagem_veicular"_s, u"sistema.qr_code"_s,
              u"sistema.icone_notificacoes"_s, u"operacoes.compra.acessar"_s, u"operacoes.compra.finalizar"_s,
              u"balanceiro.gerenciar"_s, u"balanceiro.caminhoes.gerenciar"_s, u"balanceiro.trancar"_s,
              u"balanceiro.listar_trancadas"_s, u"pesagem.gerenciar"_s}},
            {u"coletas"_s, {u"coleta.operacao.registrar"_s, u"coleta.operacao.visualizar"_s}},
        };
    }();
    return table;
}

// Maps a stored privilege to its default codes in a fixed order: full access first, then the
// aliases, then a role of the same name, and finally usuario. The result is a starting set only;
// it doesn't take into account any permissions chosen for one profile.
QStringList PermissionCatalog::permissionsForPrivilege(const std::optional<QString> &privilege) {
    // Surrounding spaces and case don't matter, so " Master " becomes "master". An absent
    // privilege becomes an empty key, which matches no role and ends at the usuario fallback.
    const QString key = privilege ? privilege->trimmed().toLower() : QString();
    if (key == u"master"_s || key == u"administrador"_s) {
        return allCodes();
    }
    // An alias: operador has no row of its own and shares the list of usuario.
    if (key == u"operador"_s) {
        return roleEntry(u"usuario"_s);
    }
    // Both names lead to the row called "coletas". They need this step because neither equals the
    // row's name, and without it they would fall through to usuario and get order and cash desk
    // codes instead of the two collection codes.
    if (key == u"coleta"_s || key == u"motorista"_s) {
        return roleEntry(u"coletas"_s);
    }
    if (hasRoleEntry(key)) {
        return roleEntry(key);
    }
    // An unknown name such as "supervisor" gets the ordinary user's list, not an empty set and not
    // full access.
    return roleEntry(u"usuario"_s);
}

// The actions that depend on the cash desk menu. caixa.confirmar_pagamento is left out although it
// shares the prefix: payments can also be confirmed from the orders screen, so that code neither
// brings the menu with it nor goes away with it. A new cash desk action that needs the menu has to
// be added here, since membership isn't derived from the prefix.
const QSet<QString> &PermissionCatalog::caixaActionCodes() {
    static const QSet<QString> codes = {u"caixa.acessar"_s, u"caixa.abrir"_s, u"caixa.fechar"_s,
                                        u"caixa.estornar"_s, u"caixa.revisar_compra_restrita"_s};
    return codes;
}

// True when at least one of the listed actions is in the set; caixa.confirmar_pagamento alone
// gives false.
bool PermissionCatalog::holdsCaixaAction(const QSet<QString> &set) {
    return set.intersects(caixaActionCodes());
}

// Here the menu code decides. A set with nav.caixa and no action gains caixa.acessar, while a set
// without nav.caixa loses its cash desk actions: {caixa.abrir} becomes empty. Running it again
// changes nothing more. To grant an action, add the menu code as well or use applyCaixaToggle, or
// this call removes the action again.
void PermissionCatalog::ensureCaixaConsistency(QSet<QString> &set) {
    if (set.contains(kNavCaixa)) {
        // Adds an action only if there is none, so a profile with the menu and caixa.abrir isn't
        // given caixa.acessar as well.
        if (!holdsCaixaAction(set)) {
            set.insert(kCaixaAcessar);
        }
        return;
    }
    // caixa.confirmar_pagamento survives this, as it isn't among the action codes.
    set.subtract(caixaActionCodes());
}

// Repairs in the other direction from the cash desk: a shop action without the menu brings the
// menu in instead of being removed. {recuperados.venda.cancelar} gains nav.produtos_recuperados,
// and the menu alone gains the two codes for viewing the catalogue and opening the sale. A set
// with neither stays as it is.
void PermissionCatalog::ensureLojaConsistency(QSet<QString> &set) {
    const bool menu = set.contains(kNavLoja);
    bool action = false;
    // The search ends before anything is inserted, because inserting into a QSet while iterating
    // over it can invalidate the iterators. Any code with the prefix counts as an action,
    // including recuperados.gerenciar, so new shop actions are covered without a change here.
    for (const QString &code : set) {
        if (code.startsWith(kLojaPrefix)) {
            action = true;
            break;
        }
    }
    // Both conditions use the state read before the first insertion, so at most one of the two
    // repairs runs.
    if (menu && !action) {
        set.insert(u"recuperados.catalogo.visualizar"_s);
        set.insert(u"recuperados.venda.acessar"_s);
    }
    if (action && !menu) {
        set.insert(kNavLoja);
    }
}

// The two steps touch separate codes, so their order doesn't affect the result. Both change the
// set they are given and return nothing, so a caller who still needs the original has to copy it
// first.
void PermissionCatalog::ensureProfileConsistency(QSet<QString> &set) {
    ensureLojaConsistency(set);
    ensureCaixaConsistency(set);
}

// Applies one switch of the profile editor and keeps the cash desk menu and its actions in step.
// Unlike ensureCaixaConsistency, it knows which code was just changed, so it can follow that
// choice: switching on caixa.abrir in an empty set gives caixa.abrir and nav.caixa, where the
// plain repair would have removed the action. `set` is changed in place.
void PermissionCatalog::applyCaixaToggle(QSet<QString> &set, const QString &code, bool on) {
    const bool isMenu = code == kNavCaixa;
    const bool isAction = caixaActionCodes().contains(code);
    // Codes outside the pairing are simply inserted or removed. That includes
    // caixa.confirmar_pagamento and the shop codes, whose own menu pairing is left to
    // ensureLojaConsistency.
    if (!isMenu && !isAction) {
        if (on) {
            set.insert(code);
        } else {
            set.remove(code);
        }
        return;
    }
    if (on) {
        set.insert(code);
        // Switching the menu on in a set without actions also grants caixa.acessar, so the menu
        // doesn't open onto nothing. Actions already present are kept and nothing is added.
        if (isMenu && !holdsCaixaAction(set)) {
            set.insert(kCaixaAcessar);
        }
        // An action brings the menu with it but doesn't add caixa.acessar; the action itself
        // already satisfies the pairing.
        if (isAction) {
            set.insert(kNavCaixa);
        }
        return;
    }
    // Switching the menu off takes its actions along. They aren't remembered: switching it on
    // again gives caixa.acessar alone, not the earlier selection.
    if (isMenu) {
        set.remove(kNavCaixa);
        set.subtract(caixaActionCodes());
        return;
    }
    // The code has to go before the test below, or it would still count as a held action and the
    // menu would stay.
    set.remove(code);
    // Removing the last action removes the menu too. From {nav.caixa, caixa.acessar, caixa.abrir},
    // switching off caixa.abrir keeps the menu, and switching off caixa.acessar next leaves the
    // set empty.
    if (!holdsCaixaAction(set)) {
        set.remove(kNavCaixa);
    }
}

}  // namespace qv
