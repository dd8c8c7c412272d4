#pragma once

#include "presentation/features/settings/cupom/state/coupon_draft.h"
#include "services/printing/pdf_printer.h"

#include <QList>
#include <QMap>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <map>
#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace qv {

class CouponCompanyHeaderSection;
class FormTextField;
class QuarvProgressRing;
class ScreenPageFrame;
class QuarvUnsavedPopScope;

// "Cupom e Impressora": how receipts come out on this computer. The paper
// format and the template of each format, the saved printer for A4 PDFs and
// the network thermal printer, the company header and logo, how weighed
// items are listed, the footer message with ready-made templates, the
// authentication block and PIX QR options, the purchase term, tare and
// impurity lines and the remaining debt after an offset; a sample receipt
// shows the values on screen before they are saved.
//
// The screen edits a draft. Saving writes every value of the configuration
// file in one rewrite: when that fails the screen says so, stays dirty and
// the settings in use stay the ones the file holds. The footer message is
// also sent to the service; when the service refuses it the local values
// stay saved, the screen says so and stays dirty, so the next save sends the
// footer again. A banner and the leave question protect unsaved changes.
//
// Inside the application shell the page has no title bar but "Voltar" and
// the tabs of the settings screen ("Sistema", "Operações", "Experiência");
// tapping another tab asks about unsaved changes first and then closes the
// page with that tab's index.
//
// Offline (the offline mode's settings, with no session) the screen asks the
// service nothing: the company data are the ones this computer holds, the
// logo is the local one, and the parts that live on the service (the footer
// message, choosing or removing the logo, the company profile) read
// "Disponível apenas com internet." in place of their controls. Everything
// else is set and saved on this computer as online.
class CouponPrinterSettingsScreen : public QWidget {
    Q_OBJECT
public:
    enum class Mode { online, offline };

    explicit CouponPrinterSettingsScreen(QWidget *parent = nullptr, Mode mode = Mode::online);

    bool isOffline() const { return m_mode == Mode::offline; }

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    bool isDirty() const { return m_dirty; }
    bool isPrintersLoading() const { return m_printersLoading; }
    const std::optional<CouponDraft> &savedDraft() const { return m_savedDraft; }
    QuarvUnsavedPopScope *unsavedScope() const { return m_scope; }
    // Whether the navigator below can go back (the title bar's back arrow).
    void setCanGoBack(bool canGoBack);

    // The draft of the values on screen.
    CouponDraft currentCouponDraft() const;
    // Reads every setting into the screen (clean afterwards).
    QCoro::Task<> loadPreferences();
    // Lists the system's printers; with updateState the refresh button shows it.
    QCoro::Task<> loadPrinters(bool updateState = true);
    // Saves the draft: true once the values are stored on this computer.
    QCoro::Task<bool> saveCouponDraft();
    // Opens the sample receipt built from the values on screen.
    QCoro::Task<> previewSample();
    // A ready-made footer into the footer field.
    QCoro::Task<> applyFooterTemplate(CouponFooterTemplateKind kind);
    QCoro::Task<> openCompanyProfile();

    void updateFormat(CouponFormat format);
    void updatePrinter(std::optional<QString> id);
    void updateTemplate(CouponFormat format, CouponTemplateVariant variant);
    QCoro::Task<> updateItemDisplayMode(CouponItemDisplayMode mode);
    QCoro::Task<> toggleShowQr(bool on);

    FormTextField *hostField() const { return m_host; }
    FormTextField *portField() const { return m_port; }
    FormTextField *footerField() const { return m_footer; }
    FormTextField *termField() const { return m_term; }
    QComboBox *printerCombo() const { return m_printerCombo; }
    QWidget *banner() const { return m_banner; }
    CouponCompanyHeaderSection *companyHeader() const { return m_companyHeader; }
    QCheckBox *showQrSwitch() const { return m_showQr; }
    QLabel *previewSubtitle() const { return m_previewSubtitle; }
    QTabBar *shellTabs() const { return m_tabs; }

