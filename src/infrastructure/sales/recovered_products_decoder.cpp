#include "infrastructure/sales/recovered_products_decoder.h"

#include "core/utils/json_values.h"
#include "infrastructure/sales/json_list_slices.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

// As the library was built (its CMake package gives this define to its users).
#ifndef SIMDJSON_THREADS_ENABLED
#define SIMDJSON_THREADS_ENABLED 1
#endif
#include <simdjson.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

namespace {
// A namespace of its own: unity batches join this file's helpers with others'.
namespace recovered {

namespace sj = simdjson::ondemand;

// The keys read, one slot each; of the keys of one field, the earlier is
// preferred (as ProdutoRecuperado::fromJson prefers them).
enum Key : int {
    kId,
    kNome,
    kName,
    kCodigo,
    kDescricao,
    kOrigemId,
    kOrigemIdCamel,
    kOrigemNome,
    kOrigemNomeCamel,
    kOrigemUnidade,
    kOrigemUnidadeCamel,
    kUnidade,
    kUnidadeCamel,
    kPrecoSugerido,
    kPrecoSugeridoCamel,
    kPrecoCompra,
    kPrecoCompraCamel,
    kPesoPadrao,
    kPesoPadraoCamel,
    kTipoEstoque,
    kTipoEstoqueCamel,
    kEstoque,
    kEstoqueCamel,
    kExigir,
    kExigirCamel,
    kAtivo,
    kThumbUrl,
    kThumbUrlCamel,
    kContentUrl,
    kContentUrlCamel,
    kImagemUrl,
    kImagemUrlCamel,
    kImageUrl,
    kKeys
};

constexpr std::array<std::string_view, kKeys> kKeyNames{
    "id",
    "nome",
    "name",
    "codigo",
    "descricao",
    "material_origem_id",
    "materialOrigemId",
    "material_origem_nome",
    "materialOrigemNome",
    "material_origem_unidade",
    "materialOrigemUnidade",
    "unidade_medida",
    "unidadeMedida",
    "preco_sugerido",
    "precoSugerido",
    "preco_compra",
    "precoCompra",
    "peso_padrao",
    "pesoPadrao",
    "tipo_estoque",
    "tipoEstoque",
    "estoque_proprio",
    "estoqueProprio",
    "exigir_cliente",
    "exigirCliente",
    "ativo",
    "imagem_thumb_url",
    "imagemThumbUrl",
    "imagem_content_url",
    "imagemContentUrl",
    "imagem_url",
    "imagemUrl",
    "imageUrl",
};
static_assert(kKeys <= 64, "the slots seen are one 64-bit mask");

int keySlotOf(std::string_view key) {
    for (int slot = 0; slot < kKeys; ++slot) {
        if (kKeyNames[static_cast<size_t>(slot)] == key) {
            return slot;
        }
    }
    return -1;
}

// Refuses the answer (caught at the top, where it becomes none).
[[noreturn]] void refuse() { throw simdjson::simdjson_error(simdjson::TAPE_ERROR); }

template <typename T>
T take(simdjson::simdjson_result<T> result) {
    T out{};
    if (std::move(result).get(out) != simdjson::SUCCESS) {
        refuse();
    }
    return out;
}

// One member's value as the document reader keeps it: a text, a number (a
// whole one within 64 bits as an integer, whatever its notation, else a real),
// a boolean, null, or a nested list or object.
struct Value {
    enum Kind : quint8 { Missing, Null, Text, Integer, Real, Bool, Nested };
    Kind kind = Missing;
    bool boolean = false;
    qint64 integer = 0;
    double real = 0;
    QString text;
    QJsonValue nested;

    bool present() const { return kind != Missing && kind != Null; }

    QJsonValue json() const {
        switch (kind) {
            case Missing: return QJsonValue(QJsonValue::Undefined);
            case Null: return QJsonValue(QJsonValue::Null);
            case Text: return QJsonValue(text);
            case Integer: return QJsonValue(integer);
            case Real: return QJsonValue(real);
            case Bool: return QJsonValue(boolean);
            case Nested: return nested;
        }
        return {};
    }

