#include "services/ponto/ponto_registro_status_helper.h"

#include "domain/entities/ponto_categoria_invalidacao.h"
#include "domain/entities/ponto_registro.h"
#include "domain/entities/ponto_registro_status.h"
#include "services/ponto/ponto_data_hora.h"

#include <algorithm>

namespace qv {

namespace chaves = ponto_registro_chaves;

namespace {

// The day of a punch for the consistency check: "data_hora" alone.
std::optional<QDate> diaDoRegistro(const QJsonObject &registro) {
    const auto quando = PontoDataHora::parseRegistro(PontoRegistro::dataHora(registro));
    return quando ? std::optional<QDate>(quando->date()) : std::nullopt;
}

}  // namespace

bool PontoRegistroStatusHelper::isAtivo(const QJsonObject &registro) {
    return pontoRegistroStatusFromRegistro(registro) == PontoRegistroStatus::ativo;
}

bool PontoRegistroStatusHelper::isInvalidado(const QJsonObject &registro) { return !isAtivo(registro); }

bool PontoRegistroStatusHelper::justificativaConfirmada(const QJsonObject &registro) {
    return PontoRegistro::flagVerdadeira(registro, chaves::kJustificativaConfirmada,
                                         chaves::kJustificativaConfirmadaAlias);
}

bool PontoRegistroStatusHelper::pendenteConfirmacaoRh(const QJsonObject &registro) {
    return isInvalidado(registro) && !justificativaConfirmada(registro);
}

std::optional<QString> PontoRegistroStatusHelper::motivoInvalidacao(const QJsonObject &registro) {
    return PontoRegistro::textoOpcional(registro, chaves::kMotivoInvalidacao, chaves::kMotivoInvalidacaoAlias);
}

std::optional<QString> PontoRegistroStatusHelper::categoriaInvalidacaoRotulo(const QJsonObject &registro) {
    const QJsonValue valor =
        PontoRegistro::valor(registro, chaves::kCategoriaInvalidacao, chaves::kCategoriaInvalidacaoAlias);
    if (valor.isUndefined()) {
        return std::nullopt;
    }
    const auto categoria = pontoCategoriaInvalidacaoFromId(PontoRegistro::texto(
        registro, chaves::kCategoriaInvalidacao, chaves::kCategoriaInvalidacaoAlias));
    return categoria ? std::optional<QString>(pontoCategoriaInvalidacaoRotulo(*categoria)) : std::nullopt;
}

std::optional<QString> PontoRegistroStatusHelper::usuarioInvalidacaoLogin(const QJsonObject &registro) {
    return PontoRegistro::textoOpcional(registro, chaves::kUsuarioInvalidacaoLogin,
                                        chaves::kUsuarioInvalidacaoLoginAlias);
}

std::optional<QString> PontoRegistroStatusHelper::usuarioConfirmacaoLogin(const QJsonObject &registro) {
    return PontoRegistro::textoOpcional(registro, chaves::kUsuarioConfirmacaoLogin,
                                        chaves::kUsuarioConfirmacaoLoginAlias);
}

bool PontoRegistroStatusHelper::inseridoManualmente(const QJsonObject &registro) {
    return PontoRegistro::inseridoManualmente(registro);
}

std::optional<QString> PontoRegistroStatusHelper::motivoManual(const QJsonObject &registro) {
    return PontoRegistro::textoOpcional(registro, chaves::kMotivoManual, chaves::kMotivoManualAlias);
}

std::optional<QString> PontoRegistroStatusHelper::usuarioInclusaoLogin(const QJsonObject &registro) {
    return PontoRegistro::textoOpcional(registro, chaves::kUsuarioInclusaoLogin,
                                        chaves::kUsuarioInclusaoLoginAlias);
}

std::optional<QString> PontoRegistroStatusHelper::avisoConsistenciaDia(qint64 id,
                                                                       const QList<QJsonObject> &registros) {
    const auto alvo = std::find_if(registros.cbegin(), registros.cend(),
                                   [id](const QJsonObject &r) { return PontoRegistro::id(r) == id; });
    if (alvo == registros.cend()) {
        return std::nullopt;
    }
    const auto dia = diaDoRegistro(*alvo);
    if (!dia) {
        return std::nullopt;
    }
    int restantes = 0;
    for (const QJsonObject &r : registros) {
        // Every copy of the same id is the punch being invalidated.
        if (PontoRegistro::id(r) == id || !isAtivo(r)) {
            continue;
        }
        if (diaDoRegistro(r) == dia) {
            ++restantes;
        }
    }
    if (restantes == 0) {
        return QStringLiteral("O dia ficará sem batidas válidas.");
    }
    if (restantes % 2 != 0) {
        return QStringLiteral("O dia ficará com %1 batida(s) válida(s) (quantidade ímpar).").arg(restantes);
    }
    return std::nullopt;
}

}  // namespace qv
