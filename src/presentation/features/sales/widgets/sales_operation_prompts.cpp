/*
 * Asks the operation window's questions as coroutines: a prompt builds its dialog, suspends until
 * the route closes and turns the closing value into the answer. The context or the controller can
 * be destroyed during a suspension, so functions that need them afterwards hold them in a QPointer
 * and test it again. A weight deduction takes two prompts, first the type and then the amount, and
 * neither stores the result. The counterparty picker brings together the fetched names, the usage
 * ranking and the registration page. The finalize frame, its route options and the checklist
 * fingerprint are plain synchronous helpers.
 */
#include "presentation/features/sales/widgets/sales_operation_prompts.h"

#include "core/utils/number_text.h"

#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/state/sales_number_format.h"
#include "presentation/shell/feature_unavailable_page.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/input/scanner_enter_guard.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/selection/selection_dialog.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"
#include "utils/preferences/counterparty_usage_preferences.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace qv {
namespace {

// These values travel through the dialog as the result of the pressed button and are compared
// again in perguntarTipoDescontoPeso, so the button labels can change without touching the logic.
const QString kDescontoTaraValue = QStringLiteral("tara");
const QString kDescontoImpurezaValue = QStringLiteral("impureza");

QString promptQuantityLine(double quantity, const QString &unit) {
    return QStringLiteral("Quantidade atual: ") + sales_format::formatDisplayQuantityDouble(quantity) +
           QLatin1Char(' ') + unit;
}

QLabel *promptLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    // Material names are free text; as plain text, a name containing "<b>" is shown as written
    // instead of being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Enter in the deduction field applies, unless a reader typed it.
class DescontoEnterFilter : public QObject {
public:
    DescontoEnterFilter(QObject *parent, std::function<void()> apply) : QObject(parent), m_apply(std::move(apply)) {}

protected:
    // Handles both the main Enter key and the keypad one; other events go on to the field as
    // usual.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                ScannerEnterGuard::runIfHumanEnter(m_apply);
                // Consumed even when the guard does not run the action, so that a reader's Enter
                // cannot travel on from the field to the dialog and press a button there.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_apply;
};

// Holds a page so that the route gives it all of its area.
class FullScreenDialogPage : public QWidget {
public:
    explicit FullScreenDialogPage(QWidget *page) {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
    }
    // Asks for the whole size of the parent, which is the route once the page is placed in it.
    // Without a parent the hint of the layout is used.
    QSize sizeHint() const override {
        const QWidget *route = parentWidget();
        return route ? route->size() : QWidget::sizeHint();
    }
    // Otherwise the layout would pass on the height-for-width of wrapped text in the page, and the
    // height could follow that text instead of the size hint.
    bool hasHeightForWidth() const override { return false; }
};

}  // namespace

// Tests for tara only; any other value reads as "Impureza". The result is also used in the title
// and the field label of the amount prompt.
QString descontoTipoLabel(ItemPesoDescontoTipo kind) {
    return kind == ItemPesoDescontoTipo::tara ? QStringLiteral("Tara") : QStringLiteral("Impureza");
}

QCoro::Task<std::optional<ItemPesoDescontoTipo>> perguntarTipoDescontoPeso(QWidget *context, QString material,
                                                                          QString unit, double quantity) {
    const QString message = QStringLiteral("Material: ") + material + QLatin1Char('\n') +
                            promptQuantityLine(quantity, unit) +
                            QStringLiteral("\n\nEscolha o tipo de desconto. O valor será gravado no pedido.");
    QuarvDialogOptions options;
    options.actions = QList<QuarvDialogAction>{
        {.label = QStringLiteral("Cancelar"), .value = QVariant()},
        {.label = QStringLiteral("Tara"), .value = kDescontoTaraValue},
        {.label = QStringLiteral("Impureza"), .value = kDescontoImpurezaValue, .primary = true},
    };
    // A click beside the dialog does not close it, so a stray click while weighing is not taken as
    // an answer.
    options.barrierDismissible = false;
    options.icon = QuarvIcon(QuarvGlyph::scale);
    options.message = message;
    options.priority = QuarvDialogPriority::important;
    auto asking = showQuarvDialogAs<QString>(context, kDescontoTipoTitle, QuarvDialogType::balanceiro,
                                             std::move(options));
    const std::optional<QString> chosen = co_await std::move(asking);
    // An empty optional equals neither constant, so cancelling falls through both tests to the
    // empty answer at the end.
    if (chosen == kDescontoTaraValue) {
        co_return ItemPesoDescontoTipo::tara;
    }
    if (chosen == kDescontoImpurezaValue) {
        co_return ItemPesoDescontoTipo::impureza;
    }
    co_return std::nullopt;
}

