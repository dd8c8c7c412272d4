#include "presentation/features/employees/state/ponto_consistencia_rules.h"

#include "domain/entities/ponto_registro.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "services/ponto/ponto_registro_status_helper.h"

#include <algorithm>

namespace qv {

namespace {

bool consistenciaCodigoValido(const std::optional<qint64> &codigo) { return codigo && *codigo >= 1; }

}  // namespace

QList<QJsonObject> registrosConsistenciaDia(qint64 id, const QList<QJsonObject> &registros,
                                            const QList<PontoColaboradorOpcao> &opcoes,
                                            const std::optional<QString> &chaveSelecionada) {
    const auto alvo = std::find_if(registros.cbegin(), registros.cend(),
                                   [id](const QJsonObject &r) { return PontoRegistro::id(r) == id; });
    if (alvo == registros.cend()) {
        return {};
    }
    QList<QJsonObject> contados;
    if (chaveSelecionada && !chaveSelecionada->trimmed().isEmpty()) {
        const QString chave = chaveSelecionada->trimmed();
        std::copy_if(registros.cbegin(), registros.cend(), std::back_inserter(contados),
                     [&](const QJsonObject &r) { return registroPertenceChaveSeletor(r, chave, opcoes); });
        return contados;
    }
    const QString ref = refRegistro(*alvo);
    const std::optional<qint64> codigo = codigoFuncionarioRegistro(*alvo);
    if (ref.isEmpty() && !consistenciaCodigoValido(codigo)) {
        // An empty reference would take every employee's punches.
        std::copy_if(registros.cbegin(), registros.cend(), std::back_inserter(contados), [](const QJsonObject &r) {
            return refRegistro(r).isEmpty() && !consistenciaCodigoValido(codigoFuncionarioRegistro(r));
        });
        return contados;
    }
    std::copy_if(registros.cbegin(), registros.cend(), std::back_inserter(contados),
                 [&](const QJsonObject &r) { return registroPertenceColaborador(r, ref, codigo); });
    return contados;
}

std::optional<QString> avisoConsistenciaLocal(qint64 id, const QList<QJsonObject> &registros,
                                              const QList<PontoColaboradorOpcao> &opcoes,
                                              const std::optional<QString> &chaveSelecionada) {
    return PontoRegistroStatusHelper::avisoConsistenciaDia(
        id, registrosConsistenciaDia(id, registros, opcoes, chaveSelecionada));
}

}  // namespace qv
