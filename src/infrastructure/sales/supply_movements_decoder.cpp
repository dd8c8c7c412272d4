/*
 * Turns the service's JSON list of supply movements into typed rows, reading the bytes with
 * simdjson and falling back on Qt's JSON types for the rarer kinds of value. The answer is cut
 * into slices, and each slice is decoded straight into its own stretch of one preallocated list,
 * on several threads when there is more than one slice. Each object's values are collected in an
 * array of fields indexed by slot, from which the row is filled. A row made from an object shares
 * ownership of the answer's bytes and remembers where its own text lies, so its JSON can be
 * produced later. Malformed input gives none, not a partial list.
 */
#include "infrastructure/sales/supply_movements_decoder.h"

#include "core/utils/json_values.h"
#include "infrastructure/sales/json_list_slices.h"

#include <QJsonDocument>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>


#include <array>
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

namespace {

namespace sj = simdjson::ondemand;

// The keys read, by slot.
enum Slot : int {
    // kKeys names these slots by position, so a new one goes to the same place in both, before
    // kSlots, which counts them. The count, now 16, must stay within 32, because rowsOfList keeps
    // one bit per slot in a quint32.
    kId,
    kItemId,
    kVariacaoId,
    kTipo,
    kQuantidade,
    kOrigem,
    kCodigoFuncionario,
    kUsuarioLogin,
    kObservacao,
    kDataMovimentacao,
    kItemNome,
    kVariacaoDescricao,
    kFuncionarioNome,
    kMatriculaPonto,
    kFuncionarioMatricula,
    kCracha,
    kSlots
};

// Both ways to a row, from an answer's bytes and from a QJsonObject, take their key names from
// here.
constexpr std::array<std::string_view, kSlots> kKeys{
    "id",         "item_id",          "variacao_id",        "tipo",          "quantidade",
    "origem",     "codigo_funcionario", "usuario_login",    "observacao",    "data_movimentacao",
    "item_nome",  "variacao_descricao", "funcionario_nome", "matricula_ponto", "funcionario_matricula",
    "cracha"};

int slotOf(std::string_view key) {
    for (int slot = 0; slot < kSlots; ++slot) {
        if (kKeys[static_cast<size_t>(slot)] == key) {
            return slot;
        }
    }
    // A key that no row uses; rowsOfList passes over its value without decoding it.
    return -1;
}

// One field as the readers see it: its text form, whether it is present, and
// whether it is a JSON text; `other` keeps a non-text value for the few
// readers that take the value itself.
struct Field {
    QString text;
    bool present = false;
    bool isText = false;
    std::optional<QJsonValue> other;
    // A whole number read straight as an id (its text is not made).
    std::optional<qint64> wholeId;
};

// These must be the slots that fillRow reads through idOfField: for a whole number in them the
// decoder sets wholeId and leaves the text empty, so any other reader would see nothing.
bool isIdSlot(int slot) { return slot == kId || slot == kItemId || slot == kVariacaoId || slot == kCodigoFuncionario; }

// Slots whose texts repeat over an answer (kinds, logins, names).
bool isSharedSlot(int slot) {
    return slot == kTipo || slot == kOrigem || slot == kUsuarioLogin || slot == kItemNome ||
           slot == kVariacaoDescricao || slot == kFuncionarioNome;
}

std::optional<qint64> idOfField(const Field &field) {
    // A number read straight needs no parsing. Anything else goes through its text, so " 42 "
    // gives 42, while "12a" or a number beyond 64 bits gives none.
    if (field.wholeId) {
        return field.wholeId;
    }
    if (!field.present) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 id = field.text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

Field fieldOf(const QJsonValue &value) {
    Field field;
    field.present = jsonIsPresent(value);
    field.isText = value.isString();
    field.text = jsonTextForm(value);
    // A null is kept as a value and only an absent key leaves `other` unset, so the two remain
    // distinguishable.
    if (!field.isText && !value.isUndefined()) {
        field.other = value;
    }
    return field;
}

// Fills `row` (a fresh one) from the fields, which are taken.
void fillRow(SupplyMovementRow &row, std::array<Field, kSlots> &f, std::shared_ptr<const QByteArray> corpo,
             qsizetype inicio, qsizetype tamanho) {
    row.id = idOfField(f[kId]);
    row.itemId = idOfField(f[kItemId]);
    row.variacaoId = idOfField(f[kVariacaoId]);
    row.codigoFuncionario = idOfField(f[kCodigoFuncionario]);
    // The texts are moved out but the flags stay behind, so a field must be reset before it serves
    // another element.
    row.tipo = std::move(f[kTipo].text);
    row.tipoTexto = f[kTipo].isText;
    row.quantidade = std::move(f[kQuantidade].text);
    row.quantidadePresente = f[kQuantidade].present;
    row.origem = std::move(f[kOrigem].text);
    row.usuarioLogin = std::move(f[kUsuarioLogin].text);
    row.usuarioLoginPresente = f[kUsuarioLogin].present;
    row.observacao = std::move(f[kObservacao].text);
    row.itemNome = std::move(f[kItemNome].text);
    row.itemNomePresente = f[kItemNome].present;
    row.variacaoDescricao = std::move(f[kVariacaoDescricao].text);
    row.variacaoDescricaoPresente = f[kVariacaoDescricao].present;
    row.funcionarioNome = std::move(f[kFuncionarioNome].text);
    // The first of the three keys that is present supplies the badge and ends the search: with a
    // "matricula_ponto" of 7 and a "cracha" of 9 the row gets "7".
    for (const int slot : {kMatriculaPonto, kFuncionarioMatricula, kCracha}) {
        if (f[static_cast<size_t>(slot)].present) {
            row.cracha = f[static_cast<size_t>(slot)].text.trimmed();
            break;
        }
    }
    row.dataMovimentacao = std::move(f[kDataMovimentacao].text);
    row.dataMovimentacaoTexto = f[kDataMovimentacao].isText;
    if (f[kDataMovimentacao].other) {
        row.dataMovimentacaoOutro = *f[kDataMovimentacao].other;
    }
    // The row becomes a co-owner of the whole answer, so a single row that is kept holds all of
    // its bytes in memory.
    row.corpo = std::move(corpo);
    row.inicio = inicio;
    row.tamanho = tamanho;
}

SupplyMovementRow rowOfFields(std::array<Field, kSlots> &f, std::shared_ptr<const QByteArray> corpo, qsizetype inicio,
                              qsizetype tamanho) {
    SupplyMovementRow row;
    fillRow(row, f, std::move(corpo), inicio, tamanho);
    return row;
}

QString utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The decoding of one answer. Texts that repeat in a row (kinds, logins,
// names) are shared rather than made again.
class Decoder {
public:
    // simdjson reads forward only, so a value can be taken once: each branch uses one getter,
    // chosen by the type, and peeks at most at the raw token before it.
    Field field(int slot, sj::value value) {
        Field out;
        switch (value.type()) {
            case sj::json_type::string: {
                out.present = true;
                out.isText = true;
                const std::string_view text = value.get_string();
                out.text = isSharedSlot(slot) ? shared(slot, text) : utf8(text);
                break;
            }
            case sj::json_type::number: {
                // As the document reader keeps a number: a whole one that fits
                // 64 bits as an integer, anything else as a real.
                const std::string_view token = value.raw_json_token();
                int64_t n = 0;
                // The token is searched first because 1e3 or 2.0 must become a real even though
                // its value is whole. A number such as 9223372036854775808 passes that test but
                // fails get_int64, which leaves the value unread, so the real branch can still
                // take it.
                if (token.find_first_of(".eE") == std::string_view::npos &&
                    value.get_int64().get(n) == simdjson::SUCCESS) {
                    out.present = true;
                    // The date is the one slot whose value is handed out again as JSON
                    // (dataMovimentacaoValor), so its number is kept besides the text.
                    if (slot == kDataMovimentacao) {
                        out.other = QJsonValue(static_cast<qint64>(n));
                    }
                    if (isIdSlot(slot)) {
                        out.wholeId = static_cast<qint64>(n);
                    } else {
                        out.text = QString::number(static_cast<qint64>(n));
                    }
                } else {
                    out = fieldOf(QJsonValue(double(value.get_double())));
                }
                break;
            }
            case sj::json_type::boolean:
                out = fieldOf(QJsonValue(bool(value.get_bool())));
                break;
            case sj::json_type::null:
                // The type is told from the first character; is_null() checks the whole word, so a
                // misspelt null ends the decoding instead of passing as one.
                if (!value.is_null()) {
                    throw simdjson::simdjson_error(simdjson::INCORRECT_TYPE);
                }
                out = fieldOf(QJsonValue(QJsonValue::Null));
                break;
            case sj::json_type::object: {
                // Nested values are rare here, so their raw text is simply parsed again by Qt,
                // which gives fieldOf the same kind of value that supplyMovementRowOf would pass
                // it.
                const std::string_view text = sj::object(value.get_object()).raw_json();
                out = fieldOf(QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())))
                                  .object());
                break;
            }
            case sj::json_type::array: {
                const std::string_view text = sj::array(value.get_array()).raw_json();
                out = fieldOf(QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())))
                                  .array());
                break;
            }
        }
        return out;
    }

