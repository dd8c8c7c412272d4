/*
 * Turns raw scale text into frames, weights and stability flags. A stream is first cut at control
 * characters, with the unfinished tail handed back separately. Each frame is then cleaned and
 * tried against patterns from the most specific to the loosest, in an order set by the protocol.
 * The loosest reader scores the numbers on the line and keeps the best one. Nothing is remembered
 * between calls except the regular expressions, which are built once.
 */
#include "services/balanca/balanca_parser.h"

#include <QRegularExpressionMatch>
#include <QRegularExpressionMatchIterator>

#include <cmath>
#include <initializer_list>

namespace qv {
namespace {

constexpr auto kBalancaParserCi = QRegularExpression::CaseInsensitiveOption;
constexpr double kBalancaParserPesoMaximo = BalancaParser::kPesoMaximo;

// The closing kg is required, so a cut-off "Peso: 12" gives no match instead of a truncated
// weight.
const QRegularExpression &balancaRotuloEspRe() {
    static const QRegularExpression re(QStringLiteral(R"(Peso:\s*([+-]?\d+(?:[.,]\d+)?)\s*kg)"), kBalancaParserCi);
    return re;
}

// The sign is part of the captured number in every weight pattern, so a
// negative reading stays negative.
const QList<QRegularExpression> &balancaToledoPrixRes() {
    // Tried in this order, so a number followed by kg wins over a status prefix or a PB label. The
    // first pattern allows spaces between sign and digits, which parseNumero drops later: "- 12.5
    // kg" is read as -12.5.
    static const QList<QRegularExpression> res = {
        QRegularExpression(QStringLiteral(R"(([+-]?\s*\d+(?:[.,]\d+)?)\s*kg)"), kBalancaParserCi),
        QRegularExpression(QStringLiteral(R"((?:ST|UU|US|NT),\s*(?:GS|NT|US|TR)?,?\s*([+-]?\d+(?:[.,]\d+)?))"),
                           kBalancaParserCi),
        QRegularExpression(QStringLiteral(R"(PB[:\s]+([+-]?\d+(?:[.,]\d+)?))"), kBalancaParserCi),
    };
    return res;
}

const QRegularExpression &balancaFilizolaSinalRe() {
    // The greedy 0* strips padding but gives zeros back when fewer than four digits would remain:
    // "+00012345" captures 12345, and "+0000012" captures 0012, which still parses as 12.
    static const QRegularExpression re(QStringLiteral(R"(([+-])\s*0*(\d{4,8}))"));
    return re;
}

const QRegularExpression &balancaFilizolaDigitosRe() {
    static const QRegularExpression re(QStringLiteral(R"(\b(\d{5,8})\b)"));
    return re;
}

const QRegularExpression &balancaLogPrefixoRe() {
    static const QRegularExpression re(QStringLiteral(R"(^[EWID]\s*\(\d+\))"));
    return re;
}

const QRegularExpression &balancaLogTagRe() {
    static const QRegularExpression re(QStringLiteral(R"(\b[EWID]\s*\(\d+\))"));
    return re;
}

const QRegularExpression &balancaNumeroRe() {
    static const QRegularExpression re(QStringLiteral(R"([+-]?\d+(?:[.,]\d+)?)"));
    return re;
}

const QRegularExpression &balancaTagNumeroRe() {
    static const QRegularExpression re(QStringLiteral(R"([EWID]\s*\(\s*(\d+)\s*\))"));
    return re;
}

const QRegularExpression &balancaEstavelRe() {
    static const QRegularExpression re(QStringLiteral(R"(\bST\s*,)"));
    return re;
}

const QRegularExpression &balancaInstavelRe() {
    static const QRegularExpression re(QStringLiteral(R"(\b(?:US|NT)\s*,)"));
    return re;
}

bool balancaParserControle(QChar c) {
    const char16_t u = c.unicode();
    return u <= 0x08 || u == 0x0C || (u >= 0x0E && u <= 0x1F) || u == 0x7F;
}

bool balancaValorBaud(qint64 valor) {
    for (const qint64 baud : {2400, 4800, 9600, 19200, 38400, 57600, 115200}) {
        if (valor == baud) {
            return true;
        }
    }
    return false;
}

}  // namespace

const QRegularExpression &BalancaParser::delimitadoresFluxo() {
    // The + makes a run count as one cut, so CR followed by LF leaves no empty piece between them.
    static const QRegularExpression re(QStringLiteral("[\\r\\n\\x{02}\\x{03}\\x{04}\\x{05}\\x{0b}]+"));
    return re;
}

QString BalancaParser::limparLinha(const QString &line) {
    QString cleaned;
    cleaned.reserve(line.size());
    for (const QChar c : line) {
        if (!balancaParserControle(c)) {
            cleaned.append(c);
        }
    }
    return cleaned.trimmed();
}

BalancaParser::Fluxo BalancaParser::dividirFluxo(const QString &text) {
    Fluxo fluxo;
    if (text.isEmpty()) {
        return fluxo;
    }
    const QStringList pieces = text.split(delimitadoresFluxo());
    if (pieces.size() < 2) {
        fluxo.resto = text;
        return fluxo;
    }
    // The last piece is left out because nothing has ended it yet. For STX, "12.5 kg", ETX, "13"
    // the pieces are "", "12.5 kg" and "13": the empty one is dropped, "12.5 kg" becomes a frame
    // and "13" is the rest.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        const QString frame = limparLinha(pieces.at(i));
        if (!frame.isEmpty()) {
            fluxo.frames.append(frame);
        }
    }
    fluxo.resto = pieces.last();
    return fluxo;
}

