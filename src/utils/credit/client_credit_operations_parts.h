#pragma once

// What the client credit operations' files share: the repayment kinds.
#include <QString>

namespace qv::client_credit_operations_parts {

using namespace Qt::Literals::StringLiterals;

inline bool isRepaymentKind(const QString &upperKind) {
    return upperKind == u"ABATIMENTO_DIVIDA"_s || upperKind == u"PAGAMENTO_CLIENTE"_s;
}

}  // namespace qv::client_credit_operations_parts
