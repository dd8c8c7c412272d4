#pragma once

// What the loyalty tab of the orders screen reads, classes, sorts and writes,
// as values: the loyalty classes of the service's status texts, the summary
// counts, the account rows with their keys lower-cased once per load, the
// filter and search over rows sorted once per load, and the tab's texts. No
// widget: the tab, its table and its list sheet read these.

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QtGlobal>
#include <QString>

#include <exception>
#include <optional>

namespace qv {

struct OrdersClientFidelizacaoTexts {
    static inline const QString kTitle = QStringLiteral("Fidelizacao");
    static inline const QString kCompactTitle = QStringLiteral("Fideliz.");
    static inline const QString kNotaDesktop =
        QStringLiteral("Fidelizacao da base PIX completa (nao limitada ao periodo de cadastro).");
    static inline const QString kNotaCompacta = QStringLiteral("Base PIX completa (todas as contas).");
    static inline const QString kAtualizar = QStringLiteral("Atualizar");
    static inline const QString kPesquisar = QStringLiteral("Pesquisar conta PIX");
    static inline const QString kBuscar = QStringLiteral("Buscar");
    static inline const QString kVazio = QStringLiteral("Nenhuma conta neste filtro.");
    static inline const QString kDicaAlca = QStringLiteral("Toque na alça para ver a lista e filtrar por status.");
    static inline const QString kVerContas = QStringLiteral("Ver contas PIX");
    // The handle's badge: "1 conta", "2 contas".
    static inline const QString kContaSingular = QStringLiteral("conta");
    static inline const QString kContaPlural = QStringLiteral("contas");
    static inline const QString kContasPix = QStringLiteral("Contas PIX");
    static inline const QString kFalhaPrefixo = QStringLiteral("Falha ao carregar: ");
    static inline const QString kSemValor = QStringLiteral("-");

    // The table's columns, left to right (shares 3:2:1:1:1:1).
    static inline const QString kColNome = QStringLiteral("Nome");
    static inline const QString kColFidelizacao = QStringLiteral("Fidelizacao");
    static inline const QString kColPedidos = QStringLiteral("Pedidos");
    static inline const QString kColTotal = QStringLiteral("Total");
    static inline const QString kColCadastro = QStringLiteral("Cadastro");
    static inline const QString kColUltimo = QStringLiteral("Ultimo");
};

namespace fidelizacao {

// The filter of the cards and chips, in the order of the chips.
enum class Filtro { todos, emObservacao, fiel, emRisco, inativo };

// Class keys of a normalised status.
inline const QString kClasseFiel = QStringLiteral("fiel");
inline const QString kClasseEmObservacao = QStringLiteral("em_observacao");
inline const QString kClasseEmRisco = QStringLiteral("em_risco");
inline const QString kClasseInativo = QStringLiteral("inativo");

// The rank of a status of no class: after every class.
inline constexpr int kRankSemClasse = 4;
// The colour of the whole base (the "Base total" card).
inline constexpr quint32 kCorBase = 0xFF0EA5E9;

// The status as a class key: trimmed, lower-cased, every blank turned into
// "_" and every "ç" into "c", then "fidelizado" -> "fiel", "emrisco" ->
// "em_risco", "emobservacao" and "observacao" -> "em_observacao". Any other
// result comes back as it is (and is no class); only "ç" is folded, so
// "Em observação" is no class.
QString normStatus(const QString &status);
// Whether a normalised status is one of the four classes.
bool isClasse(const QString &norm);
// 0 loyal, 1 under observation, 2 at risk, 3 inactive, 4 no class.
int rankOf(const QString &norm);
// The class label ("🟢 Fidelizado", ...); for no class the status exactly as
// received, or "-" when it is empty.
QString labelOf(const QString &status);

// The filter's class key; empty for `todos`.
QString classeOf(Filtro filtro);
// The class colour of a filter (the base colour for `todos`).
quint32 corOf(Filtro filtro);
// The class colour of a normalised status, none for no class.
std::optional<quint32> corOfClasse(const QString &norm);
// A card's label: "Base total" (desktop) or "Base" (compact) for `todos`,
// else "Observacao", "Fidelizado", "Em risco", "Inativo".
QString cardLabel(Filtro filtro, bool compact);
// A chip's label: "Todos (12)" with the number of rows received; the classes
// with their summary count and the desktop ("Observacao (") or the list
// sheet's ("Obs. (") prefix.
QString chipLabel(Filtro filtro, qint64 count, bool compact);
// What a tap on a summary card leaves: a class card toggles its filter
// (back to `todos` when it is the current one); the base card sets `todos`.
Filtro cardTap(Filtro current, Filtro card);
// The filters in the order of the chips.
const QList<Filtro> &filtros();

// Readers. The first key present and not null wins.
// An integer as it is, any other number truncated towards zero, anything
// else as text holding a whole number; 0 otherwise.
qint64 readInt(const QJsonValue &value);
// A number as it is; anything else as text read with "." as the decimal
// point ("12,5" does not read); 0 otherwise, and for a number that is not
// finite.
double readReal(const QJsonValue &value);
// None for none; anything else as text read as an ISO-8601 date or
// date-time; none when it does not read.
std::optional<QDateTime> parseDt(const QJsonValue &value);

// The summary counts of the answer's `resumo`.
struct Resumo {
    qint64 totalBase = 0;
    qint64 fieis = 0;
    qint64 emRisco = 0;
    qint64 inativos = 0;
    qint64 emObservacao = 0;

    // The count a card or chip of the filter shows (the base total for
    // `todos`).
    qint64 of(Filtro filtro) const;
    bool operator==(const Resumo &other) const = default;
};
Resumo resumoOf(const QJsonObject &resumo);

// One account as the views read it, built once per load.
struct FidRow {
    QString nome;
    QString nomeKey;  // lower-cased, for the search and the order
    qint64 qtdPedidos = 0;
    double valorTotal = 0;  // reais
    std::optional<QDateTime> dataCadastro;
    std::optional<QDateTime> ultimaMovimentacao;
    QString status;     // as received
    QString statusKey;  // normalised (normStatus)
    int rank = kRankSemClasse;
    QString label;      // labelOf(status)
    // The texts of the table and the list cards.
    QString pedidosText;
    QString totalText;
    QString cadastroText;
    QString ultimoText;
};
FidRow rowOf(const QJsonObject &item);

// An answer read: its summary (an empty one when `resumo` is not an object)
// and the rows of its `lista` (its objects, in order; none when it is not a
// list).
struct Answer {
    Resumo resumo;
    QList<FidRow> rows;
};
Answer answerOf(const QJsonObject &answer);

// The positions of the rows ordered as the views show them: by class rank,
// then by lower-cased name (a tie keeps the order received). Computed once
// per load.
QList<int> sortedOrder(const QList<FidRow> &rows);
// The query as the search uses it: trimmed and lower-cased.
QString queryOf(const QString &searchText);
// Of `order` (sortedOrder), the rows under the filter whose lower-cased name
// contains the query (queryOf; empty matches every name), in that order.
QList<int> filterRows(const QList<FidRow> &rows, const QList<int> &order, Filtro filtro, const QString &query);

// Formats: a count in the pt-BR pattern ("5.000"), money as "R$ 1.234,56",
// a date as "dd/MM/yyyy" of the local time ("-" for none).
QString fmtCount(qint64 value);
QString fmtMoney(double reais);
QString fmtDate(const std::optional<QDateTime> &value);

// The error text of a failed load: "Falha ao carregar: " and the failure's
// text for the user.
QString loadErrorText(const std::exception_ptr &error);

}  // namespace fidelizacao

}  // namespace qv
