/*
 * Fills a fake service with a yard's supplies (expense categories, items with variations, stock
 * movements, expenses) and answers the supplies routes from that one in-memory state.
 * seedYardSupplies builds a YardSupplies, seeds it in dependency order and shares one pointer
 * between the route handlers and its caller, so what one request writes the next one reads.
 * Balances are not stored: they are summed from the movements when needed. Rows carry display
 * names copied in when they are stored, which is why categories must exist before items, and items
 * before movements and expenses.
 */
#include "seeded_yard_supplies.h"

#include "seeded_yard_employees.h"

#include "presentation/features/supplies/state/despesas_categorias_predefinidas.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qv::test {

// Named, not anonymous: the support library is built in unity batches with the
// rest of the yard.
namespace yard_supplies {

// An id as the service reads it: a whole number, or the text of one; none otherwise.
std::optional<qint64> inteiro(const QJsonValue &value) {
    if (value.isDouble()) {
        const double d = value.toDouble();
        // The round trip through qint64 rejects fractions: 12.0 comes back equal and is the id 12,
        // while 12.5 comes back as 12, differs and gives none.
        if (d == static_cast<double>(static_cast<qint64>(d))) {
            return static_cast<qint64>(d);
        }
        return std::nullopt;
    }
    if (value.isString()) {
        bool ok = false;
        // Blank or partly numeric text fails the conversion, so an absent query parameter (read as
        // an empty string) and a path part such as "12a" both end as no id.
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        if (ok) {
            return n;
        }
    }
    return std::nullopt;
}

// A number, or its text with a point or a comma; none otherwise.
std::optional<double> numero(const QJsonValue &value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (value.isString()) {
        bool ok = false;
        // The comma is turned into a point before parsing: "12,5" gives 12.5. Text with both
        // separators, such as "1.234,5", becomes "1.234.5", does not parse and gives none.
        const double d = value.toString().trimmed().replace(u',', u'.').toDouble(&ok);
        if (ok) {
            return d;
        }
    }
    return std::nullopt;
}

// Reads a flag in the forms a client may send: a boolean, the number 1, or the text 1, true or t
// in either case. Everything else is false, including the number 2, null, a missing key, an array
// or an object, because toString() yields an empty string for those.
bool verdadeiro(const QJsonValue &value) {
    if (value.isBool()) {
        return value.toBool();
    }
    if (value.isDouble()) {
        return value.toDouble() == 1;
    }
    const QString text = value.toString().trimmed().toLower();
    return text == u"1"_s || text == u"true"_s || text == u"t"_s;
}

// Builds the error answer the routes share: the code under "error", and "message" only when a text
// is given, so a refusal without one has no such key.
FakeReply recusa(const QString &code, int status, const QString &message = {}) {
    QJsonObject body{{u"error"_s, code}};
    if (!message.isEmpty()) {
        body.insert(u"message"_s, message);
    }
    return FakeReply::json(body, status);
}

// Linear search for the first row whose id reads as this number; a row without a readable id
// cannot match. The -1 for "not there" has to be tested before the result goes into at() or
// operator[], which do not accept it.
qsizetype indicePorId(const QList<QJsonObject> &rows, qint64 id) {
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (inteiro(rows.at(i).value(u"id"_s)) == id) {
            return i;
        }
    }
    return -1;
}

// "/api/supplies/items/12/variations" -> 12; "/api/supplies/stock/movements/8" -> 8.
std::optional<qint64> idNoCaminho(const RecordedRequest &r, int section) {
    // The path begins with a slash, so section 0 is empty and the count starts at "api" = 1. That
    // puts an item's id in section 4 and a movement's id in section 5.
    return inteiro(QJsonValue(r.path.section(u'/', section, section)));
}

// Dates are counted back from today, so the seeded history keeps its age whenever it is built. The
// text has a fixed width with the largest unit first, so comparing two of them as strings compares
// them in time; the movement list sorts on that.
QString momento(int diasAtras, int hora, int minuto) {
    return QDateTime(QDate::currentDate().addDays(-diasAtras), QTime(hora, minuto))
        .toString(u"yyyy-MM-ddTHH:mm:ss"_s);
}

// A day of this month (0) or an earlier one (1, ...), never after today.
QString diaDoMes(int mesesAtras, int dia) {
    const QDate hoje = QDate::currentDate();
    // Months are stepped from the 1st, where no month is too short, and the wanted day is applied
    // afterwards.
    const QDate primeiro = QDate(hoje.year(), hoje.month(), 1).addMonths(-mesesAtras);
    // The day is cut to the month's length: day 31 in a month of 30 days becomes the 30th instead
    // of an invalid date.
    QDate data(primeiro.year(), primeiro.month(), std::min(dia, primeiro.daysInMonth()));
    // On the 4th, a record planned for the 20th of this month is dated the 4th. Several records of
    // the current month can therefore share a date early in the month, and the expense list then
    // falls back on their ids for the order.
    if (data > hoje) {
        data = hoje;
    }
    return data.toString(Qt::ISODate);
}

// ----- the seeded records -----

struct Subtipo {
    const char *nome;
    const char *icone;
    // These two flags are JSON values rather than bool because the seeded rows mix true and false
    // with the number 1, and the value goes into the row exactly as written here.
    QJsonValue estoque;
    QJsonValue recorrente;
};

// The subtypes of each predefined category, in the categories' order.
QList<QList<Subtipo>> subtiposSemeados() {
    // The position in this list is the link to the category: group 0 belongs to category 1, group
    // 12 to category 13. Subtype ids are numbered straight through the groups from 101, so Diesel,
    // the 11th entry, is 111. Inserting or moving an entry shifts the ids after it, and
    // semearDespesas names subtypes by literal id (111, 114, 129 and others), so both tables have
    // to change together.
    return {
        {{"Material de escritório", "material_de_escritorio", false, false},
         {"Correios", "correios", false, false},
         {"Cartório", "cartorio", false, false}},
        {{"Manutenção", "manutencao", false, false},
         {"Ferramentas", "ferramentas", true, false},
         {"Gases industriais", "gases_industriais", true, false}},
        {{"Salários", "salarios", false, true},
         {"Vale-transporte", "vale_transporte", false, true},
         {"Exames médicos", "exames_medicos", false, false},
         {"Uniformes", "uniformes", true, false}},
        {{"Diesel", "diesel", true, false},
         {"Pneus", "pneus", false, false},
         {"IPVA e licenciamento", "ipva", false, false}},
        {{"Aluguel", "aluguel", false, true},
         {"Energia elétrica", "energia_eletrica", false, 1},
         {"Água e esgoto", "agua", false, true},
         {"Reforma", "reforma", false, false}},
        {{"Insumos de produção", "insumos_de_producao", true, false},
         {"Peças de reposição", "pecas_de_reposicao", true, false}},
        {{"Marketing", "marketing", false, false},
         {"Comissões", "comissoes", false, false},
         {"Google Ads", "google_ads", false, true}},
        {{"Tarifas PIX", "tarifas_pix", false, false},
         {"Juros bancários", "juros_bancarios", false, false},
         {"Tarifas de cartão", "tarifas_de_cartao", false, false}},
        {{"Simples Nacional", "simples_nacional", false, true},
         {"ISS", "iss", false, false},
         {"Alvarás", "alvaras", false, false}},
        {{"EPIs", "epi", true, false},
         {"Extintores", "extintores", false, false},
         {"Laudos técnicos", "laudos_tecnicos", false, false}},
        {{"Material de limpeza", "material_de_limpeza", true, false},
         {"Papel higiênico", "papel_higienico", 1, false},
         {"Coleta de lixo", "coleta_de_lixo", false, true}},
        {{"Internet", "internet", false, true},
         {"Licenças de software", "licencas_de_software", false, true},
         {"Equipamentos de TI", "equipamentos_de_ti", false, false}},
        {{"Embalagens", "embalagens", true, false},
         {"Fretes operacionais", "fretes_operacionais", false, false}},
    };
}

