#include "domain/entities/client_credit_limit_status.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace credit_limit_status_test {

ClientCreditLimitStatus sample() {
    ClientCreditLimitStatus status;
    status.limit = 1000;
    status.ceiling = 765;
    status.available = 565;
    status.debt = 200;
    status.openOperationsCount = 1;
    status.openAmount = 200;
    status.oldestOpenStart = QDateTime(QDate(2025, 5, 1), QTime(9, 0), Qt::UTC);
    status.oldestOpenDays = 45;
    status.largestSettled = 300;
    status.lastSettlement = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);
    status.daysSinceLastSale = 45;
    status.statusLabel = u"Adiantamento aberto"_s;
    status.lockMessage = u"Este cliente possui 1 adiantamento em aberto."_s;
    status.recencyFactor = 0.85;
    status.debtFactor = 0.9;
    status.openOperations = {ClientOpenCreditOperation{1, u"ADIANTAMENTO"_s, u"emprestimo"_s, 300, 100, 200,
                                                       QDateTime(QDate(2025, 5, 1), QTime(9, 0), Qt::UTC), 45, false}};
    status.blocked = true;
    return status;
}

TEST(ClientCreditLimitStatus, EachOfTheEighteenFieldsTellsTwoStatusesApart) {
    const ClientCreditLimitStatus base = sample();
    EXPECT_EQ(base.props().size(), 18);
    EXPECT_EQ(base, sample());
    EXPECT_EQ(base.props(), sample().props());
    EXPECT_EQ(qHash(base), qHash(sample()));

    const std::function<void(ClientCreditLimitStatus &)> changes[] = {
        [](auto &s) { s.limit = 999; },
        [](auto &s) { s.ceiling = 1; },
        [](auto &s) { s.available = 1; },
        [](auto &s) { s.debt = 1; },
        [](auto &s) { s.overLimit = true; },
        [](auto &s) { s.openOperationsCount = 2; },
        [](auto &s) { s.openAmount = 1; },
        [](auto &s) { s.oldestOpenStart.reset(); },
        [](auto &s) { s.oldestOpenDays = 1; },
        [](auto &s) { s.largestSettled = 1; },
        [](auto &s) { s.lastSettlement.reset(); },
        [](auto &s) { s.daysSinceLastSale = 0; },
        [](auto &s) { s.statusLabel = u"Sem crédito aberto"_s; },
        [](auto &s) { s.lockMessage.clear(); },
        [](auto &s) { s.recencyFactor = 1; },
        [](auto &s) { s.debtFactor = 1; },
        [](auto &s) { s.openOperations[0].remainingAmount = 199; },
        [](auto &s) { s.blocked = false; },
    };
    int index = 0;
    for (const auto &change : changes) {
        ClientCreditLimitStatus other = sample();
        change(other);
        EXPECT_NE(other, base) << index;
        EXPECT_NE(other.props(), base.props()) << index;
        EXPECT_NE(other.props().at(index), base.props().at(index)) << index;
        EXPECT_NE(qHash(other), qHash(base)) << index;
        ++index;
    }
    EXPECT_EQ((QSet<ClientCreditLimitStatus>{base, sample()}).size(), 1);
}

}  // namespace credit_limit_status_test