    // The value as ProdutoRecuperado::fromJson reads a text field (jsonTextForm).
    QString textForm() const { return kind == Text ? text : jsonTextForm(json()); }
};

QString utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A whole real within 64 bits, as the document reader keeps such a number.
bool wholeIn64Bits(double number) {
    constexpr double kLimit = 9223372036854775808.0;
    return std::isfinite(number) && number == std::trunc(number) && number >= -kLimit && number < kLimit;
}

void readNumber(sj::value &value, Value &out) {
    const std::string_view token = value.raw_json_token();
    int64_t whole = 0;
    if (token.find_first_of(".eE") == std::string_view::npos && value.get_int64().get(whole) == simdjson::SUCCESS) {
        out.kind = Value::Integer;
        out.integer = static_cast<qint64>(whole);
        return;
    }
    const double number = take(value.get_double());
    if (wholeIn64Bits(number)) {
        out.kind = Value::Integer;
        out.integer = static_cast<qint64>(number);
    } else {
        out.kind = Value::Real;
        out.real = number;
    }
}

// A nested value through the document reader (rare in a catalogue row: only
// its text form is ever read); a broken one refuses the answer.
QJsonValue nestedOf(std::string_view raw) {
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(raw.data(), static_cast<qsizetype>(raw.size())), &error);
    if (error.error != QJsonParseError::NoError) {
        refuse();
    }
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// A JSON text as the document reader reads it: the parser refuses escapes it
// does not know and halves of surrogate pairs, which the document reader
// takes ("\x" reads "x"). `token` is the text with its quotes; one the
// document reader refuses too refuses the answer.
QString lenientText(std::string_view token) {
    QByteArray list;
    list.reserve(static_cast<qsizetype>(token.size()) + 2);
    list.append('[').append(token.data(), static_cast<qsizetype>(token.size())).append(']');
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(list, &error);
    if (error.error != QJsonParseError::NoError || !document.array().at(0).isString()) {
        refuse();
    }
    return document.array().at(0).toString();
}

// A string value's text; the view is none when the document reader's reading
// had to be taken (then `fallback` holds it).
std::optional<std::string_view> stringOf(sj::value &value, QString &fallback) {
    const std::string_view token = value.raw_json_token();
    std::string_view text;
    if (value.get_string().get(text) == simdjson::SUCCESS) {
        return text;
    }
    fallback = lenientText(token);
    return std::nullopt;
}

// A member's key with its quotes, from the byte after its opening quote.
std::string_view quotedKeyAt(const char *afterQuote) {
    const char *at = afterQuote;
    while (*at != '"') {
        at += *at == '\\' ? 2 : 1;
    }
    return std::string_view(afterQuote - 1, static_cast<size_t>(at - afterQuote) + 2);
}

// A member's key, unescaped; `fallback` holds it when the view is none.
std::optional<std::string_view> keyOf(sj::field &field, QString &fallback) {
    const char *afterQuote = field.key().raw();
    std::string_view key;
    if (field.unescaped_key().get(key) == simdjson::SUCCESS) {
        return key;
    }
    fallback = lenientText(quotedKeyAt(afterQuote));
    return std::nullopt;
}

// Every part of a value checked, so that a broken value under a key nobody
// reads refuses the answer as the document reader refuses it.
void validate(sj::value value) {
    switch (take(value.type())) {
        case sj::json_type::string: {
            QString fallback;
            stringOf(value, fallback);
            break;
        }
        case sj::json_type::number:
            take(value.get_double());
            break;
        case sj::json_type::boolean:
            take(value.get_bool());
            break;
        case sj::json_type::null:
            if (!take(value.is_null())) {
                refuse();
            }
            break;
        case sj::json_type::object:
            for (auto member : take(value.get_object())) {
                sj::field field = take(std::move(member));
                QString fallback;
                keyOf(field, fallback);
                validate(std::move(field).value());
            }
            break;
        case sj::json_type::array:
            for (auto element : take(value.get_array())) {
                validate(take(std::move(element)));
            }
            break;
    }
}

// Texts that repeat over a catalogue (units, stock kinds, materials) are
// shared rather than made again.
bool isSharedKey(int key) {
    return key == kUnidade || key == kUnidadeCamel || key == kTipoEstoque || key == kTipoEstoqueCamel ||
           key == kOrigemNome || key == kOrigemNomeCamel || key == kOrigemUnidade || key == kOrigemUnidadeCamel;
}

// A product whose picture address is yet to be completed: its place in the
// list and the values of its picture keys.
struct PendingPicture {
    qsizetype at = 0;
    // A row whose one picture key is a text (the usual row): which key, from 0
    // for "imagem_thumb_url" in the order of the slots, and its text; `keys`
    // is then left empty.
    int soleKey = -1;
    QString soleText;
    RecoveredProductPictureKeys keys;
};

// The members of the picture keys, in the order of their slots.
constexpr std::array<QJsonValue RecoveredProductPictureKeys::*, kImageUrl - kThumbUrl + 1> kPictureMembers{
    &RecoveredProductPictureKeys::thumbUrl,  &RecoveredProductPictureKeys::thumbUrlCamel,
    &RecoveredProductPictureKeys::contentUrl, &RecoveredProductPictureKeys::contentUrlCamel,
    &RecoveredProductPictureKeys::imagemUrl, &RecoveredProductPictureKeys::imagemUrlCamel,
    &RecoveredProductPictureKeys::imageUrl};

// The products of a list, and the pictures they wait for.
struct ListRead {
    QList<ProdutoRecuperado> products;
    std::vector<PendingPicture> pictures;
};

class RowReader {
public:
    // Reads the product at `at` of `into`; its picture keys wait there.
    void read(sj::object object, ListRead &into) {
        for (quint64 seen = m_seen; seen; seen &= seen - 1) {
            m_values[static_cast<size_t>(std::countr_zero(seen))] = Value{};
        }
        m_seen = 0;
        for (auto member : object) {
            sj::field field = take(std::move(member));
            QString fallbackName;
            const std::optional<std::string_view> name = keyOf(field, fallbackName);
            sj::value value = std::move(field).value();
            const int key = name ? keySlotOf(*name) : keySlotOf(fallbackName.toStdString());
            if (key < 0) {
                validate(value);
                continue;
            }
            // A repeated key: the last one stands, as in the document reader.
            Value &out = m_values[static_cast<size_t>(key)];
            out = Value{};
            m_seen |= quint64(1) << key;
            readValue(key, value, out);
        }
        into.products.append(product());
        if (m_seen & kPictureMask) {
            PendingPicture pending;
            pending.at = into.products.size() - 1;
            const quint64 pictureKeys = m_seen & kPictureMask;
            const int sole = std::countr_zero(pictureKeys);
            if (std::popcount(pictureKeys) == 1 && at(sole).kind == Value::Text) {
                pending.soleKey = sole - kThumbUrl;
                pending.soleText = at(sole).text;
            } else {
                for (int key = kThumbUrl; key <= kImageUrl; ++key) {
                    pending.keys.*kPictureMembers[static_cast<size_t>(key - kThumbUrl)] = at(key).json();
                }
            }
            into.pictures.push_back(std::move(pending));
        }
    }

private:
    void readValue(int key, sj::value &value, Value &out) {
        switch (take(value.type())) {
            case sj::json_type::string: {
                out.kind = Value::Text;
                QString fallback;
                if (const std::optional<std::string_view> text = stringOf(value, fallback)) {
                    out.text = isSharedKey(key) ? shared(*text) : utf8(*text);
                } else {
                    out.text = std::move(fallback);
                }
                break;
            }
            case sj::json_type::number:
                readNumber(value, out);
                break;
            case sj::json_type::boolean:
                out.kind = Value::Bool;
                out.boolean = take(value.get_bool());
                break;
            case sj::json_type::null:
                if (!take(value.is_null())) {
                    refuse();
                }
                out.kind = Value::Null;
                break;
            case sj::json_type::object: {
                sj::object nested = take(value.get_object());
                out.kind = Value::Nested;
                out.nested = nestedOf(take(nested.raw_json()));
                break;
            }
            case sj::json_type::array: {
                sj::array nested = take(value.get_array());
                out.kind = Value::Nested;
                out.nested = nestedOf(take(nested.raw_json()));
                break;
            }
        }
    }

