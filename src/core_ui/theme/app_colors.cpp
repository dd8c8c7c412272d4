/*
 * Turns a seed colour into a full set of light or dark colour roles and holds the set in use. A
 * colour travels from sRGB through XYZ to a CAM16 hue and chroma plus an L* tone. The way back is
 * a search, because a requested triple may have no sRGB match. fromSeed() takes the seed's hue,
 * spreads it over tonal palettes, picks a tone for each role and caches the result. Generating a
 * scheme leaves the shared set alone; only setCurrent() overwrites what current() returns.
 */
#include "core_ui/theme/app_colors.h"

#include "core/state/app_scope.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace qv {
namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- sRGB, XYZ and L* ----

double linearized(int component) {
    const double normalized = component / 255.0;
    // The dark end of the sRGB curve is a straight line. This limit divided by 12.92 is 0.0031308,
    // the limit delinearized() tests, so the two functions change branch at the same colour.
    if (normalized <= 0.040449936) {
        return normalized / 12.92 * 100.0;
    }
    // Linear values run from 0 to 100, not 0 to 1: component 255 gives 100.
    return std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

// The inverse of linearized(), and the place where gamut clipping happens: a channel below 0 or
// above 100 ends up at 0 or 255. Negative input takes the linear branch, so pow() never sees a
// negative base.
int delinearized(double linear) {
    const double normalized = linear / 100.0;
    double value = 0;
    if (normalized <= 0.0031308) {
        value = normalized * 12.92;
    } else {
        value = 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    }
    return std::clamp(static_cast<int>(std::lround(value * 255.0)), 0, 255);
}

// A cube root above a small threshold and a straight line below it, which keeps the slope finite
// near black.
double labF(double t) {
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (kappa * t + 16.0) / 116.0;
}

// Tests the cube of the input against the threshold labF() applies to its own input, so each
// branch undoes its counterpart.
double labInvF(double ft) {
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    const double ft3 = ft * ft * ft;
    return ft3 > e ? ft3 : (116.0 * ft - 16.0) / kappa;
}

// Tone 50 gives (66 / 116) cubed, or about 18.4 on the 0 to 100 scale: half the perceived
// lightness needs under a fifth of the light.
double yFromLstar(double lstar) { return 100.0 * labInvF((lstar + 16.0) / 116.0); }

// Alpha is ignored. The Y row adds up to 1, so white has Y = 100, the scale labF() callers divide
// by.
std::array<double, 3> xyzFromArgb(QRgb argb) {
    const double r = linearized(qRed(argb));
    const double g = linearized(qGreen(argb));
    const double b = linearized(qBlue(argb));
    return {0.41233895 * r + 0.35762064 * g + 0.18051042 * b,
            0.2126 * r + 0.7152 * g + 0.0722 * b,
            0.01932141 * r + 0.11916382 * g + 0.95034478 * b};
}

// Colours outside sRGB come out as channels beyond 0 to 100 and are clipped one by one, which can
// shift hue and chroma as well as lightness. findCamByJ() measures that shift to tell whether a
// colour was in gamut.
QRgb argbFromXyz(double x, double y, double z) {
    const double r = 3.2413774792388685 * x - 1.5376652402851851 * y - 0.49885366846268053 * z;
    const double g = -0.9691452513005321 * x + 1.8758853451067872 * y + 0.04156585616912061 * z;
    const double b = 0.05562093689691305 * x - 0.20395524564742123 * y + 1.0571799111220335 * z;
    return qRgb(delinearized(r), delinearized(g), delinearized(b));
}

double lstarFromArgb(QRgb argb) { return 116.0 * labF(xyzFromArgb(argb)[1] / 100.0) - 16.0; }

// Equal channels give a grey of the tone: 50 becomes 119 in each channel.
QRgb argbFromLstar(double lstar) {
    const int component = delinearized(yFromLstar(lstar));
    return qRgb(component, component, component);
}

// fmod() keeps the sign of its input, so a negative angle needs one more turn: -30 becomes 330.
double sanitizeDegrees(double degrees) {
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
}

double signum(double v) { return v < 0 ? -1.0 : (v > 0 ? 1.0 : 0.0); }

// ---- CAM16 under the default viewing conditions (D65, mid-grey background) ----

struct ViewingConditions {
    // The constants both CAM16 directions share: n is background over white luminance, aw the
    // achromatic response of white, fl the adaptation to the light level, and rgbD the gain of
    // each cone channel. Cam16::fromArgb() and toArgb() must use the same values or they stop
    // being inverses.
    double n = 0, aw = 0, nbb = 0, ncb = 0, c = 0, nc = 0, fl = 0, flRoot = 0, z = 0;
    std::array<double, 3> rgbD{};
};

const ViewingConditions &defaultViewing() {
    // Worked out once on first use and constant from then on; the language makes this
    // initialisation thread-safe.
    static const ViewingConditions vc = [] {
        const std::array<double, 3> white{95.047, 100.0, 108.883};
        const double adaptingLuminance = (200.0 / kPi) * yFromLstar(50.0) / 100.0;
        const double backgroundLstar = 50.0;
        const double surround = 2.0;
        const double rW = white[0] * 0.401288 + white[1] * 0.650173 + white[2] * -0.051461;
        const double gW = white[0] * -0.250268 + white[1] * 1.204414 + white[2] * 0.045854;
        const double bW = white[0] * -0.002079 + white[1] * 0.048952 + white[2] * 0.953127;
        // With a surround of 2.0, f is 1.0 and c takes the first branch: 0.59 + 0.10 * 1.0 = 0.69.
        const double f = 0.8 + surround / 10.0;
        const double c = f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0)
                                  : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
        // The degree of adaptation to the white point. Here the luminance is about 11.7, which
        // gives d of about 0.85.
        double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
        d = std::clamp(d, 0.0, 1.0);
        ViewingConditions out;
        out.nc = f;
        out.c = c;
        // Each gain blends between full correction, which maps white to 100 in the channel, and
        // none, which is a gain of 1. The weight is d.
        out.rgbD = {d * (100.0 / rW) + 1.0 - d, d * (100.0 / gW) + 1.0 - d, d * (100.0 / bW) + 1.0 - d};
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4F = 1.0 - k4;
        out.fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
        out.flRoot = std::pow(out.fl, 0.25);
        out.n = yFromLstar(backgroundLstar) / white[1];
        out.z = 1.48 + std::sqrt(out.n);
        out.nbb = 0.725 / std::pow(out.n, 0.2);
        out.ncb = out.nbb;
        const std::array<double, 3> channels{rW, gW, bW};
        std::array<double, 3> rgbA{};
        for (int i = 0; i < 3; ++i) {
            const double factor = std::pow(out.fl * out.rgbD[i] * channels[i] / 100.0, 0.42);
            rgbA[i] = 400.0 * factor / (factor + 27.13);
        }
        out.aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * out.nbb;
        return out;
    }();
    return vc;
}

