/*
 * Builds the cards of the look settings once and afterwards only refreshes their widgets from
 * state held elsewhere. A click calls a setter of the theme controller; the controller's change
 * signal then leads to render(), which writes the settings back into the widgets. The start screen
 * takes a separate path: loadHome() reads it, setHome() changes and saves it, and renderHome()
 * shows it. Both render methods raise m_rendering while they write, so that the handlers can tell
 * their changes from the user's. The widgets must exist before the first render, since it uses
 * them without null checks.
 */
#include "presentation/features/settings/theme/view/theme_customization_settings_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/theme_controller.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/settings/theme/state/theme_custom_color_rules.h"
#include "presentation/features/settings/theme/state/theme_customization_texts.h"
#include "presentation/features/settings/theme/widgets/theme_custom_color_dialog.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/screen_page_frame.h"
#include "presentation/widgets/screen_title_bar.h"
#include "utils/access/access_control.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using ThemeText = ThemeCustomizationTexts;

namespace {

// The custom preset leaves the switch and shares the final return with values outside the enum.
// The chips never ask for it, because buildLookCard() skips that preset.
QString themePresetLabel(AppThemePreset preset) {
    switch (preset) {
    case AppThemePreset::padrao:
        return QStringLiteral("Padrão");
    case AppThemePreset::verde:
        return QStringLiteral("Verde");
    case AppThemePreset::roxo:
        return QStringLiteral("Roxo");
    case AppThemePreset::ciano:
        return QStringLiteral("Ciano");
    case AppThemePreset::laranja:
        return QStringLiteral("Laranja");
    case AppThemePreset::magenta:
        return QStringLiteral("Magenta");
    case AppThemePreset::personalizado:
        break;
    }
    return QStringLiteral("Personalizado");
}

// The frame has no parent yet; it gets one when the constructor adds the card to the page's
// layout. The builders cast its layout to QVBoxLayout without a check, so the layout type here
// must stay the same.
QFrame *themeCard(const QString &objectName) {
    auto *frame = new QFrame;
    frame->setObjectName(objectName);
    frame->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    return frame;
}

QLabel *themeHeading(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(16);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

QLabel *themeNote(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Plain text keeps QLabel from guessing the format, so markup characters in a text show as
    // they are.
    label->setTextFormat(Qt::PlainText);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
    label->setPalette(pal);
    return label;
}

// A round badge filled with the preset's colour.
QIcon themePresetBadge(QRgb color) {
    // At a pixel ratio of 2.0 the 36 pixels make an 18 by 18 icon, the icon size set on the chips.
    // The 16-wide circle starting at 1 leaves a margin of 1 on each side for its smoothed edge.
    QPixmap pixmap(36, 36);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Only red, green and blue are taken over, so the badge is opaque whatever alpha the seed has.
    painter.setBrush(QColor::fromRgb(qRed(color), qGreen(color), qBlue(color)));
    painter.drawEllipse(QRectF(1, 1, 16, 16));
    return QIcon(pixmap);
}

ThemeController &themeController() { return themeControllerProvider(); }

// Reads the account at each call and keeps nothing, so the access check in renderHome() follows a
// change of user.
std::optional<UserAccount> themeCurrentUser() { return AppScope::root().get<AuthController>().state().user; }

// A switch row: the switch with its title, then its subtitle.
QCheckBox *themeSwitchRow(QVBoxLayout *into, const QString &objectName, const QString &title, QLabel **subtitle,
                     const QString &text, QWidget *parent) {
    auto *box = new QCheckBox(title, parent);
    box->setObjectName(objectName);
    into->addWidget(box, 0, Qt::AlignLeft);
    QLabel *label = themeNote(text, parent);
    into->addWidget(label);
    // The caller passes a pointer only if it must change the text later, as the contrast row does;
    // the other rows pass null.
    if (subtitle) {
        *subtitle = label;
    }
    return box;
}

QFrame *themeSeparator(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette pal = line->palette();
    pal.setColor(QPalette::WindowText, AppColors::current().outlineVariant);
    line->setPalette(pal);
    return line;
}

}  // namespace

ThemeCustomizationSettingsScreen::ThemeCustomizationSettingsScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("themeCustomizationSettingsScreen"));
    ScreenPageFrame frame(this);

    m_titleBar = frame.addTitleBar({.title = ThemeText::kTitle,
                                    .objectName = QStringLiteral("themeTitleBar"),
                                    .backToolTip = ThemeText::kBack,
                                    .backObjectName = QStringLiteral("themeTitleBack"),
                                    .notificationBell = true});
    connect(m_titleBar, &ScreenTitleBar::backClicked, this, [this] { close(); });

    // The way back used inside the app shell, where the title bar is hidden. updateFrame() shows
    // one of the two and never both.
    m_shellTop = new QWidget(this);
    auto *shellLayout = new QHBoxLayout(m_shellTop);
    shellLayout->setContentsMargins(12, 8, 12, 0);
    auto *back = new QPushButton(QuarvIcon(QuarvGlyph::arrowBack).toQIcon(18, AppColors::current().primary), ThemeText::kBack,
                                 m_shellTop);
    back->setObjectName(QStringLiteral("themeShellBack"));
    back->setFlat(true);
    connect(back, &QPushButton::clicked, this, [this] { close(); });
    shellLayout->addWidget(back, 0, Qt::AlignLeft);
    shellLayout->addStretch(1);
    frame.addAboveBody(m_shellTop);

    frame.addScrollArea({.objectName = QStringLiteral("themeScroll")});
    QWidget *list = frame.addColumn({.spacing = 12}).widget;
    QVBoxLayout *layout = frame.contentLayout();
    layout->addWidget(buildModeCard());
    layout->addWidget(buildLookCard());
    layout->addWidget(buildHomeCard());
    layout->addWidget(buildSwitchesCard());
    m_restore = new QPushButton(QuarvIcon(QuarvGlyph::restore).toQIcon(18, AppColors::current().primary), ThemeText::kRestore,
                                list);
    m_restore->setObjectName(QStringLiteral("themeRestore"));
    m_restore->setFlat(true);
    // A slot cannot await, so the coroutine is handed to spawn; the same holds for the other
    // handlers that start one.
    connect(m_restore, &QPushButton::clicked, this, [this] { spawn(restoreDefaults()); });
    layout->addWidget(m_restore, 0, Qt::AlignRight);
    layout->addStretch(1);

    // Connected after the cards are built, because render() uses their widgets directly. With this
    // screen as context the connections end when it is destroyed.
    connect(&themeController(), &NotifierBase::changed, this, [this] { render(); });
    // Another user may have different rights to the dashboard, so a change in the sign-in state
    // must refresh the start-screen entries too.
    connect(&AppScope::root().get<AuthController>(), &NotifierBase::changed, this, [this] { render(); });
    updateFrame();
    render();
    // Comes last because it ends in renderHome(). Until the stored value arrives, the render just
    // above has the progress bar showing in place of the entries.
    spawn(loadHome());
}