// Category ids in the order of the predefined list.
constexpr qint64 kCatOperacionais = 2, kCatVeiculos = 4, kCatEstrutura = 5,
                 kCatFinanceiras = 8, kCatImpostos = 9, kCatSeguranca = 10, kCatLimpeza = 11, kCatTecnologia = 12,
                 kCatEmbalagens = 13;

// Numbers the categories from 1 in the order of the predefined list, which the kCat constants rely
// on. yard.nextCategoria is not advanced here, so its starting value has to lie above the last id
// given out.
void semearCategorias(YardSupplies &yard) {
    const QList<QList<Subtipo>> subtipos = subtiposSemeados();
    qint64 id = 1;
    // Declared outside the loop so that the numbering runs on from one category to the next and a
    // subtype id is unique across the yard.
    qint64 sub = 101;
    for (const CategoriaDespesaPredefinida &predefinida : kCategoriasDespesaPredefinidas) {
        QJsonArray subcategorias;
        // value() gives an empty list past the end, so a predefined category without a group here
        // still gets in, with no subtypes. The index uses id before the append below raises it.
        for (const Subtipo &s : subtipos.value(static_cast<qsizetype>(id - 1))) {
            subcategorias.append(QJsonObject{{u"id"_s, sub++},
                                             {u"nome"_s, QString::fromUtf8(s.nome)},
                                             {u"icone"_s, QString::fromLatin1(s.icone)},
                                             {u"controla_estoque"_s, s.estoque},
                                             {u"sugere_recorrente"_s, s.recorrente}});
        }
        yard.categorias.append(QJsonObject{{u"id"_s, id++},
                                           {u"nome"_s, QString::fromUtf8(predefinida.nome)},
                                           {u"descricao"_s, QString::fromUtf8(predefinida.descricao)},
                                           {u"ativo"_s, true},
                                           {u"subcategorias"_s, subcategorias}});
    }
}

// Needs the categories already seeded, since each item copies its category's name. The ids are
// fixed in the table because the variations, movements and expense lines refer to them by number.
void semearItens(YardSupplies &yard) {
    struct Item {
        qint64 id;
        const char *nome;
        qint64 categoria;
        const char *unidade;
        bool ativo;
    };
    const Item itens[] = {
        {1, "Luva de vaqueta", kCatSeguranca, "PAR", true},
        {2, "Bota de segurança", kCatSeguranca, "PAR", true},
        {3, "Capacete de segurança", kCatSeguranca, "UN", true},
        {4, "Óculos de proteção", kCatSeguranca, "UN", true},
        {5, "Protetor auricular tipo plug", kCatSeguranca, "PAR", true},
        {6, "Detergente neutro 5 L", kCatLimpeza, "GL", true},
        {7, "Desengraxante", kCatLimpeza, "L", true},
        {8, "Papel toalha", kCatLimpeza, "FD", true},
        {9, "Óleo diesel S10", kCatVeiculos, "L", true},
        {10, "Big bag 1 m³", kCatEmbalagens, "UN", true},
        {11, "Filme stretch", kCatEmbalagens, "RL", true},
        {12, "Palete de madeira", kCatEmbalagens, "UN", true},
        {13, "Máscara PFF2", kCatSeguranca, "UN", false},
    };
    for (const Item &item : itens) {
        // The index goes into at() untested, so an item's category constant must name a seeded
        // category.
        const qsizetype c = indicePorId(yard.categorias, item.categoria);
        yard.itens.append(QJsonObject{{u"id"_s, item.id},
                                      {u"nome"_s, QString::fromUtf8(item.nome)},
                                      {u"categoria_id"_s, item.categoria},
                                      {u"categoria_nome"_s, yard.categorias.at(c).value(u"nome"_s)},
                                      {u"unidade"_s, QString::fromLatin1(item.unidade)},
                                      {u"controla_estoque"_s, true},
                                      {u"ativo"_s, item.ativo}});
    }
    const auto variacao = [](qint64 id, const char *descricao, bool ativo = true) {
        return QJsonObject{{u"id"_s, id}, {u"descricao"_s, QString::fromUtf8(descricao)}, {u"ativo"_s, ativo}};
    };
    // Variations hang on their item's id, here items 2 and 3; the other items have no entry.
    // Number 205 is inactive, as item 13 is among the items, so lists also carry a retired record.
    yard.variacoes.insert(2, {variacao(201, "38"), variacao(202, "40"), variacao(203, "42"), variacao(204, "44"),
                              variacao(205, "37", false)});
    yard.variacoes.insert(3, {variacao(211, "P"), variacao(212, "M"), variacao(213, "G")});
}

// The item's and its variation's names, and its category's, on a row with `item_id`.
QJsonObject nomeDoItem(const YardSupplies &yard, QJsonObject row) {
    // The names are dropped before they are looked up. A name sent by a client, or left over from
    // the item a movement had before an edit, thus cannot survive when the lookup finds nothing.
    row.remove(u"item_nome"_s);
    row.remove(u"categoria_nome"_s);
    row.remove(u"variacao_descricao"_s);
    const std::optional<qint64> itemId = inteiro(row.value(u"item_id"_s));
    const qsizetype i = itemId ? indicePorId(yard.itens, *itemId) : -1;
    if (i >= 0) {
        row.insert(u"item_nome"_s, yard.itens.at(i).value(u"nome"_s));
        row.insert(u"categoria_nome"_s, yard.itens.at(i).value(u"categoria_nome"_s));
    }
    const std::optional<qint64> variacaoId = inteiro(row.value(u"variacao_id"_s));
    if (itemId && variacaoId) {
        // The variation is sought among this item's own variations only: 202 on item 2 gets its
        // description, while 202 on item 3 finds nothing and the row stays without one.
        const QList<QJsonObject> variacoes = yard.variacoes.value(*itemId);
        const qsizetype v = indicePorId(variacoes, *variacaoId);
        if (v >= 0) {
            row.insert(u"variacao_descricao"_s, variacoes.at(v).value(u"descricao"_s));
        }
    }
    return row;
}

