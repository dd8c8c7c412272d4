/*
 * Turns a company profile into the text lines that open a PDF report, and draws them. The profile
 * is awaited first and is none when the preference is off; bloco then picks the lines and their
 * sizes, and draw moves down the page by each line's own height. Nothing is kept between calls.
 */
#include "utils/pdf/pdf_report_company_header.h"

#include "utils/documents/cnpj_utils.h"
#include "utils/pdf/pdf_writer.h"
#include "utils/preferences/company_preferences.h"

#include <QStringList>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kPdfHeaderSeparator = u" · "_s;

}  // namespace

QCoro::Task<std::optional<CompanyProfile>> PdfReportCompanyHeader::profileSeHabilitado() {
    if (!CompanyPreferences::getShowCompanyDataOnPdfReports()) {
        co_return std::nullopt;
    }
    co_return co_await CompanyPreferences::getProfile();
}

std::optional<PdfReportCompanyBlock> PdfReportCompanyHeader::bloco(const std::optional<CompanyProfile> &profile) {
    if (!profile) {
        return std::nullopt;
    }
    const QString name = profile->displayCompanyName();
    const QString cnpj = profile->cnpj.trimmed();
    // An address or contact alone does not make a block: a profile with only a phone gives none,
    // while a CNPJ without a display name still gives one, without a bold line.
    if (name.isEmpty() && cnpj.isEmpty()) {
        return std::nullopt;
    }
    PdfReportCompanyBlock block;
    if (!name.isEmpty()) {
        block.lines.append({name, kNameFontSize, true});
    }
    const QString legal = profile->corporateName.trimmed();
    const QString trade = profile->tradeName.trimmed();
    // Both names must be filled in: with a blank trade name the legal name gets no line of its own
    // here. The comparison is made after trimming and is case-sensitive.
    if (!legal.isEmpty() && !trade.isEmpty() && legal != trade) {
        block.lines.append({legal, kDetailFontSize, false});
    }
    if (!cnpj.isEmpty()) {
        block.lines.append({u"CNPJ: "_s + formatCnpjMask(profile->cnpj), kDetailFontSize, false});
    }
    const QString address = endereco(*profile);
    if (!address.isEmpty()) {
        block.lines.append({address, kAddressFontSize, false});
    }
    const QString contact = contato(*profile);
    if (!contact.isEmpty()) {
        block.lines.append({contact, kAddressFontSize, false});
    }
    return block;
}

double PdfReportCompanyHeader::draw(PdfWriter &writer, const PdfReportCompanyBlock &block, double left, double top) {
    constexpr double kLineGap = 2.0;
    double y = top;
    for (qsizetype i = 0; i < block.lines.size(); ++i) {
        const PdfReportHeaderLine &line = block.lines.at(i);
        const PdfFace face = line.bold ? PdfFace::helveticaBold : PdfFace::helvetica;
        if (i > 0) {
            y += kLineGap;
        }
        writer.drawText(left, y, line.text, face, line.fontSize);
        y += writer.lineHeight(face, line.fontSize);
    }
    return y;
}

QString PdfReportCompanyHeader::endereco(const CompanyProfile &profile) {
    QStringList parts;
    const QString street = profile.street.trimmed();
    const QString number = profile.number.trimmed();
    // A number without a street is dropped. "Rua A", "10", "Centro", "Santos" and "SP" give "Rua
    // A, 10 · Centro · Santos/SP"; a city or state alone is printed without the slash.
    if (!street.isEmpty()) {
        parts.append(number.isEmpty() ? street : street + u", "_s + number);
    }
    const QString district = profile.district.trimmed();
    if (!district.isEmpty()) {
        parts.append(district);
    }
    const QString city = profile.city.trimmed();
    const QString state = profile.state.trimmed();
    if (!city.isEmpty() && !state.isEmpty()) {
        parts.append(city + u'/' + state);
    } else if (!city.isEmpty() || !state.isEmpty()) {
        parts.append(city.isEmpty() ? state : city);
    }
    const QString cep = profile.cep.trimmed();
    if (!cep.isEmpty()) {
        parts.append(u"CEP "_s + CompanyPreferences::formatCep(cep));
    }
    return parts.join(kPdfHeaderSeparator);
}

QString PdfReportCompanyHeader::contato(const CompanyProfile &profile) {
    QStringList parts;
    const QString phone = profile.phone.trimmed();
    if (!phone.isEmpty()) {
        parts.append(u"Tel. "_s + CompanyPreferences::formatPhone(phone));
    }
    const QString email = profile.email.trimmed();
    if (!email.isEmpty()) {
        parts.append(email);
    }
    return parts.join(kPdfHeaderSeparator);
}

}  // namespace qv
