#pragma once

// A card of the new-expense wizard that is chosen by a tap (or Space and
// Enter when it holds the focus): a category or a subtype.
#include <QFrame>

namespace qv {

class NovaDespesaCartaoToque : public QFrame {
    Q_OBJECT
public:
    explicit NovaDespesaCartaoToque(bool selecionado, QWidget *parent = nullptr);

    bool selecionado() const { return m_selecionado; }

Q_SIGNALS:
    void tocado();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_selecionado = false;
    bool m_pressionado = false;
};

}  // namespace qv
