/*
 * Decides which lines a receipt prints and reads numbers out of their texts. Grouping works on the
 * labels themselves: quantities and totals are parsed, added up and written back as pt_BR text, so
 * what formatGroupedKg writes has to stay readable by extractNumeric. For units,
 * couponQuantityUnit cuts the word off and isKilogramCouponQuantity judges it; the total weight
 * and the printed quantity both depend on that judgement. The two wrap functions stand apart and
 * split text into rows, one by characters and one by a measured width.
 */
#include "utils/receipts/coupon_display_lines.h"

#include "core/utils/quantity_totals.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace qv {

namespace {

// The \b on both sides asks for a whole word, so "garrafa" does not count as a weight because of
// its g.
const QRegularExpression &weightWord() {
    static const QRegularExpression re(QStringLiteral("\\b(kg|quilo|quilos|g|gr|grama|gramas)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// In "5 kg" the g follows a k, so there is no word boundary before it and the value is not taken
// for grams.
const QRegularExpression &gramWord() {
    static const QRegularExpression re(QStringLiteral("\\b(g|gr|grama|gramas)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Lines merge when this key is equal: the trimmed description in lower case, so "Cobre " and
// "cobre" meet. The price is not part of the key. A quantity without a weight word gives no key,
// so a bare "12,5" stays a line of its own, although couponTotalWeightKg counts it as kilograms.
std::optional<QString> groupableKey(const CouponLine &line) {
    const QString description = line.material.trimmed();
    if (description.isEmpty() || isSeparatorCouponLineText(description) || !isWeightQuantityLabel(line.quantity)) {
        return std::nullopt;
    }
    return description.toLower();
}

// The number at the start of a quantity text, else its first word.
QString numericQuantity(const QString &text) {
    static const QRegularExpression leading(QStringLiteral("^\\s*([0-9.,\\-]+)"));
    const QRegularExpressionMatch match = leading.match(text);
    if (match.hasMatch()) {
        return match.captured(1).trimmed();
    }
    // Reached when the text does not start with a number: "cx 12" gives "cx".
    const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return words.isEmpty() ? text : words.first();
}

QString breakdownQuantityLabel(const QString &text) {
    const QString numeric = numericQuantity(text).trimmed();
    return numeric.isEmpty() ? text.trimmed() : numeric;
}

// Needs at least one line, since first() is read without a check; the caller passes groups of two
// or more. "10 kg" and "5,5 kg" become the quantity "15,5 KG" with the detail "(10+5,5)".
CouponLine buildGroupedLine(const QList<CouponLine> &lines) {
    double totalKg = 0;
    double totalValue = 0;
    QStringList breakdown;
    for (const CouponLine &line : lines) {
        totalKg += quantityLabelToKg(line.quantity);
        totalValue += parseCurrencyLabel(line.total);
        const QString part = breakdownQuantityLabel(line.quantity);
        if (!part.isEmpty()) {
            breakdown.append(part);
        }
    }
    double unitPrice = parseCurrencyLabel(lines.first().unitPrice);
    // The price becomes the average weighted by kilograms: 10 kg for 50 and 5 kg for 40 give 90 /
    // 15 = 6, so quantity times price still matches the total. Without a positive weight and
    // value, the first line's price stays.
    if (totalKg > 0 && totalValue > 0) {
        unitPrice = totalValue / totalKg;
    }
    CouponLine grouped;
    grouped.material = lines.first().material;
    grouped.quantity = formatGroupedKg(totalKg) + QStringLiteral(" KG");
    grouped.unitPrice = formatCouponCurrency(unitPrice);
    grouped.total = formatCouponCurrency(totalValue);
    if (!breakdown.isEmpty()) {
        grouped.detailLines = {u'(' + breakdown.join(u'+') + u')'};
    }
    return grouped;
}

}  // namespace

QList<CouponLine> resolveCouponDisplayLines(const CouponData &data, const CouponLayoutSettings &settings) {
    if (settings.itemDisplayMode != CouponItemDisplayMode::groupedByMaterial) {
        return data.lines;
    }
    // The first pass collects the groups and the second emits them, because a material's first
    // line can be written only once its later lines are known.
    QHash<QString, QList<CouponLine>> byKey;
    bool anyRepeated = false;
    for (const CouponLine &line : data.lines) {
        if (const std::optional<QString> key = groupableKey(line)) {
            QList<CouponLine> &group = byKey[*key];
            group.append(line);
            anyRepeated = anyRepeated || group.size() > 1;
        }
    }
    if (!anyRepeated) {
        return data.lines;
    }
    QList<CouponLine> result;
    QSet<QString> emitted;
    for (const CouponLine &line : data.lines) {
        const std::optional<QString> key = groupableKey(line);
        // A material that occurs once keeps its original line, with its own quantity text and
        // details, instead of a rebuilt one.
        if (!key || byKey.value(*key).size() < 2) {
            result.append(line);
            continue;
        }
        // The merged line goes where the first of its group stood; the later ones are skipped.
        if (!emitted.contains(*key)) {
            emitted.insert(*key);
            result.append(buildGroupedLine(byKey.value(*key)));
        }
    }
    return result;
}

QStringList couponLineDetailLines(const CouponLine &line) {
    QStringList result;
    if (line.detail) {
        for (const QString &part : line.detail->trimmed().split(u'\n')) {
            const QString trimmed = part.trimmed();
            if (!trimmed.isEmpty()) {
                result.append(trimmed);
            }
        }
    }
    for (const QString &extra : line.detailLines) {
        const QString trimmed = extra.trimmed();
        if (!trimmed.isEmpty()) {
            result.append(trimmed);
        }
    }
    return result;
}

double couponTotalWeightKg(const CouponData &data, const QList<CouponLine> &lines) {
    // Presence decides, not the value: a fixed weight of 0 is returned as 0 and nothing is summed.
    if (data.totalWeight) {
        return *data.totalWeight;
    }
    double total = 0;
    for (const CouponLine &line : lines) {
        if (isKilogramCouponQuantity(line.quantity)) {
            total += quantityLabelToKg(line.quantity);
        }
    }
    return total;
}

QString couponQuantityUnit(const QString &quantity) {
    // A text that does not start with a number counts as a unit from end to end, so "UN" gives
    // "UN".
    static const QRegularExpression split(QStringLiteral("^\\s*[-+]?\\d[\\d.,]*\\s*(.*)$"));
    const QRegularExpressionMatch match = split.match(quantity);
    return match.hasMatch() ? match.captured(1).trimmed() : quantity.trimmed();
}

bool isKilogramCouponQuantity(const QString &quantity) {
    const QString unit = couponQuantityUnit(quantity);
    return unit.isEmpty() || isWeightQuantityLabel(quantity) || isKilogramUnit(unit);
}

QString formatQuantityForCoupon(const QString &quantity, int weightDecimals) {
    const QString trimmed = quantity.trimmed();
    if (!isKilogramCouponQuantity(trimmed)) {
        const QString unit = couponQuantityUnit(trimmed);
        // The unit is the tail of the trimmed text, so cutting its length off the end leaves the
        // number as written: "2,500 l" gives "2,500" and "l".
        const QString number = trimmed.left(trimmed.size() - unit.size()).trimmed();
        return number.isEmpty() ? unit.toUpper() : number + u' ' + unit.toUpper();
    }
    return formatCouponWeightKg(quantityLabelToKg(trimmed), weightDecimals) + QStringLiteral(" KG");
}

QString formatCouponWeightKg(double kg, int weightDecimals) {
    const int places = weightDecimals == 3 ? 3 : 2;
    if (!std::isfinite(kg)) {
        return formatCouponQuantity(kg, places);
    }
    // The weight to the gram, and whether the setting's places keep it.
    const double grams = std::round(QString::number(kg, 'f', 6).toDouble() * 1000.0);
    // Two decimals keep the weight when the grams are a multiple of ten: 12.5 kg is 12500 g and
    // stays at two, while 0.556 kg is 556 g, would round to 560, and so gets three.
    const bool keeps = places == 3 || std::fabs(std::round(grams / 10.0) * 10.0 - grams) < 0.5;
    return formatCouponQuantity(kg, keeps ? places : 3);
}

QStringList wrapCouponText(const QString &text, int width) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {QString()};
    }
    // At least 1, as a limit of 0 would keep the cutting loop below from advancing.
    const int limit = std::max(1, width);
    QStringList lines;
    QString current;
    for (const QString &word : trimmed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const qsizetype needed = current.isEmpty() ? word.size() : current.size() + 1 + word.size();
        if (needed <= limit) {
            current = current.isEmpty() ? word : current + u' ' + word;
            continue;
        }
        if (!current.isEmpty()) {
            lines.append(current);
            current.clear();
        }
        // The last piece of a cut word is a finished row and the next word starts a new one:
        // "abcdefg hi" at width 5 gives "abcde", "fg", "hi". wrapCouponTextToWidth differs here
        // and would go on filling the row of "fg".
        if (word.size() > limit) {
            for (qsizetype start = 0; start < word.size(); start += limit) {
                lines.append(word.mid(start, limit));
            }
        } else {
            current = word;
        }
    }
    if (!current.isEmpty()) {
        lines.append(current);
    }
    return lines;
}

QStringList wrapCouponTextToWidth(const QString &text, double maxWidth,
                                  const std::function<double(const QString &)> &widthOf) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {QString()};
    }
    const auto fits = [&](const QString &row) { return widthOf(row) <= maxWidth; };
    QStringList rows;
    QString current;
    for (const QString &word : trimmed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        // The joined row is measured as a whole, so the blank counts towards its width.
        const QString joined = current.isEmpty() ? word : current + u' ' + word;
        if (fits(joined)) {
            current = joined;
            continue;
        }
        if (!current.isEmpty()) {
            rows.append(current);
            current.clear();
        }
        // A word wider than the row: as many characters a row as fit.
        QString rest = word;
        while (!rest.isEmpty()) {
            // Starting at one character makes each turn shorten the rest, so the loop ends even
            // when a single character is wider than the row.
            qsizetype taken = 1;
            while (taken < rest.size() && fits(rest.left(taken + 1))) {
                ++taken;
            }
            // The end of the word stays open as the current row so that following words can join
            // it. The second fits() matters for a single character, which the loop above accepted
            // without measuring.
            if (taken == rest.size() && fits(rest)) {
                current = rest;
                break;
            }
            rows.append(rest.left(taken));
            rest = rest.mid(taken);
        }
    }
    if (!current.isEmpty()) {
        rows.append(current);
    }
    return rows;
}

QString formatGroupedKg(double kg) {
    static const QLocale ptBr(QLocale::Portuguese, QLocale::Brazil);
    QString text = ptBr.toString(QString::number(kg, 'f', 6).toDouble(), 'f', 3);
    // With three decimals there is a comma to stop at, so the zeros of the whole part survive:
    // "1.300,000" becomes "1.300," and then "1.300".
    while (text.endsWith(u'0')) {
        text.chop(1);
    }
    if (text.endsWith(u',')) {
        text.chop(1);
    }
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

bool isSeparatorCouponLineText(const QString &text) {
    // An empty text passes this test as well.
    return QString(text).remove(u'-').trimmed().isEmpty();
}

bool isWeightQuantityLabel(const QString &text) { return weightWord().match(text.trimmed()).hasMatch(); }

double quantityLabelToKg(const QString &text) {
    const QString trimmed = text.trimmed();
    const double value = extractNumeric(trimmed);
    // "500 g" gives 0.5; a number without a unit is taken as kilograms already.
    return gramWord().match(trimmed).hasMatch() ? value / 1000.0 : value;
}

double extractNumeric(const QString &text) {
    static const QRegularExpression number(QStringLiteral("[-+]?\\d[\\d.,]*"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch()) {
        return 0;
    }
    QString value = match.captured(0);
    // A comma marks the Brazilian form, where dots are grouping: "1.300,5" reads as 1300.5.
    if (value.contains(u',')) {
        value.remove(u'.');
        value.replace(u',', u'.');
    } else if (value.contains(u'.')) {
        const QStringList parts = value.split(u'.');
        // Without a comma, dots count as grouping when three digits follow each of them: "1.300"
        // reads as 1300, "2.5" as 2.5.
        bool thousands = parts.size() >= 2;
        for (qsizetype i = 1; i < parts.size() && thousands; ++i) {
            thousands = parts.at(i).size() == 3;
        }
        if (thousands) {
            value.remove(u'.');
        }
    }
    bool ok = false;
    const double result = value.toDouble(&ok);
    return ok && std::isfinite(result) ? result : 0;
}

double parseCurrencyLabel(const QString &text) {
    QString value = text;
    // Unlike extractNumeric, this takes each dot as grouping, so the text must be in the Brazilian
    // form.
    value.remove(u'.');
    value.replace(u',', u'.');
    QString kept;
    for (const QChar c : value) {
        if ((c >= u'0' && c <= u'9') || c == u'.' || c == u'-') {
            kept.append(c);
        }
    }
    bool ok = false;
    const double result = kept.toDouble(&ok);
    return ok && std::isfinite(result) ? result : 0;
}

}  // namespace qv
