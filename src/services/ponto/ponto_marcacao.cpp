#include "services/ponto/ponto_marcacao.h"

#include "domain/entities/ponto_registro.h"
#include "services/ponto/ponto_data_hora.h"

#include <QHash>

#include <QJsonValue>

namespace qv {
namespace {

void pontoMarcacaoPor(QJsonObject &registro, const char *chave, const std::optional<QString> &valor) {
    if (valor) {
        registro.insert(QLatin1String(chave), *valor);
    }
}

std::optional<QString> pontoMarcacaoTexto(const QJsonObject &registro, const char *chave) {
    const QJsonValue valor = registro.value(QLatin1String(chave));
    if (!valor.isString()) {
        return std::nullopt;
    }
    return valor.toString();
}

}  // namespace

QJsonObject PontoMarcacao::paraJson() const {
    namespace k = ponto_registro_chaves;
    QJsonObject registro;
    registro.insert(QLatin1String(k::kDataHora), dataHora);
    pontoMarcacaoPor(registro, k::kMatriculaPonto, matricula);
    pontoMarcacaoPor(registro, k::kCpfPonto, cpf);
    pontoMarcacaoPor(registro, k::kNomeFuncionario, nome);
    pontoMarcacaoPor(registro, k::kTipoRegistro, tipoRegistro);
    pontoMarcacaoPor(registro, k::kModoIdentificacao, modoIdentificacao);
    if (nsr) {
        registro.insert(QLatin1String(k::kNsr), *nsr);
    }
    registro.insert(QLatin1String(k::kRawPayload), rawPayload);
    return registro;
}

PontoMarcacao PontoMarcacao::deRegistro(const QJsonObject &registro) {
    namespace k = ponto_registro_chaves;
    PontoMarcacao marcacao;
    marcacao.dataHora = PontoRegistro::texto(registro, k::kDataHora, k::kDataHoraAlias);
    marcacao.matricula = pontoMarcacaoTexto(registro, k::kMatriculaPonto);
    marcacao.cpf = pontoMarcacaoTexto(registro, k::kCpfPonto);
    marcacao.nome = pontoMarcacaoTexto(registro, k::kNomeFuncionario);
    marcacao.tipoRegistro = pontoMarcacaoTexto(registro, k::kTipoRegistro);
    marcacao.modoIdentificacao = pontoMarcacaoTexto(registro, k::kModoIdentificacao);
    const QJsonValue nsr = registro.value(QLatin1String(k::kNsr));
    if (nsr.isDouble()) {
        marcacao.nsr = nsr.toInteger();
    }
    marcacao.rawPayload = registro.value(QLatin1String(k::kRawPayload)).toString();
    return marcacao;
}

PontoMarcacoesDesde pontoMarcacoesDesde(const QList<PontoMarcacao> &marcacoes, const QDateTime &inicio) {
    PontoMarcacoesDesde out;
    out.passaram.reserve(marcacoes.size());
    // A file's punches share their times (every punch of one minute), so
    // each distinct text is read once.
    QHash<QString, bool> antes;
    for (const PontoMarcacao &marcacao : marcacoes) {
        auto lida = antes.constFind(marcacao.dataHora);
        if (lida == antes.cend()) {
            const std::optional<QDateTime> quando = PontoDataHora::parseRegistro(marcacao.dataHora);
            lida = antes.insert(marcacao.dataHora, quando && *quando < inicio);
        }
        if (*lida) {
            ++out.ignoradas;
        } else {
            out.passaram.append(marcacao);
        }
    }
    return out;
}

QList<QJsonObject> pontoMarcacoesParaEnvio(const QList<PontoMarcacao> &marcacoes,
                                           const std::optional<qint64> &dispositivoId) {
    QList<QJsonObject> out;
    out.reserve(marcacoes.size());
    for (const PontoMarcacao &marcacao : marcacoes) {
        QJsonObject registro = marcacao.paraJson();
        if (dispositivoId) {
            registro.insert(QLatin1String(ponto_registro_chaves::kPontoDispositivoId), *dispositivoId);
        }
        out.append(std::move(registro));
    }
    return out;
}

}  // namespace qv