private:
    // The last few distinct texts of each slot, tried before making a new one.
    static constexpr int kWays = 4;
    // A small ring per slot: `next` is the entry to be overwritten, and a hit does not move it.
    // With four entries, a fifth distinct text replaces the first.
    struct Recent {
        std::array<std::string_view, kWays> views{};
        std::array<QString, kWays> texts{};
        int next = 0;
    };

    // The views point into the parser's buffer, alive for the whole document.
    QString shared(int slot, std::string_view text) {
        Recent &recent = m_recent[static_cast<size_t>(slot)];
        for (int way = 0; way < kWays; ++way) {
            // An unused entry's view would compare equal to an empty text; its null data pointer
            // tells the two apart.
            if (recent.views[static_cast<size_t>(way)].data() && recent.views[static_cast<size_t>(way)] == text) {
                return recent.texts[static_cast<size_t>(way)];
            }
        }
        QString made = utf8(text);
        recent.views[static_cast<size_t>(recent.next)] = text;
        // QString shares its data implicitly, so the rows that get this text hold one buffer
        // between them.
        recent.texts[static_cast<size_t>(recent.next)] = made;
        recent.next = (recent.next + 1) % kWays;
        return made;
    }

    // Kept per slot, so that many different item names do not push out the few kinds or logins. It
    // must not outlive the document, whose buffer the views point into.
    std::array<Recent, kSlots> m_recent;
};

