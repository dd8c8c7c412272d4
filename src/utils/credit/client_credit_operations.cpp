#include "utils/credit/client_credit_operations.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace qv {

QString buildOpenCreditLockMessage(const QList<ClientOpenCreditOperation> &operations) {
    if (operations.isEmpty()) {
        return u"Este cliente possui operações de crédito em aberto."_s;
    }
    int advances = 0;
    int loans = 0;
    int barters = 0;
    for (const ClientOpenCreditOperation &operation : operations) {
        const QString kind = operation.tipo.toUpper();
        if (kind == u"PERMUTA"_s) {
            ++barters;
        } else if (kind == u"ADIANTAMENTO"_s) {
            ++advances;
        } else {
            ++loans;
        }
    }
    auto phrase = [](int count, const QString &one, const QString &many) {
        return count == 1 ? u"1 "_s + one + u" em aberto"_s
                          : QString::number(count) + u" "_s + many + u" em aberto"_s;
    };
    QStringList phrases;
    if (advances > 0) {
        phrases << phrase(advances, u"adiantamento"_s, u"adiantamentos"_s);
    }
    if (loans > 0) {
        phrases << phrase(loans, u"empréstimo"_s, u"empréstimos"_s);
    }
    if (barters > 0) {
        phrases << phrase(barters, u"permuta"_s, u"permutas"_s);
    }
    QString joined;
    if (phrases.size() == 1) {
        joined = phrases.at(0);
    } else if (phrases.size() == 2) {
        joined = phrases.at(0) + u" e "_s + phrases.at(1);
    } else {
        joined = phrases.at(0) + u", "_s + phrases.at(1) + u" e "_s + phrases.at(2);
    }
    return u"Este cliente possui "_s + joined + u"."_s;
}

}  // namespace qv