// The service's names on a movement: item, variation and receiving employee.
QJsonObject nomesDoMovimento(const YardSupplies &yard, QJsonObject row) {
    // nomeDoItem also adds the category's name, which a movement row does not carry, so it is
    // taken off again right after.
    row = nomeDoItem(yard, row);
    row.remove(u"categoria_nome"_s);
    row.remove(u"funcionario_nome"_s);
    row.remove(u"matricula_ponto"_s);
    const std::optional<qint64> codigo = inteiro(row.value(u"codigo_funcionario"_s));
    if (!codigo) {
        return row;
    }
    // Starts from the built-in badge data and lets the employee registry override it, so a name
    // changed in the registry wins for rows stored afterwards. An employee code found in neither
    // place leaves the row with the code and no name.
    QJsonObject funcionario = yard.funcionarios.value(*codigo);
    if (yard.registro) {
        for (const QJsonObject &e : yard.registro->employees) {
            if (inteiro(e.value(u"codigo"_s)) == codigo) {
                funcionario.insert(u"nome"_s, e.value(u"nome"_s));
                // An empty badge in the registry does not replace the built-in one: employee 7
                // keeps 1007 until the registry holds a badge text of its own.
                if (!e.value(u"matricula_ponto"_s).toString().isEmpty()) {
                    funcionario.insert(u"matricula_ponto"_s, e.value(u"matricula_ponto"_s));
                }
            }
        }
    }
    if (funcionario.contains(u"nome"_s)) {
        row.insert(u"funcionario_nome"_s, funcionario.value(u"nome"_s));
    }
    if (funcionario.contains(u"matricula_ponto"_s)) {
        row.insert(u"matricula_ponto"_s, funcionario.value(u"matricula_ponto"_s));
    }
    return row;
}

// Writes the movements straight into the yard and fills in their names, so the items, variations
// and employee data must be there first.
void semearMovimentos(YardSupplies &yard) {
    struct Mov {
        int diasAtras;
        int hora;
        qint64 item;
        qint64 variacao;  // 0: none
        const char *tipo;
        double quantidade;
        const char *origem;  // "" for entries
        qint64 funcionario;  // 0: none
        const char *usuario;
        const char *observacao;
    };
    // These rows skip the checks a posted movement goes through, so the table itself has to keep
    // each balance from going below zero. Worked example for the gloves, item 1: 40 bought, four
    // deliveries of 2 and an adjustment of 1 leave 31. For the diesel, item 9: 1000 + 800 in and
    // 935 out leave 865.
    const Mov movimentos[] = {
        // The stock bought two months ago.
        {59, 8, 1, 0, "ENTRADA", 40, "", 0, "marta", "Compra EPI Center"},
        {59, 8, 2, 201, "ENTRADA", 4, "", 0, "marta", "Compra EPI Center"},
        {59, 8, 2, 202, "ENTRADA", 6, "", 0, "marta", "Compra EPI Center"},
        {59, 8, 2, 203, "ENTRADA", 6, "", 0, "marta", "Compra EPI Center"},
        {59, 8, 2, 204, "ENTRADA", 3, "", 0, "marta", "Compra EPI Center"},
        {59, 9, 3, 211, "ENTRADA", 3, "", 0, "marta", "Compra EPI Center"},
        {59, 9, 3, 212, "ENTRADA", 6, "", 0, "marta", "Compra EPI Center"},
        {59, 9, 3, 213, "ENTRADA", 4, "", 0, "marta", "Compra EPI Center"},
        {59, 9, 4, 0, "ENTRADA", 20, "", 0, "marta", ""},
        {59, 9, 5, 0, "ENTRADA", 100, "", 0, "marta", ""},
        {58, 10, 6, 0, "ENTRADA", 10, "", 0, "marta", ""},
        {58, 10, 7, 0, "ENTRADA", 20, "", 0, "marta", ""},
        {58, 10, 8, 0, "ENTRADA", 12, "", 0, "marta", ""},
        {58, 14, 9, 0, "ENTRADA", 1000, "", 0, "marta", "Abastecimento do tanque"},
        {57, 11, 10, 0, "ENTRADA", 50, "", 0, "marta", ""},
        {57, 11, 11, 0, "ENTRADA", 30, "", 0, "marta", ""},
        {57, 11, 12, 0, "ENTRADA", 40, "", 0, "marta", ""},
        // Protective equipment delivered, consumption and adjustments since.
        {52, 7, 9, 0, "SAIDA", 180, "CONSUMO", 0, "marta", "Pá carregadeira"},
        {50, 8, 1, 0, "SAIDA", 2, "EPI_FUNCIONARIO", 7, "marta", ""},
        {50, 8, 1, 0, "SAIDA", 2, "EPI_FUNCIONARIO", 9, "marta", ""},
        {49, 9, 2, 202, "SAIDA", 1, "EPI_FUNCIONARIO", 7, "marta", ""},
        {49, 9, 2, 203, "SAIDA", 1, "EPI_FUNCIONARIO", 9, "marta", ""},
        {49, 9, 3, 212, "SAIDA", 1, "EPI_FUNCIONARIO", 7, "marta", ""},
        {49, 9, 3, 213, "SAIDA", 1, "EPI_FUNCIONARIO", 9, "marta", ""},
        {40, 7, 9, 0, "SAIDA", 220, "CONSUMO", 0, "marta", "Caminhão ABC1D23"},
        {35, 15, 11, 0, "SAIDA", 6, "CONSUMO", 0, "joao", "Fardos de alumínio"},
        {30, 8, 4, 0, "SAIDA", 1, "EPI_FUNCIONARIO", 7, "marta", ""},
        {30, 8, 4, 0, "SAIDA", 1, "EPI_FUNCIONARIO", 9, "marta", ""},
        {30, 16, 6, 0, "SAIDA", 2, "CONSUMO", 0, "marta", "Limpeza do escritório"},
        {28, 14, 9, 0, "ENTRADA", 800, "", 0, "marta", "Abastecimento do tanque"},
        {27, 10, 10, 0, "SAIDA", 12, "CONSUMO", 0, "joao", "Cavaco de cobre"},
        {25, 7, 9, 0, "SAIDA", 150, "CONSUMO", 0, "marta", "Pá carregadeira"},
        {22, 17, 8, 0, "SAIDA", 3, "CONSUMO", 0, "marta", ""},
        {20, 8, 5, 0, "SAIDA", 4, "EPI_FUNCIONARIO", 7, "marta", "Prensa"},
        {18, 13, 7, 0, "SAIDA", 5, "CONSUMO", 0, "joao", "Limpeza da prensa"},
        {15, 8, 1, 0, "SAIDA", 2, "EPI_FUNCIONARIO", 7, "marta", "Troca: luva rasgada"},
        {14, 10, 12, 0, "SAIDA", 10, "CONSUMO", 0, "joao", "Carga de sucata mista"},
        {13, 18, 12, 0, "SAIDA", 2, "AJUSTE", 0, "marta", "Paletes quebrados"},
        {12, 7, 9, 0, "SAIDA", 210, "CONSUMO", 0, "marta", "Caminhão ABC1D23"},
        {10, 16, 6, 0, "SAIDA", 1, "CONSUMO", 0, "marta", ""},
        {9, 11, 11, 0, "SAIDA", 4, "CONSUMO", 0, "joao", "Fardos de PET"},
        {8, 8, 1, 0, "SAIDA", 2, "EPI_FUNCIONARIO", 9, "marta", ""},
        {6, 10, 10, 0, "SAIDA", 8, "CONSUMO", 0, "joao", "Latas prensadas"},
        {5, 17, 8, 0, "SAIDA", 2, "CONSUMO", 0, "marta", ""},
        {4, 18, 1, 0, "SAIDA", 1, "AJUSTE", 0, "marta", "Contagem do almoxarifado"},
        {3, 7, 9, 0, "SAIDA", 160, "CONSUMO", 0, "marta", "Pá carregadeira"},
        {1, 18, 9, 0, "SAIDA", 15, "AJUSTE", 0, "marta", "Medição do tanque"},
    };
    for (const Mov &m : movimentos) {
        // Ids follow the table's order, oldest first, which lets the movement list use the id to
        // order rows that share a timestamp.
        QJsonObject row{{u"id"_s, yard.nextMovimento++},
                        {u"item_id"_s, m.item},
                        {u"variacao_id"_s, m.variacao > 0 ? QJsonValue(m.variacao) : QJsonValue()},
                        {u"tipo"_s, QString::fromLatin1(m.tipo)},
                        {u"quantidade"_s, m.quantidade},
                        {u"usuario_login"_s, QString::fromLatin1(m.usuario)},
                        {u"data_movimentacao"_s, momento(m.diasAtras, m.hora, 10)}};
        if (*m.origem) {
            row.insert(u"origem"_s, QString::fromLatin1(m.origem));
        }
        if (m.funcionario > 0) {
            row.insert(u"codigo_funcionario"_s, m.funcionario);
        }
        if (*m.observacao) {
            row.insert(u"observacao"_s, QString::fromUtf8(m.observacao));
        }
        yard.movimentos.append(nomesDoMovimento(yard, row));
    }
}

