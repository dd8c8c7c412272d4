/*
 * Builds small pieces that forms and list rows share, and empties layouts for a rebuild. The
 * functions keep no state and do not depend on each other. Lifetimes follow Qt parents, so a
 * widget returned without one belongs to the caller until it is placed somewhere. Caption and
 * error labels are pinned to plain text, so markup in a caller's string shows literally.
 */
#include "presentation/widgets/layout_helpers.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/quarv_status_page.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>
#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace qv {

QLabel *plainTextLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *hiddenErrorLabel(QWidget *parent, const QString &objectName) {
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: #d32f2f;"));
    label->setVisible(false);
    return label;
}

// The box is returned without a parent. Adding the field to its layout reparents the field to the
// box, so both are destroyed together.
QWidget *campoRotulado(const QString &label, QWidget *field) {
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *caption = new QLabel(label, box);
    caption->setTextFormat(Qt::PlainText);
    layout->addWidget(caption);
    layout->addWidget(field);
    return box;
}

QWidget *centredBusyPage(QWidget *parent) {
    return new QuarvStatusPage(QuarvStatusPage::State::loading, {}, parent);
}

void esvaziarLayout(QLayout *layout) {
    // Taking index 0 until the layout returns null avoids index shifts. Deleting an item does not
    // delete its widget, hence the separate deleteLater().
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

QToolButton *botaoEditarRemover(QWidget *row, const QString &objectName, QObject *owner,
                                std::function<void()> editar, std::function<void()> remover) {
    auto *menuButton = new QToolButton(row);
    menuButton->setObjectName(objectName);
    menuButton->setAutoRaise(true);
    menuButton->setIcon(QuarvIcon(QuarvGlyph::moreHoriz).toQIcon(20, AppColors::current().onSurfaceVariant));
    menuButton->setPopupMode(QToolButton::InstantPopup);
    // QToolButton::setMenu() takes no ownership, so the button is made the menu's parent.
    auto *menu = new QMenu(menuButton);
    QAction *edit = menu->addAction(QStringLiteral("Editar"));
    edit->setObjectName(QStringLiteral("editar"));
    QAction *remove = menu->addAction(QStringLiteral("Remover"));
    remove->setObjectName(QStringLiteral("remover"));
    // With owner as the connection's context, the callbacks stop firing once it is destroyed.
    QObject::connect(edit, &QAction::triggered, owner, std::move(editar));
    QObject::connect(remove, &QAction::triggered, owner, std::move(remover));
    menuButton->setMenu(menu);
    return menuButton;
}

}  // namespace qv
