#pragma once

// The figures, texts and colour choices of the confidence score tab and its
// blocks, worked out apart from the widgets that show them. Colours are
// ARGB values; a colour the theme decides comes back as none.
#include "domain/entities/credito_perfil_cliente.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace qv {

namespace clientScoreColors {
inline constexpr quint32 kIndigo700 = 0xFF303F9F;
inline constexpr quint32 kGreen700 = 0xFF388E3C;
inline constexpr quint32 kAmber700 = 0xFFFFA000;
inline constexpr quint32 kOrange700 = 0xFFF57C00;
inline constexpr quint32 kRed700 = 0xFFD32F2F;
inline constexpr quint32 kAmber800 = 0xFFFF8F00;
inline constexpr quint32 kOrange800 = 0xFFEF6C00;
inline constexpr quint32 kBlue700 = 0xFF1976D2;
inline constexpr quint32 kGrey600 = 0xFF757575;
inline constexpr quint32 kTeal600 = 0xFF00897B;
inline constexpr quint32 kIndigo600 = 0xFF3949AB;
inline constexpr quint32 kDeepOrange600 = 0xFFF4511E;
// The recommendation's marks: dark enough to read 4.5:1 on the card's tint
// of any level.
inline constexpr quint32 kGreen900 = 0xFF1B5E20;
inline constexpr quint32 kRed900 = 0xFFB71C1C;
}  // namespace clientScoreColors

// The band of a score: 900 and up indigo, 800 green, 650 amber, 500 orange,
// below 500 the theme's error colour (none).
std::optional<quint32> clientScoreColor(int score);

// The header lays its four figures out in columns from this window width on,
// as chips below it.
inline constexpr int kClientScoreHeaderColumnsWidth = 720;
bool clientScoreHeaderUsesColumns(int windowWidth);

// Columns of a metric grid: two from 600 on. A negative width (unbounded)
// takes the window's.
inline constexpr int kClientScoreGridTwoColumnsWidth = 600;
int clientScoreGridColumns(int availableWidth, int windowWidth);

// "-" below 1 day, else the days and the unit (" dia(s)" or " d").
QString clientScoreDaysOrDash(int days, const QString &unit = QStringLiteral(" dia(s)"));
// The days and " dia(s)", also for 0.
QString clientScoreDays(int days);
// An optional count of days, "-" when absent.
QString clientScoreOptionalDays(const std::optional<int> &days);

// The ring of the score badge: the score over 1000, held within 0..1.
double clientScoreBadgeFill(int score);
// A bar's fill: value over full, held within 0..1; 0 when full is 0 or less.
double clientScoreBarFill(double value, double full);

// A percentage without decimals ("38%"), and with one decimal and a point
// ("12.5%").
QString clientScoreWholePercent(double percent);
QString clientScoreOneDecimalPercent(double percent);

// Money in the tab's format, "R$ 1.234,56".
QString clientScoreMoney(double value);

// The credit axes panel: the risk class or "Sem classificacao"; the closed
// panel's line "<risco> · C <c> · Cf <cf> · Exp <exp>"; the debt measured
// in months of purchases.
QString clientCreditoRiscoTexto(const CreditoPerfilCliente &perfil);
QString clientCreditoEixosResumo(const CreditoPerfilCliente &perfil);
QString clientCreditoDividaMesesTexto(const std::optional<double> &meses);

}  // namespace qv
