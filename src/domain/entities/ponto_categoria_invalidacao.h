#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace qv {

// Why HR invalidated a punch; the id is what the service stores.
enum class PontoCategoriaInvalidacao { duplicata, batidaIncorreta, teste, erroImportacao, outro };

// Every category, in the order the invalidation dialog lists them.
QList<PontoCategoriaInvalidacao> pontoCategoriasInvalidacao();
// "DUPLICATA", "BATIDA_INCORRETA", "TESTE", "ERRO_IMPORTACAO", "OUTRO".
QString pontoCategoriaInvalidacaoId(PontoCategoriaInvalidacao categoria);
// "Duplicata", "Batida incorreta", "Teste", "Erro de importação", "Outro".
QString pontoCategoriaInvalidacaoRotulo(PontoCategoriaInvalidacao categoria);
// The category whose id is the text trimmed and upper-cased; none for none,
// a blank or an unknown text.
std::optional<PontoCategoriaInvalidacao> pontoCategoriaInvalidacaoFromId(const std::optional<QString> &id);

}  // namespace qv