// One colour as CAM16 sees it: hue in degrees, chroma, lightness j and colourfulness m. The three
// star fields are the same colour in a space where straight distance follows perceived difference;
// only distance() reads them.
struct Cam16 {
    double hue = 0;
    double chroma = 0;
    double j = 0;
    double m = 0;
    double jstar = 0;
    double astar = 0;
    double bstar = 0;

    // Nothing checks the gamut here, so the result may be a colour sRGB cannot show. It becomes
    // displayable only through toArgb().
    static Cam16 fromJch(double j, double chroma, double hue) {
        const ViewingConditions &vc = defaultViewing();
        Cam16 cam;
        cam.hue = hue;
        cam.chroma = chroma;
        cam.j = j;
        cam.m = chroma * vc.flRoot;
        // Bends the lightness scale while keeping its ends: j = 0 stays 0, 100 stays 100, and 50
        // becomes about 63.
        cam.jstar = (1.0 + 100.0 * 0.007) * j / (1.0 + 0.007 * j);
        const double mstar = 1.0 / 0.0228 * std::log1p(0.0228 * cam.m);
        const double hueRadians = hue * kPi / 180.0;
        cam.astar = mstar * std::cos(hueRadians);
        cam.bstar = mstar * std::sin(hueRadians);
        return cam;
    }

