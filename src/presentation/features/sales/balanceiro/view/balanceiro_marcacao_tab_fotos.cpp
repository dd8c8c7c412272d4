// The weigher's marking tab's pictures: sending an item's pictures, sending them
// again, and showing them.
#include "presentation/features/sales/balanceiro/view/balanceiro_marcacao_tab.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_marcacao_tab_parts.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/storage/key_value_preferences.h"
#include "core/utils/idempotency_key.h"
#include "presentation/features/sales/balanceiro/state/balanceiro_marcacao_rules.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_section.h"
#include "presentation/features/sales/balanceiro/widgets/balanceiro_item_imagens_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"

namespace qv {

namespace {

using namespace balanceiro_marcacao;
using balanceiro_marcacao_tab_parts::apagarArquivo;

}  // namespace

// ----- pictures -----

QCoro::Task<BalanceiroMarcacaoTab::EnvioFotos> BalanceiroMarcacaoTab::enviarFotosDoItem(QString codigo, qint64 itemId,
                                                                                      QString painel,
                                                                                      QString plataforma) {
    // The tab and the section can be destroyed while this coroutine is suspended, so both are held
    // as QPointer and checked again after the wait.
    const QPointer<BalanceiroMarcacaoTab> self(this);
    const QPointer<BalanceiroSection> section = m_section;
    // Taken before the wait: a different value afterwards tells that an operation was deleted
    // while the pictures were going up.
    const int geracao = m_section->state().uploadGeneration;
    const QString code = codigo.trimmed().toUpper();
    // Holds while the section lives, no deletion has happened and the same operation is open. Both
    // codes are trimmed and upper-cased, so " ab12 " and "AB12" count as one.
    BalanceiroEnvioValido valido = [section, geracao, code] {
        return section && section->state().uploadGeneration == geracao &&
               section->state().codigoOperacao.trimmed().toUpper() == code;
    };
    auto enviando = enviarFotosBalanceiro(m_section->dataSource(), code, itemId, painel, plataforma,
                                          Clock::current().nowMs(), valido);
    const BalanceiroFotosEnvioResultado resultado = co_await std::move(enviando);
    if (!self || !self->m_section) {
        co_return EnvioFotos::naoEnviadas;
    }
    // The files go only once the upload succeeded. The paths are the coroutine's own copies, so
    // deleting them after the reload needs no further check of the tab.
    if (resultado == BalanceiroFotosEnvioResultado::enviadas) {
        auto recarregando = self->m_section->atualizarOperacaoPorCodigo();
        co_await std::move(recarregando);
        apagarArquivo(painel);
        apagarArquivo(plataforma);
        co_return EnvioFotos::enviadas;
    }
    // Has to come before the queueing below, which would otherwise keep an entry for an operation
    // that no longer exists.
    if (self->m_section->state().uploadGeneration != geracao) {
        // The operation was deleted meanwhile: its pictures have nowhere to go.
        apagarArquivo(painel);
        apagarArquivo(plataforma);
        co_return EnvioFotos::naoEnviadas;
    }
    // The operator is told only of a failed sending; the other results that reach this point are
    // queued without a message.
    if (resultado == BalanceiroFotosEnvioResultado::naoEnviadas) {
        self->mensagem(QStringLiteral("Item %1 salvo, mas falha ao enviar fotos em segundo plano: %2")
                           .arg(itemId)
                           .arg(kFalhaFotos));
    }
    // Queued under the normalised code and the current tenant; the files stay on disk because the
    // entry refers to them.
    self->m_fila.enfileirar(code, itemId, self->tenant(), painel, plataforma);
    co_return EnvioFotos::naoEnviadas;
}

QCoro::Task<bool> BalanceiroMarcacaoTab::enviarEntradaDaFila(BalanceiroFotosPendentesEntrada entrada) {
    const QPointer<BalanceiroMarcacaoTab> self(this);
    const QPointer<BalanceiroSection> section = m_section;
    const int geracao = m_section->state().uploadGeneration;
    // Read once, so the check and the later removal address the same tenant's entry even if the
    // sign-in changes during the wait.
    const QString tenantAtual = tenant();
    const BalanceiroFotosPendentes fila = m_fila;
    // An entry is sent while it is still queued: a deletion of its operation takes it out.
    BalanceiroEnvioValido valido = [section, geracao, fila, entrada, tenantAtual] {
        // Unlike the check in enviarFotosDoItem, this does not ask for the entry's operation to be
        // open: with A open, an entry of B is still sent.
        return section && section->state().uploadGeneration == geracao &&
               fila.entrada(tenantAtual, entrada.codigo, entrada.itemId).has_value();
    };
    auto enviando = enviarFotosBalanceiro(m_section->dataSource(), entrada.codigo, entrada.itemId,
                                          entrada.arquivoPainel, entrada.arquivoPlataforma,
                                          Clock::current().nowMs(), valido);
    const BalanceiroFotosEnvioResultado resultado = co_await std::move(enviando);
    if (!self || !self->m_section) {
        co_return false;
    }
    // The entry stays queued, so a later attempt finds it again.
    if (resultado != BalanceiroFotosEnvioResultado::enviadas) {
        co_return false;
    }
    self->m_fila.remover(tenantAtual, entrada.codigo, entrada.itemId);
    // Entries of other operations have no rows on show, so only the open one is reloaded.
    if (self->m_section->state().codigoOperacao == entrada.codigo) {
        auto recarregando = self->m_section->atualizarOperacaoPorCodigo();
        co_await std::move(recarregando);
        // Still true: the pictures went up and the entry was removed before the reload.
        if (!self) {
            co_return true;
        }
    }
    self->render();
    co_return true;
}

QCoro::Task<> BalanceiroMarcacaoTab::reenviarFotosItem(qint64 itemId) {
    const QPointer<BalanceiroMarcacaoTab> self(this);
    // A running pass over the queue also blocks the single resend, so the two do not send the same
    // entry at once.
    if (!m_section || m_section->state().busy || m_enviandoFila) {
        co_return;
    }
    const std::optional<BalanceiroFotosPendentesEntrada> entrada =
        m_fila.entrada(tenant(), m_section->state().codigoOperacao, itemId);
    // Nothing is queued for this item any more; drawing again brings the row up to date.
    if (!entrada) {
        render();
        co_return;
    }
    m_section->setBusy(true);
    auto enviando = enviarEntradaDaFila(*entrada);
    const bool enviado = co_await std::move(enviando);
    if (!self || !self->m_section) {
        co_return;
    }
    // Released before acaoConcluida, so its listeners find the section free.
    self->m_section->setBusy(false);
    self->mensagem(enviado ? kMsgFotosReenviadas
                           : QStringLiteral("Item %1 salvo, mas falha ao enviar fotos em segundo plano: %2")
                                 .arg(itemId)
                                 .arg(kFalhaFotos));
    Q_EMIT self->acaoConcluida();
}

QCoro::Task<> BalanceiroMarcacaoTab::reenviarFotosPendentes() {
    const QPointer<BalanceiroMarcacaoTab> self(this);
    if (!m_section || m_enviandoFila) {
        co_return;
    }
    // A list of its own: removals during the loop do not disturb it, and entries queued meanwhile
    // wait for the next pass.
    const QList<BalanceiroFotosPendentesEntrada> entradas = m_fila.entradas(tenant());
    if (entradas.isEmpty()) {
        co_return;
    }
    m_enviandoFila = true;
    for (const BalanceiroFotosPendentesEntrada &entrada : entradas) {
        // One entry at a time; the result is ignored, so a failure does not hold back the entries
        // after it.
        auto enviando = self->enviarEntradaDaFila(entrada);
        co_await std::move(enviando);
        if (!self) {
            co_return;
        }
    }
    self->m_enviandoFila = false;
    self->render();
    Q_EMIT self->acaoConcluida();
}

QCoro::Task<> BalanceiroMarcacaoTab::mostrarImagensItem(QJsonObject item) {
    if (!m_section) {
        co_return;
    }
    const QString rotulo = rotuloMaterial(item, m_section->materiais());
    // Nothing of the tab is used after this wait, so no QPointer is needed here.
    auto mostrando = mostrarImagensItemBalanceiro(this, m_section->dataSource(), item, rotulo);
    co_await std::move(mostrando);
}

}  // namespace qv
