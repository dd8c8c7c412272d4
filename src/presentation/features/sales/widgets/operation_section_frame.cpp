/*
 * Lays a section out in two columns, binds totals and lines to the controller's flow, and connects
 * the section to its window. The constructor builds the left column, the totals and the
 * registrations; the section then appends its parts, and addLines() has to come before any row
 * options are set. The spec is kept for the frame's lifetime, since the focus and finalize actions
 * are read from it later. Callbacks handed to buttons, window and timers hold QPointers and do
 * nothing once their target is gone.
 */
#include "presentation/features/sales/widgets/operation_section_frame.h"

#include "core/async/spawn.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/widgets/galeria_item_pedido_dialog.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/sales_summary_binding.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "utils/preferences/sales_mobile_special_preferences.h"
#include "utils/preferences/ui_visibility_preferences.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace qv {

namespace {

// Finds a button by its exact text, case included, and gives null when none matches. The texts
// looked up must therefore equal those the rows put on their buttons; after a mismatch, the
// enabling methods silently skip that button.
QAbstractButton *frameButtonWithText(QWidget *root, const QString &text) {
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

}  // namespace

OperationSectionFrame::OperationSectionFrame(QWidget *section, SalesController *controller,
                                             SalesShellScreen *window, OperationSectionFrameSpec spec)
    : QObject(section), m_section(section), m_controller(controller), m_window(window), m_spec(std::move(spec)) {
    // Installs itself as the section's layout, so the section must not have one yet. The left
    // column is added before the right one because the order of adding decides the sides.
    m_columns = new QHBoxLayout(section);
    m_columns->setContentsMargins(12, 12, 12, 12);
    m_columns->setSpacing(m_spec.columnSpacing);
    buildLeftColumn();

    m_right = new QVBoxLayout;
    m_right->setSpacing(10);
    m_summary = new SummaryInfoPanel({}, section);
    m_right->addWidget(m_summary);
    // Without a controller or a flow the panel stays unbound and summaryBinding() returns null,
    // which syncDrawerPreferences() allows for.
    if (m_controller && m_spec.flow) {
        const SalesSummaryBinding::Flow flow = *m_spec.flow == SalesLinesFlow::purchase
                                                   ? SalesSummaryBinding::Flow::purchase
                                                   : SalesSummaryBinding::Flow::sale;
        m_summaryBinding = new SalesSummaryBinding(*m_controller, *m_summary, flow, this);
    }
    m_columns->addLayout(m_right, m_spec.rightStretch);

    registerWithWindow();
    const QPointer<OperationSectionFrame> self(this);
    // A zero timer fires from the event loop, once the code that is now building the section has
    // returned. The section as context cancels it when destroyed; the QPointer covers a frame
    // deleted before its section.
    QTimer::singleShot(0, section, [self] {
        if (self) {
            self->focusMaterialField();
        }
    });
}

std::function<void()> OperationSectionFrame::guarded(std::function<void()> action) const {
    // An empty action stays empty instead of becoming a callable wrapper, so a receiver can still
    // tell that there is none.
    if (!action) {
        return {};
    }
    return [section = m_section, action = std::move(action)] {
        if (section) {
            action();
        }
    };
}

void OperationSectionFrame::buildLeftColumn() {
    QWidget *section = m_section;
    // No rows are built in this case, so all six button pointers stay null.
    if (m_spec.counterpartyLabel.isEmpty()) {
        m_columns->addWidget(m_spec.form, m_spec.leftStretch);
        return;
    }
    auto *left = new QVBoxLayout;
    left->setSpacing(10);
    auto *counterparty =
        new DesktopPartnerButtonsRow(m_spec.counterpartyLabel, guarded(m_spec.onSelectCounterparty),
                                     guarded(m_spec.onClearCounterparty), m_spec.accent, section);
    left->addWidget(counterparty);
    DesktopOperationButtons operation{.onAdd = guarded(m_spec.operation.onAdd),
                                      .onBatch = guarded(m_spec.operation.onBatch),
                                      .onCancel = guarded(m_spec.operation.onCancel),
                                      .onFinalize = guarded(m_spec.operation.onFinalize),
                                      .accentColor = m_spec.accent};
    auto *operationRow = new DesktopOperationButtonsRow(std::move(operation), section);
    left->addWidget(operationRow);
    left->addWidget(m_spec.form);
    left->addStretch(1);
    m_columns->addLayout(left, m_spec.leftStretch);

    // The rows are searched only once built. With the label "Cliente" the two texts are "Cliente"
    // and "Limpar Cliente"; the match is on the whole text, so neither is taken for the other.
    m_counterpartyButton = frameButtonWithText(counterparty, m_spec.counterpartyLabel);
    m_clearCounterpartyButton = frameButtonWithText(counterparty, QStringLiteral("Limpar ") + m_spec.counterpartyLabel);
    m_addButton = frameButtonWithText(operationRow, QStringLiteral("Adicionar"));
    m_batchButton = frameButtonWithText(operationRow, QStringLiteral("Lote"));
    m_cancelButton = frameButtonWithText(operationRow, QStringLiteral("Cancelar"));
    m_finalizeButton = frameButtonWithText(operationRow, QStringLiteral("Finalizar"));
}

void OperationSectionFrame::registerWithWindow() {
    if (!m_window) {
        return;
    }
    const QPointer<OperationSectionFrame> self(this);
    // The section goes along with both registrations, beside callbacks that check for themselves
    // whether their targets still exist.
    m_window->registerOperationShortcuts(
        guarded(m_spec.onSelectCounterparty),
        [self] {
            if (self && self->m_window) {
                spawn(self->m_window->handleSelectDvrPerfilShortcut());
            }
        },
        m_section);
    m_window->registerMaterialFocusCallback(
        [self] {
            if (self) {
                self->focusMaterialField();
            }
        },
        m_section);
}

void OperationSectionFrame::addControls(const QList<QWidget *> &controls) {
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    for (QWidget *control : controls) {
        // The first control is recognised by its pointer: three controls get the stretches 1, 0
        // and 0.
        row->addWidget(control, control == controls.first() ? 1 : 0);
    }
    m_right->addLayout(row);
}

void OperationSectionFrame::addPart(QWidget *part, int stretch) { m_right->addWidget(part, stretch); }

void OperationSectionFrame::addLines(QWidget *card, LinesTable *table) {
    m_right->addWidget(card, 1);
    // The binding takes references, so the controller is checked before it is dereferenced.
    if (m_controller && m_spec.flow) {
        m_tableBinding = new SalesLinesTableBinding(*m_controller, *table, *m_spec.flow, this);
    }
}

const SalesState *OperationSectionFrame::currentState() const {
    // The pointer is borrowed from the controller: use it at once and do not keep it across a
    // suspension or a return to the event loop.
    return m_controller ? &m_controller->state() : nullptr;
}

void OperationSectionFrame::openLinePhotos(const QString &lineId, const QString &material) {
    if (m_section) {
        spawn(mostrarImagensOfflineItemPedido(m_section, lineId, material));
    }
}

void OperationSectionFrame::setRowOptions(SalesLineRowsOptions options) {
    // Options set before addLines(), or without a flow, are dropped here and not kept for later.
    if (!m_tableBinding) {
        return;
    }
    // Wrapped only if present, because calling an empty std::function throws. Once the section is
    // gone the wrapper answers false without calling the hook.
    if (options.holdChange) {
        options.holdChange = [section = m_section, hold = std::move(options.holdChange)] {
            return section && hold();
        };
    }
    m_tableBinding->setOptions(std::move(options));
}

// Meant to be called once per frame: a second call would connect the notifiers again, and each
// change would then redraw twice. The switch is read right away, so finalizeChecklistEnabled() has
// a value before loading ends.
void OperationSectionFrame::followDrawerPreferences() {
    m_finalizeChecklistEnabled = SalesMobileSpecialPreferences::finalizeChecklistEnabled();
    connect(&SalesMobileSpecialPreferences::finalizeChecklistEnabledNotifier(), &Notifier<bool>::changed, this,
            &OperationSectionFrame::syncDrawerPreferences);
    connect(&SalesMobileSpecialPreferences::quantityDecimalPlacesNotifier(), &Notifier<int>::changed, this,
            &OperationSectionFrame::syncDrawerPreferences);
    connect(&SalesMobileSpecialPreferences::animationSoundEnabledNotifier(), &Notifier<bool>::changed, this,
            &OperationSectionFrame::syncDrawerPreferences);
    // The frame is passed as a parameter, not captured: parameters are copied into the coroutine's
    // own state, while captures would vanish with this temporary lambda at the first suspension.
    spawn([](QPointer<OperationSectionFrame> frame) -> QCoro::Task<> {
        co_await SalesMobileSpecialPreferences::ensureLoaded();
        co_await UiVisibilityPreferences::ensureLoaded();
        if (frame) {
            frame->syncDrawerPreferences();
        }
    }(this));
}

void OperationSectionFrame::syncDrawerPreferences() {
    // The switch is updated before the redraws. Each binding may be missing, depending on the
    // flow, the controller and whether addLines() was called.
    m_finalizeChecklistEnabled = SalesMobileSpecialPreferences::finalizeChecklistEnabled();
    if (m_tableBinding) {
        m_tableBinding->rebuild();
    }
    if (m_summaryBinding) {
        m_summaryBinding->refresh();
    }
}

void OperationSectionFrame::focusMaterialField() {
    if (!m_spec.focusMaterial) {
        return;
    }
    m_spec.focusMaterial();
    if (!m_spec.refocus || !m_section) {
        return;
    }
    const QPointer<OperationSectionFrame> self(this);
    QTimer::singleShot(0, m_section, [self] {
        if (self) {
            // Calls the form's focus directly; going through focusMaterialField() would start
            // another timer each time and never end.
            self->m_spec.focusMaterial();
        }
    });
}

void OperationSectionFrame::setFinalizeEnabled(bool enabled) {
    // Null when the form carries its own buttons; the section must then enable those itself.
    if (m_finalizeButton) {
        m_finalizeButton->setEnabled(enabled);
    }
}

// Independent of the finalize button, so it also works in the layout without rows. It is empty
// when the spec has no finalize.
std::function<void()> OperationSectionFrame::finalizeAction() const { return guarded(m_spec.operation.onFinalize); }

void OperationSectionFrame::setChangeButtonsEnabled(bool enabled) {
    // The finalize button is left out, as setFinalizeEnabled() controls it separately.
    for (QAbstractButton *button :
         {m_addButton, m_batchButton, m_cancelButton, m_counterpartyButton, m_clearCounterpartyButton}) {
        if (button) {
            button->setEnabled(enabled);
        }
    }
}

}  // namespace qv
