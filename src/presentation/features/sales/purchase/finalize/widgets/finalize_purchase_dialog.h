#pragma once

#include "presentation/widgets/date_picker/finalize_date_time_picker.h"

// "Finalizar compra": the last step of a purchase before it is submitted. The
// operator chooses who receives the payment (searched or created), optionally
// who brought the material, the receipt action and the purchase's date; the
// answer travels to the finalize flow, which submits.
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/widgets/receipt_question_dialogs.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/payments/state/purchase_pix_info.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace qv {

class SalesController;
class SearchDebouncer;
class UsuarioPagamentoAvatar;

inline const QString kFinalizePurchaseTitle = QStringLiteral("Finalizar compra");
inline const QString kFinalizePayeeRequired = QStringLiteral("Selecione PIX ou conta bancária para finalizar a compra.");
inline const QString kFinalizeBroughtByRequired = QStringLiteral("Selecione o cadastro de quem trouxe o material.");
inline const QString kFinalizeDefineInstrument = QStringLiteral("Defina chave PIX ou conta bancária para finalizar.");
inline const QString kFinalizePayeeNotFound = QStringLiteral("Nenhum beneficiário encontrado.");
inline const QString kFinalizeOtherPersonSwitch = QStringLiteral("Outra pessoa trouxe o material");

// The stored name of a preference: "printReceipt", "viewOnly" or "none".
QString receiptPreferenceName(ReceiptPreference preference);

struct FinalizePurchaseResult {
    ReceiptPreference receiptPreference = ReceiptPreference::printReceipt;
    std::optional<PixInfo> payee;
    std::optional<PixInfo> broughtBy;
    QDateTime dateTime;
    bool receiptAsked = false;
};

// The receipt choice at opening: shown only for the setting "perguntar" (then
// starting at the last action stored, "Visualizar" when none); otherwise
// "imprimir" prints and anything else prints nothing.
struct FinalizeReceiptChoice {
    bool asked = false;
    ReceiptPreference preference = ReceiptPreference::viewOnly;
};
FinalizeReceiptChoice finalizeReceiptChoice(const QString &setting, const std::optional<QString> &lastAction);

// The second line of a who-brought row: document, phone and type, trimmed and non-blank.
QString finalizeBroughtByRowSubtitle(const PixInfo &info);

// The payee card's actions that other dialogs provide; a button is shown only
// when its action is set.
struct FinalizePayeeCardActions {
    // "Trocar conta": the compact account dialog on the record built by
    // finalizeSwitchAccountRecord; none when cancelled.
    std::function<QCoro::Task<std::optional<PixInfo>>(QWidget *, PixInfo)> switchAccount;
    // "Exibir QR Code", offered when canShowQr holds for the payee.
    std::function<bool(const PixInfo &)> canShowQr;
    std::function<void(QWidget *, PixInfo)> showQr;
    // The key line's "Trocar" (switch among the payee's keys) and add icon
    // (add a key), for a PIX payee with an id; each answers the new payee.
    std::function<QCoro::Task<std::optional<PixInfo>>(QWidget *, PixInfo)> switchKey;
    std::function<QCoro::Task<std::optional<PixInfo>>(QWidget *, PixInfo)> addKey;
};

// The bank-account record "Trocar conta" edits: the payee's id, name, contacts
// and bank fields (bank code included, so the order keeps its payee), without
// key record, photo or photo address.
PixInfo finalizeSwitchAccountRecord(const PixInfo &payee);

// What the dialog is opened with; the caller reads the settings and the session.
struct FinalizePurchaseDialogInputs {
    SalesState state;
    QString receiptSetting = QStringLiteral("perguntar");  // "perguntar", "imprimir" or "nao_imprimir"
    std::optional<QString> lastReceiptAction;
    bool requirePix = false;
    bool restricted = false;
    QString totalText;  // the purchase total in the section's currency format
    std::optional<PixInfo> preselection;
    QDateTime now;  // invalid: the current local time
    // The answer of an attempt that was not stored, proposed whole in place
    // of the preselection, the time and the suggestion: its payee (or none),
    // who brought, its date and its receipt choice.
    std::optional<FinalizePurchaseResult> retried;
    FinalizePayeeCardActions cardActions;
    // Told the payee whose avatar the pointer rests on (only one with a
    // photo), and none when it leaves, on the who-brought "Trocar" and when
    // the dialog closes; the purchase section shows that photo meanwhile.
    std::function<void(std::optional<PixInfo>)> photoHover;
};

class FinalizePurchasePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchDelayMs = 450;
    static constexpr int kSuggestionTimeoutMs = 8000;

    FinalizePurchasePanel(QPointer<SalesController> controller, SalesLocalDataSource dataSource,
                          FinalizePurchaseDialogInputs inputs,
                          std::shared_ptr<std::optional<FinalizePurchaseResult>> result, QWidget *parent = nullptr);
    ~FinalizePurchasePanel() override;

    const std::optional<PixInfo> &payee() const { return m_payee; }
    const std::optional<PixInfo> &broughtBy() const { return m_broughtBy; }
    std::optional<QString> payeeError() const { return m_payeeError; }
    std::optional<QString> broughtByError() const { return m_broughtByError; }
    const QList<PixInfo> &payeeResults() const { return m_payee_search.results; }
    const QList<PixInfo> &broughtByResults() const { return m_trouxe_search.results; }
    bool payeeSearchLoading() const { return m_payee_search.loading; }
    // The last payee search failed: its failure shows with "Tentar novamente".
    bool payeeSearchFailed() const { return m_payee_search.failed; }
    bool isClosing() const { return m_closing; }
    bool receiptAsked() const { return m_receipt.asked; }
    ReceiptPreference receiptPreference() const { return m_receipt.preference; }
    QString payeeSearchText() const { return m_payee_search.text; }

    QLineEdit *payeeField() const { return m_payeeField; }
    QToolButton *payeeSearchButton() const { return m_payeeSearchButton; }
    QLineEdit *broughtByField() const { return m_trouxeField; }
    QCheckBox *otherPersonSwitch() const { return m_switch; }

    void runQuickSearch(const QString &text);
    void runTrouxeSearch(const QString &text);
    void choosePayeeRow(int index);
    void chooseBroughtByRow(int index);
    void setOtherPersonBrought(bool on);
    void setReceiptIndex(int index);
    // The card's "Trocar" and "Remover", the who-brought card's "Trocar".
    void switchPayee();
    void removePayee();
    void switchBroughtBy();
    void switchAccount();
    void createPayee();
    // The suggested payee; dropped when the operator already chose one.
    void applySuggestion(std::optional<PixInfo> suggestion);
    // "Alterar": the date, then the time.
    void changeDate();
    QDateTime dateTime() const { return m_dateTime; }
    bool suggestionLoading() const { return m_suggestionLoading; }
    void cancel();
    void finalize();
    void dispose();

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Search {
        QString text;
        bool loading = false;
        // The service could not be asked: not "nothing found".
        bool failed = false;
        QList<PixInfo> results;
        quint64 generation = 0;
        SearchDebouncer *debouncer = nullptr;
    };
    enum class Which { payee, trouxe };

    static QCoro::Task<> search(QPointer<FinalizePurchasePanel> self, Which which, QString text, quint64 generation);
    static QCoro::Task<> choosePayee(QPointer<FinalizePurchasePanel> self, PixInfo summary);
    static QCoro::Task<> create(QPointer<FinalizePurchasePanel> self);
    static QCoro::Task<> runFinalize(QPointer<FinalizePurchasePanel> self);
    static QCoro::Task<> loadSuggestion(QPointer<FinalizePurchasePanel> self);
    static QCoro::Task<> pickDateTime(QPointer<FinalizePurchasePanel> self);
    static QCoro::Task<> runSwitchAccount(QPointer<FinalizePurchasePanel> self, PixInfo record);
    static QCoro::Task<> runKeyAction(QPointer<FinalizePurchasePanel> self, bool adding, PixInfo payee);
    void startSearch(Which which, const QString &text);
    Search &searchOf(Which which) { return which == Which::payee ? m_payee_search : m_trouxe_search; }
    void setPayee(std::optional<PixInfo> payee);
    // Passes a hover over a card's avatar on to photoHover.
    void tellPhotoHover(std::optional<PixInfo> info);
    UsuarioPagamentoAvatar *cardAvatar(const PixInfo &info, bool preview, QWidget *parent);
    void closeWith(std::optional<FinalizePurchaseResult> result);
    void render();
    void renderPayeeArea();
    // Gives the payee search the focus (when it is shown); `unlessTypingElsewhere`
    // leaves it where it is while the operator types in another field here.
    void focusPayeeSearch(bool unlessTypingElsewhere);
    void renderBroughtByArea();
    QWidget *buildPayeeCard(const PixInfo &payee);
    QWidget *buildResults(Which which);
    // The failure of a search with "Tentar novamente".
    QWidget *buildSearchFailure(Which which);

    QPointer<SalesController> m_controller;
    SalesLocalDataSource m_dataSource;
    FinalizePurchaseDialogInputs m_inputs;
    std::shared_ptr<std::optional<FinalizePurchaseResult>> m_result;
    FinalizeReceiptChoice m_receipt;
    QString m_supplier;
    std::optional<PixInfo> m_payee;
    std::optional<PixInfo> m_broughtBy;
    std::optional<QString> m_payeeError;
    std::optional<QString> m_broughtByError;
    bool m_otherPerson = false;
    bool m_suggestionLoading = false;
    bool m_operatorChosePayee = false;
    bool m_kindBank = false;  // the "Novo" button's icon: a bank or a PIX one
    bool m_suggestionExpired = false;
    QLabel *m_dateLabel = nullptr;
    bool m_finalizing = false;
    bool m_closing = false;
    bool m_disposed = false;
    QDateTime m_dateTime;
    Search m_payee_search;
    Search m_trouxe_search;
    quint64 m_trouxeFieldGeneration = 0;

    QVBoxLayout *m_payeeArea = nullptr;
    QVBoxLayout *m_trouxeArea = nullptr;
    QLineEdit *m_payeeField = nullptr;
    QToolButton *m_payeeSearchButton = nullptr;
    QLineEdit *m_trouxeField = nullptr;
    QCheckBox *m_switch = nullptr;
};

// Shows the dialog; nothing when the operator cancels or it closes otherwise.
QCoro::Task<std::optional<FinalizePurchaseResult>> showFinalizePurchaseDialog(QWidget *context,
                                                                              QPointer<SalesController> controller,
                                                                              FinalizePurchaseDialogInputs inputs);

}  // namespace qv
