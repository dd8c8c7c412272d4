#pragma once

#include "presentation/features/supplies/state/embalagens_logistica_catalog.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <array>

namespace qv {

// The expense categories every yard starts with. Expenses are filed under the
// supply categories of the service, so these are created there (the expenses
// tab fills in the missing names, the new-expense wizard fills an empty
// service) from this one list, always with the same record.

struct CategoriaDespesaPredefinida {
    const char *nome;       // UTF-8, compared as written
    const char *descricao;  // UTF-8
};

// In this order. The names carry no accents but the last one's: they are
// compared with the names already stored, so another spelling would create a
// second category beside the stored one. The last is the packaging category
// ("Embalagens e Logística") the load tab looks for.
inline constexpr std::array<CategoriaDespesaPredefinida, 13> kCategoriasDespesaPredefinidas{{
    {"Despesas Administrativas", "Despesas administrativas gerais"},
    {"Despesas Operacionais", "Despesas operacionais da empresa"},
    {"Despesas com Pessoal", "Custos com equipe e beneficios"},
    {"Despesas com Veiculos", "Custos de frota e transporte"},
    {"Despesas com Estrutura / Instalacoes", "Custos de estrutura fisica"},
    {"Despesas com Compras / Estoque", "Custos de compras e estoque"},
    {"Despesas Comerciais", "Custos de vendas e divulgacao"},
    {"Despesas Financeiras", "Juros, taxas e encargos financeiros"},
    {"Impostos e Taxas", "Tributos e taxas legais"},
    {"Seguranca e Normas", "Custos de seguranca e conformidade"},
    {"Limpeza e Conservacao", "Custos de limpeza e conservacao"},
    {"Tecnologia", "Custos de tecnologia e infraestrutura TI"},
    {kCategoriaEmbalagensLogistica, "Paletes, big bags, stretch e materiais de acondicionamento/logística"},
}};

// The upsert record of a predefined category: `nome`, `descricao` and `ativo` 1.
QJsonObject registroCategoriaDespesaPredefinida(const CategoriaDespesaPredefinida &categoria);

// The predefined categories, in list order, whose name is not the trimmed
// `nome` of any of the given records (inactive ones included). The comparison
// is exact: another letter case, accent or inner blank does not match.
QList<CategoriaDespesaPredefinida> categoriasDespesaPredefinidasFaltantes(const QList<QJsonObject> &categorias);

// Inactive when `ativo` is false, the number 0 or a text reading "false" in
// any letter case; any other value, a missing one included, is active.
bool categoriaSuprimentoAtiva(const QJsonObject &categoria);

// The active records whose `id` reads as an integer greater than 0 (a number
// or its text), each copied with `id` replaced by that integer, in the given
// order; every other record is left out.
QList<QJsonObject> categoriasSuprimentoAtivasComId(const QList<QJsonObject> &categorias);

}  // namespace qv
