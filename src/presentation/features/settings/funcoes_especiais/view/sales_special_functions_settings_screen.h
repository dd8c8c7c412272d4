/*
 * Holds the texts of a settings page and the widget class that shows them. The class keeps copies
 * of the settings it handles itself next to pointers to the widgets that display them, and its
 * getters return either without waiting. Until the load begun by the constructor ends with
 * loaded(), the copies hold defaults and the pointers to the tab widgets are null, so callers
 * should wait for that signal. Changes go through the public coroutines, which the widgets' own
 * signals call too.
 */
#pragma once

#include "presentation/widgets/quarv_tab_host.h"
#include "services/printing/pdf_printer.h"
#include "utils/preferences/sales_mobile_special_preferences.h"
#include "utils/receipts/coupon_format.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace qv {

class BalancaOperacoesSettingsSection;
class QuarvProgressRing;

// Inline statics give a single copy of each text however many sources include this header. They
// are built during start-up, so another static initialiser cannot count on them being ready.
struct SalesSpecialFunctionsTexts {
    static inline const QString kTitle = QStringLiteral("Funções Especiais - Compra e Venda");
    static inline const QString kBack = QStringLiteral("Voltar");
    static inline const QString kTabGeral = QStringLiteral("Geral");
    static inline const QString kTabBalanca = QStringLiteral("Balança");
    static inline const QString kTabBalanceiro = QStringLiteral("Balanceiro");

    static inline const QString kChecklist = QStringLiteral("Checklist de conferência na finalização");
    static inline const QString kChecklistText = QStringLiteral(
        "Exige marcar todos os itens de conferência antes de concluir compra ou venda em cenários configurados.");
    static inline const QString kPurchaseReceipt = QStringLiteral("Cupom ao finalizar a compra");
    static inline const QString kPurchaseReceiptText =
        QStringLiteral("Na finalização da compra e na compra offline: perguntar, imprimir na hora ou não imprimir. "
                       "Não altera o pagamento no caixa.");
    static inline const QString kSaleReceipt = QStringLiteral("Cupom ao finalizar a venda");
    static inline const QString kSaleReceiptText =
        QStringLiteral("Na confirmação da venda: perguntar, imprimir na hora ou não imprimir.");
    // Labels only: the values stored for these three choices are set in specialReceiptChoice(), so
    // rewording a label does not affect saved settings.
    static inline const QString kAsk = QStringLiteral("Perguntar");
    static inline const QString kPrint = QStringLiteral("Imprimir");
    static inline const QString kDontPrint = QStringLiteral("Não imprimir");
    static inline const QString kAnimationSound = QStringLiteral("Som da animação");
    static inline const QString kAnimationSoundText = QStringLiteral("Disponível somente no aplicativo mobile.");
    static inline const QString kTwoDecimals = QStringLiteral("Quantidade com 2 casas decimais");
    static inline const QString kTwoDecimalsText = QStringLiteral("Ex.: 1,25 KG");
    static inline const QString kThreeDecimals = QStringLiteral("Quantidade com 3 casas decimais");
    static inline const QString kThreeDecimalsText = QStringLiteral("Ex.: 1,250 KG");
    static inline const QString kDvrNote = QStringLiteral(
        "Modo de pesagem, balança e canais do DVR para fotos nas operações ficam na aba Balança.");

