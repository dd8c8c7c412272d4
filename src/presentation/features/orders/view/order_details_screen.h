#pragma once

// The details of one purchase, sale or partner order, opened with the number
// the order is known by: its card (counterparty, total, items and weight,
// date, payment method, profit, and the order QR that copies its code), a
// sale's financial status with the way to the cash desk, a purchase's payee
// buttons, the item rows with their photos, and in the title bar the receipt
// actions and, where the fiscal module is on, the test NF-e emission.
//
// A restricted user looking at a purchase sees no money: totals, prices and
// profit are masked and the share, preview, eye and send-images controls are
// absent; the printed receipt is marked so it shows none either.
#include "presentation/features/orders/controller/order_details_controller.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QFont;
class QFrame;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace qv {

class ScreenPageFrame;
class ScreenTitleBar;

struct OrderDetailsScreenTexts {
    static inline const QString kTitlePrefix = QStringLiteral("Pedido ");
    static inline const QString kBack = QStringLiteral("Voltar");
    static inline const QString kShare = QStringLiteral("Compartilhar cupom (WhatsApp)");
    static inline const QString kPreview = QStringLiteral("Pré-visualizar cupom");
    static inline const QString kPrint = QStringLiteral("Imprimir cupom");
    static inline const QString kNfe = QStringLiteral("Emitir NF-e (DEV)");
    static inline const QString kHideMoney = QStringLiteral("Ocultar totais e lucro");
    static inline const QString kShowMoney = QStringLiteral("Exibir totais e lucro");
    static inline const QString kOpenCaixa = QStringLiteral("Abrir no Caixa");
    static inline const QString kFinancialHeading = QStringLiteral("Situação financeira");
    static inline const QString kPix = QStringLiteral("PIX");
    static inline const QString kBank = QStringLiteral("Conta Bancária");
    static inline const QString kChangePayee = QStringLiteral("Trocar beneficiário");
    static inline const QString kSelectPayee = QStringLiteral("Selecionar beneficiário");
    static inline const QString kQrCaption = QStringLiteral("QR do pedido");
    static inline const QString kTapToCopy = QStringLiteral("Toque para copiar o número");
    static inline const QString kCopied = QStringLiteral("Número do pedido copiado: ");
    static inline const QString kPhotos = QStringLiteral("Ver fotos da pesagem");
    static inline const QString kNoItems = QStringLiteral("Nenhum item encontrado para este pedido.");
    static inline const QString kSendImages = QStringLiteral("Enviar imagens do pedido no WhatsApp");
    static inline const QString kSendImagesHint =
        QStringLiteral("Quando marcado, os comprovantes de imagem do pedido vão junto com o texto.");
    static inline const QString kPrinted = QStringLiteral("Cupom enviado para impressão.");
    static inline const QString kPrintCancelled = QStringLiteral("Impressão cancelada.");
    static inline const QString kPrintFailed = QStringLiteral("Falha ao imprimir o cupom.");
    static inline const QString kPrinterSettingsHint =
        QStringLiteral("Confira a impressora em Configurações > Cupom e impressora.");
    static inline const QString kShareRefused = QStringLiteral("Compartilhamento indisponivel no modo restrito de compra.");
    static inline const QString kPayeeSaved = QStringLiteral("Beneficiário atualizado com sucesso.");
    static inline const QString kPayeeFailed = QStringLiteral("Falha ao atualizar beneficiário do pedido.");
};

// The print failure's snack: "Falha ao imprimir o cupom.", the cause when
// one is known, and where the printer is set.
QString orderDetailsPrintFailureText(const QString &cause);

class OrdersDetailsScreen : public QWidget {
    Q_OBJECT
public:
    struct Options {
        // The fiscal module switch; none: the environment's.
        std::optional<bool> nfeModuleEnabled;
    };

    explicit OrdersDetailsScreen(QString numeroPedido, QWidget *parent = nullptr);
    OrdersDetailsScreen(QString numeroPedido, Options options, QWidget *parent = nullptr);
    ~OrdersDetailsScreen() override;

    OrderDetailsController &controller() { return *m_controller; }
    const QString &numeroPedido() const { return m_numeroPedido; }

    // The receipt actions of the title bar.
    QCoro::Task<> printCoupon();
    QCoro::Task<> previewCoupon();
    QCoro::Task<> shareCouponViaWhatsApp();
    // The payee picker, then the save on the order and a reload.
    QCoro::Task<> selectAndApplyBeneficiary(QString orderNumber);
    QCoro::Task<> emitirNfeDev();

    // Whether the logged-in user sees this order in the restricted view.
    bool restrictedPurchaseView() const;
    bool isSaleOrder() const;

private:
    void buildTitleBar(ScreenPageFrame &frame);
    void render();
    QWidget *buildOrderCard(QWidget *parent);
    void addFinancialStatus(QVBoxLayout *info, QFrame *frame, const QJsonObject &fs, const QFont &bold);
    void addPayeeButtons(QVBoxLayout *info, QFrame *frame, bool byPix, bool toBank, const QString &orderNumber);
    QWidget *buildQrColumn(QFrame *frame, const QJsonObject &header, const QString &typeLabel,
                           const QString &shownNumber, const QFont &bold);
    QWidget *buildItemsCard(QWidget *parent);
    QWidget *buildSendImagesCard(QWidget *parent);
    void copyAuthenticationCode(const QString &code);
    void openCaixa();
    void showPixDialog();
    void showBankDialog();
    std::optional<UserAccount> currentUser() const;
    bool userInRestrictedMode() const;

    QString m_numeroPedido;
    Options m_options;
    OrderDetailsController *m_controller = nullptr;
    ScreenTitleBar *m_titleBar = nullptr;
    QToolButton *m_share = nullptr;
    QToolButton *m_preview = nullptr;
    QToolButton *m_print = nullptr;
    QToolButton *m_nfe = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_busy = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
    int m_lastRefresh = 0;
};

}  // namespace qv
