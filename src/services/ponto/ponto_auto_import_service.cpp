/*
 * Collects the punches of a time clock and uploads them, on a timer or by direct call. start arms
 * a timer whose timeout spawns a tick; the tick loads the active clock and hands it to
 * importarSilencioso, which settles the device record, reads the clock, keeps the punches inside
 * the window and sends them. All of them work on one state object obtained through the
 * application's root scope: start and stop own its running flag and timer, the run in progress
 * owns its busy flag.
 */
#include "services/ponto/ponto_auto_import_service.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "services/ponto/ponto_dispositivo_service.h"
#include "services/ponto/ponto_marcacao.h"
#include "services/ponto/ponto_sync_service.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonObject>
#include <QObject>

#include <memory>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

// running and busy are independent: stop clears running while a run may still be busy, and a
// direct call to importarSilencioso can be busy with no timer at all.
struct PontoAutoImportState {
    bool running = false;
    bool busy = false;
    std::unique_ptr<ClockTimer> timer;
};

std::shared_ptr<PontoAutoImportState> pontoAutoImportState() {
    return AppScope::root().share<PontoAutoImportState>();
}

const Logger &pontoAutoImportLog() {
    static const Logger log(u"PontoAutoImportService"_s);
    return log;
}

// Clears the busy flag when a run ends, however it ends.
class PontoAutoImportBusy {
public:
    // Sets the flag without testing it, so the caller must have seen busy as false just before.
    explicit PontoAutoImportBusy(std::shared_ptr<PontoAutoImportState> state) : m_state(std::move(state)) {
        m_state->busy = true;
    }
    // Runs on every exit from the coroutine, co_return or exception. Without it one failed run
    // would leave busy set and block all later ones.
    ~PontoAutoImportBusy() { m_state->busy = false; }
    // A copy would clear the flag when it died, while the first guard's run was still going.
    PontoAutoImportBusy(const PontoAutoImportBusy &) = delete;
    PontoAutoImportBusy &operator=(const PontoAutoImportBusy &) = delete;

private:
    std::shared_ptr<PontoAutoImportState> m_state;
};

// False for an empty text, for one with letters and for a number beyond 64 bits: "42" passes,
// "a42" does not.
bool pontoAutoImportIdInteiro(const QString &id) {
    bool ok = false;
    id.toLongLong(&ok);
    return ok;
}

// A record the service does not know yet: no service id and a local id that
// is not a number.
bool pontoAutoImportSoLocal(const PontoDispositivoConfig &device) {
    return !device.apiId && !pontoAutoImportIdInteiro(device.id);
}

// Keeps the punches at or after `inicio` (and those whose time does not read)
// and names the clock on each.
QList<QJsonObject> pontoAutoImportParaEnviar(const QList<PontoMarcacao> &registros, const QDateTime &inicio,
                                             const std::optional<qint64> &dispositivoId) {
    return pontoMarcacoesParaEnvio(pontoMarcacoesDesde(registros, inicio).passaram, dispositivoId);
}

QCoro::Task<> pontoAutoImportTick() {
    const std::optional<PontoAutoImportResult> result =
        co_await PontoAutoImportService::importarDispositivoPadraoSilencioso();
    // An empty result means the tick had nothing to run, so nothing is logged here. A failed
    // import does carry a message and is logged like a successful one.
    if (result) {
        pontoAutoImportLog().info(u"Importacao automatica de ponto: "_s + result->mensagem);
    }
}

}  // namespace

void PontoAutoImportService::start() {
    const std::shared_ptr<PontoAutoImportState> state = pontoAutoImportState();
    if (state->running) {
        return;
    }
    state->running = true;
    state->timer.reset();
    state->timer = std::make_unique<ClockTimer>();
    // The lambda captures nothing, so a spawned tick does not depend on the timer that fired it
    // and survives stop. A timeout during a run spawns a tick too; the busy check ends it.
    QObject::connect(state->timer.get(), &ClockTimer::timeout, [] { spawn(pontoAutoImportTick()); });
    state->timer->start(kInterval);
}

void PontoAutoImportService::stop() {
    const std::shared_ptr<PontoAutoImportState> state = pontoAutoImportState();
    if (!state->running && !state->timer) {
        return;
    }
    state->running = false;
    // Destroying the timer also drops its connection, so no further tick is spawned. The busy flag
    // is left to the run that set it.
    state->timer.reset();
}

bool PontoAutoImportService::isRunning() { return pontoAutoImportState()->running; }

bool PontoAutoImportService::isBusy() { return pontoAutoImportState()->busy; }

