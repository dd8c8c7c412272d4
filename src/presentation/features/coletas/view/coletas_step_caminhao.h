#pragma once

// Step 1/5 of the collection wizard: the company's trucks with a search by
// label or plate; a tap on a truck chooses it.
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace qv {

class ColetasStepCaminhao : public QWidget {
    Q_OBJECT
public:
    explicit ColetasStepCaminhao(QWidget *parent = nullptr);

    void setErro(const QString &erro);
    void setVeiculos(QList<QJsonObject> veiculos);
    void setEscolhido(std::optional<qint64> veiculoId);

    QLineEdit *busca() const { return m_busca; }
    QListWidget *lista() const { return m_lista; }
    QLabel *vazio() const { return m_vazio; }

Q_SIGNALS:
    void veiculoTocado(const QJsonObject &veiculo);

private:
    void atualizar();

    QList<QJsonObject> m_veiculos;
    QList<QJsonObject> m_filtrados;
    std::optional<qint64> m_escolhido;
    QLabel *m_erro = nullptr;
    QLineEdit *m_busca = nullptr;
    QListWidget *m_lista = nullptr;
    QLabel *m_vazio = nullptr;
};

}  // namespace qv
