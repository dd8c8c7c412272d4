#pragma once

// The small dialogs of the clients list's row actions: the price table of one
// client, and the code typed back before a client is deleted.
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

// "Atribuir tabela para <nome>": a drop-down of the tables starting on the
// current one (empty when it is not among them). The chosen name, the current
// table when nothing was picked; none for "Cancelar".
QCoro::Task<std::optional<QString>> chooseClientPriceTable(QWidget *context, QString clientName, QStringList tables,
                                                           QString current);

// "Confirmar exclusão": true only for "Excluir" with the code typed back
// (trimmed, any case).
QCoro::Task<bool> askClientDeletionCode(QWidget *context, QString code);

}  // namespace qv