std::optional<double> lerValorDescontoPeso(const QString &text) {
    // A weight to the gram, as every quantity field reads it.
    return readQuantity(text, 3).value();
}

// Builds the form by hand, with one field that the button and the Enter key read through the same
// applyNow. The route's closing value is the number itself, so the field is not read again after
// the dialog has gone.
QCoro::Task<std::optional<double>> perguntarValorDescontoPeso(QWidget *context, QString material, QString unit,
                                                              ItemPesoDescontoTipo kind, double quantity) {
    const QString kindLabel = descontoTipoLabel(kind);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(promptLabel(QStringLiteral("Material: ") + material, content));
    layout->addWidget(promptLabel(promptQuantityLine(quantity, unit), content));
    layout->addSpacing(4);
    layout->addWidget(promptLabel(kindLabel + QStringLiteral(" (") + unit + QLatin1Char(')'), content));
    auto *field = new QLineEdit(content);
    field->setObjectName(QStringLiteral("descontoValorField"));
    field->setPlaceholderText(QStringLiteral("Ex: 0.5"));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    layout->addWidget(field);

    // "Aplicar" always closes: a text that is no number answers none.
    const auto applyNow = [content, field] {
        // The text is read at the moment of applying. Unreadable text closes with an invalid
        // QVariant, which the caller receives as none, just like a cancel.
        const std::optional<double> value = lerValorDescontoPeso(field->text());
        closeQuarvDialog(content, value ? QVariant(*value) : QVariant());
    };
    QuarvEndingButton apply{.kind = QuarvEndingButton::Kind::primary, .label = QStringLiteral("Aplicar")};
    apply.onPressed = [applyNow](QWidget *) { applyNow(); };
    // The field is the filter's parent, so the filter lives exactly as long as the field it
    // watches.
    field->installEventFilter(new DescontoEnterFilter(field, applyNow));
    ScannerEnterGuard::registerField(field);
    // The field is not on screen yet, so the focus is set from the event loop once the dialog has
    // been started. With the field as context, the call is dropped if the field is destroyed
    // before that.
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });

    auto showing = showQuarvFormDialog(context,
                                       {.type = QuarvDialogType::balanceiro,
                                        .title = QStringLiteral("Desconto de ") + kindLabel,
                                        .content = content,
                                        .icon = QuarvIcon(QuarvGlyph::scale),
                                        .maxWidth = 720,
                                        .maxHeightFactor = 0.88,
                                        .fitContent = true},
                                       {.objectName = QStringLiteral("descontoValorDialog"),
                                        .buttons = {quarvEndingCancel(), apply},
                                        .route = {.barrierDismissible = false}});
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return quarvValueAs<double>(result);
}

// The answer has three states, and callers must tell false (keep the earlier photos) from empty
// (no decision). Testing only whether the optional has a value would mix up the two buttons.
QCoro::Task<std::optional<bool>> perguntarCapturaNovaImagemDvr(QWidget *context) {
    QuarvDialogOptions options;
    options.actions = QList<QuarvDialogAction>{
        {.label = QStringLiteral("Manter anterior"), .value = false},
        {.label = QStringLiteral("Capturar nova"), .value = true, .primary = true},
    };
    options.barrierDismissible = false;
    options.message = QStringLiteral(
        "Este item já possui imagens capturadas do DVR. Deseja capturar uma nova imagem ou manter a anterior?");
    options.priority = QuarvDialogPriority::important;
    auto asking = showQuarvDialogAs<bool>(context, kImagensItemTitle, QuarvDialogType::confirm, std::move(options));
    const std::optional<bool> answer = co_await std::move(asking);
    co_return answer;
}

