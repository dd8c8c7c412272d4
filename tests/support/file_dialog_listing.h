#pragma once

#include "async_helpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QStringList>

namespace qv::test {

// The open-file picker shown now (the program's own, by its name), or none.
inline QFileDialog *shownOpenFilePicker() {
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *d = qobject_cast<QFileDialog *>(w);
            d && d->isVisible() && d->objectName() == QStringLiteral("arquivoPlataformaAbrir")) {
            return d;
        }
    }
    return nullptr;
}

// The names the picker lists, and a person can choose, in the folder it
// shows under the filter it is on (a name greyed out is not counted).
inline QStringList namesThePickerLists(QFileDialog *picker) {
    QStringList names;
    auto *view = picker->findChild<QAbstractItemView *>(QStringLiteral("listView"));
    if (!view || !view->model()) {
        return names;
    }
    const QAbstractItemModel *model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
        const QModelIndex index = model->index(row, 0, root);
        if (index.flags().testFlag(Qt::ItemIsEnabled)) {
            names.append(index.data(Qt::DisplayRole).toString());
        }
    }
    names.sort();
    return names;
}

// Waits until the picker, on the folder given, lists exactly those names;
// what it listed last.
inline QStringList waitForPickerListing(QFileDialog *picker, const QString &folder, QStringList expected) {
    picker->setDirectory(folder);
    expected.sort();
    QStringList listed;
    waitUntil([&] {
        listed = namesThePickerLists(picker);
        return listed == expected;
    });
    return listed;
}

}  // namespace qv::test
