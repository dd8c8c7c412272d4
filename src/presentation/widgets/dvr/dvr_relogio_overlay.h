#pragma once

#include "domain/entities/dvr_config.h"

#include <QDateTime>
#include <QLabel>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace qv {

class ClockTimer;

// The DVR's own date and time over a live view, at its top right: read from
// the DVR at once and every 90 s, and advanced locally every second between
// readings. Shows nothing until the DVR answers once; a failed reading
// changes nothing, so the clock goes on from the last good one.
class DvrRelogioOverlay : public QLabel {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kIntervaloRedesenho{1000};
    static constexpr std::chrono::milliseconds kIntervaloSincronizacao{90000};
    static inline const QString kFormato = QStringLiteral("dd/MM/yyyy HH:mm:ss");

    // senha: the password to use; without it the DVR's stored one is read.
    DvrRelogioOverlay(DvrConfig config, std::optional<QString> senha, QWidget *parent = nullptr);

    // A change of the DVR's id, address or password reads the clock again at once.
    void setParametros(DvrConfig config, std::optional<QString> senha);

    // The DVR's time now: the last reading plus the time passed since; none
    // before the first reading.
    std::optional<QDateTime> horaDvrAtual() const;

    // Reads the DVR's clock (also run by the timers).
    QCoro::Task<> sincronizarRelogioDvr();

private:
    void redesenhar();

    DvrConfig m_config;
    std::optional<QString> m_senha;
    std::optional<QDateTime> m_horaDvr;
    QDateTime m_referencia;
    ClockTimer *m_redesenho = nullptr;
    ClockTimer *m_sincronizacao = nullptr;
    quint64 m_leitura = 0;
};

}  // namespace qv
