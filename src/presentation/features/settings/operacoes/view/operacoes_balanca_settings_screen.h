#pragma once

#include "utils/preferences/sales_mobile_special_preferences.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QScrollArea;

namespace qv {

class BalancaOperacoesSettingsSection;

// The operations' scale and camera settings as a page of their own: it owns
// the weighing mode, stores a new choice and hands it back to the section.
class OperacoesBalancaSettingsScreen : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitulo = QStringLiteral("Operações");

    explicit OperacoesBalancaSettingsScreen(QWidget *parent = nullptr);

    BalancaOperacoesSettingsSection *secao() const { return m_secao; }
    QCoro::Task<> escolherModo(SalesQuantityInputMode modo);

Q_SIGNALS:
    // "Abrir configuração de balanças".
    void balancasRequested();

private:
    QCoro::Task<> iniciar();

    QScrollArea *m_scroll = nullptr;
    BalancaOperacoesSettingsSection *m_secao = nullptr;
};

}  // namespace qv
