#pragma once

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qv {

// The service's simulated NF-e emission (no certificate, no tax authority)
// and the tenant's history of simulated documents.
class FiscalMockEmissaoScreen : public QWidget {
    Q_OBJECT
public:
    explicit FiscalMockEmissaoScreen(QWidget *parent = nullptr);

    QCoro::Task<> emitir();
    QCoro::Task<> loadHist();

    bool isBusy() const { return m_busy; }
    const QList<QJsonObject> &historico() const { return m_historico; }

private:
    void showResult();
    void showHistory();

    QLineEdit *m_numero = nullptr;
    QCheckBox *m_rejeicao = nullptr;
    QPushButton *m_emitir = nullptr;
    QFrame *m_card = nullptr;
    QList<QLabel *> m_cardLines;
    QListWidget *m_history = nullptr;
    std::optional<QJsonObject> m_last;
    QList<QJsonObject> m_historico;
    bool m_busy = false;
};

}  // namespace qv
