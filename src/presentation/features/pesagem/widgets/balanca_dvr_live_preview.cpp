/*
 * Turns the operation's active DVR profile into a small set of keyed stream views. carregar()
 * reads the DVR, its password and the channels one after the other, stores the three together and
 * calls render(), which compares the wanted keys with m_views and creates, keeps or deletes views.
 * A change of the active profile starts carregar() again, and m_leitura tells overlapping runs
 * apart.
 */
#include "presentation/features/pesagem/widgets/balanca_dvr_live_preview.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "presentation/widgets/dvr/dvr_stream_view.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "utils/preferences/dvr_preferences.h"

#include <QVBoxLayout>

namespace qv {

BalancaDvrLivePreview::BalancaDvrLivePreview(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("balancaDvrLivePreview"));
    // Off stage: laid out and playing, never painted, never given input.
    setAttribute(Qt::WA_DontShowOnScreen);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_coluna = new QVBoxLayout(this);
    m_coluna->setContentsMargins(0, 0, 0, 0);
    m_coluna->setSpacing(kEspaco);
    setFixedSize(0, 0);
    // With this as the context object, Qt drops the connection when the widget is destroyed, so
    // the notifier cannot call into a dead preview.
    connect(&BalancaDvrOperacaoSessao::perfilAtivoNotifier(), &NotifierBase::changed, this,
            [this] { spawn(carregar()); });
    spawn(carregar());
}

QCoro::Task<> BalancaDvrLivePreview::carregar() {
    // Each run keeps its own number. If run 1 is still waiting when run 2 starts, m_leitura is 2,
    // and run 1 finds the difference below and leaves without storing its values.
    const quint64 leitura = ++m_leitura;
    auto lendoAtivo = DvrPreferences::carregarAtivo();
    const std::optional<std::optional<DvrConfig>> ativo = co_await guarded(this, std::move(lendoAtivo));
    // An empty outer optional ends the run with the members untouched. An empty inner one only
    // means that no DVR is active: the run goes on, and render() then removes the views.
    if (!ativo) {
        co_return;
    }
    std::optional<QString> senha;
    std::optional<BalancaDvrCanaisResolvido> canais;
    if (*ativo) {
        auto lendoSenha = DvrPreferences::carregarSenha((*ativo)->id);
        const std::optional<QString> guardada = co_await guarded(this, std::move(lendoSenha));
        if (!guardada) {
            co_return;
        }
        auto resolvendo = BalancaDvrOperacaoSessao::resolverCanaisCaptura();
        const std::optional<BalancaDvrCanaisResolvido> resolvidos = co_await guarded(this, std::move(resolvendo));
        if (!resolvidos) {
            co_return;
        }
        // An empty password counts as none, so senha stays unset and render() asks for no view.
        if (!guardada->isEmpty()) {
            senha = *guardada;
        }
        canais = *resolvidos;
    }
    // A later reading (the profile changed again) wins.
    if (leitura != m_leitura) {
        co_return;
    }
    // The three values are set together with no wait between them, so render() cannot see the DVR
    // of one reading with the channels of another.
    m_config = *ativo;
    m_senha = senha;
    m_canais = canais;
    render();
}

QList<DvrStreamView *> BalancaDvrLivePreview::views() const {
    QList<DvrStreamView *> lista;
    for (const auto &[chave, view] : m_views) {
        lista.append(view);
    }
    return lista;
}

QStringList BalancaDvrLivePreview::chaves() const {
    QStringList lista;
    for (const auto &[chave, view] : m_views) {
        lista.append(chave);
    }
    return lista;
}

void BalancaDvrLivePreview::render() {
    QList<std::pair<QString, int>> desejadas;
    if (m_config && m_senha && m_canais) {
        // A missing channel becomes 0 and fails the test below, so a profile with only one channel
        // gives one view.
        const int painel = m_canais->canalPainel.value_or(0);
        const int plataforma = m_canais->canalPlataforma.value_or(0);
        if (painel >= 1) {
            desejadas.append({QStringLiteral("balanca-painel-%1-%2").arg(m_config->id).arg(painel), painel});
        }
        if (plataforma >= 1) {
            desejadas.append({QStringLiteral("balanca-plat-%1-%2").arg(m_config->id).arg(plataforma), plataforma});
        }
    }

    // A view whose key stays keeps its stream; the others go.
    QList<std::pair<QString, DvrStreamView *>> mantidas;
    // Views are matched by key, which joins role, DVR id and channel: id "a" with panel channel 3
    // gives "balanca-painel-a-3". Moving the panel to channel 4 changes the key, so that view goes
    // and a new one is made.
    for (const auto &[chave, view] : m_views) {
        const bool fica = std::any_of(desejadas.cbegin(), desejadas.cend(),
                                      [&](const auto &desejada) { return desejada.first == chave; });
        if (fica) {
            mantidas.append({chave, view});
        } else {
            m_coluna->removeWidget(view);
            // m_views still holds this pointer until it is replaced further down, so nothing in
            // between may read views().
            delete view;
        }
    }
    QList<std::pair<QString, DvrStreamView *>> novas;
    for (const auto &[chave, canal] : desejadas) {
        DvrStreamView *view = nullptr;
        for (const auto &[chaveMantida, mantida] : mantidas) {
            if (chaveMantida == chave) {
                view = mantida;
            }
        }
        if (!view) {
            DvrStreamViewParams params;
            params.config = *m_config;
            params.canal = canal;
            params.senha = m_senha;
            params.altura = kAlturaView;
            params.geracao = 0;
            params.mostrarOverlay = false;
            view = new DvrStreamView(params, this, false);
            view->setFixedSize(kLargura, kAlturaView);
        }
        // Taking the view out and adding it again puts kept and new views in the order of
        // desejadas, panel first.
        m_coluna->removeWidget(view);
        m_coluna->addWidget(view);
        novas.append({chave, view});
    }
    m_views = novas;
    const auto n = static_cast<int>(m_views.size());
    if (n == 0) {
        setFixedSize(0, 0);
    } else {
        // The gaps are one fewer than the views: two views give 180 * 2 + 8 = 368 high, one gives
        // 180.
        setFixedSize(kLargura, kAlturaView * n + kEspaco * (n - 1));
    }
    Q_EMIT conteudoAlterado();
}

}  // namespace qv