    static Cam16 fromArgb(QRgb argb) {
        const ViewingConditions &vc = defaultViewing();
        const auto xyz = xyzFromArgb(argb);
        const double x = xyz[0], y = xyz[1], z = xyz[2];
        const double rC = 0.401288 * x + 0.650173 * y - 0.051461 * z;
        const double gC = -0.250268 * x + 1.204414 * y + 0.045854 * z;
        const double bC = -0.002079 * x + 0.048952 * y + 0.953127 * z;
        const double rD = vc.rgbD[0] * rC;
        const double gD = vc.rgbD[1] * gC;
        const double bD = vc.rgbD[2] * bC;
        // The magnitude is raised to the power and the sign is put back below, because a
        // fractional power of a negative number is NaN and saturated colours can give negative
        // cone values.
        const double rAF = std::pow(vc.fl * std::abs(rD) / 100.0, 0.42);
        const double gAF = std::pow(vc.fl * std::abs(gD) / 100.0, 0.42);
        const double bAF = std::pow(vc.fl * std::abs(bD) / 100.0, 0.42);
        const double rA = signum(rD) * 400.0 * rAF / (rAF + 27.13);
        const double gA = signum(gD) * 400.0 * gAF / (gAF + 27.13);
        const double bA = signum(bD) * 400.0 * bAF / (bAF + 27.13);
        const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
        const double b = (rA + gA - 2.0 * bA) / 9.0;
        const double u = (20.0 * rA + 20.0 * gA + 21.0 * bA) / 20.0;
        const double p2 = (40.0 * rA + 20.0 * gA + bA) / 20.0;
        // atan2() answers in -180 to 180, while the palettes and rotation bands work in 0 to 360.
        const double hue = sanitizeDegrees(std::atan2(b, a) * 180.0 / kPi);
        const double ac = p2 * vc.nbb;
        const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
        const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
        const double eHue = 0.25 * (std::cos(huePrime * kPi / 180.0 + 2.0) + 3.8);
        const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
        // The added 0.305 keeps the divisor above zero for black, where a, b and u are all 0.
        const double t = p1 * std::hypot(a, b) / (u + 0.305);
        const double alpha = std::pow(1.64 - std::pow(0.29, vc.n), 0.73) * std::pow(t, 0.9);
        const double chroma = alpha * std::sqrt(j / 100.0);
        return fromJch(j, chroma, hue);
    }

    double distance(const Cam16 &other) const {
        const double dJ = jstar - other.jstar;
        const double dA = astar - other.astar;
        const double dB = bstar - other.bstar;
        // The power compresses large differences. A result of 1.0, the limit findCamByJ() accepts,
        // is a straight distance of about 0.58.
        return 1.41 * std::pow(std::sqrt(dJ * dJ + dA * dA + dB * dB), 0.63);
    }

    // The sRGB colour of this appearance, clipped to the gamut.
    QRgb toArgb() const {
        const ViewingConditions &vc = defaultViewing();
        // Black would divide by zero, and zero chroma has no colour to recover; both continue with
        // alpha 0, which makes a and b zero below.
        const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
        const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
        const double hRad = hue * kPi / 180.0;
        // fromArgb() may add 360 to the hue before this step, but the cosine repeats every turn,
        // so both directions get the same factor.
        const double eHue = 0.25 * (std::cos(hRad + 2.0) + 3.8);
        const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
        const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
        const double p2 = ac / vc.nbb;
        const double hSin = std::sin(hRad);
        const double hCos = std::cos(hRad);
        // Solves the forward equations for the length of the (a, b) vector, given its direction
        // and t.
        const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
        const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
        const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
        auto unadapt = [&](double adapted) {
            // Undoes the 400 * x / (x + 27.13) compression. The response approaches 400 without
            // reaching it, so a larger request turns the divisor negative; the floor at 0 keeps
            // pow() from returning NaN.
            const double base = std::max(0.0, 27.13 * std::abs(adapted) / (400.0 - std::abs(adapted)));
            return signum(adapted) * (100.0 / vc.fl) * std::pow(base, 1.0 / 0.42);
        };
        const double rF = unadapt(rA) / vc.rgbD[0];
        const double gF = unadapt(gA) / vc.rgbD[1];
        const double bF = unadapt(bA) / vc.rgbD[2];
        // Inverts the cone matrix at the start of fromArgb(); a change to one needs the matching
        // change to the other.
        const double x = 1.86206786 * rF - 1.01125463 * gF + 0.14918677 * bF;
        const double y = 0.38752654 * rF + 0.62144744 * gF - 0.00897398 * bF;
        const double z = -0.01584150 * rF - 0.03412294 * gF + 1.04996444 * bF;
        return argbFromXyz(x, y, z);
    }
};

