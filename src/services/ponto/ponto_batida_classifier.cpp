/*
 * Gives each punch a type from its rank in time order and derives the day's worked time from those
 * types. classificarBatidas does the typing for a single day; resumoDia calls it and adds up the
 * pairs, while mapaPorRegistroId first splits a mixed record list into employee days and calls it
 * on each. Nothing is kept between calls.
 */
#include "services/ponto/ponto_batida_classifier.h"

#include "domain/entities/ponto_registro.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "services/ponto/ponto_data_hora.h"
#include "services/ponto/ponto_horas_calculator.h"

#include <algorithm>
#include <array>
#include <optional>

namespace qv {

namespace {

// The order is the rule itself: the element at index i is the type of the punch ranked i in the
// day.
const std::array<TipoBatidaPonto, 4> kSequenciaComIntervalo{
    TipoBatidaPonto::entrada,
    TipoBatidaPonto::saidaIntervalo,
    TipoBatidaPonto::voltaIntervalo,
    TipoBatidaPonto::saida,
};
const std::array<TipoBatidaPonto, 2> kSequenciaSemIntervalo{
    TipoBatidaPonto::entrada,
    TipoBatidaPonto::saida,
};

// Sorting a group loses the link to the source record, so the index travels with the time and
// leads back to the record's id.
struct RegistroDatado {
    qsizetype indice = 0;  // position in the caller's list
    QDateTime dataHora;
};

// Signed: negative when `ate` comes before `de`.
PontoDuracao duracaoEntreBatidas(const QDateTime &de, const QDateTime &ate) {
    return std::chrono::milliseconds(de.msecsTo(ate));
}

}  // namespace

QList<BatidaClassificada> PontoBatidaClassifier::classificarBatidas(const QList<QDateTime> &batidas,
                                                                    const PontoJornadaConfig &jornada) {
    QList<BatidaClassificada> classificadas;
    if (batidas.isEmpty()) {
        return classificadas;
    }
    QList<QDateTime> ordenadas = batidas;
    // Equal times are not merged: two punches at 08:00 take two positions and so two types.
    std::stable_sort(ordenadas.begin(), ordenadas.end());
    // The two arrays differ in type because of their sizes, so the loop works on a plain pointer
    // and `tamanho` is its only bound.
    const TipoBatidaPonto *sequencia =
        jornada.usaIntervalo ? kSequenciaComIntervalo.data() : kSequenciaSemIntervalo.data();
    const qsizetype tamanho = jornada.usaIntervalo ? qsizetype(kSequenciaComIntervalo.size())
                                                   : qsizetype(kSequenciaSemIntervalo.size());
    classificadas.reserve(ordenadas.size());
    // With an interval, five punches give the four types in order and then one extra. Two punches
    // give entrada and saidaIntervalo, so such a day has no saida yet.
    for (qsizetype i = 0; i < ordenadas.size(); ++i) {
        classificadas.append(BatidaClassificada{
            .dataHora = ordenadas.at(i),
            .tipo = i < tamanho ? sequencia[i] : TipoBatidaPonto::extra,
        });
    }
    return classificadas;
}

PontoDiaResumo PontoBatidaClassifier::resumoDia(const QList<QDateTime> &batidas, const PontoJornadaConfig &jornada) {
    PontoDiaResumo resumo;
    resumo.batidas = classificarBatidas(batidas, jornada);
    if (resumo.batidas.isEmpty()) {
        return resumo;
    }
    // Indexed by the enum's numeric value, so the four types other than extra must keep values 0
    // to 3. Adding or reordering types means revisiting this array.
    std::array<std::optional<QDateTime>, 4> primeira;  // by type, extras left out
    for (const BatidaClassificada &b : resumo.batidas) {
        const auto tipo = static_cast<std::size_t>(b.tipo);
        // The test for extra comes first so that its value is not used as an index.
        if (b.tipo != TipoBatidaPonto::extra && !primeira[tipo]) {
            primeira[tipo] = b.dataHora;
        }
    }
    const auto &entrada = primeira[static_cast<std::size_t>(TipoBatidaPonto::entrada)];
    const auto &saidaIntervalo = primeira[static_cast<std::size_t>(TipoBatidaPonto::saidaIntervalo)];
    const auto &voltaIntervalo = primeira[static_cast<std::size_t>(TipoBatidaPonto::voltaIntervalo)];
    const auto &saida = primeira[static_cast<std::size_t>(TipoBatidaPonto::saida)];

    // 08:00, 12:00, 13:00 and 17:00 give 4 h + 4 h = 8 h. A fifth punch at 18:00 is an extra and
    // adds nothing.
    if (jornada.usaIntervalo && entrada && saidaIntervalo && voltaIntervalo && saida) {
        resumo.horasTrabalhadas = duracaoEntreBatidas(*entrada, *saidaIntervalo) + duracaoEntreBatidas(*voltaIntervalo, *saida);
        resumo.incompleto = false;
    } else if (entrada && saida) {
        // Reached by days without an interval: with one, a saida needs four punches and the branch
        // above takes them. 08:00 and 17:00 give 9 h.
        resumo.horasTrabalhadas = duracaoEntreBatidas(*entrada, *saida);
        resumo.incompleto = false;
    } else {
        // An open day: count what pairs there are.
        const PontoHorasResumo horas = PontoHorasCalculator::calcular(batidas);
        resumo.horasTrabalhadas = horas.total;
        // A single punch counts as open whatever the calculator reports; with two or more, its
        // odd-day flag decides.
        resumo.incompleto = horas.temDiaImpar || batidas.size() < 2;
    }
    if (resumo.horasTrabalhadas < PontoDuracao(0)) {
        resumo.horasTrabalhadas = PontoDuracao(0);
    }
    return resumo;
}

QHash<qint64, BatidaClassificada> PontoBatidaClassifier::mapaPorRegistroId(const QList<QJsonObject> &registros,
                                                                           const PontoJornadaConfig &jornada) {
    // Groups by employee reference and local date (as its day number), in
    // first-seen order.
    QHash<QString, qsizetype> grupoPorChave;
    // Groups sit in a list, with the hash holding only their positions, because QHash has no fixed
    // iteration order. If an id occurs twice, the entry written last wins, so a stable group order
    // keeps the result repeatable.
    QList<QList<RegistroDatado>> grupos;
    for (qsizetype i = 0; i < registros.size(); ++i) {
        const std::optional<QDateTime> dataHora =
            PontoDataHora::parseRegistro(PontoRegistro::dataHora(registros.at(i)));
        if (!dataHora) {
            continue;
        }
        // The date splits at local midnight: punches at 23:50 and 00:10 get day numbers one apart
        // and are typed as two separate days.
        const QString chave = refRegistro(registros.at(i)) + QLatin1Char('|') +
                              QString::number(dataHora->date().toJulianDay());
        auto it = grupoPorChave.constFind(chave);
        if (it == grupoPorChave.constEnd()) {
            // The position is taken before the append below, so it is the index the new group is
            // about to get.
            it = grupoPorChave.insert(chave, grupos.size());
            grupos.append(QList<RegistroDatado>());
        }
        grupos[*it].append(RegistroDatado{.indice = i, .dataHora = *dataHora});
    }

    QHash<qint64, BatidaClassificada> mapa;
    mapa.reserve(registros.size());
    QList<QDateTime> horarios;
    for (QList<RegistroDatado> &grupo : grupos) {
        // classificarBatidas sorts its input in the same way. Sorting the group first makes
        // position i of its answer belong to element i of the group; the pairing below relies on
        // it.
        std::stable_sort(grupo.begin(), grupo.end(), [](const RegistroDatado &a, const RegistroDatado &b) {
            return a.dataHora < b.dataHora;
        });
        horarios.clear();
        for (const RegistroDatado &r : grupo) {
            horarios.append(r.dataHora);
        }
        // first() needs a group with an element; each group is created just before its first
        // record is appended.
        const PontoJornadaConfig doDia = jornada.jornadaParaDia(grupo.first().dataHora.date().dayOfWeek());
        const QList<BatidaClassificada> classificadas = classificarBatidas(horarios, doDia);
        for (qsizetype i = 0; i < grupo.size(); ++i) {
            // A record without an id is left out of the map but still holds its position: if the
            // first punch of a day has none, the second is still typed as the second.
            if (const std::optional<qint64> id = PontoRegistro::id(registros.at(grupo.at(i).indice))) {
                mapa.insert(*id, classificadas.at(i));
            }
        }
    }
    return mapa;
}

}  // namespace qv
