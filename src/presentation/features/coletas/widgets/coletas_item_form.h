#pragma once

// The item form of the collection wizard's materials step: a catalogue
// material typed with the first 8 matches listed under the field, or a mixed
// lot described in words, and an optional weight in kg. The form only holds
// what is typed; the wizard validates and saves (Enter in the quantity field
// and the button ask it to).
#include "presentation/features/coletas/state/coletas_wizard_rules.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStringListModel;

namespace qv {

class ColetasItemForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSugestoes = 8;

    explicit ColetasItemForm(QWidget *parent = nullptr);

    void setCatalogo(const ColetasCatalogo *catalogo);
    // Fills the form with a line for editing (the chip "Editando item" shows).
    void carregar(const ColetasItemLinha &linha);
    // Empties the fields and returns to add mode in catalogue mode.
    void limpar();
    void setEditando(bool editando);
    void setOcupado(bool ocupado);

    bool loteMisto() const { return m_loteMisto; }
    void setLoteMisto(bool loteMisto);
    QString material() const;
    QString quantidade() const;
    QString descricao() const;

    QLineEdit *materialField() const { return m_material; }
    QLineEdit *quantidadeField() const { return m_quantidade; }
    QPlainTextEdit *descricaoField() const { return m_descricao; }
    QListView *sugestoes() const { return m_sugestoes; }
    QStringListModel *sugestoesModel() const { return m_modelo; }
    QPushButton *confirmar() const { return m_confirmar; }
    QPushButton *catalogoChip() const { return m_chipCatalogo; }
    QPushButton *loteChip() const { return m_chipLote; }
    QPushButton *editandoChip() const { return m_editando; }

Q_SIGNALS:
    void confirmarPedido();
    // The chip "Editando item" was dismissed.
    void limparPedido();

private:
    void filtrar();
    void aplicarModo();

    const ColetasCatalogo *m_catalogo = nullptr;
    bool m_loteMisto = false;
    QPushButton *m_editando = nullptr;
    QPushButton *m_chipCatalogo = nullptr;
    QPushButton *m_chipLote = nullptr;
    QLabel *m_materialRotulo = nullptr;
    QLineEdit *m_material = nullptr;
    QListView *m_sugestoes = nullptr;
    QStringListModel *m_modelo = nullptr;
    QLabel *m_loteBox = nullptr;
    QLabel *m_descricaoRotulo = nullptr;
    QPlainTextEdit *m_descricao = nullptr;
    QLineEdit *m_quantidade = nullptr;
    QPushButton *m_confirmar = nullptr;
};

}  // namespace qv
