/*
 * Talks to an Evo time clock over plain HTTP: it reads punches, writes employees, the company
 * record and settings, and turns each outcome into a Portuguese message. The company, employee and
 * settings operations build a request step and hand it to comSessao, which checks the input, waits
 * for the host's turn, logs in, runs the step and releases the session. The punch download follows
 * the same path in its own function, because it has another result type, a longer timeout and a
 * parsing step. Replies go through evoBody and then one of the message functions, while exceptions
 * become text in evoExceptionText. The one state kept between operations is the cached browser id
 * that login sends.
 */
#include "services/ponto/evo_http_service.h"

#include "core/errors/message_error.h"
#include "core/http/api_failure.h"
#include "core/http/http_client.h"
#include "core/logging/logger.h"
#include "core/utils/json_values.h"
#include "core/utils/machine_id.h"
#include "core/utils/number_text.h"
#include "domain/entities/ponto_dispositivo_config.h"
#include "infrastructure/auth/ordered_json_body.h"
#include "services/ponto/evo_afd_parser.h"
#include "services/ponto/ponto_device_conversation.h"
#include "services/ponto/ponto_erro_rede.h"


#include <QJsonDocument>
#include <QUrl>

#include <qcoro/qcorofuture.h>

#include <chrono>
#include <functional>

