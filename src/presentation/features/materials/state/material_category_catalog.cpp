/*
 * Holds the fixed list of material groups with their subcategories and converts between a pair of
 * names and the single text a material stores. Reading goes through resolveFromStored, which tries
 * the full pair first, then a bare subcategory name, then a bare group name. Writing goes through
 * formatStored, reached from valueForSave by way of storedValue. Both directions share kSeparator
 * and the names in groups(), so changing either affects how texts that are already stored are
 * read.
 */
#include "presentation/features/materials/state/material_category_catalog.h"

#include <QStringList>

namespace qv {

using namespace Qt::StringLiterals;

// Leaves the joining to formatStored, so a selection with one empty name stores the other name
// alone, without a separator, and a default-constructed selection stores an empty text.
QString MaterialCategorySelection::storedValue() const {
    return MaterialCategoryCatalog::formatStored(groupName, subcategoryName);
}

// The list is built on the first call and shared by all later ones; it is const and lives until
// the program ends, which is why findGroup can hand out pointers into it. Names double as lookup
// keys, compared exactly, accents and letter case included. Renaming an entry therefore stops
// texts stored under the old name from resolving to it.
const QList<MaterialCategoryGroup> &MaterialCategoryCatalog::groups() {
    // Order matters beyond display: "Misto" appears under both "Plásticos" and "Vidros", and a
    // bare "Misto" resolves to whichever group stands first, here "Plásticos". Each group needs at
    // least one subcategory, because resolveFromStored takes the first one when only the group is
    // named. Names must not contain " > ", since that text marks the border between the two parts.
    static const QList<MaterialCategoryGroup> all = {
        {u"Papel e Papelão"_s,
         u"Materiais celulósicos recicláveis, separados por tipo e contaminação."_s,
         {{u"Papel branco"_s, u"Papel de escritório e aparas brancas, limpas e secas."_s},
          {u"Jornal"_s, u"Jornais e folhetos de papel-jornal, sem encartes plásticos."_s},
          {u"Revista"_s, u"Revistas e papel couché, com ou sem grampos."_s},
          {u"Papelão"_s, u"Papelão prensado; mantenha seco e sem fitas/plásticos."_s},
          {u"Papel misto"_s, u"Aparas de papéis variados, sem triagem por tipo."_s}}},
        {u"Plásticos"_s,
         u"Polímeros recicláveis por resina ou forma (filme/rígido)."_s,
         {{u"PET"_s, u"Garrafas e embalagens PET, de preferência sem rótulo e tampa."_s},
          {u"PEAD"_s, u"Frascos e bombonas de polietileno de alta densidade."_s},
          {u"PVC"_s, u"Tubos, conexões e perfis de PVC."_s},
          {u"PP"_s, u"Potes, tampas e peças de polipropileno."_s},
          {u"Filme"_s, u"Sacolas, filme stretch e embalagens flexíveis."_s},
          {u"Rígido"_s, u"Peças plásticas rígidas de resinas diversas."_s},
          {u"Misto"_s, u"Lote plástico sem triagem por tipo."_s}}},
        {u"Vidros"_s,
         u"Vidros recicláveis separados por cor."_s,
         {{u"Branco"_s, u"Vidro incolor (cristal), sem louça ou cerâmica."_s},
          {u"Verde"_s, u"Vidro verde de garrafas e embalagens."_s},
          {u"Âmbar"_s, u"Vidro âmbar (marrom) de garrafas e frascos."_s},
          {u"Misto"_s, u"Cacos de vidro de cores misturadas."_s}}},
        {u"Metais Ferrosos"_s,
         u"Sucata ferrosa magnética por densidade e pureza."_s,
         {{u"Ferro pesado"_s, u"Sucata grossa e densa: vigas, trilhos, peças de máquinas."_s},
          {u"Ferro misto"_s, u"Sucata ferrosa de espessuras variadas, sem triagem."_s},
          {u"Chaparia"_s, u"Chapas finas, latarias e estruturas leves."_s},
          {u"Fundido"_s, u"Ferro fundido de blocos, tampas e peças moldadas."_s},
          {u"Cavaco de ferro"_s, u"Cavacos e limalhas de usinagem de ferro ou aço."_s},
          {u"Aço carbono"_s, u"Retalhos e peças de aço carbono sem revestimento."_s}}},
        {u"Metais Não Ferrosos"_s,
         u"Metais sem ferro, separados por liga e pureza."_s,
         {{u"Cobre"_s, u"Cobre limpo ou misto, sem isolamento nem outros metais."_s},
          {u"Alumínio"_s, u"Perfis, latas, chapas e peças de alumínio."_s},
          {u"Latão"_s, u"Metais amarelos: registros, torneiras e conexões de latão."_s},
          {u"Bronze"_s, u"Buchas, mancais e peças de bronze."_s},
          {u"Zinco"_s, u"Peças e retalhos de zinco e zamac."_s},
          {u"Chumbo"_s, u"Chumbo de baterias/peças; exige cuidados ambientais."_s},
          {u"Magnésio"_s, u"Peças e ligas de magnésio; guarde longe de fontes de calor."_s},
          {u"Níquel"_s, u"Ligas e peças de níquel."_s},
          {u"Estanho"_s, u"Solda e peças de estanho."_s}}},
        {u"Cabos e Fios"_s,
         u"Cabos elétricos para recuperação de metais."_s,
         {{u"Fio de cobre limpo"_s, u"Fio de cobre descascado, brilhante e sem emendas."_s},
          {u"Fio de cobre misto"_s, u"Fios de cobre com isolamento ou bitolas variadas."_s},
          {u"Chicote"_s, u"Chicotes elétricos de veículos e aparelhos, com conectores."_s},
          {u"Cabo de alumínio"_s, u"Cabos de alumínio com ou sem isolamento."_s},
          {u"Cabos industriais"_s, u"Cabos grossos de energia, multivias ou blindados."_s}}},
        {u"Motores e Transformadores"_s,
         u"Equipamentos eletromecânicos para recuperação."_s,
         {{u"Motor de cobre"_s, u"Motores elétricos com enrolamento de cobre."_s},
          {u"Motor de alumínio"_s, u"Motores elétricos com enrolamento de alumínio."_s},
          {u"Estator"_s, u"Estatores separados do motor, com enrolamento."_s},
          {u"Rotor"_s, u"Rotores e induzidos separados do motor."_s},
          {u"Transformador"_s, u"Transformadores e reatores, sem óleo."_s}}},
        {u"Eletroeletrônicos (E-lixo)"_s,
         u"Aparelhos eletrônicos completos ou semi-desmontados."_s,
         {{u"Computadores"_s, u"Gabinetes e desktops completos."_s},
          {u"Notebooks"_s, u"Notebooks e netbooks, com ou sem bateria."_s},
          {u"Celulares"_s, u"Celulares e smartphones, com ou sem bateria."_s},
          {u"TVs"_s, u"Televisores de tubo, LCD, LED ou plasma."_s},
          {u"Monitores"_s, u"Monitores de computador de qualquer tecnologia."_s},
          {u"Impressoras"_s, u"Impressoras, multifuncionais e scanners."_s},
          {u"Eletrodomésticos"_s, u"Pequenos e grandes aparelhos domésticos."_s}}},
        {u"Placas Eletrônicas"_s,
         u"PCBs para recuperação de metais."_s,
         {{u"Placa de computador"_s, u"Placas-mãe e placas de expansão de computadores."_s},
          {u"Placa de servidor"_s, u"Placas de servidores e equipamentos de datacenter."_s},
          {u"Placa de celular"_s, u"Placas de celulares e tablets."_s},
          {u"Placa de telecom"_s, u"Placas de centrais, modems e equipamentos de rede."_s},
          {u"Placa industrial"_s, u"Placas de máquinas, inversores e automação."_s},
          {u"Memória RAM"_s, u"Pentes de memória com contatos dourados."_s},
          {u"Processadores"_s, u"Processadores cerâmicos ou plásticos."_s}}},
        {u"Metais Preciosos"_s,
         u"Materiais com metais nobres ou banhos."_s,
         {{u"Ouro"_s, u"Peças e resíduos com ouro."_s},
          {u"Prata"_s, u"Peças, contatos e resíduos com prata."_s},
          {u"Paládio"_s, u"Componentes e resíduos com paládio."_s},
          {u"Platina"_s, u"Peças e resíduos com platina."_s},
          {u"Componentes banhados"_s, u"Conectores e pinos com banho de metal nobre."_s},
          {u"Joias para reciclagem"_s, u"Joias e bijuterias finas para refino."_s}}},
        {u"Baterias e Acumuladores"_s,
         u"Pilhas e baterias para reciclagem controlada."_s,
         {{u"Automotiva"_s, u"Baterias de chumbo-ácido de veículos."_s},
          {u"Estacionária"_s, u"Baterias estacionárias de sistemas de energia."_s},
          {u"Lítio"_s, u"Baterias de íon-lítio; armazene sem danos e isoladas."_s},
          {u"Nobreak"_s, u"Baterias seladas de nobreaks."_s},
          {u"Pilhas"_s, u"Pilhas comuns e alcalinas."_s}}},
        {u"Catalisadores"_s,
         u"Catalisadores para recuperação de metais."_s,
         {{u"Nacional"_s, u"Catalisadores de veículos nacionais."_s},
          {u"Importado"_s, u"Catalisadores de veículos importados."_s},
          {u"Pesado"_s, u"Catalisadores de caminhões e máquinas pesadas."_s},
          {u"Leve"_s, u"Catalisadores de carros e motos."_s}}},
        {u"Borracha"_s,
         u"Resíduos de borracha e pneus."_s,
         {{u"Pneus"_s, u"Pneus inservíveis de carros, motos e caminhões."_s},
          {u"Câmara de ar"_s, u"Câmaras de ar de pneus."_s},
          {u"Borracha industrial"_s, u"Mangueiras, correias e retalhos de borracha."_s}}},
        {u"Madeira"_s,
         u"Madeira e derivados reaproveitáveis."_s,
         {{u"Pallets"_s, u"Pallets inteiros ou para reforma."_s},
          {u"Madeira de demolição"_s, u"Vigas, tábuas e peças de demolição."_s},
          {u"MDF"_s, u"Chapas e retalhos de MDF."_s},
          {u"Compensado"_s, u"Chapas e retalhos de compensado."_s}}},
        {u"Têxteis"_s,
         u"Roupas e tecidos para reaproveitamento."_s,
         {{u"Roupas"_s, u"Roupas usadas para reuso ou desfibragem."_s},
          {u"Retalhos"_s, u"Retalhos e sobras de confecção."_s},
          {u"Uniformes"_s, u"Uniformes descartados, de preferência sem logotipos."_s}}},
        {u"Resíduos Industriais"_s,
         u"Subprodutos de processos industriais."_s,
         {{u"Escória"_s, u"Escória de fundição e siderurgia."_s},
          {u"Borra metálica"_s, u"Borras e drosses de fusão de metais."_s},
          {u"Pó de usinagem"_s, u"Pós e finos metálicos de usinagem e retífica."_s},
          {u"Resíduos de produção"_s, u"Sobras e refugos de linhas de produção."_s}}},
        {u"Recuperados"_s,
         u"Itens recondicionados ou reutilizáveis."_s,
         {{u"Motores recuperados"_s, u"Motores revisados, prontos para uso."_s},
          {u"Equipamentos recuperados"_s, u"Equipamentos revisados, prontos para revenda."_s},
          {u"Peças recuperadas"_s, u"Peças revisadas para reuso."_s},
          {u"Componentes reutilizáveis"_s, u"Componentes em bom estado para reaproveitamento."_s}}},
        {u"Veículos e Componentes Automotivos"_s,
         u"Peças automotivas avulsas."_s,
         {{u"Caixa de câmbio"_s, u"Caixas de câmbio completas ou desmontadas."_s},
          {u"Diferencial"_s, u"Diferenciais e eixos."_s},
          {u"Alternador"_s, u"Alternadores e motores de partida."_s},
          {u"Radiador"_s, u"Radiadores de cobre, latão ou alumínio."_s},
          {u"Compressor"_s, u"Compressores de ar-condicionado automotivo."_s},
          {u"Motor automotivo"_s, u"Motores de veículos, com ou sem acessórios."_s}}},
    };
    return all;
}

// Returns a pointer into the shared list, not a copy, so the caller must not delete it. Null means
// an empty text or an unknown name. Outer spaces are ignored, but "plásticos" does not find
// "Plásticos".
const MaterialCategoryGroup *MaterialCategoryCatalog::findGroup(const QString &text) {
    const QString wanted = text.trimmed();
    if (wanted.isEmpty()) {
        return nullptr;
    }
    for (const MaterialCategoryGroup &group : groups()) {
        if (group.name == wanted) {
            return &group;
        }
    }
    return nullptr;
}

// Searches only the given group, so "Misto" yields the entry of that group and not the first one
// in the catalogue. The pointer refers into the group's own list and must not outlive it. Null
// means an empty text or a name this group does not have.
const MaterialSubcategory *MaterialCategoryCatalog::findSubcategory(const MaterialCategoryGroup &group,
                                                                    const QString &text) {
    const QString wanted = text.trimmed();
    if (wanted.isEmpty()) {
        return nullptr;
    }
    for (const MaterialSubcategory &sub : group.subcategories) {
        if (sub.name == wanted) {
            return &sub;
        }
    }
    return nullptr;
}

// Goes from the most to the least specific reading and returns at the first match. "Vidros >
// Misto" keeps its group, a bare "Pneus" becomes "Borracha" with "Pneus", and a bare "Plásticos"
// becomes "Plásticos" with "PET". The result carries the catalogue's own names, so spaces around
// the stored parts are gone. An empty or unknown text gives no selection.
std::optional<MaterialCategorySelection> MaterialCategoryCatalog::resolveFromStored(const QString &text) {
    const QString whole = text.trimmed();
    if (whole.isEmpty()) {
        return std::nullopt;
    }
    // The separator includes its spaces, so "Vidros>Misto" is not split and goes on to the
    // bare-name searches as one text.
    if (whole.contains(kSeparator)) {
        QStringList parts = whole.split(kSeparator);
        if (parts.size() >= 2) {
            const QString groupText = parts.takeFirst().trimmed();
            // Only the first separator divides group from subcategory; the remaining pieces are
            // joined again, so "A > B > C" is looked up as group "A" and subcategory "B > C".
            const QString subText = parts.join(kSeparator).trimmed();
            if (const MaterialCategoryGroup *group = findGroup(groupText)) {
                // Both halves must match. A known group with an unknown subcategory is not reduced
                // to the group: the whole text goes on to the searches below, where no catalogue
                // name contains a separator, and the result is none.
                if (const MaterialSubcategory *sub = findSubcategory(*group, subText)) {
                    return MaterialCategorySelection{group->name, sub->name};
                }
            }
        }
    }
    // Looks for a bare subcategory name through all groups in list order; the first hit wins when
    // a name occurs in more than one group.
    for (const MaterialCategoryGroup &group : groups()) {
        for (const MaterialSubcategory &sub : group.subcategories) {
            if (sub.name == whole) {
                return MaterialCategorySelection{group.name, sub.name};
            }
        }
    }
    if (const MaterialCategoryGroup *group = findGroup(whole)) {
        // A group alone selects its first subcategory, so storing the result gives a longer text
        // than was read: "Borracha" becomes "Borracha > Pneus". Calling first() requires a
        // non-empty list, which every group in the catalogue has.
        return MaterialCategorySelection{group->name, group->subcategories.first().name};
    }
    return std::nullopt;
}

// Does not check the names against the catalogue. The separator is written only between two
// non-empty names, so one empty side gives the other alone and two empty sides give an empty text.
// For a pair from the catalogue, resolveFromStored returns the same pair from this text.
QString MaterialCategoryCatalog::formatStored(const QString &group, const QString &subcategory) {
    const QString g = group.trimmed();
    const QString s = subcategory.trimmed();
    if (g.isEmpty()) {
        return s;
    }
    if (s.isEmpty()) {
        return g;
    }
    return g + kSeparator + s;
}

// No selection gives an empty text, the same as a selection whose two names are empty. A caller
// that wants to keep an unresolved stored text has to do so itself, because that text does not
// reach this method.
QString MaterialCategoryCatalog::valueForSave(const std::optional<MaterialCategorySelection> &selection) {
    return selection ? selection->storedValue() : QString();
}

}  // namespace qv
