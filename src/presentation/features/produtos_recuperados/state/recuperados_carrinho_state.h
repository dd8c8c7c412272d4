#pragma once

#include "domain/entities/recuperado_venda.h"

#include <QList>
#include <QString>

#include <optional>

namespace qv {

// The cart of the sale tab: its lines, the line counter behind "linha-N", the
// chosen client and the one key of the sale being sent. The key is made at
// the first confirmed send and goes with every retry until the sale is
// registered, so a lost answer never becomes a second sale; a line added or
// removed, or the cart cancelled, drops it (the next send is another sale).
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
    // Replaces the cart with a restored one (its key starts anew).
    void restaurar(QList<RecuperadoVendaLinha> linhas, qint64 counter, std::optional<qint64> clienteId,
                   const QString &clienteNome);
    void setCliente(std::optional<qint64> id, const QString &nome);
    void limparCliente() { setCliente(std::nullopt, QString()); }
    // Empties the lines and the client and drops the key; the counter stays.
    void esvaziar();

    double total() const;
    // The sum of the lines' pesoOrigem, whatever their unit.
    double peso() const;
    // Some line's product needs a chosen client.
    bool exigeCliente() const;
    // A required client is satisfied only by an id of 1 or more.
    bool clienteValido() const { return m_clienteId.value_or(0) >= 1; }

    // The key of this sale: made on first use, kept until dropped.
    QString chaveVenda();
    const std::optional<QString> &chaveAtual() const { return m_chave; }

private:
    QList<RecuperadoVendaLinha> m_linhas;
    qint64 m_counter = 0;
    std::optional<qint64> m_clienteId;
    QString m_clienteNome;
    std::optional<QString> m_chave;
};

// The cart table's "Qtd/Peso": "2.500 kg" by kg, "2 peça(s)" from a counted
// origin, else "3 un • " and the stock label.
QString recuperadoQtdPesoTexto(const RecuperadoVendaLinha &linha);

}  // namespace qv