std::optional<double> BalancaParser::parseNumero(const QString &text) {
    QString kept;
    for (const QChar c : text.trimmed()) {
        if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char('+') ||
            c == QLatin1Char('-')) {
            kept.append(c);
        }
    }
    if (kept.isEmpty()) {
        return std::nullopt;
    }
    kept.replace(QLatin1Char(','), QLatin1Char('.'));
    if (kept.startsWith(QLatin1Char('+'))) {
        kept.remove(0, 1);
    }
    bool ok = false;
    const double value = kept.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    // A negative zero is 0.
    return value == 0.0 ? 0.0 : value;
}

std::optional<double> BalancaParser::extrairPesoRotuloEsp(const QString &line) {
    const QRegularExpressionMatch match = balancaRotuloEspRe().match(line);
    return match.hasMatch() ? parseNumero(match.captured(1)) : std::nullopt;
}

std::optional<double> BalancaParser::extrairToledoPrix(const QString &line) {
    for (const QRegularExpression &re : balancaToledoPrixRes()) {
        const QRegularExpressionMatch match = re.match(line);
        if (match.hasMatch()) {
            return parseNumero(match.captured(1));
        }
    }
    return std::nullopt;
}

bool BalancaParser::linhaPareceLogEsp(const QString &line) {
    const QString lower = line.toLower();
    // A line that mentions balanca_tx or wifi: can still hold a labelled weight, so those two
    // marks count only without peso:. The other marks count regardless.
    const bool temPeso = lower.contains(QLatin1String("peso:"));
    if (lower.contains(QLatin1String("balanca_rx"))) {
        return true;
    }
    if (lower.contains(QLatin1String("balanca_tx")) && !temPeso) {
        return true;
    }
    if (lower.contains(QLatin1String("espnow")) || lower.contains(QLatin1String("esp_now"))) {
        return true;
    }
    if (lower.contains(QLatin1String("wifi:")) && !temPeso) {
        return true;
    }
    if (lower.contains(QLatin1String("mdns"))) {
        return true;
    }
    if (balancaLogPrefixoRe().match(line.trimmed()).hasMatch()) {
        return true;
    }
    return balancaLogTagRe().match(line).hasMatch();
}

std::optional<double> BalancaParser::extrairFilizola(const QString &line) {
    const QRegularExpressionMatch signed_ = balancaFilizolaSinalRe().match(line);
    // The signed pattern goes first because the digit pattern would lose a minus: "-0012345" gives
    // -12345 here, but 12345 below.
    if (signed_.hasMatch()) {
        return parseNumero(signed_.captured(1) + signed_.captured(2));
    }
    const QRegularExpressionMatch digits = balancaFilizolaDigitosRe().match(line);
    return digits.hasMatch() ? parseNumero(digits.captured(1)) : std::nullopt;
}

// Scores the numbers on the line and returns the highest, the earlier one on a tie. In "COM3 9600
// 12.5" the 3 gets -100 for the port name, 9600 gets -200 + 40 = -160, and 12.5 rounds to 13 and
// gets 10, so 12.5 is returned.
std::optional<double> BalancaParser::extrairNumerico(const QString &line) {
    const QString lower = line.toLower();
    const bool temKg = lower.contains(QLatin1String("kg"));
    const QRegularExpressionMatch tag = balancaTagNumeroRe().match(line);
    const QString tagNumero = tag.hasMatch() ? tag.captured(1) : QString();

    std::optional<double> best;
    int bestScore = 0;
    QRegularExpressionMatchIterator it = balancaNumeroRe().globalMatch(line);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const std::optional<double> value = parseNumero(match.captured(0));
        if (!value) {
            continue;
        }
        // The rules judge the size of the reading; a negative reading scores
        // as its magnitude and keeps its sign.
        const qint64 r = static_cast<qint64>(std::llround(std::fabs(*value)));
        const bool baud = balancaValorBaud(r);
        int score = 0;
        // The number in a log tag must lose to a reading on the same line: in "I (1234) 56.7" the
        // tag scores -500 + 40 = -460 and 56.7 scores 10. This matters for linhaNumerica, which
        // reaches this method without the log check.
        if (tag.hasMatch() && tagNumero == QString::number(r)) {
            score = baud ? -700 : -500;
        } else if (baud) {
            score = -200;
        }
        if (r >= 1000) {
            score += 40;
        } else if (r >= 100) {
            score += 25;
        } else if (r >= 10) {
            score += 10;
        } else if (r <= 2) {
            // A bare 2 ends at -30 and counts as no reading, while "2 kg" reaches 20 and is
            // accepted.
            score -= 30;
        }
        if (r < 10 && lower.left(match.capturedStart(0)).contains(QLatin1String("com"))) {
            score -= 100;
        }
        if (temKg) {
            score += 50;
        }
        // The first number is taken whatever its score; the check after the loop refuses it if
        // nothing reached 0.
        if (!best || score > bestScore) {
            best = value;
            bestScore = score;
        }
    }
    if (!best || bestScore < 0 || std::fabs(*best) > kBalancaParserPesoMaximo) {
        return std::nullopt;
    }
    return best;
}

