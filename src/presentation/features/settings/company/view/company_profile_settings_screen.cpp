/*
 * Edits the company's registration data and the choice of showing it on PDF reports. loadProfile()
 * fills the fields from CompanyPreferences and then records a baseline text; isCompanyDirty()
 * compares the fields with it, and saveProfile() validates, checks the user's right to write,
 * stores the data and renews the baseline. Three flags, for loading, saving and the postal code
 * lookup, are changed through setters that refresh the buttons. Long calls are awaited through
 * guarded(), whose empty result means that the screen is gone and nothing of it may be touched.
 * Every exit passes through goBack(), which asks about unsaved edits before it emits
 * closeRequested().
 */
#include "presentation/features/settings/company/view/company_profile_settings_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/http/http_client.h"
#include "core/http/service_client_factory.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/utils/json_values.h"
#include "core/utils/number_text.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_unsaved_changes.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/notifications/notification_bell.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"
#include "presentation/widgets/text_input_formatting.h"
#include "presentation/widgets/unidade_operacional_guard.h"
#include "utils/documents/cnpj_utils.h"
#include "utils/preferences/company_preferences.h"
#include "utils/preferences/organizacao_unidade_preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <exception>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kCompanyCardGeneral = u"Informações gerais"_s;
const QString kCompanyCardAddress = u"Endereço"_s;
const QString kCompanyCardContact = u"Contato"_s;
const QString kCompanyCardFiscal = u"Dados fiscais"_s;
const QString kCompanyPdfSubtitle =
    u"Extrato, fiscal, ponto, estoque, pedidos e similares. Não altera o cupom (PDF nem impressão)."_s;
const QString kCompanyNote =
    u"Essas informações são utilizadas no cabeçalho do cupom (quando habilitado nas opções do cupom) e, se a "
    u"opção acima estiver ligada, nos relatórios PDF do aplicativo."_s;
const QString kCompanyBack = u"Voltar"_s;
const QString kCompanyTabOperations = u"Operações"_s;
const QString kCompanyTabExperience = u"Experiência"_s;
const QString kCompanyDiscard = u"Descartar"_s;
const QString kCompanyFallbackLogin = u"quarvex"_s;

const QString kCompanyLegalNameRequired = u"Informe o nome empresarial da empresa."_s;
const QString kCompanyCnpjRequired = u"Informe o CNPJ da empresa."_s;
const QString kCompanyCnpjInvalid = u"CNPJ inválido (14 caracteres, numérico ou alfanumérico)."_s;
const QString kCompanyStateInvalid = u"UF inválida"_s;
const QString kCompanyEmailInvalid = u"E-mail inválido"_s;

constexpr std::chrono::seconds kCompanyNoticeDuration{4};
constexpr int kCompanyIconSize = 18;
// Between the items of the edit snapshot.
constexpr QChar kCompanySnapshotSeparator{0x0001};

// Returns the card for the caller to place and hands out its layout through body for the caller to
// fill. body is written without a null test, so it must point to a variable.
QWidget *companyCard(const QString &title, QWidget *parent, QVBoxLayout **body) {
    const AppColors &colors = AppColors::current();
    auto *card = new QFrame(parent);
    card->setObjectName(u"companyCard"_s);
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector names the card's object name, so the background and the rounded corners stay on
    // the card and do not spread to the widgets inside it.
    card->setStyleSheet(u"#companyCard { background: %1; border-radius: 12px; }"_s.arg(
        colors.surfaceContainerHighest.name(QColor::HexArgb)));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    auto *heading = new QLabel(title, card);
    QFont font = heading->font();
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    layout->addWidget(heading);
    *body = layout;
    return card;
}

// The row has no parent yet; it gets one when the caller adds it to a card's layout. Equal stretch
// gives both fields the same width.
QHBoxLayout *companySideBySide(QWidget *left, QWidget *right) {
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return row;
}

TextInputFormatting::Formatter companyFormatter(TextEditingValue (*format)(const TextEditingValue &,
                                                                           const TextEditingValue &)) {
    return [format](const TextEditingValue &oldValue, const TextEditingValue &newValue) {
        return format(oldValue, newValue);
    };
}

// Looks for a part of the text in any letter case, so "Administrador" passes through "admin".
// Without a signed-in user the answer is no.
bool isCompanyPrivilege(const std::optional<UserAccount> &user) {
    if (!user) {
        return false;
    }
    const QString privilege = user->privilegio.toLower();
    return privilege.contains(u"master"_s) || privilege.contains(u"admin"_s);
}

}  // namespace

