/*
 * Fills a quantity field with the weight of the scale, according to the input mode that iniciar
 * loads together with the active scale. While following, each state the shared hub publishes
 * passes through aoEstadoHub to the field, but only if the field has focus, was not typed in and
 * was not freed by F6. One capture waits for a stable weight from the hub; the other takes the
 * hub's fresh weight or, when the hub is not reading, reads the port directly for a short time.
 * The flags for focus, typing, F6 and the weight's origin are shared by these paths and also
 * decide the hint, the colour and the manual mark. Waiting steps check that the helper still
 * exists and that the caller still wants the result.
 */
#include "services/balanca/balanca_quantidade_helper.h"

#include "core/async/guarded.h"
#include "core/logging/logger.h"
#include "services/balanca/balanca_ativa_resolver.h"
#include "services/balanca/balanca_com_sessao.h"
#include "services/balanca/balanca_live_reader_io.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"

#include <QPointer>

#include <chrono>
#include <exception>

namespace qv {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// As long as the tracker's own 2 s window, so a weight that settles late in the read may end as
// the last, unstable reading.
constexpr std::chrono::milliseconds kLeituraDiretaQuantidade{2000};

BalancaPesoAoVivoHub &hubQuantidade() { return BalancaPesoAoVivoHub::instancia(); }

}  // namespace

BalancaQuantidadeHelper::BalancaQuantidadeHelper(BalancaCampoQuantidade campo, Formatador formatador, QObject *parent)
    : QObject(parent), m_campo(std::move(campo)), m_formatador(std::move(formatador)) {}

BalancaQuantidadeHelper::~BalancaQuantidadeHelper() { removerOuvinte(); }

void BalancaQuantidadeHelper::notificar() {
    if (m_aoMudar) {
        m_aoMudar();
    }
}

void BalancaQuantidadeHelper::atualizarCampoQuantidade(double peso) {
    // Setting the text may make the field report an edit. The flag lets
    // registrarEdicaoManualQuantidade tell this write from the operator's typing.
    m_escrevendo = true;
    if (m_campo.definirTexto) {
        m_campo.definirTexto(m_formatador ? m_formatador(peso) : QString::number(peso));
    }
    m_escrevendo = false;
    // Cleared on every write, so a caller with an unstable weight must set the flag after this
    // call, not before.
    m_pesoNaoEstavel = false;
    // In a field freed by F6 a written weight does not count as the scale's by itself; a capture
    // that wants that sets m_daBalanca afterwards.
    if (!m_liberado) {
        m_daBalanca = true;
    }
}

void BalancaQuantidadeHelper::limparCampo() {
    m_escrevendo = true;
    if (m_campo.definirTexto) {
        m_campo.definirTexto(QString());
    }
    m_escrevendo = false;
    m_pesoNaoEstavel = false;
}

void BalancaQuantidadeHelper::aplicarPesoAoCampoQuantidadeSePermitido(double peso) {
    // A field freed by F6 is the operator's until it is bound again.
    if (!m_focado || m_digitado || m_liberado) {
        return;
    }
    // In this style live weights never reach the field; only an explicit capture writes to it.
    if (manualAndScaleCampoVazioAteF6()) {
        return;
    }
    // A weight of 0 or less empties the field, so goods taken off the platform do not leave their
    // old weight behind.
    if (peso > 0) {
        atualizarCampoQuantidade(peso);
    } else {
        limparCampo();
    }
}

// ---- start and following ---------------------------------------------------------

QCoro::Task<> BalancaQuantidadeHelper::iniciar(AoMudar aoMudar) {
    m_aoMudar = std::move(aoMudar);
    const QPointer<BalancaQuantidadeHelper> self(this);
    co_await SalesMobileSpecialPreferences::ensureLoaded();
    // The helper may have been destroyed during the wait, so no member may be touched before this
    // check.
    if (!self) {
        co_return;
    }
    const SalesQuantityInputMode modo = SalesMobileSpecialPreferences::quantityInputMode();
    m_estilo = SalesMobileSpecialPreferences::manualAndScaleEntryStyle();
    // Manual mode ends here without looking for a scale.
    if (modo == SalesQuantityInputMode::manual) {
        m_modo = modo;
        m_conectada = false;
        m_mensagem.reset();
        notificar();
        co_return;
    }
    m_modo = modo;
    std::optional<BalancaConfig> balanca;
    try {
        auto resolvendo = BalancaAtivaResolver::resolver();
        const std::optional<std::optional<BalancaConfig>> resolvida = co_await guarded(this, std::move(resolvendo));
        // An empty outer result ends the call with the members left alone. An empty inner one
        // means there is no scale and leads to kSemBalanca below.
        if (!resolvida) {
            co_return;
        }
        balanca = *resolvida;
    } catch (...) {
        // A failed lookup is logged and then treated like having no scale, since balanca is still
        // empty.
        debugPrint(u"BalancaQuantidadeHelper: "_s + describeException(std::current_exception()));
    }
    m_balanca = balanca;
    m_conectada = false;
    m_mensagem = m_balanca ? kSelecioneMaterial : kSemBalanca;
    notificar();
}

