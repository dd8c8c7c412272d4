/*
 * Converts catalogue rows one for one, so the result has the input's length and is empty when it
 * is.
 */
#include "presentation/features/produtos_recuperados/state/produtos_recuperados_leitura.h"

namespace qv {

QList<ProdutoRecuperado> produtosRecuperadosDasLinhas(const QList<QJsonObject> &linhas) {
    QList<ProdutoRecuperado> produtos;
    produtos.reserve(linhas.size());
    for (const QJsonObject &linha : linhas) {
        produtos.append(ProdutoRecuperado::fromJson(linha));
    }
    return produtos;
}

}  // namespace qv
