/*
 * Turns the printers into entries of an action menu and waits for the pick. Having no window to
 * show it on, or no printers, gives the same empty result as no choice.
 */
#include "presentation/features/receipts/widgets/printer_picker_dialog.h"

#include "presentation/widgets/dialog/quarv_action_menu.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"

namespace qv {

using namespace Qt::StringLiterals;

// A blank description falls back to the name: " Caixa " on the default printer reads "Caixa
// (padrão)".
QString printerPickerLabel(const PrinterInfo &printer) {
    const QString name = printer.description.trimmed().isEmpty() ? printer.name : printer.description.trimmed();
    return printer.isDefault ? name + u" (padrão)"_s : name;
}

QCoro::Task<std::optional<QString>> DialogPdfPrinterPicker::pickPrinter(QList<PrinterInfo> printers, QString jobName) {
    QWidget *host = dialogHost(nullptr, true);
    if (!host || printers.isEmpty()) {
        co_return std::nullopt;
    }
    QList<QuarvActionMenuItem> items;
    for (const PrinterInfo &printer : printers) {
        // The name identifies the entry and the label is only for reading, so printers with equal
        // descriptions stay distinct.
        items.append(QuarvActionMenuItem{printer.name, printerPickerLabel(printer), QuarvGlyph::print, false});
    }
    QuarvActionMenuOptions options;
    options.icon = QuarvIcon(QuarvGlyph::print);
    options.message = u"Escolha a impressora para \"%1\"."_s.arg(jobName);
    std::optional<QString> chosen = co_await showQuarvActionMenu(host, items, u"Imprimir"_s, options);
    co_return chosen;
}

}  // namespace qv