void BalancaQuantidadeHelper::comecarASeguir(Continuar continuar, AoMudar aoMudar) {
    if (m_modo == SalesQuantityInputMode::manual || !m_balanca) {
        return;
    }
    m_aoMudar = std::move(aoMudar);
    // Drops the previous connection first, so starting twice does not deliver each state twice.
    removerOuvinte();
    m_continuar = std::move(continuar);
    m_seguindo = true;
    // m_focado is deliberately not among the flags reset: capturarPesoAoSelecionarMaterial sets it
    // just before calling here.
    m_digitado = false;
    m_liberado = false;
    m_daBalanca = false;
    m_ouvinte = connect(&hubQuantidade(), &BalancaPesoAoVivoHub::estadoPublicado, this,
                        [this](const BalancaPesoAoVivoEstado &) { aoEstadoHub(); });
    // Applies the hub's present state at once, instead of waiting for the next one to be
    // published.
    aoEstadoHub();
}

QCoro::Task<> BalancaQuantidadeHelper::iniciarLeituraContinuaMaterial(Continuar continuar, AoMudar aoMudar) {
    comecarASeguir(std::move(continuar), std::move(aoMudar));
    co_return;
}

void BalancaQuantidadeHelper::aoEstadoHub() {
    // A caller that no longer wants updates is only ignored here; the connection stays until
    // removerOuvinte.
    if (!m_seguindo || (m_continuar && !m_continuar())) {
        return;
    }
    const BalancaPesoAoVivoEstado &estado = hubQuantidade().estado();
    m_conectada = estado.conectada;
    m_mensagem = estado.mensagem;
    // While a capture is pending the field must stay empty until the stable weight comes, but the
    // link status and message are still updated.
    if (!m_capturaPendente) {
        aplicarPesoAoCampoQuantidadeSePermitido(estado.peso);
    }
    notificar();
}

void BalancaQuantidadeHelper::removerOuvinte() {
    if (m_ouvinte) {
        disconnect(m_ouvinte);
    }
    m_ouvinte = {};
}

void BalancaQuantidadeHelper::pararDeSeguir(bool notificarMudanca) {
    // Focus and F6 state end with the following, so a later start does not inherit them. A pending
    // capture is not cancelled here; dispose does that itself beforehand.
    m_seguindo = false;
    m_focado = false;
    m_digitado = false;
    m_liberado = false;
    m_daBalanca = false;
    removerOuvinte();
    m_conectada = false;
    if (notificarMudanca) {
        notificar();
    }
}

QCoro::Task<> BalancaQuantidadeHelper::pararLeituraContinuaMaterial(bool notificarMudanca) {
    pararDeSeguir(notificarMudanca);
    co_return;
}

// ---- what the field tells ----------------------------------------------------------

void BalancaQuantidadeHelper::aoFocarQuantidade() {
    if (m_modo == SalesQuantityInputMode::manual) {
        return;
    }
    m_focado = true;
    // Focusing the field again ends the effect of earlier typing and lets live weights in, unless
    // F6 has freed the field.
    if (!m_liberado) {
        m_digitado = false;
    }
    if (!m_liberado && !manualAndScaleCampoVazioAteF6()) {
        const std::optional<double> ultimo = hubQuantidade().tracker().ultimoPeso();
        // Shows the last known weight immediately, without waiting for the next hub state; 0,
        // negative or no weight leaves the text as it is.
        if (ultimo && *ultimo > 0) {
            atualizarCampoQuantidade(*ultimo);
        }
    }
    notificar();
}

// From here on live weights no longer change the field, so its value stays while the operator
// works elsewhere.
void BalancaQuantidadeHelper::aoDesfocarQuantidade() { m_focado = false; }

void BalancaQuantidadeHelper::registrarEdicaoManualQuantidade() {
    // Only a change made in the focused field, and not by this class, counts as typing. It then
    // stops live weights from overwriting the text.
    if (!m_escrevendo && m_focado) {
        m_digitado = true;
        m_daBalanca = false;
        m_pesoNaoEstavel = false;
    }
}

