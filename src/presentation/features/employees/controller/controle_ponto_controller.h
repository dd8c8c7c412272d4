#pragma once

// The HR time-clock tab's controller: the one writer of ControlePontoTabState.
// It loads the yard's time clocks, the active employees, the period's punches
// (every employee's; the screen filters by employee) and the company's working
// day; checks each clock's connection (also silently every 30 s once started);
// imports a clock's punches into the service; and keeps the chosen period and
// employee with the employee's schedule.
//
// Owned by the tab, which hands in what needs a widget as hooks (the
// import-since dialog, the date-range picker, the snack bar) and tells whether
// it is still on screen: after every wait an operation stops, changing nothing
// and showing nothing, when the tab is gone or the hook says it is no longer
// on screen.
//
// Period reads overlap (a period change, a reload after a correction, an
// import's reload): each carries its number, and only the latest read started
// replaces the punches, so a late answer of an older period never lands over
// a newer one. Schedule reads are numbered the same way.
#include "core/clock/clock.h"
#include "core/state/notifier.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/employees/state/controle_ponto_tab_state.h"
#include "services/ponto/ponto_dispositivo_service.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace qv {

struct ControlePontoHooks {
    // Whether the tab is still on screen; true when not given.
    std::function<bool()> naTela;
    // The import-since dialog of a clock's first manual import: the chosen
    // day, or none when cancelled.
    std::function<QCoro::Task<std::optional<QDate>>(QDate inicial, QString nomeDispositivo)> importarDesde;
    // The date-range picker of the custom period (pt_BR, from
    // primeiroDiaPeriodoPersonalizado() to ultimoInstantePeriodoPersonalizado());
    // none when cancelled.
    std::function<QCoro::Task<std::optional<PontoPeriodoRange>>(PontoPeriodoRange inicial)> escolherPeriodo;
    // A 4 s snack message.
    std::function<void(QString)> mensagem;
    // Whether the user is an HR manager; without it the permission set
    // decides (full access, or "funcionarios.gerenciar").
    std::function<bool()> gestorRh;
};

// A period's read: the punches and whether the answer filled its limit.
struct ControlePontoRegistrosLidos {
    QList<QJsonObject> registros;
    bool cortado = false;
    quint64 leitura = 0;  // the read's number
};

class ControlePontoController : public Notifier<ControlePontoTabState> {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kIntervaloStatus{30};

    ControlePontoController(SalesLocalDataSource client, ControlePontoHooks hooks, QObject *parent = nullptr);
    ~ControlePontoController() override;

    SalesLocalDataSource &dataSource() { return m_client; }
    PontoDispositivoService &dispositivoService() { return m_dispositivos; }

    // Schedules the first full load for right after the current event (with
    // `entrar`, the entry's load and silent import instead: a tab made
    // because it was chosen) and starts the silent connection check every
    // 30 s (on Clock::current()).
    void start(bool entrar = false);
    // Stops the periodic check.
    void stop();
    bool statusTimerActive() const { return m_timerStatus.isActive(); }

    // Each time the tab is selected: the full load, then a silent import of
    // the default clock.
    QCoro::Task<> atualizarAoEntrar();
    // Devices, employees, punches and journey; then the visible connection
    // check and the invalidation summary. Does not reload the schedule.
    QCoro::Task<> carregar();
    // The punches of the period in force (limit 200 for hoje, else 500; no
    // employee sent). Changes no state.
    QCoro::Task<ControlePontoRegistrosLidos> buscarRegistros();
    // The punches and options again, then the invalidation summary.
    QCoro::Task<> recarregarRegistros();
    // The punches and options again, without the summary (after a manual punch).
    QCoro::Task<> atualizarRegistros();
    // Collects a clock's punches, uploads those from its since-day on and
    // reloads the punches. A silent import of a clock never imported by hand
    // does nothing.
    QCoro::Task<> importarRegistros(PontoDispositivoConfig dispositivo, bool silencioso = false);
    // The first default device, else the first; none without devices.
    std::optional<PontoDispositivoConfig> dispositivoPadrao() const;
    // Tests each clock in turn; a new serial number an online clock answers
    // is written onto the clock as the store holds it now.
    QCoro::Task<> atualizarStatus(bool silencioso = false);
    // HR managers: the service's summary for the period and chosen employee;
    // others never ask and hold none.
    QCoro::Task<> carregarResumoInvalidacoes();

    std::optional<PontoColaboradorOpcao> colaboradorSelecionado() const;
    bool gestorRhPonto() const;

    // hoje, semana or mes: sets it (also the one in force) and reloads;
    // personalizado opens the range picker.
    QCoro::Task<> aplicarPeriodo(PontoPeriodoPreset preset);
    QCoro::Task<> escolherPeriodoPersonalizado();
    // Chooses an employee (none for all), then loads the employee's schedule
    // and the invalidation summary for that employee.
    QCoro::Task<> selecionarColaboradorTab(std::optional<QString> chave);
    // The employee's schedule (the default week over the journey when the
    // service has none); none without a code.
    QCoro::Task<> carregarEscalaColaborador(std::optional<qint64> codigo);

    // After an employee was registered: the active employees and the names
    // again, then recarregarRegistros.
    QCoro::Task<> recarregarFuncionarios();
    // After the journey dialog saved: the journey again (kept when none comes).
    QCoro::Task<> recarregarJornada();
    // Duplicate suggestions HR chose to ignore.
    void ignorarDuplicatas(const QList<qint64> &ids);

private:
    bool naTela() const;
    void mostrar(const QString &texto) const;
    // Sets the punches of a read when it is the latest one, and the options.
    void aplicarRegistros(ControlePontoTabState &next, const ControlePontoRegistrosLidos &lidos) const;
    QCoro::Task<> importar(PontoDispositivoConfig dispositivo, bool silencioso);
    void terminarImportacao();
    // One clock's check; false when the check must stop (the tab is gone).
    QCoro::Task<bool> verificarDispositivo(PontoDispositivoConfig dispositivo);
    // Writes a clock's new serial number onto the store's current record of
    // it and puts the saved record in the devices list.
    QCoro::Task<> gravarNumeroSerie(PontoDispositivoConfig dispositivo, QString numeroSerie);

    SalesLocalDataSource m_client;
    PontoDispositivoService m_dispositivos;
    ControlePontoHooks m_hooks;
    ClockTimer m_timerStatus;
    quint64 m_leituraRegistros = 0;
    quint64 m_leituraEscala = 0;
    quint64 m_leituraResumo = 0;
};

}  // namespace qv
