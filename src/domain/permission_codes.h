/*
 * Holds the permission codes as compile-time views over string literals, so using one allocates
 * nothing and does not depend on start-up order. Constants are grouped by the first segment of
 * their code, and each name is `k` plus the code in camel case without dots or underscores:
 * `pedidos.ver_lucro` is kPedidosVerLucro. The codes are flat strings with no links between them,
 * so a rule that one right implies another belongs where rights are checked. Renaming a constant
 * stays within the program, but editing its string changes the code shared with the service.
 */
#pragma once

#include <QLatin1StringView>

// The codes of the rights shared with the service, each written once. The
// catalogue, the checks and every screen that asks for a right use these, so a
// misspelt code fails to compile instead of silently denying the right.
namespace qv::permission {

// The view reads its bytes as Latin-1, and the codes are plain ASCII, without the accents of the
// Portuguese words. Keep new ones that way: an accented letter saved as UTF-8 would be read as two
// characters.
inline constexpr QLatin1StringView kNavOperacoes{"nav.operacoes"};
inline constexpr QLatin1StringView kNavDashboard{"nav.dashboard"};
inline constexpr QLatin1StringView kNavPedidos{"nav.pedidos"};
inline constexpr QLatin1StringView kNavCaixa{"nav.caixa"};
inline constexpr QLatin1StringView kNavMateriais{"nav.materiais"};
inline constexpr QLatin1StringView kNavClientes{"nav.clientes"};
inline constexpr QLatin1StringView kNavFuncionarios{"nav.funcionarios"};
inline constexpr QLatin1StringView kNavEstoque{"nav.estoque"};
inline constexpr QLatin1StringView kNavFinanceiro{"nav.financeiro"};
inline constexpr QLatin1StringView kNavSuprimentos{"nav.suprimentos"};
// Do not derive an area's other codes by cutting off "nav.": this one says "produtos_recuperados"
// where the group further down begins with "recuperados". Likewise "nav.pesagem_veicular" stands
// beside "pesagem.gerenciar", and "nav.administracao" beside codes that begin with "admin".
inline constexpr QLatin1StringView kNavProdutosRecuperados{"nav.produtos_recuperados"};
inline constexpr QLatin1StringView kNavCacambas{"nav.cacambas"};
inline constexpr QLatin1StringView kNavBalanceiro{"nav.balanceiro"};
inline constexpr QLatin1StringView kNavPesagemVeicular{"nav.pesagem_veicular"};
inline constexpr QLatin1StringView kNavConfiguracoes{"nav.configuracoes"};
inline constexpr QLatin1StringView kNavAdministracao{"nav.administracao"};
inline constexpr QLatin1StringView kNavColetas{"nav.coletas"};

// The first segment is the singular "coleta", unlike the plural in "nav.coletas".
inline constexpr QLatin1StringView kColetaOperacaoRegistrar{"coleta.operacao.registrar"};
inline constexpr QLatin1StringView kColetaOperacaoVisualizar{"coleta.operacao.visualizar"};
inline constexpr QLatin1StringView kColetaOperacaoFinalizar{"coleta.operacao.finalizar"};
inline constexpr QLatin1StringView kColetaOperacaoCancelar{"coleta.operacao.cancelar"};

// The middle segment separates purchase, sale and partner codes. Purchase and sale repeat the same
// endings for access, finishing and price editing, so a swapped constant still compiles and asks
// for the other right.
inline constexpr QLatin1StringView kOperacoesCompraAcessar{"operacoes.compra.acessar"};
inline constexpr QLatin1StringView kOperacoesCompraFinalizar{"operacoes.compra.finalizar"};
inline constexpr QLatin1StringView kOperacoesCompraEditarPreco{"operacoes.compra.editar_preco"};
inline constexpr QLatin1StringView kOperacoesCompraModoRestrito{"operacoes.compra.modo_restrito"};
inline constexpr QLatin1StringView kOperacoesCompraExibirPrecoSugestao{"operacoes.compra.exibir_preco_sugestao"};
inline constexpr QLatin1StringView kOperacoesVendaAcessar{"operacoes.venda.acessar"};
inline constexpr QLatin1StringView kOperacoesVendaFinalizar{"operacoes.venda.finalizar"};
inline constexpr QLatin1StringView kOperacoesVendaEditarPreco{"operacoes.venda.editar_preco"};
inline constexpr QLatin1StringView kOperacoesSocioAcessar{"operacoes.socio.acessar"};

inline constexpr QLatin1StringView kPedidosListar{"pedidos.listar"};
inline constexpr QLatin1StringView kPedidosVerOutrosUsuarios{"pedidos.ver_outros_usuarios"};
inline constexpr QLatin1StringView kPedidosVerDetalhes{"pedidos.ver_detalhes"};
inline constexpr QLatin1StringView kPedidosEditar{"pedidos.editar"};
inline constexpr QLatin1StringView kPedidosExcluir{"pedidos.excluir"};
// "pedidos.excluir" is a prefix of this code, so codes must be compared whole; a starts-with test
// for the shorter one would accept this one too.
inline constexpr QLatin1StringView kPedidosExcluirDefinitivo{"pedidos.excluir_definitivo"};
inline constexpr QLatin1StringView kPedidosAnexosVisualizar{"pedidos.anexos.visualizar"};
inline constexpr QLatin1StringView kPedidosAnexosAdicionar{"pedidos.anexos.adicionar"};
// Distinct from "pedidos.excluir": the extra segment limits this code to attachments.
inline constexpr QLatin1StringView kPedidosAnexosExcluir{"pedidos.anexos.excluir"};
inline constexpr QLatin1StringView kPedidosTermoDigital{"pedidos.termo_digital"};
inline constexpr QLatin1StringView kPedidosImprimir{"pedidos.imprimir"};
inline constexpr QLatin1StringView kPedidosExportarPdf{"pedidos.exportar_pdf"};
inline constexpr QLatin1StringView kPedidosAbaAnaliseClientes{"pedidos.aba.analise_clientes"};
inline constexpr QLatin1StringView kPedidosQuantidadeFiltrada{"pedidos.quantidade_filtrada"};
inline constexpr QLatin1StringView kPedidosVerLucro{"pedidos.ver_lucro"};

// Opening, closing, confirming a payment and reversing are separate codes, and holding
// "caixa.acessar" matches none of them in a plain comparison.
inline constexpr QLatin1StringView kCaixaAcessar{"caixa.acessar"};
inline constexpr QLatin1StringView kCaixaAbrir{"caixa.abrir"};
inline constexpr QLatin1StringView kCaixaFechar{"caixa.fechar"};
inline constexpr QLatin1StringView kCaixaConfirmarPagamento{"caixa.confirmar_pagamento"};
inline constexpr QLatin1StringView kCaixaRevisarCompraRestrita{"caixa.revisar_compra_restrita"};
inline constexpr QLatin1StringView kCaixaEstornar{"caixa.estornar"};

inline constexpr QLatin1StringView kClientesListar{"clientes.listar"};
inline constexpr QLatin1StringView kClientesCadastrar{"clientes.cadastrar"};
inline constexpr QLatin1StringView kClientesEditar{"clientes.editar"};
inline constexpr QLatin1StringView kClientesExcluir{"clientes.excluir"};
inline constexpr QLatin1StringView kClientesExtrato{"clientes.extrato"};
// Extends "clientes.extrato" by one segment. The dot suggests a hierarchy, but nothing in the
// string grants the parent code along with it.
inline constexpr QLatin1StringView kClientesExtratoLancamento{"clientes.extrato.lancamento"};
inline constexpr QLatin1StringView kClientesScore{"clientes.score"};

inline constexpr QLatin1StringView kMateriaisListar{"materiais.listar"};
inline constexpr QLatin1StringView kMateriaisCadastrar{"materiais.cadastrar"};
inline constexpr QLatin1StringView kMateriaisEditar{"materiais.editar"};
inline constexpr QLatin1StringView kMateriaisExcluir{"materiais.excluir"};
inline constexpr QLatin1StringView kMateriaisTabelaPrecos{"materiais.tabela_precos"};

inline constexpr QLatin1StringView kEstoqueListar{"estoque.listar"};
inline constexpr QLatin1StringView kEstoqueAjustar{"estoque.ajustar"};
// A code of its own, so a check for "estoque.listar" does not cover it.
inline constexpr QLatin1StringView kEstoqueVerValores{"estoque.ver_valores"};

inline constexpr QLatin1StringView kFinanceiroAcessar{"financeiro.acessar"};
inline constexpr QLatin1StringView kFinanceiroRelatorioFiscal{"financeiro.relatorio_fiscal"};

inline constexpr QLatin1StringView kFuncionariosGerenciar{"funcionarios.gerenciar"};

inline constexpr QLatin1StringView kSuprimentosGerenciar{"suprimentos.gerenciar"};

inline constexpr QLatin1StringView kRecuperadosGerenciar{"recuperados.gerenciar"};
// Differs from "operacoes.venda.acessar" in the first segment alone. Both constants compile
// wherever a right is asked for, so the compiler catches a misspelt name but not a mix-up between
// the two.
inline constexpr QLatin1StringView kRecuperadosVendaAcessar{"recuperados.venda.acessar"};
inline constexpr QLatin1StringView kRecuperadosVendaRegistrar{"recuperados.venda.registrar"};
inline constexpr QLatin1StringView kRecuperadosVendaImprimir{"recuperados.venda.imprimir"};
inline constexpr QLatin1StringView kRecuperadosVendaCancelar{"recuperados.venda.cancelar"};
inline constexpr QLatin1StringView kRecuperadosHistoricoVisualizar{"recuperados.historico.visualizar"};
inline constexpr QLatin1StringView kRecuperadosCatalogoVisualizar{"recuperados.catalogo.visualizar"};
inline constexpr QLatin1StringView kRecuperadosCatalogoCadastrar{"recuperados.catalogo.cadastrar"};
inline constexpr QLatin1StringView kRecuperadosCatalogoEditar{"recuperados.catalogo.editar"};
// Stock entry for this catalogue has its own code, separate from "estoque.ajustar" and from
// "recuperados.catalogo.editar".
inline constexpr QLatin1StringView kRecuperadosCatalogoEstoqueEntrada{"recuperados.catalogo.estoque_entrada"};
inline constexpr QLatin1StringView kRecuperadosCatalogoImagem{"recuperados.catalogo.imagem"};

inline constexpr QLatin1StringView kBalanceiroGerenciar{"balanceiro.gerenciar"};
// "balanceiro.gerenciar" is neither equal to this code nor a prefix of it, so a check for one says
// nothing about the other.
inline constexpr QLatin1StringView kBalanceiroCaminhoesGerenciar{"balanceiro.caminhoes.gerenciar"};
inline constexpr QLatin1StringView kBalanceiroTrancar{"balanceiro.trancar"};
inline constexpr QLatin1StringView kBalanceiroReabrir{"balanceiro.reabrir"};
inline constexpr QLatin1StringView kBalanceiroEditarItensPreTranca{"balanceiro.editar_itens_pre_tranca"};
inline constexpr QLatin1StringView kBalanceiroListarTrancadas{"balanceiro.listar_trancadas"};

inline constexpr QLatin1StringView kPesagemGerenciar{"pesagem.gerenciar"};

// The "nav" codes have no entry with this first segment; the same holds for "org" and "sistema"
// below.
inline constexpr QLatin1StringView kPagamentosDocumentosVisualizar{"pagamentos.documentos.visualizar"};

inline constexpr QLatin1StringView kOrgTrocarUnidade{"org.trocar_unidade"};

inline constexpr QLatin1StringView kAdminAuditoria{"admin.auditoria"};
// The user codes share the prefix "admin.usuarios." and differ in the last segment. Resetting a
// password is apart from editing, so a screen offering both has two codes to ask for.
inline constexpr QLatin1StringView kAdminUsuariosListar{"admin.usuarios.listar"};
inline constexpr QLatin1StringView kAdminUsuariosCriar{"admin.usuarios.criar"};
inline constexpr QLatin1StringView kAdminUsuariosEditar{"admin.usuarios.editar"};
inline constexpr QLatin1StringView kAdminUsuariosExcluir{"admin.usuarios.excluir"};
inline constexpr QLatin1StringView kAdminUsuariosResetarSenha{"admin.usuarios.resetar_senha"};
inline constexpr QLatin1StringView kAdminPerfisGerenciar{"admin.perfis.gerenciar"};

// Shortened to "config", whereas the navigation code spells out "nav.configuracoes".
inline constexpr QLatin1StringView kConfigAcessar{"config.acessar"};

// Dots separate segments and underscores join words within one, so "qr_code" is a single segment;
// splitting on dots gives two parts here.
inline constexpr QLatin1StringView kSistemaQrCode{"sistema.qr_code"};
inline constexpr QLatin1StringView kSistemaIconeNotificacoes{"sistema.icone_notificacoes"};

}  // namespace qv::permission
