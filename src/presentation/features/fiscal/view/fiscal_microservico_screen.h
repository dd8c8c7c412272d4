#pragma once

// "Microservico fiscal (DEV)": the development console of the fiscal
// micro-service, through the service's fiscal paths. Its health, the NF-e
// numbering of a series (homologation), the issuer's A1 certificate upload
// (the PFX's bytes in Base64 with its password: the password stays in its
// field and the request body only, and is cleared once the certificate is
// stored), and a mock emission put on the work queue and followed every
// 500 ms on the program's clock, at most ten times, with the recent requests.
// One action at a time; the refresh is never gated.
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace qv {

class ScreenTitleBar;

class FiscalMicroservicoScreen : public QWidget {
    Q_OBJECT
public:
    explicit FiscalMicroservicoScreen(QWidget *parent = nullptr);
    ~FiscalMicroservicoScreen() override;

    QCoro::Task<> refresh();
    QCoro::Task<> saveNumeracao();
    QCoro::Task<> pickCertificado();
    QCoro::Task<> enqueue();

    bool isLoading() const { return m_loading; }
    bool isBusy() const { return m_busy; }
    QString healthText() const;

    // The parts (tests).
    QLineEdit *serieField() const { return m_serie; }
    QLineEdit *ultimoField() const { return m_ultimo; }
    QLineEdit *senhaField() const { return m_senha; }
    QPushButton *saveNumeracaoButton() const { return m_saveNum; }
    QPushButton *certificadoButton() const { return m_cert; }
    QPushButton *enqueueButton() const { return m_enqueue; }

Q_SIGNALS:
    // A refresh ended.
    void loaded();
    // An action ended (its outcome shown).
    void actionFinished();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void render();
    void setBusy(bool busy);

    std::optional<QString> m_health;
    QList<QJsonObject> m_numeracao;
    QList<QJsonObject> m_certificados;
    QList<QJsonObject> m_requisicoes;
    bool m_loading = true;
    bool m_busy = false;
    quint64 m_generation = 0;

    ScreenTitleBar *m_bar = nullptr;
    QToolButton *m_refresh = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_busyPage = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_healthLabel = nullptr;
    QLineEdit *m_serie = nullptr;
    QLineEdit *m_ultimo = nullptr;
    QLineEdit *m_senha = nullptr;
    QPushButton *m_saveNum = nullptr;
    QPushButton *m_cert = nullptr;
    QPushButton *m_enqueue = nullptr;
    QVBoxLayout *m_numeracaoRows = nullptr;
    QVBoxLayout *m_certificadoRows = nullptr;
    QVBoxLayout *m_requisicaoRows = nullptr;
};

}  // namespace qv
