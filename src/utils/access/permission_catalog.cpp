/*
 * Keeps the fixed table of permission codes with their display texts and derives the lists,
 * lookups and role defaults from it. Data flows one way: the row tables are joined in
 * catalogueTable(), all() turns them into PermissionDef values, and allCodes(), byCode(),
 * screenGroups() and roleDefaults() build on that result. The shared tables are function-local
 * statics, built on first use and then read, so a caller needs no setup call. The remaining
 * methods edit a caller's set of codes in place, so that a menu code and the action codes behind
 * it stay in step.
 */
#include "utils/access/permission_catalog.h"

#include "domain/permission_codes.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace qv {

using namespace permission;

namespace {

// Source form of one definition. The members are views and pointers to constant text, so a row
// owns no strings; all() makes the owning QString copies. A row written with two values leaves
// description null, which all() turns into an absent description.
struct Row {
    QLatin1StringView code;
    const char16_t *label;
    const char16_t *description = nullptr;
};

// One group word with its rows. The word is written once here and copied into the definitions by
// all(), so moving a row to another entry changes its PermissionDef::group but not its code.
struct GroupRows {
    const char16_t *group;
    QList<Row> rows;
};

// The menus, the field collections and the operations.
QList<GroupRows> menuAndFieldGroups() {
    // The position of a row is its place in the catalogue order. These three groups hold 17, 4 and
    // 9 rows, so kNavOperacoes is at index 0, kNavColetas at 16, kColetaOperacaoRegistrar at 17
    // and the first row of ordersToFinanceGroups() at 30.
    return {
        {u"nav",
         {
             {kNavOperacoes, u"Exibir menu Operações", u"Abre Compra, Venda e Sócio no menu principal."},
             {kNavDashboard, u"Exibir menu Dashboard",
              u"Resumo visual Hoje/Mês (compras e vendas). Padrão para Master e Gerente; demais perfis só se "
              u"marcado."},
             {kNavPedidos, u"Exibir menu Pedidos"},
             {kNavCaixa, u"Exibir menu Caixa"},
             {kNavMateriais, u"Exibir menu Materiais"},
             {kNavClientes, u"Exibir menu Clientes"},
             {kNavFuncionarios, u"Exibir menu RH"},
             {kNavEstoque, u"Exibir menu Estoque"},
             {kNavFinanceiro, u"Exibir menu Financeiro"},
             {kNavSuprimentos, u"Exibir menu Suprimentos"},
             {kNavProdutosRecuperados, u"Exibir menu Loja de recuperados",
              u"Obrigatório para abrir a Loja. Marque também as ações abaixo."},
             {kNavCacambas, u"Exibir menu Caçambas"},
             {kNavBalanceiro, u"Exibir menu Balanceiro"},
             {kNavPesagemVeicular, u"Exibir menu Pesagem veicular"},
             {kNavConfiguracoes, u"Exibir menu Configurações"},
             {kNavAdministracao, u"Exibir menu Administração"},
             {kNavColetas, u"Exibir menu Coletas (ERP)",
              u"Painel de coletas registradas no ERP (conferência no pátio)."},
         }},
        {u"coleta",
         {
             {kColetaOperacaoRegistrar, u"Registrar coleta (motorista)",
              u"App Quarvex Coletas — registrar coletas em campo (sem ERP)."},
             {kColetaOperacaoVisualizar, u"Visualizar coletas (motorista/ERP)",
              u"Ver coletas próprias ou listagem de conferência."},
             {kColetaOperacaoFinalizar, u"Finalizar conferência de coleta",
              u"Master/Gerente: marcar coleta como conferida no pátio (sem estoque)."},
             {kColetaOperacaoCancelar, u"Cancelar coleta", u"Master/Gerente: cancelar operação de coleta."},
         }},
        {u"operacoes",
         {
             {kOperacoesCompraAcessar, u"Acessar tela de Compra"},
             {kOperacoesCompraFinalizar, u"Finalizar compra"},
             {kOperacoesCompraEditarPreco, u"Alterar preço unitário na entrada",
              u"Permite editar o valor unitário ao lançar itens na compra."},
             {kOperacoesCompraModoRestrito, u"Modo restrito na compra",
              u"Oculta valores monetários na tela de compra, finalização e cupom. O operador vê apenas "
              u"materiais e quantidades."},
             {kOperacoesCompraExibirPrecoSugestao, u"Exibir preço na lista de materiais",
              u"No modo restrito, mostra o preço de referência na lista ao digitar o material na entrada. "
              u"Sem esta opção, a lista mostra só nome, código e unidade."},
             {kOperacoesVendaAcessar, u"Acessar tela de Venda"},
             {kOperacoesVendaFinalizar, u"Finalizar venda"},
             {kOperacoesVendaEditarPreco, u"Alterar preço unitário na venda"},
             {kOperacoesSocioAcessar, u"Acessar aba Sócio"},
         }},
    };
}

// Orders, cash desk, clients, materials, stock and finance.
QList<GroupRows> ordersToFinanceGroups() {
    // Six groups with 15, 6, 7, 5, 3 and 2 rows, 38 together, which take the indexes 30 to 67.
    // kCaixaConfirmarPagamento is listed under caixa here, yet caixaActionCodes() leaves it out,
    // so holding it does not pull in the cash-desk menu.
    return {
        {u"pedidos",
         {
             {kPedidosListar, u"Listar pedidos"},
             {kPedidosVerOutrosUsuarios, u"Ver pedidos de outros operadores"},
             {kPedidosVerDetalhes, u"Ver detalhes do pedido"},
             {kPedidosEditar, u"Editar pedido"},
             {kPedidosExcluir, u"Excluir pedido"},
             {kPedidosExcluirDefinitivo, u"Exclusão irreversível do pedido"},
             {kPedidosAnexosVisualizar, u"Ver anexos / comprovantes"},
             {kPedidosAnexosAdicionar, u"Anexar comprovantes"},
             {kPedidosAnexosExcluir, u"Excluir anexos"},
             {kPedidosTermoDigital, u"Gerar termo de responsabilidade digital",
              u"Na tela de pedidos, permite gerar o termo digital (Velmora) para compras."},
             {kPedidosImprimir, u"Imprimir cupom"},
             {kPedidosExportarPdf, u"Exportar lista em PDF"},
             {kPedidosAbaAnaliseClientes, u"Aba Análise de clientes"},
             {kPedidosQuantidadeFiltrada, u"Ver quantidade por período"},
             {kPedidosVerLucro, u"Exibir lucro"},
         }},
        {u"caixa",
         {
             {kCaixaAcessar, u"Acessar caixa"},
             {kCaixaAbrir, u"Abrir sessão de caixa"},
             {kCaixaFechar, u"Fechar sessão de caixa"},
             {kCaixaConfirmarPagamento, u"Confirmar pagamento",
              u"Pagar compra / receber venda (Pedidos ou Caixa). Nao exibe o menu Caixa sozinha — use "
              u"\"Exibir menu Caixa\"."},
             {kCaixaRevisarCompraRestrita, u"Revisar compra restrita",
              u"No caixa, permite ver e alterar preço/quantidade de compras lançadas em modo restrito, com "
              u"auditoria."},
             {kCaixaEstornar, u"Estornar movimentação"},
         }},
        {u"clientes",
         {
             {kClientesListar, u"Listar clientes"},
             {kClientesCadastrar, u"Cadastrar cliente / fornecedor",
              u"Inclui criar fornecedor na compra e cliente no cadastro."},
             {kClientesEditar, u"Editar cadastro"},
             {kClientesExcluir, u"Excluir cliente"},
             {kClientesExtrato, u"Ver conta corrente / extrato"},
             {kClientesExtratoLancamento, u"Lançamento manual no extrato"},
             {kClientesScore, u"Ver nota de confiança"},
         }},
        {u"materiais",
         {
             {kMateriaisListar, u"Listar materiais"},
             {kMateriaisCadastrar, u"Cadastrar material"},
             {kMateriaisEditar, u"Editar material"},
             {kMateriaisExcluir, u"Excluir material"},
             {kMateriaisTabelaPrecos, u"Gerenciar tabelas de preço"},
         }},
        {u"estoque",
         {
             {kEstoqueListar, u"Ver estoque"},
             {kEstoqueAjustar, u"Ajustar / zerar / transferir estoque"},
             {kEstoqueVerValores, u"Exibir valores nos cards"},
         }},
        {u"financeiro",
         {
             {kFinanceiroAcessar, u"Acessar financeiro"},
             {kFinanceiroRelatorioFiscal, u"Exportar relatório fiscal PDF"},
         }},
    };
}

// Staff, supplies, recovered products, weighing, payments, organisation, administration, settings and system.
QList<GroupRows> otherGroups() {
    // Ten groups with 32 rows, indexes 68 to 99, which brings the catalogue to 100 codes. In a
    // group with a single row the outer braces form the list and the inner ones the row.
    // kRecuperadosGerenciar is an ordinary row in this table; that it stands for the other store
    // actions is decided where rights are tested, in AccessControl::canRecuperados().
    return {
        {u"funcionarios", {{kFuncionariosGerenciar, u"Gerenciar RH e pagamentos"}}},
        {u"suprimentos", {{kSuprimentosGerenciar, u"Gerenciar suprimentos"}}},
        {u"recuperados",
         {
             {kRecuperadosGerenciar, u"Acesso total à Loja (legado)",
              u"Libera todas as ações da Loja de recuperados."},
             {kRecuperadosVendaAcessar, u"Venda — montar carrinho"},
             {kRecuperadosVendaRegistrar, u"Venda — registrar / finalizar"},
             {kRecuperadosVendaImprimir, u"Venda — imprimir / ver cupom"},
             {kRecuperadosVendaCancelar, u"Venda — cancelar no histórico"},
             {kRecuperadosHistoricoVisualizar, u"Histórico — visualizar movimentações"},
             {kRecuperadosCatalogoVisualizar, u"Catálogo — visualizar produtos"},
             {kRecuperadosCatalogoCadastrar, u"Catálogo — cadastrar produto"},
             {kRecuperadosCatalogoEditar, u"Catálogo — editar produto"},
             {kRecuperadosCatalogoEstoqueEntrada, u"Catálogo — entrada de estoque"},
             {kRecuperadosCatalogoImagem, u"Catálogo — imagem do produto"},
         }},
        {u"balanceiro",
         {
             {kBalanceiroGerenciar, u"Operar balanceiro"},
             {kBalanceiroCaminhoesGerenciar, u"Gerenciar caminhões",
              u"Cadastrar, editar e excluir caminhões da frota."},
             {kBalanceiroTrancar, u"Trancar / pausar pesagem",
              u"Pausa a marcação para atender outro cliente (Aguardando complemento)."},
             {kBalanceiroReabrir, u"Reabrir pesagem trancada",
              u"Reabre marcação pausada. Exige digitar nome de quem reabre e código na tela."},
             {kBalanceiroEditarItensPreTranca, u"Editar itens antes da tranca",
              u"Alterar material/peso ou excluir itens já pesados antes de trancar. Grava histórico de→para."},
             {kBalanceiroListarTrancadas, u"Listar pesagens trancadas", u"Ver a lista Aguardando complemento."},
         }},
        {u"pesagem", {{kPesagemGerenciar, u"Operar pesagem veicular"}}},
        {u"pagamentos",
         {{kPagamentosDocumentosVisualizar, u"Documentos do cadastro PIX/conta",
           u"Visualizar e baixar documentos sensiveis (PDF/imagem) do beneficiario. Gerente/Master."}}},
        {u"org",
         {{kOrgTrocarUnidade, u"Trocar Matriz / Filial",
           u"Exibe o seletor de unidade (Matriz/Filial/consolidado). Padrao: Gerente e Master. Usuario e "
           u"Balanceiro sem — liberar no perfil se precisar."}}},
        {u"admin",
         {
             {kAdminAuditoria, u"Ver auditoria"},
             {kAdminUsuariosListar, u"Listar usuários"},
             {kAdminUsuariosCriar, u"Criar usuário"},
             {kAdminUsuariosEditar, u"Editar usuário"},
             {kAdminUsuariosExcluir, u"Excluir usuário"},
             {kAdminUsuariosResetarSenha, u"Resetar senha"},
             {kAdminPerfisGerenciar, u"Gerenciar perfis e permissões"},
         }},
        {u"config",
         {{kConfigAcessar, u"Acessar configurações do sistema", u"Inclui dados da empresa, PIX e preferências."}}},
        {u"sistema",
         {
             {kSistemaQrCode, u"Ler QR Code"},
             {kSistemaIconeNotificacoes, u"Exibir notificações e ícone (sino)",
              u"Mostra o sino na barra e permite avisos (banner mobile, lista in-app e Centro de Notificações no "
              u"Windows). Sem esta opção: sem sino e sem notificações."},
         }},
    };
}

// The catalogue, group by group, in catalogue order.
const QList<GroupRows> &catalogueTable() {
    // Joined once, on the first call, and kept until the program ends. The order of the three
    // operands sets the order of all(), allCodes(), groups() and the manager's defaults; swapping
    // them would reorder those lists but leave lookups by code alone.
    static const QList<GroupRows> table = menuAndFieldGroups() + ordersToFinanceGroups() + otherGroups();
    return table;
}

// Source form of one editor card. Its codes are references into the catalogue, which
// screenGroups() resolves through codes(), so a label is written once and reads the same on each
// card that names the code.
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
    // kSistemaQrCode stands on the cards compra and config, and kCaixaConfirmarPagamento on
    // pedidos and caixa. It is the same right both times, so switching it on one card has to show
    // on the other. The menu card names 16 of the 17 codes of the group nav; kNavColetas is the
    // one left out.
    static const QList<ScreenGroupRow> table = {
        {u"menu", u"Menu do aplicativo", u"Quais telas aparecem no menu lateral", u"menu",
         {kNavOperacoes, kNavDashboard, kNavPedidos, kNavCaixa, kNavClientes,
          kNavMateriais, kNavEstoque, kNavFinanceiro, kNavFuncionarios,
          kNavSuprimentos, kNavProdutosRecuperados, kNavCacambas, kNavBalanceiro,
          kNavPesagemVeicular, kNavConfiguracoes, kNavAdministracao}},
        {u"compra", u"Compra", u"Tela de compra — preço, finalizar e cadastros na operação",
         u"shopping_cart_outlined",
         {kOperacoesCompraAcessar, kOperacoesCompraFinalizar, kOperacoesCompraEditarPreco,
          kOperacoesCompraModoRestrito, kOperacoesCompraExibirPrecoSugestao,
          kClientesCadastrar, kClientesEditar, kSistemaQrCode}},
        {u"venda", u"Venda", u"Tela de venda de materiais", u"sell_outlined",
         {kOperacoesVendaAcessar, kOperacoesVendaFinalizar, kOperacoesVendaEditarPreco}},
        {u"socio", u"Sócio", u"Aba Sócio em Operações", u"handshake_outlined", {kOperacoesSocioAcessar}},
        {u"pedidos", u"Pedidos", u"Listagem, edição, anexos, termo, PDF e lucro", u"list_alt_outlined",
         {kPedidosListar, kPedidosVerOutrosUsuarios, kPedidosVerDetalhes, kPedidosEditar,
          kPedidosExcluir, kPedidosExcluirDefinitivo, kPedidosAnexosVisualizar,
          kPedidosAnexosAdicionar, kPedidosAnexosExcluir, kPedidosTermoDigital,
          kPedidosImprimir, kPedidosExportarPdf, kPedidosAbaAnaliseClientes,
          kPedidosQuantidadeFiltrada, kPedidosVerLucro, kCaixaConfirmarPagamento}},
        {u"caixa", u"Caixa", u"Abertura, fechamento, pagamento e estorno", u"point_of_sale_outlined",
         {kCaixaAcessar, kCaixaAbrir, kCaixaFechar, kCaixaConfirmarPagamento,
          kCaixaRevisarCompraRestrita, kCaixaEstornar}},
        {u"clientes", u"Clientes", u"Cadastro, extrato e confiança", u"people_outline",
         {kClientesListar, kClientesCadastrar, kClientesEditar, kClientesExcluir,
          kClientesExtrato, kClientesExtratoLancamento, kClientesScore}},
        {u"materiais", u"Materiais", u"Cadastro e tabelas de preço", u"category_outlined",
         {kMateriaisListar, kMateriaisCadastrar, kMateriaisEditar, kMateriaisExcluir,
          kMateriaisTabelaPrecos}},
        {u"estoque", u"Estoque", u"Consulta, ajustes e valores", u"inventory_2_outlined",
         {kEstoqueListar, kEstoqueAjustar, kEstoqueVerValores}},
        {u"financeiro", u"Financeiro", u"Painel financeiro e relatório fiscal", u"account_balance_outlined",
         {kFinanceiroAcessar, kFinanceiroRelatorioFiscal}},
        {u"rh", u"RH", u"Funcionários, ponto e pagamentos", u"badge_outlined", {kFuncionariosGerenciar}},
        {u"suprimentos", u"Suprimentos", u"Estoque de consumo e EPI", u"shopping_bag_outlined",
         {kSuprimentosGerenciar}},
        {u"loja", u"Loja de recuperados", u"Menu Loja + venda, catálogo e histórico", u"recycling_outlined",
         {kNavProdutosRecuperados, kRecuperadosGerenciar, kRecuperadosVendaAcessar,
          kRecuperadosVendaRegistrar, kRecuperadosVendaImprimir, kRecuperadosVendaCancelar,
          kRecuperadosHistoricoVisualizar, kRecuperadosCatalogoVisualizar,
          kRecuperadosCatalogoCadastrar, kRecuperadosCatalogoEditar,
          kRecuperadosCatalogoEstoqueEntrada, kRecuperadosCatalogoImagem}},
        {u"cacambas", u"Caçambas", u"Menu do módulo de caçambas e locações", u"airport_shuttle_outlined",
         {kNavCacambas}},
        {u"balanceiro", u"Balanceiro", u"Menu e operações do balanceiro", u"scale_outlined",
         {kNavBalanceiro, kBalanceiroGerenciar, kBalanceiroCaminhoesGerenciar,
          kBalanceiroTrancar, kBalanceiroReabrir, kBalanceiroEditarItensPreTranca,
          kBalanceiroListarTrancadas}},
        {u"pesagem", u"Pesagem veicular", u"Menu e operação de pesagem", u"local_shipping_outlined",
         {kNavPesagemVeicular, kPesagemGerenciar}},
        {u"config", u"Configurações", u"Empresa, PIX, preferências e QR", u"settings_outlined",
         {kNavConfiguracoes, kConfigAcessar, kSistemaQrCode, kSistemaIconeNotificacoes}},
        {u"admin", u"Administração", u"Usuários, perfis e auditoria", u"admin_panel_settings_outlined",
         {kNavAdministracao, kPagamentosDocumentosVisualizar, kOrgTrocarUnidade,
          kAdminAuditoria, kAdminUsuariosListar, kAdminUsuariosCriar, kAdminUsuariosEditar,
          kAdminUsuariosExcluir, kAdminUsuariosResetarSenha, kAdminPerfisGerenciar}},
    };
    return table;
}