// The line total is derived here, but an expense's own total is typed by hand in semearDespesas
// and must match the sum of its lines. For the protective equipment: 40 x 18.9 + 6 x 129.9 + 6 x
// 42.5 = 756 + 779.4 + 255 = 1790.4.
QJsonObject linha(qint64 item, qint64 variacao, double quantidade, double unitario) {
    return QJsonObject{{u"item_id"_s, item},
                       {u"variacao_id"_s, variacao > 0 ? QJsonValue(variacao) : QJsonValue()},
                       {u"quantidade"_s, quantidade},
                       {u"valor_unitario"_s, unitario},
                       {u"valor_total"_s, quantidade * unitario}};
}

// The service's names on an expense: category, subtype and its icon, and
// those of each item line.
QJsonObject nomesDaDespesa(const YardSupplies &yard, QJsonObject row) {
    // Same rule as for items: old names go first, so a changed category cannot keep the name of
    // the previous one.
    row.remove(u"categoria_nome"_s);
    row.remove(u"subcategoria_nome"_s);
    row.remove(u"subcategoria_icone"_s);
    const std::optional<qint64> categoriaId = inteiro(row.value(u"categoria_id"_s));
    const qsizetype c = categoriaId ? indicePorId(yard.categorias, *categoriaId) : -1;
    if (c >= 0) {
        const QJsonObject &categoria = yard.categorias.at(c);
        row.insert(u"categoria_nome"_s, categoria.value(u"nome"_s));
        const std::optional<qint64> subId = inteiro(row.value(u"subcategoria_id"_s));
        for (const QJsonValue &s : categoria.value(u"subcategorias"_s).toArray()) {
            // The subtype is looked up inside the expense's own category, so 111 under category 4
            // gets a name and an icon, while 111 under category 5 gets neither.
            if (subId && inteiro(s.toObject().value(u"id"_s)) == subId) {
                row.insert(u"subcategoria_nome"_s, s.toObject().value(u"nome"_s));
                row.insert(u"subcategoria_icone"_s, s.toObject().value(u"icone"_s));
            }
        }
    }
    // The lines are rebuilt into a new array and put back, since toArray() hands out a copy. An
    // expense without an array of lines is left without the key.
    if (row.value(u"itens"_s).isArray()) {
        QJsonArray itens;
        for (const QJsonValue &l : row.value(u"itens"_s).toArray()) {
            itens.append(nomeDoItem(yard, l.toObject()));
        }
        row.insert(u"itens"_s, itens);
    }
    return row;
}

