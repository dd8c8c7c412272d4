/*
 * Gathers the payment figures around a suggestion made from clock records, and lays a finished
 * suggestion out as lines of text. Two scans walk the raw JSON payments, one for the latest
 * payment date and one for the advances inside a period. linhasSugestaoPonto computes no pay: it
 * formats what the suggestion's apuracao and resultado already hold, and the order of its appends
 * is the order shown. No state is kept between calls.
 */
#include "presentation/features/employees/state/employee_payment_suggestion.h"

#include "core/utils/json_values.h"
#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"
#include "domain/entities/pagamento_periodo_range.h"
#include "presentation/features/employees/state/employee_payments_tab_rules.h"

#include <QLocale>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// None when no date can be read under the given keys; both scans below then pass over the payment.
std::optional<QDate> dataDoPagamento(const QJsonObject &pagamento, std::initializer_list<const char *> chaves) {
    return dataIsoNoInicio(jsonTextForm(jsonFirstOf(pagamento, chaves)));
}

QString moeda(double valor) { return brlCurrencyText(valor); }

bool acimaDeUmMinuto(PontoDuracao duracao) { return pontoMinutosInteiros(duracao) >= 1; }

}  // namespace

// A missing salary counts as 0 and is refused like a zero one.
bool podeSugerirPeloPonto(const EmployeePaymentSuggestionInput &input) {
    return input.codigo > 0 && input.salarioBase.value_or(0.0) > 0.0;
}

std::optional<QDate> ultimaDataPagamento(const QList<QJsonObject> &pagamentos) {
    std::optional<QDate> ultima;
    for (const QJsonObject &pagamento : pagamentos) {
        const std::optional<QDate> data = dataDoPagamento(pagamento, {"data_pagamento", "dataPagamento"});
        // The list may come in any order. The first dated payment is taken as it is, and later
        // ones replace it only when newer.
        if (data && (!ultima || *data > *ultima)) {
            ultima = data;
        }
    }
    return ultima;
}

// Both ends are included and compared as local calendar days. The time of day drops out, so an
// advance dated on the last day counts even if fim falls at noon.
double somaAdiantamentosNoPeriodo(const QList<QJsonObject> &pagamentos, const QDateTime &inicio,
                                  const QDateTime &fim) {
    const QDate primeiro = inicio.toLocalTime().date();
    const QDate ultimo = fim.toLocalTime().date();
    // Summed in whole centavos.
    qint64 somaCentavos = 0;
    for (const QJsonObject &pagamento : pagamentos) {
        // Matches part of the upper-cased type, so "Adiantamento salarial" counts as an advance
        // too.
        if (!jsonTextForm(pagamento.value("tipo"_L1)).toUpper().contains("ADIANTAMENTO"_L1)) {
            continue;
        }
        // A plain "data" key is accepted here as well, which ultimaDataPagamento does not look at.
        const std::optional<QDate> data = dataDoPagamento(pagamento, {"data_pagamento", "dataPagamento", "data"});
        if (!data || *data < primeiro || *data > ultimo) {
            continue;
        }
        somaCentavos += paymentsTabCents(pagamento);
    }
    // Divided once, at the end: 1050 and 25 centavos add up to 1075 and give 10.75, with no
    // rounding error gathered per payment.
    return static_cast<double>(somaCentavos) / 100.0;
}

QString diaSugestaoPonto(const QDate &data) {
    // The locale is fixed, so the weekday name does not follow the system's language.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(data, u"ddd dd/MM"_s);
}

QList<SuggestionLine> linhasSugestaoPonto(const EmployeePaymentSuggestion &sugestao) {
    using Estilo = SuggestionLine::Estilo;
    const PontoApuracaoPeriodo &periodo = sugestao.apuracao;
    const PontoPagamentoResultado &resultado = sugestao.resultado;
    QList<SuggestionLine> linhas;
    linhas.append({u"Periodo: "_s + sugestao.periodo.rotuloCurto(u"dd/MM/yyyy"_s)});
    if (sugestao.periodoEmAberto) {
        linhas.append({EmployeePaymentSuggestionTexts::kPeriodoEmAberto, Estilo::discreto});
    }

    // The totals of extras and discounts belong to the day list and are left out with it when
    // there are no day details.
    if (!resultado.detalhesDias.isEmpty()) {
        linhas.append({u"Detalhe por dia:"_s, Estilo::negrito});
        for (const PontoPagamentoDiaDetalhe &dia : resultado.detalhesDias) {
            QString linha = diaSugestaoPonto(dia.data) + u"  "_s + dia.horasTrabalhadasFmt() + u"  "_s +
                            moeda(dia.valor);
            if (dia.valorPersonalizado) {
                linha += u" (personalizado)"_s;
            }
            linhas.append({linha});
        }
        if (resultado.valorExtras > 0) {
            linhas.append({u"Extras: +"_s + moeda(resultado.valorExtras)});
        }
        if (resultado.valorDescontos > 0) {
            linhas.append({u"Descontos: -"_s + moeda(resultado.valorDescontos)});
        }
    }

    // Daily pay is explained by days of presence, with days without a record marked as costing
    // nothing; other pay is explained by worked against expected hours and full absences.
    if (periodo.usaPagamentoDiaria()) {
        linhas.append({u"Dias com presenca: "_s + QString::number(periodo.diasTrabalhados)});
        linhas.append({u"Horas trabalhadas: "_s + periodo.horasTrabalhadasFmt()});
        linhas.append({u"Dias extras (folga): "_s + QString::number(periodo.diasFolgaTrabalhados)});
        linhas.append({u"Horas extras: "_s + periodo.minutosExtraFmt()});
        linhas.append({u"Dias sem registro: "_s + QString::number(periodo.diasSemRegistro) + u" (nao desconta)"_s});
        // A shortfall below one whole minute adds no line here, while the other branch shows its
        // shortfall in every case.
        if (acimaDeUmMinuto(periodo.minutosFalta)) {
            linhas.append({u"Desconto por horas: "_s + periodo.minutosFaltaFmt()});
        }
    } else {
        linhas.append({u"Horas trabalhadas: "_s + periodo.horasTrabalhadasFmt()});
        linhas.append({u"Horas esperadas: "_s + periodo.horasEsperadasFmt()});
        linhas.append({u"Extras: "_s + periodo.minutosExtraFmt()});
        linhas.append({u"Faltas/atrasos: "_s + periodo.minutosFaltaFmt()});
        linhas.append({u"Faltas integrais: "_s + QString::number(periodo.faltas)});
    }

    // The two excesses are added, so late arrival or early leaving alone is enough to bring up the
    // warning.
    if (periodo.minutosAtrasoAcimaTolerancia + periodo.minutosSaidaAntecipadaAcimaTolerancia > 0) {
        linhas.append({u"Acima da tolerancia (advertencia): "_s + periodo.acimaToleranciaFmt(), Estilo::negrito});
        linhas.append({u"Nao afeta o valor sugerido."_s, Estilo::discreto});
    }

    // Gross and advances appear only when something was advanced; otherwise the suggested value
    // closes the list without them.
    if (resultado.valorAdiantamentos > 0) {
        linhas.append({u"Bruto: "_s + moeda(resultado.valorBruto)});
        linhas.append({u"Adiantamentos no periodo: -"_s + moeda(resultado.valorAdiantamentos)});
    }
    linhas.append({u"Valor sugerido: "_s + moeda(resultado.valorSugerido), Estilo::destaque});
    return linhas;
}

}  // namespace qv
