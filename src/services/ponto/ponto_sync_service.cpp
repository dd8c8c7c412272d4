#include "services/ponto/ponto_sync_service.h"

#include "core/errors/message_error.h"
#include "core/logging/logger.h"
#include "core/utils/number_text.h"
#include "services/ponto/henry_protocol.h"
#include "services/ponto/henry_registros_parser.h"
#include "services/ponto/henry_session.h"

#include <QJsonValue>

#include <exception>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

const Logger &pontoSyncLog() {
    static const Logger log(u"PontoSyncService"_s);
    return log;
}

// How the encrypted session ended.
struct PontoSyncDesfechoTcp {
    enum class Tipo {
        registros,    // punches read
        semRegistro,  // no reply, or a success without punches
        recusado,     // the clock answered a command with another code
        falha,        // the connection, the handshake or the session failed
    };
    Tipo tipo = Tipo::semRegistro;
    QList<PontoMarcacao> registros;
    HenryResposta resposta;
    QString erro;
};

// One attempt on the clock's web panel, with the device's web login or, when
// either half is blank, the configured factory login.
QCoro::Task<EvoHttpImportResult> pontoSyncTentarHttp(const PontoDispositivoConfig &device) {
    const QPair<QString, QString> credenciais =
        EvoHttpService::credenciaisWebDispositivo(device.senhaWeb, device.usuarioWeb);
    try {
        EvoHttpImportResult result =
            co_await EvoHttpService::importarRegistros(device.host, credenciais.first, credenciais.second);
        co_return result;
    } catch (...) {
        // The web client reports its failures in its result; anything else
        // still becomes a message rather than an error on the screen.
        EvoHttpImportResult failed;
        failed.mensagem = u"Falha HTTP no Evo: "_s + PontoSyncService::textoErro(std::current_exception());
        co_return failed;
    }
}

// The encrypted session: connect, log in, ask how many records there are and
// then for that many. The session holds the host's turn from connecting to
// disconnecting, and is disconnected before this returns, so the caller may
// use the web panel of the same clock afterwards.
QCoro::Task<PontoSyncDesfechoTcp> pontoSyncLerViaTcp(PontoDispositivoConfig device) {
    HenrySession session(device.host, device.porta, device.usuarioLogin, device.senhaLogin);
    PontoSyncDesfechoTcp desfecho;
    try {
        co_await session.conectar();
        co_await session.autenticar();
        const std::optional<HenryResposta> contagem = co_await session.comando(HenryCommands::kQuantidadeRegistros);
        if (!contagem) {
            desfecho.tipo = PontoSyncDesfechoTcp::Tipo::semRegistro;
            desfecho.erro = session.motivoSemResposta();
        } else if (!contagem->sucesso()) {
            desfecho.tipo = PontoSyncDesfechoTcp::Tipo::recusado;
            desfecho.resposta = *contagem;
        } else {
            const int quantidade = PontoSyncService::quantidadeSolicitada(contagem->dados);
            const std::optional<HenryResposta> lista =
                co_await session.comando(HenryCommands::listarRegistrosNsr(quantidade));
            if (lista && !lista->sucesso()) {
                desfecho.tipo = PontoSyncDesfechoTcp::Tipo::recusado;
                desfecho.resposta = *lista;
            } else if (lista && !lista->dados.trimmed().isEmpty()) {
                for (const QJsonObject &registro : HenryRegistrosParser::parseResposta(lista->dados)) {
                    desfecho.registros.append(PontoMarcacao::deRegistro(registro));
                }
                desfecho.tipo = desfecho.registros.isEmpty() ? PontoSyncDesfechoTcp::Tipo::semRegistro
                                                             : PontoSyncDesfechoTcp::Tipo::registros;
            } else {
                desfecho.tipo = PontoSyncDesfechoTcp::Tipo::semRegistro;
                desfecho.erro = lista ? QString() : session.motivoSemResposta();
            }
        }
    } catch (...) {
        desfecho.tipo = PontoSyncDesfechoTcp::Tipo::falha;
        desfecho.registros.clear();
        desfecho.erro = PontoSyncService::textoErro(std::current_exception());
    }
    co_await session.desconectar();
    co_return desfecho;
}

