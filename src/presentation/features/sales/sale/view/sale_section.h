#pragma once

#include <QPointer>
#include <QWidget>

namespace qv {

class SalesController;
class SalesShellScreen;

// The sale view of the operation window: the client, the line form, the
// lines with their actions, the running totals, the scale operator's code
// link and the way to finalize. Every change of the sale goes through the
// operation controller; the section keeps only what it shows.
class SaleSection : public QWidget {
    Q_OBJECT
public:
    // The window registers the section's F1, F2 and material focus; without
    // one (a test) nothing is registered. The controller is the window's.
    SaleSection(SalesController *controller, SalesShellScreen *window, QWidget *parent = nullptr);
    ~SaleSection() override;

private:
    QPointer<SalesController> m_controller;
    QPointer<SalesShellScreen> m_window;
};

}  // namespace qv
