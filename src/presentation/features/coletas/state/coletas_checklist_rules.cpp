/*
 * Keeps the two fixed lists of checks and derives the completeness test and the sent checks from
 * them. Both walk the same lists, so an item added to either is sent, and one added to the
 * mandatory list also has to be ticked.
 */
#include "presentation/features/coletas/state/coletas_checklist_rules.h"

using namespace Qt::StringLiterals;

namespace qv {

const QList<ChecklistItem> &checklistObrigatorios() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const QList<ChecklistItem> itens{
        {u"cnh"_s, u"CNH válida (motorista)"_s}, {u"pneus"_s, u"Pneus / calibragem"_s},
        {u"luz_freio"_s, u"Luz de freio"_s},     {u"luzes"_s, u"Faróis e setas"_s},
        {u"oleo"_s, u"Nível de óleo"_s},         {u"extintor"_s, u"Extintor"_s},
    };
    return itens;
}

const QList<ChecklistItem> &checklistOpcionais() {
    static const QList<ChecklistItem> itens{
        {u"big_bags"_s, u"Big bags"_s},
        {u"paletes"_s, u"Paletes"_s},
        {u"cintas"_s, u"Cintas do caminhão"_s},
        {u"lona"_s, u"Lona / cobertura"_s},
    };
    return itens;
}

bool checklistObrigatoriosOk(const ChecklistMarcas &marcas) {
    for (const ChecklistItem &item : checklistObrigatorios()) {
        // A key the user never touched counts as unticked, so an empty map is not complete.
        if (!marcas.value(item.chave, false)) {
            return false;
        }
    }
    return true;
}

QList<QPair<QString, bool>> checklistItensEnviados(const ChecklistMarcas &marcas) {
    QList<QPair<QString, bool>> itens;
    for (const QList<ChecklistItem> *lista : {&checklistObrigatorios(), &checklistOpcionais()}) {
        for (const ChecklistItem &item : *lista) {
            itens.append({item.chave, marcas.value(item.chave, false)});
        }
    }
    // Set without looking at marcas: callers check checklistObrigatoriosOk before building what is
    // sent.
    itens.append({u"obrigatorios_ok"_s, true});
    return itens;
}

QJsonObject checklistItensObjeto(const ChecklistMarcas &marcas) {
    QJsonObject objeto;
    for (const auto &[chave, marcado] : checklistItensEnviados(marcas)) {
        objeto.insert(chave, marcado);
    }
    return objeto;
}

std::optional<QString> checklistObservacoes(const QString &texto) {
    const QString trimmed = texto.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

}  // namespace qv
