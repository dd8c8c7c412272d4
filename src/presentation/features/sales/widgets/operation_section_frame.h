#pragma once

#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/widgets/desktop_action_buttons_row.h"
#include "presentation/features/sales/widgets/sales_line_rows.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace qv {

class LinesTable;
class SalesController;
class SalesShellScreen;
class SalesSummaryBinding;
class SummaryInfoPanel;

// What a section of the operation window puts into its frame. The actions
// are called only while the section is there.
struct OperationSectionFrameSpec {
    // With a label, the counterparty row ("<label>", "Limpar <label>") and the
    // operation row stand above the form, which keeps its own height; without
    // one the form fills the left column (it carries its own buttons).
    QString counterpartyLabel;
    QColor accent;
    // The counterparty button and the window's F1.
    std::function<void()> onSelectCounterparty;
    std::function<void()> onClearCounterparty;
    DesktopOperationButtons operation;
    QWidget *form = nullptr;
    // The form's focus of its material field: on the window's request, when
    // the section opens and through focusMaterialField(). With refocus, once
    // more after the pending events (a closing dialog hands the focus back).
    std::function<void()> focusMaterial;
    bool refocus = true;
    // With a flow, the totals and the lines follow the controller's purchase
    // or sale.
    std::optional<SalesLinesFlow> flow;
    int columnSpacing = 16;
    int leftStretch = 1;
    int rightStretch = 1;
};

// The two columns of a purchase, sale or partner section: the line form on
// the left, the totals and then the section's parts on the right. It also
// registers the section with the window (F1, F2 and the material focus) and
// keeps the totals and the lines drawn as the drawer's preferences say.
class OperationSectionFrame : public QObject {
    Q_OBJECT
public:
    // Builds the left column and the totals; the section adds the rest of the
    // right column in order, as its parts are made.
    OperationSectionFrame(QWidget *section, SalesController *controller, SalesShellScreen *window,
                          OperationSectionFrameSpec spec);

    // One row of controls, 8 pixels apart, the first one stretched.
    void addControls(const QList<QWidget *> &controls);
    void addPart(QWidget *part, int stretch = 0);
    // The part that holds the lines table, stretched; with a flow the table
    // shows the flow's lines.
    void addLines(QWidget *card, LinesTable *table);

    // The rows' actions on a line: each gets the controller's line of that id
    // as it is when the button is pressed; the photos button opens the line's
    // photos.
    template <typename Line>
    void setLineActions(SalesLineRowsOptions options, QList<Line> SalesState::*lines,
                        std::function<void(Line)> onEdit, std::function<void(Line)> onTara);

    // Reads the drawer's preferences once loaded and on each change of the
    // checklist, the decimals or the sound: the rows and totals are drawn again.
    void followDrawerPreferences();
    // The checklist switch as last read.
    bool finalizeChecklistEnabled() const { return m_finalizeChecklistEnabled; }

    void focusMaterialField();
    // The finalize button, and the operation's finalize for the form's Enter.
    void setFinalizeEnabled(bool enabled);
    std::function<void()> finalizeAction() const;
    // The buttons that change the lines or the counterparty.
    void setChangeButtonsEnabled(bool enabled);

    SummaryInfoPanel *summary() const { return m_summary; }
    SalesSummaryBinding *summaryBinding() const { return m_summaryBinding; }
    QAbstractButton *counterpartyButton() const { return m_counterpartyButton; }
    QAbstractButton *clearCounterpartyButton() const { return m_clearCounterpartyButton; }
    QAbstractButton *addButton() const { return m_addButton; }
    QAbstractButton *batchButton() const { return m_batchButton; }
    QAbstractButton *cancelButton() const { return m_cancelButton; }
    QAbstractButton *finalizeButton() const { return m_finalizeButton; }

private:
    void buildLeftColumn();
    void registerWithWindow();
    void syncDrawerPreferences();
    const SalesState *currentState() const;
    void openLinePhotos(const QString &lineId, const QString &material);
    void setRowOptions(SalesLineRowsOptions options);
    // The action, called only while the section is there.
    std::function<void()> guarded(std::function<void()> action) const;

    QPointer<QWidget> m_section;
    QPointer<SalesController> m_controller;
    QPointer<SalesShellScreen> m_window;
    OperationSectionFrameSpec m_spec;
    QHBoxLayout *m_columns = nullptr;
    QVBoxLayout *m_right = nullptr;
    SummaryInfoPanel *m_summary = nullptr;
    SalesSummaryBinding *m_summaryBinding = nullptr;
    SalesLinesTableBinding *m_tableBinding = nullptr;
    QAbstractButton *m_counterpartyButton = nullptr;
    QAbstractButton *m_clearCounterpartyButton = nullptr;
    QAbstractButton *m_addButton = nullptr;
    QAbstractButton *m_batchButton = nullptr;
    QAbstractButton *m_cancelButton = nullptr;
    QAbstractButton *m_finalizeButton = nullptr;
    bool m_finalizeChecklistEnabled = false;
};

template <typename Line>
void OperationSectionFrame::setLineActions(SalesLineRowsOptions options, QList<Line> SalesState::*lines,
                                           std::function<void(Line)> onEdit, std::function<void(Line)> onTara) {
    const QPointer<OperationSectionFrame> self(this);
    const auto find = [self, lines](const QString &id) -> std::optional<Line> {
        const SalesState *state = self ? self->currentState() : nullptr;
        if (state) {
            for (const Line &line : state->*lines) {
                if (line.id == id) {
                    return line;
                }
            }
        }
        return std::nullopt;
    };
    options.onEdit = [find, onEdit](const QString &id) {
        if (std::optional<Line> line = find(id)) {
            onEdit(std::move(*line));
        }
    };
    options.onTara = [find, onTara](const QString &id) {
        if (std::optional<Line> line = find(id)) {
            onTara(std::move(*line));
        }
    };
    options.onOpenPhotos = [self, find](const QString &id) {
        if (const std::optional<Line> line = find(id); line && self) {
            self->openLinePhotos(line->id, line->material);
        }
    };
    setRowOptions(std::move(options));
}

}  // namespace qv
