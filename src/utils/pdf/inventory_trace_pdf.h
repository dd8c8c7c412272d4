#pragma once

// The printable origin trace of one material: the material, its current
// stock and the quantity the trace identified, then the purchase entries that
// still hold a balance, twenty to a page (A4 portrait), the first page with
// the full header and the others with a short one.
#include "utils/receipts/coupon_pdf.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

struct CompanyProfile;

class InventoryTracePdfBuilder {
public:
    static constexpr int kOrigensPorPagina = 20;

    struct Input {
        QString materialNome;
        QString materialCodigo;  // trimmed here; empty: no "Codigo: " line
        QString unidade;         // may be blank ("UN" is written then)
        double estoqueAtual = 0;
        double totalIdentificado = 0;
        QList<QJsonObject> origens;  // in the trace's order
        QDateTime geradoEm;          // when the export was asked for (local time)
    };

    explicit InventoryTracePdfBuilder(Input input);

    // Consecutive slices of at most 20 origins, in order; none for none.
    static QList<QList<QJsonObject>> fatiasPorPagina(const QList<QJsonObject> &origens);

    // "12.50 KG"; a blank unit writes "UN".
    static QString qtd(double quantity, const QString &unidade);
    // A number as is; a text read with its comma as the decimal point; else 0.
    static double num(const QJsonValue &value);
    // The value's text, trimmed; the fallback when that is empty or missing.
    static QString texto(const QJsonValue &value, const QString &fallback = QStringLiteral("-"));
    // The purchase date as the trace dialog shows it ("dd/MM/yyyy HH:mm",
    // the service's clock fields kept); the text as it came when it does not
    // read; none when there is no value.
    static std::optional<QString> formatarData(const QJsonValue &value);

    // The document, with the company block when the profile is enabled (read
    // through PdfReportCompanyHeader::profileSeHabilitado).
    QCoro::Task<QByteArray> build() const;
    // The same document with the profile given (none: no company block);
    // what build() calls, and what tests use.
    QByteArray buildWith(const std::optional<CompanyProfile> &profile) const;

private:
    Input m_input;
};

// The layout callback for the PDF preview: ignores the proposed page format
// and builds the document from the captured values.
CouponLayoutCallback inventoryTracePdfLayout(QDateTime geradoEm, QString materialCodigo, QString materialNome,
                                             QList<QJsonObject> origens, QString unidade, double estoqueAtual,
                                             double totalIdentificado);

}  // namespace qv
