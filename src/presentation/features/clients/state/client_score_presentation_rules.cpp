/*
 * Turns the scores, day counts, percentages and credit axes of a client into colours, column
 * counts, fill fractions and short texts. The functions keep no state and depend only on their
 * arguments, so they can be called in any order. The fills and percentages answer non-finite input
 * with 0.
 */
#include "presentation/features/clients/state/client_score_presentation_rules.h"

#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"

#include <algorithm>
#include <cmath>

namespace qv {

std::optional<quint32> clientScoreColor(int score) {
    if (score >= 900) {
        return clientScoreColors::kIndigo700;
    }
    if (score >= 800) {
        return clientScoreColors::kGreen700;
    }
    if (score >= 650) {
        return clientScoreColors::kAmber700;
    }
    if (score >= 500) {
        return clientScoreColors::kOrange700;
    }
    return std::nullopt;
}

bool clientScoreHeaderUsesColumns(int windowWidth) { return windowWidth >= kClientScoreHeaderColumnsWidth; }

int clientScoreGridColumns(int availableWidth, int windowWidth) {
    // Only a negative width falls back to the window: -1 in a window of 1280 gives two columns,
    // while a width of 0 is taken as it is and gives one.
    const int width = availableWidth < 0 ? windowWidth : availableWidth;
    return width >= kClientScoreGridTwoColumnsWidth ? 2 : 1;
}

QString clientScoreDaysOrDash(int days, const QString &unit) {
    return days < 1 ? QStringLiteral("-") : QString::number(days) + unit;
}

QString clientScoreDays(int days) { return QString::number(days) + QStringLiteral(" dia(s)"); }

QString clientScoreOptionalDays(const std::optional<int> &days) {
    return days ? QString::number(*days) : QStringLiteral("-");
}

double clientScoreBadgeFill(int score) { return std::clamp(score / 1000.0, 0.0, 1.0); }

double clientScoreBarFill(double value, double full) {
    // Written as !(full > 0) so that a NaN full ends here too; a NaN value would otherwise pass
    // through std::clamp unchanged.
    if (!(full > 0) || !std::isfinite(value)) {
        return 0;
    }
    return std::clamp(value / full, 0.0, 1.0);
}

QString clientScoreWholePercent(double percent) {
    return quantityText(std::isfinite(percent) ? percent : 0.0, 0) + QLatin1Char('%');
}

QString clientScoreOneDecimalPercent(double percent) {
    return quantityText(std::isfinite(percent) ? percent : 0.0, 1) + QLatin1Char('%');
}

QString clientScoreMoney(double value) { return brlCurrencyText(value); }

QString clientCreditoRiscoTexto(const CreditoPerfilCliente &perfil) {
    // Trimming only decides whether the class is blank; a class with text is returned with its
    // spaces.
    return perfil.classificacaoRisco.trimmed().isEmpty() ? QStringLiteral("Sem classificacao")
                                                         : perfil.classificacaoRisco;
}

QString clientCreditoEixosResumo(const CreditoPerfilCliente &perfil) {
    return clientCreditoRiscoTexto(perfil) + QStringLiteral(" · C ") + QString::number(perfil.comercial) +
           QStringLiteral(" · Cf ") + QString::number(perfil.confianca) + QStringLiteral(" · Exp ") +
           QString::number(perfil.exposicao);
}

QString clientCreditoDividaMesesTexto(const std::optional<double> &meses) {
    if (!meses) {
        return QStringLiteral("—");
    }
    // 0.009 or less, negatives included, reads as no debt; 2.5 gives "2.5x". An absent figure has
    // already left as a dash, so unknown and no debt stay apart.
    if (*meses > 0.009) {
        return quantityText(*meses, 1) + QLatin1Char('x');
    }
    return QStringLiteral("Sem divida");
}

}  // namespace qv
