/*
 * Pins how numbers are read, shown and typed in the sales screens, where the comma marks decimals
 * and the dot groups thousands. The number of quantity decimals is a shared preference, so tests
 * that depend on it set it first. Reading and formatting are checked as a pair, since an edit text
 * must read back to the same number. The input formatters are run both directly through typeInto
 * and attached to a real QLineEdit, and the rest covers validator messages and display labels.
 */
#include "async_helpers.h"

#include "presentation/features/sales/state/sales_number_format.h"
#include "presentation/widgets/text_input_formatting.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::sales_format;
using namespace qv::test;

namespace {

TEST(SalesNumberFormat, TypedNumbersReadTheWayTheOperatorMeantThem) {
    struct Case {
        const char *text;
        double value;
    };
    // When both separators occur, the last one marks the decimals, so "1.234,56" and "1,234.56"
    // are equal. A lone dot is ambiguous and the digits after it decide: three make it a group, so
    // "1.500" is 1500, and "1.50" is 1.5. Text that cannot be read gives 0, so a caller cannot
    // tell it from a typed zero.
    const Case cases[] = {
        {"1.234,56", 1234.56}, {"1,234.56", 1234.56}, {"1234.56", 1234.56}, {"1 234,56", 1234.56},
        {"12,5", 12.5},        {"12.5", 12.5},        {"1.500", 1500},      {"1.048.576", 1048576},
        {"1.50", 1.5},         {"1.048.576,65", 1048576.65}, {"1,048,576.65", 1048576.65},
        {"0,5", 0.5},          {"1,2,3", 0},          {"abc", 0},           {"", 0},
        {"   ", 0},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(parseToDouble(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

TEST(SalesNumberFormat, QuantityTextsFollowTheDecimalsSettingAtEachCall) {
    runTask(SalesMobileSpecialPreferences::setQuantityDecimalPlaces(3));
    // The editable quantity has no thousands dots, as 1234.5 shows further down, while the display
    // form has them; formatEditableDouble groups as well, despite its name.
    EXPECT_EQ(formatEditableQuantityDouble(2.5), QStringLiteral("2,500"));
    EXPECT_EQ(formatDisplayQuantityDouble(1234.5), QStringLiteral("1.234,500"));
    EXPECT_EQ(formatEditableDouble(1234.5), QStringLiteral("1.234,500"));
    // NaN and infinity are shown as zero, with the decimals currently set, so no "nan" reaches a
    // field.
    EXPECT_EQ(formatEditableQuantityDouble(std::nan("")), QStringLiteral("0,000"));

    // The same calls now give two decimals, so the formatters must read the setting each time and
    // not keep it.
    runTask(SalesMobileSpecialPreferences::setQuantityDecimalPlaces(2));
    EXPECT_EQ(formatEditableQuantityDouble(2.5), QStringLiteral("2,50"));
    EXPECT_EQ(formatDisplayQuantityDouble(1234.5), QStringLiteral("1.234,50"));
    EXPECT_EQ(formatEditableQuantityDouble(1234.5), QStringLiteral("1234,50"));
    // Rounded to six decimals first: no floating-point noise.
    EXPECT_EQ(formatEditableQuantityDouble(0.1 + 0.2), QStringLiteral("0,30"));
    EXPECT_EQ(formatDisplayQuantityDouble(1048576), QStringLiteral("1.048.576,00"));
    EXPECT_EQ(formatDisplayQuantityDouble(std::numeric_limits<double>::infinity()), QStringLiteral("0,00"));
}

TEST(SalesNumberFormat, MoneyEditTextHasTheDecimalCommaAndReadsBackToTheSameNumber) {
    EXPECT_EQ(formatEditableCurrencyDouble(1234.5), QStringLiteral("1234,50"));
    EXPECT_EQ(formatEditableCurrencyDouble(0.1 + 0.2), QStringLiteral("0,30"));
    EXPECT_EQ(formatEditableCurrencyDouble(std::nan("")), QStringLiteral("0,00"));
    runTask(SalesMobileSpecialPreferences::setQuantityDecimalPlaces(2));
    // Compared with exact equality, not a tolerance. 0.07 has no exact binary form, and 1000 would
    // be misread if its edit text were grouped or cut wrongly.
    for (const double value : {1.5, 1234.5, 0.07, 1000.0}) {
        EXPECT_EQ(readLineUnitPrice(formatEditableCurrencyDouble(value)).value(), value);
        EXPECT_EQ(readLineQuantity(formatEditableQuantityDouble(value, 2)).value(), value);
    }
}

// Runs one edit through a formatter list the way a field applies it.
TextEditingValue typeInto(const QList<TextInputFormatting::Formatter> &formatters, const QString &oldText,
                          const QString &newText) {
    // The old value stays the same for the whole list, while the new value passes from one
    // formatter to the next. After a refusal, later formatters therefore get the old value on both
    // sides.
    const TextEditingValue oldValue = TextEditingValue::collapsedAtEnd(oldText);
    TextEditingValue value = TextEditingValue::collapsedAtEnd(newText);
    for (const auto &formatter : formatters) {
        value = formatter(oldValue, value);
    }
    return value;
}

TEST(SalesNumberFormat, DecimalLimitAcceptsPlainAndGroupedTextsWithinTheDecimals) {
    const QList<TextInputFormatting::Formatter> money = currencyInputFormatters();
    // Includes texts that are not yet numbers, such as "," and ",5", because refusing them would
    // stop the user halfway through typing. "1.234" passes with two decimals since its dot reads
    // as a thousands group.
    const char *accepted[] = {"12", "12,", ",5", "12.34", "1.234", "1.234,56", ",", ".", ""};
    for (const char *text : accepted) {
        // The old text is "9", which is none of the texts tried, so a refusal cannot be mistaken
        // for an accepted edit.
        EXPECT_EQ(typeInto(money, QStringLiteral("9"), QString::fromUtf8(text)).text, QString::fromUtf8(text)) << text;
    }
    // "12,345" has three decimals, and "1.23,4" has a group of only two digits. "1,234.56" is
    // refused while typing although parseToDouble reads it.
    const char *refused[] = {"12,345", "1,234.56", "12.34.5", "1.23,4", "1,23,4"};
    for (const char *text : refused) {
        EXPECT_EQ(typeInto(money, QStringLiteral("9"), QString::fromUtf8(text)).text, QStringLiteral("9")) << text;
    }
    // A refused edit keeps the old value whole, selection included.
    const DecimalLimitTextInputFormatter limit(2);
    // The old value has characters 1 to 3 selected, and the whole value is compared, so returning
    // just the old text with a new cursor would fail.
    const TextEditingValue old{QStringLiteral("1,23"), 1, 3};
    EXPECT_EQ(limit.formatEditUpdate(old, TextEditingValue::collapsedAtEnd(QStringLiteral("1,234"))), old);
}

TEST(SalesNumberFormat, QuantityFieldsTakeTheDecimalsAsSetWhenBuiltAndDropOtherCharacters) {
    runTask(SalesMobileSpecialPreferences::setQuantityDecimalPlaces(2));
    const auto twoDecimals = quantityInputFormatters();
    runTask(SalesMobileSpecialPreferences::setQuantityDecimalPlaces(3));
    const auto threeDecimals = quantityInputFormatters();
    // The first list was built at two decimals and still refuses the third, although the setting
    // is now 3. A field that is already open therefore needs new formatters to follow a changed
    // setting.
    EXPECT_EQ(typeInto(twoDecimals, QStringLiteral("1,23"), QStringLiteral("1,234")).text, QStringLiteral("1,23"));
    EXPECT_EQ(typeInto(threeDecimals, QStringLiteral("1,23"), QStringLiteral("1,234")).text, QStringLiteral("1,234"));
    // With the dot the same digits are one thousand two hundred thirty-four, so the two-decimal
    // list lets them in.
    EXPECT_EQ(typeInto(twoDecimals, QString(), QStringLiteral("1.234")).text, QStringLiteral("1.234"));
    // Signs, blanks and letters never get in; a pasted amount keeps its number.
    EXPECT_EQ(typeInto(currencyInputFormatters(), QString(), QStringLiteral("R$ 1.234,56")).text,
              QStringLiteral("1.234,56"));
    // The minus sign is dropped along with the letters, so pasting "-5 kg" leaves a positive 5.
    EXPECT_EQ(typeInto(twoDecimals, QString(), QStringLiteral("-5 kg")).text, QStringLiteral("5"));
}

TEST(SalesNumberFormat, AFieldWithTheFormattersRefusesAThirdDecimal) {
    QLineEdit field;
    TextInputFormatting::attach(&field, quantityInputFormatters(2));
    field.show();
    // The keys arrive as separate edits: "a" is dropped, "1,23" builds up, and the final "4" would
    // make "1,234" and is refused.
    QTest::keyClicks(&field, QStringLiteral("a1,234"));
    EXPECT_EQ(field.text(), QStringLiteral("1,23"));
}

TEST(SalesNumberFormat, Validators) {
    EXPECT_EQ(requiredValidator(std::nullopt), QStringLiteral("Informe um valor"));
    EXPECT_EQ(requiredValidator(QStringLiteral("  ")), QStringLiteral("Informe um valor"));
    // No value means the input is valid; the same holds for positiveNumberValidator.
    EXPECT_EQ(requiredValidator(QStringLiteral("x")), std::nullopt);

    struct Case {
        std::optional<QString> text;
        std::optional<QString> message;
    };
    // The order of the checks decides the message: blank first, then unreadable, then not
    // positive. "0,001" is above zero but has more than the two decimals allowed, so it is
    // invalid, as is "1e3". "," passes the input formatter while typing and is caught only here.
    const Case cases[] = {
        {std::nullopt, QStringLiteral("Informe um número")},
        {QStringLiteral(" "), QStringLiteral("Informe um número")},
        {QStringLiteral("0"), QStringLiteral("O valor deve ser maior que zero")},
        {QStringLiteral("0,00"), QStringLiteral("O valor deve ser maior que zero")},
        {QStringLiteral("-3"), QStringLiteral("O valor deve ser maior que zero")},
        {QStringLiteral(","), QStringLiteral("Valor inválido")},
        {QStringLiteral("abc"), QStringLiteral("Valor inválido")},
        {QStringLiteral("1e3"), QStringLiteral("Valor inválido")},
        {QStringLiteral("0,001"), QStringLiteral("Valor inválido")},
        {QStringLiteral("1,2,3"), QStringLiteral("Valor inválido")},
        {QStringLiteral("0,5"), std::nullopt},
        {QStringLiteral("1.500"), std::nullopt},
        {QStringLiteral("1.234,56"), std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(positiveNumberValidator(c.text, 2), c.message)
            << c.text.value_or(QStringLiteral("<none>")).toStdString();
    }
}

TEST(SalesNumberFormat, Labels) {
    EXPECT_EQ(displayName(QStringLiteral("  Maria  ")), QStringLiteral("Maria"));
    EXPECT_EQ(displayName(std::nullopt), QStringLiteral("Não selecionado"));
    EXPECT_EQ(displayName(QStringLiteral(" ")), QStringLiteral("Não selecionado"));
    // Zero counts as no order number, the same as a missing one.
    EXPECT_EQ(formatOrderNumber(0), QStringLiteral("--"));
    EXPECT_EQ(formatOrderNumber(std::nullopt), QStringLiteral("--"));
    EXPECT_EQ(formatOrderNumber(1234), QStringLiteral("1234"));
    EXPECT_EQ(resolveDisplayUnitLabel(QStringLiteral(" un ")), QStringLiteral("UN"));
    // An empty unit falls back to KG, and units are otherwise trimmed and put in capitals.
    EXPECT_EQ(resolveDisplayUnitLabel(QString()), QStringLiteral("KG"));

    // Entries 7 and 9 share a name apart from case but have different units, so a lookup by name
    // shows which one was picked.
    const QList<MaterialItem> catalogue = {
        {.id = "7", .name = "Cobre", .unit = "un"},
        {.id = "8", .name = "Ferro", .unit = ""},
        {.id = "9", .name = "cobre", .unit = "t"},
    };
    // The id wins over the name, even when the name given belongs to another entry.
    EXPECT_EQ(resolveMaterialUnitFromCatalog(catalogue, 7, QStringLiteral("Ferro")), QStringLiteral("UN"));
    // Entry 8 matches by id and has no unit, which gives KG. The lookup does not go on to the name
    // "Cobre", which would have given UN.
    EXPECT_EQ(resolveMaterialUnitFromCatalog(catalogue, 8, QStringLiteral("Cobre")), QStringLiteral("KG"));
    // An id not in the catalogue falls back to the name; the first of equal names wins.
    EXPECT_EQ(resolveMaterialUnitFromCatalog(catalogue, 99, QStringLiteral(" COBRE ")), QStringLiteral("UN"));
    EXPECT_EQ(resolveMaterialUnitFromCatalog(catalogue, std::nullopt, QStringLiteral("Latão")), QStringLiteral("KG"));
    EXPECT_EQ(resolveMaterialUnitFromCatalog(catalogue, std::nullopt, QString()), QStringLiteral("KG"));
}

}  // namespace