    const Value &at(int key) const { return m_values[static_cast<size_t>(key)]; }

    // The first of the keys present and not null; none when none is.
    const Value *first(std::initializer_list<int> keys) const {
        for (const int key : keys) {
            if (at(key).present()) {
                return &at(key);
            }
        }
        return nullptr;
    }

    std::optional<QString> text(std::initializer_list<int> keys) const {
        const Value *value = first(keys);
        return value ? std::optional<QString>(value->textForm()) : std::nullopt;
    }

    // A finite number, or a text in C notation with blanks around allowed.
    std::optional<double> real(std::initializer_list<int> keys) const {
        const Value *value = first(keys);
        if (!value) {
            return std::nullopt;
        }
        switch (value->kind) {
            case Value::Integer: return static_cast<double>(value->integer);
            case Value::Real: return std::isfinite(value->real) ? std::optional<double>(value->real) : std::nullopt;
            case Value::Text: {
                bool ok = false;
                const double number = value->text.trimmed().toDouble(&ok);
                return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
            }
            default: return std::nullopt;
        }
    }

    ProdutoRecuperado product() const {
        ProdutoRecuperado p;
        // "id": a whole number, or a text of a decimal integer; anything else 0.
        if (at(kId).kind == Value::Integer) {
            p.id = at(kId).integer;
        } else if (at(kId).kind == Value::Text) {
            bool ok = false;
            const qint64 id = at(kId).text.toLongLong(&ok);
            p.id = ok ? id : 0;
        }
        p.nome = text({kNome, kName}).value_or(QString());
        p.codigo = text({kCodigo});
        p.descricao = text({kDescricao});
        if (const Value *origem = first({kOrigemId, kOrigemIdCamel})) {
            if (origem->kind == Value::Integer) {
                p.materialOrigemId = origem->integer;
            } else {
                bool ok = false;
                const qint64 id = origem->textForm().toLongLong(&ok);
                if (ok && id >= 1) {
                    p.materialOrigemId = id;
                }
            }
        }
        p.materialOrigemNome = text({kOrigemNome, kOrigemNomeCamel});
        p.materialOrigemUnidade = text({kOrigemUnidade, kOrigemUnidadeCamel});
        if (std::optional<QString> unidade = text({kUnidade, kUnidadeCamel})) {
            p.unidadeMedida = std::move(*unidade);
        }
        p.precoSugerido = real({kPrecoSugerido, kPrecoSugeridoCamel});
        p.precoCompra = real({kPrecoCompra, kPrecoCompraCamel});
        p.pesoPadrao = real({kPesoPadrao, kPesoPadraoCamel});
        if (std::optional<QString> tipo = text({kTipoEstoque, kTipoEstoqueCamel})) {
            p.tipoEstoque = std::move(*tipo);
        }
        p.estoqueProprio = real({kEstoque, kEstoqueCamel}).value_or(0.0);
        // Either key holding the boolean true, or the preferred one the text "true" in any case.
        const auto isTrue = [](const Value &value) { return value.kind == Value::Bool && value.boolean; };
        const Value *exigir = first({kExigir, kExigirCamel});
        p.exigirCliente = isTrue(at(kExigir)) || isTrue(at(kExigirCamel)) ||
                          (exigir && exigir->kind == Value::Text && exigir->text.toLower() == QLatin1String("true"));
        const Value &ativo = at(kAtivo);
        p.ativo = !((ativo.kind == Value::Bool && !ativo.boolean) ||
                    (ativo.kind == Value::Text && ativo.text.toLower() == QLatin1String("false")));
        // A row without picture keys shows none; the others are completed later.
        p.imagemUrl = QString();
        return p;
    }

