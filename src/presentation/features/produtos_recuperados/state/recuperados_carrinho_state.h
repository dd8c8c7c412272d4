#pragma once

#include "core/utils/quantity_totals.h"
#include "domain/entities/recuperado_venda.h"
#include "utils/preferences/recuperados_carrinho_preferences.h"

#include <QList>
#include <QString>

#include <optional>

namespace qv {

// The cart of the sale tab: its lines, the line counter behind "linha-N", the
// chosen client and the one key of the sale being sent. The key is made at
// the first confirmed send, kept with the draft, and goes with every retry
// until the service answers, so a lost answer (or a restart) never becomes a
// second sale. A line added or removed, or another client, while a key is
// held drops it and marks the sale unconfirmed: the next send is another
// sale, which the operator confirms first. Cancelling the cart drops both.
class RecuperadosCarrinho {
public:
    const QList<RecuperadoVendaLinha> &linhas() const { return m_linhas; }
    qint64 linhaCounter() const { return m_counter; }
    std::optional<qint64> clienteId() const { return m_clienteId; }
    const QString &clienteNome() const { return m_clienteNome; }
    bool isEmpty() const { return m_linhas.isEmpty(); }

    // Appends a copy of the line under the next "linha-N".
    const RecuperadoVendaLinha &adicionar(RecuperadoVendaLinha linha);
    // Removes every line with that id.
    void remover(const QString &id);
    // Replaces the cart with a restored one, with what its draft kept of a
    // sale sent without an answer.
    void restaurar(QList<RecuperadoVendaLinha> linhas, qint64 counter, std::optional<qint64> clienteId,
                   const QString &clienteNome, const RecuperadosCarrinhoPendencia &pendencia = {});
    void setCliente(std::optional<qint64> id, const QString &nome);
    void limparCliente() { setCliente(std::nullopt, QString()); }
    // Empties the lines and the client and drops the key; the counter stays.
    void esvaziar();

    // The sum of the lines' totals, each rounded to the centavo.
    double total() const;
    // The measures of the lines: kilograms apart from units and litres.
    QuantityTotals quantidades() const;
    // The kilograms of the lines sold by kg.
    double peso() const { return quantidades().kilograms; }
    // Some line's product needs a chosen client.
    bool exigeCliente() const;
    // A required client is satisfied only by an id of 1 or more.
    bool clienteValido() const { return m_clienteId.value_or(0) >= 1; }

    // The key of this sale: made on first use, kept until dropped.
    QString chaveVenda();
    const std::optional<QString> &chaveAtual() const { return m_chave; }
    // The service answered without registering the sale: the key goes.
    void descartarChave() { m_chave.reset(); }
    // A sale of this cart went out without an answer and the cart changed
    // since: the next send is a new sale the operator confirms first.
    bool vendaNaoConfirmada() const { return m_naoConfirmada; }
    void confirmarNovaVenda() { m_naoConfirmada = false; }
    // What the draft keeps of the above.
    RecuperadosCarrinhoPendencia pendencia() const { return {m_chave, m_naoConfirmada}; }

private:
    // The content changed: a held key stops belonging to it.
    void conteudoMudou();

    QList<RecuperadoVendaLinha> m_linhas;
    qint64 m_counter = 0;
    std::optional<qint64> m_clienteId;
    QString m_clienteNome;
    std::optional<QString> m_chave;
    bool m_naoConfirmada = false;
};

// The cart table's "Qtd/Peso": "2.500 kg" by kg, "2 peça(s)" from a counted
// origin, else "3 un • " and the stock label.
QString recuperadoQtdPesoTexto(const RecuperadoVendaLinha &linha);

}  // namespace qv
