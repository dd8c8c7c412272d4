#pragma once

// The rules of the quick protective-equipment delivery: which records are
// offered, how they are named, how the typed quantity is checked, and the
// stock exit the delivery sends. Pure functions; none fails.
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace qv {

// Where a quick delivery goes.
inline constexpr QLatin1StringView kEpiDestinoColaborador{"COLABORADOR"};
inline constexpr QLatin1StringView kEpiDestinoConsumo{"CONSUMO"};

// The key a copied item record carries its batch balance under.
inline constexpr QLatin1StringView kEpiChaveSaldo{"_saldo"};

// An id as the service sends it: a number, or a text read as a decimal
// integer; none for anything else.
std::optional<qint64> epiIdInteiro(const QJsonValue &value);

// true, the number 1, or a text that trimmed and lower-cased is "1", "true",
// "t" or "sim"; anything else (a missing value too) is false.
bool epiVerdadeiro(const QJsonValue &value);

// An item or variation is active without an `ativo` key, or with a truthy one
// (a null `ativo` is inactive).
bool epiRegistroAtivo(const QJsonObject &record);

// An employee is active when its `status` (else `situacao`, else "ATIVO"),
// upper-cased, is empty, "ATIVO" or "A".
bool epiFuncionarioAtivo(const QJsonObject &employee);

// The items offered: active, stock-controlled, with an integer id and a
// positive balance in `saldos` (a missing entry is 0), in the order given;
// each a copy with its balance under kEpiChaveSaldo.
QList<QJsonObject> epiItensOfertados(const QList<QJsonObject> &items, const QMap<qint64, double> &saldos);

// The ids of the items that may be offered once their balances are known
// (active, stock-controlled, with an integer id), in order.
QList<qint64> epiIdsCandidatos(const QList<QJsonObject> &items);

// The active employees with an integer `codigo`, in order.
QList<QJsonObject> epiFuncionariosAtivos(const QList<QJsonObject> &employees);

// The active variations with an integer id, in order.
QList<QJsonObject> epiVariacoesAtivas(const QList<QJsonObject> &variations);

// `nome`, else "Item " and the id.
QString epiNomeItem(const QJsonObject &item);
// The drop-down label: the name and, with a numeric balance, " (" and the
// balance rounded to a whole number and ")".
QString epiRotuloItem(const QJsonObject &item);
// `descricao`, else "Variacao " and the id.
QString epiNomeVariacao(const QJsonObject &variation);
// `nome`, else "Codigo " and the code.
QString epiNomeFuncionario(const QJsonObject &employee);

// The name the confirmation shows for the recipient: "Consumo proprio" for a
// consumption or without an employee; the loaded employee's name, or
// "Colaborador" when none has that code.
QString epiNomeColaboradorSelecionado(const QString &destino, std::optional<qint64> codigo,
                                      const QList<QJsonObject> &employees);
// The offered item's name, or "EPI" when none has that id.
QString epiNomeItemSelecionado(std::optional<qint64> itemId, const QList<QJsonObject> &items);

// The typed quantity with the shared pt-BR number reader ("2,5" and "2.5" are
// 2.5, "1.500" is 1500), to the third decimal; 0 for a blank or unreadable
// text, a sign or a fourth decimal.
double epiQuantidadeDigitada(const QString &text);

// A number with two decimals and the decimal comma ("3,00", "1.234,50").
QString epiNumeroDuasCasas(double value);
// The confirmation's quantity: a whole number without decimals ("3"), else
// with two ("2,50").
QString epiQuantidadeConfirmacao(double quantidade);

// What stops a delivery before it is confirmed, in the order it is checked;
// none when it may go on.
std::optional<QString> epiRecusaEntrega(double quantidade, const QString &destino,
                                        std::optional<qint64> codigoFuncionario, double saldo);

struct EpiEntrega {
    qint64 itemId = 0;
    std::optional<qint64> variacaoId;
    double quantidade = 0;
    QString destino = QString(kEpiDestinoColaborador);
    std::optional<qint64> codigoFuncionario;
    QString usuarioLogin;
    QString descricao;
    // "Sim" true, "Nao" false, "N/A" none.
    std::optional<bool> epiAnteriorDevolvido;
};

// The stock exit of a delivery: item, variation when chosen, "SAIDA", the
// quantity, the origin, the employee and the returned-equipment answer only
// for an employee, the login ("unknown" when blank) and the trimmed
// description when not blank.
QJsonObject epiCorpoMovimento(const EpiEntrega &entrega);

}  // namespace qv
