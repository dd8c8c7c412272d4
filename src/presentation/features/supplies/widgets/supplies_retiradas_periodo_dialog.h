#pragma once

// The custom period of the withdrawals history: "Data Início" and "Data Fim",
// each opening the pt-BR calendar (1 January 2000 to today) on its day. A day
// picked shows at once at midnight; a cancelled calendar changes nothing.
// "Aplicar" answers the picked period; "Cancelar", the close button and
// Escape answer none, so the period the list was loaded for stays.
#include "presentation/features/supplies/state/supplies_retiradas_rules.h"

#include <QDate>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QToolButton;

namespace qv {

class SuppliesRetiradasPeriodoForm : public QWidget {
    Q_OBJECT
public:
    SuppliesRetiradasPeriodoForm(PeriodoRetiradas periodo, QDate hoje, QWidget *parent = nullptr);

    const PeriodoRetiradas &periodo() const { return m_periodo; }
    QToolButton *inicio() const { return m_inicio; }
    QToolButton *fim() const { return m_fim; }

private:
    QCoro::Task<> escolher(bool inicio);
    void mostrar();

    PeriodoRetiradas m_periodo;
    QDate m_hoje;
    QToolButton *m_inicio = nullptr;
    QToolButton *m_fim = nullptr;
    bool m_escolhendo = false;
};

QCoro::Task<std::optional<PeriodoRetiradas>> selecionarPeriodoRetiradas(QWidget *context, PeriodoRetiradas atual,
                                                                        QDate hoje);

}  // namespace qv
