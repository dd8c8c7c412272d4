#pragma once

// "Selecionar cadastro PIX/Conta": the operator searches the service's
// payees, taps one (resolved to one key or account), creates one on the spot,
// or clears the purchase's preselected destination.
#include "presentation/features/payments/state/purchase_pix_info.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;
class QVBoxLayout;

namespace qv {

class PurchasePaymentPreselection;
class SalesController;
class SearchDebouncer;

inline const QString kPaymentSelectionTitle = QStringLiteral("Selecionar cadastro PIX/Conta");
inline const QString kPaymentSelectionPreselectedCaption = QStringLiteral("Pré-selecionado para esta compra");
inline const QString kPaymentSelectionSearchLabel = QStringLiteral("Buscar por nome, CPF/CNPJ ou chave PIX");
inline const QString kPaymentSelectionSearchHint = QStringLiteral("Digite para localizar o cadastro");
inline const QString kPaymentSelectionNotFound =
    QStringLiteral("Nenhum cadastro com PIX ou conta principal foi encontrado.");
inline const QString kPaymentSelectionIdleHint =
    QStringLiteral("Digite nome, CPF/CNPJ ou chave PIX para localizar um cadastro.");
inline const QString kPaymentSelectionSearchFailed =
    QStringLiteral("Não foi possível buscar os cadastros agora. Verifique a conexão e tente novamente.");
inline const QString kPaymentSelectionCombinedHint = QStringLiteral("Toque para escolher PIX ou conta bancária");
inline const QString kPaymentPreselectionRemoved = QStringLiteral("Pré-seleção de pagamento removida.");
inline const QString kPaymentCreatedFallbackName = QStringLiteral("Cadastro recém-criado");

struct PurchasePaymentSelectionResult {
    std::optional<PixInfo> info;  // none together with changed: clear
    bool changed = false;

    static PurchasePaymentSelectionResult nothingToChange() { return {}; }
    static PurchasePaymentSelectionResult clear() { return {.info = std::nullopt, .changed = true}; }
};

// One payee row of the service as a search result; none without a name or
// without a usable main key or account.
std::optional<PixInfo> usuarioPagamentoSearchSummary(const QJsonObject &row);
// At most 30 distinct payees matching the query; a failure of the service
// reaches the caller (it is not an empty answer).
QCoro::Task<QList<PixInfo>> searchUsuarioPagamentoOptions(QPointer<SalesController> controller, QString query);
// The record of a payee just created: its key or account, else "Sem chave definida".
PixInfo pixInfoForCreatedPayee(const QJsonObject &payee);
// The second line of a result row.
QString paymentSelectionRowSubtitle(const PixInfo &info);

// The dialog's body: the preselection box, the search field and the results.
class PurchasePaymentSelectionPanel : public QWidget {
    Q_OBJECT
public:
    enum class Phase { idle, loading, listed, notFound, failed };

    PurchasePaymentSelectionPanel(QPointer<SalesController> controller, std::optional<PixInfo> preselection,
                                  std::shared_ptr<PurchasePaymentSelectionResult> result, QWidget *parent = nullptr);
    ~PurchasePaymentSelectionPanel() override;

    QLineEdit *searchField() const { return m_field; }
    QToolButton *searchButton() const { return m_searchButton; }
    const QList<PixInfo> &results() const { return m_results; }
    Phase phase() const;

    // Searches the text now; a newer search or the closing overrides it.
    void runQuickSearch(const QString &text);
    // "Novo": the quick creation; the created payee closes the dialog.
    void createPayment();
    // Closes the dialog with that result.
    void closeWith(PurchasePaymentSelectionResult result);
    // The dialog is closing: no search runs or lands any more.
    void dispose();

private:
    static QCoro::Task<> search(QPointer<PurchasePaymentSelectionPanel> self, QString text, quint64 sequence);
    static QCoro::Task<> create(QPointer<PurchasePaymentSelectionPanel> self);
    static QCoro::Task<> choose(QPointer<PurchasePaymentSelectionPanel> self, PixInfo summary);
    void textEdited(const QString &text);
    void render();

    QPointer<SalesController> m_controller;
    std::optional<PixInfo> m_preselection;
    std::shared_ptr<PurchasePaymentSelectionResult> m_result;
    QString m_text;
    QList<PixInfo> m_results;
    bool m_loading = false;
    bool m_failed = false;
    quint64 m_sequence = 0;
    bool m_closing = false;
    bool m_disposed = false;
    SearchDebouncer *m_debouncer = nullptr;
    QLineEdit *m_field = nullptr;
    QToolButton *m_searchButton = nullptr;
    QProgressBar *m_progress = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
};

// Shows the dialog; closed without a choice it gives nothing to change.
QCoro::Task<PurchasePaymentSelectionResult> showPurchasePaymentSelectionDialog(
    QWidget *context, QPointer<SalesController> controller, std::optional<PixInfo> preselection);

// The payee button of the purchase section: shows the dialog and applies its
// answer to the preselection, with its short message.
QCoro::Task<> selectPurchasePaymentBeforeFinalize(QWidget *host, QPointer<SalesController> controller,
                                                  QPointer<PurchasePaymentPreselection> preselection);

}  // namespace qv