// Both headers and the form are built before anything refreshes them: updateFrame() uses the title
// bar, its back button and the shell top, and setLoading() uses the stack and the buttons, all
// without null tests. The first load is started last for the same reason.
CompanyProfileSettingsScreen::CompanyProfileSettingsScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(u"companyProfileSettingsScreen"_s);
    ScreenPageFrame frame(this);
    m_titleBar = buildTitleBar(frame);
    m_shellTop = buildShellTop();
    frame.addAboveBody(m_shellTop);

    // Page 0 holds the progress ring and page 1 the form; setLoading() selects them by number, so
    // they must be added in this order.
    m_body = new QStackedWidget;
    auto *progress = new QWidget(m_body);
    auto *progressLayout = new QVBoxLayout(progress);
    progressLayout->addWidget(new QuarvProgressRing(36, {}, progress), 0, Qt::AlignCenter);
    m_body->addWidget(progress);
    m_body->addWidget(buildForm());

    // The scope asks isCompanyDirty() for changes and saves through the same saveProfile() as the
    // button, so a save on the way out passes the same validation and the same check of the user's
    // rights.
    m_scope = new QuarvUnsavedPopScope(
        {.hasChanges = [this] { return isCompanyDirty(); },
         .onSave = [this] { return saveProfile(); },
         .resultOnSave = {},
         .discardLabel = kCompanyDiscard,
         .child = m_body},
        this);
    frame.pageLayout()->addWidget(m_scope, 1);

    // The save button depends on the signed-in user, so a change of user must refresh it. With
    // this as the context object the connection ends together with the screen.
    connect(&AppScope::root().get<AuthController>(), &NotifierBase::changed, this, [this] { updateButtons(); });

    updateFrame();
    setLoading(true);
    spawn(loadProfile());
}

// ---- layout -------------------------------------------------------------------

QWidget *CompanyProfileSettingsScreen::buildTitleBar(ScreenPageFrame &frame) {
    ScreenTitleBar *bar = frame.addTitleBar({.title = kTitle,
                                             .objectName = u"companyTitleBar"_s,
                                             .backToolTip = kCompanyBack,
                                             .backObjectName = u"companyTitleBack"_s,
                                             .notificationBell = true});
    m_titleBack = bar->backButton();
    // Stays hidden until setCanGoBack(true), which reaches the button through updateFrame().
    m_titleBack->setVisible(false);
    connect(bar, &ScreenTitleBar::backClicked, this, [this] { spawn(goBack({})); });
    return bar;
}

// The header used inside the app shell. It is always built, next to the title bar, and
// updateFrame() shows one of the two, so the screen can move in or out of the shell without being
// rebuilt.
QWidget *CompanyProfileSettingsScreen::buildShellTop() {
    auto *top = new QWidget(this);
    top->setObjectName(u"companyShellTop"_s);
    auto *layout = new QVBoxLayout(top);
    layout->setContentsMargins(12, 8, 12, 0);
    layout->setSpacing(4);
    auto *back = new QPushButton(kCompanyBack, top);
    back->setObjectName(u"companyShellBack"_s);
    back->setFlat(true);
    back->setIcon(QuarvIcon(QuarvGlyph::arrowBack).toQIcon(kCompanyIconSize, AppColors::current().primary));
    connect(back, &QPushButton::clicked, this, [this] { spawn(goBack({})); });
    layout->addWidget(back, 0, Qt::AlignLeft);
    m_tabs = new QTabBar(top);
    m_tabs->setObjectName(u"companySettingsTabs"_s);
    m_tabs->addTab(kCompanyTabOperations);
    m_tabs->addTab(kCompanyTabExperience);
    m_tabs->setCurrentIndex(0);
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        // The second tab has no page on this screen: a click on it asks to leave with the result
        // 1, which the host receives in closeRequested(). The first tab, and a click beside the
        // tabs, which comes as -1, do nothing.
        if (index == 1) {
            m_tabs->setCurrentIndex(0);
            spawn(goBack(1));
        }
    });
    layout->addWidget(m_tabs);
    return top;
}

