/*
 * Asks for a free text in a dialog and hands it back through a coroutine. The factories supply the
 * captions and the field's height limit; askFiscalTextoAcao() builds the field, copies each edit
 * into a shared string and reads that string after the dialog has answered.
 */
#include "presentation/features/fiscal/widgets/fiscal_texto_acao_dialog.h"

#include "presentation/features/fiscal/state/fiscal_documentos_rules.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/layout_helpers.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <memory>

namespace qv {

using namespace Qt::StringLiterals;
using AcaoDialogTexts = FiscalDocumentosTexts;

FiscalTextoAcaoDialog FiscalTextoAcaoDialog::cce() {
    // The values follow the struct's order: title, label, confirm, maxLines. The first three are
    // all strings, so swapping them would still compile.
    return {AcaoDialogTexts::kCceDialogTitle, AcaoDialogTexts::kCceLabel, AcaoDialogTexts::kCceSend, 4};
}

FiscalTextoAcaoDialog FiscalTextoAcaoDialog::cancelamento() {
    return {AcaoDialogTexts::kCancelDialogTitle, AcaoDialogTexts::kCancelLabel, AcaoDialogTexts::kCancelConfirm, 3};
}

QCoro::Task<std::optional<QString>> askFiscalTextoAcao(QWidget *context, FiscalTextoAcaoDialog dialog) {
    auto *form = new QWidget;
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *field = new QPlainTextEdit(form);
    field->setObjectName(u"fiscalTextoAcaoCampo"_s);
    field->setTabChangesFocus(true);
    const int lineHeight = field->fontMetrics().lineSpacing();
    // The field may grow from two lines to maxLines, plus 16 pixels. With a line spacing of 15 and
    // four lines that is 46 to 76 pixels.
    field->setMinimumHeight(lineHeight * 2 + 16);
    field->setMaximumHeight(lineHeight * dialog.maxLines + 16);
    layout->addWidget(campoRotulado(dialog.label, field));
    // The text outlives the field, which goes with the dialog.
    auto text = std::make_shared<QString>();
    QObject::connect(field, &QPlainTextEdit::textChanged, field, [field, text] { *text = field->toPlainText(); });
    field->setFocus();

    QuarvDialogOptions options;
    options.details = form;
    // The back action carries an invalid QVariant, whose toString() is empty, so it fails the
    // comparison below just as a dismissal does.
    options.actions = QList<QuarvDialogAction>{{AcaoDialogTexts::kBack, QVariant(), false},
                                               {dialog.confirm, QVariant(u"confirmar"_s), true}};
    options.barrierDismissible = true;
    auto showing = showQuarvDialog(context, dialog.title, QuarvDialogType::confirm, std::move(options));
    const std::optional<QVariant> chosen = co_await std::move(showing);
    if (!chosen || chosen->toString() != u"confirmar"_s) {
        co_return std::nullopt;
    }
    // Confirming a blank field gives an empty string, not nullopt, so the caller can tell it from
    // a cancelled dialog.
    co_return text->trimmed();
}

}  // namespace qv
