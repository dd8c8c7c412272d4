/*
 * Runs the dumpster screen's loads and its colour save as coroutines that may outlive the
 * controller. A load raises the loading flag, starts its reads, waits for all of them, then
 * publishes one complete state, or just the failure mark when a read gave nothing. A counter
 * shared by overlapping loads tells each one, when it resumes, whether it is still the newest. The
 * colour save leaves the state alone, so its caller has to reload to show the result.
 */
#include "presentation/features/sales/cacambas/controller/cacambas_controller.h"

#include "core/logging/logger.h"
#include "infrastructure/sales/sales_local_data_source_clients.h"
#include "infrastructure/sales/sales_local_data_source_dumpsters.h"
#include "presentation/features/sales/cacambas/controller/cacambas_marker_colour_store.h"
#include "presentation/features/sales/cacambas/state/cacambas_marker_colours.h"
#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"

#include <QPointer>

#include <exception>

namespace qv {

CacambasController::CacambasController(SalesLocalDataSource dataSource, QObject *parent)
    : Notifier<CacambasState>(CacambasState{}, parent), m_dataSource(std::move(dataSource)) {}

CacambasController::~CacambasController() = default;

int CacambasController::finalizadasCount() const {
    return static_cast<int>(cacambas::alocacoesFinalizadas(state().historico).size());
}

void CacambasController::showMessage(const QString &text) { Q_EMIT messageRequested(text); }

QCoro::Task<> CacambasController::reloadAll() {
    // Counted up before the first wait: a load started meanwhile moves the counter on, say from 4
    // to 5, and this one, still holding 4, then drops its answers.
    const quint64 generation = ++m_generation;
    const QPointer<CacambasController> self(this);
    {
        CacambasState loading = state();
        loading.carregando = true;
        setState(std::move(loading));
    }

    // The five reads run at once; each is awaited in turn, which waits for
    // the slowest. The data source is a handle copied into each read, so the
    // reads never touch this controller.
    SalesLocalDataSource source = m_dataSource;
    SalesLocalDataSource::ClientSummaryQuery clientesQuery;
    clientesQuery.limit = kListLimit;
    auto lendoCacambas = source.listCacambasReading();
    auto lendoEnderecos = source.listEnderecosReading();
    auto lendoMapa = source.listCacambasMapaReading();
    auto lendoHistorico = source.listCacambasHistoricoReading();
    auto lendoClientes = source.fetchClientSummaries(std::move(clientesQuery));

    const SalesLocalDataSource::LeituraListaCacambas cacambasLidas = co_await std::move(lendoCacambas);
    const SalesLocalDataSource::LeituraListaCacambas enderecosLidos = co_await std::move(lendoEnderecos);
    const SalesLocalDataSource::LeituraListaCacambas mapaLido = co_await std::move(lendoMapa);
    const SalesLocalDataSource::LeituraListaCacambas historicoLido = co_await std::move(lendoHistorico);
    std::optional<QList<ContactSummary>> clientes;
    // The client list reports failure by throwing, the other four reads through `answered`; caught
    // here, the failure becomes an empty optional that the completeness test below can read.
    try {
        clientes = co_await std::move(lendoClientes);
    } catch (const std::exception &error) {
        debugPrint(QStringLiteral("CacambasController: clientes não carregados: ") + QString::fromUtf8(error.what()));
    }

    // `self` has to be tested first: m_generation is a member and may not be read once the
    // controller is destroyed.
    if (!self || generation != m_generation) {
        // The screen is gone, or a newer load holds the flag and will apply.
        co_return;
    }

    const bool inteira = cacambasLidas.answered && enderecosLidos.answered && mapaLido.answered &&
                         historicoLido.answered && clientes.has_value();
    // Copied again after the waits, so changes made to the state during the load are kept.
    CacambasState next = state();
    next.carregando = false;
    // Failed loads count too; overtaken ones have already returned.
    next.cargasConcluidas += 1;
    if (!inteira) {
        next.falhaCarregamento = true;
        setState(std::move(next));
        showMessage(kLoadFailed);
        co_return;
    }
    next.falhaCarregamento = false;
    next.cacambas = cacambasLidas.items;
    next.enderecos = enderecosLidos.items;
    next.cacambasMapa = mapaLido.items;
    next.historico = historicoLido.items;
    next.clientes = std::move(*clientes);
    // Has to follow the list assignments, since the colours are worked out from the lists in
    // `next`.
    next.coresMarcadores = cacambas::sincronizarCores(next.cacambas, next.cacambasMapa, next.historico,
                                                      CacambaMarkerColorPrefs::carregarTodas());
    setState(std::move(next));
}

QCoro::Task<bool> CacambasController::salvarCorMarcador(qint64 id, cacambas::CorArgb colour) {
    if (id <= 0) {
        co_return false;
    }
    CacambaMarkerColorPrefs::salvarCor(id, colour);
    SalesLocalDataSource source = m_dataSource;
    auto enviando = source.updateCacambaCorMarcador(id, cacambas::corParaHex(colour));
    // No member is touched after this wait, so the save needs no guard against the controller
    // being destroyed meanwhile.
    const std::optional<QJsonObject> devolvida = co_await std::move(enviando);
    co_return devolvida.has_value();
}

}  // namespace qv
