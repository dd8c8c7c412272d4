#pragma once

// Step 2/5 of the collection wizard: the truck's checklist, the six mandatory
// marks and the four optional ones; "Continuar para o cliente" asks the
// wizard to advance, "Trocar caminhão" to go back to the trucks.
#include <QMap>
#include <QString>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace qv {

class ColetasStepChecklist : public QWidget {
    Q_OBJECT
public:
    explicit ColetasStepChecklist(QWidget *parent = nullptr);

    void setVeiculo(const std::optional<QString> &rotulo, const std::optional<QString> &placa);
    void setMarcas(const QMap<QString, bool> &marcas);
    void setOcupado(bool ocupado);

    QCheckBox *marca(const QString &chave) const { return m_marcas.value(chave); }
    QPushButton *continuar() const { return m_continuar; }

Q_SIGNALS:
    void marcaAlterada(const QString &chave, bool marcada);
    void continuarPedido();
    void trocarCaminhaoPedido();

private:
    QLabel *m_veiculo = nullptr;
    QLabel *m_placa = nullptr;
    QMap<QString, QCheckBox *> m_marcas;
    QPushButton *m_continuar = nullptr;
};

}  // namespace qv