QDateTime PontoAutoImportService::inicioJanela(const std::optional<QDate> &desde, const QDate &hoje) {
    // On the 10th, a clock without a since-day gives the 9th at 00:00; one with the 3rd gives the
    // 3rd at 00:00. The time is local.
    const QDate dia = desde ? *desde : hoje.addDays(-1);
    return QDateTime(dia, QTime(0, 0));
}

QCoro::Task<std::optional<PontoAutoImportResult>> PontoAutoImportService::importarDispositivoPadraoSilencioso() {
    const std::shared_ptr<PontoAutoImportState> state = pontoAutoImportState();
    // An early exit that saves reading the clock list. Another run can still begin while that list
    // loads, so importarSilencioso tests the flag again and then answers with a message instead of
    // an empty result.
    if (state->busy) {
        co_return std::nullopt;
    }
    std::optional<PontoDispositivoConfig> ativo;
    try {
        PontoDispositivoService store;
        ativo = co_await store.carregarAtivo();
    } catch (...) {
        pontoAutoImportLog().warning(u"Importacao automatica de ponto: a lista de relogios nao foi lida"_s,
                                     PontoSyncService::textoErro(std::current_exception()));
        co_return std::nullopt;
    }
    if (!ativo) {
        co_return std::nullopt;
    }
    PontoAutoImportResult result = co_await importarSilencioso(*ativo);
    co_return result;
}

// Takes the device by value because a coroutine's reference parameter could dangle once the caller
// moves on during a suspension.
QCoro::Task<PontoAutoImportResult> PontoAutoImportService::importarSilencioso(PontoDispositivoConfig device) {
    const std::shared_ptr<PontoAutoImportState> state = pontoAutoImportState();
    if (state->busy) {
        co_return PontoAutoImportResult{u"Importacao ja em andamento."_s};
    }
    // There must be no co_await between the test above and this line, or two runs on the same
    // thread could both pass the test.
    const PontoAutoImportBusy busy(state);
    // The punches belong to the tenant signed in when the run began.
    const std::optional<QString> tenant = AuthPreferences::trimmedCodigoCliente();
    try {
        PontoDispositivoService store;
        PontoDispositivoConfig alvo = device;
        if (pontoAutoImportSoLocal(alvo)) {
            // A record with only a local id may describe a clock that is already stored. Host and
            // port together identify it, and the first match replaces the whole record, since-day
            // included.
            const QList<PontoDispositivoConfig> lista = co_await store.carregarLista();
            for (const PontoDispositivoConfig &candidato : lista) {
                if (candidato.host == alvo.host && candidato.porta == alvo.porta) {
                    alvo = candidato;
                    break;
                }
            }
            // Tested again because the list may hold no match, or a match that is itself only
            // local. The record salvar returns is used from here on, as its id is what goes on the
            // punches.
            if (pontoAutoImportSoLocal(alvo)) {
                alvo = co_await store.salvar(alvo);
            }
        }
        // Fixed before the clock is read, so a collection that runs past midnight keeps the window
        // of the day it began.
        const QDateTime inicio = inicioJanela(alvo.importarRegistrosDesde, Clock::current().now().date());

        const PontoImportResultado importado = co_await PontoSyncService::importarRegistros(alvo);
        const QList<QJsonObject> enviar =
            pontoAutoImportParaEnviar(importado.registros, inicio, alvo.dispositivoApiId());
        // Compared after the collection, the long wait of a run, and right before the upload. With
        // nothing to send the check is skipped and the clock's own message is returned.
        if (!enviar.isEmpty() && AuthPreferences::trimmedCodigoCliente() != tenant) {
            pontoAutoImportLog().info(u"Importacao automatica de ponto: a sessao mudou durante a coleta; "_s
                                      u"nada foi enviado"_s);
            co_return PontoAutoImportResult{u"A sessao mudou durante a coleta; nenhuma batida foi enviada."_s};
        }
        if (!enviar.isEmpty()) {
            SalesLocalDataSource upload;
            const int inseridos = co_await upload.importPontoRegistros(enviar);
            pontoAutoImportLog().info(u"Importacao automatica de ponto: "_s + QString::number(enviar.size()) +
                                      u" enviado(s), "_s + QString::number(inseridos) + u" novo(s)"_s);
        }
        // The message is that of the collection; the upload's counts go only to the log.
        co_return PontoAutoImportResult{importado.mensagem};
    } catch (...) {
        // Takes in failures of the store, the clock and the upload alike. If the upload fails, its
        // error replaces the collection's message.
        co_return PontoAutoImportResult{PontoSyncService::textoErro(std::current_exception())};
    }
}

}  // namespace qv
