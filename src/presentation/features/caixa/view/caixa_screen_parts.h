#pragma once

// What the cash screen's files share: its texts, the payment methods in the
// order the cards show them, a line, a card, a method card and the period
// buttons.
#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/readable_color.h"
#include "presentation/features/caixa/state/caixa_screen_rules.h"
#include "presentation/widgets/elided_label.h"

#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QVBoxLayout>

namespace qv::caixa_screen_parts {

using namespace Qt::Literals::StringLiterals;

using ScreenTexts = CaixaScreenTexts;

inline QLabel *screenLine(QWidget *parent, const QString &objectName, bool heading = false, bool oneLine = false) {
    // The band's lines keep one line each, cut with an ellipsis, so that the
    // band keeps its height whatever the figures; the heading (the desk's
    // status) is short and always whole, its width the band's least.
    QLabel *label = oneLine && !heading ? new ElidedLabel({}, parent) : new QLabel(parent);
    label->setObjectName(objectName);
    label->setWordWrap(!oneLine);
    if (heading) {
        label->setStyleSheet(u"font-size: 16px; font-weight: 700;"_s);
    }
    return label;
}

inline QFrame *screenCard(QWidget *parent, const QString &objectName, const QString &tone = u"#CBD5E1"_s) {
    auto *card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setStyleSheet(u"QFrame#%1 { border: 1px solid %2; border-radius: 14px; }"_s.arg(objectName, tone));
    return card;
}

inline QString methodTone(const QString &key) {
    if (key == u"cartao"_s) {
        return u"#4F46E5"_s;
    }
    if (key == u"dinheiro"_s) {
        return u"#16A34A"_s;
    }
    if (key == u"pix"_s) {
        return u"#0D9488"_s;
    }
    if (key == u"transferencia"_s) {
        return u"#EA580C"_s;
    }
    return u"#607D8B"_s;
}

inline const QList<QString> kMethodKeys{u"cartao"_s, u"dinheiro"_s, u"pix"_s, u"transferencia"_s};

// A method card: its label, entries, exits and balance lines, appended to lines.
inline QFrame *methodCard(QWidget *parent, const QString &namePrefix, const QString &key, QList<QLabel *> &lines,
                          bool oneLine = false) {
    const QString tone = methodTone(key);
    QFrame *card = screenCard(parent, namePrefix + u"MethodCard_"_s + key, tone);
    auto *column = new QVBoxLayout(card);
    QLabel *label = screenLine(card, namePrefix + u"MethodLabel_"_s + key, false, oneLine);
    // The card keeps the method's tone for its border; the name takes it darkened until it reads.
    label->setStyleSheet(
        u"font-weight: 700; color: %1;"_s.arg(readableTextColor(QColor(tone), AppColors::current().surface).name()));
    column->addWidget(label);
    QLabel *entries = screenLine(card, namePrefix + u"MethodEntries_"_s + key, false, oneLine);
    QLabel *exits = screenLine(card, namePrefix + u"MethodExits_"_s + key, false, oneLine);
    QLabel *balance = screenLine(card, namePrefix + u"MethodBalance_"_s + key, false, oneLine);
    balance->setStyleSheet(u"font-weight: 700;"_s);
    column->addWidget(entries);
    column->addWidget(exits);
    column->addWidget(balance);
    column->addStretch(1);
    lines << label << entries << exits << balance;
    return card;
}

// The period buttons: three quick periods and the first and last day, wired
// by connectPeriodButtons; disabled until the first render.
inline QList<QPushButton *> periodButtons(QWidget *parent, QLayout *row, const QString &namePrefix,
                                          const QStringList &quickLabels, const QDate &start, const QDate &end) {
    QList<QPushButton *> buttons;
    for (const QString &label : quickLabels) {
        auto *b = new QPushButton(label, parent);
        b->setObjectName(namePrefix + u"Quick_"_s + label);
        buttons.append(b);
    }
    auto *first = new QPushButton(u"Início: "_s + start.toString(u"dd/MM/yyyy"_s), parent);
    first->setObjectName(namePrefix + u"Start"_s);
    auto *last = new QPushButton(u"Fim: "_s + end.toString(u"dd/MM/yyyy"_s), parent);
    last->setObjectName(namePrefix + u"End"_s);
    buttons << first << last;
    for (QPushButton *b : buttons) {
        b->setEnabled(false);
        row->addWidget(b);
    }
    return buttons;
}

}  // namespace qv::caixa_screen_parts
