/*
 * Checks the payments history tab: its starting state and years, the texts of its rows, and the
 * way from a stored payment through the edit fields to the change that is sent. The paymentEdit
 * functions work in that order: the stored transaction and cents become the initial type and value
 * text, and paymentEditChange reads the edited fields back. It returns an empty optional when the
 * amount or the date does not allow saving. Stored amounts are whole cents, while the change
 * carries a decimal value.
 */
#include "presentation/features/employees/state/payments_history_tab_state.h"

#include "core/utils/money_cents.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

TEST(PaymentsHistoryTabState, StartsOnTheCurrentYearAndOffersThreeBeforeToTwoAfter) {
    // The date is passed in, so the result does not depend on the day the test runs.
    const PaymentsHistoryTabState state = PaymentsHistoryTabState::initial(QDate(2025, 6, 1));
    EXPECT_EQ(state.year, 2025);
    EXPECT_FALSE(state.loading);
    EXPECT_TRUE(state.entries.isEmpty());
    // Both ends are included, in rising order: 2025 - 3 = 2022 up to 2025 + 2 = 2027.
    EXPECT_EQ(PaymentsHistoryTabState::yearsOffered(2025), (QList<int>{2022, 2023, 2024, 2025, 2026, 2027}));
}

TEST(PaymentsHistoryTabState, RowTexts) {
    const QDateTime pago(QDate(2025, 3, 5), QTime(14, 30, 7));
    const QDateTime registrado(QDate(2025, 3, 4), QTime(9, 0));
    struct Case {
        const char *nome;
        EmployeePaymentEntry entry;
        QString titulo;
        QString subtitulo;
    };
    // The user's line appears only when there is a login, and the dash in the title only when
    // there is a transaction. A payment without any date still gets a "-" for its subtitle.
    const QList<Case> casos{
        {"no transaction", {.name = u"Rui"_s, .userLogin = u"caixa1"_s, .paymentDate = pago}, u"Rui"_s,
         u"05/03/2025 14:30:07\nUsuário: caixa1"_s},
        {"transaction", {.name = u"Rui"_s, .transaction = u"Salário"_s, .paymentDate = pago}, u"Rui — Salário"_s,
         u"05/03/2025 14:30:07"_s},
        {"date when no payment date", {.name = u"Ana"_s, .date = registrado}, u"Ana"_s, u"04/03/2025 09:00:00"_s},
        {"payment date wins", {.name = u"Ana"_s, .date = registrado, .paymentDate = pago}, u"Ana"_s,
         u"05/03/2025 14:30:07"_s},
        {"no date", {.name = u"Ana"_s}, u"Ana"_s, u"-"_s},
    };
    for (const Case &c : casos) {
        EXPECT_EQ(paymentsHistoryTitle(c.entry), c.titulo) << c.nome;
        EXPECT_EQ(paymentsHistorySubtitle(c.entry), c.subtitulo) << c.nome;
    }
    // 150000 cents are 1500 in currency. The expected text comes from brlCurrencyText, so this
    // checks the conversion and leaves the currency format to that function.
    EXPECT_EQ(paymentsHistoryValueText({.valueCents = 150000}), brlCurrencyText(1500));
}

TEST(PaymentsHistoryTabState, EditStartsFromTheStoredPayment) {
    struct Case {
        QString transacao;
        std::optional<QString> tipo;
    };
    // A stored text need not equal an offered type: " SALARIO mensal " finds "Salário" despite
    // capitals, the missing accent and the extra word. Text that matches none becomes "Outros",
    // while blank text selects nothing.
    for (const Case &c : {Case{u""_s, std::nullopt}, Case{u"   "_s, std::nullopt}, Case{u"Salário"_s, u"Salário"_s},
                          Case{u" SALARIO mensal "_s, u"Salário"_s}, Case{u"Adiantamentos"_s, u"Adiantamentos"_s},
                          Case{u"bonus natal"_s, u"Bônus"_s}, Case{u"Vale transporte"_s, u"Outros"_s}}) {
        EXPECT_EQ(paymentEditInitialType(c.transacao), c.tipo) << c.transacao.toStdString();
    }
    // This text is what the field starts with, so it must survive being read back: "1500.00" is a
    // saving case below and gives 1500, not 150000.
    EXPECT_EQ(paymentEditValueText(150000), u"1500.00"_s);
    EXPECT_EQ(paymentEditValueText(30), u"0.30"_s);
    // The picked time counts to the minute: 09:07:45 becomes 09:07:00.
    EXPECT_EQ(paymentEditPickedDateTime(QDate(2025, 3, 5), QTime(9, 7, 45)),
              QDateTime(QDate(2025, 3, 5), QTime(9, 7, 0)));
}

