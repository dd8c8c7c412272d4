#include "presentation/features/employees/state/ponto_invalidar_form.h"

namespace qv {

namespace {

constexpr int kPontoInvalidarMinimoReativacao = 3;
constexpr int kPontoInvalidarMinimoOutro = 5;

}  // namespace

bool pontoInvalidarMotivoValido(const PontoInvalidarForm &form) {
    const qsizetype tamanho = form.motivo.trimmed().size();
    if (form.reativacao) {
        return tamanho >= kPontoInvalidarMinimoReativacao;
    }
    if (form.categoria == PontoCategoriaInvalidacao::outro) {
        return tamanho >= kPontoInvalidarMinimoOutro;
    }
    return true;
}

bool pontoInvalidarPodeConfirmar(const PontoInvalidarForm &form) {
    return pontoInvalidarMotivoValido(form) && (!form.comAviso || form.ciente);
}

std::optional<PontoInvalidarResultado> pontoInvalidarResultado(const PontoInvalidarForm &form) {
    if (!pontoInvalidarPodeConfirmar(form)) {
        return std::nullopt;
    }
    if (form.reativacao) {
        return PontoInvalidarResultado{PontoCategoriaInvalidacao::outro, form.motivo.trimmed(), true};
    }
    return PontoInvalidarResultado{form.categoria, form.motivo.trimmed(), form.ciente};
}

QString pontoInvalidarRotuloMotivo(const PontoInvalidarForm &form) {
    if (form.reativacao) {
        return PontoInvalidarTexts::kMotivoReativacao;
    }
    return form.categoria == PontoCategoriaInvalidacao::outro ? PontoInvalidarTexts::kMotivoOutro
                                                              : PontoInvalidarTexts::kMotivoOpcional;
}

}  // namespace qv
