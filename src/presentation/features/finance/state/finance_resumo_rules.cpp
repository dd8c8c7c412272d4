/*
 * Works out the periods, comparison texts and composition lines of a monthly finance summary. The
 * functions keep no figures between calls and receive today's date as an argument, so the caller
 * decides what counts as the current month. Month navigation and periods start from
 * financeResumoMes, which brings a date to the first of its month. The composition functions
 * choose between a snapshot's breakdown and a single total, and financeResumoLinhas turns such a
 * composition into sorted lines with shares. Amounts travel as real numbers, but the result of the
 * month is subtracted in cents.
 */
#include "presentation/features/finance/state/finance_resumo_rules.h"

#include "core/utils/number_text.h"

#include "core/utils/money_cents.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

// Fixed to Brazilian Portuguese so that month names and separators do not follow the system's
// language; built once, on first use.
const QLocale &resumoLocale() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

QDateTime resumoInicioDia(const QDate &dia) { return QDateTime(dia, QTime(0, 0, 0)); }
QDateTime resumoFimDia(const QDate &dia) { return QDateTime(dia, QTime(23, 59, 59)); }

// One decimal with a decimal comma and no grouping: "12,5".
QString resumoUmaDecimal(double valor) { return quantityText(valor, 1); }

qint64 resumoCentavos(double valor) { return moneyCents(valor).value_or(0); }

}  // namespace

QDate financeResumoMes(const QDate &dia) { return QDate(dia.year(), dia.month(), 1); }

FinanceResumoPeriodos financeResumoPeriodos(const QDate &mesRef, const QDate &hoje) {
    const QDate inicio = financeResumoMes(mesRef);
    // Going to the next month and back one day finds the last day whatever the month's length: 1
    // February 2024 gives 1 March, then 29 February.
    const QDate fim = inicio.addMonths(1).addDays(-1);
    const QDate inicioAnterior = inicio.addMonths(-1);
    FinanceResumoPeriodos p;
    p.inicioMes = resumoInicioDia(inicio);
    p.fimMes = resumoFimDia(fim);
    p.inicioMesAnterior = resumoInicioDia(inicioAnterior);
    p.ehMesAtual = inicio.year() == hoje.year() && inicio.month() == hoje.month();
    if (p.ehMesAtual) {
        p.fimComparativoAtual = resumoFimDia(hoje);
        const QDate mesAnteriorHoje = financeResumoMes(hoje).addMonths(-1);
        // The previous month may be shorter: on 31 March 2025 the day becomes 28, so the
        // comparison ends on 28 February. Without the clamp the date would be invalid.
        const int dia = std::clamp(hoje.day(), 1, mesAnteriorHoje.daysInMonth());
        p.fimComparativoAnterior = resumoFimDia(QDate(mesAnteriorHoje.year(), mesAnteriorHoje.month(), dia));
    } else {
        // A month other than the current one is compared whole, against the whole month before it.
        p.fimComparativoAtual = p.fimMes;
        p.fimComparativoAnterior = resumoFimDia(inicio.addDays(-1));
    }
    return p;
}

QDate financeResumoMesAnterior(const QDate &mesRef) { return financeResumoMes(mesRef).addMonths(-1); }

bool financeResumoPodeAvancar(const QDate &mesRef, const QDate &hoje) {
    // The month counts only within the same year, so December 2024 can advance in January 2025
    // although 12 is greater than 1.
    return mesRef.year() < hoje.year() || (mesRef.year() == hoje.year() && mesRef.month() < hoje.month());
}

std::optional<QDate> financeResumoProximoMes(const QDate &mesRef, const QDate &hoje) {
    if (!financeResumoPodeAvancar(mesRef, hoje)) {
        return std::nullopt;
    }
    return financeResumoMes(mesRef).addMonths(1);
}

QDate financeResumoPrimeiroDiaEscolha(const QDate &hoje) { return QDate(hoje.year() - 10, 1, 1); }

