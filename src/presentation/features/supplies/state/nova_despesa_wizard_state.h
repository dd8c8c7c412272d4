#pragma once

// The new-expense wizard's working values and rules, without widgets: what
// each step asks, when it may be left, the rows of supply items, the record
// "Salvar despesa" sends and the new supply item "Cadastrar item" sends.
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace qv {

namespace nova_despesa_wizard {

inline constexpr int kPassos = 4;

// The wizard's own texts.
struct Textos {
    static inline const QString titulo = QStringLiteral("Nova Despesa");
    static inline const QString cancelar = QStringLiteral("Cancelar");
    static inline const QString voltar = QStringLiteral("Voltar");
    static inline const QString proximo = QStringLiteral("Próximo");
    static inline const QString salvar = QStringLiteral("Salvar despesa");
    static inline const QString salvando = QStringLiteral("Salvando...");
    static inline const QString selecioneTipo = QStringLiteral("Selecione o tipo de despesa.");
    static inline const QString selecioneSubtipo = QStringLiteral("Selecione o subtipo da despesa.");
    static inline const QString informeDia = QStringLiteral("Informe o dia do mês (1 a 31).");
    static inline const QString valorMaiorQueZero = QStringLiteral("Informe o valor da despesa maior que zero.");
    static inline const QString adicioneItemPasso = QStringLiteral("Adicione pelo menos um item à despesa.");
    static inline const QString adicioneItem = QStringLiteral("Adicione pelo menos um item.");
    static inline const QString informeValor = QStringLiteral("Informe o valor da despesa.");
    static inline const QString falhaCriar = QStringLiteral("Falha ao criar despesa.");
    static inline const QString linhaInvalida =
        QStringLiteral("Selecione o item e informe quantidade e valor maiores que zero.");
    static inline const QString informeNomeItem = QStringLiteral("Informe o nome do novo item de despesa.");
    static inline const QString falhaCadastrarItem = QStringLiteral("Falha ao cadastrar o item.");
    static inline const QString semCategorias =
        QStringLiteral("Nenhuma categoria encontrada. Toque para recarregar.");
    static inline const QString categoriasNaoCarregadas =
        QStringLiteral("Não foi possível carregar. Tente novamente.");
    static inline const QString recarregarCategorias = QStringLiteral("Recarregar categorias");
};

QString tituloPasso(int passo);

// An id as an integer: an integer as it is, another number truncated towards
// zero, a text by its trimmed digits; none for anything else.
std::optional<qint64> asInt(const QJsonValue &value);
// A subtype's id: an integer as it is, a text parsed as written (untrimmed).
std::optional<qint64> idSubtipo(const QJsonValue &value);
// A subtype's flag: true, the number 1 or the text "true" in any case.
bool flagSubtipo(const QJsonValue &value);
// The listed categories, in order: those with an integer id of at least 1
// (written back as an integer) that are not marked inactive (false, 0 or
// "false" in any case; a record without `ativo` is active).
QList<QJsonObject> normalizarCategorias(const QList<QJsonObject> &records);

// Quantities of the items are kept to the third decimal.
inline constexpr int kDecimaisQuantidade = 3;
// A typed quantity as every quantity field reads it; none when it does not read.
std::optional<double> lerQuantidade(const QString &text);
// A typed amount in centavos as every money field reads it; none when it does
// not read or has more than two decimals.
std::optional<qint64> lerCentavos(const QString &text);
// Centavos as every screen writes money ("R$ 12,50", "R$ 1.234,50").
QString textoValor(qint64 centavos);
// The quantity with the decimal comma and at least one decimal ("1,0", "2,5").
QString textoQuantidade(double quantidade);
// The description and the note, each trimmed and only when not empty, joined
// by " • ".
QString juntarObservacao(const QString &descricao, const QString &nota);

}  // namespace nova_despesa_wizard

// One row of supply items in an expense.
struct NovaDespesaLinha {
    qint64 itemId = 0;
    std::optional<qint64> variacaoId;
    QList<QJsonObject> variacoes;  // the item's variations when the row was added
    double quantidade = 1;
    qint64 valorUnitarioCentavos = 0;

    // Quantity times unit price, rounded to the centavo.
    qint64 totalCentavos() const;
};

struct NovaDespesaWizardState {
    int passo = 0;
    bool salvando = false;
    bool carregando = false;
    // The last category read was not answered (told apart from an empty list).
    bool categoriasFalharam = false;
    QList<QJsonObject> itens;
    QList<QJsonObject> categorias;  // normalised
    std::optional<qint64> categoria;
    std::optional<qint64> subtipo;
    bool controlaEstoque = false;
    bool recorrente = false;
    int diaRecorrencia = 1;
    std::optional<qint64> item;
    std::optional<qint64> variacao;
    QList<QJsonObject> variacoes;
    bool novoItem = false;
    QList<NovaDespesaLinha> linhas;
    QString fornecedor;
    QString nota;
    QString descricao;
    QString valor = QStringLiteral("0");
    QString quantidade = QStringLiteral("1");
    QString valorUnitario = QStringLiteral("0");
    QString novoItemNome;
    QString novoItemUnidade;
    std::optional<QString> ultimaSugestao;
    QDateTime dataDespesa;

    // Opened with the caller's records at `agora`: the first category
    // selected (no flag applied), its first item selected.
    static NovaDespesaWizardState abrir(const QList<QJsonObject> &categorias, const QList<QJsonObject> &itens,
                                        const QDateTime &agora);

    // Stock control on and recurrence off: the expense is a list of items.
    bool usaItensEstoque() const { return controlaEstoque && !recorrente; }
    QList<QJsonObject> subcategorias() const;
    std::optional<QJsonObject> subtipoSelecionado() const;
    QString nomeCategoria() const;
    QString nomeSubtipo() const;
    // The items of the selected category (every item without one).
    QList<QJsonObject> itensLocais() const;
    QString nomeItem(qint64 id) const;
    // A row's title: the item's name, " — " and its variation's description.
    QString tituloLinha(const NovaDespesaLinha &linha) const;

    void selecionarPrimeiroItem();
    // A tapped category: no subtype, no flag, no row, the new-item mode off.
    void escolherCategoria(qint64 id);
    // A tapped subtype; false (nothing changed) when its id does not read.
    bool escolherSubtipo(const QJsonObject &subtipo);
    void aplicarFlagsDoSubtipo(const QJsonObject &subtipo);
    void sugerirDescricaoDoSubtipo(const QJsonObject &subtipo);
    // "Repetir todo mês": on switches stock control off and empties the rows.
    void setRecorrente(bool on);
    void setControlaEstoque(bool on);

    // "Próximo": the refusal's message, or none when the step went on.
    std::optional<QString> avancar();
    void voltar();

    // "Adicionar à lista": the refusal's message, or none when the row was added.
    std::optional<QString> adicionarLinha();
    void removerLinha(int index);
    qint64 totalLinhasCentavos() const;
    // The value step's amount; none when it does not read.
    std::optional<qint64> valorCentavos() const;
    // What the summary totals: the rows or the value.
    qint64 totalCentavos() const;

    // A variations answer for `itemId`: applied only while it is still the
    // selected item (the answer for an item no longer chosen is dropped).
    void aplicarVariacoes(qint64 itemId, const QList<QJsonObject> &lidas);
    // Reloaded categories (normalised): the first selected when none was.
    // Answers whether the first item was selected again.
    bool aplicarCategorias(const QList<QJsonObject> &normalizadas);

    // "Cadastrar item": the record, or the refusal's message.
    std::variant<QJsonObject, QString> registroNovoItem() const;
    // After the item was accepted: the items read again; the last record of
    // the category named `nome` (trimmed, any case) is selected.
    void aplicarItemCadastrado(const QList<QJsonObject> &lidos, const QString &nome);

    // "Salvar despesa": the expense record, or the refusal's message.
    std::variant<QJsonObject, QString> registroDespesa(const QString &usuarioLogin) const;
};

}  // namespace qv
