/*
 * Paints the green page background and builds the labels, buttons and field style that the portal
 * pages are put together from. buildPortalColumn sets up a scrolled, centred column with its
 * headings and returns an inner layout for the page's own fields; addPortalFormFooter can then
 * close such a form with its messages and buttons. Messages start hidden and are switched through
 * setPortalMessage, and the main button shows its waiting state through setBusy. The widgets
 * belong to their Qt parents, so the returned pointers own nothing.
 */
#include "presentation/widgets/auth_visuals.h"

#include "presentation/widgets/paint/quarv_progress_ring.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qv {

QLabel *makeBrandTitle(QWidget *parent, int pixelSize) {
    auto *title = new QLabel(parent);
    title->setObjectName(u"brandTitle"_s);
    // Rich text lets one label carry two colours.
    title->setTextFormat(Qt::RichText);
    title->setAlignment(Qt::AlignCenter);
    title->setText(u"<span style=\"color:%1\">Quarv</span><span style=\"color:#FFFFFF\">ex_</span>"_s.arg(
        authpalette::kBrightGreen.name()));
    // Gives assistive tools the plain name instead of the markup.
    title->setAccessibleName(u"Quarvex_"_s);
    QFont font = title->font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::ExtraBold);
    title->setFont(font);
    return title;
}

// ---- AuthPageBackground -------------------------------------------------------

AuthPageBackground::AuthPageBackground(QWidget *parent) : QWidget(parent) {
    // Tells Qt not to clear the area before painting. That holds because paintEvent fills the
    // whole rectangle; a partial fill would leave old pixels visible.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

void AuthPageBackground::paintEvent(QPaintEvent *) {
    QPainter p(this);
    QLinearGradient base(rect().topLeft(), rect().bottomRight());
    base.setColorAt(0.0, authpalette::kDarkGreen);
    base.setColorAt(0.48, authpalette::kMidGreen);
    base.setColorAt(1.0, authpalette::kLightGreen);
    p.fillRect(rect(), base);

    // The second layer runs along the other diagonal, from 10% opacity at the top right to fully
    // transparent at the bottom left, so the base gradient shows through it. It must be painted
    // after the base, which would otherwise cover it.
    QLinearGradient glow(rect().topRight(), rect().bottomLeft());
    QColor from = authpalette::kButtonGreen;
    from.setAlphaF(0.10);
    QColor to = authpalette::kBrightGreen;
    to.setAlphaF(0.0);
    glow.setColorAt(0.0, from);
    glow.setColorAt(1.0, to);
    p.fillRect(rect(), glow);
}

// ---- AuthPrimaryButton --------------------------------------------------------

AuthPrimaryButton::AuthPrimaryButton(const QString &label, QWidget *parent) : QPushButton(label, parent), m_label(label) {
    setMinimumHeight(48);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(QFont::Bold);
    setFont(f);
    // darker(140) divides the colour's HSV value by 1.4, so a value of 210 becomes 150 on the
    // disabled button.
    setStyleSheet(u"QPushButton { background: %1; color: #000000; border: none; border-radius: 12px; padding: 10px 16px; }"
                  u"QPushButton:disabled { background: %2; color: rgba(0,0,0,0.55); }"_s.arg(
                      authpalette::kButtonGreen.name(), authpalette::kButtonGreen.darker(140).name()));
    // The ring is a plain child outside any layout, which is why setBusy and resizeEvent both
    // place it by hand.
    m_ring = new QuarvProgressRing(20, QColor(Qt::black), this);
    m_ring->hide();
}

// Going back from busy restores the label given to the constructor and enables the button,
// whatever text or enabled state was set from outside in the meantime. While busy, the disabled
// button takes no second click.
void AuthPrimaryButton::setBusy(bool busy) {
    m_busy = busy;
    setEnabled(!busy);
    setText(busy ? QString() : m_label);
    m_ring->setVisible(busy);
    // Centres the ring: in a button 300 wide, a ring 20 wide lands at x = 140.
    m_ring->move((width() - m_ring->width()) / 2, (height() - m_ring->height()) / 2);
}

void AuthPrimaryButton::resizeEvent(QResizeEvent *event) {
    QPushButton::resizeEvent(event);
    // Needed because setBusy may have placed the ring before the layout gave the button its final
    // size.
    m_ring->move((width() - m_ring->width()) / 2, (height() - m_ring->height()) / 2);
}

QPushButton *makeAuthTextButton(const QString &label, QWidget *parent) {
    auto *button = new QPushButton(label, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(u"QPushButton { background: transparent; color: %1; border: none; padding: 8px 12px; font-weight: 600; }"
                          u"QPushButton:disabled { color: rgba(255,255,255,0.35); }"_s.arg(authpalette::kBrightGreen.name()));
    return button;
}

// %2 stands in two places, the selection and the focus border, and the one arg call fills both.
// The rules name QLineEdit, so the sheet can be set on a field or on a widget that contains
// fields.
QString authFieldStyleSheet() {
    return u"QLineEdit { background: %1; color: #FFFFFF; border: 1px solid rgba(184,217,200,0.35); border-radius: 12px;"
           u" padding: 12px 12px; font-size: 15px; selection-background-color: %2; }"
           u"QLineEdit:focus { border: 2px solid %2; }"_s.arg(authpalette::kMidGreen.name(), authpalette::kBrightGreen.name());
}

// The page must not have a layout yet, since this installs one on it. Rows added to the returned
// layout appear below the lead text, above the closing stretch.
QVBoxLayout *buildPortalColumn(AuthPageBackground *page, const QString &title, const QString &lead) {
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the holder grow to the visible area, so the background fills it and the stretches have
    // room to centre the column.
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);

    // The scrolled content draws the page's background itself, so it moves
    // with the column and nothing under the scroll area shows through.
    auto *holder = new AuthPageBackground();
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(24, 24, 24, 24);
    // The side stretches weigh 1 each against the column's 100, so a narrow page goes almost
    // entirely to the column. On a wide one it stops at 440: a holder 1000 wide has 952 inside its
    // margins, which leaves 256 on each side.
    row->addStretch(1);
    auto *column = new QWidget(holder);
    column->setMaximumWidth(440);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(column, 100);
    row->addStretch(1);
    // The scroll area takes ownership of the holder, which was created without a parent. Its
    // layout is already in place, as setWidget requires for the content to show.
    scroll->setWidget(holder);

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Together with the stretch at the end this centres the column vertically; when the content is
    // taller than the view, both shrink to nothing and the page scrolls.
    layout->addStretch(1);
    layout->addWidget(makeBrandTitle(column, 40));
    layout->addSpacing(12);
    auto *titleLabel = new QLabel(title, column);
    titleLabel->setObjectName(u"portalTitle"_s);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setStyleSheet(u"color: #FFFFFF; font-size: 22px; font-weight: 700;"_s);
    layout->addWidget(titleLabel);
    auto *leadLabel = new QLabel(lead, column);
    leadLabel->setObjectName(u"portalLead"_s);
    leadLabel->setAlignment(Qt::AlignCenter);
    // Without wrapping, a long lead would force the column to the width of its single line.
    leadLabel->setWordWrap(true);
    leadLabel->setStyleSheet(u"color: %1; font-size: 14px;"_s.arg(authpalette::kPaleGreen.name()));
    layout->addWidget(leadLabel);
    layout->addSpacing(12);

    auto *content = new QVBoxLayout();
    content->setSpacing(8);
    layout->addLayout(content);
    layout->addStretch(1);
    return content;
}

QLabel *makePortalMessage(QWidget *parent, bool success) {
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);  // the portal's own texts are shown as written
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(u"color: %1; font-weight: 600;"_s.arg(
        (success ? authpalette::kBrightGreen : authpalette::kErrorRed).name()));
    // A hidden label takes no room in the layout, so an unused message leaves no gap.
    label->hide();
    return label;
}

