#pragma once

// The rules of the expenses tab: the period of calendar days and its presets,
// the dates as the service and the operator read them, the period total, and
// what a row and the details of an expense record show. The records are read
// leniently, as the service sends them; nothing here fails.
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

struct SuppliesDespesasTexts {
    static inline const QString titulo = QStringLiteral("Despesas Operacionais");
    static inline const QString novaDespesa = QStringLiteral("Nova Despesa");
    static inline const QString totalNoPeriodo = QStringLiteral("Total no período");
    static inline const QString despesasSufixo = QStringLiteral(" despesa(s)");
    static inline const QString hoje = QStringLiteral("Hoje");
    static inline const QString semana = QStringLiteral("Semana");
    static inline const QString mes = QStringLiteral("Mês");
    static inline const QString inicio = QStringLiteral("Início: ");
    static inline const QString fim = QStringLiteral("Fim: ");
    static inline const QString atualizar = QStringLiteral("Atualizar");
    static inline const QString filtrosPeriodo = QStringLiteral("Filtros de período");
    static inline const QString periodoPrefixo = QStringLiteral("Período · ");
    static inline const QString ate = QStringLiteral(" até ");
    static inline const QString vazio = QStringLiteral("Nenhuma despesa no período");
    static inline const QString falhaLeitura = QStringLiteral("Não foi possível carregar. Tente novamente.");
    static inline const QString tentarNovamente = QStringLiteral("Tentar novamente");
    static inline const QString despesaCriada = QStringLiteral("Despesa criada");
    static inline const QString fechar = QStringLiteral("Fechar");
    static inline const QString despesaNumero = QStringLiteral("Despesa #");
    static inline const QString recorrente = QStringLiteral("Recorrente");
};

// A period of whole days, both ends included.
struct SuppliesDespesasPeriodo {
    QDate inicio;
    QDate fim;
    bool operator==(const SuppliesDespesasPeriodo &other) const = default;
};

enum class SuppliesDespesasPreset { hoje, semana, mes };

// From the first day of today's month to today.
SuppliesDespesasPeriodo periodoInicialDespesas(const QDateTime &agora);
// "Hoje": today alone; "Semana": from the day six times 24 hours before now to
// today (seven days); "Mês": from the first of the month to today.
SuppliesDespesasPeriodo periodoPresetDespesas(SuppliesDespesasPreset preset, const QDateTime &agora);
// A start picked after the end takes the end with it; an end picked before
// the start takes the start with it.
SuppliesDespesasPeriodo periodoComInicio(SuppliesDespesasPeriodo periodo, const QDate &inicio);
SuppliesDespesasPeriodo periodoComFim(SuppliesDespesasPeriodo periodo, const QDate &fim);

// The first and last days the calendar offers: 1 January 2016 and 366 days
// after now.
QDate primeiroDiaCalendarioDespesas();
QDate ultimoDiaCalendarioDespesas(const QDateTime &agora);

// yyyy-MM-dd, as the service reads date_from and date_to.
QString isoDateDespesas(const QDate &dia);
// dd/MM/ and the year as a plain number.
QString dataExibicaoDespesas(const QDate &dia);
// The start date, " até ", the end date.
QString rotuloPeriodoDespesas(const SuppliesDespesasPeriodo &periodo);

// `valor_total` when it is a JSON number, as centavos; none for a text, null
// or anything else.
std::optional<qint64> valorTotalDespesaCentavos(const QJsonObject &despesa);
// The sum of the numeric `valor_total` values, in centavos (the others add
// nothing; every record still counts in the period's count).
qint64 totalDespesasPeriodoCentavos(const QList<QJsonObject> &despesas);

// The day of the month of a recurring expense: an integer `dia_recorrencia`
// (`diaRecorrencia` when missing) as it is; its text when it reads as 1 to 31;
// else the digits after "recorrente" in `observacao` ("Recorrente todo dia 5",
// "recorrente: 12"); none without them.
std::optional<int> diaRecorrenciaDespesa(const QJsonObject &despesa);

// The title of an expense: the note before " • Recorrente" and before the
// first " • " when the expense is recurring and that is not empty; else the
// first item's name, else that note, else "Despesa #" and the id.
QString nomeExibicaoDespesa(const QJsonObject &despesa, const QString &primeiroItemNome);

// The category's name: the first item line's category when not blank; else
// the trimmed `nome` of the first category whose id is the expense's
// `categoria_id` (none when that name is empty); none otherwise.
std::optional<QString> categoriaNomeDespesa(const QJsonObject &despesa, const QList<QJsonObject> &categorias,
                                            const std::optional<QString> &primeiroItemCategoria);

// One item line of an expense as its details show it.
struct DespesaItemLinha {
    QString descricao;  // "categoria — item — variação", the empty parts left out
    QString valores;    // "Qtd: 2 • Unit.: R$ 5,00 • Subtotal: R$ 10,00"
};

// What a row and the details of an expense show.
struct DespesaExibicao {
    QString titulo;
    QString subtitulo;  // empty: no second line
    qint64 valorCentavos = 0;
    QString valorTexto;  // formatSuppliesMoeda of the value
    QString icone;       // a Material icon name (despesaIconePorCodigo)
    bool recorrente = false;
    std::optional<int> diaRecorrencia;
    QString categoria;
    QString subtipo;
    QString fornecedor;
    QString data;  // `data_despesa` as it came
    QString tituloDetalhes;
    // The lines above the divider of the details, "Total: " last.
    QStringList linhasDetalhes;
    QList<DespesaItemLinha> itens;
};

DespesaExibicao exibicaoDespesa(const QJsonObject &despesa, const QList<QJsonObject> &categorias);

}  // namespace qv
