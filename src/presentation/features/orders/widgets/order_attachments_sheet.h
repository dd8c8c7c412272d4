#pragma once

// The files the service keeps for one order (payment proofs, fiscal-note
// files, signed digital terms): listed, opened, added from disk and deleted.
// A modal sheet over the window; the caller checks the view right first and
// passes the add and delete rights.
#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace qv {

struct OrderAttachmentsSheetOptions {
    QString orderNumber;  // as the orders list shows it
    bool canAdd = false;
    bool canDelete = false;
};

// Shows the sheet and completes when it is closed.
QCoro::Task<> showOrderAttachmentsSheet(QWidget *context, OrderAttachmentsSheetOptions options);

}  // namespace qv
