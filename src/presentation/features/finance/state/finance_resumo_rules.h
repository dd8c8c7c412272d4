#pragma once

// The rules of the monthly financial summary, free of widgets: the spans a
// month is read and compared over, the texts of the comparison, the
// compositions of expenses and revenues with their shares, and the colours of
// the cards (as "#RRGGBB" names; the view makes them colours).

#include "domain/entities/finance_snapshot.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

struct FinanceResumoTexts {
    static inline const QString erroCarregar = QStringLiteral("Não foi possível carregar o resumo financeiro.");
    static inline const QString logErro = QStringLiteral("FinanceResumo: erro ao carregar: ");
    static inline const QString tentarNovamente = QStringLiteral("Tentar novamente");
    static inline const QString irParaMesAtual = QStringLiteral("Ir para o mês atual");
    static inline const QString selecioneMes = QStringLiteral("Selecione o mês");
    static inline const QString semDados = QStringLiteral("Nenhum dado disponível para o período.");
    static inline const QString semLancamentos = QStringLiteral("Nenhum lançamento neste mês.");
    static inline const QString totalReceitas = QStringLiteral("Total receitas");
    static inline const QString receitaOperacional = QStringLiteral("Receita operacional do mês");
    static inline const QString totalDespesas = QStringLiteral("Total despesas");
    static inline const QString despesasDoMes = QStringLiteral("Despesas do mês");
    static inline const QString resultado = QStringLiteral("Resultado");
    static inline const QString receitasMenosDespesas = QStringLiteral("Receitas \u2212 despesas");
    static inline const QString volumeCompras = QStringLiteral("Volume de compras");
    static inline const QString composicaoDespesas = QStringLiteral("Composição das despesas");
    static inline const QString composicaoReceitas = QStringLiteral("Composição das receitas");
    static inline const QString composicaoMes = QStringLiteral("Composição do mês");
    static inline const QString verComposicao = QStringLiteral("Ver composição");
    static inline const QString itens = QStringLiteral("itens");
    static inline const QString movimentacao = QStringLiteral("Movimentação no período");
    static inline const QString pedidosIntervalo = QStringLiteral("Pedidos no intervalo");
    static inline const QString comprasRegistradas = QStringLiteral("Compras registradas");
    static inline const QString vendasRegistradas = QStringLiteral("Vendas registradas");
    static inline const QString comprasValor = QStringLiteral("Compras (valor)");
    static inline const QString vendasValor = QStringLiteral("Vendas (valor)");
    static inline const QString despesasGerais = QStringLiteral("Despesas gerais");
    static inline const QString vendas = QStringLiteral("Vendas");
};

// Colours of the tab, as "#RRGGBB".
struct FinanceResumoCores {
    static inline const QString receitaDe = QStringLiteral("#4FACFE");
    static inline const QString receitaAte = QStringLiteral("#0066FF");
    static inline const QString despesaDe = QStringLiteral("#F857A6");
    static inline const QString despesaAte = QStringLiteral("#9B36FF");
    static inline const QString positivoDe = QStringLiteral("#43E97B");
    static inline const QString positivoAte = QStringLiteral("#11998E");
    static inline const QString negativoDe = QStringLiteral("#FF5858");
    static inline const QString negativoAte = QStringLiteral("#F857A6");
    // Deep teal to deep blue: its white lines keep at least 4.5:1 everywhere.
    static inline const QString comprasDe = QStringLiteral("#0F766E");
    static inline const QString comprasAte = QStringLiteral("#0369A1");
    static inline const QString subindo = QStringLiteral("#7DDBFF");
    static inline const QString descendo = QStringLiteral("#FFB4A8");
    static inline const QString secaoDespesas = QStringLiteral("#F857A6");
    static inline const QString secaoReceitas = QStringLiteral("#4FACFE");
};

// The spans of a selected month, in local time. For the current month the
// comparison is the month to date against the same number of days of the
// month before (cut at that month's last day); for any other month, the whole
// month against the whole month before.
struct FinanceResumoPeriodos {
    QDateTime inicioMes;               // first day, 00:00:00
    QDateTime fimMes;                  // last day, 23:59:59
    QDateTime inicioMesAnterior;       // first day of the month before, 00:00:00
    QDateTime fimComparativoAtual;     // today 23:59:59, or fimMes
    QDateTime fimComparativoAnterior;  // same day number in the month before, or its last day
    bool ehMesAtual = false;
};