// ---- blocks -------------------------------------------------------------------------

QWidget *ThemeCustomizationSettingsScreen::buildModeCard() {
    QFrame *frame = themeCard(QStringLiteral("themeModeCard"));
    auto *layout = static_cast<QVBoxLayout *>(frame->layout());
    layout->addWidget(themeHeading(ThemeText::kModeCard, frame));
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    auto *group = new QButtonGroup(frame);
    // Exclusive, so a click on the segment already chosen leaves it checked and the card never
    // shows an empty choice.
    group->setExclusive(true);
    const struct {
        ThemeMode mode;
        QString label;
        QuarvGlyph glyph;
        const char *name;
    } segments[] = {
        {ThemeMode::system, ThemeText::kModeSystem, QuarvGlyph::brightnessAuto, "themeMode_system"},
        {ThemeMode::light, ThemeText::kModeLight, QuarvGlyph::lightMode, "themeMode_light"},
        {ThemeMode::dark, ThemeText::kModeDark, QuarvGlyph::darkMode, "themeMode_dark"},
    };
    for (const auto &segment : segments) {
        auto *button = new QPushButton(QuarvIcon(segment.glyph).toQIcon(18, AppColors::current().onSurface),
                                       segment.label, frame);
        button->setObjectName(QString::fromLatin1(segment.name));
        button->setCheckable(true);
        group->addButton(button);
        row->addWidget(button, 1);
        m_modeButtons.insert(segment.mode, button);
        // The handler outlives this loop and the local array, so it captures a copy of the mode
        // and not the segment reference.
        const ThemeMode mode = segment.mode;
        connect(button, &QPushButton::clicked, this, [this, mode] {
            if (!m_rendering) {
                spawn(themeController().setThemeMode(mode));
            }
        });
    }
    layout->addLayout(row);
    return frame;
}

