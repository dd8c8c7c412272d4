#pragma once

#include "domain/entities/company_profile.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

class PdfWriter;

// One text line of the company block of a PDF report, as the report's page
// header draws it: aligned to the start (left) edge, in the standard face.
struct PdfReportHeaderLine {
    QString text;
    double fontSize = 8.0;  // points
    bool bold = false;

    bool operator==(const PdfReportHeaderLine &other) const = default;
};

// The company block of a PDF report: its lines from top to bottom.
struct PdfReportCompanyBlock {
    QList<PdfReportHeaderLine> lines;

    bool operator==(const PdfReportCompanyBlock &other) const = default;
};

// The small block of company data PDF reports open with, when the tenant's
// switch allows it (CompanyPreferences::getShowCompanyDataOnPdfReports). A
// report builder passes profileSeHabilitado() to bloco() once per document and
// draws the block in its page header; none means no company block.
class PdfReportCompanyHeader {
public:
    static constexpr double kNameFontSize = 11.0;
    static constexpr double kDetailFontSize = 8.0;
    static constexpr double kAddressFontSize = 7.5;

    // The profile when the switch is on (not forced to refresh); none when it
    // is off, without loading the profile.
    static QCoro::Task<std::optional<CompanyProfile>> profileSeHabilitado();

    // The block: the display name (11 pt, bold), the legal name when it
    // differs from the trade name (8), "CNPJ: " and the mask (8), the address
    // line and the contact line (7.5), each only when not empty. None without
    // a profile, or with neither a name nor a CNPJ.
    static std::optional<PdfReportCompanyBlock> bloco(const std::optional<CompanyProfile> &profile);

    // Draws the block's lines in Helvetica (Helvetica-Bold for bold lines),
    // left-aligned from `left`, the first line's top at `top`, 2 points
    // between lines; returns the y below the last line.
    static double draw(PdfWriter &writer, const PdfReportCompanyBlock &block, double left, double top);

    // Street and number, district, city/state and "CEP " with the code,
    // joined by " · ".
    static QString endereco(const CompanyProfile &profile);
    // "Tel. " with the phone, and the e-mail, joined by " · ".
    static QString contato(const CompanyProfile &profile);
};

}  // namespace qv
