/*
 * Builds two small dialogs on a shared panel and waits for the answer of each as a coroutine.
 * dialogPanel makes the frame and its heading and hands back the column, the dialog adds its own
 * field, and buttonRow ends the column with the buttons. A button finishes the wait through
 * closeQuarvDialog, whose QVariant is turned back into the caller's type by quarvValueAs.
 */
#include "presentation/features/clients/widgets/client_price_table_dialog.h"

#include "presentation/features/clients/state/client_price_assignment_rules.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qv {

namespace {

// Returns the panel and sets `layout` to its column, which the panel owns. The panel has no parent
// yet; the caller hands it to the dialog route.
QFrame *dialogPanel(const QString &title, QVBoxLayout *&layout) {
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("clientsSmallDialog"));
    panel->setAutoFillBackground(true);
    panel->setMinimumWidth(380);
    panel->setMaximumWidth(520);
    layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    auto *heading = new QLabel(title, panel);
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.2);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    layout->addWidget(heading);
    return panel;
}

QHBoxLayout *buttonRow(QVBoxLayout *layout) {
    auto *row = new QHBoxLayout;
    // The stretch comes first, so the buttons added later are pushed to the far end of the row.
    row->addStretch(1);
    layout->addLayout(row);
    return row;
}

}  // namespace

QCoro::Task<std::optional<QString>> chooseClientPriceTable(QWidget *context, QString clientName, QStringList tables,
                                                           QString current) {
    QVBoxLayout *layout = nullptr;
    QFrame *panel = dialogPanel(ClientPriceAssignmentTexts::kDialogTitle + clientName, layout);
    auto *label = new QLabel(ClientPriceAssignmentTexts::kTabelaDePrecos, panel);
    layout->addWidget(label);
    auto *combo = new QComboBox(panel);
    combo->setObjectName(QStringLiteral("clientPriceTableField"));
    combo->setAccessibleName(ClientPriceAssignmentTexts::kTabelaDePrecos);
    combo->addItems(tables);
    // addItems on an empty combo box selects the first entry, so the index is set even when
    // indexOf gives -1. That clears the selection instead of showing a table the client does not
    // have.
    combo->setCurrentIndex(static_cast<int>(tables.indexOf(current)));
    label->setBuddy(combo);
    layout->addWidget(combo);
    QHBoxLayout *buttons = buttonRow(layout);
    auto *cancel = new QPushButton(ClientPriceAssignmentTexts::kCancelar, panel);
    cancel->setFlat(true);
    cancel->setAutoDefault(false);
    auto *save = new QPushButton(ClientPriceAssignmentTexts::kSalvar, panel);
    save->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    // Closes without a value, which reaches the caller as none.
    QObject::connect(cancel, &QPushButton::clicked, panel, [panel] { closeQuarvDialog(panel); });
    QObject::connect(save, &QPushButton::clicked, panel, [panel, combo, current] {
        // With tables A and B and a current C, nothing is selected at first; saving untouched
        // gives back C, not an empty name.
        const QString picked = combo->currentIndex() >= 0 ? combo->currentText() : current;
        closeQuarvDialog(panel, QVariant(picked));
    });
    withQuarvActionTheme(panel);
    combo->setFocus();
    auto showing = showQuarvDialogRoute(context, panel, {.barrierDismissible = false});
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return quarvValueAs<QString>(result);
}

QCoro::Task<bool> askClientDeletionCode(QWidget *context, QString code) {
    QVBoxLayout *layout = nullptr;
    QFrame *panel = dialogPanel(QStringLiteral("Confirmar exclusão"), layout);
    auto *text = new QLabel(QStringLiteral("Digite o código (") + code + QStringLiteral(") para confirmar."), panel);
    // Plain text keeps a code with characters such as < from being read as markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *label = new QLabel(QStringLiteral("Código"), panel);
    layout->addWidget(label);
    auto *field = new QLineEdit(panel);
    field->setObjectName(QStringLiteral("clientDeletionCodeField"));
    field->setAccessibleName(QStringLiteral("Código"));
    label->setBuddy(field);
    layout->addWidget(field);
    QHBoxLayout *buttons = buttonRow(layout);
    auto *cancel = new QPushButton(QStringLiteral("Cancelar"), panel);
    cancel->setFlat(true);
    cancel->setAutoDefault(false);
    auto *confirm = new QPushButton(QStringLiteral("Excluir"), panel);
    confirm->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    QObject::connect(cancel, &QPushButton::clicked, panel, [panel] { closeQuarvDialog(panel, QVariant(false)); });
    QObject::connect(confirm, &QPushButton::clicked, panel, [panel, field, code] {
        // The dialog closes whether or not the code matches; the result of the comparison is the
        // answer.
        closeQuarvDialog(panel, QVariant(deletionCodeMatches(field->text(), code)));
    });
    withQuarvActionTheme(panel);
    field->setFocus();
    auto showing = showQuarvDialogRoute(context, panel, {.barrierDismissible = false});
    const std::optional<QVariant> result = co_await std::move(showing);
    // A dialog closed without a value counts as a refusal.
    co_return quarvValueAs<bool>(result).value_or(false);
}

}  // namespace qv