QWidget *ThemeCustomizationSettingsScreen::buildLookCard() {
    QFrame *frame = themeCard(QStringLiteral("themeLookCard"));
    auto *layout = static_cast<QVBoxLayout *>(frame->layout());
    layout->addWidget(themeHeading(ThemeText::kLookCard, frame));
    layout->addWidget(themeNote(ThemeText::kLookText, frame));
    // Placed in the card itself and not in m_presets, so the explanation stays readable while the
    // presets are dimmed.
    m_lookDisabled = themeNote(ThemeText::kLookDisabled, frame);
    m_lookDisabled->setObjectName(QStringLiteral("themeLookDisabled"));
    layout->addWidget(m_lookDisabled);

    m_presets = new QWidget(frame);
    m_presets->setObjectName(QStringLiteral("themePresets"));
    auto *presetsLayout = new QVBoxLayout(m_presets);
    presetsLayout->setContentsMargins(0, 0, 0, 0);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (AppThemePreset preset : allAppThemePresets()) {
        // The custom preset has no fixed colour to offer as a chip; it is reached through the
        // colour button below.
        if (preset == AppThemePreset::personalizado) {
            continue;
        }
        const QRgb seed = appThemePresetSeed(preset).value_or(ThemeSettings::kDefaultSeed);
        auto *chip = new QPushButton(themePresetBadge(seed), themePresetLabel(preset), m_presets);
        chip->setObjectName(QStringLiteral("themePreset_") + appThemePresetName(preset));
        chip->setCheckable(true);
        chip->setIconSize(QSize(18, 18));
        const QColor tint = QColor::fromRgb(qRed(seed), qGreen(seed), qBlue(seed));
        // Each arg() call replaces both places of its number. A seed of 0xFF2E7D32 gives
        // rgba(46,125,50,64) for the checked background, about a quarter opaque, and
        // rgb(46,125,50) for the border.
        chip->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid palette(mid); border-radius: 8px; "
                                           "padding: 6px 12px; } QPushButton:checked { background: "
                                           "rgba(%1,%2,%3,64); border-color: rgb(%1,%2,%3); }")
                                .arg(tint.red())
                                .arg(tint.green())
                                .arg(tint.blue()));
        chips->addWidget(chip);
        m_chips.insert(preset, chip);
        // The chips are in no exclusive group, so a click on the chosen chip unchecks it and a
        // click on another leaves two checked. The render() at the end puts the checks back in
        // line with the controller's preset, even when the setter changes nothing and no signal
        // follows.
        connect(chip, &QPushButton::clicked, this, [this, preset] {
            if (!m_rendering) {
                spawn(themeController().setPreset(preset));
            }
            render();  // the check follows the controller, not the click
        });
    }
    chips->addStretch(1);
    presetsLayout->addLayout(chips);
    m_customActive = new QLabel(ThemeText::kCustomActive, m_presets);
    m_customActive->setObjectName(QStringLiteral("themeCustomActive"));
    presetsLayout->addWidget(m_customActive);
    m_customButton = new QPushButton(QuarvIcon(QuarvGlyph::palette).toQIcon(18, AppColors::current().primary),
                                     ThemeText::kChooseCustom, m_presets);
    m_customButton->setObjectName(QStringLiteral("themeChooseCustom"));
    connect(m_customButton, &QPushButton::clicked, this, [this] { spawn(chooseCustomColor()); });
    presetsLayout->addWidget(m_customButton, 0, Qt::AlignLeft);
    layout->addWidget(m_presets);
    return frame;
}

QWidget *ThemeCustomizationSettingsScreen::buildHomeCard() {
    QFrame *frame = themeCard(QStringLiteral("themeHomeCard"));
    auto *layout = static_cast<QVBoxLayout *>(frame->layout());
    layout->addWidget(themeHeading(ThemeText::kHomeCard, frame));
    layout->addWidget(themeNote(ThemeText::kHomeText, frame));
    m_homeProgress = new QProgressBar(frame);
    m_homeProgress->setObjectName(QStringLiteral("themeHomeProgress"));
    // An equal minimum and maximum of 0 makes the bar a busy indicator without a percentage.
    m_homeProgress->setRange(0, 0);
    m_homeProgress->setTextVisible(false);
    m_homeProgress->setMaximumHeight(4);
    layout->addWidget(m_homeProgress);
    // One parent for all entries, so renderHome() can hide them together during loading and can
    // ask for each entry's own visibility relative to it.
    m_homeList = new QWidget(frame);
    auto *entries = new QVBoxLayout(m_homeList);
    entries->setContentsMargins(0, 0, 0, 0);
    entries->setSpacing(2);
    for (AppHomeScreen screen : {AppHomeScreen::dashboard, AppHomeScreen::operacoes, AppHomeScreen::pedidos,
                                 AppHomeScreen::balanceiro, AppHomeScreen::financeiro}) {
        auto *entry = new QRadioButton(appHomeScreenLabel(screen), m_homeList);
        entry->setObjectName(QStringLiteral("themeHome_") + appHomeScreenName(screen));
        // Each entry is checked by the screen's choice alone.
        entry->setAutoExclusive(false);
        entries->addWidget(entry, 0, Qt::AlignLeft);
        m_homeEntries.insert(screen, entry);
        connect(entry, &QRadioButton::clicked, this, [this, screen] {
            if (!m_rendering) {
                // With auto-exclusion off, a click on the chosen entry unchecks it. setHome() then
                // stores the same screen again and its renderHome() restores the check.
                spawn(setHome(screen));
            }
        });
    }
    layout->addWidget(m_homeList);
    return frame;
}