// Stores the field under its enum value and returns it without a parent; the layout it is added to
// takes it over. companySnapshot() walks m_fields without a null test, so each slot has to be
// filled through here before the first snapshot. The enum value is also part of the object name,
// so renumbering Field renames the widgets.
FormTextField *CompanyProfileSettingsScreen::makeField(Field which, const QString &label) {
    FormTextField::Config config;
    config.label = label;
    auto *field = new FormTextField(std::move(config));
    field->lineEdit()->setObjectName(u"companyField%1"_s.arg(static_cast<int>(which)));
    m_fields[which] = field;
    return field;
}

// Builds the scrolling form from top to bottom: two notices, four cards, the PDF switch and the
// buttons. Fields land in m_fields by way of makeField(), so a formatter can be attached only
// after its field has been made.
QWidget *CompanyProfileSettingsScreen::buildForm() {
    QScrollArea *scroll = ScreenPageFrame::newScrollArea({.objectName = u"companyFormScroll"_s});
    m_formScroll = scroll;
    const ScreenPageFrame::Column column = ScreenPageFrame::newColumn({.margins = {16, 16, 16, 24}, .spacing = 14});
    QWidget *content = column.widget;
    QVBoxLayout *layout = column.layout;

    m_missingData = new QLabel(kMissingData, content);
    m_missingData->setObjectName(u"companyMissingData"_s);
    m_missingData->setWordWrap(true);
    m_missingData->setTextFormat(Qt::PlainText);
    m_missingData->setStyleSheet(u"QLabel { background: %1; color: %2; border-radius: 8px; padding: 10px; }"_s.arg(
        AppColors::current().errorContainer.name(QColor::HexArgb),
        AppColors::current().onErrorContainer.name(QColor::HexArgb)));
    // Whether this notice shows is settled only when data has been loaded or saved, so it starts
    // hidden.
    m_missingData->setVisible(false);
    layout->addWidget(m_missingData);

    m_pendingNotice = new QLabel(kPendingNotice, content);
    m_pendingNotice->setObjectName(u"companyPendingNotice"_s);
    m_pendingNotice->setWordWrap(true);
    m_pendingNotice->setTextFormat(Qt::PlainText);
    m_pendingNotice->setStyleSheet(u"QLabel { background: %1; color: %2; border-radius: 8px; padding: 10px; }"_s.arg(
        AppColors::current().tertiaryContainer.name(QColor::HexArgb),
        AppColors::current().onTertiaryContainer.name(QColor::HexArgb)));
    m_pendingNotice->setVisible(false);
    layout->addWidget(m_pendingNotice);

    // Each companyCard() call points this at the new card's layout. A field therefore lands in the
    // card created last before it, and moving a line past such a call moves the field to another
    // card.
    QVBoxLayout *card = nullptr;
    layout->addWidget(companyCard(kCompanyCardGeneral, content, &card));
    card->addWidget(makeField(legalName, u"Nome empresarial"_s));
    card->addWidget(makeField(tradeName, u"Nome fantasia"_s));
    card->addWidget(makeField(cnpj, u"CNPJ"_s));
    TextInputFormatting::attach(field(cnpj)->lineEdit(), companyFormatter(&CnpjInputFormatter::formatEditUpdate));

    layout->addWidget(companyCard(kCompanyCardAddress, content, &card));
    auto *cepRow = new QHBoxLayout;
    cepRow->setSpacing(12);
    cepRow->addWidget(makeField(cep, u"CEP"_s), 1);
    field(cep)->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    TextInputFormatting::attach(field(cep)->lineEdit(), companyFormatter(&CepInputFormatter::formatEditUpdate));
    m_lookupButton = new QPushButton(kLookupLabel, content);
    m_lookupButton->setObjectName(u"companyLookupCep"_s);
    m_lookupButton->setIcon(QuarvIcon(QuarvGlyph::search).toQIcon(kCompanyIconSize, AppColors::current().primary));
    connect(m_lookupButton, &QPushButton::clicked, this, [this] {
        // updateButtons() disables the button during a lookup as well; the test here makes sure
        // that two answers never compete for the address fields.
        if (!m_lookingUpCep) {
            spawn(lookupCep());
        }
    });
    m_lookupRing = new QuarvProgressRing(kCompanyIconSize, {}, content);
    m_lookupRing->setVisible(false);
    cepRow->addWidget(m_lookupRing, 0, Qt::AlignVCenter);
    cepRow->addWidget(m_lookupButton, 0, Qt::AlignVCenter);
    card->addLayout(cepRow);
    card->addWidget(makeField(street, u"Logradouro"_s));
    // The two makeField() calls are arguments and may run in either order. That does no harm,
    // since each fills its own slot and the position comes from the parameter.
    card->addLayout(companySideBySide(makeField(number, u"Número"_s), makeField(complement, u"Complemento"_s)));
    card->addLayout(companySideBySide(makeField(district, u"Bairro"_s), makeField(city, u"Cidade"_s)));
    card->addWidget(makeField(state, u"UF"_s));
    TextInputFormatting::attach(field(state)->lineEdit(),
                                companyFormatter(&UpperCaseTextFormatter::formatEditUpdate));

    layout->addWidget(companyCard(kCompanyCardContact, content, &card));
    card->addWidget(makeField(email, u"E-mail"_s));
    card->addWidget(makeField(phone, u"Telefone"_s));
    card->addWidget(makeField(mobile, u"Celular"_s));
    card->addWidget(makeField(whatsapp, u"WhatsApp"_s));
    // The three numbers share one mask and keyboard hint, and fillFrom() and saveProfile()
    // likewise format and strip them alike. A further phone field needs all of these places.
    for (const Field phoneField : {phone, mobile, whatsapp}) {
        field(phoneField)->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
        TextInputFormatting::attach(field(phoneField)->lineEdit(),
                                    companyFormatter(&PhoneInputFormatter::formatEditUpdate));
    }

    layout->addWidget(companyCard(kCompanyCardFiscal, content, &card));
    card->addLayout(companySideBySide(makeField(inscricaoEstadual, u"Inscrição Estadual"_s),
                               makeField(inscricaoMunicipal, u"Inscrição Municipal"_s)));
    card->addWidget(makeField(regimeTributario, u"Regime Tributário"_s));
    card->addWidget(makeField(cnaePrincipal, u"CNAE Principal"_s));

    m_pdfSwitch = new QCheckBox(kPdfSwitchLabel, content);
    m_pdfSwitch->setObjectName(u"companyPdfSwitch"_s);
    // Only a starting value: loadProfile() replaces it with the stored choice before the baseline
    // is taken, so it never counts as an edit.
    m_pdfSwitch->setChecked(true);
    layout->addWidget(m_pdfSwitch);
    auto *pdfSubtitle = new QLabel(kCompanyPdfSubtitle, content);
    pdfSubtitle->setWordWrap(true);
    layout->addWidget(pdfSubtitle);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_loadButton = new QPushButton(kLoadLabel, content);
    m_loadButton->setObjectName(u"companyLoad"_s);
    m_loadButton->setIcon(QuarvIcon(QuarvGlyph::refresh).toQIcon(kCompanyIconSize, AppColors::current().primary));
    connect(m_loadButton, &QPushButton::clicked, this, [this] {
        if (!m_loading) {
            spawn(importFromService());
        }
    });
    buttons->addWidget(m_loadButton);
    m_saveRing = new QuarvProgressRing(kCompanyIconSize, {}, content);
    m_saveRing->setVisible(false);
    buttons->addWidget(m_saveRing);
    m_saveButton = new QPushButton(kSaveLabel, content);
    m_saveButton->setObjectName(u"companySave"_s);
    m_saveButton->setIcon(QuarvIcon(QuarvGlyph::save).toQIcon(kCompanyIconSize, AppColors::current().primary));
    connect(m_saveButton, &QPushButton::clicked, this, [this] {
        if (!m_saving) {
            spawn(saveProfile());
        }
    });
    buttons->addWidget(m_saveButton);
    layout->addLayout(buttons);

    auto *note = new QLabel(kCompanyNote, content);
    note->setWordWrap(true);
    QFont small = note->font();
    small.setPixelSize(12);
    note->setFont(small);
    layout->addWidget(note);
    layout->addStretch(1);

    scroll->setWidget(content);
    return scroll;
}

