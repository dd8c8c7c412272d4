/*
 * Maps identification modes to their codes and labels, and finds the mode of a punch from a clock
 * code or from the punch record. A record is tried in three steps, the manual mark, then the mode
 * field, then the record type, and the first that gives a mode wins. Both fields go through the
 * same code table.
 */
#include "domain/entities/ponto_modo_identificacao.h"

#include "domain/entities/ponto_registro.h"

#include <QHash>

namespace qv {

namespace chaves = ponto_registro_chaves;

QList<PontoModoIdentificacao> pontoModosIdentificacao() {
    return {PontoModoIdentificacao::facial,    PontoModoIdentificacao::senha,  PontoModoIdentificacao::matricula,
            PontoModoIdentificacao::biometria, PontoModoIdentificacao::cartao, PontoModoIdentificacao::manual};
}

QString pontoModoIdentificacaoCodigo(PontoModoIdentificacao modo) {
    // There is no default case, so compilers can warn when a new mode is missing here; the return
    // after the switch covers a value outside the enum.
    switch (modo) {
    case PontoModoIdentificacao::facial: return QStringLiteral("facial");
    case PontoModoIdentificacao::senha: return QStringLiteral("senha");
    case PontoModoIdentificacao::matricula: return QStringLiteral("matricula");
    case PontoModoIdentificacao::biometria: return QStringLiteral("biometria");
    case PontoModoIdentificacao::cartao: return QStringLiteral("cartao");
    case PontoModoIdentificacao::manual: return QStringLiteral("manual");
    }
    return {};
}

QString pontoModoIdentificacaoRotulo(PontoModoIdentificacao modo) {
    switch (modo) {
    case PontoModoIdentificacao::facial: return QStringLiteral("Facial");
    case PontoModoIdentificacao::senha: return QStringLiteral("Senha");
    case PontoModoIdentificacao::matricula: return QStringLiteral("Matricula");
    case PontoModoIdentificacao::biometria: return QStringLiteral("Biometria");
    case PontoModoIdentificacao::cartao: return QStringLiteral("Cartao");
    case PontoModoIdentificacao::manual: return QStringLiteral("Manual");
    }
    return {};
}

std::optional<PontoModoIdentificacao> pontoModoIdentificacaoFromRep(const QString &codigo) {
    using M = PontoModoIdentificacao;
    // Built once, on the first call, and then only read. The keys must be upper case, because the
    // lookup converts the code with toUpper(); a lower-case key would never match.
    static const QHash<QString, M> kCodigos = [] {
        QHash<QString, M> h;
        for (const char *c : {"0", "00", "T", "TECLADO", "SENHA", "PASSWORD"}) {
            h.insert(QLatin1String(c), M::senha);
        }
        for (const char *c : {"1", "01", "B", "BIO", "BIOMETRIA"}) {
            h.insert(QLatin1String(c), M::biometria);
        }
        for (const char *c : {"2", "02", "P", "C", "CARTAO", "RFID"}) {
            h.insert(QLatin1String(c), M::cartao);
        }
        // The bare "3" is left out here, unlike the other digits, which are listed with and
        // without the leading zero.
        for (const char *c : {"03", "F", "FACE", "FACIAL"}) {
            h.insert(QLatin1String(c), M::facial);
        }
        for (const char *c : {"4", "04", "M", "MAT", "MATRICULA"}) {
            h.insert(QLatin1String(c), M::matricula);
        }
        h.insert(QStringLiteral("MANUAL"), M::manual);
        return h;
    }();
    const QString aparado = codigo.trimmed();
    // "3" is the time-record file's record type, never a mode.
    if (aparado.isEmpty() || aparado == u"3") {
        return std::nullopt;
    }
    const auto it = kCodigos.constFind(aparado.toUpper());
    return it == kCodigos.cend() ? std::nullopt : std::optional<M>(*it);
}

std::optional<PontoModoIdentificacao> pontoModoIdentificacaoFromRegistro(const QJsonObject &registro) {
    // Checked first, so a punch entered by hand is manual even when its fields hold a clock code.
    if (PontoRegistro::inseridoManualmente(registro)) {
        return PontoModoIdentificacao::manual;
    }
    if (const auto modo = pontoModoIdentificacaoFromRep(
            PontoRegistro::texto(registro, chaves::kModoIdentificacao, chaves::kModoIdentificacaoAlias))) {
        return modo;
    }
    // Reached also when the mode field holds an unknown code, not just a blank one. A record type
    // of "3" gives none.
    return pontoModoIdentificacaoFromRep(
        PontoRegistro::texto(registro, chaves::kTipoRegistro, chaves::kTipoRegistroAlias));
}

}  // namespace qv