// Adds the expenses alone and no stock movements: the purchases behind them are already entries in
// semearMovimentos, and adding them here would count the stock twice.
void semearDespesas(YardSupplies &yard) {
    struct Despesa {
        int mesesAtras;
        int dia;
        qint64 categoria;
        qint64 subcategoria;  // 0: none
        double valor;
        const char *fornecedor;
        const char *observacao;
        // These are JSON values because the rows differ in type on purpose of the data: the
        // recurrence flag is a boolean or 1, and the recurrence day is the number 5 or the text
        // "10". A null leaves the id or the day out of the row.
        QJsonValue recorrente;
        QJsonValue recorrenteId;
        QJsonValue diaRecorrencia;
        QJsonArray itens;
    };
    const QJsonValue nada;
    const QList<Despesa> despesas{
        {1, 3, kCatVeiculos, 111, 5950.0, "Posto Rodovia", "Diesel S10 • tanque do pátio", false, nada, nada,
         QJsonArray{linha(9, 0, 1000, 5.95)}},
        {1, 5, kCatEstrutura, 114, 4500.0, "Imobiliária Central", "Aluguel do galpão", true, u"rec-aluguel"_s, 5,
         {}},
        {1, 8, kCatSeguranca, 129, 1790.4, "EPI Center", "EPIs", false, nada, nada,
         QJsonArray{linha(1, 0, 40, 18.9), linha(2, 202, 6, 129.9), linha(3, 212, 6, 42.5)}},
        {1, 12, kCatEstrutura, 115, 1870.35, "", "Energia elétrica • Recorrente todo dia 12", true, u"rec-energia"_s,
         nada, {}},
        {1, 18, kCatOperacionais, 104, 1240.0, "Mecânica Silva", "Manutenção de empilhadeira • troca de mangueira",
         false, nada, nada, {}},
        {1, 28, kCatFinanceiras, 123, 37.4, "", "Tarifas PIX do mês", false, nada, nada, {}},
        {0, 2, kCatLimpeza, 132, 683.8, "Distribuidora Limpa Tudo", "Material de limpeza", false, nada, nada,
         QJsonArray{linha(6, 0, 10, 38.5), linha(8, 0, 12, 24.9)}},
        {0, 5, kCatEstrutura, 114, 4500.0, "Imobiliária Central", "Aluguel do galpão", true, u"rec-aluguel"_s, 5,
         {}},
        {0, 7, kCatEmbalagens, 138, 2635.0, "Embalagens Sul", "Embalagens", false, nada, nada,
         QJsonArray{linha(11, 0, 30, 42.0), linha(10, 0, 50, 27.5)}},
        {0, 10, kCatTecnologia, 135, 199.9, "Fibra Net", "Internet fibra", 1, nada, u"10"_s, {}},
        {0, 15, kCatEmbalagens, 139, 850.0, "Transportes Andrade", "Frete de big bags", false, nada, nada, {}},
        {0, 20, kCatImpostos, 126, 3280.55, "", "Simples Nacional", false, nada, nada, {}},
    };
    for (const Despesa &d : despesas) {
        QJsonObject row{{u"id"_s, yard.nextDespesa++},
                        {u"data_despesa"_s, diaDoMes(d.mesesAtras, d.dia)},
                        {u"valor_total"_s, d.valor},
                        {u"categoria_id"_s, d.categoria},
                        {u"observacao"_s, QString::fromUtf8(d.observacao)},
                        {u"usuario_login"_s, u"marta"_s},
                        {u"controla_estoque"_s, !d.itens.isEmpty()},
                        {u"recorrente"_s, d.recorrente}};
        if (d.subcategoria > 0) {
            row.insert(u"subcategoria_id"_s, d.subcategoria);
        }
        if (*d.fornecedor) {
            row.insert(u"fornecedor"_s, QString::fromUtf8(d.fornecedor));
        }
        if (!d.recorrenteId.isNull()) {
            row.insert(u"recorrente_id"_s, d.recorrenteId);
        }
        if (!d.diaRecorrencia.isNull()) {
            row.insert(u"dia_recorrencia"_s, d.diaRecorrencia);
        }
        if (!d.itens.isEmpty()) {
            row.insert(u"itens"_s, d.itens);
        }
        yard.despesas.append(nomesDaDespesa(yard, row));
    }
}

// ----- the routes -----

bool saida(const QJsonObject &movimento) {
    // Trims and ignores case because it also judges bodies as a client sent them, before the type
    // is normalized for storage.
    return movimento.value(u"tipo"_s).toString().trimmed().toUpper() == u"SAIDA"_s;
}

// The stock an exit would leave: of its variation when it names one, else of
// its item; `exceto` is a movement left out (the one being edited).
double saldoPara(const YardSupplies &yard, const QJsonObject &movimento, qint64 exceto = 0) {
    // A missing or unreadable item id becomes 0. A stored row with no readable item id does not
    // equal 0 either, so such a request sums nothing and gets 0.
    const qint64 itemId = inteiro(movimento.value(u"item_id"_s)).value_or(0);
    const std::optional<qint64> variacaoId = inteiro(movimento.value(u"variacao_id"_s));
    double total = 0;
    for (const QJsonObject &m : yard.movimentos) {
        // The default of 0 for `exceto` leaves no row out as long as no movement has the id 0.
        if (inteiro(m.value(u"id"_s)) == exceto || inteiro(m.value(u"item_id"_s)) != itemId) {
            continue;
        }
        // Without a variation, the rows of all the item's variations count together. For the
        // boots, item 2: 4 + 6 + 6 + 3 in and 2 out give 17 for the item, while variation 202
        // alone has 6 - 1 = 5.
        if (variacaoId && inteiro(m.value(u"variacao_id"_s)) != variacaoId) {
            continue;
        }
        const double q = numero(m.value(u"quantidade"_s)).value_or(0);
        // A row that is not an exit counts as an entry, and an unreadable quantity counts as 0.
        total += saida(m) ? -q : q;
    }
    return total;
}

// Why a movement cannot be stored; none when it can.
std::optional<FakeReply> recusaDoMovimento(const YardSupplies &yard, const QJsonObject &body, qint64 exceto = 0) {
    // The checks run from the item to the balance because the last one needs the earlier ones: a
    // known item and a positive quantity. The body may be a new movement or a stored row merged
    // with its changes. Nothing is altered here, so a refusal leaves the yard as it was.
    const std::optional<qint64> itemId = inteiro(body.value(u"item_id"_s));
    if (!itemId || indicePorId(yard.itens, *itemId) < 0) {
        return recusa(u"item_nao_encontrado"_s, 400, u"Item não encontrado"_s);
    }
    const QString tipo = body.value(u"tipo"_s).toString().trimmed().toUpper();
    if (tipo != u"SAIDA"_s && tipo != u"ENTRADA"_s) {
        return recusa(u"tipo_invalido"_s, 400, u"Tipo de movimentação inválido"_s);
    }
    const std::optional<double> quantidade = numero(body.value(u"quantidade"_s));
    if (!quantidade || *quantidade <= 0) {
        return recusa(u"quantidade_invalida"_s, 400, u"Informe uma quantidade maior que zero"_s);
    }
    // The small tolerance absorbs rounding in the sum. With 0.3 in and 0.1 out, the doubles give
    // 0.19999999999999998, and without it an exit of the remaining 0.2 would be refused. It
    // applies to exits alone, as an entry cannot overdraw.
    if (tipo == u"SAIDA"_s && saldoPara(yard, body, exceto) + 1e-9 < *quantidade) {
        return recusa(u"saldo_insuficiente"_s, 422, u"Saldo insuficiente"_s);
    }
    return std::nullopt;
}

// A repeat of a create under a key already answered: that first answer.
std::optional<FakeReply> repeticao(const QHash<QByteArray, FakeReply> &chaves, const RecordedRequest &r) {
    // A request without the header is treated as new, however often it comes. The bodies are not
    // compared: the key by itself decides that a request is a repeat.
    const QByteArray chave = r.header("Idempotency-Key");
    if (!chave.isEmpty() && chaves.contains(chave)) {
        return chaves.value(chave);
    }
    return std::nullopt;
}

// Handlers pass their successful answers through here and return refusals directly. A key is thus
// used up only by a success, and a corrected request may be sent again under the same key.
FakeReply guardar(QHash<QByteArray, FakeReply> &chaves, const RecordedRequest &r, const FakeReply &reply) {
    const QByteArray chave = r.header("Idempotency-Key");
    if (!chave.isEmpty()) {
        chaves.insert(chave, reply);
    }
    return reply;
}

