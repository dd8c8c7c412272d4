/*
 * Formats weights, money and times for the weighing screen and builds its header values and
 * timeline from the ticket's JSON. Small helpers first absorb missing, null or unreadable fields,
 * so the entry builders can work on incomplete records. Each timeline section maps one of the
 * ticket's lists through its own entry builder. The header instead combines typed text, the ticket
 * and the live weight, with a dash or the current time where a value is lacking. Two further
 * functions round scale readings and compare them in hundredths.
 */
#include "presentation/features/pesagem/state/pesagem_veicular_format.h"

#include "core/utils/money_cents.h"

#include "core/utils/api_date_time.h"
#include "domain/entities/pesagem_camera_operacional.h"
#include "presentation/features/pesagem/state/pesagem_veicular_state.h"

#include <QLocale>

#include <cmath>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Fixed here so that the machine's regional settings cannot change the decimal comma or the
// thousands dot.
QLocale pesagemLocale() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }

const QString kPesagemTraco = u"—"_s;

// Only a missing or null field counts as absent; zero and empty text count as present.
bool pesagemAusente(const QJsonObject &map, const QString &key) {
    const QJsonValue value = map.value(key);
    return value.isUndefined() || value.isNull();
}

QString pesagemTexto(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isUndefined() || value.isNull()) {
        return {};
    }
    // Numbers and booleans become their text; an object or array gives empty text.
    return value.toVariant().toString();
}

// The first key present and not null, as text; fallback when none is.
QString pesagemPrimeiro(const QJsonObject &map, std::initializer_list<QString> keys, const QString &fallback) {
    // The order of the keys is their priority. An empty string under an earlier key still wins
    // over a filled later one.
    for (const QString &key : keys) {
        if (!pesagemAusente(map, key)) {
            return pesagemTexto(map.value(key));
        }
    }
    return fallback;
}

