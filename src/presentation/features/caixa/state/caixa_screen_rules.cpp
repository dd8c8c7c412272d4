/*
 * Settles which tab opens first, what the desk's mode and session allow, and how a typed opening
 * balance is read. The permissions are worked out from the mode's fields at each call, and closing
 * builds on the right to open.
 */
#include "presentation/features/caixa/state/caixa_screen_rules.h"

#include "core/utils/money_cents.h"

using namespace Qt::Literals::StringLiterals;

namespace qv {

int caixaInitialTabIndex(const std::optional<QString> &tab) {
    // An absent tab reads as empty text and ends at 0, like an unknown name.
    const QString t = tab.value_or(QString()).trimmed().toLower();
    if (t == u"recebimentos"_s || t == u"2"_s) {
        return 2;
    }
    if (t == u"movimentacoes"_s || t == u"movimentações"_s || t == u"1"_s) {
        return 1;
    }
    return 0;
}

bool CaixaScreenMode::allowsElectronicWithoutOpenSession() const {
    return mode == u"eletronico"_s || mode == u"hibrido"_s;
}

bool CaixaScreenMode::mayOpen() const { return active && mode != u"eletronico"_s; }

bool CaixaScreenMode::mayScan() const {
    // An "eletronico" desk can scan with no session, though it may never open one.
    return active && !busy && (sessionOpen || allowsElectronicWithoutOpenSession());
}

bool CaixaScreenMode::mayClose() const { return mayOpen() && sessionOpen && !busy; }

std::optional<double> caixaOpeningBalance(const QString &text) {
    if (text.trimmed().isEmpty()) {
        return 0.0;  // nothing typed: an empty drawer
    }
    // Whole centavos, no sign: "0,001" and "-5" are no opening balance.
    const TypedNumber amount = readMoneyAmount(text);
    // None means a refused text, which callers must keep apart from a valid 0.
    if (!amount.ok()) {
        return std::nullopt;
    }
    return amount.value();
}

}  // namespace qv