// ---- state --------------------------------------------------------------------

QString CompanyProfileSettingsScreen::text(Field which) const { return m_fields.at(which)->text(); }

void CompanyProfileSettingsScreen::setText(Field which, const QString &value) { m_fields.at(which)->setText(value); }

// Takes the texts as they stand in the fields, masks included, and the switch as the last item.
// The separator keeps neighbours apart: without it "12" followed by an empty field would read the
// same as "1" followed by "2", and moving text from one field to the next would go unnoticed.
QString CompanyProfileSettingsScreen::companySnapshot() const {
    QStringList items;
    for (const FormTextField *f : m_fields) {
        items.append(f->text());
    }
    items.append(m_pdfSwitch->isChecked() ? u"true"_s : u"false"_s);
    return items.join(kCompanySnapshotSeparator);
}

bool CompanyProfileSettingsScreen::isCompanyDirty() const {
    // No baseline exists before the first load has finished, and during a load the fields are
    // being replaced; neither state is an edit by the user.
    if (m_loading || !m_baseline) {
        return false;
    }
    return companySnapshot() != *m_baseline;
}

// Asks the controller anew at each call and keeps no copy, so the answer follows a change of user.
bool CompanyProfileSettingsScreen::isPrivilegedUser() const {
    return isCompanyPrivilege(AppScope::root().get<AuthController>().state().user);
}

