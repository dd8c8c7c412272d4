#pragma once

// The automatic import of time-clock punches while a user is logged in. The
// application root starts it on every authenticated state and stops it on any
// other. Every 30 minutes (on the program's clock; nothing runs at the start
// itself) it collects the punches of the tenant's active time clock and
// uploads them to the service, without any screen.
//
// A run sends every punch the clock returns from 00:00 of the device's
// since-day on, or, for a clock without one, from 00:00 of the day before the
// run, so the punches of the last half hour before midnight go with the first
// run after it. Punches are sent again on every run; the service keeps only
// those it does not have yet.
//
// Punches collected while the signed-in tenant changed (a logout and another
// login, or a unit switch, during a run) are dropped, never sent to the new
// one.
//
// Nothing is shown: failures end up in the result's message (and the log).
// One run at a time: an overlapping call answers "Importacao ja em
// andamento." and changes nothing; an overlapping tick does nothing.

#include "domain/entities/ponto_dispositivo_config.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace qv {

// The outcome of one silent import, in words.
struct PontoAutoImportResult {
    QString mensagem;
};

class PontoAutoImportService {
public:
    static constexpr std::chrono::seconds kInterval{1800};

    // Starts the periodic import (nothing when it already runs).
    static void start();
    // Stops it (nothing when already stopped); a run in progress finishes.
    static void stop();
    static bool isRunning();
    // A silent import is in progress.
    static bool isBusy();

    // One tick: imports the tenant's active clock; none when a run is in
    // progress or there is no clock.
    static QCoro::Task<std::optional<PontoAutoImportResult>> importarDispositivoPadraoSilencioso();
    // Imports and uploads the punches of one device record. Never raises.
    static QCoro::Task<PontoAutoImportResult> importarSilencioso(PontoDispositivoConfig device);

    // The first instant a run keeps: 00:00 of the since-day, or of the day
    // before `hoje` without one.
    static QDateTime inicioJanela(const std::optional<QDate> &desde, const QDate &hoje);
};

}  // namespace qv
