#pragma once

// The dialog in which the operator states how the purchase's payee is paid:
// a PIX key of a type or a bank account. It completes with the confirmed
// destination, or the one saved for another payee when the operator takes it.
#include "presentation/features/sales/purchase/finalize/state/purchase_pix_key_form.h"

#include <QDialog>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace qv {

class SalesController;

// Picks a record among the saved payment data ("pix" or "banco"); nothing
// when the operator closes the search.
using PixKeySavedSearch = std::function<QCoro::Task<std::optional<PixInfo>>(QWidget *context, QString mode)>;

class PurchasePixKeyDialog : public QDialog {
    Q_OBJECT
public:
    PurchasePixKeyDialog(QPointer<SalesController> controller, const PixInfo &opening, bool compact,
                         QWidget *parent = nullptr);

    const std::optional<PixInfo> &result() const { return m_result; }
    const PixKeyForm &form() const { return m_form; }

    // Asks whether to use the saved record of another payee; tests replace it.
    std::function<QCoro::Task<bool>(QWidget *context, PixInfo found)> askUseSaved;
    // The search behind "Buscar beneficiario salvo" (full presentation only);
    // starts as defaultPixKeySavedSearch().
    PixKeySavedSearch searchSaved;

    void confirm();
    // Called by the confirmation once its lookup answered.
    void finishConfirm(std::optional<PixInfo> found);
    // Called once the operator answered whether to use the saved record.
    void finishAskUseSaved(PixInfo found, bool use);
    // The bank names the service knows; the suggestions follow the bank field.
    void applyBanks(QStringList banks);
    void openSavedSearch();
    // Called when the search closed, with the record chosen or nothing.
    void finishSavedSearch(std::optional<PixInfo> chosen);

    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The steps of the constructor.
    void buildPaymentBoxes(QWidget *content, QVBoxLayout *layout);
    void buildKeyAndContact(QWidget *content, QVBoxLayout *layout);
    void attachMasks();
    void connectControls(QPushButton *cancel, QPushButton *ok, QPushButton *pix, QPushButton *bank);
    void readFields();
    void redraw();
    void drawErrors();
    void drawBanks();
    void fieldEdited(QLineEdit *field);
    // Lets the window grow with its content (errors, the bank form, the
    // suggestions) up to the screen's height; beyond it the content scrolls.
    void fitContent();

    QPointer<SalesController> m_controller;
    PixKeyForm m_form;
    std::optional<PixInfo> m_result;
    // The record confirm() checked: fields edited while the service is asked
    // about its key were never checked and do not become the result.
    std::optional<PixInfo> m_checked;
    bool m_confirming = false;
    bool m_searching = false;
    bool m_drawing = false;
    bool m_firstShown = false;
    // Set once the dialog closed: a late answer changes nothing then.
    bool m_closed = false;

    QLineEdit *m_name = nullptr;
    QLineEdit *m_key = nullptr;
    QLineEdit *m_contact = nullptr;
    QLineEdit *m_document = nullptr;
    QLineEdit *m_bank = nullptr;
    QLineEdit *m_agency = nullptr;
    QLineEdit *m_account = nullptr;
    QComboBox *m_type = nullptr;
    QComboBox *m_documentKind = nullptr;
    QComboBox *m_accountType = nullptr;
    QListWidget *m_banks = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_documentLabel = nullptr;
    QLabel *m_note = nullptr;
    QLabel *m_noQrNote = nullptr;
    QLabel *m_autoFillNote = nullptr;
    QLabel *m_keyCaption = nullptr;
    QWidget *m_typeBox = nullptr;
    QWidget *m_keyBox = nullptr;
    QWidget *m_bankBox = nullptr;
    QLabel *m_errors[7] = {};
};

// What a new dialog uses for "Buscar beneficiario salvo"; none until the
// saved-data search is installed.
PixKeySavedSearch defaultPixKeySavedSearch(QPointer<SalesController> controller);

// Opens the dialog on a destination and completes with the confirmed one, or
// nothing after "Cancelar". The compact presentation is the purchase's own.
QCoro::Task<std::optional<PixInfo>> showPixInfoDialog(QWidget *context, QPointer<SalesController> controller,
                                                      PixInfo info, bool compact);

}  // namespace qv
