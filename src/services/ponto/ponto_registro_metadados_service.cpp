/*
 * Builds the metadata in two passes. The first gives each distinct id an entry and groups the
 * punches with a readable time by employee and day; the second sorts each group and marks a punch
 * that follows its predecessor too closely. Punches on either side of midnight fall in different
 * groups and are not compared.
 */
#include "services/ponto/ponto_registro_metadados_service.h"

#include "domain/entities/ponto_registro.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "services/ponto/ponto_data_hora.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace qv {

namespace {

constexpr qint64 kJanelaDuplicataMs = 120 * 1000;

struct BatidaDatada {
    qint64 id;
    QDateTime quando;
};

bool mesmoMinuto(const QDateTime &a, const QDateTime &b) {
    const QTime ta = a.time();
    const QTime tb = b.time();
    return a.date() == b.date() && ta.hour() == tb.hour() && ta.minute() == tb.minute();
}

}  // namespace

QHash<qint64, PontoRegistroMetadados> PontoRegistroMetadadosService::mapaPorRegistroId(
    const QList<QJsonObject> &registros) {
    QHash<qint64, PontoRegistroMetadados> mapa;
    mapa.reserve(registros.size());
    // Employee and day to its punches, groups in first-seen order.
    QHash<QString, qsizetype> grupoPorChave;
    std::vector<std::vector<BatidaDatada>> grupos;

    for (const QJsonObject &registro : registros) {
        const auto id = PontoRegistro::id(registro);
        // The first record of an id wins. A repeated one would otherwise join the group twice and
        // be marked as a duplicate of itself.
        if (!id || mapa.contains(*id)) {
            continue;
        }
        // Inserted before the time is read, so a punch with an unreadable time still has metadata,
        // with the duplicate flag off.
        mapa.insert(*id, PontoRegistroMetadados{pontoModoIdentificacaoFromRegistro(registro), false, std::nullopt});
        const auto quando = PontoDataHora::parseRegistro(PontoRegistro::dataHora(registro));
        if (!quando) {
            continue;
        }
        const QDate dia = quando->date();
        const QString chave = refRegistro(registro) + u'|' + QString::number(dia.year()) + u'-' +
                              QStringLiteral("%1-%2")
                                  .arg(dia.month(), 2, 10, QLatin1Char('0'))
                                  .arg(dia.day(), 2, 10, QLatin1Char('0'));
        auto it = grupoPorChave.constFind(chave);
        if (it == grupoPorChave.cend()) {
            it = grupoPorChave.insert(chave, static_cast<qsizetype>(grupos.size()));
            grupos.emplace_back();
        }
        grupos[static_cast<size_t>(*it)].push_back({*id, *quando});
    }

    for (std::vector<BatidaDatada> &grupo : grupos) {
        // Stable: of two punches at one instant, the later in the list repeats
        // the earlier.
        std::stable_sort(grupo.begin(), grupo.end(),
                         [](const BatidaDatada &a, const BatidaDatada &b) { return a.quando < b.quando; });
        for (size_t i = 1; i < grupo.size(); ++i) {
            const QDateTime &anterior = grupo[i - 1].quando;
            const QDateTime &atual = grupo[i].quando;
            // Each punch is measured against the one just before it, not the first of the run:
            // with 08:00:00, 08:01:30 and 08:03:00 the last two are both marked, and the third has
            // 08:01:30 as its base. A gap of exactly 120 seconds still counts.
            if (mesmoMinuto(anterior, atual) || anterior.msecsTo(atual) <= kJanelaDuplicataMs) {
                // The first pass inserted every grouped id, so this finds an existing entry and
                // keeps its identification mode.
                PontoRegistroMetadados &m = mapa[grupo[i].id];
                m.duplicata = true;
                m.duplicataBase = anterior;
            }
        }
    }
    return mapa;
}

}  // namespace qv
