/*
 * Turns what a cashier types or scans into a payment code, decides whether a PIX tenant may be
 * paid here, words failures for the user and remembers confirmed codes. The text, tenant and
 * message rules are free functions without state, so their result depends on the arguments alone.
 * The confirmed codes sit in a CaixaConfirmedPayments taken from the AppScope. Codes are looked up
 * there exactly as passed, without trimming, so the same normalised spelling has to be used for
 * storing and for asking.
 */
#include "presentation/features/caixa/state/caixa_payment_rules.h"

#include "core/state/app_scope.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

// Blanks inside the text go too, not just those at its ends: "12 34" becomes "1234". The text is
// taken by value because remove() changes it in place.
QString caixaWithoutBlanks(QString text) {
    static const QRegularExpression blanks(u"\\s+"_s);
    return text.remove(blanks);
}

// The first key of the list whose trimmed value is not empty.
QString caixaCodeFromKeys(const QUrlQuery &query) {
    // The order here is the priority, whatever the order in the link: "id=7&codigo=AB" gives "AB".
    // Broad names such as "id" and "order" come late so that a more specific key wins.
    static const char *const kKeys[] = {"codigo", "authCode", "authenticationCode", "auth_code",
                                        "codigoAutenticacao", "codigo_autenticacao", "code", "id",
                                        "order", "orderNumber", "pedido"};
    for (const char *key : kKeys) {
        const QString value = query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded).trimmed();
        if (!value.isEmpty()) {
            return caixaWithoutBlanks(value);
        }
    }
    return {};
}

}  // namespace

QString normalizeCaixaPaymentAuthInput(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    // Strict parsing makes a text with an inner blank invalid, so "AB 12" takes the plain route
    // below and comes out as "AB12".
    const QUrl url(trimmed, QUrl::StrictMode);
    // A plain code or number reads as a relative path: only a link with a
    // scheme or a query is looked into.
    if (!url.isValid() || (url.scheme().isEmpty() && !url.hasQuery() && !url.hasFragment())) {
        return caixaWithoutBlanks(trimmed);
    }
    if (url.hasQuery()) {
        const QUrlQuery query(url);
        // These names outrank the general list: "codigo=1&authCode=2" gives "2", although "codigo"
        // leads that list.
        for (const char *key : {"authCode", "authenticationCode", "codigo_autenticacao"}) {
            const QString name = QLatin1String(key);
            if (query.hasQueryItem(name)) {
                const QString value = query.queryItemValue(name, QUrl::FullyDecoded).trimmed();
                if (!value.isEmpty()) {
                    return caixaWithoutBlanks(value);
                }
                // The first of these names present but blank ends the search here, and the general
                // list then decides in its own order.
                break;
            }
        }
        const QString found = caixaCodeFromKeys(query);
        if (!found.isEmpty()) {
            return found;
        }
    }
    // A link may carry its query after the "#". From the fragment "/x?codigo=77" the part after
    // the last "?" is read as a query and gives "77".
    const QString fragment = url.fragment(QUrl::FullyDecoded).trimmed();
    if (fragment.contains(u'?')) {
        const QString found = caixaCodeFromKeys(QUrlQuery(fragment.mid(fragment.lastIndexOf(u'?') + 1)));
        if (!found.isEmpty()) {
            return found;
        }
    }
    // A link without a known key comes back whole, so an empty result means that the input was
    // blank.
    return caixaWithoutBlanks(trimmed);
}

bool caixaPixTenantMatches(qint64 tenant, std::optional<qint64> localTenant) {
    if (!localTenant || *localTenant < 1) {
        return false;
    }
    if (tenant == *localTenant) {
        return true;
    }
    // The 1000 is taken off once and only above 1000: 1000 stays 1000, and 2012 becomes 1012,
    // which does not match a local 12 (12 stays 12).
    const qint64 reduced = tenant > 1000 ? tenant - 1000 : tenant;
    const qint64 localReduced = *localTenant > 1000 ? *localTenant - 1000 : *localTenant;
    return reduced == localReduced && reduced >= 1;
}

QString caixaPaymentErrorMessage(const QString &failureText) {
    // The parts searched for below are in lower case, so the text has to be lowered first.
    const QString text = failureText.toLower();
    auto any = [&text](std::initializer_list<const char16_t *> parts) {
        for (const char16_t *part : parts) {
            if (text.contains(QString::fromUtf16(part))) {
                return true;
            }
        }
        return false;
    };
    // The first matching group wins. A "DioException" text that also holds "status code of 404"
    // must be caught here, before the connection group that looks for "dioexception".
    if (any({u"status code of 404", u"not_found", u"código não encontrado", u"codigo nao encontrado"})) {
        return u"Número do pedido não encontrado. Confira o número no cupom (ou código legado antigo) e tente de novo."_s;
    }
    if (any({u"status code of 409", u"já foi", u"processada"})) {
        return u"Esta operação já foi processada."_s;
    }
    if (any({u"dioexception", u"socket", u"timeout"})) {
        return u"Não foi possível confirmar o pagamento agora. Verifique a conexão e tente novamente."_s;
    }
    return u"Não foi possível confirmar o pagamento. Tente novamente."_s;
}

// Empty both for an unknown code and for one stored without a name; contains() tells them apart.
QString CaixaConfirmedPayments::confirmedBy(const QString &code) const {
    const auto it = m_entries.constFind(code);
    return it == m_entries.constEnd() ? QString() : it->confirmedBy;
}

void CaixaConfirmedPayments::remember(const QString &code, const QString &orderNumber, const QString &confirmedBy) {
    // Creates the entry when the code is new, so contains() is true from here on even if the
    // number and the name are blank. A repeated call overwrites the order number, also with a
    // blank one.
    Entry &entry = m_entries[code];
    entry.orderNumber = orderNumber.trimmed();
    if (!confirmedBy.trimmed().isEmpty()) {
        entry.confirmedBy = confirmedBy.trimmed();
    }
}

void CaixaConfirmedPayments::forgetConfirmedOrder(const QString &orderNumber) {
    const QString number = orderNumber.trimmed();
    // Entries may hold a blank order number; without this return a blank argument would drop them
    // all.
    if (number.isEmpty()) {
        return;
    }
    // erase() already returns the next entry, so the iterator advances by itself only when nothing
    // was erased.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->orderNumber == number) {
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

CaixaConfirmedPayments &caixaConfirmedPayments(AppScope &scope) { return scope.get<CaixaConfirmedPayments>(); }

void forgetConfirmedOrder(AppScope &scope, const QString &orderNumber) {
    caixaConfirmedPayments(scope).forgetConfirmedOrder(orderNumber);
}

}  // namespace qv
