/*
 * Reads a punch's fields through indices into a text store that punches share, and converts
 * between that form and the JSON record. A collection is first split by its starting instant,
 * which copies only the compact form, and the records are built afterwards for what is sent. An
 * index has meaning only with the store it came from.
 */
#include "services/ponto/ponto_marcacao.h"

#include "domain/entities/ponto_registro.h"
#include "services/ponto/ponto_data_hora.h"

#include <QHash>
#include <QJsonValue>

#include <array>

namespace qv {
namespace {

// Indexed by `Campo`, so the order here must follow the enum; moving a field in one alone would
// write texts under the wrong keys.
constexpr std::array<const char *, 6> kPontoMarcacaoChaves{
    ponto_registro_chaves::kDataHora,     ponto_registro_chaves::kMatriculaPonto,
    ponto_registro_chaves::kCpfPonto,     ponto_registro_chaves::kNomeFuncionario,
    ponto_registro_chaves::kTipoRegistro, ponto_registro_chaves::kModoIdentificacao,
};

}  // namespace

// The reference points into the shared list, so it may dangle once another text is added to the
// store. The static null string gives an absent field something to refer to.
const QString &PontoMarcacao::texto(Campo campo) const {
    static const QString kNenhum;
    const qint32 indice = m_campos[campo];
    return indice < 0 ? kNenhum : m_textos->valores.at(indice);
}

QString PontoMarcacao::rawPayload() const {
    if (!m_textos) {
        return {};
    }
    const QString &fonte = m_textos->fonte;
    // Returning the whole string shares its data, while `sliced` would copy it.
    if (m_payloadInicio == 0 && m_payloadTamanho == fonte.size()) {
        return fonte;
    }
    // `sliced` needs a stretch that lies inside the text, so `definirPayload` must be given
    // positions within `fonte`.
    return fonte.sliced(m_payloadInicio, m_payloadTamanho);
}

bool PontoMarcacao::operator==(const PontoMarcacao &other) const {
    if (dataHora() != other.dataHora() || nsr() != other.nsr() || rawPayload() != other.rawPayload()) {
        return false;
    }
    // Qt holds a null and an empty string equal, so presence is compared apart from the text.
    for (const Campo campo : {Matricula, Cpf, Nome, TipoRegistro, ModoIdentificacao}) {
        if (tem(campo) != other.tem(campo) || texto(campo) != other.texto(campo)) {
            return false;
        }
    }
    return true;
}

QJsonObject PontoMarcacao::paraJson() const {
    QJsonObject registro;
    registro.insert(QLatin1String(kPontoMarcacaoChaves[DataHora]), dataHora());
    for (const Campo campo : {Matricula, Cpf, Nome, TipoRegistro, ModoIdentificacao}) {
        if (tem(campo)) {
            registro.insert(QLatin1String(kPontoMarcacaoChaves[campo]), texto(campo));
        }
    }
    if (m_temNsr) {
        registro.insert(QLatin1String(ponto_registro_chaves::kNsr), m_nsr);
    }
    registro.insert(QLatin1String(ponto_registro_chaves::kRawPayload), rawPayload());
    return registro;
}

PontoMarcacao PontoMarcacao::deRegistro(const QJsonObject &registro) {
    namespace k = ponto_registro_chaves;
    QExplicitlySharedDataPointer<PontoMarcacaoTextos> textos(new PontoMarcacaoTextos);
    textos->fonte = registro.value(QLatin1String(k::kRawPayload)).toString();
    // This pointer type does not detach on write, so the texts added to `textos` below are seen by
    // the punch as well.
    PontoMarcacao marcacao(textos);
    marcacao.definir(DataHora, textos->acrescentar(PontoRegistro::texto(registro, k::kDataHora, k::kDataHoraAlias)));
    for (const Campo campo : {Matricula, Cpf, Nome, TipoRegistro, ModoIdentificacao}) {
        const QJsonValue valor = registro.value(QLatin1String(kPontoMarcacaoChaves[campo]));
        // A value of another JSON type, such as a number, leaves the field absent.
        if (valor.isString()) {
            marcacao.definir(campo, textos->acrescentar(valor.toString()));
        }
    }
    const QJsonValue nsr = registro.value(QLatin1String(k::kNsr));
    if (nsr.isDouble()) {
        marcacao.definirNsr(nsr.toInteger());
    }
    marcacao.definirPayload(0, textos->fonte.size());
    return marcacao;
}

PontoMarcacoesDesde pontoMarcacoesDesde(const QList<PontoMarcacao> &marcacoes, const QDateTime &inicio) {
    PontoMarcacoesDesde out;
    out.passaram.reserve(marcacoes.size());
    // A file's punches share their times (every punch of one minute), so
    // each distinct text is read once.
    QHash<QString, bool> antes;
    for (const PontoMarcacao &marcacao : marcacoes) {
        const QString &dataHora = marcacao.dataHora();
        auto lida = antes.constFind(dataHora);
        if (lida == antes.cend()) {
            const std::optional<QDateTime> quando = PontoDataHora::parseRegistro(dataHora);
            // With `inicio` at 08:00:00, a punch at 07:59:59 stores true and is counted, while one
            // at 08:00:00 stores false and passes.
            lida = antes.insert(dataHora, quando && *quando < inicio);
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
        // Without a service id the key is left out rather than sent as null.
        if (dispositivoId) {
            registro.insert(QLatin1String(ponto_registro_chaves::kPontoDispositivoId), *dispositivoId);
        }
        out.append(std::move(registro));
    }
    return out;
}

}  // namespace qv