// ---- captures --------------------------------------------------------------------

QCoro::Task<bool> BalancaQuantidadeHelper::capturarPesoAoSelecionarMaterial(Continuar continuar, AoMudar aoMudar) {
    if (m_modo != SalesQuantityInputMode::scaleOnly || m_liberado || !m_balanca) {
        co_return false;
    }
    // Identifies this capture; a newer capture or a cancellation raises the counter. If capture 1
    // is still waiting when capture 2 starts, 1 finds the counter at 2 and writes nothing.
    const int tentativa = ++m_tentativa;
    m_aoMudar = aoMudar;
    // Must be set before comecarASeguir, which applies the hub's state at once and would otherwise
    // put a live weight into the field.
    m_capturaPendente = true;
    m_digitado = false;
    m_focado = true;
    limparCampo();
    notificar();
    comecarASeguir(continuar, std::move(aoMudar));
    BalancaPesoAoVivoHub &hub = hubQuantidade();
    hub.prepararCapturaMaterial();

    const QPointer<BalancaQuantidadeHelper> self(this);
    // Tests self first, because the hub may ask after the helper is gone.
    auto cancelada = [self, tentativa] { return !self || self->m_tentativa != tentativa; };
    auto aguardando = hub.aguardarPesoEstavelParaCaptura(cancelada, continuar);
    const std::optional<std::optional<PesoBalancaConfirmado>> confirmado =
        co_await guarded(this, std::move(aguardando));
    if (!confirmado) {
        co_return false;
    }
    const bool vigente = m_tentativa == tentativa;
    if (continuar() && vigente) {
        m_capturaPendente = false;
        bool escrito = false;
        if (*confirmado && (*confirmado)->pesoKg > 0) {
            atualizarCampoQuantidade((*confirmado)->pesoKg);
            m_daBalanca = true;
            escrito = true;
        }
        notificar();
        co_return escrito;
    }
    // Still the current capture, but the caller gave up: the flag is cleared so live weights can
    // flow again. A superseded capture leaves it alone, since it now belongs to the newer one.
    if (vigente) {
        m_capturaPendente = false;
    }
    co_return false;
}

QCoro::Task<std::optional<QString>> BalancaQuantidadeHelper::capturarPesoEstavelParaCampo(Continuar continuar,
                                                                                         AoMudar aoMudar) {
    // The result is a message when nothing was captured and none on success.
    if (m_modo != SalesQuantityInputMode::manualAndScale) {
        co_return kCapturaDesativada;
    }
    if (!m_balanca) {
        co_return kSemBalanca;
    }
    m_aoMudar = std::move(aoMudar);
    BalancaPesoAoVivoHub &hub = hubQuantidade();
    BalancaPesoEstavelTracker &tracker = hub.tracker();
    if (m_seguindo && hub.lendo()) {
        // The hub reads the scale: its weight counts only while the link is
        // up and the reading is fresh; a weight from before a lost link is
        // never written.
        const BalancaPesoAoVivoEstado &estado = hub.estado();
        if (!estado.conectada) {
            co_return kBalancaDesconectada;
        }
        // The scale reads 0 or less now: nothing is captured.
        if (estado.peso <= 0) {
            co_return kPesoNaoPositivo;
        }
        // Only a reading less than 2 s old counts: with the last one 2.5 s ago the scale is
        // reported as disconnected, even if the link status still says connected.
        const std::optional<double> recente = tracker.ultimoPesoRecente();
        if (!recente) {
            co_return kBalancaDesconectada;
        }
        atualizarCampoQuantidade(*recente);
        // An unstable weight is accepted but flagged, which makes
        // deveTarjaQuantidadeManualNaCaptura mark it. It follows the write, which clears the flag.
        m_pesoNaoEstavel = !tracker.pesoEstavelParaExibicao();
        m_digitado = false;
        notificar();
        co_return std::nullopt;
    }

    // The hub is not feeding this following, so a direct read starts. Old readings are dropped
    // first so they cannot mix with the new ones.
    tracker.reiniciar();
    m_ultimaLeituraDireta.reset();
    m_leituraDiretaConectou = false;
    try {
        auto lendo = lerComPorDuracao(continuar);
        const bool aberto = co_await guarded(this, std::move(lendo));
        if (!aberto) {
            co_return kLeituraCancelada;
        }
    } catch (...) {
        // A read that failed gives no weight.
        debugPrint(u"BalancaQuantidadeHelper: "_s + describeException(std::current_exception()));
    }
    if (!continuar()) {
        co_return kLeituraCancelada;
    }
    // Also reached after a read that ended with an error; readings registered before it still
    // count.
    std::optional<double> peso = tracker.pesoEstavelKg();
    bool estavel = peso.has_value();
    if (!peso) {
        // Without a stable weight the last positive one is used. With no status from the scale,
        // readings of 1.20 and then 1.35 spread 0.15 kg, over the 0.02 kg limit, so 1.35 is
        // written and flagged as unstable.
        const std::optional<double> ultimo = tracker.ultimoPeso();
        if (ultimo && *ultimo > 0) {
            peso = ultimo;
        }
    }
    if (!peso || *peso <= 0) {
        // The tracker forgets everything at 0 or less, so the raw last reading is what tells an
        // empty platform from a scale that sent nothing.
        if (m_ultimaLeituraDireta && *m_ultimaLeituraDireta <= 0) {
            co_return kPesoNaoPositivo;
        }
        co_return m_leituraDiretaConectou ? kAguardandoEstavel : kBalancaDesconectada;
    }
    atualizarCampoQuantidade(*peso);
    m_pesoNaoEstavel = !estavel;
    m_digitado = false;
    // Set explicitly because the write skips it in a field freed by F6.
    m_daBalanca = true;
    notificar();
    co_return std::nullopt;
}

