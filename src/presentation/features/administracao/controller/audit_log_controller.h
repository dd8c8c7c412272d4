#pragma once

#include "core/state/notifier.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/administracao/state/audit_log_state.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace qv {

class ClockTimer;

// What the audit list shows, with its filters.
struct AuditLogState {
    AuditLogFilterState filtros;
    bool filtrosExpandidos = false;
    bool carregando = false;
    bool carregou = false;
    // The records the service answered (each as received) and how many it holds.
    QList<QJsonObject> itens;
    // Moves on every time itens is replaced, so a view rebuilds its cards only then.
    int versaoItens = 0;
    qint64 totalRegistros = 0;
    bool tabelaDisponivel = true;
    std::optional<QString> mensagemApi;
    std::optional<QString> erroCarga;

    bool operator==(const AuditLogState &other) const;
};

// Loads the service's audit log with the current filters. Loads may overlap
// (a typed number, a filter change, a tab change): each takes the next
// sequence number and only the answer of the latest is applied. Typing in the
// number field reloads once, 450 ms after the last change. Nothing is sent
// while the session's user may not view the audit.
class AuditLogController : public Notifier<AuditLogState> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kNumeroDelay{450};

    // mayView is asked at the start of every load (the session's user of that moment).
    AuditLogController(SalesLocalDataSource dataSource, std::function<bool()> mayView, QObject *parent = nullptr);
    ~AuditLogController() override;

    bool mayView() const;
    // Loads now; completes when the load has ended (or was dropped).
    QCoro::Task<> carregar();
    void recarregar();
    // The answer of the service, as a load applies it.
    void aplicarResposta(const QJsonObject &reply);

    // The number field: a change reloads after the delay, submitting reloads
    // at once (a pending delayed load still runs), clearing reloads at once
    // and drops the delayed one.
    void setNumero(const QString &numero);
    void submeterNumero();
    void limparNumero();
    bool numeroPendente() const;

    void setTabela(const QString &tabela);
    void setAcao(const QString &acao);
    void setDataInicio(QDate day);
    void setDataFim(QDate day);
    void limparFiltros();

    void setFiltrosExpandidos(bool expandidos);
    // Closes the compact drawer and loads once more.
    void aplicar();

    int seqCarga() const { return m_seqCarga; }

private:
    void atualizarFiltro(AuditLogFilterState filtros);

    SalesLocalDataSource m_dataSource;
    std::function<bool()> m_mayView;
    ClockTimer *m_debounceNumero = nullptr;
    int m_seqCarga = 0;
};

}  // namespace qv
