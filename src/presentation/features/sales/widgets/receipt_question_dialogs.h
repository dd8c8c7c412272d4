#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

// What to do with the receipt of a finalized operation.
enum class CouponAction { print, preview, none };
// How a view-only receipt is shown.
enum class PreviewReceiptChoice { pdfA4, whatsappText };
// The receipt choice of the purchase and sale finalize dialogs: print, view
// only, no receipt.
enum class ReceiptPreference { printReceipt, viewOnly, none };

inline const QString kCouponActionTitle = QStringLiteral("Gerar comprovante");
inline const QString kPreviewChoiceTitle = QStringLiteral("Antes de visualizar");

// The action the receipt question confirmed last in this run (preview at
// first). An entry of the state container's root.
struct CouponActionMemory {
    CouponAction last = CouponAction::preview;
};

// Asks what to do with the receipt; the confirmed action is remembered for the
// next question. None when cancelled (the remembered action stays).
QCoro::Task<std::optional<CouponAction>> askCouponAction(QWidget *context);
// Asks whether a view-only receipt opens as an A4 PDF or goes as WhatsApp
// text; none when cancelled.
QCoro::Task<std::optional<PreviewReceiptChoice>> askPreviewReceiptChoice(QWidget *context);

}  // namespace qv
