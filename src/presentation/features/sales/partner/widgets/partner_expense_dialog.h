#pragma once

#include "presentation/features/sales/state/partner_simulation.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace qv {

// One expense of a partner deal, new or edited: its type, description and
// amount. "Salvar" refuses an empty description or an amount not above zero
// and stays open with the reason; an edited expense keeps its id.
class PartnerExpenseDialog : public QuarvFormDialog {
    Q_OBJECT
public:
    explicit PartnerExpenseDialog(std::optional<PartnerExpenseEntry> editing, QWidget *parent = nullptr);

    // The entry the fields make, or none (with the reason shown) when they
    // are not valid.
    std::optional<PartnerExpenseEntry> entry();

    QComboBox *typeField() const { return m_type; }
    QLineEdit *descriptionField() const { return m_description; }
    QLineEdit *amountField() const { return m_amount; }
    QLabel *errorLabel() const { return m_error; }

private:
    std::optional<PartnerExpenseEntry> m_editing;
    QComboBox *m_type = nullptr;
    QLineEdit *m_description = nullptr;
    QLineEdit *m_amount = nullptr;
    QLabel *m_error = nullptr;
};

// Opens the dialog (a tap outside does not close it); the saved entry, or
// none when it was cancelled.
QCoro::Task<std::optional<PartnerExpenseEntry>> openPartnerExpenseDialog(QWidget *context,
                                                                         std::optional<PartnerExpenseEntry> editing);

}  // namespace qv
