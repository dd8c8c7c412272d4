#pragma once

// The printable record of a physical stock count: who counted, when, the note,
// how many materials differ and were adjusted, and one line per material with
// the system quantity, the counted one and the difference. Made for a count in
// progress and for a past session read back from the service; A4 portrait,
// the header on every page and "Pagina n de N" at the foot.
#include "domain/entities/inventory_item.h"
#include "utils/receipts/coupon_pdf.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

namespace qv {

struct CompanyProfile;

struct InventoryAuditPdfLinha {
    QString codigo;
    QString material;
    QString unidade;   // as received; may be blank ("UN" is written then)
    double sistema = 0;
    double real = 0;
    double diferenca = 0;  // real - sistema
    bool ajustado = false;
    bool operator==(const InventoryAuditPdfLinha &) const = default;
};

class InventoryAuditPdfBuilder {
public:
    struct Input {
        qint64 id = 0;
        QString status;
        QString usuario;
        std::optional<QString> observacao;
        std::optional<QDateTime> dataInicio;
        std::optional<QDateTime> dataFim;
        QList<InventoryAuditPdfLinha> linhas;
    };

    explicit InventoryAuditPdfBuilder(Input input);

    // One line per (counted quantity, item) pair, in order, not adjusted.
    static QList<InventoryAuditPdfLinha> linhasFromContagem(const QList<std::pair<double, InventoryItem>> &pairs);
    // The lines of a session detail's "itens" (none when it is not a list).
    static QList<InventoryAuditPdfLinha> linhasFromSessionDetail(const QJsonObject &detail);

    // "0" within 1e-9, else "+2.00 KG" / "-0.35 UN".
    static QString fmtDiff(double diferenca, const QString &unidade);

    // The document, with the company block when the profile is enabled (read
    // through PdfReportCompanyHeader::profileSeHabilitado).
    QCoro::Task<QByteArray> build() const;
    // The same document with the profile given (none: no company block) and
    // the emission time given; what build() calls, and what tests use.
    QByteArray buildWith(const std::optional<CompanyProfile> &profile, const QDateTime &emittedAt) const;

private:
    Input m_input;
};

// The layout callback for the PDF preview: ignores the proposed page format
// and builds the document from the captured input.
CouponLayoutCallback inventoryAuditPdfLayout(InventoryAuditPdfBuilder::Input input);

}  // namespace qv
