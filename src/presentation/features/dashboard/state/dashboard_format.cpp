/*
 * Turns the dashboard's raw figures and dates into display text. One fixed Brazilian Portuguese
 * locale supplies the grouping, the decimal comma and the month names, so weights, counts and
 * months read the same whatever the system language is.
 */
#include "presentation/features/dashboard/state/dashboard_format.h"

#include "core/utils/money_cents.h"

#include <QLocale>

#include <cmath>

namespace qv {
namespace {

const QLocale &dashboardLocale() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

}  // namespace

QString dashboardDinheiroTexto(qint64 centavos) { return brlCurrencyText(static_cast<double>(centavos) / 100.0); }

QString dashboardPesoTexto(double kg) {
    if (!std::isfinite(kg)) {
        kg = 0;
    }
    // Rounded to the hundredth, then written without the zeros that follow.
    QString text = dashboardLocale().toString(std::round(kg * 100) / 100, 'f', 2);
    const QString decimal = dashboardLocale().decimalPoint();
    // The separator goes together with both zeros: 12 is first written "12,00" and becomes "12",
    // while 1234.5 gives "1.234,50" and loses one zero. Testing the single zero first would leave
    // "12,0".
    if (text.endsWith(decimal + QStringLiteral("00"))) {
        text.chop(decimal.size() + 2);
    } else if (text.endsWith(u'0')) {
        text.chop(1);
    }
    if (text == QStringLiteral("-0")) {
        text = QStringLiteral("0");
    }
    return text + QStringLiteral(" kg");
}

QString dashboardPedidosTexto(qint64 pedidos) {
    return dashboardLocale().toString(pedidos) + QStringLiteral(" pedidos");
}

QString dashboardDiaTexto(const QDate &dia) { return dia.toString(QStringLiteral("dd/MM/yyyy")); }

QString dashboardMesTexto(const QDate &dia) {
    return dashboardLocale().standaloneMonthName(dia.month(), QLocale::LongFormat).toLower() + u' ' +
           QString::number(dia.year());
}

}  // namespace qv
