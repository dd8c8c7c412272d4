/*
 * Stacks action buttons above a main button and shows or hides them according to m_open. The
 * constructor creates all the buttons once; opening and closing only changes visibility, the main
 * button's label and icon, and the widget's size, all in refresh(). A press on an enabled action
 * goes through press(), which closes the menu before it runs the action's callback.
 */
#include "presentation/widgets/mobile_fan_fab_menu.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"

#include <QBoxLayout>
#include <QGraphicsDropShadowEffect>

namespace qv {
namespace {

// An extended floating button: icon and label on a rounded, raised pill.
class ExtendedFab : public QuarvStyledButton {
public:
    ExtendedFab(const QString &identifier, QWidget *parent) : QuarvStyledButton(parent) {
        setObjectName(identifier);
        const AppColors &colors = AppColors::current();
        QuarvButtonStyle style;
        style.background = colors.primaryContainer;
        style.foreground = colors.onPrimaryContainer;
        style.disabledBackground = withOpacity(colors.onSurface, 0.12);
        style.disabledForeground = withOpacity(colors.onSurface, 0.38);
        style.padding = QMargins(16, 10, 20, 10);
        style.minimumHeight = 56;
        style.radius = 16;
        style.bold = true;
        setButtonStyle(style);
        auto *shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(8);
        shadow->setOffset(0, 3);
        shadow->setColor(QColor(0, 0, 0, 70));
        setGraphicsEffect(shadow);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    // A little slack: the label's measured width is rounded down.
    QSize sizeHint() const override { return QuarvStyledButton::sizeHint() + QSize(4, 0); }

    // Sets content and action together and then resizes, since the size policy is fixed and a new
    // label changes the width needed.
    void present(const QString &label, const QuarvIcon &icon, std::function<void()> action) {
        setText(label);
        setLeadingIcon(icon);
        setPressedAction(std::move(action));
        adjustSize();
    }
};

}  // namespace

MobileFanFabMenu::MobileFanFabMenu(Config config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
    m_layout->setSizeConstraint(QLayout::SetMinimumSize);
    // Shown top to bottom in reverse list order, so the first sits just above the main button.
    for (int i = static_cast<int>(m_config.actions.size()) - 1; i >= 0; --i) {
        const MobileFanFabAction &action = m_config.actions.at(i);
        auto *button = new ExtendedFab(m_config.tag + QLatin1Char('_') + action.label, this);
        std::function<void()> press;
        if (action.enabled) {
            // Captures the index rather than the action, so press() looks the callback up in
            // m_config at the time of the click.
            press = [this, i] { this->press(i); };
        }
        button->present(action.label, action.icon, press);
        m_layout->addWidget(button, 0, Qt::AlignRight);
        // The loop runs backwards, so prepending restores the list order: with three actions the
        // layout gets 2, 1, 0 and m_actions ends as 0, 1, 2.
        m_actions.prepend(button);
    }
    auto *main = new ExtendedFab(m_config.tag + QStringLiteral("_main"), this);
    m_main = main;
    m_layout->addWidget(main, 0, Qt::AlignRight);
    // Must come after m_main is set, because refresh() dereferences it. It also hides the actions
    // for the closed start.
    refresh();
}

// Setting the present state again emits nothing. On a change the buttons are updated first, so
// openChanged listeners find them in the new state.
void MobileFanFabMenu::setOpen(bool open) {
    if (m_open == open) {
        return;
    }
    m_open = open;
    refresh();
    Q_EMIT openChanged(m_open);
}

QList<QAbstractButton *> MobileFanFabMenu::shownActionButtons() const {
    QList<QAbstractButton *> out;
    if (!m_open) {
        return out;
    }
    // m_actions is in list order while the screen shows the reverse, hence the backward walk.
    for (auto it = m_actions.crbegin(); it != m_actions.crend(); ++it) {
        out.append(*it);
    }
    return out;
}

void MobileFanFabMenu::press(int index) {
    if (index < 0 || index >= m_config.actions.size()) {
        return;
    }
    // Copied out before the menu closes, because setOpen emits openChanged and listeners run
    // before the callback does. The call then no longer depends on m_config.
    const auto callback = m_config.actions.at(index).onPressed;
    setOpen(false);
    if (callback) {
        callback();
    }
}

void MobileFanFabMenu::refresh() {
    for (QAbstractButton *button : m_actions) {
        button->setVisible(m_open);
    }
    // The cast holds because m_main is assigned only in the constructor, from an ExtendedFab.
    static_cast<ExtendedFab *>(m_main)->present(m_open ? m_config.closeLabel : m_config.openLabel,
                                             QuarvIcon(m_open ? QuarvGlyph::close : QuarvGlyph::menu),
                                             [this] { toggle(); });
    m_main->setVisible(true);
    // Hidden buttons take no room in the layout, so the widget shrinks to the main button when
    // closed and grows again when opened.
    adjustSize();
}

}  // namespace qv