// Each handler captures the shared pointer by value, so the yard lives as long as the service
// holds the handlers, even if the caller drops its own pointer.
void rotasCategorias(FakeService &service, const std::shared_ptr<YardSupplies> &yard) {
    service.on("GET", u"/api/supplies/categories"_s, [yard](const RecordedRequest &) {
        QJsonArray list;
        for (const QJsonObject &c : std::as_const(yard->categorias)) {
            list.append(c);
        }
        return FakeReply::json(list);
    });
    service.on("POST", u"/api/supplies/categories/upsert"_s, [yard](const RecordedRequest &r) {
        const QJsonObject body = r.json().toObject();
        const QString nome = body.value(u"nome"_s).toString().trimmed();
        if (nome.isEmpty()) {
            return recusa(u"nome_obrigatorio"_s, 400, u"Informe o nome da categoria"_s);
        }
        // The name is the key of this upsert: a match keeps the id and the subtypes and changes
        // just the description and the active flag. The comparison is exact apart from blanks
        // around the sent name, so a different case creates a second category.
        for (QJsonObject &c : yard->categorias) {
            if (c.value(u"nome"_s).toString() == nome) {
                // Inserting an undefined value removes the key from a QJsonObject, so a body
                // without a description clears the stored one.
                c.insert(u"descricao"_s, body.value(u"descricao"_s));
                // A missing flag means active, so an upsert that leaves it out also brings an
                // inactive category back.
                c.insert(u"ativo"_s, body.contains(u"ativo"_s) ? body.value(u"ativo"_s) : QJsonValue(true));
                return FakeReply::json(QJsonObject{{u"success"_s, true}, {u"id"_s, c.value(u"id"_s)}});
            }
        }
        const qint64 id = yard->nextCategoria++;
        yard->categorias.append(QJsonObject{{u"id"_s, id},
                                            {u"nome"_s, nome},
                                            {u"descricao"_s, body.value(u"descricao"_s)},
                                            {u"ativo"_s, body.contains(u"ativo"_s) ? body.value(u"ativo"_s)
                                                                                   : QJsonValue(true)},
                                            {u"subcategorias"_s, QJsonArray{}}});
        return FakeReply::json(QJsonObject{{u"success"_s, true}, {u"id"_s, id}}, 201);
    });
}

void rotasItens(FakeService &service, const std::shared_ptr<YardSupplies> &yard) {
    service.on("GET", u"/api/supplies/items"_s, [yard](const RecordedRequest &r) {
        // Whether the filter was sent is kept apart from its value. Without the parameter the
        // whole list is answered; with one that is not a number, no item's category equals "none"
        // and the list comes back empty.
        const bool filtra = r.query.hasQueryItem(u"categoria_id"_s);
        const std::optional<qint64> categoria = inteiro(QJsonValue(r.query.queryItemValue(u"categoria_id"_s)));
        QJsonArray list;
        for (const QJsonObject &item : std::as_const(yard->itens)) {
            if (!filtra || inteiro(item.value(u"categoria_id"_s)) == categoria) {
                list.append(item);
            }
        }
        return FakeReply::json(list);
    });
    service.on("GET", u"/api/supplies/items/*"_s, [yard](const RecordedRequest &r) {
        const std::optional<qint64> itemId = idNoCaminho(r, 4);
        // The wildcard takes in whatever follows items/, so the rest of the path is checked here:
        // it must be exactly "variations" after the id.
        if (r.path.section(u'/', 5) != u"variations"_s || !itemId || indicePorId(yard->itens, *itemId) < 0) {
            return recusa(u"item_nao_encontrado"_s, 404);
        }
        QJsonArray list;
        // value() gives an empty list for an item that has no variations, so a known item answers
        // [] and only an unknown one answers 404.
        for (const QJsonObject &v : yard->variacoes.value(*itemId)) {
            list.append(v);
        }
        return FakeReply::json(list);
    });
    service.on("POST", u"/api/supplies/items/upsert"_s, [yard](const RecordedRequest &r) {
        // Tested before the body is read, so a repeat gets the first answer back and creates no
        // second item. The keys of items, movements and expenses are held apart, so the same key
        // on another of these routes is not a repeat.
        if (const auto repetida = repeticao(yard->chavesItem, r)) {
            return *repetida;
        }
        const QJsonObject body = r.json().toObject();
        const QString nome = body.value(u"nome"_s).toString().trimmed();
        if (nome.isEmpty()) {
            return recusa(u"nome_obrigatorio"_s, 400, u"Informe o nome do item"_s);
        }
        const std::optional<qint64> categoriaId = inteiro(body.value(u"categoria_id"_s));
        const qsizetype c = categoriaId ? indicePorId(yard->categorias, *categoriaId) : -1;
        if (c < 0) {
            return recusa(u"categoria_nao_encontrada"_s, 400, u"Categoria não encontrada"_s);
        }
        // The item is built anew from the known fields instead of being merged, so an edit must
        // send the whole item. Left out, the stock flag becomes false, the active flag becomes
        // true and the unit disappears.
        QJsonObject item{{u"nome"_s, nome},
                         {u"categoria_id"_s, *categoriaId},
                         {u"categoria_nome"_s, yard->categorias.at(c).value(u"nome"_s)},
                         {u"unidade"_s, body.value(u"unidade"_s)},
                         {u"controla_estoque"_s, verdadeiro(body.value(u"controla_estoque"_s))},
                         {u"ativo"_s, !body.contains(u"ativo"_s) || verdadeiro(body.value(u"ativo"_s))}};
        const std::optional<qint64> id = inteiro(body.value(u"id"_s));
        const qsizetype existente = id ? indicePorId(yard->itens, *id) : -1;
        // Only an id that exists makes this an edit. An unknown id is not adopted: the item is
        // added under the next number of the counter and answered with 201.
        if (existente >= 0) {
            item.insert(u"id"_s, *id);
            yard->itens[existente] = item;
            return guardar(yard->chavesItem, r, FakeReply::json(QJsonObject{{u"success"_s, true}, {u"item"_s, item}}));
        }
        item.insert(u"id"_s, yard->nextItem++);
        yard->itens.append(item);
        return guardar(yard->chavesItem, r,
                       FakeReply::json(QJsonObject{{u"success"_s, true}, {u"item"_s, item}}, 201));
    });
}