qsizetype BalancaParser::inicioUltimaLeituraRotulo(const QString &text) {
    qsizetype inicio = -1;
    QRegularExpressionMatchIterator it = balancaRotuloEspRe().globalMatch(text);
    while (it.hasNext()) {
        inicio = it.next().capturedStart(0);
    }
    return inicio;
}

std::optional<double> BalancaParser::extrairPeso(const QString &line, BalancaProtocolo protocolo) {
    const QString cleaned = limparLinha(line);
    if (cleaned.isEmpty()) {
        return std::nullopt;
    }
    // The first pattern that reads a number decides the frame; a number no
    // scale weighs (a garbled or hostile frame) makes it no reading at all.
    const std::optional<double> peso = extrairPesoSemLimite(cleaned, protocolo);
    // The limit applies to the magnitude and includes its end: 999999 and -999999 pass, 1000000
    // does not.
    if (peso && std::fabs(*peso) > kBalancaParserPesoMaximo) {
        return std::nullopt;
    }
    return peso;
}

std::optional<double> BalancaParser::extrairPesoSemLimite(const QString &cleaned, BalancaProtocolo protocolo) {
    switch (protocolo) {
    case BalancaProtocolo::automatico:
        // The label goes first because the Toledo kg pattern takes the first kg figure: "max 30 kg
        // Peso: 12.5 kg" must give 12.5, not 30. The condition asks whether a number was read, not
        // whether it differs from 0, so a reading of 0 is returned too.
        if (const auto peso = extrairPesoRotuloEsp(cleaned)) {
            return peso;
        }
        if (const auto peso = extrairToledoPrix(cleaned)) {
            return peso;
        }
        // The log check has to sit between the strict patterns and the loose ones. Earlier, it
        // would throw away labelled weights inside log lines; later, timestamps and counters could
        // be read as weights.
        if (linhaPareceLogEsp(cleaned)) {
            return std::nullopt;
        }
        if (const auto peso = extrairFilizola(cleaned)) {
            return peso;
        }
        return extrairNumerico(cleaned);
    case BalancaProtocolo::toledoPrix:
        if (const auto peso = extrairToledoPrix(cleaned)) {
            return peso;
        }
        if (linhaPareceLogEsp(cleaned)) {
            return std::nullopt;
        }
        return extrairNumerico(cleaned);
    case BalancaProtocolo::linhaNumerica:
        break;
    }
    return extrairNumerico(cleaned);
}

std::optional<bool> BalancaParser::extrairEstabilidadeToledo(const QString &line) {
    const QString upper = line.toUpper();
    // ST is tested first because NT can also be the second field: "ST,NT,12.5" matches both
    // patterns and is stable.
    if (balancaEstavelRe().match(upper).hasMatch()) {
        return true;
    }
    if (balancaInstavelRe().match(upper).hasMatch()) {
        return false;
    }
    return std::nullopt;
}

std::optional<bool> BalancaParser::extrairEstabilidadeProtocolo(const QString &line, BalancaProtocolo protocolo) {
    const QString cleaned = limparLinha(line);
    if (cleaned.isEmpty() || protocolo == BalancaProtocolo::linhaNumerica) {
        return std::nullopt;
    }
    return extrairEstabilidadeToledo(cleaned);
}

QString BalancaParser::expandirComando(const QString &text) {
    QString expanded = text;
    // The four-character form must be replaced first. After the single replacements it would
    // already have become CR and LF, two characters instead of one.
    expanded.replace(QLatin1String("\\r\\n"), QLatin1String("\n"));
    expanded.replace(QLatin1String("\\n"), QLatin1String("\n"));
    expanded.replace(QLatin1String("\\r"), QLatin1String("\r"));
    expanded.replace(QLatin1String("\\t"), QLatin1String("\t"));
    return expanded;
}

}  // namespace qv
