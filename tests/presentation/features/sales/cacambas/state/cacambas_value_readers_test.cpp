/*
 * Pins how loosely typed JSON values turn into text, whole numbers, decimals, flags and dates, and
 * how allocation, dumpster and address records are read through alternative keys. Tables pair an
 * input with the expected result, and SCOPED_TRACE names the failing input. The later tests build
 * small records in which the preferred key is blank, zero or unreadable, so the fallback order
 * shows in the result. Nothing is shared between the tests, so they can run in any order.
 */
#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace qv::cacambas {
namespace {

// Text that does not parse gives an empty array, and at(0) then returns Undefined, so a typo in a
// case would pass for an absent value.
QJsonValue fromJson(const char *json) {
    // Wrapped in a list so a bare number keeps the form its JSON text wrote.
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
}

TEST(CacambasValueReaders, TextIntAndDoubleReadLeniently) {
    struct Case {
        const char *json;
        const char *text;
        // Rounded to the nearest whole and never below zero: 2.5 gives 3, -3 gives 0. A decimal
        // comma is accepted here, so " 12,6 " gives 13.
        qint64 whole;
        // Stricter than the whole number: "1,5" has no decimal although its whole number is 2.
        // Booleans, null and "nan" have none either.
        std::optional<double> decimal;
    };
    const Case cases[] = {
        {"7", "7", 7, 7.0},
        {"-3", "-3", 0, -3.0},
        {"2.5", "2.5", 3, 2.5},
        {"-2.5", "-2.5", 0, -2.5},
        {"1200.0", "1200", 1200, 1200.0},
        {"0.1", "0.1", 0, 0.1},
        {"\"12\"", "12", 12, 12.0},
        {"\" 12,6 \"", "12,6", 13, std::nullopt},
        {"\"0\"", "0", 0, 0.0},
        {"\"abc\"", "abc", 0, std::nullopt},
        {"true", "true", 0, std::nullopt},
        {"null", "", 0, std::nullopt},
        {"\"1.5\"", "1.5", 2, 1.5},
        {"\"1,5\"", "1,5", 2, std::nullopt},
        {"\"1.125\"", "1.125", 1, 1.125},
        {"\"\"", "", 0, std::nullopt},
        {"\"2e3\"", "2e3", 2000, 2000.0},
        {"\"nan\"", "nan", 0, std::nullopt},
        {"\"0x10\"", "0x10", 0, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const QJsonValue value = fromJson(c.json);
        EXPECT_EQ(toText(value), QString::fromUtf8(c.text));
        EXPECT_EQ(toInt(value), c.whole);
        EXPECT_EQ(toDouble(value), c.decimal);
    }
    EXPECT_EQ(toText(QJsonValue(QJsonValue::Undefined)), QString());
    EXPECT_EQ(toInt(QJsonValue(QJsonValue::Undefined)), 0);
}

TEST(CacambasValueReaders, FirstPositiveIntAndFlags) {
    // The first two keys hold 0 and "x", which are not positive numbers, so the text "9" wins
    // before id 4 is reached.
    const QJsonObject row{{"alocacao_id", 0}, {"alocacaoId", "x"}, {"id_alocacao", "9"}, {"id", 4}};
    EXPECT_EQ(firstPositiveInt(row, {"alocacao_id", "alocacaoId", "id_alocacao", "id"}), 9);
    EXPECT_EQ(firstPositiveInt(row, {"nada"}), 0);
    EXPECT_TRUE(toFlag(QJsonValue("TRUE")));
    EXPECT_TRUE(toFlag(QJsonValue(1)));
    EXPECT_TRUE(toFlag(QJsonValue(true)));
    EXPECT_FALSE(toFlag(QJsonValue("sim")));
    EXPECT_FALSE(toFlag(QJsonValue(1.5)));
}

TEST(CacambasValueReaders, DatesReadInEitherForm) {
    const QDateTime local1430(QDate(2024, 3, 5), QTime(14, 30), Qt::LocalTime);
    const QDateTime localMidnight(QDate(2024, 3, 5), QTime(0, 0), Qt::LocalTime);
    struct Case {
        const char *text;
        std::optional<QDateTime> expected;
    };
    // Texts with an offset are expected in UTC: 14:30-03:00 is 17:30 and 23:30+01:00 is 22:30.
    // Without one they are local. In the slashed form a time with seconds falls back to midnight,
    // and day 32 of January rolls over to 1 February.
    const Case cases[] = {
        {"2024-03-05T14:30:00Z", QDateTime(QDate(2024, 3, 5), QTime(14, 30), Qt::UTC)},
        {"2024-03-05T14:30:00-03:00", QDateTime(QDate(2024, 3, 5), QTime(17, 30), Qt::UTC)},
        {"20240305T2330+0100", QDateTime(QDate(2024, 3, 5), QTime(22, 30), Qt::UTC)},
        {"2024-03-05 14:30", local1430},
        {"2024-03-05", localMidnight},
        {"2024-03-05T14:30:00.250", local1430.addMSecs(250)},
        {"05/03/2024 14:30", local1430},
        {"05/03/2024", localMidnight},
        {"05/03/2024 14:30:15", localMidnight},
        {"32/01/2024", QDateTime(QDate(2024, 2, 1), QTime(0, 0), Qt::LocalTime)},
        {"05-03-2024", std::nullopt},
        {"05/03", std::nullopt},
        {"  ", std::nullopt},
        {"amanhã", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = parseDateFlexible(QString::fromUtf8(c.text));
        // Fatal on a mismatch, because the comparison below dereferences both sides.
        ASSERT_EQ(read.has_value(), c.expected.has_value());
        if (read) {
            EXPECT_EQ(read->toMSecsSinceEpoch(), c.expected->toMSecsSinceEpoch());
            // On a machine whose local zone is UTC the instants would match either way; the time
            // spec still tells the two apart.
            EXPECT_EQ(read->timeSpec(), c.expected->timeSpec());
        }
    }
    EXPECT_EQ(formatDateTimeCurto(QJsonValue()), "-");
    EXPECT_EQ(formatDateTimeCurto(QJsonValue("")), "-");
    EXPECT_EQ(formatDateTimeCurto(QJsonValue("xx")), "-");
    EXPECT_EQ(formatDateTimeCurto(QJsonValue("05/03/2024 14:30")), "05/03 14:30");
    EXPECT_EQ(formatDateTimePtBr(local1430), "05/03/2024 14:30");
}

TEST(CacambasValueReaders, RecordsReadTheirAliasesInOrder) {
    const QJsonObject allocation{{"id", 31},           {"cacamba_id", "7"}, {"codigo", "CX-1"},
                                 {"codigo_cacamba", ""}, {"rua", " "},        {"logradouro", "Rua B"},
                                 {"latitude", "-23.5"}, {"longitude", "1,5"}, {"status", " Finalizado "}};
    EXPECT_EQ(alocacao::id(allocation), 31);
    // The colour key follows the dumpster's 7, not the allocation's 31.
    EXPECT_EQ(alocacao::chaveCor(allocation), 7);
    EXPECT_EQ(alocacao::codigo(allocation), "CX-1");
    // A blank "rua" counts as missing, so "logradouro" is read.
    EXPECT_EQ(alocacao::rua(allocation), "Rua B");
    EXPECT_EQ(alocacao::latitude(allocation), -23.5);
    EXPECT_EQ(alocacao::longitude(allocation), std::nullopt);
    EXPECT_TRUE(alocacao::ehFinalizada(allocation));
    // A finishing date is enough whatever the status says; a blank one is not.
    EXPECT_TRUE(alocacao::ehFinalizada(QJsonObject{{"status", "ativa"}, {"data_finalizacao", "2024-01-01"}}));
    EXPECT_FALSE(alocacao::ehFinalizada(QJsonObject{{"status", "ativa"}, {"data_finalizacao", "  "}}));

    EXPECT_EQ(cacamba::rotulo(QJsonObject{{"id", 5}, {"codigo", "C1"}, {"medidas", "3x2"}}), "C1 · 3x2");
    EXPECT_EQ(cacamba::rotulo(QJsonObject{{"id", 5}}), "Caçamba #5");
    // The allocation id outweighs a status that says available.
    EXPECT_TRUE(cacamba::estaAlocada(QJsonObject{{"status", "disponivel"}, {"alocacao_id", 3}}));
    EXPECT_EQ(cacamba::status(QJsonObject{{"status", " ALOCADA"}}), "alocada");
    EXPECT_EQ(endereco::rotulo(QJsonObject{{"id", 2}, {"rua", "Rua A"}, {"cidade", "Santos"}}), "Rua A · Santos");
    EXPECT_EQ(endereco::rotulo(QJsonObject{{"id", 2}}), "Endereço #2");
    EXPECT_TRUE(endereco::principal(QJsonObject{{"principal", "1"}}));

    const QList<QJsonObject> history{QJsonObject{{"id", 1}, {"status", "ativa"}},
                                     QJsonObject{{"id", 2}, {"status", "finalizada"}},
                                     QJsonObject{{"id", 3}, {"data_finalizacao", "2024-02-01"}}};
    // Row 3 has no status and counts by its date alone; the order of the history is kept.
    const auto finished = alocacoesFinalizadas(history);
    ASSERT_EQ(finished.size(), 2);
    EXPECT_EQ(finished[0].value("id").toInt(), 2);
    EXPECT_EQ(finished[1].value("id").toInt(), 3);
}

}  // namespace
}  // namespace qv::cacambas
