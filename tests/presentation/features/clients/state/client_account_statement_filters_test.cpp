// The statement's filters and labels: ranges, chip texts, the PDF's names.
#include "presentation/features/clients/state/client_account_labels.h"
#include "presentation/features/clients/state/client_account_statement_filters.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

// An absent bound prints as "-", so open and closed ranges compare as plain text in one table. The
// format stops at seconds, so an end of 23:59:59.000 and one of 23:59:59.999 read alike here.
QString filtersRangeText(const std::optional<QDateTime> &at) { return at ? at->toString(u"yyyy-MM-dd HH:mm:ss"_s) : u"-"_s; }

TEST(ClientAccountStatementFiltersTest, EachPeriodAsksForWholeDays) {
    // The odd clock time must not show in any range. 2028 is a leap year, so the month has to end
    // on the 29th.
    const QDateTime tenthOfFebruary(QDate(2028, 2, 10), QTime(15, 42, 7));
    struct Case {
        ClientAccountPeriod period;
        QString start;
        QString end;
    };
    // The custom row leaves customStart and customEnd unset, which gives two open bounds, just
    // like the whole history.
    const QList<Case> cases{
        {ClientAccountPeriod::today, u"2028-02-10 00:00:00"_s, u"2028-02-10 23:59:59"_s},
        {ClientAccountPeriod::month, u"2028-02-01 00:00:00"_s, u"2028-02-29 23:59:59"_s},
        {ClientAccountPeriod::all, u"-"_s, u"-"_s},
        {ClientAccountPeriod::custom, u"-"_s, u"-"_s},
    };
    for (const Case &c : cases) {
        ClientAccountStatementFilters filters;
        filters.period = c.period;
        const auto [start, end] = filters.range(tenthOfFebruary);
        EXPECT_EQ(filtersRangeText(start), c.start) << static_cast<int>(c.period);
        EXPECT_EQ(filtersRangeText(end), c.end) << static_cast<int>(c.period);
    }
    ClientAccountStatementFilters december;
    // On the last day of December the end has to stay on that day and in that year, though the
    // next month belongs to 2028.
    december.period = ClientAccountPeriod::month;
    EXPECT_EQ(filtersRangeText(december.range(QDateTime(QDate(2027, 12, 31), QTime(23, 0))).second), u"2027-12-31 23:59:59"_s);
}

TEST(ClientAccountStatementFiltersTest, ACreditKindClearsTheKindAndOperationAndTogglesOff) {
    ClientAccountStatementFilters filters;
    // Both fields are filled first so that the toggle has something to clear.
    filters.tipo = u"AJUSTE_POSITIVO"_s;
    filters.creditCycle = 42;
    filters.toggleCreditKind(ClientAccountCreditKind::permuta);
    EXPECT_EQ(filters.creditKind, ClientAccountCreditKind::permuta);
    EXPECT_EQ(filters.tipo, std::nullopt);
    EXPECT_EQ(filters.creditCycle, std::nullopt);
    EXPECT_TRUE(filters.familyMode());

    filters.tipo = u"PERMUTA"_s;  // kept but not sent while a credit kind is on
    EXPECT_EQ(filters.tipoSent(), std::nullopt);
    // Choosing another kind while one is on replaces it at once; choosing the same kind again
    // returns to none.
    filters.toggleCreditKind(ClientAccountCreditKind::adiantamento);
    EXPECT_EQ(filters.creditKind, ClientAccountCreditKind::adiantamento);
    filters.toggleCreditKind(ClientAccountCreditKind::adiantamento);
    EXPECT_EQ(filters.creditKind, ClientAccountCreditKind::none);
    EXPECT_FALSE(filters.familyMode());
}

TEST(ClientAccountStatementFiltersTest, TheCustomChipAndThePdfNameThePeriod) {
    ClientAccountStatementFilters filters;
    EXPECT_EQ(filters.customChipText(), u"Periodo"_s);
    // A custom period without dates has no range to print, so the PDF falls back to a fixed word.
    filters.period = ClientAccountPeriod::custom;
    EXPECT_EQ(filters.pdfPeriodo(), u"personalizado"_s);
    filters.customStart = QDateTime(QDate(2028, 3, 3), QTime(0, 0));
    filters.customEnd = QDateTime(QDate(2028, 3, 5), QTime(23, 59, 59));
    EXPECT_EQ(filters.customChipText(), u"03/03 - 05/03"_s);
    EXPECT_EQ(filters.pdfPeriodo(), u"03/03/2028 a 05/03/2028"_s);
    // The custom dates are still set at this point. The period alone decides whether they are
    // shown, so chip and PDF ignore them for the month.
    filters.period = ClientAccountPeriod::month;
    EXPECT_EQ(filters.customChipText(), u"Periodo"_s);
    EXPECT_EQ(filters.pdfPeriodo(), u"mes atual"_s);

    // The argument is the label of the chosen kind. Without a kind it is dropped, and with a
    // credit kind on, that kind's own word replaces it.
    EXPECT_EQ(filters.pdfTipo(u"Ajuste positivo"_s), QString());
    filters.tipo = u"AJUSTE_POSITIVO"_s;
    EXPECT_EQ(filters.pdfTipo(u"Ajuste positivo"_s), u"Ajuste positivo"_s);
    filters.toggleCreditKind(ClientAccountCreditKind::adiantamento);
    EXPECT_EQ(filters.pdfTipo(u"Ajuste positivo"_s), u"adiantamentos"_s);
}

TEST(ClientAccountLabelsTest, KindsAndOriginsHaveTheirScreenNames) {
    // Known kinds match in either case. An unknown one comes back exactly as written, so
    // ESTORNO_PAGAMENTO must not be caught by its beginning, ESTORNO.
    const QList<std::pair<QString, QString>> kinds{
        {u"abatimento_divida"_s, u"Abatimento de dívida"_s},
        {u"UTILIZACAO_CREDITO"_s, u"Utilização de crédito"_s},
        {u"ESTORNO"_s, u"Estorno"_s},
        {u"ESTORNO_PAGAMENTO"_s, u"ESTORNO_PAGAMENTO"_s},
        {u"outro"_s, u"outro"_s},
    };
    for (const auto &[kind, label] : kinds) {
        EXPECT_EQ(contaCorrenteTipoLabel(kind), label) << kind.toStdString();
    }
    // Origins are trimmed and matched without regard to case. An unknown one keeps its letters and
    // only turns underscores into blanks; blank and absent both give an empty text.
    const QList<std::pair<std::optional<QString>, QString>> origins{
        {u"  credito_cliente "_s, u"Crédito ao cliente"_s},
        {u"SALE"_s, u"Venda"_s},
        {u"Pagamento_Parcial_App"_s, u"Pagamento Parcial App"_s},
        {u"   "_s, QString()},
        {std::nullopt, QString()},
    };
    for (const auto &[origem, label] : origins) {
        EXPECT_EQ(clientAccountOrigemLabel(origem), label) << origem.value_or(u"none"_s).toStdString();
    }
}

}  // namespace
