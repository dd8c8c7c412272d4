#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace qv {

// The "Ações" menu at the end of a selection row: "Editar" and "Excluir".
QWidget *selectionRowEditDeleteMenu(QWidget *parent, const QString &objectName, std::function<void()> onEdit,
                                    std::function<void()> onDelete);

}  // namespace qv