    static inline const QString kPrinterCard = QStringLiteral("Impressora do balanceiro");
    static inline const QString kRefresh = QStringLiteral("Atualizar lista");
    static inline const QString kPrinterText =
        QStringLiteral("Cada item inserido no balanceiro sera impresso na hora nesta impressora, sem cortar o cupom. "
                       "Esta impressora e exclusiva do modulo Balanceiro.");
    static inline const QString kSelectPrinter = QStringLiteral("Selecionar impressora");
    // Easily confused with kNoPrinters below: this one is the selectable entry that stores no
    // printer, while the other is the note shown when the list of printers is empty.
    static inline const QString kNoPrinter = QStringLiteral("Nenhuma (nao imprimir)");
    static inline const QString kNoPrinters =
        QStringLiteral("Nenhuma impressora detectada. Conecte a impressora e toque em atualizar.");
    static inline const QString kFormatCard = QStringLiteral("Formato da impressao");
    static inline const QString kMm58 = QStringLiteral("58 mm");
    static inline const QString kMm58Text = QStringLiteral("Impressoras termicas de 58 mm (ex.: POS58).");
    static inline const QString kMm80 = QStringLiteral("80 mm");
    static inline const QString kMm80Text = QStringLiteral("Impressoras termicas de 80 mm.");
    static inline const QString kDvrCard = QStringLiteral("Cameras do DVR");
    static inline const QString kUseDvr = QStringLiteral("Usar cameras do DVR no balanceiro");
    static inline const QString kUseDvrText = QStringLiteral(
        "Desative quando nao houver DVR/cameras. Os itens serao registrados sem captura de imagens.");
};

// "Funções Especiais - Compra e Venda": this computer's settings for finishing
// and weighing purchases and sales, in three tabs. "Geral": the finalize
// checklist, the receipt on finishing a purchase and a sale, the quantity
// decimals (and the animation sound, shown only) with the active DVR. "Balança":
// the weighing mode with the scale and DVR photo settings. "Balanceiro": the
// scale operator's ticket printer, paper and camera use. The screen owns none
// of the values: it reads them once from their stores, shows them, and writes
// every change at once through the store (which keeps it even when the file
// cannot be written). A failure to list the printers keeps the list shown and
// is only logged.
class SalesSpecialFunctionsSettingsScreen : public QWidget {
    Q_OBJECT
public:
    // Starts loading by itself, with no separate call needed; the accessors to the tab widgets
    // return null until that has finished.
    explicit SalesSpecialFunctionsSettingsScreen(QWidget *parent = nullptr);

    // Stays true if the load is cut short, since only its last steps clear the flag.
    bool isLoading() const { return m_loading; }
    // Follows only the listings asked for with updateState true; the one made during the first
    // load is covered by isLoading().
    bool isLoadingPrinters() const { return m_loadingPrinters; }
    const QList<PrinterInfo> &printers() const { return m_printers; }
    // Empty means that no printer is chosen. A name kept here need not occur in printers(),
    // because a refresh of the list leaves the stored choice alone.
    const std::optional<QString> &balanceiroPrinterId() const { return m_balanceiroPrinterId; }
    // The stored value as read, such as "perguntar", and not the label. An unknown stored value is
    // returned unchanged even though the drop-down then shows its first entry.
    const QString &purchaseReceiptMode() const { return m_purchaseReceiptMode; }
    const QString &saleReceiptMode() const { return m_saleReceiptMode; }
    int quantityDecimals() const { return m_quantityDecimals; }
    SalesQuantityInputMode quantityInputMode() const { return m_quantityInputMode; }

    QuarvTabHost *tabs() const { return m_tabs; }
    QCheckBox *checklistSwitch() const { return m_checklist; }
    QCheckBox *animationSoundSwitch() const { return m_animationSound; }
    QComboBox *purchaseReceiptChoice() const { return m_purchaseReceipt; }
    QComboBox *saleReceiptChoice() const { return m_saleReceipt; }
    QComboBox *printerChoice() const { return m_printerChoice; }
    QToolButton *refreshPrintersButton() const { return m_refresh; }
    BalancaOperacoesSettingsSection *balancaSection() const { return m_balancaSection; }