// The in-gamut colour of the hue and chroma whose tone is closest to the
// requested one, searching the CAM16 lightness J; none when no J comes close.
std::optional<Cam16> findCamByJ(double hue, double chroma, double tone) {
    double low = 0.0;
    double high = 100.0;
    // Both start above anything the checks below accept, so the first candidate that passes is
    // stored.
    double bestDeltaL = 1000.0;
    double bestDeltaE = 1000.0;
    std::optional<Cam16> best;
    // Bisection from a width of 100 down to 0.01 takes at most 14 steps.
    while (std::abs(low - high) > 0.01) {
        const double mid = low + (high - low) / 2.0;
        const Cam16 beforeClip = Cam16::fromJch(mid, chroma, hue);
        const QRgb clipped = beforeClip.toArgb();
        const double clippedLstar = lstarFromArgb(clipped);
        const double deltaL = std::abs(tone - clippedLstar);
        // A candidate must pass two tests: its clipped tone lies within 0.2 of the request, and
        // clipping moved it by no more than 1.0. Failing the second means the chroma does not fit
        // in sRGB at this tone.
        if (deltaL < 0.2) {
            const Cam16 afterClip = Cam16::fromArgb(clipped);
            const double deltaE = beforeClip.distance(afterClip);
            if (deltaE <= 1.0 && deltaE <= bestDeltaE) {
                bestDeltaL = deltaL;
                bestDeltaE = deltaE;
                // The clipped colour is kept, so the returned hue and chroma are those really
                // shown and may differ slightly from the request.
                best = afterClip;
            }
        }
        if (bestDeltaL == 0.0 && bestDeltaE == 0.0) {
            break;
        }
        // Relies on tone rising with J. The clipped tone steers the search, since that is the one
        // compared with the request.
        if (clippedLstar < tone) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return best;
}

// The colour of a hue and tone with the requested chroma, or the highest
// chroma that stays in gamut at that tone.
QRgb solveHct(double hue, double chroma, double tone) {
    // Near black, near white or with almost no chroma, hue hardly shows, so the grey of the tone
    // is returned without a search. Tones below 0.5 and from 99.5 up land here, which makes tone
    // 100 plain white.
    if (chroma < 1.0 || std::lround(tone) <= 0 || std::lround(tone) >= 100) {
        return argbFromLstar(tone);
    }
    hue = sanitizeDegrees(hue);
    double high = chroma;
    double mid = chroma;
    double low = 0.0;
    bool firstLoop = true;
    std::optional<Cam16> answer;
    // The first pass tries the full chroma and returns if it fits. Otherwise the range from 0 is
    // bisected: a request of 200 tries 100, then 150 if that fits or 50 if not, until the range is
    // narrower than 0.4.
    while (std::abs(low - high) >= 0.4) {
        const std::optional<Cam16> possible = findCamByJ(hue, mid, tone);
        if (firstLoop) {
            if (possible) {
                return possible->toArgb();
            }
            firstLoop = false;
            mid = low + (high - low) / 2.0;
            continue;
        }
        if (!possible) {
            high = mid;
        } else {
            // The latest fit has the highest chroma so far, because low only moves up.
            answer = possible;
            low = mid;
        }
        mid = low + (high - low) / 2.0;
    }
    // When no tried chroma fits, the grey of the tone keeps the lightness right, and contrast
    // between roles depends on that.
    return answer ? answer->toArgb() : argbFromLstar(tone);
}

// The hue rotated by the amount of the band the source hue falls in.
double rotatedHue(double sourceHue, const std::array<double, 9> &hues, const std::array<double, 9> &rotations) {
    // Nine edges make eight bands. With the vibrant secondary rotations, hue 50 lies between 41
    // and 61 and turns by 15 to 65; hue 355 turns by 12 and wraps to 7. A hue exactly on an edge
    // matches no band and returns unrotated.
    for (size_t i = 0; i + 1 < hues.size(); ++i) {
        if (hues[i] < sourceHue && sourceHue < hues[i + 1]) {
            return sanitizeDegrees(sourceHue + rotations[i]);
        }
    }
    return sourceHue;
}

QColor argb(quint32 value) {
    // fromRgba() keeps the alpha byte, which fromRgb() would replace with full opacity.
    return QColor::fromRgba(value);
}

// The colours in use, in the state container's root (light until a theme is applied).
struct CurrentColors {
    AppColors colors = AppColors::light();
};

AppColors &currentSet() { return AppScope::root().get<CurrentColors>().colors; }

}  // namespace