// The codes a manager does not get by default; every other code is theirs.
const QStringList &gerenteExcludedCodes() {
    // Because this is an exclusion list, a code newly added to the catalogue reaches the role
    // gerente unless it is entered here too. Restricted purchase mode has to be listed since
    // holding that code takes something away: the sight of money values on the purchase screen.
    static const QStringList codes = {
        kNavColetas,
        kColetaOperacaoRegistrar,
        kColetaOperacaoVisualizar,
        kColetaOperacaoFinalizar,
        kColetaOperacaoCancelar,
        kOperacoesCompraModoRestrito,
        kOperacoesCompraExibirPrecoSugestao,
        kBalanceiroEditarItensPreTranca,
        kAdminUsuariosCriar,
        kAdminUsuariosEditar,
        kAdminPerfisGerenciar,
    };
    return codes;
}

// The store's menu code belongs to the group nav, so it does not begin with kLojaPrefix and is not
// counted as a store action.
const QLatin1StringView kNavLoja = kNavProdutosRecuperados;
// The closing dot limits the match to codes whose whole first segment is this word; without it, a
// longer group word with the same beginning would match too.
const QString kLojaPrefix = u"recuperados."_s;

// Compares exactly, so the caller passes a trimmed lower-case word. An unknown role gives an empty
// list, just as a role with no codes would; hasRoleEntry() tells the two cases apart.
QStringList roleEntry(const QString &role) {
    for (const PermissionRoleDefaults &entry : PermissionCatalog::roleDefaults()) {
        if (entry.role == role) {
            return entry.codes;
        }
    }
    return {};
}