    static inline const QString kPrintersFailedLog = QStringLiteral("CouponSettings: erro ao listar impressoras: ");

Q_SIGNALS:
    // Leaving was approved: the host goes back; the result is the settings
    // tab chosen in the shell header, or nothing for a plain back.
    void closeRequested(QVariant result);

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    QWidget *buildTitleBar(ScreenPageFrame &frame);
    QWidget *buildShellTop();
    QWidget *buildBody();
    QWidget *buildBanner(QWidget *parent);
    QWidget *buildFormatSection(QWidget *parent);
    QWidget *buildTemplateSection(QWidget *parent);
    QWidget *buildPrinterSection(QWidget *parent);
    QWidget *buildItemDisplaySection(QWidget *parent);
    QWidget *buildFooterSection(QWidget *parent);
    QWidget *buildAuthSection(QWidget *parent);
    QWidget *buildPreviewSection(QWidget *parent);
    void watchForEdits(FormTextField *field);
    QCheckBox *addSwitch(QVBoxLayout *into, const QString &title, const QString &subtitle);
    void markDirty();
    void setLoading(bool loading);
    void setSaving(bool saving);
    void refreshView();
    void refreshPrinters();
    void updateFrame();
    bool isInsideShell() const;
    QCoro::Task<> goBack(QVariant result);
    QCoro::Task<> saveFromButton();
    // The selected format's layout (read from the store when the draft has
    // none) changed by `edit`, into the draft.
    QCoro::Task<> editSelectedLayout(std::function<CouponLayoutSettings(const CouponLayoutSettings &)> edit);
    std::optional<CouponLayoutSettings> selectedLayout() const;

    Mode m_mode = Mode::online;
    bool m_loading = true;
    bool m_printersLoading = false;
    bool m_dirty = false;
    bool m_saving = false;
    bool m_suppressDirty = false;
    bool m_canGoBack = false;
    std::optional<CouponDraft> m_savedDraft;

    CouponFormat m_format = CouponFormat::a4;
    QList<PrinterInfo> m_printers;
    std::optional<QString> m_printerId;
    std::map<CouponFormat, CouponTemplateVariant> m_templates;
    std::map<CouponFormat, CouponLayoutSettings> m_layouts;

    QuarvUnsavedPopScope *m_scope = nullptr;
    QWidget *m_titleBar = nullptr;
    QToolButton *m_titleBack = nullptr;
    QWidget *m_shellTop = nullptr;
    QTabBar *m_tabs = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_banner = nullptr;
    QPushButton *m_bannerSave = nullptr;
    QButtonGroup *m_formatGroup = nullptr;
    QMap<CouponFormat, QButtonGroup *> m_templateGroups;
    QToolButton *m_refreshPrinters = nullptr;
    QuarvProgressRing *m_printersRing = nullptr;
    QComboBox *m_printerCombo = nullptr;
    QLabel *m_noPrinters = nullptr;
    FormTextField *m_host = nullptr;
    FormTextField *m_port = nullptr;
    CouponCompanyHeaderSection *m_companyHeader = nullptr;
    QLabel *m_itemsText = nullptr;
    QButtonGroup *m_itemGroup = nullptr;
    FormTextField *m_footer = nullptr;
    QCheckBox *m_showQr = nullptr;
    QCheckBox *m_pixAmount = nullptr;
    QCheckBox *m_pixTxid = nullptr;
    QCheckBox *m_essentials = nullptr;
    QCheckBox *m_qrOnly = nullptr;
    QCheckBox *m_pixAfterCut = nullptr;
    QCheckBox *m_printTerm = nullptr;
    QCheckBox *m_cutBeforeTerm = nullptr;
    QWidget *m_termBlock = nullptr;
    FormTextField *m_term = nullptr;
    QCheckBox *m_tarePurchase = nullptr;
    QCheckBox *m_tareSale = nullptr;
    QCheckBox *m_debt = nullptr;
    QLabel *m_previewSubtitle = nullptr;
    QLabel *m_recommended = nullptr;
};

}  // namespace qv
