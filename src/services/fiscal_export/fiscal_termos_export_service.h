#pragma once

// The accountant's package of a period's purchases: in a private folder of
// the temporary folder, one folder per calendar day with a manifest CSV and
// an HTML index, and per order its items CSV and either its signed term (when
// the order has one attached) or a generated PDF of the order; a read-me and
// a summary for the whole, then a zip beside the folder (built in a private
// folder and moved there when complete). Requests are strictly
// one after another with a short pause; a network failure never stops the
// export (the order gets its generated PDF), a file-system failure does.

#include "domain/entities/order_summary.h"

#include <QDir>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace qv {

class SalesLocalDataSource;

struct FiscalTermosExportResult {
    QString pastaPath;
    std::optional<QString> zipPath;
    int totalPedidos = 0;
    int comTermo = 0;
    int semTermo = 0;
    int totalDias = 0;
};

class FiscalTermosExportService {
public:
    using Progress = std::function<void(const QString &message, std::optional<double> fraction)>;

    static inline const QString kEmpty = QStringLiteral("Nenhum pedido de compra no período.");

    explicit FiscalTermosExportService(SalesLocalDataSource &client);

    // Where the export folder is made (the system's temporary folder unless set).
    void setBaseDir(QString dir) { m_baseDir = std::move(dir); }
    // Told, on the packing thread, the path the archive is being written to
    // while it is written (the zip reaches its place only when complete).
    using ArchiveObserver = std::function<void(const QString &archivePath)>;
    void setArchiveObserver(ArchiveObserver observer) { m_archiveObserver = std::move(observer); }
    // The pause after each request.
    void setRequestPause(std::chrono::milliseconds pause) { m_pause = pause; }

    // Raises UserFacingException for an empty list and for file-system failures.
    QCoro::Task<FiscalTermosExportResult> exportarComprasComTermos(Progress progress, QList<OrderSummary> orders);

    // The folder and file rule: blanks trimmed, \ / : * ? " < > | and ";" as
    // "_", then safeFileName (control characters dropped, edge dots trimmed,
    // Windows device names such as "CON" or "nul.pdf" prefixed with "_"),
    // "item" when nothing is left.
    static QString safeName(const QString &text);

private:
    // What an export has done so far.
    struct ExportCounts {
        int processed = 0;
        int withTerm = 0;
        int withoutTerm = 0;
        int generatedPdfs = 0;
    };
    QCoro::Task<> exportDay(const Progress &progress, const QDir &root, const QString &key,
                            const QList<OrderSummary> &dayOrders, int total, ExportCounts &counts);
    QCoro::Task<std::optional<QString>> saveOrderTerm(const OrderSummary &order, const QString &orderFolder);

    SalesLocalDataSource &m_client;
    QString m_baseDir;
    std::chrono::milliseconds m_pause{120};
    ArchiveObserver m_archiveObserver;
};

}  // namespace qv
