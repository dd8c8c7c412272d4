#pragma once

// The recovered products catalogue read straight from the answer's bytes into
// products: each field read once into its own type, by the same rules as
// ProdutoRecuperado::fromJson (key aliases, numbers as texts, nulls), and the
// picture address completed as the catalogue shows it. No JSON document of
// the answer is built.
#include "domain/entities/recuperado_venda.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// What a picture address of the service is completed with.
struct RecoveredProductPictureCredentials {
    std::optional<QString> codigoCliente;
    std::optional<QString> machineId;
};

// The values of a row's picture keys (undefined for a missing key).
struct RecoveredProductPictureKeys {
    QJsonValue thumbUrl = QJsonValue(QJsonValue::Undefined);         // "imagem_thumb_url"
    QJsonValue thumbUrlCamel = QJsonValue(QJsonValue::Undefined);    // "imagemThumbUrl"
    QJsonValue contentUrl = QJsonValue(QJsonValue::Undefined);       // "imagem_content_url"
    QJsonValue contentUrlCamel = QJsonValue(QJsonValue::Undefined);  // "imagemContentUrl"
    QJsonValue imagemUrl = QJsonValue(QJsonValue::Undefined);        // "imagem_url"
    QJsonValue imagemUrlCamel = QJsonValue(QJsonValue::Undefined);   // "imagemUrl"
    QJsonValue imageUrl = QJsonValue(QJsonValue::Undefined);         // "imageUrl"
};

// The address the catalogue shows for a row: the thumbnail when there is one
// (the service's, or the content address with thumb=1), else the content
// address, else "imagem_url"; addresses of the service made absolute and given
// the machine id and the client code. Empty when the row has no picture.
QString recoveredProductPictureAddress(const RecoveredProductPictureKeys &keys,
                                       const RecoveredProductPictureCredentials &credentials);

// The address with the query parameter thumb=1 (replacing one already there);
// empty for an address that is not http(s) or does not read.
QString recoveredProductThumbAddress(const QString &address);

// The products of a JSON list, in order, with their picture addresses
// completed; an element that is not an object is dropped. None when the bytes
// are not JSON or not a list (a broken entry refuses the whole answer), as the
// document reader refuses them: blanks around the list and a byte order mark
// are allowed, and an answer the parser refuses that the document reader
// takes (control characters inside a text) is read through the document
// reader. Long answers are read in slices on the pool's threads. Safe on any
// thread; never throws.
std::optional<QList<ProdutoRecuperado>> decodeRecoveredProducts(const QByteArray &bytes,
                                                                const RecoveredProductPictureCredentials &credentials);
// The parser's reading alone, without the document reader's: none as well for
// the few answers only the document reader takes.
std::optional<QList<ProdutoRecuperado>> decodeRecoveredProductsByParser(
    const QByteArray &bytes, const RecoveredProductPictureCredentials &credentials);
// The same on a worker thread; the caller resumes with the products.
QCoro::Task<std::optional<QList<ProdutoRecuperado>>> decodeRecoveredProductsInBackground(
    QByteArray bytes, RecoveredProductPictureCredentials credentials);

}  // namespace qv