QCoro::Task<> BalancaQuantidadeHelper::lerComPorDuracao(Continuar continuar) {
    // Requires a resolved scale, which the caller has checked. The copy keeps the read independent
    // of the helper, which may be destroyed meanwhile.
    const BalancaConfig balanca = *m_balanca;
    const QPointer<BalancaQuantidadeHelper> self(this);
    auto leitura = [self, balanca, continuar]() -> QCoro::Task<> {
        if (self && continuar()) {
            self->m_conectada = false;
            self->m_mensagem = kAbrindo;
            self->notificar();
        }
        auto aoPeso = [self, continuar](double peso, std::optional<bool> estavel) {
            if (!self || !continuar()) {
                return;
            }
            hubQuantidade().tracker().registrarLeitura(estavel, peso);
            // Kept raw, including 0 and negative values, for the choice of message after the read.
            self->m_ultimaLeituraDireta = peso;
            self->aplicarPesoAoCampoQuantidadeSePermitido(peso);
            self->notificar();
        };
        auto aoStatus = [self, continuar](bool conectada, std::optional<QString> mensagem) {
            if (!self || !continuar()) {
                return;
            }
            self->m_conectada = conectada;
            // Stays true once the link was up, so the disconnected status at the end of the read
            // does not hide that the scale had answered.
            self->m_leituraDiretaConectou = self->m_leituraDiretaConectou || conectada;
            self->m_mensagem = std::move(mensagem);
            self->notificar();
        };
        std::exception_ptr falha;
        try {
            // The read ends with the helper, not after its whole duration.
            const auto duracao = self ? kLeituraDiretaQuantidade : std::chrono::milliseconds(0);
            co_await BalancaLiveReader::lerPorDuracao(balanca, duracao, aoPeso, aoStatus, self.data());
        } catch (...) {
            // Held until the status below has been reset, so that a failed read leaves the same
            // state as a finished one before the error goes on to the caller.
            falha = std::current_exception();
        }
        // While following, the hub's states set the connection and message, so they are not
        // overwritten here.
        if (self && continuar() && !self->m_seguindo) {
            self->m_conectada = false;
            self->m_mensagem = kSelecioneMaterial;
            self->notificar();
        }
        if (falha) {
            std::rethrow_exception(falha);
        }
    };
    // The read runs as an exclusive session. The coroutine reads its captures from the closure, so
    // the closure itself is handed over, not a task started from it.
    co_await BalancaComSessao::exclusiva(std::move(leitura));
}

// ---- the rest ----------------------------------------------------------------------

void BalancaQuantidadeHelper::liberarEntradaManualPorF6() {
    if (m_modo != SalesQuantityInputMode::manualAndScale) {
        return;
    }
    // A capture still waiting must be made stale first, or its weight could land in the field the
    // operator has just taken over.
    cancelarCapturaMaterial();
    m_liberado = true;
    m_digitado = false;
    m_daBalanca = false;
    limparCampo();
    notificar();
}

