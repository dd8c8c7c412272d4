#pragma once

// Step 5/5 of the collection wizard: the summary, the camera and gallery
// buttons, the strip of the photos taken (each removable from the list; its
// file stays) and the finish.
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace qv {

class ColetasStepFotos : public QWidget {
    Q_OBJECT
public:
    explicit ColetasStepFotos(QWidget *parent = nullptr);

    void mostrar(const QString &cliente, int linhas, double pesoTotal, const QStringList &fotos);
    void setOcupado(bool ocupado);

    QPushButton *finalizar() const { return m_finalizar; }
    QPushButton *voltar() const { return m_voltar; }
    QWidget *faixa() const { return m_faixa; }

Q_SIGNALS:
    void cameraPedida();
    void galeriaPedida();
    void removerFotoPedido(int indice);
    void finalizarPedido();
    void voltarPedido();

private:
    QLabel *m_cliente = nullptr;
    QLabel *m_resumo = nullptr;
    QWidget *m_faixa = nullptr;
    QHBoxLayout *m_faixaLayout = nullptr;
    QPushButton *m_finalizar = nullptr;
    QPushButton *m_voltar = nullptr;
};

}  // namespace qv
