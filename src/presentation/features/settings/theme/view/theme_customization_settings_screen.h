#pragma once

#include "core_ui/theme/theme_settings.h"
#include "utils/preferences/home_screen_preferences.h"

#include <QList>
#include <QMap>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace qv {

class ScreenTitleBar;

// "Temas e animações": the look of the application on this computer (display
// mode, colour preset or a custom colour, black-and-white look, contrast,
// motion) and the screen it opens after login. The screen keeps no copy of the
// look: it shows the theme controller's settings and calls its setters, each
// of which changes the whole application at once and stores the record; the
// start screen goes through the start-screen preferences. No save button.
class ThemeCustomizationSettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ThemeCustomizationSettingsScreen(QWidget *parent = nullptr);

    // The start screen shown as chosen, and whether the stored one was read.
    AppHomeScreen home() const { return m_home; }
    bool isHomeLoaded() const { return m_homeLoaded; }

    QAbstractButton *modeButton(ThemeMode mode) const { return m_modeButtons.value(mode); }
    QPushButton *presetChip(AppThemePreset preset) const { return m_chips.value(preset); }
    QPushButton *customColorButton() const { return m_customButton; }
    QRadioButton *homeEntry(AppHomeScreen screen) const { return m_homeEntries.value(screen); }
    QCheckBox *monochromeSwitch() const { return m_monochrome; }
    QCheckBox *contrastSwitch() const { return m_contrast; }
    QCheckBox *motionSwitch() const { return m_motion; }
    QPushButton *restoreButton() const { return m_restore; }

    QCoro::Task<> setHome(AppHomeScreen screen);
    // The colour dialog with the current seed; a colour it gives becomes the seed.
    QCoro::Task<> chooseCustomColor();
    QCoro::Task<> restoreDefaults();

Q_SIGNALS:
    // After the stored start screen has been read (tests wait on it).
    void homeLoaded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildModeCard();
    QWidget *buildLookCard();
    QWidget *buildHomeCard();
    QWidget *buildSwitchesCard();
    QCoro::Task<> loadHome();
    void render();
    void renderHome();
    void updateFrame();
    void close();

    AppHomeScreen m_home = AppHomeScreen::operacoes;
    bool m_homeLoaded = false;
    bool m_rendering = false;

    QWidget *m_shellTop = nullptr;
    ScreenTitleBar *m_titleBar = nullptr;
    QMap<ThemeMode, QAbstractButton *> m_modeButtons;
    QMap<AppThemePreset, QPushButton *> m_chips;
    QWidget *m_presets = nullptr;
    QLabel *m_lookDisabled = nullptr;
    QLabel *m_customActive = nullptr;
    QPushButton *m_customButton = nullptr;
    QProgressBar *m_homeProgress = nullptr;
    QWidget *m_homeList = nullptr;
    QMap<AppHomeScreen, QRadioButton *> m_homeEntries;
    QCheckBox *m_monochrome = nullptr;
    QCheckBox *m_contrast = nullptr;
    QLabel *m_contrastText = nullptr;
    QCheckBox *m_motion = nullptr;
    QPushButton *m_restore = nullptr;
};

}  // namespace qv
