#pragma once

// Runs one signing session of a digital term: chooses the tablet, creates the
// session, mirrors the tablet every 2 seconds (one poll at a time, none while
// the term is being accepted), reads the term aloud, and accepts (the evidence
// PDF stored with the order before the older terms are removed, then the
// verification code confirmed and the session accepted), refuses the selfie
// or cancels. The dialog shows its state and calls its operations.
#include "domain/entities/termo_digital.h"
#include "infrastructure/velmora/velmora_remote_client.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

namespace qv {

class TermoSessionController : public QObject {
    Q_OBJECT
public:
    explicit TermoSessionController(std::shared_ptr<TermoDigitalSession> session, QObject *parent = nullptr);
    ~TermoSessionController() override;

    void setPollInterval(std::chrono::milliseconds interval) { m_timer.setInterval(interval); }

    const TermoDigitalSession &session() const { return *m_session; }
    const std::optional<QString> &sessaoId() const { return m_sessaoId; }
    const std::optional<QString> &erro() const { return m_erro; }
    bool iniciando() const { return m_iniciando; }
    bool aceitando() const { return m_aceitando; }
    bool recusando() const { return m_recusando; }
    bool lendo() const { return m_lendo; }
    const QString &faseRemota() const { return m_faseRemota; }
    const std::optional<QString> &secaoLendo() const { return m_secaoLendo; }
    QString faseLabel() const;
    // Signature and selfie held in the phase that asks the operator.
    bool podeDecidir() const;

    QCoro::Task<> iniciar();
    QCoro::Task<> atualizar();
    QCoro::Task<> aceitar();
    QCoro::Task<> recusarSelfie();
    QCoro::Task<> fechar();
    // "dados", "materiais", "termo" or "tudo".
    QCoro::Task<> lerSecao(QString secao);
    void pararLeitura();

Q_SIGNALS:
    void changed();
    // The session ended: accepted (with the notice to show) or cancelled.
    void finished(bool accepted, QString notice);

private:
    QCoro::Task<std::optional<QString>> resolverTablet();
    void onTick();
    void setErro(std::optional<QString> erro);

    std::shared_ptr<TermoDigitalSession> m_session;
    VelmoraRemoteClient m_client;
    QTimer m_timer;
    std::optional<QString> m_sessaoId;
    std::optional<QString> m_erro;
    bool m_iniciando = true;
    bool m_aceitando = false;
    bool m_recusando = false;
    bool m_lendo = false;
    bool m_polling = false;
    bool m_ended = false;
    QString m_faseRemota = QStringLiteral("aguardando");
    std::optional<QString> m_secaoLendo;
};

}  // namespace qv