QWidget *ThemeCustomizationSettingsScreen::buildSwitchesCard() {
    QFrame *frame = themeCard(QStringLiteral("themeSwitchesCard"));
    auto *layout = static_cast<QVBoxLayout *>(frame->layout());
    m_monochrome = themeSwitchRow(layout, QStringLiteral("themeMonochrome"), ThemeText::kMonochrome, nullptr, ThemeText::kMonochromeText,
                             frame);
    layout->addWidget(themeSeparator(frame));
    // The label is kept because render() swaps its text when the switch becomes unavailable.
    m_contrast = themeSwitchRow(layout, QStringLiteral("themeContrast"), ThemeText::kContrast, &m_contrastText, ThemeText::kContrastText,
                           frame);
    layout->addWidget(themeSeparator(frame));
    m_motion = themeSwitchRow(layout, QStringLiteral("themeMotion"), ThemeText::kMotion, nullptr, ThemeText::kMotionText, frame);
    // toggled, unlike clicked, is also emitted when setChecked() changes the state in code.
    // Without the m_rendering test, render() would send the values it has just read back to the
    // controller as new requests.
    connect(m_monochrome, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_rendering) {
            spawn(themeController().setMonochromeVisual(on));
        }
    });
    connect(m_contrast, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_rendering) {
            spawn(themeController().setHighContrast(on));
        }
    });
    connect(m_motion, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_rendering) {
            spawn(themeController().setReducedMotion(on));
        }
    });
    return frame;
}

// ---- state ---------------------------------------------------------------------------

void ThemeCustomizationSettingsScreen::render() {
    m_rendering = true;
    const ThemeSettings &settings = themeController().state();
    for (auto it = m_modeButtons.cbegin(); it != m_modeButtons.cend(); ++it) {
        // In an exclusive group Qt ignores unchecking the checked button. Going from light to
        // dark, setting light to false does nothing, and setting dark to true then clears light,
        // so the order of the map does not matter.
        it.value()->setChecked(it.key() == settings.themeMode);
    }
    const bool mono = settings.monochromeVisual;
    for (auto it = m_chips.cbegin(); it != m_chips.cend(); ++it) {
        it.value()->setChecked(it.key() == settings.preset);
    }
    m_customActive->setVisible(settings.preset == AppThemePreset::personalizado);
    m_lookDisabled->setVisible(mono);
    m_presets->setEnabled(!mono);
    m_customButton->setEnabled(!mono);
    if (mono) {
        // The widget takes ownership of the effect and deletes the one it had, so a new effect at
        // each render does not pile up. Passing null below removes it the same way.
        auto *dim = new QGraphicsOpacityEffect(m_presets);
        dim->setOpacity(0.45);
        m_presets->setGraphicsEffect(dim);
    } else {
        m_presets->setGraphicsEffect(nullptr);
    }
    m_monochrome->setChecked(mono);
    m_contrast->setChecked(settings.highContrast);
    // Only the availability depends on the black-and-white look; the check still shows the stored
    // contrast setting, so the choice is visible while it cannot be changed.
    m_contrast->setEnabled(!mono);
    m_contrastText->setText(mono ? ThemeText::kContrastUnavailable : ThemeText::kContrastText);
    m_motion->setChecked(settings.reducedMotion);
    m_rendering = false;
    // Called after the flag is lowered because renderHome() raises and clears the same flag
    // itself. Called earlier, it would clear the flag while render() was still writing to the
    // switches.
    renderHome();
}