// Flag, visible page and buttons change together here. Writing m_loading directly would leave the
// progress page or the buttons out of step.
void CompanyProfileSettingsScreen::setLoading(bool loading) {
    m_loading = loading;
    m_body->setCurrentIndex(loading ? 0 : 1);
    updateButtons();
}

void CompanyProfileSettingsScreen::setSaving(bool saving) {
    m_saving = saving;
    updateButtons();
}

void CompanyProfileSettingsScreen::setLookingUpCep(bool lookingUp) {
    m_lookingUpCep = lookingUp;
    updateButtons();
}

// Works out every button and ring from the flags and the user, whichever of them changed, so
// callers need not know what depends on what. The flags are separate because a lookup or a save
// leaves the rest of the form usable, while a load hides it.
void CompanyProfileSettingsScreen::updateButtons() {
    m_pdfSwitch->setEnabled(!m_loading);
    m_loadButton->setEnabled(!m_loading);
    m_saveButton->setEnabled(!m_saving && isPrivilegedUser());
    m_saveRing->setVisible(m_saving);
    m_lookupButton->setEnabled(!m_lookingUpCep);
    m_lookupRing->setVisible(m_lookingUpCep);
}

void CompanyProfileSettingsScreen::setCanGoBack(bool canGoBack) {
    m_canGoBack = canGoBack;
    updateFrame();
}

// The answer depends on where the widget currently hangs, so it is asked for again when needed and
// not stored.
bool CompanyProfileSettingsScreen::isInsideShell() const {
    return isInsideAppShell(this);
}

// Inside the shell the title bar gives way to the shell top. The title bar's own back button also
// needs m_canGoBack, whereas the one in the shell top shows whenever that header does.
void CompanyProfileSettingsScreen::updateFrame() {
    const bool inShell = isInsideShell();
    m_titleBar->setVisible(!inShell);
    m_titleBack->setVisible(m_canGoBack);
    m_shellTop->setVisible(inShell);
}

void CompanyProfileSettingsScreen::showEvent(QShowEvent *event) {
    // The screen may have been placed in the shell, or taken out of it, since the last call, so
    // the header is chosen again before the screen appears.
    updateFrame();
    QWidget::showEvent(event);
}

bool CompanyProfileSettingsScreen::event(QEvent *event) {
    // A new parent can move the screen into or out of the shell while it is already visible, when
    // no show event would follow. The test of m_titleBar keeps updateFrame() from running before
    // there is a title bar.
    if (event->type() == QEvent::ParentChange && m_titleBar) {
        updateFrame();
    }
    return QWidget::event(event);
}

// ---- loading --------------------------------------------------------------------

void CompanyProfileSettingsScreen::fillFrom(const CompanyProfile &profile) {
    // CNPJ, postal code and phones are masked for display here, and saveProfile() strips the masks
    // again. A baseline must be taken after this method and not from the raw profile, or the masks
    // alone would look like edits.
    setText(legalName, profile.corporateName);
    setText(tradeName, profile.tradeName);
    setText(cnpj, formatCnpjMask(profile.cnpj));
    setText(cep, CompanyPreferences::formatCep(profile.cep));
    setText(street, profile.street);
    setText(number, profile.number);
    setText(complement, profile.complement);
    setText(district, profile.district);
    setText(city, profile.city);
    setText(state, profile.state);
    setText(phone, CompanyPreferences::formatPhone(profile.phone));
    setText(mobile, CompanyPreferences::formatPhone(profile.mobile));
    setText(whatsapp, CompanyPreferences::formatPhone(profile.whatsapp));
    setText(email, profile.email);
    setText(inscricaoEstadual, profile.inscricaoEstadual);
    setText(inscricaoMunicipal, profile.inscricaoMunicipal);
    setText(regimeTributario, profile.regimeTributario);
    setText(cnaePrincipal, profile.cnaePrincipal);
}