QCoro::Task<std::optional<bool>> decidirImagensAoEditarLinha(QWidget *context, SalesController *controller,
                                                             QString lineId) {
    if (!ItemPedidoImagensPendentes::temImagens(lineId)) {
        co_return true;
    }
    // The question can stay open for long, and the controller may be destroyed meanwhile; the raw
    // pointer must not be used after the wait.
    const QPointer<SalesController> alive(controller);
    auto asking = perguntarCapturaNovaImagemDvr(context);
    const std::optional<bool> novas = co_await std::move(asking);
    // Compares with true on purpose: a bare test of the optional would also pass for "Manter
    // anterior", which holds false, and would drop the photos to be kept.
    if (novas == true && alive) {
        auto dropping = alive->prepararEdicaoLinhaComImagens(lineId);
        // Waited for, so the old photos have been dealt with before the caller gets its answer and
        // starts taking new ones.
        co_await std::move(dropping);
    }
    co_return novas;
}

QWidget *quarvFinalizeDialogFrame(QColor accent, QList<QuarvDialogAction> actions, QWidget *body, QString subtitle,
                                  QString title, QuarvDialogType kind, qreal maxHeight, qreal maxWidth) {
    auto *frame = new QuarvDialogFrame;
    frame->setObjectName(QStringLiteral("quarvFinalizeDialogFrame"));
    // The action handler is kept by the shell, so it refers to the frame weakly and does nothing
    // once the frame is gone.
    const QPointer<QuarvDialogFrame> self(frame);
    auto *shell = new QuarvDialogShell({.type = kind,
                                        .title = std::move(title),
                                        .message = std::move(subtitle),
                                        .details = body,
                                        .detailsMaxHeight = maxHeight,
                                        .actions = std::move(actions),
                                        .accentColor = accent,
                                        .primaryActionColor = accent,
                                        .onAction =
                                            [self](const QuarvDialogAction &action) {
                                                if (self) {
                                                    closeQuarvDialog(self, action.value);
                                                }
                                            },
                                        .maxWidth = maxWidth,
                                        .compactHeader = true});
    frame->setChild(shell);
    frame->setMaximumWidth(static_cast<int>(maxWidth));
    // The same maxHeight limits the details inside the shell and the frame around them. Header and
    // buttons count towards the frame's limit, so the details get less than maxHeight when the
    // frame is full. The casts drop any fraction: 600.8 becomes 600.
    frame->setMaximumHeight(static_cast<int>(maxHeight));
    return frame;
}

QuarvRouteOptions quarvFinalizeRouteOptions() {
    return {.barrierDismissible = false, .useRootNavigator = true, .insets = QMargins(16, 8, 16, 8)};
}

// Makes equal text for equal line data, so a change in a line shows as a different string. Line
// "a1" with material id 7, quantity 12.5 and price 3.2 gives "a1|m7|12.500000|3.2000"; with id 0
// and the name " Cobre " it gives "a1|Cobre|12.500000|3.2000". The fixed decimals hide differences
// too small to show in them.
QString finalizeChecklistFingerprint(const QString &lineId, const QString &material,
                                     std::optional<qint64> materialId, double quantity, double unitPrice) {
    // With a valid id the name is left out, so renaming the material does not change the
    // fingerprint. The optional is tested before it is read.
    const QString key = materialId && *materialId >= 1 ? QStringLiteral("m") + QString::number(*materialId)
                                                       : material.trimmed();
    return lineId + QLatin1Char('|') + key + QLatin1Char('|') + QString::number(quantity, 'f', 6) +
           QLatin1Char('|') + QString::number(unitPrice, 'f', 4);
}