    // The last few distinct texts, tried before making a new one. The views
    // point into the parser's buffer, alive for the whole list.
    QString shared(std::string_view text) {
        for (int way = 0; way < kWays; ++way) {
            if (m_recentViews[static_cast<size_t>(way)].data() && m_recentViews[static_cast<size_t>(way)] == text) {
                return m_recentTexts[static_cast<size_t>(way)];
            }
        }
        QString made = utf8(text);
        m_recentViews[static_cast<size_t>(m_nextWay)] = text;
        m_recentTexts[static_cast<size_t>(m_nextWay)] = made;
        m_nextWay = (m_nextWay + 1) % kWays;
        return made;
    }

    static constexpr quint64 kPictureMask = ((quint64(1) << (kImageUrl + 1)) - 1) & ~((quint64(1) << kThumbUrl) - 1);
    static constexpr int kWays = 8;

    std::array<Value, kKeys> m_values;
    quint64 m_seen = 0;
    std::array<std::string_view, kWays> m_recentViews{};
    std::array<QString, kWays> m_recentTexts;
    int m_nextWay = 0;
};

// The products of one JSON list (padded, as the parser reads it).
ListRead productsOfList(const simdjson::padded_string &list) {
    thread_local sj::parser parser;
    sj::document document = take(parser.iterate(list));
    RowReader reader;
    ListRead read;
    // A product takes some three hundred bytes of the answer.
    read.products.reserve(static_cast<qsizetype>(list.size()) / 250 + 8);
    read.pictures.reserve(static_cast<size_t>(list.size()) / 250 + 8);
    for (auto entry : take(document.get_array())) {
        sj::value element = take(std::move(entry));
        if (take(element.type()) != sj::json_type::object) {
            // Not a product: dropped, once it reads.
            validate(element);
            continue;
        }
        reader.read(take(element.get_object()), read);
    }
    return read;
}

// The picture addresses of one answer. The URL work is most of a
// catalogue's reading, and a catalogue's addresses mostly differ only by a
// number in their path ("/api/produtos-recuperados/imagens/content/17"): a
// number in a path is never encoded, normalised or told apart by the service's
// path rules (they are told apart by letters), so every address of one shape
// (one key, the same text around its last number) is completed as one of them
// is, with its own number in place. A shape's rule is made from the full work
// on two numbers of its own and checked on the first real address; a shape
// whose rule does not hold, and every other row, gets the full work.
class PictureAddresses {
public:
    explicit PictureAddresses(const RecoveredProductPictureCredentials &credentials) : m_credentials(credentials) {}

