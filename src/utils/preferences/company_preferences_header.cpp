// The receipt header half of CompanyPreferences: style, header fields, the
// header lines and the receipt footer on the service.
#include "utils/preferences/company_preferences.h"

#include "core/http/http_client.h"
#include "core/logging/logger.h"
#include "core/storage/secure_store.h"
#include "core/utils/json_values.h"
#include "core/utils/number_text.h"
#include "utils/documents/cnpj_utils.h"
#include "utils/preferences/company_preferences_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <exception>
#include <stdexcept>

namespace qv {

using namespace Qt::StringLiterals;
using company_state::process;
using company_state::unit;

namespace {

QString headerErrorText(const std::exception_ptr &error) { return describeException(error); }

// Trims the value and adds nothing when it is blank, so a selected field without data leaves no
// lone prefix such as "IE: " on the receipt. The prefix itself is not trimmed and carries its own
// trailing space.
void addCompanyHeaderLine(QStringList &lines, const QString &prefix, const QString &value) {
    const QString trimmed = value.trimmed();
    if (!trimmed.isEmpty()) {
        lines.append(prefix + trimmed);
    }
}

}  // namespace

// ---- style ------------------------------------------------------------------

CouponCompanyStyle CompanyPreferences::getCouponStyle() {
    // The style lives in the process-wide state under an unscoped key, so it is shared by all
    // client codes, unlike the header fields below. The store is tried once: a missing, empty or
    // unreadable value also ends with styleLoaded set, and later calls answer from memory.
    auto &state = process();
    if (state.styleLoaded) {
        return state.style;
    }
    try {
        const std::optional<QString> raw = SecureStore::instance().read(kCouponStyleKey);
        // With nothing stored, the style already held in the state stays in use and is published
        // like a loaded one.
        if (raw && !raw->isEmpty()) {
            QJsonParseError error{};
            const QJsonDocument doc = QJsonDocument::fromJson(raw->toUtf8(), &error);
            if (error.error != QJsonParseError::NoError || !doc.isObject()) {
                // Leaves through the catch block below, which logs the text and falls back to a
                // default style. The caller never sees the exception, and the bad value stays in
                // the store until the next save.
                throw std::runtime_error("estilo salvo nao e um objeto JSON");
            }
            const std::optional<CouponCompanyStyle> style = CouponCompanyStyle::fromJson(doc.object());
            if (!style) {
                throw std::runtime_error("estilo salvo com valor de tipo errado");
            }
            state.style = *style;
        }
    } catch (...) {
        debugPrint(u"CompanyPreferences: erro ao carregar estilo: "_s + headerErrorText(std::current_exception()));
        state.style = CouponCompanyStyle{};
    }
    // Set before the listeners are told, so a listener that calls back into this method gets the
    // cached style instead of starting another read.
    state.styleLoaded = true;
    state.styleNotifier.setState(state.style);
    return state.style;
}

// Memory and listeners are updated before the store is written. If the write fails, the new style
// stays in use for the rest of the process and only the log shows the failure.
void CompanyPreferences::saveCouponStyle(const CouponCompanyStyle &style) {
    auto &state = process();
    state.style = style;
    state.styleLoaded = true;
    state.styleNotifier.setState(style);
    // Stands outside the try block so that the logo cache is dropped even when the write below
    // fails.
    dropLogoCache(false);
    try {
        SecureStore::instance().write(kCouponStyleKey,
                                      QString::fromUtf8(QJsonDocument(style.toJson()).toJson(QJsonDocument::Compact)));
    } catch (...) {
        debugPrint(u"CompanyPreferences: erro ao salvar estilo: "_s + headerErrorText(std::current_exception()));
    }
}

// Reads memory only. Until getCouponStyle or saveCouponStyle has run, this is the state's initial
// style, not the stored one.
CouponCompanyStyle CompanyPreferences::cachedStyle() { return process().style; }

Notifier<CouponCompanyStyle> &CompanyPreferences::styleNotifier() { return process().styleNotifier; }

// ---- header fields -----------------------------------------------------------

CompanyHeaderFieldSet CompanyPreferences::getHeaderFields() {
    // The selection belongs to the current unit and is stored under a key scoped by client code,
    // while its notifier is process-wide, so subscribers need not subscribe again after a switch.
    auto &state = unit();
    if (state.headerFieldsLoaded) {
        return state.headerFields;
    }
    try {
        const std::optional<QString> raw = SecureStore::instance().read(scopedStorageKey(kHeaderFieldsKey));
        if (raw && !raw->isEmpty()) {
            QJsonParseError error{};
            const QJsonDocument doc = QJsonDocument::fromJson(raw->toUtf8(), &error);
            // An empty list "[]" passes this check and is a valid choice of no fields, which makes
            // buildHeaderLines fall back to the company name.
            if (error.error != QJsonParseError::NoError || !doc.isArray()) {
                throw std::runtime_error("campos salvos nao sao uma lista JSON");
            }
            // Names are gathered in a local set and assigned only once the whole list is
            // understood. A failure halfway therefore leaves the selection held in memory
            // untouched; the catch block does not reset it.
            CompanyHeaderFieldSet fields;
            for (const QJsonValue &value : doc.array()) {
                const QString name = jsonTextForm(value);
                const std::optional<CompanyHeaderField> field = companyHeaderFieldFromName(name);
                if (!field) {
                    // One unknown name refuses the whole stored list.
                    throw std::runtime_error(("campo desconhecido: " + name).toStdString());
                }
                fields.insert(*field);
            }
            state.headerFields = fields;
        }
    } catch (...) {
        debugPrint(u"CompanyPreferences: erro ao carregar campos: "_s + headerErrorText(std::current_exception()));
    }
    state.headerFieldsLoaded = true;
    process().headerFieldsNotifier.setState(state.headerFields);
    return state.headerFields;
}

void CompanyPreferences::saveHeaderFields(const CompanyHeaderFieldSet &fields) {
    auto &state = unit();
    state.headerFields = fields;
    state.headerFieldsLoaded = true;
    process().headerFieldsNotifier.setState(fields);
    try {
        QJsonArray names;
        // Fields are stored by name, not by number. Renaming one makes lists saved earlier fail to
        // load as a whole, so the names must be kept stable.
        for (const CompanyHeaderField field : fields) {
            names.append(companyHeaderFieldName(field));
        }
        SecureStore::instance().write(scopedStorageKey(kHeaderFieldsKey),
                                      QString::fromUtf8(QJsonDocument(names).toJson(QJsonDocument::Compact)));
    } catch (...) {
        debugPrint(u"CompanyPreferences: erro ao salvar campos: "_s + headerErrorText(std::current_exception()));
    }
}

CompanyHeaderFieldSet CompanyPreferences::cachedHeaderFields() { return unit().headerFields; }

Notifier<CompanyHeaderFieldSet> &CompanyPreferences::headerFieldsNotifier() { return process().headerFieldsNotifier; }

// ---- header lines --------------------------------------------------------------

QStringList CompanyPreferences::buildHeaderLines(const std::optional<CompanyHeaderFieldSet> &fields,
                                                 const std::optional<CompanyProfile> &profile) {
    // Works on what is in memory and loads nothing, so callers relying on the defaults must have
    // loaded profile and fields beforehand. A set that is passed but empty still counts as given
    // and is not replaced by the cached one.
    const CompanyProfile p = profile ? *profile : unit().profile;
    const CompanyHeaderFieldSet selected = fields ? *fields : unit().headerFields;
    QStringList lines;
    // The order of the lines comes from iterating the set, not from the order in which the user
    // picked the fields.
    for (const CompanyHeaderField field : selected) {
        switch (field) {
        case CompanyHeaderField::corporateName: addCompanyHeaderLine(lines, {}, p.corporateName); break;
        case CompanyHeaderField::tradeName: addCompanyHeaderLine(lines, {}, p.tradeName); break;
        case CompanyHeaderField::cnpj: {
            const QString masked = formatCnpjMask(p.cnpj);
            if (!masked.isEmpty()) {
                lines.append(u"CNPJ: "_s + masked);
            }
            break;
        }
        case CompanyHeaderField::inscricaoEstadual: addCompanyHeaderLine(lines, u"IE: "_s, p.inscricaoEstadual); break;
        case CompanyHeaderField::inscricaoMunicipal: addCompanyHeaderLine(lines, u"IM: "_s, p.inscricaoMunicipal); break;
        case CompanyHeaderField::regimeTributario: addCompanyHeaderLine(lines, u"Regime: "_s, p.regimeTributario); break;
        case CompanyHeaderField::cnaePrincipal: addCompanyHeaderLine(lines, u"CNAE: "_s, p.cnaePrincipal); break;
        // Joins three values into one line: "Rua A", "10" and "Sala 2" give "Rua A, 10 - Sala 2".
        // Each separator is added only with the part that follows it, so a street alone prints as
        // it is.
        case CompanyHeaderField::streetNumber: {
            const QString street = p.street.trimmed();
            const QString number = p.number.trimmed();
            const QString complement = p.complement.trimmed();
            QString line = street;
            if (!number.isEmpty()) {
                line += u", "_s + number;
            }
            if (!complement.isEmpty()) {
                line += u" - "_s + complement;
            }
            if (!street.isEmpty() || !number.isEmpty() || !complement.isEmpty()) {
                lines.append(line.trimmed());
            }
            break;
        }
        case CompanyHeaderField::district: addCompanyHeaderLine(lines, u"Bairro: "_s, p.district); break;
        // "Recife" and "PE" give "Recife - PE"; a city without a state prints without the dash.
        case CompanyHeaderField::cityState: {
            const QString city = p.city.trimmed();
            const QString state = p.state.trimmed();
            QString line = city;
            if (!state.isEmpty()) {
                line += u" - "_s + state;
            }
            if (!city.isEmpty() || !state.isEmpty()) {
                lines.append(line.trimmed());
            }
            break;
        }
        case CompanyHeaderField::postalCode: {
            // An incomplete code is still printed: "1234" gives "CEP: 1234". The line is left out
            // only when there are no digits.
            const QString cep = formatCep(p.cep);
            if (!cep.isEmpty()) {
                lines.append(u"CEP: "_s + cep);
            }
            break;
        }
        // A phone without digits formats to an empty string, which addCompanyHeaderLine then drops
        // together with the prefix.
        case CompanyHeaderField::phone: addCompanyHeaderLine(lines, u"Tel: "_s, formatPhone(p.phone)); break;
        case CompanyHeaderField::email: addCompanyHeaderLine(lines, u"E-mail: "_s, p.email); break;
        case CompanyHeaderField::mobile: addCompanyHeaderLine(lines, u"Cel: "_s, formatPhone(p.mobile)); break;
        case CompanyHeaderField::whatsapp: addCompanyHeaderLine(lines, u"WhatsApp: "_s, formatPhone(p.whatsapp)); break;
        }
    }
    // Reached when no field is selected or every selected one is blank. The receipt then shows the
    // name of the profile in use here, and the list stays empty only if that name is empty too.
    if (lines.isEmpty()) {
        const QString name = p.displayCompanyName();
        if (!name.isEmpty()) {
            lines.append(name);
        }
    }
    return lines;
}

// Existing punctuation is removed first, so "01310100" and "01310-100" both give "01310-100", and
// formatting twice changes nothing.
QString CompanyPreferences::formatCep(const QString &text) {
    const QString digits = digitsOnly(text);
    return digits.size() == 8 ? digits.left(5) + u'-' + digits.mid(5) : digits;
}

// Expects the two-digit area code first, with no country code before it. Punctuation in the input
// is ignored.
QString CompanyPreferences::formatPhone(const QString &text) {
    const QString d = digitsOnly(text);
    const qsizetype n = d.size();
    if (n == 0) {
        return {};
    }
    if (n <= 2) {
        return u'(' + d + u')';
    }
    const QString area = u'(' + d.left(2) + u") "_s;
    // Up to four digits after the area code are shown without a hyphen: "119876" gives "(11)
    // 9876".
    if (n <= 6) {
        return area + d.mid(2);
    }
    // Ten digits split four and four: "1133334444" gives "(11) 3333-4444". Eleven digits take the
    // return below, split five and four: "11987654321" gives "(11) 98765-4321".
    if (n == 10) {
        return area + d.mid(2, 4) + u'-' + d.mid(6, 4);
    }
    return area + d.mid(2, 5) + u'-' + d.mid(7, 4);
}

// ---- receipt footer on the service ---------------------------------------------------

QCoro::Task<bool> CompanyPreferences::putCouponFooterMessage(QString message) {
    try {
        // A blank message is sent too, as an empty string; there is no early return for it.
        const QString text = message.trimmed();
        // The same text goes out under both keys, so the two must be changed together.
        HttpRequest request = HttpClient::request(
            u"PUT"_s, kCouponFooterPath,
            HttpBody::json(QJsonObject{{u"cupom_mensagem_rodape"_s, text}, {u"mensagem"_s, text}}));
        const HttpResponse response = co_await company_state::sendCompanyRequest(std::move(request));
        // Another status, even 204, gives false without a log entry here. An exception while
        // building or sending the request is logged and also gives false, so the caller cannot
        // tell a refusal from a failed connection.
        co_return response.statusCode == 200;
    } catch (...) {
        debugPrint(u"CompanyPreferences: erro ao salvar mensagem do cupom via API: "_s +
                   headerErrorText(std::current_exception()));
        co_return false;
    }
}

}  // namespace qv
