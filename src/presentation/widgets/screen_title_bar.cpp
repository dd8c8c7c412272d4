/*
 * Builds a screen's coloured title bar as one row: optional back button, title, trailing widgets,
 * optional notification bell. The constructor fixes that order and remembers where trailing
 * widgets go, so later additions land between title and bell. A press on the back button only
 * emits backClicked; popPageOrCloseOnBack() ties that signal to leaving a page.
 */
#include "presentation/widgets/screen_title_bar.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/widgets/notifications/notification_bell.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

namespace qv {

// Walks up from the parent, so the widget itself does not count, and null gives false. The match
// is by meta-object class name, namespace included, and accepts subclasses.
bool isInsideAppShell(const QWidget *widget) {
    for (const QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (w->inherits("qv::AppShell")) {
            return true;
        }
    }
    return false;
}

namespace {
constexpr int kTitlePixelSize = 20;
constexpr int kBackIconSize = 22;
}  // namespace

ScreenTitleBar::ScreenTitleBar(Options options, QWidget *parent) : QWidget(parent) {
    const AppColors &colors = AppColors::current();
    if (!options.objectName.isEmpty()) {
        setObjectName(options.objectName);
    }
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.primary);
    palette.setColor(QPalette::WindowText, colors.onPrimary);
    palette.setColor(QPalette::ButtonText, colors.onPrimary);
    setPalette(palette);

    m_layout = new QHBoxLayout(this);
    // The tooltip decides whether there is a back button: an empty one means none, and the left
    // margin grows from 8 to 16.
    const bool withBack = !options.backToolTip.isEmpty();
    m_layout->setContentsMargins(withBack ? 8 : 16, 10, 12, 10);
    if (withBack) {
        m_back = new QToolButton(this);
        if (!options.backObjectName.isEmpty()) {
            m_back->setObjectName(options.backObjectName);
        }
        m_back->setToolTip(options.backToolTip);
        // The button shows only an icon, so its tooltip also serves as the name for screen
        // readers.
        m_back->setAccessibleName(options.backToolTip);
        m_back->setAutoRaise(true);
        m_back->setIcon(QuarvIcon(QuarvGlyph::arrowBack).toQIcon(kBackIconSize, colors.onPrimary));
        connect(m_back, &QToolButton::clicked, this, &ScreenTitleBar::backClicked);
        m_layout->addWidget(m_back);
    }
    m_title = new QLabel(options.title, this);
    // Keeps markup characters in a title literal instead of letting the label detect rich text.
    m_title->setTextFormat(Qt::PlainText);
    QFont font = m_title->font();
    font.setPixelSize(kTitlePixelSize);
    m_title->setFont(font);
    m_title->setPalette(palette);
    m_layout->addWidget(m_title, 1);
    // Taken before the bell is added: 2 with a back button, 1 without. Two trailing widgets then
    // go to 2 and 3, and the bell stays last.
    m_trailingIndex = m_layout->count();
    if (options.notificationBell) {
        m_layout->addWidget(new NotificationBell(this));
    }
}

// The bar takes ownership, and widgets keep the order of the calls.
void ScreenTitleBar::addTrailing(QWidget *widget) {
    widget->setParent(this);
    m_layout->insertWidget(m_trailingIndex++, widget);
}

QToolButton *ScreenTitleBar::addTrailingAction(const QIcon &icon, const QString &toolTip, const QString &objectName) {
    auto *button = new QToolButton;
    button->setObjectName(objectName);
    button->setIcon(icon);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setAutoRaise(true);
    addTrailing(button);
    return button;
}

void ScreenTitleBar::popPageOrCloseOnBack(QWidget *page) {
    // The page is the connection's context, so the handler goes away with it. Closing is the
    // fallback when pop() returns false. Call this once per bar, since each call adds another
    // handler.
    connect(this, &ScreenTitleBar::backClicked, page, [page] {
        if (!FullPageRoute::pop(page)) {
            page->close();
        }
    });
}

void ScreenTitleBar::setTitle(const QString &title) { m_title->setText(title); }

}  // namespace qv