    QString of(const PendingPicture &picture) {
        if (picture.soleKey < 0) {
            return recoveredProductPictureAddress(picture.keys, m_credentials);
        }
        const QString &text = picture.soleText;
        qsizetype end = text.size();
        while (end > 0 && !isAsciiDigit(text.at(end - 1))) {
            --end;
        }
        qsizetype start = end;
        while (start > 0 && isAsciiDigit(text.at(start - 1))) {
            --start;
        }
        if (start == end) {
            return full(picture.soleKey, text);
        }
        const QStringView head = QStringView(text).left(start);
        const QStringView tail = QStringView(text).mid(end);
        const QStringView number = QStringView(text).mid(start, end - start);
        if (!numberIsInPath(head, tail)) {
            return full(picture.soleKey, text);
        }
        for (const Shape &shape : m_shapes) {
            if (shape.key == picture.soleKey && shape.head == head && shape.tail == tail) {
                return shape.usable ? joined(shape.before, number, shape.after) : full(picture.soleKey, text);
            }
        }
        // A new shape: its rule from two numbers, checked on this address.
        Shape shape{picture.soleKey, head.toString(), tail.toString()};
        const QString one = full(shape.key, shape.head + QLatin1Char('1') + shape.tail);
        const QString two = full(shape.key, shape.head + QLatin1String("22") + shape.tail);
        const QString address = full(shape.key, text);
        qsizetype common = 0;
        while (common < one.size() && common < two.size() && one.at(common) == two.at(common)) {
            ++common;
        }
        if (two.size() == one.size() + 1 && common < one.size() && one.at(common) == QLatin1Char('1')) {
            shape.before = one.left(common);
            shape.after = one.mid(common + 1);
            shape.usable = two == shape.before + QLatin1String("22") + shape.after &&
                           address == joined(shape.before, number, shape.after);
        }
        m_shapes.push_back(std::move(shape));
        return address;
    }

private:
    struct Shape {
        int key = 0;
        QString head;
        QString tail;
        QString before;
        QString after;
        bool usable = false;
    };

    static QString joined(const QString &before, QStringView number, const QString &after) {
        QString out;
        out.reserve(before.size() + number.size() + after.size());
        out.append(before).append(number).append(after);
        return out;
    }

    static bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

