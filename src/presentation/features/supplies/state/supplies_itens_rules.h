#pragma once

// The rules of the items tab and its withdrawal dialog: which items track
// stock, the balances counted from the movements, the category's icon name,
// the typed quantity, the checks before a withdrawal and the movement sent.
// Pure functions; none fails.
#include "infrastructure/auth/ordered_json_body.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

struct SuppliesItensTexts {
    static inline const QString nenhumItem = QStringLiteral("Nenhum item com estoque");
    static inline const QString falhaLeitura = QStringLiteral("Não foi possível carregar. Tente novamente.");
    static inline const QString tentarNovamente = QStringLiteral("Tentar novamente");
    static inline const QString verDetalhes = QStringLiteral("Ver detalhes");
    static inline const QString categoria = QStringLiteral("Categoria: ");
    static inline const QString categoriaNaoInformada = QStringLiteral("Categoria não informada");
    static inline const QString saldoDisponivel = QStringLiteral("Saldo disponível: ");
    static inline const QString registrado = QStringLiteral("Registrado: ");
    static inline const QString retirado = QStringLiteral("Retirado: ");
    static inline const QString fechar = QStringLiteral("Fechar");
    static inline const QString retirarItem = QStringLiteral("Retirar item");
    static inline const QString tituloRetirar = QStringLiteral("Retirar: ");
    static inline const QString tipoRetirada = QStringLiteral("Tipo de Retirada");
    static inline const QString consumoGeral = QStringLiteral("Consumo Geral");
    static inline const QString epiEntrega = QStringLiteral("EPI (Entrega ao Colaborador)");
    static inline const QString ajusteEstoque = QStringLiteral("Ajuste de Estoque");
    static inline const QString colaborador = QStringLiteral("Colaborador (obrigatório)");
    static inline const QString variacao = QStringLiteral("Variação (opcional)");
    static inline const QString quantidade = QStringLiteral("Quantidade");
    static inline const QString saldoAtual = QStringLiteral("Saldo atual: ");
    static inline const QString observacao = QStringLiteral("Observação (opcional)");
    static inline const QString cancelar = QStringLiteral("Cancelar");
    static inline const QString retirar = QStringLiteral("Retirar");
    static inline const QString selecioneFuncionario = QStringLiteral("Selecione o funcionário para entrega de EPI");
    static inline const QString saldoInsuficiente = QStringLiteral("Saldo insuficiente: ");
    static inline const QString retiradaRegistrada = QStringLiteral("Retirada registrada");
    static inline const QString falhaRegistrar = QStringLiteral("Falha ao registrar");
};

// The withdrawal types as sent and chosen.
inline constexpr auto kRetiradaConsumo = "CONSUMO";
inline constexpr auto kRetiradaEpi = "EPI";
inline constexpr auto kRetiradaAjuste = "AJUSTE";

// What the movements say of one item.
struct ItemStockResumo {
    double entradas = 0;
    double saidas = 0;
    double saldo() const { return entradas - saidas; }
};

// One pass over the movements: per whole-number `item_id` (a text id does not
// count), the sum of the "ENTRADA" and of the "SAIDA" quantities, `tipo` read
// in any case. A movement of another type still gives its item a summary. A
// quantity is a JSON number as it is, else its text read with a comma or a
// point as decimal mark, 0 when it does not read.
QHash<qint64, ItemStockResumo> resumoEstoquePorItem(const QList<QJsonObject> &movimentos);

// Whether an item's stock is tracked: `controla_estoque` the boolean true or
// the number 1 (the text "1" is not).
bool itemControlaEstoque(const QJsonObject &item);

// A whole-number id written as a JSON number (5, not "5" nor 5.5).
std::optional<qint64> idInteiroSuprimentos(const QJsonValue &value);

// The Material icon name of a category's avatar, from its name (tested in
// lower case, first match wins): packaging, protective equipment, fuel,
// paper, water, power, internet; "category" for any other.
QString iconeCategoriaSuprimento(const QString &nomeCategoria);

// The quantity typed in the withdrawal dialog, read as every quantity field
// reads it, to the third decimal ("2,5" is 2.5, "1.500" is 1500); none when it
// does not read (a sign, an exponent, a fourth decimal).
std::optional<double> lerQuantidadeRetirada(const QString &texto);

// The balance as "Saldo atual" and "Saldo insuficiente" show it: a point
// between thousands, the decimal comma, two decimals at least and three at
// most (5 gives "5,00", 2.125 "2,125", 1500 "1.500,00").
QString saldoAtualTexto(double saldo);

// "EPI_FUNCIONARIO" for "EPI", "AJUSTE" for "AJUSTE", else "CONSUMO".
QString origemRetirada(const QString &tipo);

// What the dialog holds when "Retirar" is pressed.
struct RetiradaEscolhas {
    qint64 itemId = 0;
    std::optional<qint64> variacaoId;
    QString tipo = QString::fromLatin1(kRetiradaConsumo);
    QString quantidadeTexto;
    std::optional<qint64> codigoFuncionario;
    QString usuarioLogin;
    QString observacao;
    double saldoAtual = 0;
};

// Why a withdrawal is not sent: nothing to say (a quantity that is not above
// 0) or the message to show.
struct RetiradaRecusada {
    QString mensagem;  // empty: refused without a message
};

// The movement to send, keys in the service's order: `item_id`,
// `variacao_id` (only with a variation), `tipo` "SAIDA", `quantidade`,
// `origem`, `codigo_funcionario` (only when chosen), `usuario_login`
// ("unknown" when blank) and the trimmed `observacao` (only when not empty).
// Refused when the quantity is not above 0, when "EPI" has no employee, or
// when the quantity exceeds the balance for any type but "AJUSTE"
// ("Saldo insuficiente: 2.00").
struct RetiradaValidada {
    OrderedJsonFields corpo;
    std::optional<RetiradaRecusada> recusa;
    bool aceita() const { return !recusa; }
};
RetiradaValidada validarRetirada(const RetiradaEscolhas &escolhas);

// The ordered fields as one JSON object (what the controller takes).
QJsonObject objetoDeCampos(const OrderedJsonFields &campos);

}  // namespace qv