// The rows of one JSON list whose elements lie in the answer from `deslocamento`
// on (the list's '[' stands just before them in `lista`, which is padded),
// written in place into the `esperados` rows from `saida` on.
void rowsOfList(const simdjson::padded_string &lista, qsizetype deslocamento,
                const std::shared_ptr<const QByteArray> &corpo, SupplyMovementRow *saida, qsizetype esperados) {
    // One parser per thread keeps its buffers from slice to slice. The decoder below is made anew
    // for each list, because the next iterate() reuses the memory its views point into.
    thread_local sj::parser parser;
    sj::document doc = parser.iterate(lista);
    Decoder decoder;
    std::array<Field, kSlots> fields;
    // The slots the previous element set, cleared before the next one is read.
    quint32 postos = 0;
    qsizetype lidos = 0;
    for (sj::value element : doc.get_array()) {
        // Rows are written through a raw pointer, so one element too many would land in the next
        // slice's rows; the exception comes before that write.
        if (lidos == esperados) {
            throw simdjson::simdjson_error(simdjson::TAPE_ERROR);
        }
        SupplyMovementRow &row = saida[lidos++];
        // Walks the bits from the lowest and stops once none is left: with slots 0 and 3 set it
        // clears those two in four steps, and `postos` is 0 again for the next element.
        for (int slot = 0; postos != 0; ++slot, postos >>= 1) {
            if (postos & 1U) {
                fields[static_cast<size_t>(slot)] = Field{};
            }
        }
        if (element.type() != sj::json_type::object) {
            // An element that is no object still takes its place in the list, as a row without
            // values or body, so the positions of the later rows stay right.
            fillRow(row, fields, nullptr, 0, 0);
            continue;
        }
        sj::object object = element.get_object();
        const std::string_view text = object.raw_json();
        // raw_json() has run to the end of the object to find its extent; without going back to
        // its start the loop would find no members.
        if (object.reset().error() != simdjson::SUCCESS) {
            throw simdjson::simdjson_error(simdjson::TAPE_ERROR);
        }
        for (auto member : object) {
            // A repeated key: the last one stands, as in the document reader.
            const int slot = slotOf(member.unescaped_key());
            if (slot >= 0) {
                fields[static_cast<size_t>(slot)] = decoder.field(slot, member.value());
                postos |= 1U << slot;
            }
        }
        // The '[' takes index 0 of `lista`, hence the - 1: in a slice starting at byte 500 of the
        // answer, an object at index 41 begins at byte 540.
        fillRow(row, fields, corpo, static_cast<qsizetype>(text.data() - lista.data()) - 1 + deslocamento,
                static_cast<qsizetype>(text.size()));
    }
    // Too few elements would leave unfilled rows at the end of this stretch, so the count must
    // match exactly.
    if (lidos != esperados) {
        throw simdjson::simdjson_error(simdjson::TAPE_ERROR);
    }
}

// A long answer is read in slices of this many elements on the pool's threads
// (infrastructure/sales/json_list_slices.h), each written straight into its
// place in the one list of rows.
constexpr qsizetype kElementsPerSlice = 4096;