AppColors AppColors::light() {
    AppColors c;
    c.isDark = false;
    c.primary = argb(0xFF0057B8);
    c.onPrimary = argb(0xFFFFFFFF);
    c.primaryContainer = argb(0xFFD8E2FF);
    c.onPrimaryContainer = argb(0xFF001A41);
    c.secondary = argb(0xFF565E71);
    c.onSecondary = argb(0xFFFFFFFF);
    c.secondaryContainer = argb(0xFFDAE2F9);
    c.onSecondaryContainer = argb(0xFF131C2B);
    c.tertiary = argb(0xFF715573);
    c.onTertiary = argb(0xFFFFFFFF);
    c.tertiaryContainer = argb(0xFFFBD7FC);
    c.onTertiaryContainer = argb(0xFF29132D);
    c.surface = argb(0xFFF9F9FF);
    c.surfaceDim = argb(0xFFD9D9E0);
    c.surfaceBright = argb(0xFFF9F9FF);
    c.onSurface = argb(0xFF191C20);
    c.onSurfaceVariant = argb(0xFF44474F);
    c.surfaceContainerLowest = argb(0xFFFFFFFF);
    c.surfaceContainerLow = argb(0xFFF3F3FA);
    c.surfaceContainer = argb(0xFFEDEDF4);
    c.surfaceContainerHigh = argb(0xFFE7E8EE);
    c.surfaceContainerHighest = argb(0xFFE2E2E9);
    c.inverseSurface = argb(0xFF2E3036);
    c.onInverseSurface = argb(0xFFF0F0F7);
    // The light and dark sets mirror each other here: this is the dark primary, and the dark set's
    // inverse primary is the light one.
    c.inversePrimary = argb(0xFFADC6FF);
    c.surfaceTint = c.primary;
    c.outline = argb(0xFF74777F);
    c.outlineVariant = argb(0xFFC4C6D0);
    c.error = argb(0xFFBA1A1A);
    c.onError = argb(0xFFFFFFFF);
    c.errorContainer = argb(0xFFFFDAD6);
    c.onErrorContainer = argb(0xFF410002);
    c.scrim = argb(0xFF000000);
    c.shadow = argb(0xFF000000);
    return c;
}

