#pragma once

#include "core/async/spawn.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace qv {

// The "Ações" menu at the end of a selection row: "Editar" and "Excluir".
QWidget *selectionRowEditDeleteMenu(QWidget *parent, const QString &objectName, std::function<void()> onEdit,
                                    std::function<void()> onDelete);

// What "Editar" or "Excluir" starts for an entry: given the row (held weakly),
// the entry and the list's reload.
template <typename T>
using SelectionRowStep = std::function<QCoro::Task<>(QPointer<QWidget> row, T entry,
                                                     std::function<QCoro::Task<>()> reload)>;

// The row end of a selection list whose entries are edited and deleted there
// (for SelectionDialogOptions::itemTrailingBuilder): the "Ações" menu, named
// `objectName`, whose entries start `edit` and `remove`.
template <typename T>
std::function<QWidget *(QWidget *, const T &, std::function<QCoro::Task<>()>)> selectionRowEditDeleteBuilder(
    QString objectName, SelectionRowStep<T> edit, SelectionRowStep<T> remove) {
    return [objectName, edit, remove](QWidget *context, const T &entry, std::function<QCoro::Task<>()> reload) {
        const QPointer<QWidget> row(context);
        return selectionRowEditDeleteMenu(
            context, objectName, [edit, row, entry, reload] { spawn(edit(row, entry, reload)); },
            [remove, row, entry, reload] { spawn(remove(row, entry, reload)); });
    };
}

}  // namespace qv
