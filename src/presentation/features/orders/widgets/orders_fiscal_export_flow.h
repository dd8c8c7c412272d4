#pragma once

// "Export fiscal": the filter's purchases handed to the fiscal export under a
// progress dialog, then the counts, the folder and the zip, each of which the
// user may open.

#include "presentation/features/orders/widgets/orders_filtered_pdf_export.h"

namespace qv {

struct OrdersFiscalExportTexts {
    static inline const QString kRestricted =
        QStringLiteral("Export fiscal indisponível no modo restrito de compra.");
    static inline const QString kNoPurchase =
        QStringLiteral("Nenhum pedido de compra no período filtrado para exportar.");
    static inline const QString kFailure = QStringLiteral("Falha no export fiscal: ");
    static inline const QString kDoneTitle = QStringLiteral("Export fiscal concluído");
    static inline const QString kOpenZip = QStringLiteral("Abrir ZIP");
    static inline const QString kOpenFolder = QStringLiteral("Abrir pasta");
};

QCoro::Task<> exportFiscalTerms(QWidget *context, AppScope &scope, OrdersController &controller,
                                OrdersScreenContext request);

// Opens a folder or a file: the Windows explorer with the path as its one
// argument, the desktop's link opener elsewhere; false when it failed.
bool openExportPath(AppScope &scope, const QString &path);

}  // namespace qv
