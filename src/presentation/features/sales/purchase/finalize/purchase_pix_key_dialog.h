#pragma once

// The dialog in which the operator states how the purchase's payee is paid:
// a PIX key of a type or a bank account. It completes with the confirmed
// destination, or the one saved for another payee when the operator takes it.
#include "presentation/features/sales/purchase/finalize/purchase_pix_key_form.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <QPointer>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qv {

class SalesController;

class PurchasePixKeyDialog : public QDialog {
    Q_OBJECT
public:
    PurchasePixKeyDialog(QPointer<SalesController> controller, const PixInfo &opening, bool compact,
                         QWidget *parent = nullptr);

    const std::optional<PixInfo> &result() const { return m_result; }
    const PixKeyForm &form() const { return m_form; }

    // Asks whether to use the saved record of another payee; tests replace it.
    std::function<bool(const PixInfo &found)> askUseSaved;

    void confirm();
    // Called by the confirmation once its lookup answered.
    void finishConfirm(std::optional<PixInfo> found);

private:
    void readFields();
    void redraw();

    QPointer<SalesController> m_controller;
    PixKeyForm m_form;
    std::optional<PixInfo> m_result;
    bool m_confirming = false;

    QLineEdit *m_name = nullptr;
    QLineEdit *m_key = nullptr;
    QLineEdit *m_contact = nullptr;
    QLineEdit *m_document = nullptr;
    QLineEdit *m_bank = nullptr;
    QLineEdit *m_agency = nullptr;
    QLineEdit *m_account = nullptr;
    QComboBox *m_type = nullptr;
    QLabel *m_note = nullptr;
    QWidget *m_keyBox = nullptr;
    QWidget *m_bankBox = nullptr;
    QLabel *m_errors[7] = {};
};

}  // namespace qv