AppColors AppColors::dark() {
    AppColors c;
    c.isDark = true;
    c.primary = argb(0xFFADC6FF);
    c.onPrimary = argb(0xFF002E69);
    c.primaryContainer = argb(0xFF004494);
    c.onPrimaryContainer = argb(0xFFD8E2FF);
    c.secondary = argb(0xFFBEC6DC);
    c.onSecondary = argb(0xFF283141);
    c.secondaryContainer = argb(0xFF3E4759);
    c.onSecondaryContainer = argb(0xFFDAE2F9);
    c.tertiary = argb(0xFFDEBCDF);
    c.onTertiary = argb(0xFF402843);
    c.tertiaryContainer = argb(0xFF583E5B);
    c.onTertiaryContainer = argb(0xFFFBD7FC);
    c.surface = argb(0xFF111318);
    c.surfaceDim = argb(0xFF111318);
    c.surfaceBright = argb(0xFF37393E);
    c.onSurface = argb(0xFFE2E2E9);
    c.onSurfaceVariant = argb(0xFFC4C6D0);
    c.surfaceContainerLowest = argb(0xFF0C0E13);
    c.surfaceContainerLow = argb(0xFF191C20);
    c.surfaceContainer = argb(0xFF1D2024);
    c.surfaceContainerHigh = argb(0xFF282A2F);
    c.surfaceContainerHighest = argb(0xFF33353A);
    c.inverseSurface = argb(0xFFE2E2E9);
    c.onInverseSurface = argb(0xFF2E3036);
    c.inversePrimary = argb(0xFF0057B8);
    // Copies the value, so primary must already be set; a later change to primary does not follow.
    c.surfaceTint = c.primary;
    c.outline = argb(0xFF8E9099);
    c.outlineVariant = argb(0xFF44474F);
    c.error = argb(0xFFFFB4AB);
    c.onError = argb(0xFF690005);
    c.errorContainer = argb(0xFF93000A);
    c.onErrorContainer = argb(0xFFFFDAD6);
    c.scrim = argb(0xFF000000);
    c.shadow = argb(0xFF000000);
    return c;
}

namespace {

// Only the hue of the seed counts. Its chroma and tone are dropped, so a pale and a deep seed of
// equal hue give the same scheme.
AppColors buildSchemeFromSeed(QRgb seed, bool dark, AppColors::SchemeVariant variant) {
    using SchemeVariant = AppColors::SchemeVariant;
    struct Palette {
        double hue;
        double chroma;
        QColor tone(double t) const { return QColor::fromRgb(tonalPaletteTone(hue, chroma, t)); }
    };
    const Hct source = Hct::fromArgb(seed);
    const double hue = source.hue;
    Palette primary{hue, 36.0};
    Palette secondary{hue, 16.0};
    // The tertiary hue sits 60 degrees further on, wrapped: a seed hue of 330 gives 30.
    Palette tertiary{sanitizeDegrees(hue + 60.0), 24.0};
    Palette neutral{hue, 6.0};
    Palette neutralVariant{hue, 8.0};
    if (variant == SchemeVariant::vibrant) {
        static constexpr std::array<double, 9> hues{0, 41, 61, 101, 131, 181, 251, 301, 360};
        static constexpr std::array<double, 9> secondaryRotations{18, 15, 10, 12, 15, 18, 15, 12, 12};
        static constexpr std::array<double, 9> tertiaryRotations{35, 30, 20, 25, 30, 35, 30, 25, 25};
        // A chroma of 200 works as a ceiling: solveHct() lowers it for each tone to the highest
        // that fits.
        primary = {hue, 200.0};
        secondary = {rotatedHue(hue, hues, secondaryRotations), 24.0};
        tertiary = {rotatedHue(hue, hues, tertiaryRotations), 32.0};
        neutral = {hue, 10.0};
        neutralVariant = {hue, 12.0};
    }
    // Fixed, so errors keep their colour whatever the seed or variant.
    const Palette errorPalette{25.0, 84.0};
    // Takes the light tone first, then the dark one. Paired roles keep their tones far apart for
    // legibility, as with primary at 40 under text at 100, or 80 under 20.
    auto pick = [dark](double lightTone, double darkTone) { return dark ? darkTone : lightTone; };

    AppColors c;
    c.isDark = dark;
    c.primary = primary.tone(pick(40, 80));
    c.onPrimary = primary.tone(pick(100, 20));
    c.primaryContainer = primary.tone(pick(90, 30));
    c.onPrimaryContainer = primary.tone(pick(10, 90));
    c.secondary = secondary.tone(pick(40, 80));
    c.onSecondary = secondary.tone(pick(100, 20));
    c.secondaryContainer = secondary.tone(pick(90, 30));
    c.onSecondaryContainer = secondary.tone(pick(10, 90));
    c.tertiary = tertiary.tone(pick(40, 80));
    c.onTertiary = tertiary.tone(pick(100, 20));
    c.tertiaryContainer = tertiary.tone(pick(90, 30));
    c.onTertiaryContainer = tertiary.tone(pick(10, 90));
    c.surface = neutral.tone(pick(98, 6));
    c.surfaceDim = neutral.tone(pick(87, 6));
    c.surfaceBright = neutral.tone(pick(98, 24));
    c.onSurface = neutral.tone(pick(10, 90));
    c.onSurfaceVariant = neutralVariant.tone(pick(30, 80));
    c.surfaceContainerLowest = neutral.tone(pick(100, 4));
    c.surfaceContainerLow = neutral.tone(pick(96, 10));
    c.surfaceContainer = neutral.tone(pick(94, 12));
    c.surfaceContainerHigh = neutral.tone(pick(92, 17));
    c.surfaceContainerHighest = neutral.tone(pick(90, 22));
    c.inverseSurface = neutral.tone(pick(20, 90));
    c.onInverseSurface = neutral.tone(pick(95, 20));
    c.inversePrimary = primary.tone(pick(80, 40));
    c.surfaceTint = c.primary;
    c.outline = neutralVariant.tone(pick(50, 60));
    c.outlineVariant = neutralVariant.tone(pick(80, 30));
    c.error = errorPalette.tone(pick(40, 80));
    c.onError = errorPalette.tone(pick(100, 20));
    c.errorContainer = errorPalette.tone(pick(90, 30));
    c.onErrorContainer = errorPalette.tone(pick(10, 90));
    // Tone 0 is black for any palette, through the grey shortcut in solveHct().
    c.scrim = neutral.tone(0);
    c.shadow = neutral.tone(0);
    return c;
}

}  // namespace