    // The number lies in the address's path: the address is a path ("/…", not
    // "//…") or an absolute address whose authority ends before it, and no
    // query, fragment or escape is around it.
    static bool numberIsInPath(QStringView head, QStringView tail) {
        for (const QStringView part : {head, tail}) {
            if (part.contains(QLatin1Char('?')) || part.contains(QLatin1Char('#')) || part.contains(QLatin1Char('%'))) {
                return false;
            }
        }
        if (head.startsWith(QLatin1Char('/'))) {
            return !head.startsWith(QLatin1String("//"));
        }
        const qsizetype scheme = head.indexOf(QLatin1String("://"));
        return scheme > 0 && head.indexOf(QLatin1Char('/'), scheme + 3) >= 0;
    }

    QString full(int key, const QString &text) const {
        RecoveredProductPictureKeys keys;
        keys.*kPictureMembers[static_cast<size_t>(key)] = QJsonValue(text);
        return recoveredProductPictureAddress(keys, m_credentials);
    }

    const RecoveredProductPictureCredentials &m_credentials;
    std::vector<Shape> m_shapes;
};

QList<ProdutoRecuperado> withPictures(ListRead read, const RecoveredProductPictureCredentials &credentials) {
    PictureAddresses addresses(credentials);
    for (const PendingPicture &picture : read.pictures) {
        read.products[picture.at].imagemUrl = addresses.of(picture);
    }
    return std::move(read.products);
}

// A long answer is read in slices of this many elements on the pool's threads
// (infrastructure/sales/json_list_slices.h).
constexpr qsizetype kElementsPerSlice = 4096;

std::optional<QList<ProdutoRecuperado>> readProducts(const QByteArray &answer,
                                                     const RecoveredProductPictureCredentials &credentials) {
    // Blanks around the answer are dropped, as the HTTP client drops them
    // before its JSON reader.
    QByteArray bytes = answer.trimmed();
    // A byte order mark before the list is skipped, as the document reader skips it.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    const simdjson::padded_string padded(bytes.constData(), static_cast<size_t>(bytes.size()));
    const std::optional<QList<JsonListSlice>> slices = jsonListSlices(padded, kElementsPerSlice);
    if (!slices) {
        return std::nullopt;
    }
    if (slices->size() == 1) {
        // One slice: the whole list as it came.
        return withPictures(productsOfList(padded), credentials);
    }
    if (slices->isEmpty()) {
        return QList<ProdutoRecuperado>{};
    }
    const auto readSlice = [&](const JsonListSlice &slice, bool last) {
        return productsOfList(jsonListSliceAsList(bytes.constData(), slice, last));
    };
    std::optional<std::vector<ListRead>> parts = readJsonListSlices<ListRead>(*slices, readSlice);
    if (!parts) {
        return std::nullopt;
    }
    ListRead joined;
    qsizetype total = 0;
    size_t pictures = 0;
    for (const ListRead &part : *parts) {
        total += part.products.size();
        pictures += part.pictures.size();
    }
    joined.products.reserve(total);
    joined.pictures.reserve(pictures);
    for (ListRead &part : *parts) {
        const qsizetype offset = joined.products.size();
        for (ProdutoRecuperado &product : part.products) {
            joined.products.append(std::move(product));
        }
        for (PendingPicture &picture : part.pictures) {
            picture.at += offset;
            joined.pictures.push_back(std::move(picture));
        }
    }
    return withPictures(std::move(joined), credentials);
}

// The products of an answer the parser refused, through the document reader,
// which takes a few things the parser does not (control characters inside a
// text): one the document reader refuses too gives none.
std::optional<QList<ProdutoRecuperado>> readProductsOfDocument(const QByteArray &bytes,
                                                               const RecoveredProductPictureCredentials &credentials) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) {
        return std::nullopt;
    }
    QList<ProdutoRecuperado> products;
    for (const QJsonValue &entry : document.array()) {
        if (!entry.isObject()) {
            continue;
        }
        const QJsonObject row = entry.toObject();
        ProdutoRecuperado product = ProdutoRecuperado::fromJson(row);
        RecoveredProductPictureKeys keys;
        keys.thumbUrl = row.value(QLatin1String("imagem_thumb_url"));
        keys.thumbUrlCamel = row.value(QLatin1String("imagemThumbUrl"));
        keys.contentUrl = row.value(QLatin1String("imagem_content_url"));
        keys.contentUrlCamel = row.value(QLatin1String("imagemContentUrl"));
        keys.imagemUrl = row.value(QLatin1String("imagem_url"));
        keys.imagemUrlCamel = row.value(QLatin1String("imagemUrl"));
        keys.imageUrl = row.value(QLatin1String("imageUrl"));
        product.imagemUrl = recoveredProductPictureAddress(keys, credentials);
        products.append(std::move(product));
    }
    return products;
}

}  // namespace recovered
}  // namespace

