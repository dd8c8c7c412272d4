#pragma once

// A person's steps in an order's attachments sheet.

#include "quarv_dialog_test_helpers.h"
#include "widget_helpers.h"

#include "presentation/features/orders/widgets/order_attachments_sheet.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace qv::test {

// The sheet's add button clicked, then a PIX receipt chosen as the kind and
// a file as where it comes from; the file picker opens next.
inline ::testing::AssertionResult choosePixReceiptFromAFile(QAbstractButton *add) {
    clickThroughWindow(add);
    QuarvDialogRoute *tipo = waitForRoute(OrderAttachmentsSheetTexts::kPickTipoTitle);
    if (!tipo) {
        return ::testing::AssertionFailure() << "the add button asks no kind of receipt";
    }
    clickThroughWindow(findButton(tipo, OrderAttachmentsSheetTexts::kTipoPix));
    QuarvDialogRoute *origem = waitForRoute(OrderAttachmentsSheetTexts::kOrigemFile);
    if (!origem) {
        return ::testing::AssertionFailure() << "the PIX receipt asks not where it comes from";
    }
    clickThroughWindow(findButton(origem, OrderAttachmentsSheetTexts::kOrigemFile));
    return ::testing::AssertionSuccess();
}

}  // namespace qv::test