namespace qv {

namespace {

using namespace std::chrono_literals;

const Logger &evoLog() {
    // Built on the first call, so it does not depend on the order in which the program's static
    // objects are set up.
    static const Logger logger(QStringLiteral("EvoHttpService"));
    return logger;
}

const QString kEvoSemCredenciais = QStringLiteral("Informe usuario e senha web do Evo.");
const QString kEvoSemToken = QStringLiteral("Login web do Evo nao retornou token.");
// Starts with a space because extrairErro appends it to the device's own text. login also looks
// for it at the end of a message to tell a taken panel from a wrong password, so it must stay the
// last thing appended.
const QString kEvoPainelEmUso = QStringLiteral(" Feche o painel web do Evo (http) e tente de novo.");
const QString kEvoAfdVazio = QStringLiteral("Nenhuma batida encontrada no AFD exportado pelo Evo.");
const QString kEvoFalhaHttp = QStringLiteral("Falha HTTP no Evo: ");
const QString kEvoCpfInvalido = QStringLiteral("CPF invalido para o REP.");
const QString kEvoSenhaTecladoAusente = QStringLiteral("Defina a senha do teclado do relógio em Dispositivos.");
const QString kEvoHostInvalido = QStringLiteral("Endereco do Evo invalido. Informe so o IP ou o nome do equipamento.");

// The connect limit goes into both kinds of client. The receive limit is 30 s for ordinary
// sessions and 45 s for the punch file, and escrever replaces it with 20 s for its own request.
constexpr auto kEvoConnectTimeout = 8s;
constexpr auto kEvoReceiveTimeout = 30s;
constexpr auto kEvoAfdReceiveTimeout = 45s;
constexpr auto kEvoWriteTimeout = 20s;

// A device address is a host name or IP (a port at most): a path, a query or
// a user part would send the session somewhere else than the device's API.
bool evoHostValido(const QString &host) {
    const QUrl url(QStringLiteral("http://") + host, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty() && url.path().isEmpty() &&
           !url.hasQuery() && !url.hasFragment();
}

HttpClient evoHttpClient(const QString &host, std::chrono::milliseconds receiveTimeout) {
    HttpClientOptions options;
    options.baseUrl = QStringLiteral("http://") + host;
    options.connectTimeout = kEvoConnectTimeout;
    options.receiveTimeout = receiveTimeout;
    options.headers.set(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    options.headers.set(QStringLiteral("Accept"), QStringLiteral("application/json, text/plain, */*"));
    // The device's own answers (401 for a taken panel, 404, ...) are read
    // here; only 500 and above fail in the HTTP layer.
    options.validateStatus = [](int status) { return status < 500; };
    return HttpClient(options);
}

HttpHeaders evoSessionHeaders(const QString &token, const QString &accept) {
    HttpHeaders headers;
    // The same token goes out twice, as a bearer header and as the "jwt" cookie.
    headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token);
    headers.set(QStringLiteral("Cookie"), QStringLiteral("jwt=") + token);
    headers.set(QStringLiteral("Accept"), accept);
    return headers;
}

// The body as the device sent it: a JSON object when it reads as one (the
// device does not always label it), else the text, else nothing.
QJsonValue evoBody(const QByteArray &raw) {
    const QByteArray trimmed = raw.trimmed();
    if (trimmed.isEmpty()) {
        // Undefined is neither an object nor a string, so extrairErro falls through to its status
        // text for an empty body.
        return QJsonValue(QJsonValue::Undefined);
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(trimmed, &error);
    // A valid JSON array such as [1] is not an object and is passed on as text, like a body that
    // does not parse.
    if (error.error == QJsonParseError::NoError && doc.isObject()) {
        return doc.object();
    }
    return QString::fromUtf8(raw);
}

// The text of a failure of the HTTP layer, in Portuguese and without
// addresses' queries or any header: what the messages quote after "Falha
// HTTP no Evo: ". Socket errors read as everywhere else in the link.
QString evoExceptionText(const std::exception_ptr &error, const QString &host) {
    const QUrl url(QStringLiteral("http://") + host);
    const QString nome = url.host().isEmpty() ? host : url.host();
    const int porta = url.port(80);
    try {
        // Rethrowing is how the stored exception gets sorted by type. The pointer must not be
        // null, so call this with an exception that was really caught.
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        // The checks run from the most to the least specific: a status the device did send, then a
        // socket error, then the kind of failure. A 503 ends here as "HTTP 503".
        if (failure.response) {
            return QStringLiteral("HTTP %1").arg(failure.response->statusCode);
        }
        if (const std::optional<QAbstractSocket::SocketError> socket =
                pontoErroSocketDaRede(static_cast<QNetworkReply::NetworkError>(failure.networkError))) {
            return pontoTextoErroSocket(*socket, nome, porta);
        }
        switch (failure.kind) {
        case ApiFailureKind::connectionTimeout:
            return pontoTextoErroSocket(QAbstractSocket::SocketTimeoutError, nome, porta);
        case ApiFailureKind::sendTimeout:
        case ApiFailureKind::receiveTimeout:
            return QStringLiteral("O equipamento em %1:%2 parou de responder.").arg(nome).arg(porta);
        case ApiFailureKind::connectionError:
            // A POST whose connection drops is not sent again, and Qt names
            // that only "Unknown error": the device closed the connection.
            return pontoTextoErroSocket(QAbstractSocket::RemoteHostClosedError, nome, porta);
        case ApiFailureKind::badResponse:
            return QStringLiteral("Resposta inválida do equipamento em %1:%2.").arg(nome).arg(porta);
        default:
            return QStringLiteral("Falha de comunicação com o equipamento em %1:%2.").arg(nome).arg(porta);
        }
    } catch (const MessageError &message) {
        return message.message();
    } catch (...) {
        return QStringLiteral("Falha inesperada na comunicação com o equipamento em %1:%2.").arg(nome).arg(porta);
    }
}

// Release of any open web session: no body, no token; whatever happens is
// ignored.
QCoro::Task<> evoLiberarSessao(HttpClient client) {
    // Swallowing failures keeps a logout from changing an operation's outcome. If the device
    // cannot be reached, the login that follows the first release fails by itself and its error is
    // the one reported.
    try {
        HttpRequest request = HttpClient::request(QStringLiteral("POST"), QStringLiteral("/api/logout"));
        request.responseType = ResponseType::Plain;
        auto sending = client.fetch(std::move(request));
        (void)co_await sending;
    } catch (...) {
    }
}

}  // namespace

// --- registration modes ---

QList<PontoModoRegistroRep> pontoModosRegistroRep() {
    // pontoModoRegistroRepFromId searches this list, so a mode missing from it would have its
    // stored id read back as facial.
    return {PontoModoRegistroRep::facial, PontoModoRegistroRep::facialSenha, PontoModoRegistroRep::facialOuSenha,
            PontoModoRegistroRep::senha};
}

QString pontoModoRegistroRepId(PontoModoRegistroRep modo) {
    // There is no default branch, so a compiler can warn when a new mode has no id here. The
    // return after the switch serves values outside the enumerators.
    switch (modo) {
    case PontoModoRegistroRep::facial: return QStringLiteral("facial");
    case PontoModoRegistroRep::facialSenha: return QStringLiteral("facial_senha");
    case PontoModoRegistroRep::facialOuSenha: return QStringLiteral("facial_ou_senha");
    case PontoModoRegistroRep::senha: return QStringLiteral("senha");
    }
    return QStringLiteral("facial");
}

QString pontoModoRegistroRepLabel(PontoModoRegistroRep modo) {
    switch (modo) {
    case PontoModoRegistroRep::facial: return QStringLiteral("Somente facial");
    case PontoModoRegistroRep::facialSenha: return QStringLiteral("Facial + senha");
    case PontoModoRegistroRep::facialOuSenha: return QStringLiteral("Facial ou senha");
    case PontoModoRegistroRep::senha: return QStringLiteral("Somente senha (teclado)");
    }
    return QStringLiteral("Somente facial");
}

PontoModoRegistroRep pontoModoRegistroRepFromId(const QString &id) {
    for (const PontoModoRegistroRep modo : pontoModosRegistroRep()) {
        // The comparison is case-sensitive and does not trim: "senha" finds its mode, while
        // "Senha" or "senha " ends as facial.
        if (pontoModoRegistroRepId(modo) == id) {
            return modo;
        }
    }
    return PontoModoRegistroRep::facial;
}

// --- pure steps ---

QPair<QString, QString> EvoHttpService::credenciaisWebDispositivo(const QString &senhaWeb, const QString &usuarioWeb) {
    // The parameters take the password first, but the pair returned holds the user first. Both are
    // QString, so a swap would compile unnoticed.
    const QString usuario = usuarioWeb.trimmed();
    const QString senha = senhaWeb.trimmed();
    if (!usuario.isEmpty() && !senha.isEmpty()) {
        return {usuario, senha};
    }
    // The two sources are never mixed: with a stored user but a blank password, the stored user is
    // dropped as well.
    return {PontoCredenciaisPadrao::usuarioWeb(), PontoCredenciaisPadrao::senhaWeb()};
}

PontoModoRegistroRep EvoHttpService::interpretarModoRegistroRep(const QJsonObject &config) {
    const QJsonValue verif = config.value(QStringLiteral("checkbox_verif_bio"));
    // Accepts the value as a boolean, a number or a text. The texts must match exactly, so "TRUE"
    // or "on" counts as off, as does a missing key.
    const bool ligado = (verif.isBool() && verif.toBool()) || (verif.isDouble() && verif.toDouble() == 1.0) ||
                        (verif.isString() && (verif.toString() == u"1" || verif.toString() == u"true"));
    return ligado ? PontoModoRegistroRep::facialSenha : PontoModoRegistroRep::facial;
}

// Picks the text for a reply that was not accepted. An object gives its message, error or status
// field; a plain text body gives itself; anything else, including an object without usable text,
// gives the status line, as in "HTTP 404 ao comunicar com o Evo."
QString EvoHttpService::extrairErro(const QJsonValue &corpo, int status) {
    if (corpo.isObject()) {
        const QJsonValue campo = jsonFirstOf(corpo.toObject(), {"message", "error", "status"});
        const QString texto = jsonTextForm(campo).trimmed();
        if (jsonIsPresent(campo) && !texto.isEmpty()) {
            const QString minusculo = texto.toLower();
            // The search runs on a lower-case copy so that "Em uso" is found too, while the
            // device's own spelling is what gets returned. Plain text bodies do not get this hint.
            if (minusculo.contains(u"navegador") || minusculo.contains(u"em uso")) {
                return texto + kEvoPainelEmUso;
            }
            return texto;
        }
    } else if (corpo.isString() && !corpo.toString().trimmed().isEmpty()) {
        return corpo.toString().trimmed();
    }
    // A status of zero or below is shown as "?".
    const QString codigo = status > 0 ? QString::number(status) : QStringLiteral("?");
    return QStringLiteral("HTTP ") + codigo + QStringLiteral(" ao comunicar com o Evo.");
}

// Works on the finished text from evoExceptionText rather than on the exception.
QString EvoHttpService::erroConexao(const QString &excecao, const QString &host, const QString &operacao) {
    const QString minusculo = excecao.toLower();
    // Closed connections are recognised by wording. If the closed-connection text that
    // evoExceptionText returns changed so that none of these fragments matched, the user would get
    // the general HTTP failure instead of the advice below.
    const bool encerrada = minusculo.contains(u"encerrou a conexão") || minusculo.contains(u"connection closed") ||
                           minusculo.contains(u"connection reset") || minusculo.contains(u"10054") ||
                           minusculo.contains(u"socketexception");
    if (!encerrada) {
        return kEvoFalhaHttp + excecao;
    }
    // This is the operation name given to comSessao. Renaming it at the caller without changing it
    // here would lose this text.
    if (operacao == u"enterprise") {
        return QStringLiteral("Este Evo reinicia a conexao ao gravar empresa pela API HTTP (limitacao do firmware). "
                              "Cadastre em http://") +
               host + QStringLiteral("/ no menu Empresa (usuario rep), ou direto no teclado do REP.");
    }
    return QStringLiteral("Conexao encerrada pelo Evo (") + host +
           QStringLiteral("). Feche o painel web aberto em outro navegador e tente novamente.");
}

// Builds the message for a reply whose status reports an error. A message "Falha" with code "7"
// gives "Falha (codigo Evo: 7)", and without a code just "Falha".
QString EvoHttpService::mensagemCodigoEvo(const QJsonObject &objeto) {
    QString base = jsonTextForm(jsonFirstOf(objeto, {"message", "error"})).trimmed();
    if (base.isEmpty()) {
        base = QStringLiteral("Erro no Evo.");
    }
    const QJsonValue codigo = objeto.value(QStringLiteral("code"));
    if (!jsonIsPresent(codigo)) {
        return base;
    }
    const QString texto = jsonTextForm(codigo).trimmed();
    // Code 34 gets an explanation in place of the bare number.
    if (texto == u"34") {
        return base + QStringLiteral(" O REP exige CPF real e valido (nao aceita numeros inventados, mesmo com 11 "
                                     "digitos corretos).");
    }
    if (texto.isEmpty()) {
        return base;
    }
    return base + QStringLiteral(" (codigo Evo: ") + texto + QStringLiteral(")");
}

// Judges the reply to a write. The order of the tests decides the outcome, since a reply may carry
// a code, a status and a message together.
EvoHttpResult EvoHttpService::avaliarRespostaJson(const QJsonValue &corpo, int status) {
    if (status < 200 || status > 299) {
        return EvoHttpResult::falha(extrairErro(corpo, status));
    }
    // A 2xx reply with an empty or plain text body counts as success, without dados.
    if (!corpo.isObject()) {
        return EvoHttpResult::ok();
    }
    const QJsonObject objeto = corpo.toObject();
    // Tested before the status so that a reply with code 23 stays a success even when its status
    // says "error".
    if (jsonTextForm(objeto.value(QStringLiteral("code"))) == u"23") {
        return EvoHttpResult::ok(objeto);
    }
    const QString situacao = jsonTextForm(objeto.value(QStringLiteral("status"))).toLower();
    if (situacao == u"error" || situacao == u"erro" || situacao == u"fail") {
        return EvoHttpResult::falha(mensagemCodigoEvo(objeto));
    }
    // Must come before the message test below: {"status":"ok","message":"Salvo"} is a success,
    // whereas {"message":"Salvo"} alone is taken as a failure.
    if (situacao == u"ok" || situacao == u"success" || situacao == u"true" ||
        jsonIsTrue(objeto.value(QStringLiteral("success")))) {
        return EvoHttpResult::ok(objeto);
    }
    const QString mensagem = jsonTextForm(jsonFirstOf(objeto, {"message", "error"})).trimmed();
    if (!mensagem.isEmpty()) {
        return EvoHttpResult::falha(mensagem);
    }
    // An object with no recognised status and no message, such as {}, succeeds without dados.
    return EvoHttpResult::ok();
}

QJsonObject EvoHttpService::normalizarPayloadEmpresa(const QJsonObject &empresa) {
    const auto texto = [&empresa](const char *key) { return jsonTextForm(empresa.value(QLatin1String(key))); };
    // The default replaces a field that is not present. A field that is present keeps its own
    // text, even an empty one.
    const auto ouPadrao = [&empresa, &texto](const char *key, const QString &padrao) {
        return jsonIsPresent(empresa.value(QLatin1String(key))) ? texto(key) : padrao;
    };
    QString extra = texto("extra_number");
    // The key "numero_extra" is consulted just when "extra_number" is not present, so an
    // "extra_number" holding an empty text still wins over it.
    if (!jsonIsPresent(empresa.value(QStringLiteral("extra_number")))) {
        extra = texto("numero_extra");
    }
    if (extra.isEmpty()) {
        // An empty extra number is sent as 14 spaces. Unlike social_reason and place, this field
        // is not trimmed, as trimming would undo the padding.
        extra = QString(14, u' ');
    }
    QJsonObject out;
    out.insert(QStringLiteral("social_reason"), texto("social_reason").trimmed());
    out.insert(QStringLiteral("place"), texto("place").trimmed());
    out.insert(QStringLiteral("doc_type"), ouPadrao("doc_type", QStringLiteral("cnpj")));
    // Punctuation is dropped, so "12.345/0001" becomes "123450001".
    out.insert(QStringLiteral("doc_number"), digitsOnly(texto("doc_number")));
    out.insert(QStringLiteral("extra_type"), ouPadrao("extra_type", QStringLiteral("cno")));
    out.insert(QStringLiteral("extra_number"), extra);
    return out;
}

// --- the session ---

namespace {

// Returns a reference to the one stored value, so callers read, fill and reset the same object. An
// empty optional means the id has not been worked out yet.
std::optional<QString> &evoBrowserIdCache() {
    static std::optional<QString> cached;
    return cached;
}

}  // namespace

void EvoHttpService::esquecerBrowserId() { evoBrowserIdCache().reset(); }

// A failed lookup is not an error: it leaves the id empty, and the fallback "quarvex_app" is then
// cached like a real one, so later logins do not try again.
QCoro::Task<QString> EvoHttpService::browserId() {
    if (!evoBrowserIdCache()) {
        QString id;
        try {
            auto resolving = resolveMachineId();
            id = (co_await resolving).trimmed();
        } catch (...) {
            id.clear();
        }
        // Checked a second time because another login may have filled the cache while this one was
        // suspended above. The first value stays, so both send the same id.
        if (!evoBrowserIdCache()) {
            evoBrowserIdCache() = id.isEmpty() ? QStringLiteral("quarvex_app") : QStringLiteral("quarvex_") + id;
        }
    }
    co_return *evoBrowserIdCache();
}

// A refusal comes back as a Login with an empty token and a text in falha. Lost connections and
// statuses from 500 up are thrown through to the caller, whose try block must cover this call.
QCoro::Task<EvoHttpService::Login> EvoHttpService::login(HttpClient client, QString usuario, QString senha) {
    auto naming = browserId();
    const QString browser = co_await naming;
    // The body holds the password: it never reaches a log line.
    const OrderedJsonFields body{
        {QStringLiteral("username"), usuario},
        {QStringLiteral("password"), senha},
        {QStringLiteral("browser_id"), browser},
    };
    HttpRequest request =
        HttpClient::request(QStringLiteral("POST"), QStringLiteral("/api/login"), orderedJsonBody(body));
    request.responseType = ResponseType::Plain;
    auto sending = client.fetch(std::move(request));
    const HttpResponse response = co_await sending;
    const QJsonValue corpo = evoBody(response.rawBody);
    if (response.statusCode != 200 || !corpo.isObject()) {
        const QString texto = extrairErro(corpo, response.statusCode);
        // A refused login is the password's fault unless the panel is taken.
        if ((response.statusCode == 401 || response.statusCode == 403) && !texto.endsWith(kEvoPainelEmUso)) {
            // Compares with the text extrairErro gives when there is no body. If they match, the
            // device said nothing of its own and the status would appear twice. An empty 401 gives
            // "(HTTP 401)", and a 401 with the message "Negado" gives "(HTTP 401: Negado)".
            const bool generico = texto == extrairErro(QJsonValue(), response.statusCode);
            co_return Login{QString(), QStringLiteral("Senha web recusada pelo relógio: confira o usuário e a senha web "
                                                      "do dispositivo (HTTP %1%2).")
                                           .arg(response.statusCode)
                                           .arg(generico ? QString() : QStringLiteral(": ") + texto)};
        }
        co_return Login{QString(), texto};
    }
    // The token is accepted under four names. A 200 reply in which none yields text is a failed
    // login.
    const QString token = jsonTextForm(jsonFirstOf(corpo.toObject(), {"token", "access_token", "session", "jwt"}));
    if (token.isEmpty()) {
        co_return Login{QString(), kEvoSemToken};
    }
    co_return Login{token, QString()};
}

// The parameters are taken by value because the coroutine still uses them after it has been
// suspended, when a caller's own strings might be gone.
QCoro::Task<EvoHttpResult> EvoHttpService::comSessao(QString operacao, QString host, QString usuario, QString senha,
                                                     Passo passo) {
    usuario = usuario.trimmed();
    senha = senha.trimmed();
    host = host.trimmed();
    // Credentials and host are checked before the wait, so unusable input is answered at once and
    // does not take a place in the host's queue.
    if (usuario.isEmpty() || senha.isEmpty()) {
        co_return EvoHttpResult::falha(kEvoSemCredenciais);
    }
    if (!evoHostValido(host)) {
        co_return EvoHttpResult::falha(kEvoHostInvalido);
    }
    auto waiting = PontoDeviceConversation::aguardarVez(host);
    // Held in a local until the coroutine ends, so the login, the step and the closing release all
    // run within one turn. Letting it go earlier would let another operation's login end this
    // session.
    PontoDeviceConversation::Vez vez = co_await waiting;
    HttpClient client = evoHttpClient(host, kEvoReceiveTimeout);
    std::exception_ptr falha;
    try {
        auto releasing = evoLiberarSessao(client);
        co_await releasing;
        auto logging = login(client, usuario, senha);
        const Login sessao = co_await logging;
        // A refused login is an ordinary outcome, not an exception, so its text goes back
        // unchanged instead of passing through erroConexao.
        if (sessao.token.isEmpty()) {
            evoLog().info(QStringLiteral("Login web do Evo em %1 recusado (%2)").arg(host, operacao));
            co_return EvoHttpResult::falha(sessao.falha);
        }
        auto running = passo(client, evoSessionHeaders(sessao.token, QStringLiteral("application/json, */*")));
        // The result is kept while the session is released. Since that release never throws, a
        // finished write cannot turn into a failure here.
        EvoHttpResult resultado = co_await running;
        auto closing = evoLiberarSessao(client);
        co_await closing;
        co_return resultado;
    } catch (...) {
        falha = std::current_exception();
    }
    // The same text goes to the log and, through erroConexao, to the user. It is made from the
    // failure and the host, not from the request, so it does not hold the login body.
    const QString texto = evoExceptionText(falha, host);
    evoLog().warning(QStringLiteral("Falha na API web do Evo em %1 (%2)").arg(host, operacao), texto);
    co_return EvoHttpResult::falha(erroConexao(texto, host, operacao));
}

// Takes the user before the password, as comSessao does, while the other public operations take
// the password first. All are QString, so the compiler does not catch a swap.
QCoro::Task<EvoHttpImportResult> EvoHttpService::importarRegistros(QString host, QString usuario, QString senha) {
    usuario = usuario.trimmed();
    senha = senha.trimmed();
    host = host.trimmed();
    if (usuario.isEmpty() || senha.isEmpty()) {
        co_return EvoHttpImportResult{{}, kEvoSemCredenciais};
    }
    if (!evoHostValido(host)) {
        co_return EvoHttpImportResult{{}, kEvoHostInvalido};
    }
    auto waiting = PontoDeviceConversation::aguardarVez(host);
    PontoDeviceConversation::Vez vez = co_await waiting;
    HttpClient client = evoHttpClient(host, kEvoAfdReceiveTimeout);
    EvoHttpImportResult resultado;
    try {
        auto releasing = evoLiberarSessao(client);
        co_await releasing;
        auto logging = login(client, usuario, senha);
        const Login sessao = co_await logging;
        if (sessao.token.isEmpty()) {
            evoLog().info(QStringLiteral("Login web do Evo em %1 recusado (AFD)").arg(host));
            co_return EvoHttpImportResult{{}, sessao.falha};
        }
        HttpRequest request = HttpClient::request(QStringLiteral("GET"), QStringLiteral("/download_eventos"));
        // Puts text/plain first, since the expected reply is the punch file and not JSON.
        request.headers = evoSessionHeaders(sessao.token, QStringLiteral("text/plain, application/json, */*"));
        request.responseType = ResponseType::Plain;
        auto downloading = client.fetch(std::move(request));
        const HttpResponse response = co_await downloading;
        // Anything but exactly 200 is read as an error reply and never reaches the punch parser.
        if (response.statusCode != 200) {
            resultado.mensagem = extrairErro(evoBody(response.rawBody), response.statusCode);
        } else {
            auto parsing = lerAfd(response.rawBody);
            resultado.registros = co_await parsing;
            // sucesso() looks at whether there are punches, so a file without any is a failure and
            // needs a message to explain it.
            if (resultado.registros.isEmpty()) {
                resultado.mensagem = kEvoAfdVazio;
            }
        }
    } catch (...) {
        const QString texto = evoExceptionText(std::current_exception(), host);
        evoLog().warning(QStringLiteral("Falha ao baixar o AFD do Evo em %1").arg(host), texto);
        // Replaces the whole result, so a failure never leaves punches beside its message.
        resultado = EvoHttpImportResult{{}, kEvoFalhaHttp + texto};
    }
    // Placed after the try block because C++ does not allow co_await inside a catch handler. It
    // runs after a good download, an error reply and an exception alike.
    auto closing = evoLiberarSessao(client);
    co_await closing;
    co_return resultado;
}

QCoro::Task<QList<PontoMarcacao>> EvoHttpService::lerAfd(QByteArray corpo) {
    // The body is moved to the reader, which avoids copying what may be a large file. Awaiting the
    // future leaves the calling thread free meanwhile.
    QFuture<QList<PontoMarcacao>> reading = EvoAfdParser::lerEmSegundoPlano(std::move(corpo));
    co_return co_await reading;
}

QCoro::Task<EvoHttpResult> EvoHttpService::salvarColaborador(QString cpf, QString host, QString referencia,
                                                             QString nome, QString senha, QString usuario,
                                                             bool verifyBio) {
    // Just the number of digits is checked: "123.456.789-0" has 10 and is refused. An 11-digit CPF
    // that the device rejects comes back with code 34, which mensagemCodigoEvo explains.
    const QString cpfDigitos = digitsOnly(cpf);
    if (cpfDigitos.size() != 11) {
        co_return EvoHttpResult::falha(kEvoCpfInvalido);
    }
    // The yard's own keypad password: without one no employee is written, so
    // no clock ever holds a code every employee could guess.
    const QString senhaTeclado = PontoCredenciaisPadrao::senhaTeclado();
    // Trimming serves this test alone; the password is sent exactly as stored.
    if (senhaTeclado.trimmed().isEmpty()) {
        co_return EvoHttpResult::falha(kEvoSenhaTecladoAusente);
    }
    // The digits stay text, so leading zeros survive: "A-0012" becomes "0012". A reference without
    // digits falls back to the CPF, so the field is never sent empty.
    QString referenciaDigitos = digitsOnly(referencia);
    if (referenciaDigitos.isEmpty()) {
        referenciaDigitos = cpfDigitos;
    }
    // Two passwords meet here: the "password" field is the keypad one checked above, while the
    // senha parameter is the web login and goes to comSessao.
    const OrderedJsonFields body{
        {QStringLiteral("username"), nome.trimmed()},
        {QStringLiteral("cpf"), cpfDigitos},
        {QStringLiteral("firstReference"), referenciaDigitos},
        {QStringLiteral("secondReference"), QString()},
        {QStringLiteral("verifyBio"), verifyBio},
        {QStringLiteral("password"), senhaTeclado},
    };
    auto framed = comSessao(QStringLiteral("employee"), std::move(host), std::move(usuario), std::move(senha),
                            [body](HttpClient client, HttpHeaders headers) -> QCoro::Task<EvoHttpResult> {
                                return escrever(std::move(client), std::move(headers),
                                                QStringLiteral("/api/employees/save"), orderedJsonBody(body));
                            });
    co_return co_await framed;
}

QCoro::Task<EvoHttpResult> EvoHttpService::salvarEmpresa(QJsonObject empresa, QString host, QString senha,
                                                         QString usuario) {
    // No field is required at this point; after normalising, the device's reply decides whether
    // the record is accepted.
    const QJsonObject normalizado = normalizarPayloadEmpresa(empresa);
    // QJsonObject keeps its keys sorted by name, so the fields are listed again here to set their
    // order in the body.
    const OrderedJsonFields body{
        {QStringLiteral("social_reason"), normalizado.value(QStringLiteral("social_reason"))},
        {QStringLiteral("place"), normalizado.value(QStringLiteral("place"))},
        {QStringLiteral("doc_type"), normalizado.value(QStringLiteral("doc_type"))},
        {QStringLiteral("doc_number"), normalizado.value(QStringLiteral("doc_number"))},
        {QStringLiteral("extra_type"), normalizado.value(QStringLiteral("extra_type"))},
        {QStringLiteral("extra_number"), normalizado.value(QStringLiteral("extra_number"))},
    };
    auto framed = comSessao(QStringLiteral("enterprise"), std::move(host), std::move(usuario), std::move(senha),
                            [body](HttpClient client, HttpHeaders headers) -> QCoro::Task<EvoHttpResult> {
                                return escrever(std::move(client), std::move(headers),
                                                QStringLiteral("/api/enterprise"), orderedJsonBody(body));
                            });
    co_return co_await framed;
}

QCoro::Task<EvoHttpResult> EvoHttpService::obterEmpresa(QString host, QString senha, QString usuario) {
    // The public signature has the password before the user, and comSessao expects the reverse, so
    // the two change places in this call.
    auto framed = comSessao(QStringLiteral("enterprise"), std::move(host), std::move(usuario), std::move(senha),
                            [](HttpClient client, HttpHeaders headers) -> QCoro::Task<EvoHttpResult> {
                                return ler(std::move(client), std::move(headers), QStringLiteral("/api/enterprise"));
                            });
    co_return co_await framed;
}

QCoro::Task<EvoHttpResult> EvoHttpService::aplicarModoRegistroRep(QString host, PontoModoRegistroRep modo,
                                                                  QString senha, QString usuario) {
    // The setting is a single on/off value: facialSenha sends true, and the other three modes send
    // the same false. Reading it back with interpretarModoRegistroRep therefore gives facial for
    // those three.
    const OrderedJsonFields body{
        {QStringLiteral("type"), QStringLiteral("general")},
        {QStringLiteral("checkbox_verif_bio"), modo == PontoModoRegistroRep::facialSenha},
    };
    auto framed = comSessao(QStringLiteral("settings"), std::move(host), std::move(usuario), std::move(senha),
                            [body](HttpClient client, HttpHeaders headers) -> QCoro::Task<EvoHttpResult> {
                                return escrever(std::move(client), std::move(headers), QStringLiteral("/api/settings"),
                                                orderedJsonBody(body));
                            });
    co_return co_await framed;
}

QCoro::Task<EvoHttpResult> EvoHttpService::obterConfigRep(QString host, QString senha, QString usuario) {
    auto framed = comSessao(QStringLiteral("config"), std::move(host), std::move(usuario), std::move(senha),
                            [](HttpClient client, HttpHeaders headers) -> QCoro::Task<EvoHttpResult> {
                                return ler(std::move(client), std::move(headers), QStringLiteral("/api/config"));
                            });
    co_return co_await framed;
}

// Shared by the employee, company and settings writes. Failures of the HTTP layer are not caught
// here; they reach the catch in comSessao, which words them by operation.
QCoro::Task<EvoHttpResult> EvoHttpService::escrever(HttpClient client, HttpHeaders headers, QString path,
                                                    HttpBody body) {
    HttpRequest request = HttpClient::request(QStringLiteral("POST"), std::move(path), std::move(body));
    request.headers = std::move(headers);
    request.responseType = ResponseType::Plain;
    // Set on the request, so the 20 s apply to this write while the login and logout of the same
    // session keep the client's limits.
    request.sendTimeout = kEvoWriteTimeout;
    request.receiveTimeout = kEvoWriteTimeout;
    auto sending = client.fetch(std::move(request));
    const HttpResponse response = co_await sending;
    co_return avaliarRespostaJson(evoBody(response.rawBody), response.statusCode);
}

// Stricter than escrever, because a read is of no use without data: it needs status 200 and a JSON
// object, which is handed over without a look at its code or status fields.
QCoro::Task<EvoHttpResult> EvoHttpService::ler(HttpClient client, HttpHeaders headers, QString path) {
    HttpRequest request = HttpClient::request(QStringLiteral("GET"), std::move(path));
    request.headers = std::move(headers);
    request.responseType = ResponseType::Plain;
    auto sending = client.fetch(std::move(request));
    const HttpResponse response = co_await sending;
    const QJsonValue corpo = evoBody(response.rawBody);
    if (response.statusCode == 200 && corpo.isObject()) {
        co_return EvoHttpResult::ok(corpo.toObject());
    }
    // This also covers a 200 without an object: a text body becomes the message, and an empty one
    // gives "HTTP 200 ao comunicar com o Evo."
    co_return EvoHttpResult::falha(extrairErro(corpo, response.statusCode));
}

}  // namespace qv
