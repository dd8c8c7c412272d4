/*
 * Builds a row's button and its two-entry menu, handing each menu choice to the callback supplied
 * by the caller, which the header's template fills with coroutine starts.
 */
#include "presentation/widgets/selection/selection_row_menu.h"

#include <QMenu>
#include <QToolButton>

namespace qv {

QWidget *selectionRowEditDeleteMenu(QWidget *parent, const QString &objectName, std::function<void()> onEdit,
                                    std::function<void()> onDelete) {
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(QStringLiteral("Ações"));
    button->setAccessibleName(QStringLiteral("Ações"));
    button->setText(QStringLiteral("⋮"));
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    // setMenu() does not take ownership, so the button must be the menu's parent to delete it.
    auto *menu = new QMenu(button);
    // With the button as context, the connection and its stored callback end when the button is
    // destroyed.
    QObject::connect(menu->addAction(QStringLiteral("Editar")), &QAction::triggered, button,
                     [onEdit = std::move(onEdit)] { onEdit(); });
    QObject::connect(menu->addAction(QStringLiteral("Excluir")), &QAction::triggered, button,
                     [onDelete = std::move(onDelete)] { onDelete(); });
    button->setMenu(menu);
    return button;
}

}  // namespace qv