void ThemeCustomizationSettingsScreen::renderHome() {
    m_rendering = true;
    m_homeProgress->setVisible(!m_homeLoaded);
    m_homeList->setVisible(m_homeLoaded);
    const bool dashboard = accessControlProvider().canAccessDashboard(themeCurrentUser());
    for (auto it = m_homeEntries.cbegin(); it != m_homeEntries.cend(); ++it) {
        // Visibility must be set before the check, which reads it. isVisibleTo() tells whether the
        // entry would show if m_homeList did, so it also works while the list or the whole screen
        // is still hidden, where isVisible() would be false. With dashboard stored and no access,
        // that entry is hidden and unchecked, no other entry matches, and m_home keeps its value.
        it.value()->setVisible(it.key() != AppHomeScreen::dashboard || dashboard);
        // A stored dashboard the user may not open leaves no entry selected.
        it.value()->setChecked(it.key() == m_home && it.value()->isVisibleTo(m_homeList));
    }
    m_rendering = false;
}

QCoro::Task<> ThemeCustomizationSettingsScreen::loadHome() {
    auto ensuring = HomeScreenPreferences::ensureLoaded();
    const bool ensured = co_await guarded(this, std::move(ensuring));
    // Leaving here or after the load below changes no member: the progress bar stays, m_homeLoaded
    // remains false and homeLoaded is not emitted.
    if (!ensured) {
        co_return;
    }
    auto loading = HomeScreenPreferences::load();
    const std::optional<AppHomeScreen> stored = co_await guarded(this, std::move(loading));
    if (!stored) {
        co_return;
    }
    // The value and the flag are set before renderHome() reads them, and the signal comes last, so
    // a listener finds the entries already up to date.
    m_home = *stored;
    m_homeLoaded = true;
    renderHome();
    Q_EMIT homeLoaded();
}

QCoro::Task<> ThemeCustomizationSettingsScreen::setHome(AppHomeScreen screen) {
    // Shown before it is saved, so the entry reacts at once without waiting for the store. No
    // member is used after the co_await, so the rest does not depend on the screen still being
    // there.
    m_home = screen;
    renderHome();
    co_await HomeScreenPreferences::save(screen);
}

QCoro::Task<> ThemeCustomizationSettingsScreen::chooseCustomColor() {
    auto asking = showThemeCustomColorDialog(this, themeController().state().seedColor);
    // Two layers of optional: the outer one is empty when the guarded wait gave no result, the
    // inner one when the dialog closed without a colour. Both must hold a value before the double
    // dereference below.
    const std::optional<std::optional<QRgb>> chosen = co_await guarded(this, std::move(asking));
    if (!chosen || !*chosen) {
        co_return;
    }
    co_await themeController().setSeedColor(**chosen);
}

QCoro::Task<> ThemeCustomizationSettingsScreen::restoreDefaults() {
    auto restoring = themeController().restoreDefaults();
    const bool restored = co_await guarded(this, std::move(restoring));
    if (!restored) {
        co_return;
    }
    // Reached only when restoring the look succeeded. The start screen is kept apart from the
    // theme settings, so it is reset here, to the same value m_home starts with, and saved by
    // setHome().
    co_await setHome(AppHomeScreen::operacoes);
}

// ---- frame ---------------------------------------------------------------------------

void ThemeCustomizationSettingsScreen::updateFrame() {
    const bool inShell = isInsideAppShell(this);
    m_titleBar->setVisible(!inShell);
    m_shellTop->setVisible(inShell);
    const Router *router = Router::of(this);
    // Checks the same two ways out that close() tries, so the title bar's back button appears only
    // when one of them exists.
    const bool canGoBack = FullPageRoute::enclosing(this) != nullptr || (router && router->canPop());
    if (QWidget *back = m_titleBar->backButton()) {
        back->setVisible(canGoBack);
    }
}

void ThemeCustomizationSettingsScreen::showEvent(QShowEvent *event) {
    // The constructor may run before the widget has its final place in the window, so the shell
    // and the way back are looked up again each time it is shown.
    updateFrame();
    QWidget::showEvent(event);
}

// Hides QWidget::close(), which is not virtual: inside this class the name means navigating back,
// while a call through a QWidget pointer still closes the widget. An enclosing full-page route is
// tried first, then the router; with neither, nothing happens.
void ThemeCustomizationSettingsScreen::close() {
    if (FullPageRoute::pop(this)) {
        return;
    }
    if (Router *router = Router::of(this); router && router->canPop()) {
        router->pop();
    }
}

}  // namespace qv
