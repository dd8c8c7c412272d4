/*
 * Keeps the cart's content and its sale key in step. Adding or removing a line and changing the
 * client end in conteudoMudou, which retires a held key, while restaurar and esvaziar write the
 * fields directly. Sums and measures are worked out from the lines on each call, so there is no
 * cached figure to refresh after a change.
 */
#include "presentation/features/produtos_recuperados/state/recuperados_carrinho_state.h"

#include "core/utils/idempotency_key.h"
#include "presentation/features/produtos_recuperados/state/produto_recuperado_medida.h"

#include <cmath>

namespace qv {

const RecuperadoVendaLinha &RecuperadosCarrinho::adicionar(RecuperadoVendaLinha linha) {
    // Raised before the id is built, so a fresh cart starts at "linha-1". Removing a line does not
    // lower it, so a freed id is not given to the next line.
    ++m_counter;
    linha.id = QStringLiteral("linha-") + QString::number(m_counter);
    m_linhas.append(std::move(linha));
    conteudoMudou();
    // The reference points into m_linhas, so it holds only until the list next changes.
    return m_linhas.constLast();
}

void RecuperadosCarrinho::remover(const QString &id) {
    // An id that matches nothing leaves the cart, and so the key, untouched.
    if (m_linhas.removeIf([&](const RecuperadoVendaLinha &l) { return l.id == id; }) > 0) {
        conteudoMudou();
    }
}

void RecuperadosCarrinho::restaurar(QList<RecuperadoVendaLinha> linhas, qint64 counter,
                                    std::optional<qint64> clienteId, const QString &clienteNome,
                                    const RecuperadosCarrinhoPendencia &pendencia) {
    m_linhas = std::move(linhas);
    m_counter = counter;
    m_clienteId = clienteId;
    if (!clienteNome.trimmed().isEmpty()) {
        m_clienteNome = clienteNome;
    }
    // Set directly, not through conteudoMudou, which would drop the very key the draft brings
    // back.
    m_chave = pendencia.chaveVenda;
    m_naoConfirmada = pendencia.vendaNaoConfirmada;
}

void RecuperadosCarrinho::setCliente(std::optional<qint64> id, const QString &nome) {
    // The client goes into the sale: another one is another sale.
    const bool outro = id != m_clienteId || nome.trimmed() != m_clienteNome.trimmed();
    m_clienteId = id;
    m_clienteNome = nome;
    if (outro) {
        conteudoMudou();
    }
}

void RecuperadosCarrinho::esvaziar() {
    m_linhas.clear();
    m_clienteId.reset();
    m_clienteNome.clear();
    m_chave.reset();
    m_naoConfirmada = false;
}

void RecuperadosCarrinho::conteudoMudou() {
    // With no key held the flag stays as it is: editing a cart that was never sent asks for no
    // confirmation, and a flag already raised outlives further edits.
    if (m_chave) {
        m_chave.reset();
        m_naoConfirmada = true;
    }
}

double RecuperadosCarrinho::total() const {
    // Added as whole centavos: 10 + 10 + 10 gives 30 and then 0.30, where adding 0.1 three times
    // as doubles drifts.
    qint64 centavos = 0;
    for (const RecuperadoVendaLinha &l : m_linhas) {
        centavos += l.totalCentavos();
    }
    return static_cast<double>(centavos) / 100.0;
}

QuantityTotals RecuperadosCarrinho::quantidades() const {
    QuantityTotals totals;
    for (const RecuperadoVendaLinha &l : m_linhas) {
        totals.add(l.unidadeDaMedida(), l.medidaVendida());
    }
    return totals;
}

bool RecuperadosCarrinho::exigeCliente() const {
    return std::any_of(m_linhas.cbegin(), m_linhas.cend(),
                       [](const RecuperadoVendaLinha &l) { return l.produto.exigirCliente; });
}

QString RecuperadosCarrinho::chaveVenda() {
    if (!m_chave) {
        m_chave = IdempotencyKey::create();
    }
    return *m_chave;
}

QString recuperadoQtdPesoTexto(const RecuperadoVendaLinha &linha) {
    const ProdutoRecuperadoMedida medida(linha.produto);
    if (medida.isPorKg()) {
        return recuperadoTresCasas(linha.pesoOrigem) + QStringLiteral(" kg");
    }
    if (medida.vendaUnidadeOrigemPorContagem()) {
        return recuperadoInteiroOuTres(linha.quantidade) + QStringLiteral(" peça(s)");
    }
    // Casting NaN or infinity to an integer is undefined, so those count as 0; 2.5 rounds to 3.
    const double rounded = std::isfinite(linha.quantidade) ? std::round(linha.quantidade) : 0.0;
    return QString::number(static_cast<qint64>(rounded)) + QStringLiteral(" un • ") +
           recuperadoLabelAbateEstoque(linha);
}

}  // namespace qv
