#pragma once

#include "domain/entities/ponto_colaborador_opcao.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QListWidget;
class QToolButton;

namespace qv {

class QuarvDialogPrimaryButton;

// Who goes into the time report: one ticked row per employee (all ticked at
// first), "Marcar todos" / "Desmarcar todos", and "Gerar PDF" while at least
// one is ticked. A click anywhere on a row, or Space on the current row,
// toggles it.
class PontoRelatorioColaboradoresDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    explicit PontoRelatorioColaboradoresDialog(QList<PontoColaboradorOpcao> opcoes, QWidget *parent = nullptr);

    const QSet<QString> &selecao() const { return m_selecao; }
    QListWidget *lista() const { return m_lista; }
    QToolButton *botaoTodos() const { return m_todos; }

    void alternarLinha(int linha);
    void alternarTodos();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildBody();
    void render();

    QList<PontoColaboradorOpcao> m_opcoes;
    QSet<QString> m_selecao;
    QListWidget *m_lista = nullptr;
    QToolButton *m_todos = nullptr;
};

// The chosen employees in the given order; none at once for an empty list,
// and none when cancelled or dismissed.
QCoro::Task<std::optional<QList<PontoColaboradorOpcao>>> mostrarDialogoColaboradoresRelatorioPonto(
    QWidget *context, QList<PontoColaboradorOpcao> opcoes);

}  // namespace qv
