#pragma once

// The recovered product form's working values, its checks and the upsert body
// they give; the stock entry's checks and its one idempotency key. Prices are
// read as money (whole centavos, at most two decimals) and sent as reais;
// quantities to the third decimal. An optional field left blank is none; one
// whose text does not read refuses the form.
#include <QJsonObject>
#include <QString>

#include <optional>

namespace qv {

struct RecuperadoProdutoFormTexts {
    static inline const QString nomeObrigatorio = QStringLiteral("Nome é obrigatório.");
    static inline const QString materialObrigatorio = QStringLiteral("Material origem é obrigatório para reciclável.");
    static inline const QString precoCompraRevenda = QStringLiteral("Informe o preço de compra para revenda.");
    static inline const QString valorInvalido = QStringLiteral("Valor inválido.");
    static inline const QString entradaInvalida = QStringLiteral("Quantidade e preço de compra inválidos.");
    static inline const QString semPermissaoEditar = QStringLiteral("Sem permissão para editar produtos do catálogo.");
    static inline const QString semPermissaoCadastrar =
        QStringLiteral("Sem permissão para cadastrar produtos no catálogo.");
    static inline const QString falhaSalvar = QStringLiteral("Falha ao salvar produto.");
    static inline const QString falhaImagem = QStringLiteral("Produto salvo, mas falha ao enviar imagem.");
    static inline const QString salvo = QStringLiteral("Produto salvo com sucesso.");
    static inline const QString falhaEntrada = QStringLiteral("Falha ao registrar entrada.");
};

struct RecuperadoProdutoFormValues {
    std::optional<qint64> id;  // set when editing
    QString codigo;            // the edited product's stored code
    QString nome;
    QString descricao;
    QString precoVenda;
    QString precoCompra;
    QString estoqueInicial;
    QString pesoPadrao;
    // What a resale product sends as its standard weight: the value the form
    // opened with, the field being hidden.
    std::optional<double> pesoPadraoAberto;
    QString unidade = QStringLiteral("UN");
    bool porUnidade = true;
    bool revenda = false;
    bool exigirCliente = false;
    bool ativo = true;
    std::optional<qint64> materialOrigemId;
    QString materialOrigemNome;
};

// The body to send, or the text that refuses the values.
struct RecuperadoProdutoUpsert {
    QJsonObject body;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
RecuperadoProdutoUpsert recuperadoProdutoUpsertBody(const RecuperadoProdutoFormValues &values);

// Labels that follow the kind and the measure.
QString recuperadoPrecoVendaLabel(const RecuperadoProdutoFormValues &values);
QString recuperadoEstoqueInicialLabel(const RecuperadoProdutoFormValues &values);

// A stock entry as sent: quantity above 0, price at or above 0; none when the
// texts do not read so.
struct RecuperadoEntradaEstoque {
    double quantidade = 0;
    qint64 precoCompraCents = 0;
    double precoCompra() const { return static_cast<double>(precoCompraCents) / 100.0; }
};
std::optional<RecuperadoEntradaEstoque> lerEntradaEstoqueRecuperado(const QString &quantidade,
                                                                    const QString &precoCompra);

// One key per stock entry: the same while the quantity and the price stay as
// they were, until the service answered; then, or with other figures, a new
// one. A retry after a lost answer therefore cannot add the stock twice.
class RecuperadoEntradaEstoqueChave {
public:
    QString chavePara(const RecuperadoEntradaEstoque &entrada);
    void respondida() { m_chave.clear(); }
    const QString &atual() const { return m_chave; }

private:
    QString m_chave;
    double m_quantidade = 0;
    qint64 m_precoCents = 0;
};

}  // namespace qv
