#pragma once

// The one place that talks to a time clock on behalf of the business screens.
//
// Collecting punches (importarRegistros) tries the clock's web panel first
// (its time-record file), then the encrypted TCP session on the clock's port,
// and, when the clock refused a TCP command or the session failed, the web
// panel once more; one message tells what happened. Nothing is uploaded here:
// the callers send the punches to the service. A web panel that says it is
// open in a browser elsewhere ends the import at once, without TCP, since
// logging in again would throw that person out.
//
// The encrypted session takes the clock's conversation turn (one web call or
// session per host at a time), so an automatic import never logs a person's
// operation out.
//
// No operation raises to its caller: every failure is a result with a
// Portuguese message. No log line carries a password, a token or a packet.

#include "domain/entities/ponto_dispositivo_config.h"
#include "services/ponto/evo_http_service.h"
#include "services/ponto/ponto_marcacao.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace qv {

// The outcome of one punch import.
struct PontoImportResultado {
    bool sucesso = false;
    QString mensagem;
    // The punches as the clock gave them; empty on failure. Each becomes a
    // punch record (paraJson) only where it is sent.
    QList<PontoMarcacao> registros;
};

class PontoSyncService {
public:
    // The no-record message: the session worked and the clock listed no
    // punch. When both roads fail, the import's message names both causes:
    // "TCP: <why>; HTTP: <why>."
    static const QString &mensagemSemRegistros();

    // Collects the punches stored in the clock of a device record.
    static QCoro::Task<PontoImportResultado> importarRegistros(PontoDispositivoConfig device);

    // Opens a TCP session and runs the login handshake: (true, "Autenticacao
    // OK", "000"), or the error's text with an empty code.
    static QCoro::Task<PontoOperacaoResultado> testarAutenticacao(PontoDispositivoConfig device);

    // Sends one employee to the clock's web panel. The CPF must have 11 digits
    // (anything else is refused before any request); without a registration
    // number the employee is registered under the CPF digits.
    static QCoro::Task<PontoOperacaoResultado> sincronizarColaborador(std::optional<QString> cpf,
                                                                      PontoDispositivoConfig device, QString nome,
                                                                      std::optional<QString> matricula = std::nullopt);

    // Faces are registered on the clock's own keypad: answers that at once,
    // without contacting any clock.
    static QCoro::Task<PontoOperacaoResultado> capturarBiometria();

    // The text for a TCP status code other than success ("009", "015", or
    // "Status <code>[: <data>]").
    static QString mensagemStatus(const QString &codigo, const QString &dados);

    // The text of an error as the messages show it, in Portuguese: the
    // message of the time-clock link's own errors; any other error a plain
    // sentence (its English text goes to the log only).
    static QString textoErro(const std::exception_ptr &error);

    // How many records to ask for, from the data of the count reply: its
    // digits when they read 1 to 99, else 100.
    static int quantidadeSolicitada(const QString &dadosContagem);
};

}  // namespace qv
