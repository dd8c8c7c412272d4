#include "domain/entities/ponto_categoria_invalidacao.h"

namespace qv {

QList<PontoCategoriaInvalidacao> pontoCategoriasInvalidacao() {
    return {PontoCategoriaInvalidacao::duplicata, PontoCategoriaInvalidacao::batidaIncorreta,
            PontoCategoriaInvalidacao::teste, PontoCategoriaInvalidacao::erroImportacao,
            PontoCategoriaInvalidacao::outro};
}

QString pontoCategoriaInvalidacaoId(PontoCategoriaInvalidacao categoria) {
    switch (categoria) {
    case PontoCategoriaInvalidacao::duplicata: return QStringLiteral("DUPLICATA");
    case PontoCategoriaInvalidacao::batidaIncorreta: return QStringLiteral("BATIDA_INCORRETA");
    case PontoCategoriaInvalidacao::teste: return QStringLiteral("TESTE");
    case PontoCategoriaInvalidacao::erroImportacao: return QStringLiteral("ERRO_IMPORTACAO");
    case PontoCategoriaInvalidacao::outro: return QStringLiteral("OUTRO");
    }
    return {};
}

QString pontoCategoriaInvalidacaoRotulo(PontoCategoriaInvalidacao categoria) {
    switch (categoria) {
    case PontoCategoriaInvalidacao::duplicata: return QStringLiteral("Duplicata");
    case PontoCategoriaInvalidacao::batidaIncorreta: return QStringLiteral("Batida incorreta");
    case PontoCategoriaInvalidacao::teste: return QStringLiteral("Teste");
    case PontoCategoriaInvalidacao::erroImportacao: return QStringLiteral("Erro de importação");
    case PontoCategoriaInvalidacao::outro: return QStringLiteral("Outro");
    }
    return {};
}

std::optional<PontoCategoriaInvalidacao> pontoCategoriaInvalidacaoFromId(const std::optional<QString> &id) {
    if (!id) {
        return std::nullopt;
    }
    const QString procurado = id->trimmed().toUpper();
    if (procurado.isEmpty()) {
        return std::nullopt;
    }
    for (const PontoCategoriaInvalidacao categoria : pontoCategoriasInvalidacao()) {
        if (pontoCategoriaInvalidacaoId(categoria) == procurado) {
            return categoria;
        }
    }
    return std::nullopt;
}

}  // namespace qv