std::optional<QDateTime> pesagemData(const QJsonValue &value) {
    // A date that cannot be parsed costs the entry its time, not the whole timeline or header.
    try {
        return parseApiDateTime(value);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

PesagemTimelineEntrada pesagemEntradaDescarga(const QJsonObject &d) {
    PesagemTimelineEntrada e;
    e.icone = PesagemTimelineEntrada::Icone::caixa;
    e.titulo = pesagemPrimeiro(d, {u"descricao_material"_s, u"classificacao"_s}, u"Descarga"_s);
    // A net weight of 0 is shown as 0; the unloaded weight steps in only when the net one is
    // missing or null.
    const QJsonValue peso = pesagemAusente(d, u"peso_liquido"_s) ? d.value(u"peso_descarregado"_s)
                                                                  : d.value(u"peso_liquido"_s);
    // The weight is shown even when zero, while a total that is not above zero becomes a dash.
    e.detalhe = pesagemFormatarKg(PesagemTicketOperacional::asDouble(peso)) + u" • "_s +
                pesagemFormatarMoeda(PesagemTicketOperacional::asDouble(d.value(u"valor_total"_s)));
    e.criadoEm = pesagemData(d.value(u"criado_em"_s));
    return e;
}

PesagemTimelineEntrada pesagemEntradaEvento(const QJsonObject &ev) {
    PesagemTimelineEntrada e;
    e.icone = PesagemTimelineEntrada::Icone::historico;
    e.titulo = pesagemPrimeiro(ev, {u"tipo_evento"_s}, u"Evento"_s);
    e.detalhe = pesagemPrimeiro(ev, {u"descricao"_s}, QString());
    e.criadoEm = pesagemData(ev.value(u"criado_em"_s));
    return e;
}

PesagemTimelineEntrada pesagemEntradaMidia(const QJsonObject &m) {
    PesagemTimelineEntrada e;
    e.icone = PesagemTimelineEntrada::Icone::camera;
    e.titulo = pesagemPrimeiro(m, {u"etapa_operacao"_s, u"tipo_camera"_s}, u"Midia"_s);
    e.detalhe = pesagemPrimeiro(m, {u"nome_arquivo"_s, u"caminho_arquivo"_s}, QString());
    e.criadoEm = pesagemData(m.value(u"criado_em"_s));
    return e;
}

}  // namespace

QString pesagemFormatarKg(double kg) {
    QString text = pesagemLocale().toString(kg, 'f', 2);
    const QChar decimal = pesagemLocale().decimalPoint().at(0);
    // Trimming stops at the decimal sign, so zeros of the whole part survive: "1.500,00" becomes
    // "1.500" and "1.500,50" becomes "1.500,5".
    if (text.contains(decimal)) {
        while (text.endsWith(u'0')) {
            text.chop(1);
        }
        if (text.endsWith(decimal)) {
            text.chop(1);
        }
    }
    // A tiny negative such as -0.001 rounds to zero but can keep its sign.
    if (text == u"-0"_s) {
        text = u"0"_s;
    }
    return text + u" kg"_s;
}

// Keeps both decimals, unlike pesagemFormatarKg, so the text does not change length as trailing
// zeros come and go.
QString pesagemFormatarKgAoVivo(double kg) { return pesagemLocale().toString(kg, 'f', 2) + u" kg"_s; }

QString pesagemFormatarMoeda(double valor) {
    // The negated test also sends a value that is not a number to the dash.
    if (!(valor > 0)) {
        return kPesagemTraco;
    }
    return brlCurrencyText(valor);
}

QString pesagemFormatarKgOuTraco(double kg) { return kg > 0 ? pesagemFormatarKg(kg) : kPesagemTraco; }

double pesagemArredondarLeitura(double kg) { return QString::number(kg, 'f', 2).toDouble(); }

bool pesagemLeituraMudaPeso(double pesoAoVivo, double leitura) {
    // Both sides become whole hundredths before the comparison, so binary fractions cannot tip it.
    // From 100.00, a reading of 100.01 differs by 1 and is ignored; 100.02 differs by 2 and
    // counts.
    return std::llabs(std::llround(leitura * 100.0) - std::llround(pesoAoVivo * 100.0)) >= 2;
}

PesagemCabecalhoValores pesagemCabecalhoValores(const PesagemVeicularState &state,
                                                const PesagemIdentificacaoTextos &textos, const QDateTime &agora) {
    PesagemCabecalhoValores v;
    const PesagemTicketOperacional *ticket = state.ticket ? &*state.ticket : nullptr;
    v.ticket = ticket ? ticket->codigoTicket() : kPesagemTraco;
    v.status = pesagemStatusLabel(ticket);
    const QString placa = textos.placaVeiculo.trimmed();
    // Without a ticket a typed plate is not shown in the header. With one, typed text takes
    // precedence over the ticket's plate; the driver below follows the same rule.
    if (!ticket) {
        v.placa = kPesagemTraco;
    } else {
        v.placa = placa.isEmpty() ? ticket->placaVeiculo() : placa.toUpper();
    }
    const QString cliente = textos.cliente.trimmed();
    // The client comes from the typed text alone, so it shows even before a ticket exists.
    v.cliente = cliente.isEmpty() ? kPesagemTraco : cliente;
    const QString motorista = textos.motorista.trimmed();
    if (!ticket) {
        v.motorista = kPesagemTraco;
    } else {
        v.motorista = motorista.isEmpty() ? ticket->motoristaNome() : motorista;
    }
    v.pesoBalanca = pesagemFormatarKgAoVivo(state.pesoAoVivo);
    std::optional<QDateTime> data;
    if (ticket) {
        const QJsonObject &t = ticket->ticket;
        // The entry date is used only when the creation date is missing or null. A creation date
        // that is present but unreadable leads to the current time instead.
        data = pesagemData(pesagemAusente(t, u"criado_em"_s) ? t.value(u"data_entrada"_s) : t.value(u"criado_em"_s));
    }
    v.dataHora = (data ? *data : agora).toString(u"dd/MM/yyyy HH:mm"_s);
    return v;
}

QList<PesagemTimelineSecao> pesagemTimelineSecoes(const PesagemTicketOperacional &ticket) {
    QList<PesagemTimelineSecao> secoes;
    // An empty list adds no section, so a ticket with no records gives an empty result. Sections
    // keep this fixed order, and entries keep the order of their list.
    if (!ticket.descargas.isEmpty()) {
        PesagemTimelineSecao s{u"Descargas"_s, {}};
        for (const QJsonObject &d : ticket.descargas) {
            s.entradas.append(pesagemEntradaDescarga(d));
        }
        secoes.append(std::move(s));
    }
    if (!ticket.eventos.isEmpty()) {
        PesagemTimelineSecao s{u"Eventos"_s, {}};
        for (const QJsonObject &ev : ticket.eventos) {
            s.entradas.append(pesagemEntradaEvento(ev));
        }
        secoes.append(std::move(s));
    }
    if (!ticket.midias.isEmpty()) {
        PesagemTimelineSecao s{u"Midias"_s, {}};
        // Takes the first items of the list up to the limit; mid() returns a shorter list whole.
        for (const QJsonObject &m : ticket.midias.mid(0, kPesagemTimelineMaxMidias)) {
            s.entradas.append(pesagemEntradaMidia(m));
        }
        secoes.append(std::move(s));
    }
    return secoes;
}

QString pesagemFormatarHoraTimeline(const QDateTime &when) { return when.toString(u"HH:mm:ss"_s); }

}  // namespace qv