void rotasEstoque(FakeService &service, const std::shared_ptr<YardSupplies> &yard) {
    service.on("GET", u"/api/supplies/stock/saldo"_s, [yard](const RecordedRequest &r) {
        const std::optional<qint64> itemId = inteiro(QJsonValue(r.query.queryItemValue(u"item_id"_s)));
        if (!itemId || indicePorId(yard->itens, *itemId) < 0) {
            return recusa(u"item_nao_encontrado"_s, 404);
        }
        // A variation that was not sent, or is not a number, leaves this empty: the answer then
        // holds the balance of the whole item and a null variation id.
        std::optional<qint64> variacaoId;
        if (r.query.hasQueryItem(u"variacao_id"_s)) {
            variacaoId = inteiro(QJsonValue(r.query.queryItemValue(u"variacao_id"_s)));
        }
        return FakeReply::json(QJsonObject{{u"item_id"_s, *itemId},
                                           {u"variacao_id"_s, variacaoId ? QJsonValue(*variacaoId) : QJsonValue()},
                                           {u"saldo"_s, yard->saldo(*itemId, variacaoId)}});
    });
    service.on("POST", u"/api/supplies/stock/saldos"_s, [yard](const RecordedRequest &r) {
        QJsonObject saldos;
        for (const QJsonValue &v : r.json().toObject().value(u"item_ids"_s).toArray()) {
            const std::optional<qint64> itemId = inteiro(v);
            // Unknown or unreadable ids are passed over without an error, and an id sent twice
            // fills the same key once, so the answer may hold fewer entries than were asked for.
            if (itemId && indicePorId(yard->itens, *itemId) >= 0) {
                saldos.insert(QString::number(*itemId), yard->saldo(*itemId));
            }
        }
        return FakeReply::json(QJsonObject{{u"saldos"_s, saldos}});
    });
    service.on("GET", u"/api/supplies/stock/movements"_s, [yard](const RecordedRequest &) {
        // Sorts a copy, so the yard keeps its movements in the order they were added.
        QList<QJsonObject> rows = yard->movimentos;
        std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
            const QString da = a.value(u"data_movimentacao"_s).toString();
            const QString db = b.value(u"data_movimentacao"_s).toString();
            if (da != db) {
                return da > db;
            }
            // Rows of the same second are ordered by id, the later one first. The seeded purchases
            // need this, since many of them share a day and an hour.
            return inteiro(a.value(u"id"_s)).value_or(0) > inteiro(b.value(u"id"_s)).value_or(0);
        });
        QJsonArray list;
        for (const QJsonObject &m : rows) {
            list.append(m);
        }
        return FakeReply::json(list);
    });
    service.on("POST", u"/api/supplies/stock/movements"_s, [yard](const RecordedRequest &r) {
        if (const auto repetida = repeticao(yard->chavesMovimento, r)) {
            return *repetida;
        }
        QJsonObject row = r.json().toObject();
        // Checked before the counter moves, so a refused movement uses up no id.
        if (const auto refused = recusaDoMovimento(*yard, row)) {
            return *refused;
        }
        // The id and the date are the service's own and overwrite what the client sent. The type
        // is stored trimmed and in capitals, so " saida " is kept as SAIDA.
        row.insert(u"id"_s, yard->nextMovimento++);
        row.insert(u"tipo"_s, row.value(u"tipo"_s).toString().trimmed().toUpper());
        row.insert(u"data_movimentacao"_s, QDateTime::currentDateTime().toString(u"yyyy-MM-ddTHH:mm:ss"_s));
        row = nomesDoMovimento(*yard, row);
        yard->movimentos.append(row);
        return guardar(yard->chavesMovimento, r,
                       FakeReply::json(QJsonObject{{u"success"_s, true}, {u"id"_s, row.value(u"id"_s)},
                                                   {u"item"_s, row}},
                                       201));
    });
    service.on("PUT", u"/api/supplies/stock/movements/*"_s, [yard](const RecordedRequest &r) {
        const std::optional<qint64> id = idNoCaminho(r, 5);
        const qsizetype i = id ? indicePorId(yard->movimentos, *id) : -1;
        if (i < 0) {
            return recusa(u"movimentacao_nao_encontrada"_s, 404);
        }
        // Works on a copy that is written back at the end, so a refused edit leaves the stored
        // movement untouched.
        QJsonObject row = yard->movimentos.at(i);
        const QJsonObject body = r.json().toObject();
        // The body is laid over the stored row, so a client may send just the fields that change.
        // A null is taken over as well: a null variation id moves the movement to the item as a
        // whole. The id and the date cannot be changed this way.
        for (auto it = body.begin(); it != body.end(); ++it) {
            if (it.key() != u"id"_s && it.key() != u"data_movimentacao"_s) {
                row.insert(it.key(), it.value());
            }
        }
        // Checks the merged row, because the body alone may lack the item or the type, and leaves
        // this movement itself out of the balance. Take the exit of 1 from variation 202, which
        // has 6 in and 5 left: raised to 6 it is compared with 6 and passes, whereas counting its
        // old quantity would refuse it.
        if (const auto refused = recusaDoMovimento(*yard, row, *id)) {
            return *refused;
        }
        row.insert(u"tipo"_s, row.value(u"tipo"_s).toString().trimmed().toUpper());
        row = nomesDoMovimento(*yard, row);
        yard->movimentos[i] = row;
        return FakeReply::json(QJsonObject{{u"success"_s, true}, {u"item"_s, row}});
    });
    service.on("DELETE", u"/api/supplies/stock/movements/*"_s, [yard](const RecordedRequest &r) {
        const std::optional<qint64> id = idNoCaminho(r, 5);
        const qsizetype i = id ? indicePorId(yard->movimentos, *id) : -1;
        if (i < 0) {
            return recusa(u"movimentacao_nao_encontrada"_s, 404);
        }
        // Removing the row is enough to correct the stock, as balances are summed from the rows.
        // The id is not given out again, since the counter only goes up.
        yard->movimentos.removeAt(i);
        return FakeReply::json(QJsonObject{{u"success"_s, true}});
    });
}