// isVisible() would be false whenever the screen itself is not on show. isVisibleTo(this) looks
// only at what is hidden below the screen, which includes the form page while the progress page
// stands in front of it.
bool CompanyProfileSettingsScreen::showsPendingNotice() const { return m_pendingNotice->isVisibleTo(this); }

// Asks the preferences each time, since sending, loading and saving can each change whether data
// are still waiting.
void CompanyProfileSettingsScreen::updatePendingNotice() {
    m_pendingNotice->setVisible(CompanyPreferences::hasPendingProfile());
}

QCoro::Task<> CompanyProfileSettingsScreen::loadProfile() {
    setLoading(true);
    // Data kept here after a failed save go first, so the service's older copy
    // never replaces them. Only a user who may save them sends them, and never
    // from the read-only consolidated view.
    if (CompanyPreferences::hasPendingProfile() && isPrivilegedUser() && !OrganizacaoUnidadePreferences::isConsolidado()) {
        const std::optional<bool> sent = co_await guarded(this, CompanyPreferences::sendPendingProfile());
        // Only a vanished screen stops the load. Whether the sending succeeded is not examined
        // here; the notice updated further down shows what is still pending.
        if (!sent) {
            co_return;
        }
    }
    const std::optional<CompanyProfile> loaded = co_await guarded(this, CompanyPreferences::getProfile(true));
    if (!loaded) {
        co_return;
    }
    const CompanyProfile &profile = *loaded;
    fillFrom(profile);
    m_pdfSwitch->setChecked(CompanyPreferences::getShowCompanyDataOnPdfReports());
    // Nothing on the service nor on this computer: the fields stay blank
    // (no made-up company is ever shown) and the screen says so.
    m_missingData->setVisible(!profile.hasAnyData());
    updatePendingNotice();
    setLoading(false);
    // Must come after the fields and the switch are set, otherwise the loaded data would count as
    // edits. No wait lies between the end of loading and this line, so no event can ask
    // isCompanyDirty() with the former baseline.
    m_baseline = companySnapshot();
}

// Brings the service's data into the preferences first and then lets loadProfile() show them,
// which replaces the fields' contents and renews the baseline. When nothing was found the form
// returns with its fields as they were.
QCoro::Task<> CompanyProfileSettingsScreen::importFromService() {
    setLoading(true);
    const std::optional<bool> found = co_await guarded(this, CompanyPreferences::importProfileFromDatabase());
    if (!found) {
        co_return;
    }
    // Ends this method's own loading state in both cases; loadProfile() raises it again before its
    // first wait, so the form does not flash in between.
    setLoading(false);
    if (*found) {
        co_await loadProfile();
    }
}

// ---- saving ---------------------------------------------------------------------

bool CompanyProfileSettingsScreen::validateForm() {
    // Writes the outcome to the field in both cases: an empty optional removes the error left by
    // an earlier attempt, so a corrected field loses its message.
    const auto check = [this](Field which, std::optional<QString> error) {
        m_fields.at(which)->setErrorText(error);
        return !error;
    };
    bool valid = true;
    // The &= operator does not short-circuit, so every check runs and the user sees all the errors
    // at once. Joining the checks with && would stop at the first.
    valid &= check(legalName, text(legalName).trimmed().isEmpty() ? std::optional(kCompanyLegalNameRequired)
                                                                  : std::nullopt);
    const QString cnpjText = text(cnpj);
    // Emptiness is tested first, so a blank field asks for the number instead of calling it
    // invalid.
    valid &= check(cnpj, normalizeCnpj(cnpjText).isEmpty() ? std::optional(kCompanyCnpjRequired)
                         : !isValidCnpj(cnpjText)          ? std::optional(kCompanyCnpjInvalid)
                                                           : std::nullopt);
    const QString uf = text(state).trimmed().toUpper();
    // The state is optional, and only its length is checked: "sp " is trimmed to "SP" and passes,
    // while "S" is refused.
    valid &= check(state, uf.isEmpty() || uf.size() == 2 ? std::nullopt : std::optional(kCompanyStateInvalid));
    const QString mail = text(email).trimmed();
    valid &= check(email, mail.isEmpty() || mail.contains(u'@') ? std::nullopt : std::optional(kCompanyEmailInvalid));
    return valid;
}

