#pragma once

// The dialog that turns a catalogue product into one cart line: it asks the
// amounts the product's sale mode needs, shows the price, a live total and
// what the sale will take from stock, and checks before it closes. A failed
// check shows its message and keeps the dialog with everything typed; the
// dialog never compares the amount with the stock available.
#include "domain/entities/recuperado_venda.h"
#include "presentation/features/produtos_recuperados/state/recuperado_adicionar_item_rules.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;

namespace qv {

class RecuperadoAdicionarItemDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    // thumb: the product's picture (taken over; none shows no picture).
    RecuperadoAdicionarItemDialog(recuperado_adicionar::Moeda moeda, ProdutoRecuperado produto, QWidget *thumb,
                                  QWidget *parent = nullptr);

    // Opens the dialog over the context; the confirmed line, or none when it
    // was cancelled or dismissed.
    static QCoro::Task<std::optional<RecuperadoVendaLinha>> show(QWidget *context, recuperado_adicionar::Moeda moeda,
                                                                 ProdutoRecuperado produto, QWidget *thumb = nullptr);

    // "Adicionar": closes with the line, or shows the first failed check.
    void adicionar();

    // The controls (tests); a field the sale mode does not ask is null.
    QLineEdit *quantidadeField() const { return m_quantidade; }
    QLineEdit *medidaField() const { return m_medida; }
    QLineEdit *precoField() const { return m_preco; }
    QLabel *totalLabel() const { return m_total; }
    QLabel *resumoLabel() const { return m_resumo; }
    QLabel *quantidadeVezesPrecoLabel() const { return m_vezes; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    recuperado_adicionar::Campos campos() const;
    void atualizar();

    recuperado_adicionar::Moeda m_moeda;
    ProdutoRecuperado m_produto;
    QLineEdit *m_quantidade = nullptr;
    QLineEdit *m_medida = nullptr;
    QLineEdit *m_preco = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_vezes = nullptr;
    QLabel *m_resumo = nullptr;
    QWidget *m_resumoCard = nullptr;
    bool m_focused = false;
};

}  // namespace qv
