#pragma once

#include <QString>

class QCheckBox;
class QLabel;
class QRadioButton;
class QVBoxLayout;
class QWidget;

namespace qv {

// The building blocks of the receipt settings' cards.

// A card with a heading (none when empty); its body layout is returned in body.
QWidget *couponSettingsCard(const QString &heading, QWidget *parent, QVBoxLayout **body);
// A sub-heading inside a card.
QLabel *couponSettingsSubheading(const QString &text, QWidget *parent);
// A small explanatory text.
QLabel *couponSettingsNote(const QString &text, QWidget *parent);
// A switch with its title and, under it, the subtitle (none when empty),
// added to the layout in a row of its own (the switch's parent widget, which
// hides both); the switch is returned.
QCheckBox *addCouponSwitchRow(QVBoxLayout *into, const QString &title, const QString &subtitle, QWidget *parent);
// A choice with its title and a line under it.
QRadioButton *addCouponRadioRow(QVBoxLayout *into, const QString &title, const QString &subtitle, QWidget *parent);

}  // namespace qv
