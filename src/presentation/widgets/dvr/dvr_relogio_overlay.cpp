/*
 * Estimates the DVR's clock from an occasional reading and shows it in a label.
 * sincronizarRelogioDvr stores the reading together with the local time at which it arrived, and
 * redesenhar, run by a timer and after a good reading, adds the local time passed since then.
 * Readings are started by the constructor, a timer and setParametros, so they can overlap; a
 * counter lets just the latest one store its result.
 */
#include "presentation/widgets/dvr/dvr_relogio_overlay.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "utils/preferences/dvr_preferences.h"

#include <QFontDatabase>
#include <QLocale>
#include <QPointer>

namespace qv {

DvrRelogioOverlay::DvrRelogioOverlay(DvrConfig config, std::optional<QString> senha, QWidget *parent)
    : QLabel(parent), m_config(std::move(config)), m_senha(std::move(senha)) {
    setObjectName(QStringLiteral("dvrRelogioOverlay"));
    QFont fonte = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fonte.setPointSize(11);
    setFont(fonte);
    setStyleSheet(QStringLiteral("QLabel#dvrRelogioOverlay { color: white; background: rgba(0, 0, 0, 140);"
                                 " border-radius: 6px; padding: 3px 8px; }"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();

    m_redesenho = new ClockTimer(this);
    m_redesenho->setInterval(kIntervaloRedesenho);
    connect(m_redesenho, &ClockTimer::timeout, this, &DvrRelogioOverlay::redesenhar);
    m_redesenho->start();
    m_sincronizacao = new ClockTimer(this);
    m_sincronizacao->setInterval(kIntervaloSincronizacao);
    connect(m_sincronizacao, &ClockTimer::timeout, this, [this] { spawn(sincronizarRelogioDvr()); });
    m_sincronizacao->start();
    spawn(sincronizarRelogioDvr());
}

void DvrRelogioOverlay::setParametros(DvrConfig config, std::optional<QString> senha) {
    // Compared before the members are overwritten below, while the old values are still there.
    const bool mudou = config.id != m_config.id || config.ip != m_config.ip || senha != m_senha;
    m_config = std::move(config);
    m_senha = std::move(senha);
    if (mudou) {
        spawn(sincronizarRelogioDvr());
    }
}

std::optional<QDateTime> DvrRelogioOverlay::horaDvrAtual() const {
    if (!m_horaDvr) {
        return std::nullopt;
    }
    // Example: a reading of 10:00:00 that arrived at local 09:58:00 gives 10:00:05 once the local
    // clock says 09:58:05.
    return m_horaDvr->addMSecs(m_referencia.msecsTo(Clock::current().now()));
}

QCoro::Task<> DvrRelogioOverlay::sincronizarRelogioDvr() {
    const quint64 leitura = ++m_leitura;
    // Copied because setParametros may replace the member while the password is awaited.
    const DvrConfig config = m_config;
    QString senha;
    if (m_senha) {
        senha = *m_senha;
    } else {
        auto lendo = DvrPreferences::carregarSenha(config.id);
        const std::optional<QString> guardada = co_await guarded(this, std::move(lendo));
        if (!guardada) {
            co_return;
        }
        senha = *guardada;
    }
    if (senha.trimmed().isEmpty()) {
        co_return;
    }
    auto consultando = IntelbrasDvrService::obterDataHoraDvr(config.ip.trimmed(), config.usuario, senha);
    // The outer optional is empty when the label is gone, the inner one when no time was obtained.
    // The outer one is tested first because m_leitura can be read only while the label exists.
    const std::optional<std::optional<QDateTime>> resposta = co_await guarded(this, std::move(consultando));
    // A reading started for another DVR or password is not this one's.
    if (!resposta || !*resposta || leitura != m_leitura) {
        co_return;
    }
    m_horaDvr = **resposta;
    m_referencia = Clock::current().now();
    redesenhar();
}

void DvrRelogioOverlay::redesenhar() {
    const std::optional<QDateTime> agora = horaDvrAtual();
    if (!agora) {
        clear();
        hide();
        return;
    }
    setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(*agora, kFormato));
    // The size must be settled before move(), which uses width() to keep 8 px from the parent's
    // right edge.
    adjustSize();
    show();
    raise();
    if (QWidget *pai = parentWidget()) {
        move(pai->width() - width() - 8, 8);
    }
}

}  // namespace qv
