#pragma once

// What the client gains tab of the orders screen reads, works out and writes,
// as values: the periods and groupings it asks for, the readers of the
// service's answer, the accounts with their keys lower-cased once per load,
// the search and sort of the account list, the chart's period labels and the
// tab's texts. No widget: the tab, its cards, its chart and its account list
// read these.

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

namespace qv {

struct OrdersClientGainsTexts {
    static inline const QString kTitle = QStringLiteral("Ganhos de Clientes");
    static inline const QString kCompactTitle = QStringLiteral("Ganhos");
    static inline const QString kAtualizar = QStringLiteral("Atualizar");
    static inline const QString kFalhaPrefixo = QStringLiteral("Falha ao carregar: ");
    static inline const QString kSemValor = QStringLiteral("-");

    // Period chips (desktop) and the compact menu.
    static inline const QString kHoje = QStringLiteral("Hoje");
    static inline const QString kEstaSemana = QStringLiteral("Esta Semana");
    static inline const QString kEsteMes = QStringLiteral("Este Mes");
    static inline const QString kUltimos90 = QStringLiteral("Ultimos 90 dias");
    static inline const QString kPeriodo = QStringLiteral("Periodo");
    static inline const QString kMenuEstaSemana = QStringLiteral("Esta semana");
    static inline const QString kMenuEsteMes = QStringLiteral("Este mes");
    static inline const QString kMenuPersonalizado = QStringLiteral("Periodo personalizado…");
    static inline const QString kCurtoSemana = QStringLiteral("Semana");
    static inline const QString kCurtoMes = QStringLiteral("Mes");
    static inline const QString kCurto90 = QStringLiteral("90 dias");
    // Grouping chips (desktop) and the compact segments.
    static inline const QString kPorDia = QStringLiteral("Por Dia");
    static inline const QString kPorSemana = QStringLiteral("Por Semana");
    static inline const QString kPorMes = QStringLiteral("Por Mes");
    static inline const QString kDia = QStringLiteral("Dia");
    static inline const QString kSemana = QStringLiteral("Semana");
    static inline const QString kMes = QStringLiteral("Mes");

    // The range picker.
    static inline const QString kPickerHelp = QStringLiteral("Selecione o periodo");
    static inline const QString kPickerCancel = QStringLiteral("Cancelar");
    static inline const QString kPickerApply = QStringLiteral("Aplicar");

    // The inner tabs of the desktop layout.
    static inline const QString kGrafico = QStringLiteral("Grafico");
    static inline const QString kLista = QStringLiteral("Lista");

    // The chart pane.
    static inline const QString kChartTitle = QStringLiteral("Contas PIX convertidas por periodo (1o pedido)");
    static inline const QString kChartTitleCompact = QStringLiteral("Contas PIX convertidas");
    static inline const QString kChartSubtitle =
        QStringLiteral("Cadastros de conta PIX no periodo que ja tiveram pedido vinculado.");
    static inline const QString kChartSubtitleCompact = QStringLiteral("Cadastros PIX do periodo com pedido vinculado.");
    static inline const QString kChartEmpty = QStringLiteral("Sem dados no periodo.");
    static inline const QString kTooltipGains = QStringLiteral("\nCadastros novos: ");
    static inline const QString kSemanaDe = QStringLiteral("Semana de ");

