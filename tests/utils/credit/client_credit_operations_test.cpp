#include "utils/credit/client_credit_operations.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

QList<ClientOpenCreditOperation> ofKinds(const QStringList &kinds) {
    QList<ClientOpenCreditOperation> operations;
    for (const QString &kind : kinds) {
        ClientOpenCreditOperation operation;
        operation.tipo = kind;
        operations.append(operation);
    }
    return operations;
}

TEST(ClientCreditOperationsTest, TheLockSentenceCountsAdvancesLoansAndBartersInThatOrder) {
    const struct {
        QStringList kinds;
        QString sentence;
    } cases[] = {
        {{}, u"Este cliente possui operações de crédito em aberto."_s},
        {{u"ADIANTAMENTO"_s, u"adiantamento"_s, u"PERMUTA"_s},
         u"Este cliente possui 2 adiantamentos em aberto e 1 permuta em aberto."_s},
        {{u"UTILIZACAO_CREDITO"_s}, u"Este cliente possui 1 empréstimo em aberto."_s},
        {{u"PERMUTA"_s, u"AJUSTE_NEGATIVO"_s, u"ADIANTAMENTO"_s, u"OUTRO"_s, u"PERMUTA"_s},
         u"Este cliente possui 1 adiantamento em aberto, 2 empréstimos em aberto e 2 permutas em aberto."_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(buildOpenCreditLockMessage(ofKinds(c.kinds)), c.sentence) << c.kinds.join(u',').toStdString();
    }
}

}  // namespace
