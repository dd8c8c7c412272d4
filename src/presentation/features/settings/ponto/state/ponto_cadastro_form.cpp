#include "presentation/features/settings/ponto/state/ponto_cadastro_form.h"

#include <QUuid>

namespace qv {

using namespace Qt::StringLiterals;

PontoCadastroCampos camposIniciaisCadastroPonto(const std::optional<PontoDispositivoConfig> &existente) {
    PontoCadastroCampos campos;
    if (!existente) {
        campos.nome = PontoCadastroTexts::kNomePadrao;
        campos.porta = PontoCadastroTexts::kPortaPadrao;
        campos.usuarioLogin = PontoCredenciaisPadrao::usuarioLogin();
        campos.senhaLogin = PontoCredenciaisPadrao::senhaLogin();
        return campos;
    }
    campos.nome = existente->nome;
    campos.ip = existente->host;
    campos.porta = QString::number(existente->porta);
    campos.numeroSerie = existente->numeroSerie;
    campos.usuarioLogin = existente->usuarioLogin;
    campos.senhaLogin = existente->senhaLogin;
    campos.usuarioWeb = existente->usuarioWeb;
    campos.senhaWeb = existente->senhaWeb;
    campos.modo = pontoModoRegistroRepFromId(existente->modoRegistroRep.value_or(QString()));
    campos.importarDesde = existente->importarRegistrosDesde;
    return campos;
}

std::optional<int> lerPortaCadastroPonto(const QString &texto) {
    const QString limpo = texto.trimmed();
    if (limpo.isEmpty() || limpo.size() > 5) {
        return std::nullopt;
    }
    for (const QChar c : limpo) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
    }
    const int porta = limpo.toInt();
    if (porta < 1 || porta > 65535) {
        return std::nullopt;
    }
    return porta;
}

PontoConfigMontada montarConfigCadastroPonto(const PontoCadastroCampos &campos,
                                             const std::optional<PontoDispositivoConfig> &existente,
                                             bool temporario) {
    const QString nome = campos.nome.trimmed();
    if (nome.isEmpty()) {
        return {std::nullopt, PontoCadastroTexts::kInformeNome};
    }
    const QString host = campos.ip.trimmed();
    if (host.isEmpty()) {
        return {std::nullopt, PontoCadastroTexts::kInformeIp};
    }
    const std::optional<int> porta = lerPortaCadastroPonto(campos.porta);
    if (!porta) {
        return {std::nullopt, PontoCadastroTexts::kPortaInvalida};
    }
    PontoDispositivoConfig config;
    if (existente) {
        config.id = existente->id;
        config.apiId = existente->apiId;
        // What the form does not show stays as the record had it.
        config.padrao = existente->padrao;
        config.ativo = existente->ativo;
        config.observacao = existente->observacao;
    } else {
        config.id = temporario ? u"tmp"_s : QUuid::createUuid().toString(QUuid::WithoutBraces);
        config.padrao = false;
        config.ativo = true;
        config.observacao = QString();
    }
    config.nome = nome;
    config.host = host;
    config.porta = *porta;
    config.protocolo = PontoProtocolo::henryEvo;
    config.numeroSerie = campos.numeroSerie.trimmed();
    const QString usuarioLogin = campos.usuarioLogin.trimmed();
    const QString senhaLogin = campos.senhaLogin.trimmed();
    config.usuarioLogin = usuarioLogin.isEmpty() ? PontoCredenciaisPadrao::usuarioLogin() : usuarioLogin;
    config.senhaLogin = senhaLogin.isEmpty() ? PontoCredenciaisPadrao::senhaLogin() : senhaLogin;
    config.usuarioWeb = campos.usuarioWeb.trimmed();
    config.senhaWeb = campos.senhaWeb.trimmed();
    config.modoRegistroRep = pontoModoRegistroRepId(campos.modo);
    config.importarRegistrosDesde = campos.importarDesde;
    return {config, QString()};
}

QString ajudaModoRegistroCadastroPonto(PontoModoRegistroRep modo) {
    switch (modo) {
    case PontoModoRegistroRep::facial:
        return u"Marcacao direta pelo reconhecimento facial."_s;
    case PontoModoRegistroRep::facialSenha:
        return u"Exige senha/codigo antes ou junto da validacao facial (1:1)."_s;
    case PontoModoRegistroRep::facialOuSenha:
        return u"Colaborador pode usar face ou senha cadastrada no REP."_s;
    case PontoModoRegistroRep::senha:
        return u"Marcacao pelo teclado do REP com senha do colaborador."_s;
    }
    return QString();
}

QString statusTesteCadastroPonto(const PontoStatusConexao &status) {
    if (!status.online) {
        return status.mensagem;
    }
    if (status.numeroSerie.isEmpty()) {
        return PontoCadastroTexts::kConectado;
    }
    return PontoCadastroTexts::kConectado + u" · série "_s + status.numeroSerie;
}

PontoDescobertoAplicado aplicarDescobertoCadastroPonto(PontoCadastroCampos campos,
                                                       const PontoDispositivoDescoberto &descoberto) {
    campos.ip = descoberto.host;
    campos.porta = PontoCadastroTexts::kPortaPadrao;
    if (!descoberto.numeroSerie.isEmpty()) {
        campos.numeroSerie = descoberto.numeroSerie;
    }
    if (campos.nome.trimmed().isEmpty() || campos.nome == PontoCadastroTexts::kNomePadrao) {
        campos.nome = PontoCadastroTexts::kNomePadrao + u' ' + descoberto.host;
    }
    QString status;
    if (!descoberto.numeroSerie.isEmpty()) {
        status = u"Identificado: série "_s + descoberto.numeroSerie;
    } else {
        status = u"Porta aberta em "_s + descoberto.host + u':' + QString::number(descoberto.porta);
    }
    return {std::move(campos), status};
}

QString rotuloImportarDesdeCadastroPonto(const std::optional<QDate> &dia) {
    if (!dia || !dia->isValid()) {
        return PontoCadastroTexts::kImportarNaoDefinido;
    }
    return dia->toString(u"dd/MM/yyyy"_s);
}

}  // namespace qv