AppColors AppColors::fromSeed(QRgb seed, bool dark, SchemeVariant variant) {
    // Generating a scheme takes a few milliseconds; themes are resolved on the
    // UI thread only, and only a handful of seeds are ever asked for.
    static QHash<quint64, AppColors> cache;
    // The low two bits hold brightness and variant, the seed sits above them. The seed is widened
    // before the shift, or its top two bits would be lost. Alpha is part of the key although
    // generation ignores it.
    const quint64 key = (quint64(seed) << 2) | (dark ? 2u : 0u) | (variant == SchemeVariant::vibrant ? 1u : 0u);
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) {
        // Returned by value, so a later insert that rehashes the table cannot disturb the caller's
        // set.
        return *it;
    }
    AppColors colors = buildSchemeFromSeed(seed, dark, variant);
    cache.insert(key, colors);
    return colors;
}

const AppColors &AppColors::current() {
    return currentSet();
}

void AppColors::setCurrent(AppColors colors) {
    currentSet() = std::move(colors);
}

QColor withOpacity(const QColor &color, qreal opacity) {
    QColor out = color;
    // Replaces the alpha and does not multiply it: a half-transparent colour given 0.5 stays at
    // half.
    out.setAlphaF(static_cast<float>(qBound(0.0, opacity, 1.0)));
    return out;
}

QColor lerpColor(const QColor &a, const QColor &b, qreal t) {
    // t is not clamped: a value outside 0 to 1 can push a channel out of range, and QColor is then
    // invalid.
    auto mix = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
                  mix(a.alpha(), b.alpha()));
}

Hct Hct::fromArgb(QRgb argb) {
    const Cam16 cam = Cam16::fromArgb(argb);
    // Tone is the L* of the colour, not CAM16's j; the two scales differ and solveHct() expects
    // L*.
    return {cam.hue, cam.chroma, lstarFromArgb(argb)};
}

QRgb Hct::toArgb(double hue, double chroma, double tone) {
    return solveHct(hue, chroma, tone);
}

QRgb tonalPaletteTone(double hue, double chroma, double tone) {
    return solveHct(hue, chroma, tone);
}

}  // namespace qv
