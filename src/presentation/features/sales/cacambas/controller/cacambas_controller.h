#pragma once

// The dumpster screen's data: one controller per screen, made with it and kept
// for its lifetime, with its own client of the service. It loads the five lists
// together (dumpsters, addresses, active allocations, history and clients),
// applies them in one state change, then rebuilds the marker colours. Every
// write of the screen's dialogs and panels goes through the data source and
// ends with reloadAll(), so lists, counts and colours always come from the
// service.
//
// Loads overlap (a write ended during a load starts another): only the newest
// load applies its answers and holds the loading flag. A load whose reads did
// not all answer keeps every list and reports kLoadFailed once.
#include "core/state/notifier.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/cacambas/state/cacambas_state.h"

#include "presentation/features/sales/cacambas/state/cacambas_marker_colours.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace qv {

class KeyValuePreferences;

class CacambasController : public Notifier<CacambasState> {
    Q_OBJECT
public:
    static inline const QString kLoadFailed = QStringLiteral("Falha ao atualizar dados de caçambas.");
    static constexpr int kListLimit = 600;

    explicit CacambasController(SalesLocalDataSource dataSource, QObject *parent = nullptr);
    ~CacambasController() override;

    SalesLocalDataSource &dataSource() { return m_dataSource; }

    // Loads the five lists and the colours; completes when this load's
    // answers were applied or dropped. Never fails outward.
    QCoro::Task<> reloadAll();

    // Reports an outcome in the screen's message bar (the screen connects
    // messageRequested to its bar; nothing shows once the screen is gone).
    void showMessage(const QString &text);

    // The chooser's save: the colour first on this device, then on the
    // service (PATCH cor_marcador). True when the service returned the
    // dumpster; false when it refused or could not be reached (the colour
    // stays saved on the device). Nothing and false for an id not above 0.
    // Reloading afterwards is the caller's.
    QCoro::Task<bool> salvarCorMarcador(qint64 id, cacambas::CorArgb colour);

    // Counts of the figures.
    int alocadasCount() const { return static_cast<int>(state().cacambasMapa.size()); }
    int finalizadasCount() const;
    int cadastradasCount() const { return static_cast<int>(state().cacambas.size()); }

Q_SIGNALS:
    void messageRequested(const QString &text);

private:
    SalesLocalDataSource m_dataSource;
    quint64 m_generation = 0;
};

}  // namespace qv
