/*
 * Gives the presets their labels and a period its texts: the bounds for the service and a short
 * label for display. The bounds take only the date from each end, so the time held in inicio or
 * fim plays no part in them.
 */
#include "domain/entities/ponto_periodo_range.h"

#include <QLocale>

namespace qv {

namespace {

// An invalid date has zero for each part and gives "0000-00-00".
QString dataApi(const QDate &data) {
    return QStringLiteral("%1-%2-%3")
        .arg(data.year(), 4, 10, QLatin1Char('0'))
        .arg(data.month(), 2, 10, QLatin1Char('0'))
        .arg(data.day(), 2, 10, QLatin1Char('0'));
}

}  // namespace

QList<PontoPeriodoPreset> pontoPeriodoPresets() {
    return {PontoPeriodoPreset::hoje, PontoPeriodoPreset::semana, PontoPeriodoPreset::mes,
            PontoPeriodoPreset::personalizado};
}

QString pontoPeriodoPresetRotulo(PontoPeriodoPreset preset) {
    switch (preset) {
    case PontoPeriodoPreset::hoje: return QStringLiteral("Hoje");
    case PontoPeriodoPreset::semana: return QStringLiteral("Semana");
    case PontoPeriodoPreset::mes: return QStringLiteral("Mes");
    case PontoPeriodoPreset::personalizado: return QStringLiteral("Periodo");
    }
    return {};
}

QString PontoPeriodoRange::dataInicioApi() const { return dataApi(inicio.date()) + QStringLiteral(" 00:00:00"); }

QString PontoPeriodoRange::dataFimApi() const { return dataApi(fim.date()) + QStringLiteral(" 23:59:59"); }

QString PontoPeriodoRange::rotuloCurto(const QString &formato) const {
    const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
    const QString de = ptBr.toString(inicio, formato);
    const QString ate = ptBr.toString(fim, formato);
    // The texts are compared, not the dates: with "MM/yyyy", 1 and 31 March 2024 both read
    // "03/2024" and give one label.
    return de == ate ? de : de + QStringLiteral(" - ") + ate;
}

}  // namespace qv
