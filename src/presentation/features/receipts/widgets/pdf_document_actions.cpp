/*
 * Prints or hands over PDF bytes that a preview already holds. Both coroutines take their data by
 * value so that it survives the awaits, return silently on an empty PDF, and turn a failure of the
 * awaited work into a snack on the calling widget, tracked by a QPointer because it may close
 * meanwhile.
 */
#include "presentation/features/receipts/widgets/pdf_document_actions.h"

#include "core/state/app_scope.h"
#include "core/utils/user_facing_error.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/link_opener.h"
#include "services/printing/cupom_service.h"
#include "services/printing/pdf_printer.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <exception>

namespace qv {

using namespace Qt::StringLiterals;

namespace {
constexpr std::chrono::seconds kPdfActionNotice{4};
}  // namespace

QCoro::Task<> printPreviewedPdf(QWidget *context, QByteArray pdf, QString jobName) {
    const QPointer<QWidget> guard(context);
    if (pdf.isEmpty()) {
        co_return;
    }
    try {
        // Having no saved printer is a normal case: the empty optional is passed on for the name
        // to be resolved from it.
        const std::optional<PrinterInfo> saved = co_await CupomService::resolveSavedPrinter();
        co_await printPdfDocument(CupomService::resolvePrinterName(saved), jobName, pdf);
    } catch (...) {
        QuarvFeedback::showErrorSnack(guard, userFacingError(std::current_exception()), kPdfActionNotice);
    }
}

QCoro::Task<> sharePreviewedPdf(QWidget *context, QByteArray pdf, QString fileName, QString subject) {
    const QPointer<QWidget> guard(context);
    if (pdf.isEmpty()) {
        co_return;
    }
    TextoComArquivos content;
    content.assunto = subject;
    content.arquivos.append(ArquivoParaCompartilhar{pdf, u"application/pdf"_s, fileName, QString(), subject});
    // Holding a shared pointer keeps the opener alive until the suspended hand-over ends.
    std::shared_ptr<LinkOpener> opener = AppScope::root().share<LinkOpener>();
    try {
        co_await opener->compartilharTexto(guard, std::move(content));
    } catch (...) {
        QuarvFeedback::showErrorSnack(guard, userFacingError(std::current_exception()), kPdfActionNotice);
    }
}

}  // namespace qv