TEST(PaymentsHistoryTabState, SavingNeedsAPositiveAmountAndADate) {
    const QDateTime quando(QDate(2025, 3, 5), QTime(9, 7));
    struct Case {
        QString valor;
        std::optional<double> enviado;
    };
    // A lone point is read by the digits after it: three make it a thousands mark, so "1.500" is
    // 1500, and two make it a decimal mark. A third decimal place is refused, not rounded, as
    // "10,005" shows.
    for (const Case &c : {Case{u"1500,5"_s, 1500.5}, Case{u"1.500"_s, 1500.0}, Case{u"1500.00"_s, 1500.0},
                          Case{u"1.234,56"_s, 1234.56}, Case{u"0"_s, std::nullopt}, Case{u"-3"_s, std::nullopt},
                          Case{u"abc"_s, std::nullopt}, Case{u""_s, std::nullopt}, Case{u"0,001"_s, std::nullopt},
                          Case{u"10,005"_s, std::nullopt}, Case{u"1e3"_s, std::nullopt}}) {
        const auto change = paymentEditChange({.valor = c.valor, .data = quando, .tipo = u"Salário"_s}, u"caixa1"_s);
        // Whether there is a change must agree first; the refused cases end here, having no value
        // to compare.
        ASSERT_EQ(change.has_value(), c.enviado.has_value()) << c.valor.toStdString();
        if (change) {
            EXPECT_DOUBLE_EQ(change->valor, *c.enviado) << c.valor.toStdString();
        }
    }
    // The amount is valid here, so the missing date alone prevents the change.
    EXPECT_FALSE(paymentEditChange({.valor = u"10"_s}, u"caixa1"_s).has_value());
}

TEST(PaymentsHistoryTabState, TheChangeSentTakesTypeNoteAndUser) {
    const QDateTime quando(QDate(2025, 3, 5), QTime(9, 7));
    struct Case {
        const char *nome;
        PaymentEditFields campos;
        QString login;
        std::optional<QString> tipo;
        std::optional<QString> observacao;
        QString usuario;
    };
    // The typed type counts only under "Outros" or when nothing is chosen; next to "Bônus" it is
    // ignored. Type and note are trimmed, blank ones become empty optionals, and a blank login is
    // sent as "api".
    const QList<Case> casos{
        {"chosen type, no note",
         {.valor = u"10"_s, .data = quando, .tipo = u"Bônus"_s, .especifique = u"ignorado"_s, .observacao = u"  "_s},
         u"caixa1"_s, u"Bônus"_s, std::nullopt, u"caixa1"_s},
        {"others takes the typed type",
         {.valor = u"10"_s, .data = quando, .tipo = u"Outros"_s, .especifique = u" Vale gás "_s,
          .observacao = u" troco "_s},
         u""_s, u"Vale gás"_s, u"troco"_s, u"api"_s},
        {"nothing chosen, blank typed type",
         {.valor = u"10"_s, .data = quando, .especifique = u" "_s}, u" "_s, std::nullopt, std::nullopt, u"api"_s},
        {"nothing chosen takes the typed type",
         {.valor = u"10"_s, .data = quando, .especifique = u"Extra"_s}, u"rh"_s, u"Extra"_s, std::nullopt, u"rh"_s},
    };
    for (const Case &c : casos) {
        const auto change = paymentEditChange(c.campos, c.login);
        // Stops the test before the lines below read an empty optional.
        ASSERT_TRUE(change) << c.nome;
        EXPECT_EQ(change->tipo, c.tipo) << c.nome;
        EXPECT_EQ(change->observacao, c.observacao) << c.nome;
        EXPECT_EQ(change->usuarioLogin, c.usuario) << c.nome;
        EXPECT_EQ(change->dataPagamento, quando) << c.nome;
    }
}