// Lets permissionsForPrivilege() fall back to usuario for an unknown word instead of handing out
// the empty list of roleEntry().
bool hasRoleEntry(const QString &role) {
    for (const PermissionRoleDefaults &entry : PermissionCatalog::roleDefaults()) {
        if (entry.role == role) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Flattens the groups into one list on the first call; later calls return that same list, so a
// reference to it can be kept. Repeated codes are not looked for: a second row with the same code
// would simply appear as a second definition.
const QList<PermissionDef> &PermissionCatalog::all() {
    static const QList<PermissionDef> defs = [] {
        QList<PermissionDef> out;
        for (const GroupRows &group : catalogueTable()) {
            for (const Row &row : group.rows) {
                PermissionDef def;
                def.code = QString(row.code);
                // Called without a length, fromUtf16() reads up to the terminating null, which the
                // literals in the table have.
                def.group = QString::fromUtf16(group.group);
                def.label = QString::fromUtf16(row.label);
                // Rows without a description must leave the optional empty. An engaged optional
                // holding an empty text would not compare equal to an absent one.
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

// Full access and the master words load this whole list, so its order is also the one
// PermissionService::grantedCodes() returns for them.
QStringList PermissionCatalog::allCodes() {
    QStringList out;
    out.reserve(all().size());
    for (const PermissionDef &def : all()) {
        out.append(def.code);
    }
    return out;
}

// Finds the text in a hash from code to position, built on the first call, and returns a copy of
// the definition. The text is neither trimmed nor lower-cased here, so a stray blank gives no
// result.
std::optional<PermissionDef> PermissionCatalog::byCode(const QString &code) {
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> out;
        const QList<PermissionDef> &defs = all();
        for (qsizetype i = 0; i < defs.size(); ++i) {
            // A position is enough because the list of all() does not change once built. If a code
            // were repeated, the later row would win: rows 3 and 7 under one code leave 7 in the
            // hash.
            out.insert(defs[i].code, i);
        }
        return out;
    }();
    const auto it = index.constFind(code);
    if (it == index.constEnd()) {
        return std::nullopt;
    }
    return all().at(*it);
}

// Gives 19 words, one per table entry. Duplicates are not removed, so a group split over two
// entries would be returned twice.
QStringList PermissionCatalog::groups() {
    QStringList out;
    for (const GroupRows &group : catalogueTable()) {
        out.append(QString::fromUtf16(group.group));
    }
    return out;
}

// Keeps the given order and any repeats. A code the catalogue lacks is skipped without a message,
// so a mistake in screenGroupTable() shows up as a card with fewer boxes.
QList<PermissionDef> PermissionCatalog::codes(const QStringList &codes) {
    QList<PermissionDef> out;
    for (const QString &code : codes) {
        if (std::optional<PermissionDef> def = byCode(code)) {
            // byCode() returned a copy, so moving out of it leaves the catalogue entry intact.
            out.append(std::move(*def));
        }
    }
    return out;
}

// Resolves the cards against the catalogue and copies their texts, so the caller may change the
// result without touching the tables. A card is appended even when none of its codes could be
// resolved.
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

// The manager's list is computed by filtering, while the other three are written out, so a new
// catalogue code reaches usuario, balanceiro or coletas when it is entered here. allCodes() runs
// while this static is being built; all() and the tables under it must therefore not call
// roleDefaults(), which would re-enter the unfinished initialisation.
const QList<PermissionRoleDefaults> &PermissionCatalog::roleDefaults() {
    static const QList<PermissionRoleDefaults> table = [] {
        QStringList gerente;
        // Walking the catalogue, and not the exclusion list, keeps catalogue order. The 100 codes
        // less the 11 excluded leave 89.
        for (const QString &code : allCodes()) {
            if (!gerenteExcludedCodes().contains(code)) {
                gerente.append(code);
            }
        }
        // The role words are lower-case because permissionsForPrivilege() lower-cases its key
        // before comparing. usuario gets kNavPedidos without kNavMateriais, and balanceiro gets
        // kNavBalanceiro without kNavPedidos; AccessControl recognises the two kinds of operator
        // by these same pairs of menu rights, so adding the missing code changes how such a user
        // is classed.
        return QList<PermissionRoleDefaults>{
            {u"gerente"_s, gerente},
            {u"usuario"_s,
             {kNavOperacoes, kNavPedidos, kNavCaixa, kSistemaQrCode,
              kSistemaIconeNotificacoes, kOperacoesCompraAcessar, kOperacoesCompraFinalizar,
              kOperacoesCompraEditarPreco, kPedidosListar, kPedidosVerDetalhes,
              kPedidosEditar, kPedidosExcluir, kPedidosAnexosVisualizar,
              kPedidosAnexosAdicionar, kPedidosAnexosExcluir, kPedidosTermoDigital,
              kPedidosImprimir, kPedidosExportarPdf, kCaixaAcessar, kCaixaAbrir,
              kCaixaFechar, kCaixaConfirmarPagamento, kCaixaEstornar}},
            {u"balanceiro"_s,
             {kNavOperacoes, kNavBalanceiro, kNavPesagemVeicular, kSistemaQrCode,
              kSistemaIconeNotificacoes, kOperacoesCompraAcessar, kOperacoesCompraFinalizar,
              kBalanceiroGerenciar, kBalanceiroCaminhoesGerenciar, kBalanceiroTrancar,
              kBalanceiroListarTrancadas, kPesagemGerenciar}},
            {u"coletas"_s, {kColetaOperacaoRegistrar, kColetaOperacaoVisualizar}},
        };
    }();
    return table;
}

// Reduces the word to a key and tests it in steps: first the words with full rights, then the
// synonyms, then the table itself. " Motorista " becomes motorista and gets the two codes of
// coletas, while "Gerente" is found in the table.
QStringList PermissionCatalog::permissionsForPrivilege(const std::optional<QString> &privilege) {
    // An absent privilege becomes the empty key, which matches none of the tests below and so
    // reaches the last return.
    const QString key = privilege ? privilege->trimmed().toLower() : QString();
    // These words have no entry in roleDefaults(); without this test they would end up with the
    // usuario defaults.
    if (key == u"master"_s || key == u"administrador"_s) {
        return allCodes();
    }
    if (key == u"operador"_s) {
        return roleEntry(u"usuario"_s);
    }
    if (key == u"coleta"_s || key == u"motorista"_s) {
        return roleEntry(u"coletas"_s);
    }
    if (hasRoleEntry(key)) {
        return roleEntry(key);
    }
    // Absent, blank and unknown words end here, so an unexpected role word still yields the 23
    // codes of usuario and not an empty set.
    return roleEntry(u"usuario"_s);
}

// Confirming a payment is left out because it also serves the orders screen. As a member, it would
// bring in the cash-desk menu when granted and would be lost whenever that menu is taken away.
const QSet<QString> &PermissionCatalog::caixaActionCodes() {
    static const QSet<QString> codes = {kCaixaAcessar, kCaixaAbrir, kCaixaFechar,
                                        kCaixaEstornar, kCaixaRevisarCompraRestrita};
    return codes;
}

// The menu code itself does not count, which is how the callers detect a menu with nothing behind
// it.
bool PermissionCatalog::holdsCaixaAction(const QSet<QString> &set) {
    return set.intersects(caixaActionCodes());
}

// The menu code decides here. {kNavCaixa} becomes {kNavCaixa, kCaixaAcessar}, while {kCaixaAbrir,
// kCaixaConfirmarPagamento} without the menu shrinks to {kCaixaConfirmarPagamento}. The store rule
// works the other way round: there an action brings its menu in.
void PermissionCatalog::ensureCaixaConsistency(QSet<QString> &set) {
    if (set.contains(kNavCaixa)) {
        if (!holdsCaixaAction(set)) {
            set.insert(kCaixaAcessar);
        }
        return;
    }
    set.subtract(caixaActionCodes());
}

// Menu and actions imply each other. {kNavLoja} gains the two minimum actions, and
// {kRecuperadosVendaImprimir} gains kNavLoja. A set with both sides, or with neither, stays as it
// is.
void PermissionCatalog::ensureLojaConsistency(QSet<QString> &set) {
    const bool menu = set.contains(kNavLoja);
    bool action = false;
    // The search ends before anything is inserted, since the set must not change while it is being
    // walked. One match settles the question.
    for (const QString &code : set) {
        if (code.startsWith(kLojaPrefix)) {
            action = true;
            break;
        }
    }
    if (menu && !action) {
        // The menu alone would leave its holder without a single store action, so viewing the
        // catalogue and opening a sale are added as a minimum.
        set.insert(kRecuperadosCatalogoVisualizar);
        set.insert(kRecuperadosVendaAcessar);
    }
    if (action && !menu) {
        set.insert(kNavLoja);
    }
}

// The two rules touch separate codes, so their order does not affect the result, and a second run
// leaves the set unchanged.
void PermissionCatalog::ensureProfileConsistency(QSet<QString> &set) {
    ensureLojaConsistency(set);
    ensureCaixaConsistency(set);
}

// Applies one check-box change so that the result already satisfies ensureCaixaConsistency().
// Running that rule alone after a plain insert or remove would not do: it would drop an action
// switched on without the menu and restore kCaixaAcessar after the last action is switched off.
void PermissionCatalog::applyCaixaToggle(QSet<QString> &set, const QString &code, bool on) {
    const bool isMenu = code == kNavCaixa;
    const bool isAction = caixaActionCodes().contains(code);
    // Codes outside the cash-desk coupling, kCaixaConfirmarPagamento among them, are set or
    // removed with no side effect. The store coupling is not applied here; it belongs to
    // ensureLojaConsistency().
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
        // Actions already in the set are kept as they are; kCaixaAcessar is added when the menu
        // would otherwise stand alone.
        if (isMenu && !holdsCaixaAction(set)) {
            set.insert(kCaixaAcessar);
        }
        // An action needs its menu, or the next ensureCaixaConsistency() would strip the action
        // just granted.
        if (isAction) {
            set.insert(kNavCaixa);
        }
        return;
    }
    if (isMenu) {
        set.remove(kNavCaixa);
        set.subtract(caixaActionCodes());
        return;
    }
    set.remove(code);
    // The menu goes with the last action. From {kNavCaixa, kCaixaAcessar, kCaixaAbrir}, switching
    // off kCaixaAcessar leaves the menu and kCaixaAbrir; switching off kCaixaAbrir as well empties
    // the set.
    if (!holdsCaixaAction(set)) {
        set.remove(kNavCaixa);
    }
}

}  // namespace qv
