#pragma once

// The last word before a purchase is paid to a payee whose registration lacks
// the CPF/CNPJ or the contact: the operator types a four-digit code shown on
// the screen to go on anyway, or goes back and corrects the registration.
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/payments/state/purchase_pix_info.h"
#include "presentation/widgets/dialog/quarv_screen_metrics.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

inline const QString kIncompletePayeeTitle = QStringLiteral("Cadastro do beneficiário incompleto");
inline const QString kIncompletePayeeNotFound = QStringLiteral("Não foi possível localizar o cadastro para correção.");
inline const QString kIncompletePayeeContinue = QStringLiteral("Continuar mesmo assim");
inline const QString kIncompletePayeeCorrect = QStringLiteral("Voltar e corrigir");

struct IncompleteBeneficiarioConfirmResult {
    bool proceed = false;
    // The payee as read back after a correction.
    std::optional<PixInfo> updatedPayee;
};

// Where the confirmation takes its code: 1000 to 9999 from the system's
// secure random source (tests may fix it).
class IncompletePayeeCodeSource {
public:
    virtual ~IncompletePayeeCodeSource() = default;
    virtual QString draw();
};

// Opens the payee management screen on the payee's edit form and completes
// when it closes, with the payee as saved (none when nothing came back).
// An entry of the state container; tests put a scripted one.
class PurchasePayeeCorrection {
public:
    virtual ~PurchasePayeeCorrection() = default;
    virtual QCoro::Task<std::optional<QJsonObject>> openForCorrection(QWidget *context, qint64 payeeId);
};

// "Código incorreto. Digite NNNN."
QString incompletePayeeWrongCodeMessage(const QString &code);

// The full-window confirmation's body: the window's width less 24 and 92 % of
// its height, following the window when it changes.
class IncompletePayeeConfirmPanel : public QWidget, public QuarvScreenAdaptive {
    Q_OBJECT
public:
    enum class Answer { none, proceed, correct };

    IncompletePayeeConfirmPanel(QString name, QStringList missing, QString code,
                                std::shared_ptr<Answer> answer, QWidget *parent = nullptr);

    QString code() const { return m_code; }
    QLineEdit *codeField() const { return m_field; }
    QLabel *errorLabel() const { return m_error; }
    QPushButton *continueButton() const { return m_continue; }
    QPushButton *correctButton() const { return m_correct; }

    void tryContinue();
    void goCorrect();

    static QSize sizeForWindow(QSize window);
    void adaptToScreen(const QuarvScreenMetrics &metrics) override;

private:
    QString m_code;
    std::shared_ptr<Answer> m_answer;
    QLineEdit *m_field = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_continue = nullptr;
    QPushButton *m_correct = nullptr;
};

// The payee id to correct: its own when above 0, else the first payee above 0
// listed for its trimmed name; none when there is none or the search fails.
QCoro::Task<std::optional<qint64>> resolverUsuarioPagamentoIdBeneficiario(SalesLocalDataSource dataSource,
                                                                          PixInfo payee);

// Proceeds at once for a complete payee; otherwise shows the confirmation.
QCoro::Task<IncompleteBeneficiarioConfirmResult> confirmFinalizePurchaseWithIncompleteBeneficiario(
    QWidget *context, SalesLocalDataSource dataSource, PixInfo payee);

}  // namespace qv
