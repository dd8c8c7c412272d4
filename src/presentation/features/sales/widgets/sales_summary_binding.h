#pragma once

#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"

#include <QObject>
#include <QPointer>

namespace qv {

class SalesController;

// The summary of the purchase or the sale as their sections show it: the
// prominent layout in the flow's accent with the order number (or the number
// of the order being edited), the counterparty, the weight of the lines, their
// number and the total in money; the value field carries the eye, except in
// restricted purchase mode, where it is left out.
SummaryInfoPanelData purchaseSummaryData(const SalesState &state, bool restricted, bool valuesVisible);
SummaryInfoPanelData saleSummaryData(const SalesState &state, bool valuesVisible);

// Keeps a summary panel showing the purchase or the sale of the operation
// controller, with the money values shown or masked by the operations switch
// of UiVisibilityPreferences; the eye flips and saves that switch.
class SalesSummaryBinding : public QObject {
    Q_OBJECT
public:
    enum class Flow { purchase, sale };

    SalesSummaryBinding(SalesController &controller, SummaryInfoPanel &panel, Flow flow, QObject *parent = nullptr);

    void setRestricted(bool restricted);
    void refresh();

    // Flips the switch, saves it and shows the values accordingly.
    void toggleValues();

Q_SIGNALS:
    // The switch was flipped and saved.
    void valuesVisibilityChanged(bool visible);

private:
    QPointer<SalesController> m_controller;
    QPointer<SummaryInfoPanel> m_panel;
    Flow m_flow;
    bool m_restricted = false;
};

}  // namespace qv