QString financeResumoRotuloMes(const QDate &mesRef) {
    QString texto = resumoLocale().toString(mesRef, QStringLiteral("MMMM yyyy"));
    // The locale writes month names in lower case, so "março 2025" becomes "Março 2025"; the test
    // avoids indexing an empty text.
    if (!texto.isEmpty()) {
        texto[0] = texto.at(0).toUpper();
    }
    return texto;
}

QString financeResumoTextoComparacao(const QDate &mesRef, const QDate &hoje) {
    const QString anterior = resumoLocale().toString(financeResumoMesAnterior(mesRef), QStringLiteral("MMMM"));
    if (financeResumoPeriodos(mesRef, hoje).ehMesAtual) {
        return QStringLiteral("Até dia ") + QString::number(hoje.day()) + QStringLiteral(", vs mesmo período de ") +
               anterior;
    }
    return QStringLiteral("Comparado a ") + anterior;
}

QString financeResumoVariacao(double atual, double anterior) {
    if (anterior != 0) {
        const double p = (atual - anterior) / anterior * 100.0;
        // A change under 0.05 percent would round to 0.0 at one decimal, so it reads as equal:
        // 1000 to 1000.4 is 0.04 percent. From 1000 to 1100 is 10 percent more.
        if (p == 0 || std::abs(p) < 0.05) {
            return QStringLiteral("0% (igual)");
        }
        return resumoUmaDecimal(std::abs(p)) + QStringLiteral("% ") +
               (p > 0 ? QStringLiteral("a mais") : QStringLiteral("a menos"));
    }
    // With a previous value of 0 no percentage exists, so the text only tells whether there is
    // something now.
    return atual != 0 ? QStringLiteral("sem base anterior") : QStringLiteral("sem variação");
}

QString financeResumoQuantidade(double valor) {
    // Rounded to thousandths first, so that 0.9999 does not read "1,000".
    const double arredondado = std::round(valor * 1000.0) / 1000.0;
    QString texto = resumoLocale().toString(arredondado, 'f', 3);
    const QChar virgula = resumoLocale().decimalPoint().at(0);
    // Zeros are removed only behind a decimal comma, otherwise 100 would shrink to 1. The grouping
    // stays: 1234.5 is written "1.234,500" and ends as "1.234,5", and 1500 ends as "1.500".
    if (texto.contains(virgula)) {
        while (texto.endsWith(u'0')) {
            texto.chop(1);
        }
        if (texto.endsWith(virgula)) {
            texto.chop(1);
        }
    }
    // A tiny negative such as -0.0001 rounds to negative zero, whose sign could remain in the
    // text.
    if (texto == QStringLiteral("-0")) {
        texto = QStringLiteral("0");
    }
    return texto;
}

QString financeResumoDiferencaPeso(double atual, double anterior) {
    const double d = atual - anterior;
    if (d == 0 || std::abs(d) < 0.0001) {
        return QStringLiteral("0 kg de diferença no peso");
    }
    return financeResumoQuantidade(std::abs(d)) + QStringLiteral(" kg ") +
           (d > 0 ? QStringLiteral("a mais") : QStringLiteral("a menos")) + QStringLiteral(" comprado");
}

QString financeResumoDinheiro(double valor) { return brlCurrencyText(valor); }

QString financeResumoDiferencaValor(double atual, double anterior) {
    const double d = atual - anterior;
    // The limit sits just under one cent because binary subtraction can fall short: 10.00 - 9.99
    // gives slightly less than 0.01 and must still count as a difference.
    if (d == 0 || std::abs(d) < 0.009) {
        return QStringLiteral("R$ 0 de diferença aplicado");
    }
    return financeResumoDinheiro(std::abs(d)) + u' ' +
           (d > 0 ? QStringLiteral("a mais") : QStringLiteral("a menos")) + QStringLiteral(" aplicado");
}

double financeResumoNumero(const QJsonValue &value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    return tryParseServiceDecimal(value).value_or(0);
}

