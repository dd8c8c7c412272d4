#pragma once

#include "domain/entities/recuperado_venda.h"
#include "presentation/features/produtos_recuperados/state/produto_recuperado_medida.h"

#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace qv {

// What the add-item dialog asks and derives for one product, by its sale mode.
// Quantities are read to the third decimal and the price to the centavo, as
// every number field reads them ("2,5" is 2.5, "1.500" is fifteen hundred);
// a text that does not read ("1e3", "abc", "0,001" as a price) is no number.
namespace recuperado_adicionar {

using Moeda = std::function<QString(double)>;

struct Campos {
    QString quantidade;
    QString medida;  // the measure sold, or the average weight of one piece
    QString preco;
};

// The texts the dialog opens with.
Campos camposIniciais(const ProdutoRecuperado &produto);
inline constexpr int kDecimaisQuantidade = 3;
std::optional<double> lerNumero(const QString &text);
// The price in reais, read to the centavo.
std::optional<double> lerPreco(const QString &text);

// Price × measure for continuous-measure products, else × quantity.
double totalPrevisto(const ProdutoRecuperado &produto, const Campos &campos);
// What the sale will take from stock.
double quantidadeEstoque(const ProdutoRecuperado &produto, const Campos &campos);

// The labels and hints of the amount fields.
struct CampoTexto {
    QString rotulo;
    QString dica;
};
// The quantity field (none in the measure modes).
std::optional<CampoTexto> campoQuantidade(const ProdutoRecuperado &produto);
// The measure field (none in the piece modes, but the average weight's).
std::optional<CampoTexto> campoMedida(const ProdutoRecuperado &produto);

// "Revenda por kg — estoque próprio"; empty for recyclable products.
QString notaRevenda(const ProdutoRecuperado &produto);
// "Estoque de origem: Ferro (KG)"; empty for resale products and without an origin name.
QString linhaOrigem(const ProdutoRecuperado &produto);
// "Descontará ..."; empty when there is nothing to show.
QString resumoEstoque(const ProdutoRecuperado &produto, const Campos &campos);
// "3 peça(s) × R$ 10,00" under the total; empty for continuous measures or nothing typed.
QString linhaQuantidadeVezesPreco(const ProdutoRecuperado &produto, const Campos &campos, const Moeda &moeda);

// The confirmed line (its id the time in microseconds; the cart gives its
// own), or the first failed check's message.
std::variant<RecuperadoVendaLinha, QString> confirmar(const ProdutoRecuperado &produto, const Campos &campos,
                                                      qint64 agoraMicros);

}  // namespace recuperado_adicionar

}  // namespace qv
