#pragma once

// Step 4/5 of the collection wizard: the toolbar, the summary card, the
// confirmation flash of the last line, the items bar that opens the items
// sheet, and the item form. The wizard owns the lines; this step shows them.
#include "presentation/features/coletas/state/coletas_wizard_rules.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

namespace qv {

class ColetasItemForm;

class ColetasStepMateriais : public QWidget {
    Q_OBJECT
public:
    explicit ColetasStepMateriais(QWidget *parent = nullptr);

    ColetasItemForm *form() const { return m_form; }
    void mostrar(const QString &codigo, const QString &cliente, const QList<ColetasItemLinha> &itens);
    void setOcupado(bool ocupado, bool temLinhas);
    // The flash card for a line added or edited; hidden with none.
    void setFlash(const std::optional<ColetasItemLinha> &linha, bool edicao);
    void setFlashOpacidade(qreal opacidade);

    QPushButton *verItens() const { return m_verItens; }
    QPushButton *fotosCarga() const { return m_fotosCarga; }
    QToolButton *fotosToolbar() const { return m_fotosToolbar; }
    QLabel *flash() const { return m_flash; }
    QLabel *resumo() const { return m_resumo; }

Q_SIGNALS:
    void trocarClientePedido();
    void cancelarPedido();
    void verItensPedido();
    void fotosPedido();

private:
    QPushButton *m_cliente = nullptr;
    QToolButton *m_cancelar = nullptr;
    QToolButton *m_confirmarToolbar = nullptr;
    QToolButton *m_fotosToolbar = nullptr;
    QLabel *m_resumo = nullptr;
    QLabel *m_flash = nullptr;
    QPushButton *m_verItens = nullptr;
    ColetasItemForm *m_form = nullptr;
    QPushButton *m_fotosCarga = nullptr;
};

}  // namespace qv