void BalancaQuantidadeHelper::cancelarCapturaMaterial() {
    // The raised counter makes a waiting capture end without writing. Since a stale capture leaves
    // the pending flag alone, it is cleared here.
    ++m_tentativa;
    m_capturaPendente = false;
}

void BalancaQuantidadeHelper::reiniciarParaNovaCaptura() {
    cancelarCapturaMaterial();
    // Binds a field freed by F6 to the scale again. The text and the hub connection are left as
    // they are.
    m_liberado = false;
    m_digitado = false;
    m_daBalanca = false;
    m_pesoNaoEstavel = false;
    notificar();
}

void BalancaQuantidadeHelper::dispose() {
    // Cleared first, so nothing that follows can call back into an owner that is going away.
    m_aoMudar = {};
    cancelarCapturaMaterial();
    pararDeSeguir(false);
}

bool BalancaQuantidadeHelper::bloqueiaEntradaManual() const {
    if (m_modo == SalesQuantityInputMode::scaleOnly) {
        return true;
    }
    // In the live style the field is read-only until F6 frees it; the empty style accepts typing
    // from the start.
    if (m_modo == SalesQuantityInputMode::manualAndScale &&
        m_estilo == SalesManualAndScaleEntryStyle::focusLiveScale) {
        return !m_liberado;
    }
    return false;
}

bool BalancaQuantidadeHelper::manualAndScaleCampoVazioAteF6() const {
    return m_modo == SalesQuantityInputMode::manualAndScale && m_estilo == SalesManualAndScaleEntryStyle::emptyUntilF6;
}

bool BalancaQuantidadeHelper::deveTarjaQuantidadeManualNaCaptura() const {
    if (m_modo == SalesQuantityInputMode::manual) {
        return false;
    }
    // A freed field is marked even while empty, so this test must come before the one for empty
    // text.
    if (m_modo == SalesQuantityInputMode::manualAndScale && m_liberado) {
        return true;
    }
    const QString texto = m_campo.texto ? m_campo.texto().trimmed() : QString();
    if (texto.isEmpty()) {
        return false;
    }
    // A typed 5 is marked because typing cleared m_daBalanca, and so is an unstable capture; a
    // stable weight from the scale is not.
    return m_pesoNaoEstavel || !m_daBalanca;
}

BalancaQuantidadeDecoracao BalancaQuantidadeHelper::decoracaoQuantidade() const {
    BalancaQuantidadeDecoracao decoracao;
    if (m_modo == SalesQuantityInputMode::manual) {
        return decoracao;
    }
    const bool somenteLeitura = bloqueiaEntradaManual();
    if (m_seguindo) {
        // The order sets the priority: a pending capture hides every other hint, and lack of focus
        // comes before the mode's own hints.
        if (m_capturaPendente) {
            decoracao.dica = u"Aguardando peso estavel na balanca (2s)..."_s;
        } else if (!m_focado) {
            decoracao.dica = u"Clique em Quantidade para usar o peso atual"_s;
        } else if (somenteLeitura && m_modo == SalesQuantityInputMode::manualAndScale) {
            decoracao.dica = u"Peso da balanca (F6 para entrada manual)"_s;
        } else if (somenteLeitura) {
            decoracao.dica = u"Peso da balanca (somente leitura)"_s;
        } else if (m_liberado) {
            decoracao.dica = u"Quantidade manual (balanca nao utilizada)"_s;
        } else if (manualAndScaleCampoVazioAteF6()) {
            decoracao.dica = u"Digite ou F6 para peso da balanca"_s;
        }
    } else if (!m_balanca) {
        // The stored message gives the more exact reason when there is one.
        decoracao.dica = m_mensagem.value_or(u"Balanca nao configurada"_s);
    } else {
        decoracao.dica = u"Selecione o material para ler a balanca"_s;
    }
    const BalancaPesoAoVivoEstado &estado = hubQuantidade().estado();
    // Filled only while following, even if the hub has a weight from another use.
    decoracao.iconePreenchido = m_seguindo && (m_capturaPendente || m_conectada || estado.peso > 0);
    // Checked before the stable state, so the field stays orange while its capture is pending
    // although the hub may already show a stable weight. Green does not depend on following.
    if (m_capturaPendente) {
        decoracao.cor = BalancaQuantidadeDecoracao::Cor::laranja;
    } else if (estado.estavel && estado.peso > 0) {
        decoracao.cor = BalancaQuantidadeDecoracao::Cor::verde;
    } else if (m_seguindo) {
        decoracao.cor = BalancaQuantidadeDecoracao::Cor::laranja;
    }
    return decoracao;
}

}  // namespace qv