void rotasDespesas(FakeService &service, const std::shared_ptr<YardSupplies> &yard) {
    service.on("GET", u"/api/supplies/expenses"_s, [yard](const RecordedRequest &r) {
        const QString de = r.query.queryItemValue(u"date_from"_s, QUrl::FullyDecoded).trimmed();
        const QString ate = r.query.queryItemValue(u"date_to"_s, QUrl::FullyDecoded).trimmed();
        QList<QJsonObject> rows;
        for (const QJsonObject &d : std::as_const(yard->despesas)) {
            // Cut to the day because a posted expense may carry a time after its date. Days
            // written as yyyy-MM-dd sort as text the way they do in time, and both ends of the
            // period are included: from the 3rd to the 5th keeps both of those days.
            const QString dia = d.value(u"data_despesa"_s).toString().left(10);
            if ((!de.isEmpty() && dia < de) || (!ate.isEmpty() && dia > ate.left(10))) {
                continue;
            }
            rows.append(d);
        }
        std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
            const QString da = a.value(u"data_despesa"_s).toString();
            const QString db = b.value(u"data_despesa"_s).toString();
            // Newest day first, and within a day the higher id first.
            if (da != db) {
                return da > db;
            }
            return inteiro(a.value(u"id"_s)).value_or(0) > inteiro(b.value(u"id"_s)).value_or(0);
        });
        QJsonArray list;
        for (const QJsonObject &d : rows) {
            list.append(d);
        }
        // The expenses come wrapped in an object under "items", unlike the categories, items and
        // movements, which are answered as bare arrays.
        return FakeReply::json(QJsonObject{{u"items"_s, list}});
    });
    service.on("POST", u"/api/supplies/expenses/upsert"_s, [yard](const RecordedRequest &r) {
        if (const auto repetida = repeticao(yard->chavesDespesa, r)) {
            return *repetida;
        }
        QJsonObject row = r.json().toObject();
        // The total is taken as sent and is not compared with the sum of the lines; it just has to
        // be a number, or the text of one, above zero.
        const std::optional<double> valor = numero(row.value(u"valor_total"_s));
        if (!valor || *valor <= 0) {
            return recusa(u"valor_total_invalido"_s, 400, u"Informe o valor da despesa"_s);
        }
        if (!QDate::fromString(row.value(u"data_despesa"_s).toString().left(10), Qt::ISODate).isValid()) {
            return recusa(u"data_despesa_invalida"_s, 400, u"Informe a data da despesa"_s);
        }
        const std::optional<qint64> categoriaId = inteiro(row.value(u"categoria_id"_s));
        if (!categoriaId || indicePorId(yard->categorias, *categoriaId) < 0) {
            return recusa(u"categoria_nao_encontrada"_s, 400, u"Categoria não encontrada"_s);
        }
        const bool recorrente = verdadeiro(row.value(u"recorrente"_s));
        const QJsonArray itens = row.value(u"itens"_s).toArray();
        // A recurring expense does not enter the stock, even when the body asks for it.
        const bool entraNoEstoque = verdadeiro(row.value(u"controla_estoque"_s)) && !recorrente;
        for (const QJsonValue &l : itens) {
            const std::optional<qint64> itemId = inteiro(l.toObject().value(u"item_id"_s));
            // The lines are checked before anything is stored, so one unknown item refuses the
            // whole expense and no part of it reaches the stock. When the expense stays out of the
            // stock, its lines may name unknown items.
            if (entraNoEstoque && (!itemId || indicePorId(yard->itens, *itemId) < 0)) {
                return recusa(u"item_nao_encontrado"_s, 400, u"Item não encontrado"_s);
            }
        }
        const std::optional<qint64> id = inteiro(row.value(u"id"_s));
        const qsizetype existente = id ? indicePorId(yard->despesas, *id) : -1;
        // An edit replaces the whole row, so fields left out of the body are gone. It returns
        // before the stock part and adds no movements, so the entries made when the expense was
        // created are not entered a second time.
        if (existente >= 0) {
            row = nomesDaDespesa(*yard, row);
            yard->despesas[existente] = row;
            return guardar(yard->chavesDespesa, r,
                           FakeReply::json(QJsonObject{{u"success"_s, true}, {u"id"_s, *id}, {u"item"_s, row}}));
        }
        const qint64 novo = yard->nextDespesa++;
        // Overwrites an id the client sent that matched no expense.
        row.insert(u"id"_s, novo);
        const auto semValor = [&row](const QString &key) {
            const QJsonValue v = row.value(key);
            return v.isNull() || v.isUndefined();
        };
        // A recurring expense needs an id to tie its repetitions together. One is made from the
        // expense's number, so expense 20 gets "rec-20", unless the client already sent one under
        // either spelling of the key.
        if (recorrente && semValor(u"recorrente_id"_s) && semValor(u"recorrenteId"_s)) {
            row.insert(u"recorrente_id"_s, u"rec-"_s + QString::number(novo));
        }
        row = nomesDaDespesa(*yard, row);
        yard->despesas.append(row);
        // What was bought enters the stock.
        if (entraNoEstoque) {
            for (const QJsonValue &l : itens) {
                const QJsonObject line = l.toObject();
                const std::optional<double> quantidade = numero(line.value(u"quantidade"_s));
                // A line without a usable quantity is skipped for the stock but stays among the
                // lines of the expense.
                if (!quantidade || *quantidade <= 0) {
                    continue;
                }
                // The entry is built without recusaDoMovimento: its item was checked above, its
                // quantity just now, and an entry needs no balance. The note carries the expense's
                // number, the one trace from the movement back to it. Keys missing from the line,
                // such as the variation, are simply absent from the row.
                QJsonObject entrada{{u"id"_s, yard->nextMovimento++},
                                    {u"item_id"_s, line.value(u"item_id"_s)},
                                    {u"variacao_id"_s, line.value(u"variacao_id"_s)},
                                    {u"tipo"_s, u"ENTRADA"_s},
                                    {u"quantidade"_s, *quantidade},
                                    {u"usuario_login"_s, row.value(u"usuario_login"_s)},
                                    {u"observacao"_s, u"Despesa #"_s + QString::number(novo)},
                                    {u"data_movimentacao"_s,
                                     QDateTime::currentDateTime().toString(u"yyyy-MM-ddTHH:mm:ss"_s)}};
                yard->movimentos.append(nomesDoMovimento(*yard, entrada));
            }
        }
        // The answer is stored once the expense and its entries are both in, so a repeat under the
        // same key adds neither of them.
        return guardar(yard->chavesDespesa, r,
                       FakeReply::json(QJsonObject{{u"success"_s, true}, {u"id"_s, novo}, {u"item"_s, row}}, 201));
    });
}

}  // namespace yard_supplies

double YardSupplies::saldo(qint64 itemId, std::optional<qint64> variacaoId) const {
    // Shapes the question as a movement so that the balance shown to a client and the one an exit
    // is checked against come from the same sum. Without a variation the key is left out, which
    // counts the whole item.
    QJsonObject movimento{{u"item_id"_s, itemId}};
    if (variacaoId) {
        movimento.insert(u"variacao_id"_s, *variacaoId);
    }
    return yard_supplies::saldoPara(*this, movimento);
}

// The caller gets the same object the handlers use, so it can look into the state after requests,
// and a change it makes shows in the next answer.
std::shared_ptr<YardSupplies> seedYardSupplies(FakeService &service, std::shared_ptr<const YardEmployees> employees) {
    using namespace yard_supplies;
    auto yard = std::make_shared<YardSupplies>();
    // The registry may be null: nomesDoMovimento tests it and then falls back on the badges set
    // below. Both have to be in place before semearMovimentos, which copies the names into its
    // rows.
    yard->registro = std::move(employees);
    // The badges of the seeded employees (seeded_yard_employees.h).
    yard->funcionarios.insert(7, QJsonObject{{u"nome"_s, u"Ana Souza"_s}, {u"matricula_ponto"_s, u"1007"_s}});
    yard->funcionarios.insert(9, QJsonObject{{u"nome"_s, u"Bruno Lima"_s}, {u"matricula_ponto"_s, u"1009"_s}});
    // The order matters: items copy category names and index the category without a test, and
    // movements and expenses copy the names of items. Seeding movements first would store them
    // without names, as they are not filled in later on a read.
    semearCategorias(*yard);
    semearItens(*yard);
    semearMovimentos(*yard);
    semearDespesas(*yard);
    rotasCategorias(service, yard);
    rotasItens(service, yard);
    rotasEstoque(service, yard);
    rotasDespesas(service, yard);
    return yard;
}

}  // namespace qv::test
