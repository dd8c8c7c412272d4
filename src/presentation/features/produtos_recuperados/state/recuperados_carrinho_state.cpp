#include "presentation/features/produtos_recuperados/state/recuperados_carrinho_state.h"

#include "core/utils/idempotency_key.h"
#include "presentation/features/produtos_recuperados/state/produto_recuperado_medida.h"

#include <cmath>

namespace qv {

const RecuperadoVendaLinha &RecuperadosCarrinho::adicionar(RecuperadoVendaLinha linha) {
    ++m_counter;
    linha.id = QStringLiteral("linha-") + QString::number(m_counter);
    m_linhas.append(std::move(linha));
    m_chave.reset();
    return m_linhas.constLast();
}

void RecuperadosCarrinho::remover(const QString &id) {
    if (m_linhas.removeIf([&](const RecuperadoVendaLinha &l) { return l.id == id; }) > 0) {
        m_chave.reset();
    }
}

void RecuperadosCarrinho::restaurar(QList<RecuperadoVendaLinha> linhas, qint64 counter,
                                    std::optional<qint64> clienteId, const QString &clienteNome) {
    m_linhas = std::move(linhas);
    m_counter = counter;
    m_clienteId = clienteId;
    if (!clienteNome.trimmed().isEmpty()) {
        m_clienteNome = clienteNome;
    }
    m_chave.reset();
}

void RecuperadosCarrinho::setCliente(std::optional<qint64> id, const QString &nome) {
    m_clienteId = id;
    m_clienteNome = nome;
}

void RecuperadosCarrinho::esvaziar() {
    m_linhas.clear();
    limparCliente();
    m_chave.reset();
}

double RecuperadosCarrinho::total() const {
    double sum = 0;
    for (const RecuperadoVendaLinha &l : m_linhas) {
        sum += l.total();
    }
    return sum;
}

double RecuperadosCarrinho::peso() const {
    double sum = 0;
    for (const RecuperadoVendaLinha &l : m_linhas) {
        sum += l.pesoOrigem;
    }
    return sum;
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
    const double rounded = std::isfinite(linha.quantidade) ? std::round(linha.quantidade) : 0.0;
    return QString::number(static_cast<qint64>(rounded)) + QStringLiteral(" un • ") +
           recuperadoLabelAbateEstoque(linha);
}

}  // namespace qv
