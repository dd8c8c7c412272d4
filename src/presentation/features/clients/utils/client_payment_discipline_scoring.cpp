#include "presentation/features/clients/utils/client_payment_discipline_scoring.h"

#include <QRegularExpression>

namespace qv {

std::optional<int> ClientPaymentDisciplineScoring::parseAgreedDaysFromObservacao(
    const std::optional<QString> &observacao) {
    if (!observacao || observacao->trimmed().isEmpty()) {
        return std::nullopt;
    }
    const QString note = observacao->toLower();
    static const QRegularExpression term(QStringLiteral("prazo\\s*(?:de\\s*)?(\\d{1,3})\\s*d"));
    if (const QRegularExpressionMatch match = term.match(note); match.hasMatch()) {
        return match.captured(1).toInt();
    }
    static const QRegularExpression days(QStringLiteral("(\\d{1,3})\\s*dias?"));
    if (const QRegularExpressionMatch match = days.match(note); match.hasMatch()) {
        const int value = match.captured(1).toInt();
        if (value >= 3 && value <= 45) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace qv
