#pragma once

// Step 3/5 of the collection wizard: the client's name, free text; the
// button asks the wizard to create the collection.
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class ColetasStepCliente : public QWidget {
    Q_OBJECT
public:
    explicit ColetasStepCliente(QWidget *parent = nullptr);

    void setVeiculo(const QString &texto);
    void setOcupado(bool ocupado);

    QLineEdit *cliente() const { return m_cliente; }
    QPushButton *criar() const { return m_criar; }

Q_SIGNALS:
    void criarPedido();

private:
    QLabel *m_veiculo = nullptr;
    QLineEdit *m_cliente = nullptr;
    QPushButton *m_criar = nullptr;
};

}  // namespace qv