// Scrolls the form to the first field that shows an error, in the order the
// cards stand, and puts the cursor there.
void CompanyProfileSettingsScreen::revealFirstError() {
    // Must contain every field that can carry an error, as one left out would never be scrolled
    // to. The postal code is in the list because lookupCep() puts its messages there;
    // validateForm() does not look at that field, so such a message alone does not stop a save.
    static constexpr Field kShownOrder[] = {legalName, tradeName, cnpj, cep, street, number, complement, district,
                                            city, state, email, phone, mobile, whatsapp, inscricaoEstadual,
                                            inscricaoMunicipal, regimeTributario, cnaePrincipal};
    for (const Field which : kShownOrder) {
        FormTextField *f = m_fields.at(which);
        if (f->errorText()) {
            m_formScroll->ensureWidgetVisible(f, 16, 32);
            f->lineEdit()->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// Returns false for invalid input, a refused confirmation, a user without the right to save or a
// screen that is gone. It returns true also when the data could be kept only on this computer.
QCoro::Task<bool> CompanyProfileSettingsScreen::saveProfile() {
    if (!validateForm()) {
        revealFirstError();
        co_return false;
    }
    const std::optional<bool> confirmed =
        co_await guarded(this, UnidadeOperacionalGuard::confirmWriteContext(kWriteLabel, this));
    // Two cases end here: an empty result, when the screen no longer exists, and a plain refusal.
    // Nothing has been changed by then, so there is no state to reset.
    if (!confirmed || !*confirmed) {
        co_return false;
    }
    setSaving(true);
    const std::optional<UserAccount> user = AppScope::root().get<AuthController>().state().user;
    // The disabled button does not cover every path: the unsaved-changes scope calls this method
    // directly, and the user may have changed while the confirmation was open. Hence the check on
    // the user as of now, after that wait.
    if (!isCompanyPrivilege(user)) {
        setSaving(false);
        QuarvFeedback::showInfoSnack(this, kNotPrivileged, kCompanyNoticeDuration);
        co_return false;
    }
    // The login is taken from the first source that is not blank: the profile already cached here,
    // then the signed-in user, then a fixed name. The profile thus never goes out without one.
    QString login = CompanyPreferences::cachedProfile().usuarioLogin.trimmed();
    if (login.isEmpty() && user) {
        login = user->usuarioLogin.trimmed();
    }
    if (login.isEmpty()) {
        login = kCompanyFallbackLogin;
    }

    // Starts from an empty profile and not from the cached one, so a member that is not set below
    // goes out with its default. A new field in the form needs its line here as well as in
    // fillFrom().
    CompanyProfile profile;
    profile.corporateName = text(legalName).trimmed();
    profile.tradeName = text(tradeName).trimmed();
    profile.cnpj = normalizeCnpj(text(cnpj));
    // The mask exists only on the screen: "12345-678" is stored as "12345678". The phones below
    // are stripped in the same way.
    profile.cep = digitsOnly(text(cep));
    profile.street = text(street).trimmed();
    profile.number = text(number).trimmed();
    profile.complement = text(complement).trimmed();
    profile.district = text(district).trimmed();
    profile.city = text(city).trimmed();
    profile.state = text(state).trimmed().toUpper();
    profile.phone = digitsOnly(text(phone));
    profile.email = text(email).trimmed();
    profile.mobile = digitsOnly(text(mobile));
    profile.whatsapp = digitsOnly(text(whatsapp));
    profile.inscricaoEstadual = text(inscricaoEstadual).trimmed();
    profile.inscricaoMunicipal = text(inscricaoMunicipal).trimmed();
    profile.regimeTributario = text(regimeTributario).trimmed();
    profile.cnaePrincipal = text(cnaePrincipal).trimmed();
    profile.usuarioLogin = login;
    // Read before the wait, along with the texts, so that the stored choice belongs to the same
    // moment as the stored profile.
    const bool showOnPdf = m_pdfSwitch->isChecked();

    const std::optional<bool> saved = co_await guarded(this, CompanyPreferences::saveProfile(profile));
    // Tells apart the two levels of the result: an empty optional means the screen is gone, while
    // a contained false means the data stayed on this computer and is dealt with below.
    if (!saved) {
        co_return false;
    }
    CompanyPreferences::setShowCompanyDataOnPdfReports(showOnPdf);
    m_baseline = companySnapshot();
    m_missingData->setVisible(!profile.hasAnyData());
    updatePendingNotice();
    setSaving(false);
    if (*saved) {
        QuarvFeedback::showSuccessSnack(this, kSaved);
    } else {
        // Kept on this computer: the screen counts it as saved.
        QuarvFeedback::showInfoSnack(this, kSavedLocally);
    }
    co_return true;
}

// ---- postal code ------------------------------------------------------------------

QCoro::Task<> CompanyProfileSettingsScreen::lookupCep() {
    const QString digits = digitsOnly(text(cep));
    // Counted after the mask is dropped, so "12345-678" passes with 8 digits and "1234-567" stops
    // here with 7, before any request is made.
    if (digits.size() != 8) {
        field(cep)->setErrorText(kCepNeedsEightDigits);
        co_return;
    }
    setLookingUpCep(true);
    field(cep)->setErrorText(std::nullopt);

    // Yields either an answer with an empty failure text or no answer with the text to show.
    // Catching in here turns a network error into an ordinary result, so the code below still
    // reaches the line that ends the lookup. The lambda has no captures and takes the path by
    // value, so nothing it needs can vanish while it waits.
    const auto fetchOrFailure = [](QString path) -> QCoro::Task<std::pair<std::optional<HttpResponse>, QString>> {
        try {
            // A local of the coroutine, so the client stays alive until the answer has arrived.
            HttpClient client = ServiceClientFactory::postalCodeClient();
            HttpResponse answer = co_await client.get(std::move(path));
            co_return std::pair<std::optional<HttpResponse>, QString>{std::move(answer), QString()};
        } catch (...) {
            // The reason goes to the log; the user reads what to do.
            debugPrint(u"CompanyProfileSettingsScreen: consulta de CEP falhou: "_s +
                       describeException(std::current_exception()));
            co_return std::pair<std::optional<HttpResponse>, QString>{std::nullopt, kCepUnreachable};
        }
    };
    // For the digits 12345678 the path is "/ws/12345678/json/".
    auto asking = guarded(this, fetchOrFailure(u"/ws/"_s + digits + u"/json/"_s));
    const auto outcome = co_await std::move(asking);
    if (!outcome) {
        co_return;  // the screen is gone
    }
    const std::optional<HttpResponse> &response = outcome->first;
    const QString &failure = outcome->second;
    // Has to be tested first: with a failure text there is no response, and the next condition
    // dereferences it.
    if (!failure.isEmpty()) {
        field(cep)->setErrorText(failure);
    } else if (!response->data.isObject()) {
        field(cep)->setErrorText(kCepUnexpected);
    } else {
        const QJsonObject body = response->data.toObject();
        const QJsonValue erro = body.value(u"erro"_s);
        // An unknown code comes back as an ordinary object with this mark, which is accepted as a
        // boolean or as the text "true". When the key is absent the value is undefined, equals
        // neither, and the address is used.
        if (erro == QJsonValue(true) || erro == QJsonValue(u"true"_s)) {
            field(cep)->setErrorText(kCepNotFound);
        } else {
            // Street, district, city and state are replaced whatever they held, even by an empty
            // text, so that no part of a former address stays mixed with the new one.
            setText(street, jsonTextForm(body.value(u"logradouro"_s)));
            setText(district, jsonTextForm(body.value(u"bairro"_s)));
            setText(city, jsonTextForm(body.value(u"localidade"_s)));
            setText(state, jsonTextForm(body.value(u"uf"_s)).toUpper());
            const QString complementText = jsonTextForm(body.value(u"complemento"_s));
            // The complement is often the user's own detail, so it is replaced only when the
            // answer brings one.
            if (!complementText.isEmpty()) {
                setText(complement, complementText);
            }
            // Puts back the code that was asked for: if the field was edited during the request,
            // it would otherwise not match the address just filled in.
            setText(cep, CompanyPreferences::formatCep(digits));
            field(cep)->setErrorText(std::nullopt);
        }
    }
    // Each outcome above, good or bad, comes through here; only a vanished screen leaves earlier.
    // A new early return would leave the lookup button disabled and its ring turning.
    setLookingUpCep(false);
}

// ---- leaving --------------------------------------------------------------------

QCoro::Task<> CompanyProfileSettingsScreen::goBack(QVariant result) {
    // The result is handed to the scope and, once leaving is approved, to the host: an invalid
    // QVariant from the two back buttons, 1 from the second tab. A refusal leaves the screen as it
    // was, and the closing itself is up to whoever receives the signal.
    const std::optional<bool> approved = co_await guarded(this, m_scope->maybeLeave(result));
    if (approved && *approved) {
        Q_EMIT closeRequested(result);
    }
}

}  // namespace qv