// No text and an empty text both hide the label, and the old text is cleared as well, so an
// earlier message cannot come back.
void setPortalMessage(QLabel *label, const std::optional<QString> &text) {
    label->setText(text.value_or(QString()));
    label->setVisible(text.has_value() && !text->isEmpty());
}

// Object names are joined from the prefix: "reset" with the primary name "Button" gives
// "resetButton", "resetErrorText" and "resetSuccessText". The two messages are independent, so
// showing one does not hide the other.
PortalFormFooter addPortalFormFooter(QVBoxLayout *layout, QWidget *parent, const QString &prefix,
                                     const QString &primaryLabel, const QString &primaryName,
                                     const QString &backLabel, const QString &backName) {
    PortalFormFooter footer;
    footer.errorLabel = makePortalMessage(parent, false);
    footer.errorLabel->setObjectName(prefix + u"ErrorText"_s);
    layout->addWidget(footer.errorLabel);
    footer.successLabel = makePortalMessage(parent, true);
    footer.successLabel->setObjectName(prefix + u"SuccessText"_s);
    layout->addWidget(footer.successLabel);
    layout->addSpacing(6);
    footer.primaryButton = new AuthPrimaryButton(primaryLabel, parent);
    footer.primaryButton->setObjectName(prefix + primaryName);
    layout->addWidget(footer.primaryButton);
    footer.backButton = makeAuthTextButton(backLabel, parent);
    footer.backButton->setObjectName(prefix + backName);
    // Keeps the back button at its own width in the middle, while the primary button fills the
    // column.
    layout->addWidget(footer.backButton, 0, Qt::AlignHCenter);
    return footer;
}

}  // namespace qv