QString recoveredProductThumbAddress(const QString &address) {
    QUrl url(address, QUrl::StrictMode);
    // Only a picture the service serves has a thumbnail; an inline (data:)
    // picture would no longer decode with a query after it.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return {};
    }
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("thumb"));
    query.addQueryItem(QStringLiteral("thumb"), QStringLiteral("1"));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QString recoveredProductPictureAddress(const RecoveredProductPictureKeys &keys,
                                       const RecoveredProductPictureCredentials &credentials) {
    const auto firstPresent = [](std::initializer_list<const QJsonValue *> values) {
        for (const QJsonValue *value : values) {
            if (jsonIsPresent(*value)) {
                return *value;
            }
        }
        return QJsonValue(QJsonValue::Undefined);
    };
    const QString content = SalesLocalDataSource::normalizeApiMediaUrl(
        firstPresent({&keys.contentUrl, &keys.contentUrlCamel, &keys.imagemUrl, &keys.imagemUrlCamel}));
    const QString thumb = SalesLocalDataSource::normalizeApiMediaUrl(firstPresent({&keys.thumbUrl, &keys.thumbUrlCamel}));
    // The row's own keys, as completed: the content and the thumbnail
    // addresses with the credentials, a thumbnail made from the content address.
    QJsonValue contentUrl = keys.contentUrl;
    QJsonValue thumbUrl = keys.thumbUrl;
    if (!content.isEmpty()) {
        contentUrl = SalesLocalDataSource::appendAuthQueryToRecuperadoImageUrl(content, credentials.codigoCliente,
                                                                credentials.machineId);
    }
    if (!thumb.isEmpty()) {
        thumbUrl = SalesLocalDataSource::appendAuthQueryToRecuperadoImageUrl(thumb, credentials.codigoCliente, credentials.machineId);
    } else {
        const QString current = SalesLocalDataSource::stringValue(contentUrl);
        const QString flagged = current.isEmpty() ? QString() : recoveredProductThumbAddress(current);
        if (!flagged.isEmpty()) {
            thumbUrl = flagged;
        }
    }
    const QJsonValue imagemUrl(SalesLocalDataSource::stringValue(firstPresent({&thumbUrl, &contentUrl, &keys.imagemUrl})));
    // The product's address: the first of its picture keys present, in the
    // order the product reader prefers them ("imagem_url" always is).
    return jsonTextForm(firstPresent({&thumbUrl, &keys.thumbUrlCamel, &contentUrl, &keys.contentUrlCamel, &imagemUrl}));
}

std::optional<QList<ProdutoRecuperado>> decodeRecoveredProductsByParser(
    const QByteArray &bytes, const RecoveredProductPictureCredentials &credentials) {
    try {
        return recovered::readProducts(bytes, credentials);
    } catch (const simdjson::simdjson_error &) {
        return std::nullopt;
    }
}

std::optional<QList<ProdutoRecuperado>> decodeRecoveredProducts(const QByteArray &bytes,
                                                                const RecoveredProductPictureCredentials &credentials) {
    if (std::optional<QList<ProdutoRecuperado>> products = decodeRecoveredProductsByParser(bytes, credentials)) {
        return products;
    }
    return recovered::readProductsOfDocument(bytes, credentials);
}

QCoro::Task<std::optional<QList<ProdutoRecuperado>>> decodeRecoveredProductsInBackground(
    QByteArray bytes, RecoveredProductPictureCredentials credentials) {
    QFuture<std::optional<QList<ProdutoRecuperado>>> future =
        QtConcurrent::run([bytes = std::move(bytes), credentials = std::move(credentials)]() {
            return decodeRecoveredProducts(bytes, credentials);
        });
    std::optional<QList<ProdutoRecuperado>> products = co_await future;
    co_return products;
}

}  // namespace qv