QCoro::Task<std::optional<QString>> openCounterpartyRegistrationModal(QWidget *context) {
    const std::function<QWidget *()> factory = AppScope::root().get<CounterpartyRegistrationPage>().factory;
    // Both an unset factory and a factory that returns null lead to the substitute page below.
    QWidget *page = factory ? factory() : nullptr;
    if (!page) {
        // Until the clients screen is there, the page tells so and goes back.
        page = new QWidget;
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(new FeatureUnavailablePage(QStringLiteral("Cadastro de cliente"), false, page), 1);
        auto *back = new QPushButton(QStringLiteral("Voltar"), page);
        // Keeps Enter from pressing this button as an automatic default of a surrounding QDialog.
        back->setAutoDefault(false);
        // Closes without a value, so going back ends as no name.
        QObject::connect(back, &QPushButton::clicked, page, [page] { closeQuarvDialog(page); });
        layout->addWidget(back, 0, Qt::AlignRight);
    }
    auto *holder = new FullScreenDialogPage(page);
    holder->setObjectName(QStringLiteral("counterpartyRegistrationPage"));
    // A full-screen page: no margin and no barrier around it.
    auto opening = showQuarvDialogRoute(
        context, holder, {.barrierDismissible = false, .useRootNavigator = true, .insets = QMargins(0, 0, 0, 0)});
    const std::optional<QVariant> result = co_await std::move(opening);
    std::optional<QString> name = quarvValueAs<QString>(result);
    // A blank name counts as no registration. Any other name is passed on untrimmed;
    // pickOperationCounterparty trims what was finally picked.
    if (name && name->trimmed().isEmpty()) {
        name.reset();
    }
    co_return name;
}

QCoro::Task<bool> confirmOperationCancel(QWidget *context, QString question) {
    QuarvConfirmActionOptions options;
    options.cancelLabel = QStringLiteral("Não");
    options.destructive = true;
    auto asking = showConfirmActionDialog(context, QStringLiteral("Confirmar cancelamento"), std::move(question),
                                          QStringLiteral("Sim"), std::move(options));
    co_return co_await std::move(asking);
}

// Runs in a fixed order: fetch the names, rank the most used among them, then show the picker. The
// fetch is a member pointer, so purchases and sales share this flow with different lists.
QCoro::Task<std::optional<QString>> pickOperationCounterparty(QWidget *context, SalesController *controller,
                                                              QCoro::Task<QStringList> (SalesController::*fetch)(),
                                                              QString usageContext, QString title) {
    const QPointer<QWidget> alive(context);
    const QPointer<SalesController> held(controller);
    if (!held) {
        co_return std::nullopt;
    }
    // The most selected ones are worked out of the list: it is read first.
    auto fetching = (held.data()->*fetch)();
    const QStringList names = co_await std::move(fetching);
    // Either object may have gone while the names were loading; the dialog needs the context as
    // its parent and the reload needs the controller.
    if (!alive || !held) {
        co_return std::nullopt;
    }
    SelectionDialogOptions<QString> options;
    options.pageSize = 50;
    options.topItems =
        CounterpartyUsagePreferences::resolveTop(names, CounterpartyUsageScope::operations, usageContext);
    options.topItemsLabel = QStringLiteral("Mais selecionados");
    options.compactTopItems = true;
    options.createButtonLabel = QStringLiteral("Cadastrar novo");
    options.onCreateAndSelect = [](QWidget *page) { return openCounterpartyRegistrationModal(page); };
    // Runs while the picker is open, so it tests the controller anew; with the controller gone the
    // picker gets an empty list instead of a call on a dead object.
    options.reloadItems = [held, fetch]() -> QCoro::Task<QStringList> {
        if (!held) {
            co_return QStringList();
        }
        auto again = (held.data()->*fetch)();
        co_return co_await std::move(again);
    };
    // Wraps the names already fetched in a task, so opening the picker causes no second fetch. The
    // list goes in as a parameter because a coroutine keeps its parameters, while captures would
    // die with this temporary lambda.
    auto loaded = [](QStringList list) -> QCoro::Task<QList<QString>> { co_return list; }(names);
    auto picking = showSelectionDialog<QString>(alive, std::move(loaded), std::move(title), std::move(options));
    const std::optional<QString> picked = co_await std::move(picking);
    // Tested again after the second wait: a name picked for a window or a controller that no
    // longer exists is discarded.
    if (!alive || !held || !picked) {
        co_return std::nullopt;
    }
    const QString name = picked->trimmed();
    if (name.isEmpty()) {
        co_return std::nullopt;
    }
    co_return name;
}

}  // namespace qv