    // The account list.
    static inline const QString kPesquisar = QStringLiteral("Pesquisar conta PIX");
    static inline const QString kBuscar = QStringLiteral("Buscar");
    static inline const QString kVazio = QStringLiteral("Nenhuma conta neste filtro.");
    static inline const QString kVerContas = QStringLiteral("Ver contas PIX");
    static inline const QString kContaSingular = QStringLiteral("conta");
    static inline const QString kContaPlural = QStringLiteral("contas");
    static inline const QString kContasPix = QStringLiteral("Contas PIX");
    static inline const QString kMiniPedidos = QStringLiteral("Pedidos");
    static inline const QString kMiniTotal = QStringLiteral("Total");
    static inline const QString kMiniCadastro = QStringLiteral("Cadastro");
    static inline const QString kMiniUltimo = QStringLiteral("Ultimo");
};

namespace gains {

// The period filter, in the order of the chips.
enum class PeriodFilter { today, week, month, last90, custom };
// The grouping of the chart, in the order of the chips.
enum class GroupMode { day, week, month };

// "day", "week", "month": what the request sends as group_by.
QString groupModeKey(GroupMode mode);
const QList<PeriodFilter> &periodFilters();
const QList<GroupMode> &groupModes();

// The first and last instants a period covers.
struct Range {
    QDateTime start;
    QDateTime end;
    bool operator==(const Range &other) const = default;
};
// The period of `filter` with `now` as the local date and time: ends today at
// 23:59:59.999 but for `month` (the month's last day) and `custom` (the day of
// `customEnd`, or today). `week` starts on this week's Monday, `last90` 89
// days before today, `custom` at `customStart` (or the month's first day).
Range resolveRange(PeriodFilter filter, const QDateTime &now, const std::optional<QDateTime> &customStart = {},
                   const std::optional<QDateTime> &customEnd = {});

// Chip and field labels: the desktop chips ("Hoje", "Esta Semana", "Este Mes",
// "Ultimos 90 dias"; the calendar chip "Periodo", or both custom days
// "dd/MM/yyyy - dd/MM/yyyy"); the compact field's short label ("Hoje",
// "Semana", "Mes", "90 dias"; custom as "Periodo" or "dd/MM/yyyy-dd/MM/yyyy").
QString periodChipLabel(PeriodFilter filter, const std::optional<QDateTime> &customStart,
                        const std::optional<QDateTime> &customEnd);
QString periodShortLabel(PeriodFilter filter, const std::optional<QDateTime> &customStart,
                         const std::optional<QDateTime> &customEnd);
QString groupChipLabel(GroupMode mode);     // "Por Dia", …
QString groupSegmentLabel(GroupMode mode);  // "Dia", …

// Readers of answer values.
// A whole number as it is; another number truncated towards zero; anything
// else as text holding a whole number; 0 otherwise (also when absent).
qint64 asInt(const QJsonValue &value);
// A number as it is; anything else as text read as a real ("12.5"); 0
// otherwise, and for a number that is not finite.
double asDouble(const QJsonValue &value);
// None when absent or blank; else the trimmed text as an ISO 8601 date or
// date-time; none when it does not read.
std::optional<QDateTime> parseDate(const QJsonValue &value);

// The figures of the answer's `resumo`, each from its camel-case key or, when
// that is absent or null, its snake-case one.
struct Summary {
    qint64 newRegistrations = 0;
    qint64 recurringClients = 0;
    double conversionRate = 0;  // percent
    double retention30 = 0;
    double retention60 = 0;
    double retention90 = 0;
    bool operator==(const Summary &other) const = default;
};
Summary summaryOf(const QJsonObject &resumo);

struct ChartPoint {
    QString period;  // the service's period key
    qint64 gains = 0;
    bool operator==(const ChartPoint &other) const = default;
};

// One account, with what the list searches, sorts and shows worked out once
// per load.
struct ClientRow {
    QString name;
    QString nameKey;  // lower-cased
    std::optional<QDateTime> registeredAt;
    std::optional<QDateTime> firstOrderAt;
    qint64 orderCount = 0;
    double totalValue = 0;  // reais
    std::optional<QDateTime> lastMovementAt;
    // The texts of the table and the cards.
    QString registeredText;      // dd/MM/yyyy
    QString firstOrderText;      // dd/MM/yyyy HH:mm
    QString orderCountText;
    QString totalText;
    QString lastMovementText;    // dd/MM/yyyy HH:mm
    QString lastMovementDayText; // dd/MM/yyyy
};
ClientRow rowOf(const QJsonObject &item);

// An answer read: `resumo` when it is an object, the objects of `serie` and
// `lista` when they are lists (other items skipped), in order.
struct Answer {
    Summary summary;
    QList<ChartPoint> points;
    QList<ClientRow> rows;
};
Answer answerOf(const QJsonObject &answer);

// ---- The account list: search and sort ----

// The columns' sort keys, in column order.
inline const QString kSortNome = QStringLiteral("nome");
inline const QString kSortCadastro = QStringLiteral("cadastro");
inline const QString kSortPrimeiro = QStringLiteral("primeiro");
inline const QString kSortQtd = QStringLiteral("qtd");
inline const QString kSortValor = QStringLiteral("valor");
inline const QString kSortUltima = QStringLiteral("ultima");

struct Column {
    QString title;
    QString key;
    int weight;  // share of the table's width
};
// "Nome", "Data cadastro", "Primeiro pedido", "Qtd pedidos", "Valor total",
// "Ultimo pedido" with their keys, 3:2:2:1:2:2.
const QList<Column> &columns();

struct Sort {
    std::optional<QString> key;  // none: by lower-cased name
    bool ascending = true;
    bool operator==(const Sort &other) const = default;
};
// A header click: the same key reverses the direction, another starts
// ascending.
Sort toggleSort(const Sort &current, const QString &key);

// Absent equals absent and comes before any date; dates by instant.
// Negative, zero or positive.
int compareDate(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b);

// The query as the search uses it: trimmed and lower-cased.
QString queryOf(const QString &searchText);
// The positions of the rows the list shows, in order: those whose
// lower-cased name contains the query (all for an empty one), sorted by the
// sort (ties keep the order received; an unknown key leaves the order as
// received).
QList<int> visibleOrder(const QList<ClientRow> &rows, const QString &query, const Sort &sort);

// ---- Texts of the chart ----

// The Monday of ISO week `week` of `year`; none when the year has no such
// week.
std::optional<QDate> dateFromIsoWeek(int year, int week);
// The first character in upper case, the rest as it is.
QString capitalize(const QString &text);
// The chart's label of a period key under the grouping: a day as
// "Segunda-feira, 04/03/2024", a month "2024-03" as "Março de 2024", a week
// "2024-1" as "Semana de 01/01/2024"; otherwise the long date when the key
// reads as a date, else the key trimmed ("-" when empty).
QString formatPeriodLabel(const QString &period, GroupMode mode);
// The formatted period, "\nCadastros novos: " and the gains.
QString chartTooltip(const QString &period, qint64 gains, GroupMode mode);

// ---- Formats (pt-BR) ----
QString fmtCount(qint64 value);      // "5.000"
QString fmtPercent(double value);    // "12,5%"
QString fmtMoney(double reais);      // "R$ 1.234,56"
QString fmtDate(const std::optional<QDateTime> &value);      // "dd/MM/yyyy", "-" for none
QString fmtDateTime(const std::optional<QDateTime> &value);  // "dd/MM/yyyy HH:mm", "-" for none

// "Falha ao carregar: " and the failure's text for the user.
QString loadErrorText(const std::exception_ptr &error);

}  // namespace gains

}  // namespace qv
