#pragma once

#include <QString>
#include <QWidget>

class QAction;
class QGridLayout;
class QLineEdit;

namespace qv {

// What identifies a truck visit on the weighing screen: the truck's and the
// trailer's plates, the driver, the carrier and the client, on a dark rounded
// panel. The fields are the screen's own (each an editor inside the screen's
// standard field, which also shapes what is typed); the panel lays them out
// in three rows on a wide screen or one column on a narrow one, keeps the
// client read-only and puts the driver's and client's buttons at the end of
// their fields. It holds no state of its own: the screen reads the texts
// when it creates a ticket or sends its header.
class PesagemIdentificacaoPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEspacoLinhas = 10;
    static constexpr int kEspacoPlacas = 12;

    struct Campo {
        QWidget *campo = nullptr;     // what is laid out (taken over)
        QLineEdit *editor = nullptr;  // the text inside it
    };
    struct Campos {
        Campo placaCavalo;
        Campo placaCarreta;
        Campo motorista;
        Campo transportadora;
        Campo cliente;
    };

    explicit PesagemIdentificacaoPanel(Campos campos, bool largo, QWidget *parent = nullptr);

    bool largo() const { return m_largo; }
    // Moves the same fields into the other arrangement; nothing is rebuilt.
    void setLargo(bool largo);

    QLineEdit *placaCavalo() const { return m_campos.placaCavalo.editor; }
    QLineEdit *placaCarreta() const { return m_campos.placaCarreta.editor; }
    QLineEdit *motorista() const { return m_campos.motorista.editor; }
    QLineEdit *transportadora() const { return m_campos.transportadora.editor; }
    QLineEdit *cliente() const { return m_campos.cliente.editor; }
    QAction *acaoBuscarMotorista() const { return m_buscarMotorista; }
    QAction *acaoCadastrarMotorista() const { return m_cadastrarMotorista; }
    QAction *acaoSelecionarCliente() const { return m_selecionarCliente; }

Q_SIGNALS:
    void buscarMotoristaPedido();
    void cadastrarMotoristaPedido();
    void selecionarClientePedido();

private:
    void dispor();

    Campos m_campos;
    bool m_largo = true;
    QGridLayout *m_grade = nullptr;
    QAction *m_buscarMotorista = nullptr;
    QAction *m_cadastrarMotorista = nullptr;
    QAction *m_selecionarCliente = nullptr;
};

}  // namespace qv