PontoImportResultado pontoSyncSucesso(QList<PontoMarcacao> registros, const QString &sufixo) {
    PontoImportResultado result;
    result.sucesso = true;
    result.mensagem = QString::number(registros.size()) + sufixo;
    result.registros = std::move(registros);
    return result;
}

PontoImportResultado pontoSyncFalha(QString mensagem) {
    PontoImportResultado result;
    result.mensagem = std::move(mensagem);
    return result;
}

// Both roads failed: "TCP: <why>; HTTP: <why>", each cause as its road gave
// it (the web client's "Falha HTTP no Evo: " said once by the label).
QString pontoSyncCausas(const QString &tcp, const QString &http) {
    static const QString kPrefixoHttp = u"Falha HTTP no Evo: "_s;
    QString web = http.trimmed();
    if (web.startsWith(kPrefixoHttp)) {
        web = web.mid(kPrefixoHttp.size()).trimmed();
    }
    const auto semPonto = [](QString texto) {
        texto = texto.trimmed();
        while (texto.endsWith(u'.')) {
            texto.chop(1);
        }
        return texto;
    };
    if (web.isEmpty()) {
        return u"Falha TCP: "_s + tcp;
    }
    return u"TCP: "_s + semPonto(tcp) + u"; HTTP: "_s + semPonto(web) + u'.';
}

bool pontoSyncPainelEmUso(const QString &mensagem) {
    const QString lower = mensagem.toLower();
    return lower.contains(u"navegador"_s) || lower.contains(u"em uso"_s);
}

bool pontoSyncCodigoJaCadastrado(const std::optional<QJsonObject> &dados) {
    if (!dados) {
        return false;
    }
    const QJsonValue code = dados->value(u"code"_s);
    if (code.isDouble()) {
        return code.toDouble() == 23.0;
    }
    return code.isString() && code.toString() == u"23"_s;
}

}  // namespace

QString PontoSyncService::textoErro(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const MessageError &message) {
        // The session's, the probe's and the web client's texts are the
        // user's already.
        return message.message();
    } catch (const std::exception &other) {
        pontoSyncLog().warning(u"Falha inesperada na comunicacao com o relogio"_s, QString::fromUtf8(other.what()));
        return u"Falha inesperada na comunicação com o relógio."_s;
    } catch (...) {
        return u"Falha inesperada na comunicação com o relógio."_s;
    }
}

const QString &PontoSyncService::mensagemSemRegistros() {
    static const QString text = u"O relógio não entregou nenhum registro pela sessão TCP."_s;
    return text;
}

QString PontoSyncService::mensagemStatus(const QString &codigo, const QString &dados) {
    if (codigo == u"009"_s) {
        return u"Comando recusado (009). Verifique integracao/API no equipamento."_s;
    }
    if (codigo == u"015"_s) {
        return u"Sessao criptografada recusada (015). Ative modo integracao TCP no Evo ou atualize firmware."_s;
    }
    QString text = u"Status "_s + codigo;
    if (!dados.isEmpty()) {
        text += u": "_s + dados;
    }
    return text;
}

int PontoSyncService::quantidadeSolicitada(const QString &dadosContagem) {
    const QString digits = digitsOnly(dadosContagem);
    bool ok = false;
    const qlonglong count = digits.toLongLong(&ok);
    if (!ok || count < 1 || count > 99) {
        return 100;
    }
    return static_cast<int>(count);
}

