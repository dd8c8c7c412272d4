/*
 * Holds the built-in unit table and its alias table, and turns stored or typed text into a unit
 * code. Text goes through resolveFromStored first, which tries the catalogue codes and then the
 * aliases; codeForSave falls back to cutting a label or keeping the text, and isCountBasedUnit
 * builds on codeForSave. Two kinds of matching are in play: codes compare through normalizeCode,
 * aliases only trimmed and upper-cased. The tables are function-local statics built on first use
 * and never changed, so the pointers the find methods return stay valid while the program runs.
 */
#include "presentation/features/materials/state/material_unit_catalog.h"

namespace qv {

namespace {

// Shared by displayLabel and codeForSave: the sign that joins code and name in a label is the one
// the label is cut at when saved.
const QString kEmDash = QStringLiteral("—");

// The bytes are read as UTF-8, so the source literals must be compiled as UTF-8 or "Peça" and "M³"
// would come out garbled and no longer match.
MaterialUnitOption unit(const char *code, const char *name, const char *description,
                        std::initializer_list<const char *> examples) {
    MaterialUnitOption option{QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(description), {}};
    for (const char *example : examples) {
        option.examples.append(QString::fromUtf8(example));
    }
    return option;
}

}  // namespace

QString MaterialUnitOption::displayLabel() const { return code + QStringLiteral(" ") + kEmDash + QStringLiteral(" ") + name; }

const QList<MaterialUnitGroup> &MaterialUnitCatalog::groups() {
    // Codes must stay distinct after normalizeCode, because the lookups stop at the first match.
    // The first group's name has to remain equal to kDefaultGroupName, since findGroup compares
    // names exactly.
    static const QList<MaterialUnitGroup> table = {
        {QStringLiteral("Peso (mais usadas)"),
         QStringLiteral("Medidas de massa — as mais comuns no comércio de sucata."),
         {
             unit("KG", "Quilograma", "Unidade padrão para compra e venda por peso.",
                  {"Cobre mel", "Alumínio", "Ferro", "Papelão", "Placas eletrônicas"}),
             unit("G", "Grama", "Para materiais de baixo peso ou amostras.", {"Metais preciosos", "Amostras"}),
             unit("T", "Tonelada", "Para grandes volumes pesados (1 T = 1.000 KG).",
                  {"Ferro pesado", "Cargas a granel"}),
         }},
        {QStringLiteral("Quantidade (unidade)"),
         QStringLiteral("Contagem de peças, equipamentos ou itens avulsos."),
         {
             unit("UN", "Unidade", "Contagem genérica de itens.", {"Motores", "Alternadores", "Equipamentos"}),
             unit("PÇ", "Peça", "Peças avulsas vendidas individualmente.", {"Radiadores", "Caixas de câmbio"}),
             unit("KIT", "Kit", "Conjunto padronizado de componentes.", {"Kits de recuperação"}),
             unit("PAR", "Par", "Itens comercializados em pares.", {"Pneus", "Eixos"}),
         }},
        {QStringLiteral("Volume"),
         QStringLiteral("Medidas para líquidos e materiais acondicionados por volume."),
         {
             unit("L", "Litro", "Volume líquido — terceira unidade mais usada no sistema.",
                  {"Óleo usado", "Resíduos líquidos"}),
             unit("ML", "Mililitro", "Pequenos volumes líquidos (1 L = 1.000 ML).", {"Fluidos industriais"}),
             unit("M³", "Metro cúbico", "Volume de materiais a granel ou estocados.",
                  {"Cavacos armazenados por volume"}),
         }},
        {QStringLiteral("Comprimento"),
         QStringLiteral("Medidas lineares para cabos, tubos e perfis."),
         {
             unit("M", "Metro", "Comprimento padrão.", {"Cabos elétricos", "Tubos", "Perfis metálicos"}),
             unit("CM", "Centímetro", "Medidas lineares menores.", {"Recortes", "Sobras"}),
             unit("MM", "Milímetro", "Precisão milimétrica para peças finas.", {"Chapas finas"}),
         }},
        {QStringLiteral("Área"),
         QStringLiteral("Medidas superficiais."),
         {
             unit("M²", "Metro quadrado", "Superfície de chapas, lonas e pisos.",
                  {"Chapas", "Lonas", "Pisos removidos"}),
         }},
        {QStringLiteral("Embalagem / Armazenamento"),
         QStringLiteral("Unidades de acondicionamento para transporte e estoque."),
         {
             unit("CX", "Caixa", "Material acondicionado em caixas.", {"Placas", "Componentes"}),
             unit("FD", "Fardo", "Material prensado em fardos.", {"Papelão prensado", "Plástico prensado"}),
             unit("SC", "Saco", "Materiais ensacados.", {"Granulados", "Pó"}),
             unit("BAG", "Big Bag", "Grande sacaria flexível para volumes a granel.",
                  {"Granulados", "Sucata a granel"}),
             unit("TB", "Tambor", "Líquidos ou resíduos em tambor.", {"Óleos", "Químicos"}),
             unit("GL", "Galão", "Recipientes tipo galão.", {"Lubrificantes", "Fluidos"}),
         }},
        {QStringLiteral("Veículos e Grandes Itens"),
         QStringLiteral("Compra de lotes, cargas ou itens de grande porte."),
         {
             unit("LOTE", "Lote", "Conjunto de materiais vendidos em lote.", {"Lote de sucata", "Lote de placas"}),
             unit("CARGA", "Carga", "Compra por carga completa (caminhão/carreta).",
                  {"Carga de ferro", "Carga mista"}),
             unit("CONT", "Contêiner", "Material comercializado por contêiner.",
                  {"Contêiner de sucata", "Contêiner exportação"}),
         }},
    };
    return table;
}

const QList<std::pair<QString, QString>> &MaterialUnitCatalog::aliases() {
    static const QList<std::pair<QString, QString>> table = [] {
        // Aliases are written here trimmed and in upper case because aliasToCode normalises only
        // the incoming text. Accents are not folded, which is why CONTÊINER and CONTEINER have a
        // row each. Every code on the right must exist in groups(), otherwise resolveFromStored
        // would not find it on its second pass.
        const std::pair<const char *, const char *> rows[] = {
            {"QUILOGRAMA", "KG"}, {"QUILO", "KG"},   {"KILO", "KG"},        {"KILOGRAMA", "KG"},
            {"GRAMA", "G"},       {"TONELADA", "T"}, {"LITRO", "L"},        {"LITROS", "L"},
            {"MILILITRO", "ML"},  {"METRO CUBICO", "M³"},                   {"M3", "M³"},
            {"METRO", "M"},       {"CENTIMETRO", "CM"},                     {"MILIMETRO", "MM"},
            {"METRO QUADRADO", "M²"},                {"M2", "M²"},          {"UNIDADE", "UN"},
            {"UNID", "UN"},       {"PECA", "PÇ"},    {"PC", "PÇ"},          {"CAIXA", "CX"},
            {"FARDO", "FD"},      {"SACO", "SC"},    {"BIG BAG", "BAG"},    {"BIGBAG", "BAG"},
            {"TAMBOR", "TB"},     {"GALAO", "GL"},   {"CONTAINER", "CONT"}, {"CONTÊINER", "CONT"},
            {"CONTEINER", "CONT"},
        };
        QList<std::pair<QString, QString>> list;
        for (const auto &[alias, code] : rows) {
            list.append({QString::fromUtf8(alias), QString::fromUtf8(code)});
        }
        return list;
    }();
    return table;
}

const QSet<QString> &MaterialUnitCatalog::countBasedCodes() {
    // Entries are compared after normalizeCode, so a code with "³" or "²" would have to be listed
    // here with a plain digit. LOTE and CARGA are not in the set, although they are not measures
    // of weight or size either.
    static const QSet<QString> codes = {
        QStringLiteral("UN"), QStringLiteral("PÇ"), QStringLiteral("PC"),  QStringLiteral("KIT"),
        QStringLiteral("PAR"), QStringLiteral("CX"), QStringLiteral("FD"), QStringLiteral("SC"),
        QStringLiteral("BAG"), QStringLiteral("TB"), QStringLiteral("GL"), QStringLiteral("CONT"),
    };
    return codes;
}

const MaterialUnitOption &MaterialUnitCatalog::newMaterialDefault() {
    // Shares the code KG with the catalogue's unit but has its own description and examples, so
    // operator== between the two is false. Compare the codes to learn whether both mean the same
    // unit.
    static const MaterialUnitOption option =
        unit("KG", "Quilograma", "Unidade padrão para pesagem de sucata e materiais recicláveis.",
             {"Cobre", "Alumínio", "Ferro", "Papelão", "Baterias"});
    return option;
}

// Only for comparing, never for storing: "m³", "M 3" and "m3" all become "M3", while the code kept
// for a material is "M³". The cedilla is left alone, so "pc" does not equal "PÇ" here and reaches
// it through an alias.
QString MaterialUnitCatalog::normalizeCode(const QString &text) {
    QString out;
    const QString upper = text.trimmed().toUpper();
    out.reserve(upper.size());
    for (const QChar c : upper) {
        if (c.isSpace()) {
            continue;
        }
        if (c == QChar(0x00B3)) {
            out.append(QLatin1Char('3'));
        } else if (c == QChar(0x00B2)) {
            out.append(QLatin1Char('2'));
        } else {
            out.append(c);
        }
    }
    return out;
}

const MaterialUnitOption *MaterialUnitCatalog::findUnit(const QString &text) {
    const QString wanted = normalizeCode(text);
    // Null for blank text, as for an unknown code; callers have to test the pointer.
    if (wanted.isEmpty()) {
        return nullptr;
    }
    for (const MaterialUnitGroup &group : groups()) {
        for (const MaterialUnitOption &option : group.units) {
            // Both sides are normalised, because the table itself holds "M³" while the wanted text
            // has become "M3".
            if (normalizeCode(option.code) == wanted) {
                return &option;
            }
        }
    }
    return nullptr;
}

// Repeats the walk of findUnit but hands back the group, as an option does not know which group it
// belongs to.
const MaterialUnitGroup *MaterialUnitCatalog::findGroupForUnit(const QString &text) {
    const QString wanted = normalizeCode(text);
    if (wanted.isEmpty()) {
        return nullptr;
    }
    for (const MaterialUnitGroup &group : groups()) {
        for (const MaterialUnitOption &option : group.units) {
            if (normalizeCode(option.code) == wanted) {
                return &group;
            }
        }
    }
    return nullptr;
}

const MaterialUnitGroup *MaterialUnitCatalog::findGroup(const QString &name) {
    const QString wanted = name.trimmed();
    if (wanted.isEmpty()) {
        return nullptr;
    }
    for (const MaterialUnitGroup &group : groups()) {
        // Exact and case-sensitive, unlike the unit lookups: only blanks around the name are
        // forgiven.
        if (group.name == wanted) {
            return &group;
        }
    }
    return nullptr;
}

QString MaterialUnitCatalog::aliasToCode(const QString &text) {
    // Inner blanks are kept, unlike in normalizeCode, so "big bag" and "bigbag" match through
    // separate rows.
    const QString wanted = text.trimmed().toUpper();
    for (const auto &[alias, code] : aliases()) {
        if (alias == wanted) {
            return code;
        }
    }
    return {};
}

std::optional<MaterialUnitSelection> MaterialUnitCatalog::resolveFromStored(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    // A catalogue code wins over an alias. The selection receives a copy of the option, so
    // changing it leaves the table as it is.
    if (const MaterialUnitOption *option = findUnit(trimmed)) {
        const MaterialUnitGroup *group = findGroupForUnit(option->code);
        return MaterialUnitSelection{group ? group->name : QString(), *option};
    }
    const QString code = aliasToCode(trimmed);
    if (!code.isEmpty()) {
        // Runs once more with the alias's code: "quilo" gives "KG", which findUnit then finds in
        // "Peso (mais usadas)". The recursion ends there because the alias codes are all catalogue
        // codes; an alias leading to itself without a catalogue unit would loop for ever.
        return resolveFromStored(code);
    }
    return std::nullopt;
}

QString MaterialUnitCatalog::codeForSave(const QString &text) {
    // Known text is stored in the catalogue's spelling: "m3" becomes "M³" and "quilo" becomes
    // "KG".
    if (const std::optional<MaterialUnitSelection> selection = resolveFromStored(text)) {
        return selection->unit.code;
    }
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {};
    }
    // A whole label such as "KG — Quilograma" matches neither a code nor an alias, so it gets here
    // and is cut to "KG". The part before the dash is returned as typed, without another lookup.
    const qsizetype dash = trimmed.indexOf(kEmDash);
    if (dash >= 0) {
        return trimmed.left(dash).trimmed();
    }
    // The blanks around the hyphen are required, so a custom unit like "meia-caixa" is kept whole.
    const qsizetype hyphen = trimmed.indexOf(QStringLiteral(" - "));
    if (hyphen >= 0) {
        return trimmed.left(hyphen).trimmed();
    }
    return trimmed;
}

bool MaterialUnitCatalog::isCountBasedUnit(const QString &text) {
    // Normalised again because codeForSave may return text as typed: "cx - grande" is cut to "cx",
    // becomes "CX" here and counts as counted. Blank text gives false.
    const QString code = normalizeCode(codeForSave(text));
    return !code.isEmpty() && countBasedCodes().contains(code);
}

}  // namespace qv
