#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace qv {

// "Cadastros offline": the suppliers and materials made on this computer that
// wait for upload, each with "Sincronizar" and "Descartar". Opened as a pushed
// page; closed() tells the opener to reload its catalogue.
class OfflineCatalogSyncScreen : public QWidget {
    Q_OBJECT
public:
    explicit OfflineCatalogSyncScreen(QWidget *parent = nullptr);
    ~OfflineCatalogSyncScreen() override;

Q_SIGNALS:
    // The page went away (popped or deleted).
    void closed();
};

// Pushes the screen over context's window and completes once it was closed;
// the caller then reloads its catalogue.
QCoro::Task<> openOfflineCatalogSyncScreen(QWidget *context);

}  // namespace qv