QCoro::Task<PontoImportResultado> PontoSyncService::importarRegistros(PontoDispositivoConfig device) {
    EvoHttpImportResult primeira = co_await pontoSyncTentarHttp(device);
    if (primeira.sucesso()) {
        co_return pontoSyncSucesso(std::move(primeira.registros), u" registro(s) coletado(s) via HTTP (AFD)."_s);
    }
    if (pontoSyncPainelEmUso(primeira.mensagem)) {
        co_return pontoSyncFalha(primeira.mensagem);
    }

    const PontoSyncDesfechoTcp tcp = co_await pontoSyncLerViaTcp(device);
    switch (tcp.tipo) {
    case PontoSyncDesfechoTcp::Tipo::registros:
        co_return pontoSyncSucesso(tcp.registros, u" registro(s) coletado(s) via TCP."_s);
    case PontoSyncDesfechoTcp::Tipo::semRegistro:
        // A cut, a broken frame or a silent clock says so; either way the
        // web panel's cause, already known, goes with it.
        co_return pontoSyncFalha(pontoSyncCausas(tcp.erro.isEmpty() ? mensagemSemRegistros() : tcp.erro,
                                                 primeira.mensagem));
    case PontoSyncDesfechoTcp::Tipo::recusado: {
        const QString status = mensagemStatus(tcp.resposta.codigo, tcp.resposta.dados);
        EvoHttpImportResult segunda = co_await pontoSyncTentarHttp(device);
        if (segunda.sucesso()) {
            co_return pontoSyncSucesso(std::move(segunda.registros),
                                       u" registro(s) via HTTP (TCP: "_s + status + u")."_s);
        }
        co_return pontoSyncFalha(segunda.mensagem.isEmpty() ? status : pontoSyncCausas(status, segunda.mensagem));
    }
    case PontoSyncDesfechoTcp::Tipo::falha:
        break;
    }
    pontoSyncLog().info(u"Sessao TCP com o relogio "_s + device.rotuloConexao() + u" falhou: "_s + tcp.erro);
    EvoHttpImportResult segunda = co_await pontoSyncTentarHttp(device);
    if (segunda.sucesso()) {
        co_return pontoSyncSucesso(std::move(segunda.registros), u" registro(s) via HTTP."_s);
    }
    co_return pontoSyncFalha(pontoSyncCausas(tcp.erro, segunda.mensagem));
}

QCoro::Task<PontoOperacaoResultado> PontoSyncService::testarAutenticacao(PontoDispositivoConfig device) {
    HenrySession session(device.host, device.porta, device.usuarioLogin, device.senhaLogin);
    PontoOperacaoResultado result{true, u"Autenticacao OK"_s, u"000"_s};
    try {
        co_await session.conectar();
        co_await session.autenticar();
    } catch (...) {
        result = PontoOperacaoResultado::erro(PontoSyncService::textoErro(std::current_exception()));
    }
    co_await session.desconectar();
    co_return result;
}

QCoro::Task<PontoOperacaoResultado> PontoSyncService::sincronizarColaborador(std::optional<QString> cpf,
                                                                            PontoDispositivoConfig device,
                                                                            QString nome,
                                                                            std::optional<QString> matricula) {
    const QString cpfDigitos = digitsOnly(cpf.value_or(QString()));
    if (cpfDigitos.size() != 11) {
        co_return PontoOperacaoResultado::erro(u"Informe o CPF do colaborador (11 digitos) para enviar ao REP."_s);
    }
    const QPair<QString, QString> credenciais =
        EvoHttpService::credenciaisWebDispositivo(device.senhaWeb, device.usuarioWeb);
    QString referencia = digitsOnly(matricula.value_or(QString()));
    if (referencia.isEmpty()) {
        referencia = cpfDigitos;
    }
    const PontoModoRegistroRep modo = pontoModoRegistroRepFromId(device.modoRegistroRep.value_or(QString()));
    const bool verificarBiometria = modo == PontoModoRegistroRep::facialSenha || modo == PontoModoRegistroRep::senha;

    EvoHttpResult resposta;
    try {
        resposta = co_await EvoHttpService::salvarColaborador(cpfDigitos, device.host, referencia, nome,
                                                              credenciais.second, credenciais.first,
                                                              verificarBiometria);
    } catch (...) {
        resposta = EvoHttpResult::falha(u"Falha HTTP no Evo: "_s + PontoSyncService::textoErro(std::current_exception()));
    }
    if (!resposta.sucesso) {
        co_return PontoOperacaoResultado{false, resposta.mensagem, QString()};
    }
    if (pontoSyncCodigoJaCadastrado(resposta.dados)) {
        co_return PontoOperacaoResultado{
            true, u"Colaborador ja cadastrado no REP. Cadastre a biometria no equipamento."_s, u"000"_s};
    }
    co_return PontoOperacaoResultado{
        true, u"Colaborador enviado ao REP via HTTP. Cadastre a biometria no equipamento."_s, u"000"_s};
}

QCoro::Task<PontoOperacaoResultado> PontoSyncService::capturarBiometria() {
    co_return PontoOperacaoResultado{false,
                                     u"A biometria facial deve ser cadastrada no proprio REP (menu do equipamento). "
                                     u"A integracao TCP deste Evo retorna erro 015."_s,
                                     u"015"_s};
}

}  // namespace qv