FinanceResumoCompras financeResumoCompras(const QJsonObject &quantidades, const QJsonObject &resumo) {
    FinanceResumoCompras compras;
    compras.pesoComprado = financeResumoNumero(quantidades.value(QLatin1String("totalWeight")));
    const QJsonValue totalCompras = resumo.value(QLatin1String("total_compras"));
    // Only an absent or null purchases total falls back to the general one; a total of 0 is kept,
    // and a text that does not read gives 0 without trying the other key.
    compras.valorAplicado = financeResumoNumero(totalCompras.isUndefined() || totalCompras.isNull()
                                                    ? resumo.value(QLatin1String("total_geral"))
                                                    : totalCompras);
    return compras;
}

FinanceBreakdown financeResumoComposicaoDespesas(const FinanceSnapshot &snapshot) {
    FinanceBreakdown composicao = snapshot.expenseBreakdown;
    // The single general entry is added only when there is no breakdown at all, so it never counts
    // the same expenses twice.
    if (composicao.isEmpty() && snapshot.totalExpenses > 0) {
        composicao.append({FinanceResumoTexts::despesasGerais, snapshot.totalExpenses});
    }
    return composicao;
}

FinanceBreakdown financeResumoComposicaoReceitas(const FinanceSnapshot &snapshot) {
    if (!snapshot.revenueBreakdown.isEmpty()) {
        return snapshot.revenueBreakdown;
    }
    if (snapshot.totalRevenue > 0) {
        return {{FinanceResumoTexts::vendas, snapshot.totalRevenue}};
    }
    return {};
}

bool financeResumoResultadoPositivo(double receita, double despesa) {
    // Each side becomes cents before subtracting, so rounding residue cannot turn a break-even
    // month negative: revenue 0.30 against expenses 0.1 + 0.2 gives exactly 0, which counts as
    // positive.
    return resumoCentavos(receita) - resumoCentavos(despesa) >= 0;
}

double financeResumoResultado(double receita, double despesa) {
    // The same subtraction in cents as financeResumoResultadoPositivo, so the amount and its sign
    // agree.
    return static_cast<double>(resumoCentavos(receita) - resumoCentavos(despesa)) / 100.0;
}

QList<FinanceResumoLinha> financeResumoLinhas(const FinanceBreakdown &composicao, double totalSecao) {
    QList<FinanceResumoLinha> linhas;
    for (const auto &[rotulo, valor] : composicao) {
        // Written as a negation so that a value that is not a number is dropped too, along with
        // zero and negatives; such a value would break the ordering of the sort below.
        if (!(valor > 0)) {
            continue;
        }
        // Without a positive section total each line is measured against itself and reads as full.
        // A value of 50 in a total of 200 gives 0.25; 300 in 200 is held at 1, and the text
        // follows the held fraction.
        const double base = totalSecao > 0 ? totalSecao : valor;
        const double fracao = base > 0 ? std::clamp(valor / base, 0.0, 1.0) : 0.0;
        linhas.append({rotulo, valor, fracao, quantityText(fracao * 100.0, 1) + u'%'});
    }
    // Stable, so equal amounts keep the service's order.
    std::stable_sort(linhas.begin(), linhas.end(),
                     [](const FinanceResumoLinha &a, const FinanceResumoLinha &b) { return a.valor > b.valor; });
    return linhas;
}

QString financeResumoSubtituloDespesas(qint64 compras) {
    return compras >= 1 ? QString::number(compras) + QStringLiteral(" compra(s) no período") : QString();
}

QString financeResumoSubtituloReceitas(qint64 vendasSucata, qint64 vendasRecuperados) {
    QStringList partes;
    if (vendasSucata > 0) {
        partes.append(QString::number(vendasSucata) + QStringLiteral(" sucata"));
    }
    if (vendasRecuperados > 0) {
        partes.append(QString::number(vendasRecuperados) + QStringLiteral(" recuperados"));
    }
    // With no sales of either kind the list is empty and so is the text.
    return partes.join(QStringLiteral(" · "));
}

}  // namespace qv
