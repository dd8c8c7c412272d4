#pragma once

#include "core/http/http_body.h"
#include "core/http/http_client.h"
#include "core/http/http_headers.h"
#include "services/ponto/ponto_marcacao.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

// How employees mark time on an Evo clock. The device record keeps the id
// (key "modo_registro_rep"); the screens show the label.
enum class PontoModoRegistroRep { facial, facialSenha, facialOuSenha, senha };

// Every mode, in the order the screens list them.
QList<PontoModoRegistroRep> pontoModosRegistroRep();
// "facial", "facial_senha", "facial_ou_senha", "senha".
QString pontoModoRegistroRepId(PontoModoRegistroRep modo);
// "Somente facial", "Facial + senha", "Facial ou senha", "Somente senha (teclado)".
QString pontoModoRegistroRepLabel(PontoModoRegistroRep modo);
// The mode whose id is exactly the text; facial for an absent, empty or
// unknown id.
PontoModoRegistroRep pontoModoRegistroRepFromId(const QString &id);

// Outcome of one operation on the clock's web API.
struct EvoHttpResult {
    bool sucesso = false;
    // Empty on success; on failure the text the screens show as it is.
    QString mensagem;
    // The reply object, for reads and for writes whose reply carries one.
    std::optional<QJsonObject> dados;

    static EvoHttpResult ok(std::optional<QJsonObject> dados = std::nullopt) { return {true, {}, std::move(dados)}; }
    static EvoHttpResult falha(QString mensagem) { return {false, std::move(mensagem), std::nullopt}; }
};

// Outcome of a time-record file download: the punches read, in file order.
struct EvoHttpImportResult {
    QList<PontoMarcacao> registros;
    // Empty on success; else why there are no punches.
    QString mensagem;

    bool sucesso() const { return !registros.isEmpty(); }
};

// Outcome of a time-clock operation as the screens show it.
struct PontoOperacaoResultado {
    bool sucesso = false;
    QString mensagem;
    // "000" on success; a device status code such as "015"; empty for
    // failures built by erro().
    QString codigo;

    static PontoOperacaoResultado erro(QString mensagem) { return {false, std::move(mensagem), QString()}; }
};

// The client of the Evo clock's web panel API (plain HTTP, port 80 of the
// device record's host). Every operation runs its own short session: release
// any open session, log in, send the request with the session token, release
// the session. Operations on one host wait for each other (and for the
// encrypted TCP sessions of that host) through PontoDeviceConversation, since
// the device keeps a single session and each login ends the previous one.
//
// Nothing is thrown: every outcome, network failures included, is a result
// with a Portuguese message the screens show unchanged. No log line carries a
// password, a token or a login body.
class EvoHttpService {
public:
    // Downloads the time-record file (GET /download_eventos) and reads its
    // punches (off the UI thread; UTF-8 when valid, else ISO-8859-1).
    static QCoro::Task<EvoHttpImportResult> importarRegistros(QString host, QString usuario, QString senha);
    // Writes one employee (POST /api/employees/save) with the keypad password
    // set on this computer (PontoCredenciaisPadrao::senhaTeclado); refused
    // before any request while none is set. A reply
    // "code" 23 (the employee already exists) is a success with the reply as
    // dados.
    static QCoro::Task<EvoHttpResult> salvarColaborador(QString cpf, QString host, QString referencia, QString nome,
                                                        QString senha, QString usuario, bool verifyBio);
    // Writes the company record (POST /api/enterprise).
    static QCoro::Task<EvoHttpResult> salvarEmpresa(QJsonObject empresa, QString host, QString senha,
                                                    QString usuario);
    // Reads the company record (GET /api/enterprise) into dados.
    static QCoro::Task<EvoHttpResult> obterEmpresa(QString host, QString senha, QString usuario);
    // Sets the registration mode (POST /api/settings).
    static QCoro::Task<EvoHttpResult> aplicarModoRegistroRep(QString host, PontoModoRegistroRep modo, QString senha,
                                                             QString usuario);
    // Reads the device configuration (GET /api/config) into dados.
    static QCoro::Task<EvoHttpResult> obterConfigRep(QString host, QString senha, QString usuario);

    // facialSenha when "checkbox_verif_bio" is true, 1, "1" or "true"; facial
    // otherwise (the configuration does not tell the other modes apart).
    static PontoModoRegistroRep interpretarModoRegistroRep(const QJsonObject &config);
    // The (user, password) pair to log in with: the stored pair, trimmed,
    // when both are non-empty, else the factory web login as set on this
    // computer (PontoCredenciaisPadrao), both parts.
    static QPair<QString, QString> credenciaisWebDispositivo(const QString &senhaWeb, const QString &usuarioWeb);

private:
    friend struct EvoHttpServiceTestAccess;

    // What a login answered: the token, or the failure text.
    struct Login {
        QString token;
        QString falha;
    };
    // The request step of an operation, given the session's client and headers.
    using Passo = std::function<QCoro::Task<EvoHttpResult>(HttpClient, HttpHeaders)>;

    // "quarvex_" and the machine id (kept once read for the life of the
    // process; "quarvex_app" when no id can be had).
    static QCoro::Task<QString> browserId();
    static void esquecerBrowserId();
    static QCoro::Task<Login> login(HttpClient client, QString usuario, QString senha);
    // Release, login, the step with the session headers, release; under the
    // host's turn.
    static QCoro::Task<EvoHttpResult> comSessao(QString operacao, QString host, QString usuario, QString senha,
                                                Passo passo);
    static QCoro::Task<EvoHttpResult> escrever(HttpClient client, HttpHeaders headers, QString path, HttpBody body);
    static QCoro::Task<EvoHttpResult> ler(HttpClient client, HttpHeaders headers, QString path);
    // The punches of a downloaded time-record file, read on a worker thread.
    static QCoro::Task<QList<PontoMarcacao>> lerAfd(QByteArray corpo);
    static QString extrairErro(const QJsonValue &corpo, int status);
    static QString erroConexao(const QString &excecao, const QString &host, const QString &operacao);
    static EvoHttpResult avaliarRespostaJson(const QJsonValue &corpo, int status);
    static QString mensagemCodigoEvo(const QJsonObject &objeto);
    static QJsonObject normalizarPayloadEmpresa(const QJsonObject &empresa);
};

}  // namespace qv
