#pragma once

// One signing session of a digital term, run from the desktop: picks the
// tablet, creates the session on the service, mirrors the tablet's progress
// every 2 seconds, reads the term aloud on this computer, and accepts (evidence
// PDF stored with the order) or refuses the selfie. Cancelling removes the
// term from the tablet.
#include "domain/entities/termo_digital.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qv {

class TermoSessionController;

struct TermoSessionDialogTexts {
    static inline const QString kLeituraTitulo = QStringLiteral("Leitura para o cliente");
    static inline const QString kLerDados = QStringLiteral("Ler dados");
    static inline const QString kLerMateriais = QStringLiteral("Ler materiais");
    static inline const QString kLerTermo = QStringLiteral("Ler termo");
    static inline const QString kLerTudo = QStringLiteral("Ler tudo");
    static inline const QString kLendoDados = QStringLiteral("Lendo dados…");
    static inline const QString kLendoMateriais = QStringLiteral("Lendo materiais…");
    static inline const QString kLendoTermo = QStringLiteral("Lendo termo…");
    static inline const QString kLendoTudo = QStringLiteral("Lendo tudo…");
    static inline const QString kParar = QStringLiteral("Parar");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kRecusar = QStringLiteral("Recusar");
    static inline const QString kAceitar = QStringLiteral("Aceitar");
};

// The dialog's content; its controller runs the session.
class TermoDigitalSessionDialog : public QWidget {
    Q_OBJECT
public:
    explicit TermoDigitalSessionDialog(std::shared_ptr<TermoDigitalSession> session, QWidget *parent = nullptr);

    TermoSessionController &controller() const { return *m_controller; }

Q_SIGNALS:
    void ended(bool accepted, QString notice);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void render();

    std::shared_ptr<TermoDigitalSession> m_session;
    TermoSessionController *m_controller = nullptr;
    bool m_started = false;
    QLabel *m_title = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_refuse = nullptr;
    QPushButton *m_accept = nullptr;
};

// Shows the session dialog over `context` (not closed by a click outside) and
// completes with true when the term was accepted, false when cancelled or
// closed. The dialog writes what the tablet reports into `session`.
QCoro::Task<bool> showTermoDigitalSessionDialog(QWidget *context, std::shared_ptr<TermoDigitalSession> session);

}  // namespace qv
