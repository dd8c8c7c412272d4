/*
 * Builds the common pieces of the settings cards: the card frame, its headings and notes, and
 * switch or radio rows. A caller first creates a card, receives its layout through body, and then
 * passes that layout to the row functions, which append in call order. Colours are read from the
 * current theme when a widget is built.
 */
#include "presentation/features/settings/cupom/widgets/coupon_settings_rows.h"

#include "core_ui/theme/app_colors.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

QLabel *couponRowSubtitle(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // The left margin of 26 pixels indents the subtitle under the control's title. Plain text
    // format above keeps characters such as < from being read as markup.
    label->setContentsMargins(26, 0, 0, 4);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
    label->setPalette(pal);
    return label;
}

}  // namespace

// The body pointer is written unconditionally and must not be null. The card is only given a
// parent here; adding it to a layout is left to the caller.
QWidget *couponSettingsCard(const QString &heading, QWidget *parent, QVBoxLayout **body) {
    auto *card = new QFrame(parent);
    card->setObjectName(u"couponSettingsCard"_s);
    card->setAttribute(Qt::WA_StyledBackground);
    // The id selector limits the background and rounding to the card itself; a bare declaration
    // would also apply to the widgets inside it.
    card->setStyleSheet(u"#couponSettingsCard { background: %1; border-radius: 12px; }"_s.arg(
        AppColors::current().surfaceContainerHighest.name(QColor::HexArgb)));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    if (!heading.isEmpty()) {
        auto *title = new QLabel(heading, card);
        title->setTextFormat(Qt::PlainText);
        QFont font = title->font();
        font.setPixelSize(15);
        font.setWeight(QFont::DemiBold);
        title->setFont(font);
        layout->addWidget(title);
    }
    *body = layout;
    return card;
}

QLabel *couponSettingsSubheading(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

QLabel *couponSettingsNote(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

namespace {

// The row's own widget: the control over its subtitle, hidden as one.
QWidget *couponRowContainer(QVBoxLayout *into, QWidget *control, const QString &subtitle, QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    control->setParent(row);
    layout->addWidget(control);
    if (!subtitle.isEmpty()) {
        layout->addWidget(couponRowSubtitle(subtitle, row));
    }
    into->addWidget(row);
    return row;
}

}  // namespace

// Returns the box, not the row around it. To hide the title and subtitle together, hide the box's
// parent widget.
QCheckBox *addCouponSwitchRow(QVBoxLayout *into, const QString &title, const QString &subtitle, QWidget *parent) {
    auto *box = new QCheckBox(title);
    couponRowContainer(into, box, subtitle, parent);
    return box;
}

// Every radio button sits in a row widget of its own, and Qt's automatic exclusivity works only
// among siblings, so the caller has to group the buttons, for example with a QButtonGroup.
QRadioButton *addCouponRadioRow(QVBoxLayout *into, const QString &title, const QString &subtitle, QWidget *parent) {
    auto *radio = new QRadioButton(title);
    couponRowContainer(into, radio, subtitle, parent);
    return radio;
}

}  // namespace qv