std::optional<QList<SupplyMovementRow>> readRows(const QByteArray &bytes) {
    // simdjson reads a little past the end of its input, so it needs this padded copy; the rows
    // refer to the unpadded bytes, at the same offsets.
    const simdjson::padded_string padded(bytes.constData(), static_cast<size_t>(bytes.size()));
    const std::optional<QList<JsonListSlice>> slices = jsonListSlices(padded, kElementsPerSlice);
    if (!slices) {
        return std::nullopt;
    }
    const auto corpo = std::make_shared<const QByteArray>(bytes);
    QList<qsizetype> primeiros;
    primeiros.reserve(slices->size());
    qsizetype total = 0;
    for (const JsonListSlice &slice : *slices) {
        // The sum before adding is the slice's first row: slices of 4096, 4096 and 100 elements
        // start at rows 0, 4096 and 8192, with 8292 rows in all.
        primeiros.append(total);
        total += slice.elements;
    }
    QList<SupplyMovementRow> rows(total);
    // Taken once, before any thread starts, so that the list is not detached while they write.
    // Each slice writes only to its own range, which is why no lock is needed.
    SupplyMovementRow *saida = rows.data();
    const auto readSlice = [&](qsizetype at) {
        const JsonListSlice &slice = slices->at(at);
        rowsOfList(jsonListSliceAsList(bytes.constData(), slice, at == slices->size() - 1), slice.from, corpo,
                   saida + primeiros.at(at), slice.elements);
    };
    // A single slice is read on the calling thread, and its simdjson error travels up to
    // decodeSupplyMovements; an empty list returns no rows.
    if (slices->size() <= 1) {
        if (!slices->isEmpty()) {
            readSlice(0);
        }
        return rows;
    }
    QList<qsizetype> indexes;
    indexes.reserve(slices->size());
    for (qsizetype at = 0; at < slices->size(); ++at) {
        indexes.append(at);
    }
    std::atomic<bool> failed{false};
    // Blocks until each slice is done, which keeps the locals captured by reference alive. The
    // error is caught within the task and only noted, so the other slices still run before the
    // result is given up.
    QtConcurrent::blockingMap(indexes, [&](qsizetype at) {
        try {
            readSlice(at);
        } catch (const simdjson::simdjson_error &) {
            failed = true;
        }
    });
    if (failed) {
        return std::nullopt;
    }
    return rows;
}

}  // namespace

QJsonValue SupplyMovementRow::dataMovimentacaoValor() const {
    // A date sent as text is returned as text; any other kind comes back as the JSON value it was.
    if (dataMovimentacaoTexto) {
        return QJsonValue(dataMovimentacao);
    }
    return dataMovimentacaoOutro;
}

QByteArray SupplyMovementRow::json() const {
    // Rows from elements that were no objects have no body and answer with an empty object, so
    // objeto() works on them too.
    if (!corpo) {
        return QByteArrayLiteral("{}");
    }
    return corpo->mid(inicio, tamanho);
}

// Parsed again on each call, so a caller that needs several keys should keep the result.
QJsonObject SupplyMovementRow::objeto() const { return QJsonDocument::fromJson(json()).object(); }

SupplyMovementRow supplyMovementRowOf(const QJsonObject &object) {
    std::array<Field, kSlots> fields;
    for (int slot = 0; slot < kSlots; ++slot) {
        const std::string_view key = kKeys[static_cast<size_t>(slot)];
        fields[static_cast<size_t>(slot)] =
            fieldOf(object.value(QLatin1StringView(key.data(), static_cast<qsizetype>(key.size()))));
    }
    // There is no answer to point into here, so the row gets a body of its own, the object written
    // out compactly, and spans all of it.
    auto corpo = std::make_shared<const QByteArray>(QJsonDocument(object).toJson(QJsonDocument::Compact));
    // Read before the pointer is moved into the call below.
    const qsizetype tamanho = corpo->size();
    return rowOfFields(fields, std::move(corpo), 0, tamanho);
}

std::optional<QList<SupplyMovementRow>> decodeSupplyMovements(const QByteArray &bytes) {
    // The one place where a parse error becomes none; an answer that is an empty list is a valid,
    // empty result instead.
    try {
        return readRows(bytes);
    } catch (const simdjson::simdjson_error &) {
        return std::nullopt;
    }
}

QCoro::Task<std::optional<QList<SupplyMovementRow>>> decodeSupplyMovementsInBackground(QByteArray bytes) {
    // The bytes are moved into the task, which therefore owns them while it runs on the pool; the
    // awaiting coroutine is suspended meanwhile and does not block its thread.
    QFuture<std::optional<QList<SupplyMovementRow>>> future =
        QtConcurrent::run([bytes = std::move(bytes)]() { return decodeSupplyMovements(bytes); });
    std::optional<QList<SupplyMovementRow>> rows = co_await future;
    co_return rows;
}

}  // namespace qv