    // With updateState true the ring is shown while the list is fetched; load() passes false
    // because the widgets do not exist yet. The printers are replaced only by a listing that
    // succeeded.
    QCoro::Task<> loadBalanceiroPrinters(bool updateState = true);
    // The setters below record the value in the screen at once and complete when the store call
    // has completed, so awaiting one also waits for the saving.
    QCoro::Task<> setFinalizeChecklistEnabled(bool on);
    // Taken by value because the parameter must live in the coroutine's frame; a reference could
    // outlive the caller's string once the coroutine is suspended.
    QCoro::Task<> setPurchaseFinalizeReceipt(QString mode);
    QCoro::Task<> setSaleFinalizeReceipt(QString mode);
    // Accepts any number, but keeps and stores 3 only for 3, and 2 for everything else.
    QCoro::Task<> setQuantityDecimalPlaces(int places);
    QCoro::Task<> setQuantityInputMode(SalesQuantityInputMode mode);
    // Pass nullopt to print nowhere; otherwise pass the printer's name as given in PrinterInfo,
    // not its description, because the drop-down looks entries up by name.
    QCoro::Task<> updateBalanceiroPrinter(std::optional<QString> id);
    QCoro::Task<> updateBalanceiroFormat(CouponFormat format);
    QCoro::Task<> updateBalanceiroUsaDvr(bool on);

Q_SIGNALS:
    // The load has finished and the tabs show (tests wait on it).
    void loaded();
    // "Abrir configuração de balanças" in the "Balança" tab: the opener shows
    // the scale settings.
    void balancasRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Run once, from the constructor. It is the only caller of the three build functions, which
    // create the widgets and set the pointers below, so they must not run before the values are
    // read.
    QCoro::Task<> load();
    QWidget *buildGeral();
    QWidget *buildBalanca();
    QWidget *buildBalanceiro();
    // Does nothing while the drop-down does not exist, so it can be called at any stage of the
    // loading.
    void renderPrinters();
    void updateBackButton();
    // Hides QWidget::close(), which is not virtual: inside this class close() means going back,
    // while a call through a QWidget pointer still closes the widget in Qt's way.
    void close();

    bool m_loading = true;
    // The initial values from here down to m_balanceiroUseDvr are placeholders for the time before
    // load() replaces them; the getters return them if asked earlier.
    bool m_animationSoundOn = true;
    bool m_finalizeChecklist = false;
    QString m_purchaseReceiptMode = QStringLiteral("perguntar");
    QString m_saleReceiptMode = QStringLiteral("perguntar");
    int m_quantityDecimals = 2;
    SalesQuantityInputMode m_quantityInputMode = SalesQuantityInputMode::manual;
    QList<PrinterInfo> m_printers;
    std::optional<QString> m_balanceiroPrinterId;
    CouponFormat m_balanceiroFormat = CouponFormat::mm58;
    bool m_balanceiroUseDvr = true;
    bool m_loadingPrinters = false;
    bool m_rendering = false;

    // The class keyword here also declares ScreenTitleBar in namespace qv, which is why it has no
    // forward declaration above.
    class ScreenTitleBar *m_titleBar = nullptr;
    QStackedWidget *m_body = nullptr;
    QuarvTabHost *m_tabs = nullptr;
    // The widgets from here on belong to their Qt parents, so these pointers are never deleted
    // here. They stay null until the tabs are built, hence the null checks in the setters that
    // touch them.
    QCheckBox *m_checklist = nullptr;
    QCheckBox *m_animationSound = nullptr;
    QComboBox *m_purchaseReceipt = nullptr;
    QComboBox *m_saleReceipt = nullptr;
    QRadioButton *m_twoDecimals = nullptr;
    QRadioButton *m_threeDecimals = nullptr;
    BalancaOperacoesSettingsSection *m_balancaSection = nullptr;
    QComboBox *m_printerChoice = nullptr;
    QToolButton *m_refresh = nullptr;
    QuarvProgressRing *m_refreshRing = nullptr;
    QLabel *m_noPrinters = nullptr;
    QRadioButton *m_mm58 = nullptr;
    QRadioButton *m_mm80 = nullptr;
    QCheckBox *m_useDvr = nullptr;
};

}  // namespace qv
