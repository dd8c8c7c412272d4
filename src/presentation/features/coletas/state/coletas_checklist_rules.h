#pragma once

// The pre-trip checklist's items and the checks it sends, without widgets.
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <optional>

namespace qv {

struct ChecklistItem {
    QString chave;   // the key the service gets
    QString rotulo;  // the label shown
};

// The six checks of the driver and the truck, in screen order.
const QList<ChecklistItem> &checklistObrigatorios();
// The four items of load equipment, in screen order.
const QList<ChecklistItem> &checklistOpcionais();

// The ticks of the ten items by key; a key not in the map is unticked.
using ChecklistMarcas = QMap<QString, bool>;

// Whether every mandatory item is ticked.
bool checklistObrigatoriosOk(const ChecklistMarcas &marcas);

// The checks sent: every mandatory key then every optional one, in screen
// order, each with its tick (false when unticked), and `obrigatorios_ok`
// true last.
QList<QPair<QString, bool>> checklistItensEnviados(const ChecklistMarcas &marcas);

// The same checks as a JSON object (keys in the object's own order).
QJsonObject checklistItensObjeto(const ChecklistMarcas &marcas);

// The notes sent: trimmed, none when blank.
std::optional<QString> checklistObservacoes(const QString &texto);

}  // namespace qv