// The first day of the month of `dia`.
QDate financeResumoMes(const QDate &dia);
FinanceResumoPeriodos financeResumoPeriodos(const QDate &mesRef, const QDate &hoje);

// Navigation: the month before (no lower limit); the month after, or none
// when it lies after today's month; whether going forward is allowed.
QDate financeResumoMesAnterior(const QDate &mesRef);
std::optional<QDate> financeResumoProximoMes(const QDate &mesRef, const QDate &hoje);
bool financeResumoPodeAvancar(const QDate &mesRef, const QDate &hoje);
// The first day the month picker offers: 1 January ten years back.
QDate financeResumoPrimeiroDiaEscolha(const QDate &hoje);

// "Março 2025".
QString financeResumoRotuloMes(const QDate &mesRef);
// "Até dia 31, vs mesmo período de fevereiro" for the current month, else
// "Comparado a fevereiro".
QString financeResumoTextoComparacao(const QDate &mesRef, const QDate &hoje);

// "12,5% a mais", "10,0% a menos", "0% (igual)", "sem base anterior",
// "sem variação".
QString financeResumoVariacao(double atual, double anterior);
// "1.250,5 kg a mais comprado", "0 kg de diferença no peso".
QString financeResumoDiferencaPeso(double atual, double anterior);
// "R$ 1.000,00 a menos aplicado", "R$ 0 de diferença aplicado".
QString financeResumoDiferencaValor(double atual, double anterior);
// A quantity in pt-BR with at most three decimals: "1.250,5".
QString financeResumoQuantidade(double valor);
// Amounts of the tab: "R$ 1.234,56".
QString financeResumoDinheiro(double valor);
// The arrow beside a variation rises when the current figure is at least the
// previous one.
inline bool financeResumoSobe(double atual, double anterior) { return atual >= anterior; }
inline QString financeResumoCorTendencia(bool sobe) {
    return sobe ? FinanceResumoCores::subindo : FinanceResumoCores::descendo;
}

// What the purchases of one span came to.
struct FinanceResumoCompras {
    double pesoComprado = 0;
    double valorAplicado = 0;
    bool operator==(const FinanceResumoCompras &other) const = default;
};

// A number of the service read leniently: a number as it is, a text with its
// commas made points (0 when it does not parse), anything else 0.
double financeResumoNumero(const QJsonValue &value);
// The span's figures from the material-quantities answer (totalWeight) and
// the applied-summary answer (total_compras, else total_geral).
FinanceResumoCompras financeResumoCompras(const QJsonObject &quantidades, const QJsonObject &resumo);

// The compositions shown for a snapshot: the breakdowns, or a single line of
// the total when the breakdown is empty and the total is above 0.
FinanceBreakdown financeResumoComposicaoDespesas(const FinanceSnapshot &snapshot);
FinanceBreakdown financeResumoComposicaoReceitas(const FinanceSnapshot &snapshot);

// Whether the month's result is zero or more, in whole centavos.
bool financeResumoResultadoPositivo(double receita, double despesa);
// Revenue minus expenses, rounded to the centavo.
double financeResumoResultado(double receita, double despesa);

// A listed line of a composition: only amounts above 0, largest first.
struct FinanceResumoLinha {
    QString rotulo;
    double valor = 0;
    double fracao = 0;   // 0 to 1, the bar's fill
    QString percentual;  // "37,5%"
};
QList<FinanceResumoLinha> financeResumoLinhas(const FinanceBreakdown &composicao, double totalSecao);

// Subtitles of the sections: "3 compra(s) no período"; "2 sucata · 1 recuperados".
// Empty when there is nothing to say.
QString financeResumoSubtituloDespesas(qint64 compras);
QString financeResumoSubtituloReceitas(qint64 vendasSucata, qint64 vendasRecuperados);

}  // namespace qv
