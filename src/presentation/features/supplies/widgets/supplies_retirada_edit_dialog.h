#pragma once

// The edit form of a withdrawal: its item, variation (only while the item
// has variations), kind, employee (only for protective equipment), quantity
// and note, saved over the record on the service. The form sends from its
// dialog: both buttons are busy while the PUT runs, a refused save keeps the
// form as typed with "Não foi possível salvar. Verifique o saldo disponível."
// and a saved one closes the dialog with true.
#include "presentation/features/supplies/state/supplies_retiradas_rules.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QComboBox;
class QLineEdit;

namespace qv {

class SuppliesRetiradaEditForm : public QWidget {
    Q_OBJECT
public:
    SuppliesRetiradaEditForm(EdicaoRetirada edicao, QList<QJsonObject> itens, QList<QJsonObject> variacoes,
                             QList<QJsonObject> funcionarios, QWidget *parent = nullptr);

    // The form's values as now chosen and typed.
    EdicaoRetirada edicao() const;
    bool saving() const { return m_saving; }

    QCoro::Task<> save();

    QComboBox *item() const { return m_item; }
    QComboBox *variacao() const { return m_variacao; }
    QComboBox *tipo() const { return m_tipo; }
    QComboBox *colaborador() const { return m_colaborador; }
    QLineEdit *quantidade() const { return m_quantidade; }
    QLineEdit *observacao() const { return m_observacao; }
    QWidget *campoVariacao() const { return m_campoVariacao; }
    QWidget *campoColaborador() const { return m_campoColaborador; }

Q_SIGNALS:
    void savingChanged(bool saving);

private:
    void spawnEscolherItem(int index);
    QCoro::Task<> escolherItem(int index);
    void preencherVariacoes();
    void mostrarCampos();

    EdicaoRetirada m_edicao;
    QList<QJsonObject> m_variacoes;
    quint64 m_geracaoVariacoes = 0;
    bool m_saving = false;

    QComboBox *m_item = nullptr;
    QComboBox *m_variacao = nullptr;
    QComboBox *m_tipo = nullptr;
    QComboBox *m_colaborador = nullptr;
    QLineEdit *m_quantidade = nullptr;
    QLineEdit *m_observacao = nullptr;
    QWidget *m_campoVariacao = nullptr;
    QWidget *m_campoColaborador = nullptr;
};

// The login name sent with an edit: the signed-in user's, else "unknown".
QString usuarioLoginRetirada();

// Shows the edit form over `context` (a tap outside does not close it).
// True when it was saved; false when it was cancelled ("Cancelar", the close
// button or Escape); none when the dialog went away without an answer.
QCoro::Task<std::optional<bool>> showSuppliesRetiradaEditDialog(QWidget *context, EdicaoRetirada edicao, QList<QJsonObject> itens,
                                                 QList<QJsonObject> variacoes, QList<QJsonObject> funcionarios);

}  // namespace qv
